// The population-size solver's calls as the goals workspace makes them. The
// program's own libsizelib.so stands behind it (QtSizeSolver); tests use a
// recording stand-in or the real library.
#pragma once

#include <array>
#include <string>

namespace goals {

class SizeSolver {
 public:
  // The model values the program sets, in the library's own names.
  enum class Value { G, lambda, N_now, Ne_N, Het_now, K_max, K, m, m_b, m_s, m_i, fge_m, t, Het_g };

  virtual ~SizeSolver() = default;
  virtual void set(Value value, double x) = 0;
  // The solved variable's value as it now stands in the model (gene
  // diversities in percent); a missing solution shows in the series.
  virtual double capsolver(char code) = 0;
  // "Results: " and 25 numbers, the first axis varying slowest.
  virtual std::string capsolverMulti(char code) = 0;
  // axis 1 or 2.
  virtual void setcombo(int axis, char code, const std::array<double, 5>& values) = 0;
  // The yearly series of the last capsolver call, every number as the
  // solver computed it (17 significant digits): what a year is judged on
  // against the goal.
  virtual std::string capacityNExact() = 0;
  virtual std::string capacityGDExact() = 0;
  // Why the library could not be used (empty while it answers).
  virtual std::string failure() const { return {}; }
};

// The library's setter for a value: "setG", "setlambda", ...
const char* setterName(SizeSolver::Value value);

}  // namespace goals
