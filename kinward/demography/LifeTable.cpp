/*
 * Computes life-table columns and figures from age-indexed tables. Each function clamps n to
 * 0..200 and reads only the classes below it. midLx, the midpoint survivorship, feeds the
 * growth-rate solve, generation time, reproductive value, life expectancy and stable age
 * distribution. The r that intrinsicRate finds is the rate the later functions take. The
 * formatters at the end give the shown texts their rounding and signs.
 */
#include "demography/LifeTable.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <vector>

#include "textio.h"

namespace demography {

namespace {
std::size_t at(int x) { return static_cast<std::size_t>(x); }
int clampN(int n) { return std::clamp(n, 0, kMaxAgeClass); }
}  // namespace

Table pxFromQx(const Table& qx, int n) {
  Table px{};
  n = clampN(n);
  for (int x = 0; x < n; ++x) px[at(x)] = 1.0f - qx[at(x)];
  return px;
}

Table lxFromPx(const Table& px, int n) {
  Table lx{};
  n = clampN(n);
  if (n < 1) return lx;
  // With n = 3 and px = 0.8, 0.5, this gives lx = 1, 0.8, 0.4.
  lx[0] = 1.0f;
  for (int x = 1; x < n; ++x) lx[at(x)] = px[at(x - 1)] * lx[at(x - 1)];
  return lx;
}

float midLx(const Table& a, int x, int n) {
  if (x < 0 || x > kMaxAgeClass) return 0.0f;
  // The last class in use has no neighbour to average with, so its own value stands.
  if (x >= n - 1 || x + 1 > kMaxAgeClass) return a[at(x)];
  return (a[at(x)] + a[at(x + 1)]) / 2.0f;
}

float survivalRatio(const Table& a, int x, int n) {
  const float L = midLx(a, x, n);
  // Guards the division for classes past the last survivor.
  if (L == 0.0f) return 0.0f;
  return midLx(a, x + 1, n) / L;
}

float median3(float a, float b, float c) {
  auto between = [](float v, float lo, float hi) {
    return (lo <= v && v <= hi) || (hi <= v && v <= lo);
  };
  if (between(a, b, c)) return a;
  if (between(b, a, c)) return b;
  return c;
}

Table smoothTable(const Table& a, int n) {
  n = clampN(n);
  // The ends are extrapolated from the positions 2 and 3, and from n - 1 and n - 2, which needs at
  // least four classes.
  if (n < 4) return a;
  // Positions 0 and n + 1 are the extrapolated ends, classes sit at 1 to n;
  // one spare position keeps the weighted average inside the table.
  const std::size_t size = at(n) + 3;
  std::vector<float> w(size, 0.0f);
  for (int k = 1; k <= n; ++k) w[at(k)] = a[at(k - 1)];
  for (int pass = 0; pass < 3; ++pass) {
    const std::vector<float>& v = w;
    std::vector<float> u(size, 0.0f);
    for (int k = 2; k <= n - 1; ++k) u[at(k)] = median3(v[at(k - 1)], v[at(k)], v[at(k + 1)]);
    // The end is a linear extrapolation of two inner medians: u2 = 0.4 and u3 = 0.5 give u0 = 0.2.
    // The median of that, the old end value and u2 then becomes the new first class.
    u[0] = 3.0f * u[2] - 2.0f * u[3];
    u[1] = median3(u[0], v[1], u[2]);
    u[at(n + 1)] = 3.0f * u[at(n - 1)] - 2.0f * u[at(n - 2)];
    u[at(n)] = median3(u[at(n - 1)], v[at(n)], u[at(n + 1)]);
    w = std::move(u);
  }
  Table s{};
  for (int x = 0; x < n; ++x) {
    // Class x sits at position x + 1, so each class is averaged with its two neighbours; the ends
    // use the extrapolated positions.
    float v = 0.25f * w[at(x)] + 0.5f * w[at(x + 1)] + 0.25f * w[at(x + 2)];
    s[at(x)] = v < 0.0f ? 0.0f : v;
  }
  return s;
}

std::string RateSolve::message() const {
  switch (outcome) {
    case Outcome::NoReproduction: return kNoReproductionMessage;
    case Outcome::Unsolvable: return kUnsolvableMessage;
    case Outcome::Solved: break;
  }
  return {};
}

RateSolve intrinsicRate(const Table& lx, const Table& mx, int n) {
  n = clampN(n);
  RateSolve s;
  double r = 0.1;
  for (;;) {
    double sum = 0, moment = 0;
    for (int x = 0; x < n; ++x) {
      const double term = static_cast<double>(midLx(lx, x, n)) * mx[at(x)] * std::exp(-r * x);
      sum += term;
      moment += x * term;
    }
    s.lotkaSum = sum;
    s.lotkaMoment = moment;
    // The solve is accepted when the sum lies within 0.00001 of 1.
    if (std::fabs(sum - 1.0) < 0.00001) {
      s.r = r;
      return s;
    }
    if (sum == 0.0) {
      s.outcome = RateSolve::Outcome::NoReproduction;
      return s;
    }
    // Fecundity in class 0 alone leaves the moment at 0, and a table can
    // step back and forth inside the range for ever: both end as a table
    // that cannot be solved.
    if (r < -3.0 || r > 3.0 || moment == 0.0 || !std::isfinite(sum) || s.steps >= kMaxNewtonSteps) {
      s.outcome = RateSolve::Outcome::Unsolvable;
      return s;
    }
    // This is Newton's step. The sum's derivative in r is minus the moment, so r moves by (sum -
    // 1) / moment, and a sum above 1 raises r.
    r += (sum - 1.0) / moment;
    ++s.steps;
  }
}

float generationTime(const Table& lx, const Table& mx, double r, int n) {
  n = clampN(n);
  float T = 0.0f;
  for (int x = 0; x < n; ++x) {
    const double age = x + 0.5;
    // Ages are taken at the class midpoints, x + 0.5, both as the weight and in the discount.
    T += static_cast<float>(age * midLx(lx, x, n) * mx[at(x)] * std::exp(-age * r));
  }
  return T;
}

float sizeAfter20(float N, double lambda) { return static_cast<float>(N * std::pow(lambda, 20)); }

Table reproductiveValue(double r, const Table& lx, const Table& mx, int n) {
  n = clampN(n);
  Table vx{};
  // The tail sums from the oldest class down.
  double tail = 0;
  // tails(y) holds the discounted fecundity of classes y to n - 1, so each vx needs one division
  // rather than a new sum.
  std::vector<double> tails(at(n) + 1, 0.0);
  for (int y = n - 1; y >= 0; --y) {
    tail += static_cast<double>(mx[at(y)]) * midLx(lx, y, n) * std::exp(-r * y);
    tails[at(y)] = tail;
  }
  for (int x = 0; x < n; ++x) {
    const float L = midLx(lx, x, n);
    // Multiplying by e^(r x) undoes the tail's discount back to age x.
    vx[at(x)] = L == 0.0f ? 0.0f : static_cast<float>(std::exp(r * x) / L * tails[at(x)]);
  }
  return vx;
}

Table SetEx(const Table& lx, int n) {
  n = clampN(n);
  Table ex{};
  double tail = 0;
  std::vector<double> tails(at(n) + 1, 0.0);
  for (int y = n - 1; y >= 0; --y) {
    tail += midLx(lx, y, n);
    tails[at(y)] = tail;
  }
  for (int x = 0; x < n; ++x) {
    const float L = midLx(lx, x, n);
    ex[at(x)] = L == 0.0f ? 0.0f : static_cast<float>(tails[at(x)] / L);
  }
  return ex;
}

Table stableAgeDist(const Table& lx, const Table& Ax, double r, int n) {
  n = clampN(n);
  Table s{};
  std::vector<float> c(at(n), 0.0f);
  float C = 0.0f, A = 0.0f;
  for (int x = 0; x < n; ++x) {
    c[at(x)] = static_cast<float>(midLx(lx, x, n) * std::exp(-r * x));
    C += c[at(x)];
    A += Ax[at(x)];
  }
  // Without living classes there is nothing to scale, and the table stays all zeros.
  if (C == 0.0f) return s;
  for (int x = 0; x < n; ++x) s[at(x)] = c[at(x)] / C * A;
  return s;
}

double roundEven(double v) {
  // The default floating-point rounding mode sends halves to the even neighbour.
  return std::nearbyint(v);
}

std::string fixed(double v, int decimals) {
  std::string s = textio::format("%.*f", decimals, v);
  // A value that rounds to zero shows no sign.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string general(double v) {
  std::string s = textio::format("%.7g", v);
  if (s == "-0") s = "0";
  return s;
}

}  // namespace demography
