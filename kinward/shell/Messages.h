// The user messages of the model code. Model code never opens a message box
// itself: it speaks through this interface, which the main window implements
// with Qt message boxes and the tests with a recording double.
#pragma once

#include <string>

namespace kw {

class Messages {
 public:
  enum class Icon { None, Information, Exclamation, Critical };
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
  enum class Answer { Ok, Cancel, Yes, No };

  virtual ~Messages() = default;
  // A message with an OK button only and no title.
  virtual void show(const std::string& text, Icon icon = Icon::None) = 0;
  // A question without a title; the answer is one of the buttons offered.
  virtual Answer ask(const std::string& text, Buttons buttons, Icon icon = Icon::None) = 0;
  // A message with an OK button only under a title of its own: a library's
  // boxes carry the caption the library gives them. Where there is no box
  // to title, the text alone is shown.
  virtual void showTitled(const std::string& text, const std::string& title, Icon icon) {
    (void)title;
    show(text, icon);
  }
};

}  // namespace kw
