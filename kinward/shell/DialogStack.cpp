#include "DialogStack.h"

#include <algorithm>
#include <vector>

StackedWindow::~StackedWindow() {
  if (onStack()) stack_->remove(this);
}

bool StackedWindow::onStack() const { return stack_ && !stackAlive_.expired(); }

void StackedWindow::leaveStack() {
  if (onStack()) stack_->leave(this);
}

DialogStack::~DialogStack() { clear(); }

int DialogStack::slotOf(const StackedWindow* w) const {
  for (int i = top_; i >= 0; --i)
    if (slots_[static_cast<size_t>(i)] == w) return i;
  return -1;
}

void DialogStack::push(StackedWindow* w) {
  if (w == nullptr || w->onStack()) throw std::logic_error("dialog is on a stack already");
  if (top_ + 1 >= kSlots) throw std::logic_error("dialog stack is full");
  ++top_;
  slots_[static_cast<size_t>(top_)] = w;
  w->stack_ = this;
  w->stackAlive_ = alive_;
}

void DialogStack::leave(StackedWindow* w) {
  if (slotOf(w) < 0) throw std::logic_error("dialog is not on the stack");
  // Topmost first, as the keeper would cancel them. A window closing may
  // close others with it, so each is looked for again before it is asked;
  // one that will not close stays until it is destroyed with its owner.
  std::vector<StackedWindow*> own;
  for (int i = top_; i > slotOf(w); --i)
    if (slots_[static_cast<size_t>(i)]->belongsTo(*w)) own.push_back(slots_[static_cast<size_t>(i)]);
  for (StackedWindow* s : own)
    if (slotOf(s) >= 0) s->closeWithOwner();
  // Closing those may have taken `w` off already (a window that closes its
  // owner on its way out).
  if (slotOf(w) >= 0) remove(w);
}

void DialogStack::remove(StackedWindow* w) {
  const int i = slotOf(w);
  if (i >= 0) {
    for (int j = i; j < top_; ++j) slots_[static_cast<size_t>(j)] = slots_[static_cast<size_t>(j + 1)];
    slots_[static_cast<size_t>(top_)] = nullptr;
    --top_;
  }
  w->stack_ = nullptr;
  w->stackAlive_.reset();
}

bool DialogStack::reshow(const StackedWindow* w) {
  if (top_ < 0) throw std::logic_error("dialog stack is empty");
  StackedWindow* topmost = slots_[static_cast<size_t>(top_)];
  if (w == nullptr || topmost != w) return false;
  if (beep_) beep_();
  // A show raises deactivations that re-enter here, and a window may close
  // meanwhile: each slot is looked at afresh, so that only windows still on
  // the stack are shown, and each once.
  std::vector<const StackedWindow*> shown;
  for (;;) {
    StackedWindow* next = nullptr;
    for (int i = 0; i <= top_ && !next; ++i) {
      StackedWindow* s = slots_[static_cast<size_t>(i)];
      if (s == topmost) break;
      if (std::find(shown.begin(), shown.end(), s) == shown.end()) next = s;
    }
    if (!next) break;
    shown.push_back(next);
    next->bringForward();
  }
  if (top_ >= 0 && slots_[static_cast<size_t>(top_)] == topmost) topmost->showInFront();
  return true;
}

void DialogStack::clear() {
  for (int i = 0; i <= top_; ++i) {
    StackedWindow* w = slots_[static_cast<size_t>(i)];
    w->stack_ = nullptr;
    w->stackAlive_.reset();
  }
  slots_.fill(nullptr);
  top_ = -1;
}
