#include "PseudoModal.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/KeyConventions.h"

bool lostToAWindowAbove(const QWidget* dialog) {
  const QWidget* now = QApplication::activeWindow();
  if (!now || now == dialog) return false;
  if (now == QApplication::activeModalWidget()) return true;
  for (const QWidget* p = now->parentWidget(); p; p = p->parentWidget())
    if (p == dialog) return true;
  return false;
}

const QWidget* stackedWidget(const StackedWindow& entry) {
  if (auto* w = dynamic_cast<const QWidget*>(&entry)) return w;
  if (auto* p = dynamic_cast<const PseudoModal*>(&entry)) return p->dialog();
  if (auto* p = dynamic_cast<const MdiPseudoModal*>(&entry)) return p->child();
  return nullptr;
}

StackedWindow* stackEntryOf(QWidget* window) {
  if (!window) return nullptr;
  if (auto* s = dynamic_cast<StackedWindow*>(window)) return s;
  if (auto* p = window->findChild<PseudoModal*>(QString(), Qt::FindDirectChildrenOnly)) return p;
  return window->findChild<MdiPseudoModal*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* stackHeir(const DialogStack& stack, QWidget* otherwise) {
  if (stack.top() < 0) return otherwise;
  // The stack's own windows, not the caller's to change: the keys only.
  return const_cast<QWidget*>(stackedWidget(*stack.at(stack.top())));
}

bool opensFrom(const QWidget* upper, const StackedWindow& lower) {
  const QWidget* owner = stackedWidget(lower);
  if (!upper || !owner || upper == owner) return false;
  for (const QWidget* p = upper->parentWidget(); p; p = p->parentWidget())
    if (p == owner) return true;
  return false;
}

PseudoModal::PseudoModal(QWidget* dialog, DialogStack& stack)
    : QObject(dialog), dialog_(dialog), stack_(stack) {
  stack_.push(this);
  dialog->installEventFilter(this);
}

std::string PseudoModal::stackCaption() const {
  return dialog_ ? dialog_->windowTitle().toStdString() : std::string();
}

void PseudoModal::showInFront() {
  if (!dialog_) return;
  bringForward();
  dialog_->activateWindow();
}

void PseudoModal::bringForward() {
  if (!dialog_) return;
  dialog_->show();
  dialog_->raise();
}

void PseudoModal::closeWithOwner() {
  if (dialog_) dialog_->close();
}

bool PseudoModal::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dialog_) {
    if (event->type() == QEvent::Close) {
      // The dialog's own close handler runs after this and may refuse; an
      // accepted close hides the dialog next, and that is when it leaves.
      closing_ = true;
    } else if (event->type() == QEvent::Hide) {
      if (closing_ && onStack()) {
        leaveStack();
        // Closed under another stacked window, which keeps the keys.
        if (stack_.top() >= 0) kw::handKeyboardOn(dialog_, stackHeir(stack_, nullptr));
      }
    } else if (event->type() == QEvent::Show) {
      closing_ = false;
    } else if (event->type() == QEvent::WindowDeactivate && onStack() &&
               // A dialog losing the keyboard as it is hidden is going, not
               // left: brought back, it would take the keyboard and then
               // drop it on no window as it goes.
               !dialog_->testAttribute(Qt::WA_WState_Hidden)) {
      if (browsing_)
        browsing_ = false;
      else if (!lostToAWindowAbove(dialog_))
        stack_.reshow(this);
    }
  }
  return QObject::eventFilter(watched, event);
}

MdiPseudoModal::MdiPseudoModal(QWidget* child, DialogStack& stack)
    : QObject(child), child_(child), stack_(stack) {
  stack_.push(this);
  child->installEventFilter(this);
  attach();
}

void MdiPseudoModal::closeWithOwner() {
  if (child_) child_->close();
}

std::string MdiPseudoModal::stackCaption() const {
  return child_ ? child_->windowTitle().toStdString() : std::string();
}

void MdiPseudoModal::showInFront() {
  if (!child_) return;
  child_->show();
  if (!frame_) return;
  frame_->show();
  frame_->raise();
  // Within the client area only: the main window is not made active, so a
  // window in front of it keeps the keyboard.
  if (QMdiArea* area = frame_->mdiArea()) area->setActiveSubWindow(frame_);
}

// The frame is made when the window enters the client area, after this.
void MdiPseudoModal::attach() {
  auto* sub = child_ ? qobject_cast<QMdiSubWindow*>(child_->parentWidget()) : nullptr;
  if (!sub || sub == frame_) return;
  frame_ = sub;
  sub->installEventFilter(this);
  if (QMdiArea* area = sub->mdiArea())
    connect(area, &QMdiArea::subWindowActivated, this, &MdiPseudoModal::activated);
}

void MdiPseudoModal::activated(QMdiSubWindow* now) {
  if (!frame_ || !onStack()) return;
  if (now == frame_) {
    active_ = true;
    return;
  }
  // None active: the main window itself lost the activation.
  if (!now || !active_) return;
  active_ = false;
  // Hidden or on its way out: it does not pull itself back.
  if (held_ || frame_->isHidden() || !child_ || child_->isHidden()) return;
  stack_.reshow(this);
}

bool MdiPseudoModal::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ParentChange) {
    if (watched == child_) attach();
    // Unloading takes the frame out of the client area.
    else if (watched == frame_ && !frame_->mdiArea()) leaveStack();
  }
  return QObject::eventFilter(watched, event);
}
