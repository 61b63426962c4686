// The user messages as Qt message boxes: no title, as every message of the
// program but a library's own, OK alone unless a question offers more
// buttons.
#pragma once

#include "shell/Messages.h"

class QWidget;

class QtMessages : public kw::Messages {
 public:
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void show(const std::string& text, Icon icon = Icon::None) override;
  Answer ask(const std::string& text, Buttons buttons, Icon icon = Icon::None) override;
  void showTitled(const std::string& text, const std::string& title, Icon icon) override;
  // From now on nothing is shown, and a question has the answer of its
  // close box: called as the window the messages belong to goes, where a
  // box would run its loop inside a window half taken apart.
  void fallSilent() { silent_ = true; }

 private:
  Answer box(const std::string& text, const std::string& title, Buttons buttons, Icon icon);
  // The active window of the program (for a tool window, the window it
  // floats over) when there is one, else the parent.
  QWidget* owner() const;
  QWidget* parent_;
  bool silent_ = false;
};
