// Life tables, smoothing, the growth-rate solve and the figures derived
// from it, on tables solvable by hand, the sample reports and the loris
// reports against an independent solve.
#include <gtest/gtest.h>

#include <cmath>

#include "demogtest.h"
#include "demography/LifeTable.h"
#include "demography/ReportReader.h"

using namespace demography;
using namespace demogtest;

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x); }

// lx of a table whose L(x) x mx are given directly: lx all 1 for n classes.
Table ones(int n) {
  // Returns a table with lx of 1 in each of the first n classes and 0 from class n on, so each
  // class's midpoint L(x) is 1 and L(x) x mx reduces to mx itself.
  Table t{};
  for (int x = 0; x < n; ++x) t[at(x)] = 1.0f;
  return t;
}

TEST(LifeTable, ColumnsMidpointsAndMedians) {
  Table qx{};
  qx[0] = 0.5f;
  qx[1] = 0.25f;
  qx[2] = 1.0f;
  // qx of 0.5, 0.25, 1, 0 gives px of 0.5, 0.75, 0, 1; the entry at class n stays 0.
  const Table px = pxFromQx(qx, 4);
  EXPECT_FLOAT_EQ(px[1], 0.75f);
  EXPECT_FLOAT_EQ(px[3], 1.0f);
  EXPECT_FLOAT_EQ(px[4], 0.0f);
  // lx is the running product of px from 1, so it runs 1, 0.5, 0.375, 0; the qx of 1 in class 2
  // zeroes every later class.
  const Table lx = lxFromPx(px, 4);
  EXPECT_FLOAT_EQ(lx[0], 1.0f);
  EXPECT_FLOAT_EQ(lx[2], 0.375f);
  EXPECT_FLOAT_EQ(lx[3], 0.0f);
  // Class 0's midpoint is (1 + 0.5) / 2.
  EXPECT_FLOAT_EQ(midLx(lx, 0, 4), 0.75f);
  EXPECT_FLOAT_EQ(midLx(lx, 3, 4), 0.0f);   // the last class is lx itself
  EXPECT_FLOAT_EQ(survivalRatio(lx, 0, 4), midLx(lx, 1, 4) / 0.75f);
  EXPECT_FLOAT_EQ(survivalRatio(lx, 3, 4), 0.0f);   // L = 0: no division
  // Medians are checked in sorted order, in shuffled order and with a repeated value.
  EXPECT_EQ(median3(1, 2, 3), 2);
  EXPECT_EQ(median3(3, 1, 2), 2);
  EXPECT_EQ(median3(2, 2, 9), 2);
  EXPECT_EQ(median3(5, 1, 3), 3);
}

// Each table size must leave a constant column unchanged and keep the entry at n at 0. A single
// nonzero class, wherever it sits, including both ends, must smooth to 0 across the whole table up
// to kMaxAgeClass.
TEST(LifeTable, SmoothingKeepsConstantsAndRemovesSpikes) {
  for (int n : {4, 9, 21, 101, 150, 200}) {
    Table c{};
    for (int x = 0; x < n; ++x) c[at(x)] = 0.7f;
    const Table s = smoothTable(c, n);
    for (int x = 0; x < n; ++x) EXPECT_FLOAT_EQ(s[at(x)], 0.7f) << "n " << n << " class " << x;
    EXPECT_EQ(s[at(n)], 0.0f);
    for (int spike = 0; spike < n; ++spike) {
      Table t{};
      t[at(spike)] = 1.0f;
      const Table out = smoothTable(t, n);
      for (int x = 0; x <= kMaxAgeClass; ++x) ASSERT_EQ(out[at(x)], 0.0f) << "n " << n << " spike " << spike;
    }
  }
}

// The jump from 0 to 0.9 must not smooth to any value below 0. The 1.5 plateau at the end must
// keep class 8 above 1, so values are not capped at 1.
TEST(LifeTable, SmoothingSetsNegativesToZeroAndLeavesValuesAboveOne) {
  Table t{};
  const float v[] = {0.0f, 0.0f, 0.0f, 0.9f, 1.0f, 1.0f, 1.0f, 1.5f, 1.5f};
  for (int x = 0; x < 9; ++x) t[at(x)] = v[x];
  const Table s = smoothTable(t, 9);
  for (int x = 0; x < 9; ++x) EXPECT_GE(s[at(x)], 0.0f);
  EXPECT_GT(s[8], 1.0f);
}

// Each case gives its fecundity as (class, mx) pairs over ones(n), with the expected r and
// outcome.
struct RateCase {
  const char* what;
  std::vector<std::pair<int, float>> fecundity;   // class, L(x) mx(x) with lx all 1
  double r;
  RateSolve::Outcome outcome;
};

// With every L at 1 the sum is mx(x) e^(-rx) over x. So mx 3 in class 2 solves 3e^(-2r) = 1,
// giving r = ln 3 / 2. Likewise mx 2 in class 1 gives ln 2, and 0.5 + 0.5 sums to 1 at r = 0.
TEST(LifeTable, GrowthRatesSolvableByHand) {
  const double e1 = std::exp(-0.1);
  const RateCase cases[] = {
      // L x mx adding up to 1 at r = 0.1: no step at all.
      {"sum exactly one at the start", {{1, static_cast<float>(0.5 / e1)}, {2, static_cast<float>(0.5 / (e1 * e1))}},
       0.1, RateSolve::Outcome::Solved},
      {"single fecund class 2", {{2, 3.0f}}, std::log(3.0) / 2, RateSolve::Outcome::Solved},
      {"lambda exactly two", {{1, 2.0f}}, std::log(2.0), RateSolve::Outcome::Solved},
      {"stationary", {{3, 0.5f}, {4, 0.5f}}, 0.0, RateSolve::Outcome::Solved},
      {"no reproduction", {}, 0.0, RateSolve::Outcome::NoReproduction},
      // The moment is 0: Newton's step would divide by it.
      {"fecundity in class 0 only", {{0, 0.5f}}, 0.0, RateSolve::Outcome::Unsolvable},
      {"steps leave the range", {{1, 1e-30f}}, 0.0, RateSolve::Outcome::Unsolvable},
  };
  for (const RateCase& c : cases) {
    const int n = 9;
    Table lx = ones(n), mx{};
    for (auto [x, v] : c.fecundity) mx[at(x)] = v;
    const RateSolve s = intrinsicRate(lx, mx, n);
    EXPECT_EQ(s.outcome, c.outcome) << c.what;
    // Failed solves are expected to report r as 0.
    EXPECT_NEAR(s.r, c.r, 1e-5) << c.what;
    if (c.outcome == RateSolve::Outcome::Solved) {
      // A solved rate must put the sum of L(x) mx e^(-rx) within 1e-5 of 1.
      EXPECT_NEAR(s.lotkaSum, 1.0, 1e-5) << c.what;
    }
    // Only this case has its step count checked.
    if (std::string(c.what) == "sum exactly one at the start") {
      EXPECT_EQ(s.steps, 0);
    }
  }
  EXPECT_EQ(RateSolve{RateSolve::Outcome::NoReproduction}.message(),
            "Sum(LxMx) = 0; Cannot solve for r with current life table!");
  EXPECT_EQ(RateSolve{RateSolve::Outcome::Unsolvable}.message(), "Cannot solve for r with current life table!");
}

// L is the midpoint of each pair of lx values, and the last class uses lx itself: (1+0.5)/2,
// (0.5+0.5)/2, (0.5+0.25)/2, 0.25.
TEST(LifeTable, ExVxAndStableDistribution) {
  // lx 1, 0.5, 0.5, 0.25 over four classes; fecundity in classes 1 and 2.
  Table lx{}, mx{}, ax{};
  const float l[] = {1, 0.5f, 0.5f, 0.25f};
  for (int x = 0; x < 4; ++x) lx[at(x)] = l[x];
  mx[1] = 1;
  mx[2] = 1;
  const float L[] = {0.75f, 0.5f, 0.375f, 0.25f};
  const Table ex = SetEx(lx, 4);
  // ex at class 0 is the sum of L from that class on, divided by its own L.
  EXPECT_FLOAT_EQ(ex[0], (0.75f + 0.5f + 0.375f + 0.25f) / 0.75f);
  EXPECT_FLOAT_EQ(ex[3], 1.0f);   // the last class with L > 0
  EXPECT_FLOAT_EQ(ex[4], 0.0f);
  const double r = 0.05;
  const Table vx = reproductiveValue(r, lx, mx, 4);
  // vx at class 1 is e^r / L(1) times the discounted L x mx of classes 1 and 2.
  EXPECT_NEAR(vx[1], std::exp(r) / L[1] * (L[1] * std::exp(-r) + L[2] * std::exp(-2 * r)), 1e-6);
  EXPECT_EQ(vx[3], 0.0f);   // after the last fecund class, with L positive
  EXPECT_EQ(vx[4], 0.0f);
  ax[0] = 4;
  ax[1] = 3;
  ax[2] = 2.5f;
  ax[3] = 0.5f;
  // At r = 0 the stable distribution follows L. Its total equals the sum of ax, 4 + 3 + 2.5 + 0.5
  // = 10.
  const Table st = stableAgeDist(lx, ax, 0.0, 4);
  float sum = 0;
  for (int x = 0; x < 4; ++x) {
    sum += st[at(x)];
    EXPECT_NEAR(st[at(x)] / L[x], st[0] / L[0], 1e-5);   // proportional to L at r = 0
  }
  EXPECT_NEAR(sum, 10.0f, 1e-5);
}

TEST(LifeTable, SampleReportsGiveTheirPublishedFigures) {
  Loaded d;
  ASSERT_TRUE(d.messages.shown.empty());
  // Both sexes, and both the observed and the model estimates, must show the same rounded r,
  // lambda and T.
  for (bool isMale : {true, false}) {
    const EstimateLabels a = d.model.actualLabels(isMale);
    const EstimateLabels m = d.model.modelLabels(isMale);
    for (const EstimateLabels* l : {&a, &m}) {
      EXPECT_EQ(l->r, "0.0006");
      EXPECT_EQ(l->lambda, "1.0006");
      EXPECT_EQ(l->T, "6.08");
    }
    const SexState& s = d.model.state().sex(isMale);
    EXPECT_EQ(fixed(sizeAfter20(30, s.lambdaSmooth), 2), "30.39");
    EXPECT_FLOAT_EQ(s.Ex[10], 1.5f);
    EXPECT_FLOAT_EQ(s.Ex[11], 1.0f);
    for (int x = 12; x <= 21; ++x) EXPECT_EQ(s.Ex[at(x)], 0.0f) << x;
    // From class 11 on every qx is 1 and every px is 0. Class 11 still has a positive L because
    // the last class uses lx itself; later classes have none.
    for (int x = 11; x <= 21; ++x) EXPECT_EQ(s.QxActual[at(x)], 1.0f) << x;
    for (int x = 11; x < 21; ++x) EXPECT_EQ(s.PxActual[at(x)], 0.0f) << x;
    for (int x = 12; x < 21; ++x) EXPECT_EQ(s.LxActual[at(x)], 0.0f) << x;
    EXPECT_GT(s.LxActual[11], 0.0f);
  }
}

// An independent solve of the Euler-Lotka equation by bisection, from the
// report's qx and mx columns, with its own life table.
struct Independent {
  double r, lambda, T;
};
// last is the final class with sample mx above 0. lx is zero from two classes past it, and each
// other class takes the product of 1 - qx.
Independent solveByBisection(const SexReport& s, int n) {
  int last = 0;
  for (int k = 0; k <= n; ++k)
    if (s.MxSample[at(k)] > 0) last = k;
  std::vector<float> lx(at(n) + 1, 0.0f);
  lx[0] = 1;
  for (int x = 1; x < n; ++x) lx[at(x)] = (x - 1 > last ? 0.0f : 1.0f - s.Qx[at(x - 1)]) * lx[at(x - 1)];
  std::vector<double> L(at(n));
  for (int x = 0; x < n; ++x) L[at(x)] = x == n - 1 ? lx[at(x)] : (lx[at(x)] + lx[at(x) + 1]) / 2.0f;
  // f falls as r rises when every mx is non-negative. It is positive below the root.
  auto f = [&](double r) {
    double sum = 0;
    for (int x = 0; x < n; ++x) sum += L[at(x)] * s.Mx[at(x)] * std::exp(-r * x);
    return sum - 1.0;
  };
  double lo = -3, hi = 3;
  // 200 halvings of [-3, 3] shrink the bracket far below double precision.
  for (int i = 0; i < 200; ++i) {
    double mid = (lo + hi) / 2;
    (f(mid) > 0 ? lo : hi) = mid;
  }
  const double r = (lo + hi) / 2;
  double T = 0;
  // T sums L x mx at each class midpoint x + 0.5, discounted by e^(-r(x + 0.5)).
  for (int x = 0; x < n; ++x) T += (x + 0.5) * L[at(x)] * s.Mx[at(x)] * std::exp(-(x + 0.5) * r);
  return {r, std::exp(r), T};
}

// Both the observed and the smoothed estimates of each sex must match the bisection. T gets a
// looser tolerance.
TEST(LifeTable, LorisReportsAgreeWithAnIndependentSolve) {
  Loaded d(kwtest::sharedData("loris/floris.prn"), kwtest::sharedData("loris/mloris.prn"));
  ASSERT_TRUE(d.messages.shown.empty());
  std::string error;
  auto r = readDemogReports(kwtest::sharedData("loris/floris.prn"), kwtest::sharedData("loris/mloris.prn"), &error);
  ASSERT_TRUE(r) << error;
  for (bool isMale : {true, false}) {
    const Independent want = solveByBisection(isMale ? r->male : r->female, r->numAgeClasses);
    const SexState& s = d.model.state().sex(isMale);
    EXPECT_NEAR(s.rActual, want.r, 1e-6) << (isMale ? "male" : "female");
    EXPECT_NEAR(s.lambdaActual, want.lambda, 1e-6);
    EXPECT_NEAR(s.TActual, want.T, 1e-5);   // summed in single precision
    EXPECT_NEAR(s.rSmooth, want.r, 1e-6);
    EXPECT_NEAR(s.lambdaSmooth, want.lambda, 1e-6);
    EXPECT_NEAR(s.TSmooth, want.T, 1e-5);
  }
}

}  // namespace
