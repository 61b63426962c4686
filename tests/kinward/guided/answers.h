// The user's answers for the guided tests: every message kept, questions
// answered from a queue and No once it is empty.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/Messages.h"

namespace guidedtest {

struct Answers : kw::Messages {
  std::vector<std::string> shown;
  std::deque<Answer> answers;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    Answer a = answers.empty() ? Answer::No : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
};

}  // namespace guidedtest
