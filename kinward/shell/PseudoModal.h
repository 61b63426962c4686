// Makes a modeless dialog behave as a modal one through the main window's
// dialog stack: the dialog goes on the stack when it is made, comes off when
// it closes or is destroyed, and when it loses activation while topmost the
// program beeps and brings every stacked dialog back to the front.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "shell/DialogStack.h"

// A stacked dialog that loses the activation to a window that belongs above
// it (a message box or window it opened, or any modal window the keeper must
// answer first) leaves the stack as it is: brought back to the front, the
// dialog would stand over the box it raised and take the keyboard from it.
bool lostToAWindowAbove(const QWidget* dialog);

// A stacked dialog is open once at a time: its command, clicked or keyed
// again while it is open (a double click, a second click on the window
// below it), brings the open one forward with the activation and answers
// it; nullptr when none of the kind W is on show (one going is hidden).
template <class W>
W* bringOpenDialogForward() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* open = qobject_cast<W*>(w); open && open->isVisible()) {
      open->raise();
      open->activateWindow();
      return open;
    }
  return nullptr;
}

// The window a stacked entry stands for: the stacked window itself, or the
// window a helper below keeps on the stack; nullptr when it has gone.
const QWidget* stackedWidget(const StackedWindow& entry);

// The stack entry of a window: the window itself, or its helper below;
// nullptr for a window that is not made to stand on the stack.
StackedWindow* stackEntryOf(QWidget* window);

// The window the keys go to when a stacked window that had them closes: the
// topmost one left on the stack, so that a window still standing over the
// rest keeps the keyboard; `otherwise` when the stack is empty.
QWidget* stackHeir(const DialogStack& stack, QWidget* otherwise);

// True when `upper` was opened from the window of `lower`: one of its parent
// windows is that window.
bool opensFrom(const QWidget* upper, const StackedWindow& lower);

class PseudoModal : public QObject, public StackedWindow {
  Q_OBJECT
 public:
  // Pushes dialog on stack; the helper lives as long as the dialog.
  PseudoModal(QWidget* dialog, DialogStack& stack);

  QWidget* dialog() const { return dialog_; }

  // A dialog that opens a file dialog of its own sets this first, so that
  // the deactivation the file dialog causes does not bring the stack forward.
  void setBrowsing(bool on) { browsing_ = on; }
  bool browsing() const { return browsing_; }

  std::string stackCaption() const override;
  void showInFront() override;
  void bringForward() override;
  bool belongsTo(const StackedWindow& lower) const override { return opensFrom(dialog_, lower); }
  // As the keeper's close: the dialog's own close handler runs.
  void closeWithOwner() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> dialog_;
  DialogStack& stack_;
  bool browsing_ = false;
  bool closing_ = false;
};

class QMdiSubWindow;

// The same for a window of the main window's client area. It stays on the
// stack until it is unloaded (its frame taken out of the client area) or
// destroyed. It brings the stack back only when the keeper activates another
// window of the client area while it is topmost: a file chooser or message
// box over the whole main window takes the activation from the frame, not
// from this window, and must keep it; and windows that the program itself
// brings up while it is held (see setHeld) do not count either.
class MdiPseudoModal : public QObject, public StackedWindow {
  Q_OBJECT
 public:
  MdiPseudoModal(QWidget* child, DialogStack& stack);

  QWidget* child() const { return child_; }
  // While held, other windows of the client area may take the activation
  // without the stack being brought back.
  void setHeld(bool on) { held_ = on; }

  std::string stackCaption() const override;
  void showInFront() override;
  // The same: in the client area, it takes no activation from a window.
  void bringForward() override { showInFront(); }
  bool belongsTo(const StackedWindow& lower) const override { return opensFrom(child_, lower); }
  void closeWithOwner() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach();
  void activated(QMdiSubWindow* now);
  QPointer<QWidget> child_;
  QPointer<QMdiSubWindow> frame_;
  DialogStack& stack_;
  bool held_ = false;
  bool active_ = false;
};
