// A stand-in of the population-size solver that records every call and
// answers with what the test gives it.
#pragma once

#include <string>
#include <vector>

#include "goals/SizeSolver.h"
#include "textio.h"

namespace goalstest {

class RecordingSolver : public goals::SizeSolver {
 public:
  void set(Value value, double x) override { calls.push_back(textio::format("%s %g", goals::setterName(value), x)); }
  double capsolver(char code) override {
    calls.push_back(std::string("capsolver ") + (code ? std::string(1, code) : std::string("-")));
    return answer;
  }
  std::string capsolverMulti(char code) override {
    calls.push_back(std::string("capsolverMulti ") + (code ? std::string(1, code) : std::string("-")));
    return multiAnswer;
  }
  void setcombo(int axis, char code, const std::array<double, 5>& v) override {
    calls.push_back(textio::format("setcombo%d %c %g %g %g %g %g", axis, code ? code : '-', v[0], v[1], v[2], v[3], v[4]));
  }
  std::string capacityN() override { return sizes; }
  std::string capacityGD() override { return diversities; }

  std::vector<std::string> calls;
  double answer = 0;
  std::string multiAnswer = "Results: ";
  std::string sizes = "Results: ", diversities = "Results: ";
};

}  // namespace goalstest
