#include "QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::Icon qtIcon(kw::Messages::Icon icon) {
  switch (icon) {
    case kw::Messages::Icon::Information: return QMessageBox::Information;
    case kw::Messages::Icon::Exclamation: return QMessageBox::Warning;
    case kw::Messages::Icon::Critical: return QMessageBox::Critical;
    case kw::Messages::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QWidget* QtMessages::owner() const {
  // The box belongs to the window the keeper is working in. Owned by the
  // main window instead, a window of its own (the custom graph, say) sinks
  // behind the main window that a window manager raises with the box.
  QWidget* active = QApplication::activeWindow();
  // A tool window is part of the window it floats over, as for that
  // window's shortcuts and menus. The animal information closes and deletes
  // itself as it loses the keyboard: the box that takes the keyboard from it
  // would go with it, in the middle of being answered.
  if (active && active->windowType() == Qt::Tool)
    active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
  if (active && active->windowType() != Qt::Popup && active->isVisible()) return active;
  return parent_;
}

void QtMessages::show(const std::string& text, Icon icon) {
  ask(text, Buttons::Ok, icon);
}

kw::Messages::Answer QtMessages::ask(const std::string& text, Buttons buttons, Icon icon) {
  return box(text, std::string(), buttons, icon);
}

void QtMessages::showTitled(const std::string& text, const std::string& title, Icon icon) {
  box(text, title, Buttons::Ok, icon);
}

kw::Messages::Answer QtMessages::box(const std::string& text, const std::string& title, Buttons buttons,
                                     Icon icon) {
  if (silent_) return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  QMessageBox box(qtIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::NoButton, owner());
  QMessageBox::StandardButtons set;
  QMessageBox::StandardButton first = QMessageBox::Ok;
  switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; first = QMessageBox::Yes; break;
    case Buttons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      first = QMessageBox::Yes;
      break;
  }
  box.setStandardButtons(set);
  box.setDefaultButton(first);
  const QPointer<QWidget> keeper = box.parentWidget();
  const int answer = box.exec();
  // Answered, the box hands the keyboard back to the window it belongs to,
  // as a window manager does; without one it was left with no window at all.
  if (keeper && keeper->isVisible()) keeper->window()->activateWindow();
  switch (answer) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;  // Escape or the window's close button
  }
}
