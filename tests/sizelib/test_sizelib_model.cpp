// The projection, the bisection and the combination table of the solver's
// core, against values worked out by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SizeModel.h"

using sizelib::Model;
using sizelib::Series;
using sizelib::Solver;

namespace {

// A growing population of 100 that must keep 0.9 of 0.95 for 100 years.
Model traceModel() {
  Model m;
  m.N_now = 100;
  m.lambda = 1.1;
  m.K = 2000;
  m.K_max = 2000;
  m.Het_now = 0.95;
  m.Het_g = 0.9;
  m.t = 100;
  m.G = 5;
  m.Ne_N = 0.3;
  m.m = 0;
  m.m_b = 1;
  m.m_s = 1;
  m.m_i = 1;
  m.fge_m = 0.4;
  return m;
}

// A closed population of constant size: no growth, no ceiling reached, no
// migrants, so each year multiplies gene diversity by (1 - 1/(2 Ne))^(1/G).
Model closedModel(double N, double Ne_N, double G, double H0, double t) {
  Model m;
  m.N_now = N;
  m.lambda = 1;
  m.K = 1e9;
  m.K_max = 2000;
  m.Het_now = H0;
  m.Het_g = 0.9;
  m.t = t;
  m.G = G;
  m.Ne_N = Ne_N;
  return m;
}

}  // namespace

TEST(SizelibTrace, KSearchEndsAt1231) {
  Model m = traceModel();
  std::vector<double> projected;
  const sizelib::SearchResult r =
      sizelib::bisect(m, *sizelib::findSolveEntry('K'), 1.0, 2000, &projected);
  EXPECT_EQ(projected, (std::vector<double>{2000, 1000, 1500, 1250, 1125, 1187, 1218, 1234,
                                            1226, 1230, 1232, 1231}));
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.x, 1231);
  EXPECT_EQ(m.K, 1231);

  // 1231 itself falls just short; 1232 is the first size above the goal.
  Model probe = traceModel();
  probe.K = 1231;
  EXPECT_LT(sizelib::project(probe), 0.9 - 0.000001);
  probe.K = 1232;
  EXPECT_GT(sizelib::project(probe), 0.9 + 0.000001);
}

TEST(SizelibTrace, CapsolverLeavesSolutionAndSeries) {
  Solver s;
  s.model = traceModel();
  EXPECT_EQ(s.capsolver('K'), 1231);
  EXPECT_EQ(s.model.K, 1231);
  const Series& series = s.series();
  ASSERT_EQ(series.gd.size(), 101u);
  ASSERT_EQ(series.n.size(), 101u);
  EXPECT_EQ(series.gd.back(), 0.9);  // a solution stands for the goal itself
  EXPECT_DOUBLE_EQ(series.n[0], 100);
  EXPECT_DOUBLE_EQ(series.n[1], 110);
  EXPECT_DOUBLE_EQ(series.n[2], 121);
  // Year 0 is a full year of loss.
  EXPECT_NEAR(series.gd[0], 0.9468, 0.00005);
  EXPECT_EQ(s.capacityN().rfind("Results: 100.0000; 110.0000; 121.0000; ", 0), 0u);
}

TEST(SizelibTrace, CeilingTooLowIsNoSolution) {
  Solver s;
  s.model = traceModel();
  s.model.K_max = 500;
  EXPECT_EQ(s.capsolver('K'), 500);
  ASSERT_EQ(s.series().gd.size(), 101u);
  EXPECT_NEAR(s.series().gd.back(), 0.8720, 0.00005);  // its own, not the goal
}

TEST(SizelibProjection, ClosedPopulationLosesAtTheDriftRate) {
  struct Case {
    double N, Ne_N, G, H0;
  } cases[] = {{100, 0.3, 5, 0.95}, {500, 0.5, 2.5, 0.8}, {20, 0.25, 1, 0.99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.N);
    Series series;
    const double last = sizelib::project(closedModel(c.N, c.Ne_N, c.G, c.H0, 20), &series);
    ASSERT_EQ(series.gd.size(), 21u);
    const double base = 1 - 1 / (2 * c.Ne_N * c.N);
    for (size_t y = 0; y < series.gd.size(); ++y) {
      // The value at the end of year y has had y + 1 years of loss.
      EXPECT_NEAR(series.gd[y], c.H0 * std::pow(base, (y + 1) / c.G), 1e-12);
      EXPECT_EQ(series.n[y], c.N);
    }
    EXPECT_EQ(last, series.gd.back());
  }
}

TEST(SizelibProjection, OneYearOfMigrants) {
  // 90 animals gain 10 founders in year 0 worth 0.5 FGE each: 1/(1 - 0.9) + 5
  // = 15 gives 14/15 before that year's loss at Ne = 50.
  Model m = closedModel(90, 0.5, 2, 0.9, 0);
  m.m = 10;
  m.fge_m = 0.5;
  m.m_b = 0;
  m.m_s = 0;
  m.m_i = 1;
  Series series;
  EXPECT_NEAR(sizelib::project(m, &series), 14.0 / 15.0 * std::sqrt(0.99), 1e-12);
  EXPECT_EQ(series.n, std::vector<double>{100});
}

TEST(SizelibProjection, EffectiveSizeBelowOneCountsAsOne) {
  // Ne = 0.3 would give a negative factor; taken as 1 it halves per generation.
  Series series;
  EXPECT_NEAR(sizelib::project(closedModel(1, 0.3, 1, 0.8, 1), &series), 0.2, 1e-12);
  EXPECT_NEAR(series.gd[0], 0.4, 1e-12);
}

TEST(SizelibProjection, AdditionSchedule) {
  struct Case {
    double m_b, m_s, m_i;
    std::set<int> years;
  } cases[] = {
      {0, 0, 1, {0}},
      {2, 8, 3, {2, 5, 8}},
      {2, 9, 3, {2, 5, 8}},
      {3, 6, 0, {3, 4, 5, 6}},  // an interval of 0: every year of the span
      {4, 20, 1, {4, 5, 6, 7, 8, 9, 10}},
      {5, 3, 1, {}},
      {1.5, 10, 2, {}},  // no whole year lies on the schedule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m_b << " " << c.m_s << " " << c.m_i);
    Model m = closedModel(100, 0.5, 5, 0.9, 10);
    m.m = 5;
    m.m_b = c.m_b;
    m.m_s = c.m_s;
    m.m_i = c.m_i;
    Series series;
    sizelib::project(m, &series);
    ASSERT_EQ(series.n.size(), 11u);
    double expected = 100;
    for (int y = 0; y <= 10; ++y) {
      if (c.years.count(y)) expected += 5;
      EXPECT_EQ(series.n[y], expected) << "year " << y;
    }
  }
}

TEST(SizelibProjection, GrowthStopsAtTheCeiling) {
  Model m = traceModel();
  m.K = 130;
  Series series;
  sizelib::project(m, &series);
  EXPECT_DOUBLE_EQ(series.n[1], 110);
  EXPECT_DOUBLE_EQ(series.n[2], 121);
  EXPECT_EQ(series.n[3], 130);
  EXPECT_EQ(series.n[50], 130);
}

TEST(SizelibProjection, SeriesLengthFollowsWholeYears) {
  struct Case {
    double t;
    size_t entries;
  } cases[] = {{0, 1}, {10.5, 11}, {100, 101}, {-3, 0}};
  for (const Case& c : cases) {
    Model m = traceModel();
    m.t = c.t;
    Series series;
    const double last = sizelib::project(m, &series);
    EXPECT_EQ(series.gd.size(), c.entries) << c.t;
    EXPECT_EQ(series.n.size(), c.entries) << c.t;
    if (c.t < 0) {
      EXPECT_EQ(last, m.Het_now);
    }
  }
}

// Each code's solution against the closed form of a constant population
// (H0 0.95 or as solved, goal 0.9, t 100, so 101 years of loss).
TEST(SizelibSolve, ClosedFormSolutions) {
  const double H0 = 0.95, Hg = 0.9, years = 101;
  const double lossN = std::pow(Hg / H0, 5 / years);  // factor per year for G = 5
  const double NeForN = 1 / (2 * (1 - lossN));
  const double base150 = 1 - 1 / 300.0;  // N 500 at Ne/N 0.3
  struct Case {
    char code;
    double N;
    double expected;
    double tolerance;
  } cases[] = {
      {'N', 500, NeForN / 0.3, 0.002},
      {'E', 500, NeForN / 500, 0.002},
      {'G', 500, years * std::log(base150) / std::log(Hg / H0), 0.002},
      {'H', 500, 100 * Hg / std::pow(base150, years / 5), 0.002},
      {'O', 500, 100 * H0 * std::pow(base150, years / 5), 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Solver s;
    s.model = closedModel(c.N, 0.3, 5, H0, 100);
    s.model.Het_g = Hg;
    if (c.code == 'N') s.model.N_now = 1;  // overwritten by the search
    const double got = s.capsolver(c.code);
    EXPECT_NEAR(got / c.expected, 1, c.tolerance) << got << " vs " << c.expected;
    ASSERT_EQ(s.series().gd.size(), 101u);
    EXPECT_EQ(s.series().gd.back(), s.model.Het_g);
  }
}

TEST(SizelibSolve, YearsAndFgeClosedForm) {
  // t: 0.95 x (1 - 1/300)^((t + 1)/5) stays at 0.9 until t = 79.97.
  Solver years;
  years.model = closedModel(500, 0.3, 5, 0.95, 0);
  const double tExact = 5 * std::log(0.9 / 0.95) / std::log(1 - 1 / 300.0) - 1;
  EXPECT_NEAR(years.capsolver('T'), tExact, 1.0);

  // F: one year, 90 animals + 10 founders, Ne 50, G 1: 0.88 at the end needs
  // 1/(1 - 0.88/0.99) = 9 = 1/(1 - 0.8) + 10 f, so f = 0.4.
  Solver fge;
  fge.model = closedModel(90, 0.5, 1, 0.8, 0);
  fge.model.Het_g = 0.88;
  fge.model.m = 10;
  fge.model.m_b = 0;
  fge.model.m_s = 0;
  fge.model.m_i = 1;
  EXPECT_NEAR(fge.capsolver('F'), 0.4, 0.4 * 0.002);
}

TEST(SizelibSolve, GoalMetWithoutFoundersHalvesToZero) {
  Model m = traceModel();
  m.Het_g = 0.5;
  std::vector<double> projected;
  const sizelib::SearchResult r =
      sizelib::bisect(m, *sizelib::findSolveEntry('M'), 0, 100, &projected);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(m.m, 0);
  EXPECT_EQ(projected.back(), 0);
  EXPECT_GT(projected.size(), 1000u);
  EXPECT_LT(projected.size(), 1200u);
}

// A whole-numbered search against a bound that is not whole: the cut toward
// zero fell back onto the x just projected (45 under a bound of 46.5, or 0
// above one of -1.5) and the search projected that x for ever. Each search
// must end, here by trying the whole number next to x. Run in a child with a
// watchdog, so that a search that never ends fails the test instead of
// stopping the suite.
TEST(SizelibSolve, WholeSearchesUnderBoundsThatAreNotWholeEnd) {
  struct Case {
    const char* what;
    char code;
    double goal, m_b, t, a, b;
    std::vector<double> projected;
    double x;
  };
  const Case cases[] = {
      // Constant size 100, then K from year 1: 45 falls short, 46.5 meets it.
      {"K under 46.5, 46 short too", 'K', 0.674, 1, 26, 1, 46.5, {46.5, 23, 34, 40, 43, 44, 45, 46}, 46},
      {"K under 46.5, 46 meets it", 'K', 0.672, 1, 26, 1, 46.5, {46.5, 23, 34, 40, 43, 44, 45, 46}, 45},
      // Met by any last year of additions: down toward m_b + 1 = -1.5.
      {"S above -1.5", 'S', 0.5, -2.5, 10, -1.5, 10, {10, 4, 1, 0, -1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = closedModel(100, 1, 1, 0.9, c.t);
    m.Het_g = c.goal;
    m.m_b = c.m_b;
    m.K_max = 46.5;
    const sizelib::SolveEntry& e = *sizelib::findSolveEntry(c.code);
    ASSERT_EQ(e.a.read(m), c.a);
    ASSERT_EQ(e.b.read(m), c.b);
    EXPECT_EXIT(
        {
          ::alarm(60);
          std::vector<double> projected;
          const sizelib::SearchResult r = sizelib::bisect(m, e, c.a, c.b, &projected);
          std::exit(projected == c.projected && r.found && r.x == c.x && m.*e.variable == c.x ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
  // Through the library's own entry, as the goals screen's bound arrives.
  EXPECT_EXIT(
      {
        ::alarm(60);
        Solver s;
        s.model = closedModel(100, 1, 1, 0.9, 26);
        s.model.K_max = 46.5;
        s.model.Het_g = 0.674;
        std::exit(s.capsolver('K') == 46 && s.series().gd.size() == 27 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

std::string allCells(const char* cell) {
  std::string s = "Results: ";
  for (int i = 0; i < 25; ++i) s += (i ? "; " : "") + std::string(cell);
  return s;
}

// A search whose bounds are too close to project anything knows nothing
// about the goal: it must not claim a solution.
TEST(SizelibSolve, StopBeforeAnyProjectionIsNoSolution) {
  struct Case {
    char code;
    double K_max, t, m_b;
    double bound;
  } cases[] = {
      {'K', 0, 100, 1, 0}, {'K', 1, 100, 1, 1}, {'K', 2, 100, 1, 2},
      {'N', 1, 100, 1, 1}, {'B', 2000, 1, 1, 1}, {'I', 2000, 2, 1, 2},
      {'S', 2000, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " K_max " << c.K_max << " t " << c.t);
    // Two animals lose diversity far below the goal whatever the variable.
    Model m = traceModel();
    m.N_now = 2;
    m.K = 2;
    m.K_max = c.K_max;
    m.t = c.t;
    m.m_b = c.m_b;

    Model probe = m;
    const sizelib::SolveEntry& e = *sizelib::findSolveEntry(c.code);
    std::vector<double> projected;
    EXPECT_FALSE(sizelib::bisect(probe, e, e.a.read(m), e.b.read(m), &projected).found);
    EXPECT_TRUE(projected.empty());

    Solver s;
    s.model = m;
    EXPECT_EQ(s.capsolver(c.code), c.bound);
    ASSERT_FALSE(s.series().gd.empty());
    EXPECT_LT(s.series().gd.back(), 0.9);  // the projection's own shortfall

    Solver multi;
    multi.model = m;
    const double g[5] = {5, 5, 5, 5, 5};
    const double l[5] = {1.1, 1.1, 1.1, 1.1, 1.1};
    multi.setCombo1('G', g);
    multi.setCombo2('L', l);
    EXPECT_EQ(multi.capsolverMulti(c.code), allCells("-1.0000"));
  }
}

TEST(SizelibMulti, CellsInTableOrderFirstAxisSlowest) {
  const double g[5] = {3, 4, 5, 6, 7};
  const double l[5] = {1.02, 1.05, 1.1, 1.2, 1.3};
  Solver s;
  s.model = traceModel();
  s.setCombo1('G', g);
  s.setCombo2('L', l);
  const std::string text = s.capsolverMulti('K');

  std::vector<double> expected;
  for (double gv : g) {
    for (double lv : l) {
      Model m = traceModel();
      m.G = gv;
      m.lambda = lv;
      const sizelib::SearchResult r = sizelib::bisect(m, *sizelib::findSolveEntry('K'), 1, 2000);
      expected.push_back(r.found ? r.x : -1);
    }
  }
  EXPECT_EQ(text, sizelib::resultsText(expected.data(), expected.size()));
  // Longer generations lose less per year: the size needed never grows
  // along the first axis, nor with faster growth along the second.
  for (size_t i = 0; i < 5; ++i)
    for (size_t k = 0; k < 5; ++k) {
      const double v = expected[i * 5 + k];
      if (v < 0) continue;
      if (i > 0 && expected[(i - 1) * 5 + k] > 0) {
        EXPECT_LE(v, expected[(i - 1) * 5 + k]);
      }
      if (k > 0 && expected[i * 5 + k - 1] > 0) {
        EXPECT_LE(v, expected[i * 5 + k - 1]);
      }
    }
  EXPECT_NE(expected[0], expected[24]);
  // The model keeps both axes' fifth values.
  EXPECT_EQ(s.model.G, 7);
  EXPECT_EQ(s.model.lambda, 1.3);
}

TEST(SizelibMulti, SameVariableOnBothAxesRepeatsTheSecond) {
  const double g[5] = {3, 4, 5, 6, 7};
  const double g2[5] = {8, 6, 5, 4, 9};
  Solver s;
  s.model = traceModel();
  s.setCombo1('G', g);
  s.setCombo2('G', g2);
  const std::string text = s.capsolverMulti('K');
  std::vector<double> row;
  for (double v : g2) {
    Model m = traceModel();
    m.G = v;
    const sizelib::SearchResult r = sizelib::bisect(m, *sizelib::findSolveEntry('K'), 1, 2000);
    row.push_back(r.found ? r.x : -1);
  }
  std::vector<double> all;
  for (int i = 0; i < 5; ++i) all.insert(all.end(), row.begin(), row.end());
  EXPECT_EQ(text, sizelib::resultsText(all.data(), all.size()));
}

TEST(SizelibMulti, UnknownCodesSolveNothing) {
  struct Case {
    char solve, axis1, axis2;
  } cases[] = {{'X', 'G', 'L'}, {'k', 'G', 'L'}, {'K', 'K', 'L'}, {'K', 'G', 'K'},
               {'K', 'G', 'Z'}, {'K', '\0', 'L'}};
  const double v[5] = {2, 3, 4, 5, 6};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.solve << c.axis1 << c.axis2);
    Solver s;
    s.model = traceModel();
    s.setCombo1(c.axis1, v);
    s.setCombo2(c.axis2, v);
    EXPECT_EQ(s.capsolverMulti(c.solve), allCells("-99.0000"));
    EXPECT_EQ(s.model.G, 5);
    EXPECT_EQ(s.model.lambda, 1.1);
    EXPECT_EQ(s.model.K, 2000);
  }
}

TEST(SizelibMulti, GoalMetWithoutFoundersReadsNoSolution) {
  const double g[5] = {5, 5, 5, 5, 5};
  const double l[5] = {1.1, 1.1, 1.1, 1.1, 1.1};
  Solver s;
  s.model = traceModel();
  s.model.Het_g = 0.5;
  s.setCombo1('G', g);
  s.setCombo2('L', l);
  EXPECT_EQ(s.capsolverMulti('M'), allCells("-1.0000"));
  EXPECT_EQ(s.capsolver('M'), 0);
}
