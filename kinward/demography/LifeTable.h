// The life-table arithmetic of the demography workspace, as pure functions
// over age-indexed tables: survival and survivorship columns, the midpoint
// survivorship, the three-pass running-median smoothing, the growth-rate
// solve of the Euler-Lotka equation, generation time, reproductive value,
// life expectancy and the stable age distribution.
//
// Every table has the entries 0 to 200; n (1 to 200) is the number of age
// classes in use and only classes 0 to n - 1 are read. Growth rates are
// double precision, everything else single precision, and the single
// precision of the intermediate results is part of the figures the keeper
// sees (the sample reports' 0.0006, 1.0006, 6.08 and 30.39).
#pragma once

#include <string>

#include "genetics/DemographyLink.h"

namespace demography {

using Table = genetics::AgeStructure::Table;
inline constexpr int kMaxAgeClass = genetics::AgeStructure::kMaxAgeClass;

// px(x) = 1 - qx(x) for x = 0 to n - 1, 0 elsewhere.
Table pxFromQx(const Table& qx, int n);
// lx(0) = 1, lx(x) = px(x - 1) * lx(x - 1) for x = 1 to n - 1, 0 elsewhere.
Table lxFromPx(const Table& px, int n);
// L(x): a(x) for x >= n - 1, else (a(x) + a(x + 1)) / 2.
float midLx(const Table& a, int x, int n);
// L(x + 1) / L(x), 0 when L(x) is 0.
float survivalRatio(const Table& a, int x, int n);
// a when a lies between b and c, else b when b lies between a and c, else c.
float median3(float a, float b, float c);

// One smoothing pass: three running medians of three with extrapolated
// ends, a 1/4 1/2 1/4 average, negatives set to 0. The work table grows
// with n. Fewer than 4 classes have no ends to extrapolate from: such a
// table is returned as it is.
Table smoothTable(const Table& a, int n);

// The growth-rate solve of sum L(x) mx(x) e^(-r x) = 1 by Newton's method
// from r = 0.1.
struct RateSolve {
  enum class Outcome { Solved, NoReproduction, Unsolvable };
  Outcome outcome = Outcome::Solved;
  double r = 0;            // 0 unless solved
  double lotkaSum = 0;     // the two sums of the last step
  double lotkaMoment = 0;
  int steps = 0;
  // The message the keeper sees for an unsolved table ("" when solved).
  std::string message() const;
};
// Newton's steps stop once r leaves -3..3; besides, a step that would divide
// by a zero moment, or more than this many steps, ends as unsolvable.
inline constexpr int kMaxNewtonSteps = 1000;
RateSolve intrinsicRate(const Table& lx, const Table& mx, int n);

inline constexpr const char* kNoReproductionMessage =
    "Sum(LxMx) = 0; Cannot solve for r with current life table!";
inline constexpr const char* kUnsolvableMessage = "Cannot solve for r with current life table!";

// T = sum (x + 0.5) L(x) mx(x) e^(-(x + 0.5) r), accumulated in single precision.
float generationTime(const Table& lx, const Table& mx, double r, int n);
// N * lambda^20, lambda^20 in double precision.
float sizeAfter20(float N, double lambda);
// vx for x = 0 to n - 1 (0 where L(x) is 0); vx(n) = 0.
Table reproductiveValue(double r, const Table& lx, const Table& mx, int n);
// ex(x) = sum of L(y) over y = x to n - 1, divided by L(x); 0 where L(x) is
// 0, and ex(n) = 0.
Table SetEx(const Table& lx, int n);
// c(x) = L(x) e^(-r x), scaled so that the classes 0 to n - 1 add up to the
// sum of Ax over the same classes. All zeros when c sums to 0.
Table stableAgeDist(const Table& lx, const Table& Ax, double r, int n);

// Rounds to the nearest whole number, halves to the even neighbour.
double roundEven(double v);
// v with the given decimals, halves to the even neighbour ("0.000" is 3).
std::string fixed(double v, int decimals);
// The general number form: at most 7 significant digits, no trailing zeros
// (3, 2.5, 0.001).
std::string general(double v);

}  // namespace demography
