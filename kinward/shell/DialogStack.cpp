#include "DialogStack.h"

#include <vector>

void DialogStack::push(StackedWindow* w) {
  if (top_ + 1 >= kSlots) throw std::logic_error("dialog stack is full");
  ++top_;
  slots_[static_cast<size_t>(top_)] = w;
}

void DialogStack::pop() {
  if (top_ < 0) throw std::logic_error("dialog stack is empty");
  slots_[static_cast<size_t>(top_)] = nullptr;
  --top_;
}

bool DialogStack::reshow(const StackedWindow* w) {
  if (top_ < 0) throw std::logic_error("dialog stack is empty");
  StackedWindow* topmost = slots_[static_cast<size_t>(top_)];
  if (w == nullptr || topmost != w) return false;
  if (beep_) beep_();
  // A show may raise deactivations that re-enter here; work on a copy so the
  // loop is not disturbed if a dialog pops itself meanwhile.
  std::vector<StackedWindow*> below(slots_.begin(), slots_.begin() + top_);
  for (StackedWindow* s : below)
    if (s) s->bringForward();
  if (top_ >= 0 && slots_[static_cast<size_t>(top_)] == topmost) topmost->showInFront();
  return true;
}

void DialogStack::clear() {
  slots_.fill(nullptr);
  top_ = -1;
}

bool DialogStack::forget(const StackedWindow* w) {
  for (int i = top_; i >= 0; --i) {
    if (slots_[static_cast<size_t>(i)] != w) continue;
    for (int j = i; j < top_; ++j) slots_[static_cast<size_t>(j)] = slots_[static_cast<size_t>(j + 1)];
    slots_[static_cast<size_t>(top_)] = nullptr;
    --top_;
    return true;
  }
  return false;
}
