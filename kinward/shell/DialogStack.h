// The stack of pseudo-modal dialogs: modeless windows that behave as modal
// ones. Each goes on the stack when it loads and leaves it when it unloads;
// when the topmost one loses activation the program beeps and brings every
// stacked dialog back to the front, lowest first, the topmost active.
//
// The dialogs mostly close in the order they opened, but not always: under
// a window manager the keeper can close a lower dialog by its frame's close
// box, or by Alt+F4 after a click on it, while one it opened is still up.
// So a dialog leaves the stack wherever it sits, never by taking whatever
// the top slot holds, and a window can no more stay on the stack once it is
// gone: its own destruction takes it off. When a lower dialog closes under
// others, the dialogs it opened (those that belong to it) close with it,
// topmost first, as their own Cancel would; any other dialog above it stays
// where it is, the topmost keeping the keys, and the slots above the gap
// move down one. The beep and the bring-forward then work for what is left,
// exactly as if the closed dialog had never been opened.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class DialogStack;

// A window that can sit on the stack.
class StackedWindow {
 public:
  StackedWindow() = default;
  StackedWindow(const StackedWindow&) = delete;
  StackedWindow& operator=(const StackedWindow&) = delete;
  // Takes the window off the stack it sits on, wherever it sits. Nothing
  // else is closed: what a destroyed window opened goes by its own
  // destruction, and must not be called on while this one is half gone.
  virtual ~StackedWindow();

  virtual std::string stackCaption() const = 0;
  // Shows the window modelessly, brings it to the front and makes it active.
  virtual void showInFront() = 0;
  // Shows it and brings it to the front, leaving the activation where it is.
  virtual void bringForward() = 0;
  // True when this window was opened from `lower` and has no sense without
  // it: it closes when `lower` leaves the stack under it.
  virtual bool belongsTo(const StackedWindow& lower) const {
    (void)lower;
    return false;
  }
  // Closes the window as its own Cancel would, because the window it
  // belongs to is closing. It leaves the stack by doing so.
  virtual void closeWithOwner() {}

  // Leaves the stack, wherever the window sits, with the windows that belong
  // to it; nothing when it is on none. This is the one way off the stack.
  void leaveStack();
  bool onStack() const;

 private:
  friend class DialogStack;
  DialogStack* stack_ = nullptr;
  // Expires with the stack, so that a window destroyed after the stack (the
  // main window's children go last) leaves it alone.
  std::weak_ptr<const void> stackAlive_;
};

class DialogStack {
 public:
  static constexpr int kSlots = 6;

  explicit DialogStack(std::function<void()> beep = {}) : beep_(std::move(beep)) {}
  DialogStack(const DialogStack&) = delete;
  DialogStack& operator=(const DialogStack&) = delete;
  ~DialogStack();

  // Throws std::logic_error on a full stack (our dialogs never nest deeper
  // than three, so a seventh push means a dialog forgot to leave) and for a
  // window that is on a stack already.
  void push(StackedWindow* w);
  // Takes `w` off wherever it sits, after closing the windows above it that
  // belong to it (topmost first). Throws std::logic_error when `w` is not on
  // this stack; StackedWindow::leaveStack is the call that asks first.
  void leave(StackedWindow* w);
  // Called from a stacked dialog's deactivation. Only the window in the top
  // slot reacts, not another of its caption: the lower of two windows of one
  // caption, deactivated as the upper one comes forward, would bring the
  // stack back again and again. The lower dialogs come forward without the
  // activation, which goes to the topmost alone: a lower one made active
  // would deactivate the topmost, which would bring the stack back, and a
  // window manager that hands the activation on in its own time would then
  // keep the two taking it from each other. Returns true when the dialogs
  // were brought forward. Throws std::logic_error on an empty stack.
  bool reshow(const StackedWindow* w);

  // Index of the topmost slot; -1 when empty.
  int top() const { return top_; }
  StackedWindow* at(int slot) const { return slots_.at(static_cast<size_t>(slot)); }
  bool holds(const StackedWindow* w) const { return slotOf(w) >= 0; }
  // Drops every entry (start-up state).
  void clear();

  void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

 private:
  friend class StackedWindow;
  int slotOf(const StackedWindow* w) const;
  // Takes `w` out of its slot and moves the ones above it down.
  void remove(StackedWindow* w);

  std::shared_ptr<const void> alive_ = std::make_shared<const int>(0);
  std::array<StackedWindow*, kSlots> slots_{};
  int top_ = -1;
  std::function<void()> beep_;
};
