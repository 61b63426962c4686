// Helpers of the demography tests: a recording message double, small
// reports written row by row, and a model over a project of its own.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "demography/DemogModel.h"
#include "shell/Messages.h"
#include "shell/Project.h"
#include "testsupport.h"
#include "textio.h"

namespace demogtest {

class RecordingMessages : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    asked.push_back(text);
    if (answers.empty()) return Answer::No;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> shown, asked;
  std::deque<Answer> answers;
};

// A data row in the exported layout: Number Alive, Qx, Mx, the class as
// "k- k+1" (two fields up to class 8), the two sample sizes.
inline std::string row(int k, double alive, double qx, double mx, double sq, double sm) {
  return textio::format("%9.3f%8.3f%8.3f%4d-%2d%7.1f%7.1f", alive, qx, mx, k, k + 1, sq, sm);
}

// A report with the given data rows; the female file carries filter items.
inline std::string report(const std::string& sexLine, const std::vector<std::string>& rows,
                          const std::string& afterRows = "    \r\nFilter conditions in effect: \r\n Locations: ALL/\r\n\x1a") {
  std::string s = "Studbook Data for: X\r\nCOMMON NAME\r\nSpecies name\r\n" + sexLine +
                  "\r\nData exported on:  1 Jan 2020\r\nData compiled by: Keeper\r\n"
                  "Number Alive / Qx / Mx / Age Class  / Sample Size (Qx) / Sample Size (Mx) /\r\n\r\n";
  for (const std::string& r : rows) s += r + "\r\n";
  return s + afterRows;
}

// n rows of a simple table: qx 0.2, mx 0.5 from class 2, sample sizes 10.
inline std::vector<std::string> rows(int n, double alive = 1) {
  std::vector<std::string> r;
  for (int k = 0; k < n; ++k) r.push_back(row(k, alive, 0.2, k >= 2 ? 0.5 : 0.0, 10, 10));
  return r;
}

inline std::string sampleFemale() { return std::string(KW_SOURCE_DIR) + "/kinward/resources/Fdefault.prn"; }
inline std::string sampleMale() { return std::string(KW_SOURCE_DIR) + "/kinward/resources/Mdefault.prn"; }

// The value a message for a value too large names, as its text stands:
// "Please enter a number no greater than 1.5e+37!" gives "1.5e+37" (and "a
// number of years ... 36!" gives "36"); "" for any other message.
inline std::string largestNamed(const std::string& message) {
  const std::string head = "Please enter a number", middle = " no greater than ";
  const std::size_t at = message.find(middle);
  if (message.rfind(head, 0) != 0 || at == std::string::npos || message.back() != '!') return {};
  const std::string value = message.substr(at + middle.size(), message.size() - at - middle.size() - 1);
  return textio::parseDouble(value) ? value : std::string();
}

// A model over a project of its own, loaded from two report paths.
struct Loaded {
  kw::Project project;
  RecordingMessages messages;
  demography::DemogModel model{project, messages};
  explicit Loaded(const std::string& female = sampleFemale(), const std::string& male = sampleMale(),
                  bool setUp = true) {
    project.flags.noGenes = true;
    if (!model.demogInit(female, male)) return;
    model.demogInit1a();
    if (setUp) model.demoginit2();
  }
};

}  // namespace demogtest
