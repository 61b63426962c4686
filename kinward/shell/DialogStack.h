// The stack of pseudo-modal dialogs: modeless windows that behave as modal
// ones. Each pushes itself when it loads and pops itself when it unloads;
// when the topmost one loses activation the program beeps and brings every
// stacked dialog back to the front, lowest first, the topmost active.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// A window that can sit on the stack.
class StackedWindow {
 public:
  virtual ~StackedWindow() = default;
  virtual std::string stackCaption() const = 0;
  // Shows the window modelessly, brings it to the front and makes it active.
  virtual void showInFront() = 0;
  // Shows it and brings it to the front, leaving the activation where it is.
  virtual void bringForward() = 0;
};

class DialogStack {
 public:
  static constexpr int kSlots = 6;

  explicit DialogStack(std::function<void()> beep = {}) : beep_(std::move(beep)) {}

  // Throws std::logic_error on a full stack: our dialogs never nest deeper
  // than three, so a seventh push means a dialog forgot to pop.
  void push(StackedWindow* w);
  // Throws std::logic_error on an empty stack.
  void pop();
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
  // Drops every entry (start-up state).
  void clear();
  // Takes a window off the stack wherever it sits; for a window destroyed
  // without its unload having run. Returns true when it was on the stack.
  bool forget(const StackedWindow* w);

  void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  // Expires with the stack, so that a window destroyed after its owner (the
  // main window's children go last) leaves the stack alone.
  std::weak_ptr<const void> lifetime() const { return alive_; }

 private:
  std::shared_ptr<const void> alive_ = std::make_shared<const int>(0);
  std::array<StackedWindow*, kSlots> slots_{};
  int top_ = -1;
  std::function<void()> beep_;
};
