// The main window's messages for a workspace's parts: the main window is
// asked for its messages at each use, so a test that swaps them later is
// heard too, and a part torn down after the main window has begun to go
// shows nothing.
#pragma once

#include <QPointer>

#include "shell/MDIForm1.h"
#include "shell/Messages.h"

namespace kw {

class MainMessages : public Messages {
 public:
  explicit MainMessages(MDIForm1& main) : main_(&main) {}
  void show(const std::string& text, Icon icon) override {
    if (main_) main_->messages().show(text, icon);
  }
  Answer ask(const std::string& text, Buttons buttons, Icon icon) override {
    return main_ ? main_->messages().ask(text, buttons, icon) : Answer::Cancel;
  }
  void showTitled(const std::string& text, const std::string& title, Icon icon) override {
    if (main_) main_->messages().showTitled(text, title, icon);
  }

 private:
  QPointer<MDIForm1> main_;
};

}  // namespace kw
