// The user messages as Qt message boxes: no title, as every message of the
// program, OK alone unless a question offers more buttons.
#pragma once

#include "shell/Messages.h"

class QWidget;

class QtMessages : public kw::Messages {
 public:
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void show(const std::string& text, Icon icon = Icon::None) override;
  Answer ask(const std::string& text, Buttons buttons, Icon icon = Icon::None) override;

 private:
  // The active window of the program when there is one, else the parent.
  QWidget* owner() const;
  QWidget* parent_;
};
