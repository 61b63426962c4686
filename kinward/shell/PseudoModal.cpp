#include "PseudoModal.h"

#include <QEvent>

PseudoModal::PseudoModal(QWidget* dialog, DialogStack& stack)
    : QObject(dialog), dialog_(dialog), stack_(stack) {
  stack_.push(this);
  onStack_ = true;
  dialog->installEventFilter(this);
}

PseudoModal::~PseudoModal() { leaveStack(); }

std::string PseudoModal::stackCaption() const {
  return dialog_ ? dialog_->windowTitle().toStdString() : std::string();
}

void PseudoModal::showInFront() {
  if (!dialog_) return;
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void PseudoModal::leaveStack() {
  if (!onStack_) return;
  onStack_ = false;
  // The dialog that closes is the topmost one; one destroyed out of turn is
  // taken out where it sits, so that the stack never holds a dead window.
  if (stack_.top() >= 0 && stack_.at(stack_.top()) == this)
    stack_.pop();
  else
    stack_.forget(this);
}

bool PseudoModal::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dialog_) {
    if (event->type() == QEvent::Close) {
      // The dialog's own close handler runs after this and may refuse; an
      // accepted close hides the dialog next, and that is when it leaves.
      closing_ = true;
    } else if (event->type() == QEvent::Hide) {
      if (closing_) leaveStack();
    } else if (event->type() == QEvent::Show) {
      closing_ = false;
    } else if (event->type() == QEvent::WindowDeactivate && onStack_) {
      if (browsing_)
        browsing_ = false;
      else
        stack_.reshow(this);
    }
  }
  return QObject::eventFilter(watched, event);
}
