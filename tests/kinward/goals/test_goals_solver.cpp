// The goals model over the program's own solver library, loaded by name from
// the program folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "goals/GoalsModel.h"
#include "goals/QtSizeSolver.h"
#include "SizeModel.h"
#include "testsupport.h"
#include "textio.h"

using goals::GoalsModel;

namespace {

// The worked case: 100 animals growing by 10 % a year up to the ceiling,
// Ne/N 0.3, generation 5 years, 95 % gene diversity now, 90 % after 100 years.
void workedCase(GoalsModel& m, const char* ceiling) {
  m.single() = {"5", "1.1", "100", "30", "0.3", "0.95", ceiling, "", "0", "1", "1", "1", "0.4"};
  m.singleGoal() = goals::GoalBoxes{};
  m.singleGoal().gd = "90";
  m.singleGoal().years = "100";
}

}  // namespace

namespace {

// The okapi sample's goals grid, founders added every year from year 40 to 80.
void okapiCase(GoalsModel& m, const char* goal) {
  m.single() = {"11.6", "1.019", "70", "27.3", "0.39", "0.9256", "200", "170", "0", "40", "80", "1", "0.4"};
  m.singleGoal() = goals::GoalBoxes{};
  m.singleGoal().endForm = false;
  m.singleGoal().gdDuring = goal;
  m.singleGoal().yearsDuring = "100";
}

// The okapi sample's grid with an end goal after 100 years.
void okapiEndCase(GoalsModel& m, const char* goal) {
  okapiCase(m, goal);
  m.singleGoal().endForm = true;
  m.singleGoal().gd = goal;
  m.singleGoal().years = "100";
}

// The yearly gene diversity of a grid, projected by the solver's own core
// apart from the screen's search: years 0 to t.
std::vector<double> projected(const goals::Grid& g, double t) {
  const auto v = [&g](int r) { return goals::cellValue(g[r]); };
  sizelib::Model md;
  md.G = v(0), md.lambda = v(1), md.N_now = v(2), md.Ne_N = v(4), md.Het_now = v(5), md.K_max = v(6);
  md.K = v(7), md.m = v(8), md.m_b = v(9), md.m_s = v(10), md.m_i = v(11), md.fge_m = v(12), md.t = t;
  sizelib::Series s;
  sizelib::project(md, &s);
  return s.gd;
}

// How far below the goal the solver still counts a year as meeting it.
constexpr double kAllowance = 0.000001;
bool below(double h, double goal) { return h < goal - kAllowance; }

// Years below the goal, counted on the solver's own numbers.
int yearsBelow(const std::vector<double>& gd, double goal) {
  int n = 0;
  for (double h : gd) n += below(h, goal);
  return n;
}

// A goal met by a yearly series: in its last year (end form) or in every year.
bool meets(const std::vector<double>& gd, double goal, bool endForm) {
  return !gd.empty() && (endForm ? !below(gd.back(), goal) : yearsBelow(gd, goal) == 0);
}

// The step of a row's figures: one unit of its last decimal.
constexpr double kStep[] = {0.1, 0.001, 1, 0, 0.01, 0.0001, 0, 1, 1};

// An answer the grid shows: the grid as the answer leaves it (a row other
// than the size taking the ceiling as the size) and the yearly gene
// diversity that grid projects over the goal's years.
struct ShownAnswer {
  goals::SingleOutcome outcome;
  std::string label;
  double goal = 0;
  double years = 100;
  bool endForm = true;
  goals::Grid grid;
  std::vector<double> gd;
};

// The answer the model's grid shows for the row, under its single goal.
ShownAnswer shownAnswer(const GoalsModel& m, int row, std::string label) {
  ShownAnswer a;
  const goals::GoalBoxes& g = m.singleGoal();
  a.label = std::move(label);
  a.endForm = g.endForm;
  a.years = a.endForm ? goals::endYears(g.years) : goals::cellValue(g.yearsDuring);
  a.goal = goals::cellValue(a.endForm ? g.gd : g.gdDuring) / 100.0;
  a.grid = m.single();
  if (row != 7) a.grid[7] = a.grid[6];
  a.gd = projected(a.grid, a.years);
  return a;
}

// The grid `setUp` makes for the goal, with the founders per event given,
// solved for the row; the answer must meet the goal.
void solveShown(GoalsModel& m, void (*setUp)(GoalsModel&, const char*), const char* goal, int row,
                const char* founders, ShownAnswer& a) {
  setUp(m, goal);
  m.single()[8] = founders;
  const goals::SingleOutcome o = m.solveRow(row);
  const goals::GoalBoxes& g = m.singleGoal();
  const double years = g.endForm ? goals::endYears(g.years) : goals::cellValue(g.yearsDuring);
  const std::string label = std::string(goal) + " % over " + goals::roundedText(years, 1) +
                            (g.endForm ? " (end)" : " (during)") + " row " + std::to_string(row);
  ASSERT_TRUE(o.met) << label << ": " << o.caption;
  a = shownAnswer(m, row, label);
  a.outcome = o;
  ASSERT_EQ(a.gd.size(), static_cast<std::size_t>(a.years) + 1) << a.label;
}

// The answer shown meets its goal, projected exactly, and one step less at
// the row's decimals does not (unless that step leaves the field).
void expectLeastThatMeets(const ShownAnswer& a, int row) {
  EXPECT_TRUE(meets(a.gd, a.goal, a.endForm)) << a.label << " at " << a.grid[row];
  goals::Grid less = a.grid;
  const double v = goals::cellValue(a.grid[row]) - kStep[row];
  if (!goals::within(goals::cellDomain(row), v)) return;
  less[row] = goals::roundedText(v, 6);
  if (row == 7 || row == 6) less[7] = less[row];
  EXPECT_FALSE(meets(projected(less, a.years), a.goal, a.endForm)) << a.label << " at " << less[row];
}

}  // namespace

TEST(GoalsSolver, SingleSolutionMetAndMissed) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  workedCase(m, "2000");
  goals::SingleOutcome o = m.solveRow(goals::kNeededRow);
  ASSERT_EQ(o.failure, "");
  EXPECT_TRUE(o.solved);
  EXPECT_TRUE(o.met);
  // The solver's search stops at 1231, whose own projection falls short of
  // 90 % by more than the solver's allowance: 1232 is the least that meets it.
  EXPECT_EQ(m.single()[7], "1232");
  EXPECT_EQ(o.caption, "Population Size Needed to Meet Goals Needed = 1232");
  EXPECT_EQ(o.caption2, "GD at end of 100 years = 90");
  ASSERT_EQ(o.diversities.size(), 101u);
  ASSERT_GE(o.sizes.size(), 3u);
  EXPECT_DOUBLE_EQ(o.sizes[1], 110);
  EXPECT_DOUBLE_EQ(o.sizes[2], 121);

  workedCase(m, "500");
  m.single()[7] = "480";
  o = m.solveRow(goals::kNeededRow);
  EXPECT_FALSE(o.met);
  // The ceiling the search stopped at is no answer, and the 480 the row
  // held is none either: the row is empty.
  EXPECT_EQ(m.single()[7], "");
  EXPECT_EQ(o.caption.rfind("Goal Not Possible - Can Only Maintain 87.2", 0), 0u) << o.caption;
}

// Each cell of the multiple table is the size the single panel shows for
// that combination: the least that meets the goal, or NA where even the
// ceiling misses it. The size needed as an axis is solved the same way (its
// value set, the size needed searched): the solver takes no such axis, and
// the cells must not read NA where a size meets the goal.
TEST(GoalsSolver, MultipleTableMatchesTheSingleSolves) {
  goals::QtSizeSolver solver(kwtest::programDir());
  struct Case {
    const char* columns;
    const char* rows;
    const char* goal;
  } cases[] = {
      {"Generation Length", "Max. Potential Lambda", "90"},
      {"N Needed to Meet Goals", "Max. Potential Lambda", "90"},
      {"Max. Potential Lambda", "N Needed to Meet Goals", "90"},
      {"N Needed to Meet Goals", "Ratio of Ne/N", "92"},
  };
  for (const Case& k : cases) {
    const std::string name = std::string(k.columns) + " x " + k.rows;
    GoalsModel m(solver);
    workedCase(m, "2000");
    m.singleGoal().gd = k.goal;
    m.colVarName = k.columns;
    m.rowVarName = k.rows;
    ASSERT_EQ(m.prepMulti(), "");
    const int colRow = GoalsModel::axisRow(k.columns), rowRow = GoalsModel::axisRow(k.rows);
    const double goal = goals::cellValue(k.goal) / 100.0;
    int solved = 0, none = 0;
    for (int c = 1; c <= 5; ++c)
      for (int r = 1; r <= 5; ++r) {
        const std::string at = name + " row " + std::to_string(r) + " column " + std::to_string(c);
        // The same combination solved alone.
        GoalsModel one(solver);
        workedCase(one, "2000");
        one.singleGoal().gd = k.goal;
        one.single()[colRow] = m.table()[0][c];
        one.single()[rowRow] = m.table()[r][0];
        const goals::SingleOutcome o = one.solveRow(goals::kNeededRow);
        const std::string& cell = m.table()[r][c];
        goals::Grid g = one.single();
        if (o.met) {
          ++solved;
          EXPECT_EQ(cell, one.single()[7]) << at;
          if (!goals::numberIn(cell)) continue;
          // The size shown is the least that meets the goal.
          g[7] = cell;
          EXPECT_FALSE(below(projected(g, 100).back(), goal)) << at << " at " << cell;
          g[7] = std::to_string(std::stoi(cell) - 1);
          EXPECT_TRUE(below(projected(g, 100).back(), goal)) << at << " at " << g[7];
        } else {
          ++none;
          EXPECT_EQ(cell, "NA") << at;
          // Not even the ceiling meets the goal.
          g[7] = g[6];
          EXPECT_TRUE(below(projected(g, 100).back(), goal)) << at;
        }
      }
    EXPECT_GT(solved, 0) << name;
    EXPECT_GT(none, 0) << name;
  }
  GoalsModel m(solver);
  workedCase(m, "2000");
  ASSERT_EQ(m.prepMulti(), "");
  EXPECT_EQ(m.table()[0][1], "4.0");
  EXPECT_EQ(m.table()[1][0], "1.060");
}

TEST(GoalsSolver, AMissingLibraryIsSaidAndChangesNothing) {
  goals::QtSizeSolver solver("/nonexistent-folder");
  GoalsModel m(solver);
  workedCase(m, "2000");
  m.single()[7] = "300";
  const goals::SingleOutcome o = m.solveRow(2);
  EXPECT_FALSE(o.solved);
  EXPECT_NE(o.failure.find("libsizelib.so"), std::string::npos);
  EXPECT_EQ(m.single()[2], "100");
}


TEST(GoalsSolver, ADuringGoalHoldsInEveryYearOfItsSpan) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  struct Case {
    const char* goal;
    int row;
    const char* founders;  // new founders per addition event
  } cases[] = {
      {"85", 7, "0"}, {"85", 2, "0"}, {"85", 1, "0"}, {"85", 0, "0"}, {"85", 4, "0"}, {"85", 5, "0"},
      {"80", 7, "0"}, {"80", 2, "0"}, {"80", 0, "0"},
      // Founders lift the middle years: the lowest year is no longer the last.
      {"87", 7, "1"}, {"86", 2, "1"}, {"88", 7, "1"}, {"91", 0, "1"}, {"90", 1, "1"}, {"89", 5, "3"},
  };
  for (const Case& c : cases) {
    ShownAnswer a;
    ASSERT_NO_FATAL_FAILURE(solveShown(m, okapiCase, c.goal, c.row, c.founders, a));
    const auto& [o, label, goal, years, endForm, g, gd] = a;
    // The value shown keeps every year at the goal, and the series drawn is its own.
    ASSERT_EQ(o.diversities.size(), gd.size()) << label;
    for (std::size_t y = 0; y < gd.size(); ++y) EXPECT_DOUBLE_EQ(o.diversities[y], gd[y]) << label << " year " << y;
    EXPECT_EQ(o.caption.rfind(std::string(goals::kSingleLabels[c.row]) + " Needed = ", 0), 0u) << o.caption;
    EXPECT_EQ(o.caption2.rfind("Lowest GD during 100 years = ", 0), 0u) << o.caption2;
    // One step less falls short in some year: the value is the least that holds.
    expectLeastThatMeets(a, c.row);
  }
}

TEST(GoalsSolver, ADuringGoalOutOfReachNamesTheYearsBelow) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  // The okapi sample at 90 %: gene diversity falls below 90 % in year 21,
  // before the first founders come in year 40; no number of founders lifts
  // those years, whatever the last year shows.
  okapiCase(m, "90");
  const goals::SingleOutcome o = m.solveRow(8);
  EXPECT_FALSE(o.met);
  EXPECT_EQ(o.caption, "Goal Not Possible - GD below 90% in 19 of 101 years");
  EXPECT_EQ(o.caption2, "Below 90% in years 21-39");
  // No number of founders is the answer, and the row keeps the number it held.
  EXPECT_EQ(m.single()[8], "0");
  ASSERT_EQ(o.diversities.size(), 101u);
  EXPECT_EQ(yearsBelow(o.diversities, 0.9), 19);

  // The size needed cannot keep 90 % under the ceiling of 200 either.
  okapiCase(m, "90");
  const goals::SingleOutcome k = m.solveRow(7);
  EXPECT_FALSE(k.met);
  EXPECT_EQ(k.caption.rfind("Goal Not Possible - GD below 90% in ", 0), 0u) << k.caption;
  EXPECT_EQ(k.caption2.rfind("Below 90% in years 21-", 0), 0u) << k.caption2;
  EXPECT_EQ(m.single()[7], "");
}

TEST(GoalsSolver, TheMultipleDuringTableHoldsEveryYearOrSaysNA) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  okapiCase(m, "85");
  m.single()[8] = "1";
  m.multiGoal().endForm = false;
  ASSERT_EQ(m.prepMulti(), "");
  int solved = 0, none = 0;
  for (int c = 1; c <= 5; ++c)
    for (int r = 1; r <= 5; ++r) {
      GoalsModel one(solver);
      okapiCase(one, "85");
      one.single()[8] = "1";
      one.single()[0] = m.table()[0][c];
      one.single()[1] = m.table()[r][0];
      const goals::SingleOutcome o = one.solveRow(goals::kNeededRow);
      const std::string& cell = m.table()[r][c];
      const std::string at = "row " + std::to_string(r) + " column " + std::to_string(c);
      if (!o.met) {
        ++none;
        EXPECT_EQ(cell, "NA") << at;
        continue;
      }
      ++solved;
      EXPECT_EQ(cell, one.single()[7]) << at;
      goals::Grid g = one.single();
      g[7] = cell;
      EXPECT_EQ(yearsBelow(projected(g, 100), 0.85), 0) << at;
    }
  EXPECT_GT(solved, 0);
  EXPECT_GT(none, 0);
  EXPECT_EQ(m.multi()[7], m.table()[3][3]);
}


TEST(GoalsSolver, AnEndGoalsAnswerShownMeetsTheGoal) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  struct Case {
    const char* goal;
    int row;
    const char* founders;
  } cases[] = {
      // 0.28 founders per event meet 90 %: rounded to 0 they do not.
      {"90", 8, "0"}, {"93", 8, "0"}, {"85", 0, "0"}, {"85", 1, "0"}, {"85", 2, "0"},
      {"85", 4, "0"}, {"85", 5, "0"}, {"85", 7, "0"}, {"91", 0, "1"}, {"90", 4, "1"},
  };
  for (const Case& c : cases) {
    ShownAnswer a;
    ASSERT_NO_FATAL_FAILURE(solveShown(m, okapiEndCase, c.goal, c.row, c.founders, a));
    const auto& [o, label, goal, years, endForm, g, gd] = a;
    // The caption gives the figure as the grid shows it.
    EXPECT_EQ(o.caption, std::string(goals::kSingleLabels[c.row]) + " Needed = " + g[c.row]) << label;
    // The second line claims no more than the figure shown reaches.
    const std::string prefix = "GD at end of 100 years = ";
    ASSERT_EQ(o.caption2.rfind(prefix, 0), 0u) << o.caption2;
    const double end = goals::cellValue(o.caption2.substr(prefix.size()));
    EXPECT_GE(end, goal * 100) << label;
    EXPECT_NEAR(end, gd.back() * 100, 0.0005) << label << " at " << g[c.row];
    // One step less misses the goal: the figure shown is the least that meets it.
    expectLeastThatMeets(a, c.row);
  }
  // The multiple table's sizes meet the goal too.
  okapiEndCase(m, "85");
  m.multiGoal().endForm = true;
  ASSERT_EQ(m.prepMulti(), "");
  int cells = 0;
  for (int c = 1; c <= 5; ++c)
    for (int r = 1; r <= 5; ++r) {
      const std::string& cell = m.table()[r][c];
      if (cell == "NA") continue;
      ++cells;
      goals::Grid g = m.single();
      g[0] = m.table()[0][c];
      g[1] = m.table()[r][0];
      g[7] = cell;
      const std::string at = "row " + std::to_string(r) + " column " + std::to_string(c);
      EXPECT_FALSE(below(projected(g, 100).back(), 0.85)) << at << " at " << cell;
      g[7] = std::to_string(std::stoi(cell) - 1);
      EXPECT_TRUE(below(projected(g, 100).back(), 0.85)) << at << " at " << cell;
    }
  EXPECT_GT(cells, 0);

  // 90 % needs 0.28 founders per event, which shows as one.
  okapiEndCase(m, "90");
  const goals::SingleOutcome one = m.solveRow(8);
  EXPECT_EQ(one.caption, "New Founders per Addition Event Needed = 1");
  EXPECT_EQ(one.caption2, "GD at end of 100 years = 93.935");
}

// Every answer the single panel shows, in either goal form, meets its goal
// on the solver's own numbers and is the least figure at its row's decimals
// that does; a goal not met names the years below as the solver's numbers
// put them. A growth rate below the solver's range (1 to 5) is sought too:
// a population in decline can keep a low goal, and the keeper is not told
// to raise a rate that already suffices.
TEST(GoalsSolver, EveryAnswerShownMeetsItsGoalAndIsTheLeastThatDoes) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  int met = 0, missed = 0, ratesBelowOne = 0;
  for (const bool endForm : {true, false})
    for (const char* years : {"20", "50", "100"})
      for (const char* goal : {"30", "60", "80", "90", "93"})
        for (const int row : {0, 1, 2, 4, 5, 7, 8}) {
          okapiEndCase(m, goal);
          m.singleGoal().endForm = endForm;
          m.singleGoal().years = m.singleGoal().yearsDuring = years;
          const goals::SingleOutcome o = m.solveRow(row);
          const std::string label = std::string(goal) + " % over " + years + (endForm ? " (end)" : " (during)") +
                                    " row " + std::to_string(row);
          ASSERT_TRUE(o.solved) << label;
          const double g = goals::cellValue(goal) / 100.0;
          if (!o.met) {
            ++missed;
            EXPECT_EQ(o.caption.rfind("Goal Not Possible", 0), 0u) << label << ": " << o.caption;
            EXPECT_FALSE(meets(o.diversities, g, endForm)) << label;
            if (!endForm) {
              const std::string count = "Goal Not Possible - GD below " + std::string(goal) + "% in " +
                                        std::to_string(yearsBelow(o.diversities, g)) + " of ";
              EXPECT_EQ(o.caption.rfind(count, 0), 0u) << label << ": " << o.caption;
            }
            continue;
          }
          ++met;
          const ShownAnswer a = shownAnswer(m, row, label);
          // The series drawn is the answer's own.
          ASSERT_EQ(o.diversities.size(), a.gd.size()) << label;
          EXPECT_DOUBLE_EQ(o.diversities.back(), a.gd.back()) << label;
          expectLeastThatMeets(a, row);
          if (row == 1 && goals::cellValue(a.grid[1]) < 1) ++ratesBelowOne;
        }
  EXPECT_GT(met, 100);
  EXPECT_GT(missed, 10);
  EXPECT_GT(ratesBelowOne, 5);
}

// A year that falls short of the goal by more than the solver's allowance
// but less than the series texts' last decimal is a year below: counted in
// a during goal's verdict and ending an end goal's span.
TEST(GoalsSolver, AYearJustBelowTheGoalIsCountedBelow) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  okapiCase(m, "90");
  // Current gene diversity such that at the ceiling year 40 ends 0.00001
  // below 90 %; gene diversity declines every year without new founders.
  goals::Grid g = m.single();
  g[7] = g[6];
  g[5] = "1";
  const std::vector<double> perUnit = projected(g, 100);
  ASSERT_EQ(perUnit.size(), 101u);
  m.single()[5] = textio::format("%.17g", (0.9 - 0.00001) / perUnit[40]);
  g[5] = m.single()[5];
  const std::vector<double> gd = projected(g, 100);
  ASSERT_LT(gd[40], 0.9 - kAllowance);
  ASSERT_GT(gd[40], 0.9 - 0.00005);
  ASSERT_FALSE(below(gd[39], 0.9));

  goals::SingleOutcome o = m.solveRow(goals::kNeededRow);
  EXPECT_FALSE(o.met);
  EXPECT_EQ(o.caption, "Goal Not Possible - GD below 90% in 61 of 101 years");
  EXPECT_EQ(o.caption2, "Below 90% in years 40-100");

  m.singleGoal().endForm = true;
  m.singleGoal().gd = "90";
  m.singleGoal().years = "100";
  o = m.solveRow(goals::kNeededRow);
  EXPECT_FALSE(o.met);
  EXPECT_EQ(o.caption.rfind("Goal Not Possible - Can Only Maintain ", 0), 0u) << o.caption;
  EXPECT_EQ(o.caption2, "Can maintain 90% GD for 39 years");
}

// With the single panel's size needed empty after "Goal Not Possible", the
// size needed as an axis of the multiple comparisons takes the size in
// force (the ceiling), never the "NA" of the middle cell read as 0; and the
// way back to the single panel writes no 0 from that "NA" into its row.
TEST(GoalsSolver, TheSizeNeededAxisAndTheWayBackTakeTheSizeInForce) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  // The worked case with a ceiling of 46 animals: no size keeps 90 %.
  workedCase(m, "46");
  m.single()[7] = "";
  ASSERT_FALSE(m.solveRow(goals::kNeededRow).met);
  ASSERT_EQ(m.single()[7], "");
  ASSERT_EQ(m.prepMulti(), "");
  ASSERT_EQ(m.table()[3][3], "NA");
  EXPECT_EQ(m.multi()[7], "NA");
  const std::vector<std::string> columns = {"23", "34", "46.00", "58", "69"};
  const std::vector<std::string> rows = {"23", "34", "46", "58", "69"};
  m.colVarName = "N Needed to Meet Goals";
  m.fillColumnValues();
  m.rowVarName = "N Needed to Meet Goals";
  m.fillRowValues();
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(m.table()[0][k + 1], columns[k]) << k;
    EXPECT_EQ(m.table()[k + 1][0], rows[k]) << k;
  }
  // Solved with the size needed on both axes, the size in force stays.
  m.resolveMulti();
  m.fillColumnValues();
  EXPECT_EQ(m.table()[0][3], "46.00");

  // Back to the single panel: the row keeps its own (empty) text.
  m.backToSingle();
  EXPECT_EQ(m.single()[7], "");
  const goals::SingleOutcome o = m.solveRow(goals::kNeededRow);
  EXPECT_FALSE(o.met);
  EXPECT_EQ(m.single()[7], "");

  // A size the row held before its goal was missed is in force nowhere
  // after it: not in the grid, not on the axis, not on the way back.
  m.single()[7] = "30";
  ASSERT_FALSE(m.solveRow(goals::kNeededRow).met);
  EXPECT_EQ(m.single()[7], "");
  ASSERT_EQ(m.prepMulti(), "");
  ASSERT_EQ(m.multi()[7], "NA");
  m.fillColumnValues();
  EXPECT_EQ(m.table()[0][3], "46.00");
  m.backToSingle();
  EXPECT_EQ(m.single()[7], "");
}

// The figures of a fresh loris project's goals screen: a declining
// population (lambda 0.96) of 46 animals under a ceiling of 46.
namespace {
void lorisCase(GoalsModel& m, const char* goal) {
  m.single() = {"7.9", "0.96", "46", "21.2", "0.46", "0.9178", "46", "", "0", "1", "1", "1", "0.4"};
  m.singleGoal() = goals::GoalBoxes{};
  m.singleGoal().gd = m.singleGoal().gdDuring = goal;
}
}  // namespace

TEST(GoalsSolver, TheLorisProjectsAnswersAreShownWhereTheGoalCanBeMet) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  // A goal of 1 % at the end of 100 years with the size needed as the
  // column axis: at lambda 0.980, 12 animals keep it, and no fewer.
  lorisCase(m, "1");
  m.colVarName = "N Needed to Meet Goals";
  ASSERT_EQ(m.prepMulti(), "");
  ASSERT_EQ(m.table()[4][0], "0.980");
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(m.table()[4][c], "12") << c;
  goals::Grid g = m.multi();
  g[1] = "0.98";
  g[7] = "12";
  EXPECT_FALSE(below(projected(g, 100).back(), 0.01));
  g[7] = "11";
  EXPECT_TRUE(below(projected(g, 100).back(), 0.01));

  // 30 % during 20 years: a growth rate well below today's suffices.
  lorisCase(m, "30");
  m.singleGoal().endForm = false;
  m.singleGoal().yearsDuring = "20";
  const goals::SingleOutcome o = m.solveRow(1);
  ASSERT_TRUE(o.met) << o.caption;
  EXPECT_EQ(m.single()[1], "0.749");
}

// Beyond the solver's search range (a generation up to the span's years,
// up to 100 new founders) the field may still hold a figure that keeps the
// goal: the least such figure is shown, never "Goal Not Possible". The
// loris project in both unknown-ancestry modes (counted as wilds: Ne/N 0.45
// and gene diversity 0.9238).
TEST(GoalsSolver, AFigureBeyondTheSolversRangeThatMeetsTheGoalIsShown) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  struct Case {
    bool wilds;
    const char* goal;
    const char* years;
    int row;
    const char* least;
  } cases[] = {
      {false, "90", "20", 0, "40.1"}, {false, "90", "20", 8, "106"}, {true, "90", "20", 0, "30.8"},
      {true, "90", "20", 8, "119"},   {true, "90", "50", 0, "165.1"}, {true, "60", "50", 8, "129"},
  };
  for (const Case& c : cases) {
    lorisCase(m, c.goal);
    if (c.wilds) m.single()[3] = "20.7", m.single()[4] = "0.45", m.single()[5] = "0.9238";
    m.singleGoal().endForm = false;
    m.singleGoal().yearsDuring = c.years;
    const std::string label = std::string(c.goal) + " % during " + c.years + " years row " + std::to_string(c.row) +
                              (c.wilds ? " (wilds)" : "");
    const goals::SingleOutcome o = m.solveRow(c.row);
    ASSERT_TRUE(o.met) << label << ": " << o.caption;
    EXPECT_EQ(m.single()[c.row], c.least) << label;
    expectLeastThatMeets(shownAnswer(m, c.row, label), c.row);
  }
  // Where no figure of the field meets the goal, the verdict is still that
  // of the solver's farthest value (100 founders).
  lorisCase(m, "90");
  m.singleGoal().endForm = false;
  m.singleGoal().yearsDuring = "50";
  const goals::SingleOutcome o = m.solveRow(8);
  EXPECT_FALSE(o.met);
  goals::Grid g = m.single();
  g[7] = g[6];
  g[8] = "100";
  const std::vector<double> gd = projected(g, 50);
  EXPECT_EQ(o.caption, "Goal Not Possible - GD below 90% in " + std::to_string(yearsBelow(gd, 0.9)) + " of 51 years");
  EXPECT_EQ(m.single()[8], "0");
}

// A goal no value of a row meets says nothing against the figures the grid
// holds. On the okapi sample, for every row "Solve For" can name, in either
// goal form: every input row keeps its value (the size needed alone holds
// no answer), and the solves that follow, single and multiple, answer as
// they do on the grid as it stood before: the sample's own goal back gives
// its own size needed.
TEST(GoalsSolver, AGoalNoValueMeetsLeavesEveryInputRowAndTheSolvesAfterItAsTheyWere) {
  goals::QtSizeSolver solver(kwtest::programDir());
  const int rows[] = {0, 1, 2, 4, 5, 7, 8};
  const auto joined = [](const auto& texts) {
    std::string t;
    for (const std::string& s : texts) t += s + "|";
    return t;
  };
  // The sample's goal, then the size needed, every other row in turn, the
  // multiple panel and the way back: what each shows.
  const auto solvesAfter = [&](GoalsModel& m) {
    std::vector<std::string> shown;
    m.singleGoal() = goals::GoalBoxes{};
    m.singleGoal().gd = "85";
    m.singleGoal().years = "100";
    const auto solved = [&](int row) {
      const goals::SingleOutcome o = m.solveRow(row);
      shown.push_back("row " + std::to_string(row) + ": " + o.caption + " / " + o.caption2 + " / " +
                      joined(m.single()));
    };
    solved(goals::kNeededRow);
    for (int row : rows)
      if (row != goals::kNeededRow) solved(row);
    m.multiGoal().endForm = true;
    EXPECT_EQ(m.prepMulti(), "");
    std::vector<std::string> table;
    for (const auto& line : m.table()) table.push_back(joined(line));
    shown.push_back("multiple: " + joined(table) + " / " + joined(m.multi()));
    m.backToSingle();
    solved(goals::kNeededRow);
    return shown;
  };

  GoalsModel fresh(solver);
  okapiEndCase(fresh, "85");
  const std::vector<std::string> asFresh = solvesAfter(fresh);
  ASSERT_EQ(asFresh.front().rfind("row 7: Population Size Needed to Meet Goals Needed = 171 / ", 0), 0u)
      << asFresh.front();

  struct Unmet {
    int row;
    const char* goal;  // one no value of the row meets, in either form
  } cases[] = {{0, "95"}, {1, "95"}, {2, "95"}, {4, "95"}, {5, "99"}, {7, "95"}, {8, "99"}};
  for (const bool endForm : {true, false})
    for (const Unmet& c : cases) {
      const std::string label =
          std::string(goals::kSingleLabels[c.row]) + " at " + c.goal + (endForm ? " % (end)" : " % (during)");
      GoalsModel m(solver);
      okapiEndCase(m, "85");
      m.singleGoal().endForm = endForm;
      m.singleGoal().gd = m.singleGoal().gdDuring = c.goal;
      const goals::Grid before = m.single();
      const goals::SingleOutcome o = m.solveRow(c.row);
      ASSERT_TRUE(o.solved) << label;
      ASSERT_FALSE(o.met) << label << ": " << o.caption;
      EXPECT_EQ(o.caption.rfind("Goal Not Possible - ", 0), 0u) << label << ": " << o.caption;
      // The solve counted every row as the grid holds it: none of the
      // population's figures was taken as 0.
      EXPECT_EQ(o.caption.find("Can Only Maintain 0%"), std::string::npos) << label << ": " << o.caption;
      for (int r = 0; r < goals::kRows; ++r) {
        // The size needed before a solve of another row is the ceiling.
        const std::string kept = r != goals::kNeededRow ? before[r] : c.row == r ? "" : before[goals::kCeilingRow];
        EXPECT_EQ(m.single()[r], kept) << label << ": row " << r;
      }
      const std::vector<std::string> after = solvesAfter(m);
      ASSERT_EQ(after.size(), asFresh.size()) << label;
      for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], asFresh[i]) << label;
    }
}
