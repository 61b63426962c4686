// libsizelib.so in the program folder, loaded by name with QLibrary on the
// first call. A library or an export that cannot be found leaves failure()
// naming it; the calls then answer as a solve without solution would.
#pragma once

#include <QLibrary>
#include <string>

#include "goals/SizeSolver.h"

namespace goals {

class QtSizeSolver : public SizeSolver {
 public:
  explicit QtSizeSolver(std::string programFolder) : programFolder_(std::move(programFolder)) {}

  void set(Value value, double x) override;
  double capsolver(char code) override;
  std::string capsolverMulti(char code) override;
  void setcombo(int axis, char code, const std::array<double, 5>& values) override;
  std::string capacityNExact() override;
  std::string capacityGDExact() override;
  std::string failure() const override { return failure_; }

 private:
  void* resolve(const char* name);
  std::string text(const char* name);

  std::string programFolder_;
  QLibrary library_;
  std::string failure_;
};

}  // namespace goals
