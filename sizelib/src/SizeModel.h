// The solver's model, projection and bisection, apart from the exported C
// names so that tests can watch a search step by step.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sizelib {

struct Model {
  double N_now = 0;
  double lambda = 0;
  double K = 0;
  double K_max = 0;
  double Het_now = 0;
  double Het_g = 0;
  double t = 0;
  double Ne_N = 0;
  double G = 0;
  double m = 0;
  double m_b = 0;
  double m_s = 0;
  double m_i = 0;
  double fge_m = 0;
};

// One entry per projected year: the population size after that year's
// additions and the gene diversity at the year's end.
struct Series {
  std::vector<double> n;
  std::vector<double> gd;
};

// Projects gene diversity and size year by year (years 0 to t); returns the
// gene diversity after the last year, Het_now when t is negative. When
// series is given it receives every year's values.
double project(const Model& model, Series* series = nullptr);

// A bound of the search: a constant, or a model value plus an offset, read
// when the search starts.
struct Bound {
  double constant = 0;
  double Model::*value = nullptr;
  double offset = 0;
  double read(const Model& model) const { return value ? model.*value + offset : constant; }
};

struct SolveEntry {
  char code;
  double Model::*variable;
  Bound a;  // the end at which the projected gene diversity is too low
  Bound b;  // the end at which it is too high; the search starts here
  bool whole;
};

// nullptr for a code outside the solve table.
const SolveEntry* findSolveEntry(char code);
// The variable an axis code names; nullptr for a code that names no axis.
double Model::*axisVariable(char code);

struct SearchResult {
  bool found = false;
  double x = 0;  // the value the search stopped at (also left in the model)
};

// Bisection for entry's variable between a and b, writing every x into the
// model. projected, when given, receives each x that was projected.
SearchResult bisect(Model& model, const SolveEntry& entry, double a, double b,
                    std::vector<double>* projected = nullptr);

// "Results: v0; v1; ..." with four decimals and '.'; exact: with 17
// significant digits, which read back as the same doubles.
std::string resultsText(const double* values, size_t count, bool exact = false);

constexpr double kNoSolution = -1.0;
constexpr double kUnknownCode = -99.0;

// The limits a model must keep to be solved. The years of a projection stop
// at the solve for T's own far bound; population sizes at a billion animals.
// Beyond them a projection would run for ever or never fit in memory (a
// year count of 1e308 never ends, 1e9 years of series does not fit) and a
// search between sizes that add up to infinity never narrows.
constexpr double kMaxYears = 1000.0;
constexpr double kMaxSize = 1e9;

// True when every value a solve for `solved` reads is finite and within the
// limits above, gene diversity (Het_now, Het_g) within 0 to 1 and lambda 0 or
// more (the solved variable's own value is replaced before use).
bool solvable(const Model& model, double Model::*solved);

// The library's whole state.
class Solver {
 public:
  Model model;

  double capsolver(char code);
  const std::string& capsolverMulti(char code);
  void setCombo1(char code, const double* values);
  void setCombo2(char code, const double* values);
  const std::string& capacityN(bool exact = false);
  const std::string& capacityGD(bool exact = false);
  const Series& series() const { return series_; }

 private:
  struct Axis {
    char code = 0;
    std::array<double, 5> values{};
  };
  Axis axis1_, axis2_;
  std::array<double, 25> cells_{};
  Series series_;
  std::string multiText_, nText_, gdText_, nExactText_, gdExactText_;
};

}  // namespace sizelib
