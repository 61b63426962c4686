// A stand-in of the population-size solver that records every call and
// answers with what the test gives it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "goals/SizeSolver.h"
#include "textio.h"

namespace goalstest {

class RecordingSolver : public goals::SizeSolver {
 public:
  void set(Value value, double x) override {
    calls.push_back(textio::format("%s %g", goals::setterName(value), x));
    values[value] = x;
    if (value != Value::t && value != Value::Het_g) varied = x;
  }
  double capsolver(char code) override {
    calls.push_back(std::string("capsolver ") + (code ? std::string(1, code) : std::string("-")));
    // A goal of 100 % is met by no projection: the search stops at its far end.
    if (far >= 0 && values.count(Value::Het_g) && values[Value::Het_g] == 1.0) return far;
    return answer;
  }
  std::string capsolverMulti(char code) override {
    calls.push_back(std::string("capsolverMulti ") + (code ? std::string(1, code) : std::string("-")));
    return multiAnswer;
  }
  void setcombo(int axis, char code, const std::array<double, 5>& v) override {
    calls.push_back(textio::format("setcombo%d %c %g %g %g %g %g", axis, code ? code : '-', v[0], v[1], v[2], v[3], v[4]));
  }
  std::string capacityNExact() override { return sizes; }
  std::string capacityGDExact() override {
    if (gdFor) return gdFor(*this);
    return !belowAnswer.empty() && varied < answer - 1e-9 ? belowAnswer : diversities;
  }

  // The value last set, for each model value.
  double value(Value v) const {
    const auto it = values.find(v);
    return it == values.end() ? 0 : it->second;
  }

  std::vector<std::string> calls;
  double answer = 0;
  std::string multiAnswer = "Results: ";
  std::string sizes = "Results: ", diversities = "Results: ";
  // The answer to a search for a goal no projection meets (its far end); -1: `answer`.
  double far = -1;
  // When given, the series of a projection whose value varied (the last set
  // but the years and the goal) is below `answer`: the answer is then the
  // least value that meets the goal, as a solver's would be.
  std::string belowAnswer;
  double varied = 0;
  // When given, the gene-diversity series of the values last set, in place of `diversities`.
  std::function<std::string(const RecordingSolver&)> gdFor;
  std::map<Value, double> values;
};

}  // namespace goalstest
