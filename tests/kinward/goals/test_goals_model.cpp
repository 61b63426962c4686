// The goals model: the grid filled from demography and genetics, the values
// sent to the solver in their fixed order, the row solve and its verdicts,
// the plan for the demography, the multiple panel's axes and table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "goals/GoalsBlock.h"
#include "goals/GoalsModel.h"
#include "recording_solver.h"

using goals::GoalsModel;
using goalstest::RecordingSolver;

namespace {

// A grid as a project with demography and genetics done leaves it.
void fillGrid(GoalsModel& m) {
  m.single() = {"8.5", "1.05", "40", "12", "0.3", "0.9612", "120", "", "2", "5", "30", "10", "0.4"};
}

// A solver whose projections meet a goal of 90 % at the end exactly when
// `value` is at least `from`. (The screen projects one year more than the
// goal's and drops it, so each series carries a last year of its own.)
void meetsFrom(RecordingSolver& s, goals::SizeSolver::Value value, double from) {
  s.gdFor = [value, from](const RecordingSolver& r) {
    return r.value(value) >= from - 1e-9 ? std::string("Results: 0.9500; 0.9000; 0.9") : std::string("Results: 0.9500; 0.8500; 0.85");
  };
}

goals::GoalsInputs inputs() {
  goals::GoalsInputs in;
  in.demogDone = in.genesDone = true;
  in.TSmoothmale = 8.0f;
  in.TSmoothFemale = 9.0f;
  in.lambdaSmoothMale = 1.1;
  in.lambdaSmoothFemale = 1.2;
  in.NActualMale = 15;
  in.NActualFemale = 25;
  in.neRatioLine = "  0.30  Ne/N";
  in.GD = 0.96123f;
  return in;
}

}  // namespace

TEST(GoalsPrep, FillsRowsZeroToSixFromDemographyAndGenetics) {
  RecordingSolver s;
  GoalsModel m(s);
  m.prepSingle(inputs());
  const goals::Grid& g = m.single();
  EXPECT_EQ(g[0], "8.5");
  EXPECT_EQ(g[1], "1.149");  // sqrt(1.1 x 1.2)
  EXPECT_EQ(g[2], "40");
  EXPECT_EQ(g[3], "12");     // 40 x 0.3
  EXPECT_EQ(g[4], "0.30");
  EXPECT_EQ(g[5], "0.9612");
  EXPECT_EQ(g[6], "40");
  EXPECT_EQ(g[8], "0");      // the design values stay
  EXPECT_EQ(g[12], "0.4");
}

TEST(GoalsPrep, APartNotWorkedOutLeavesNoFiguresOfAnEarlierProject) {
  RecordingSolver s;
  GoalsModel m(s);
  m.prepSingle(inputs());
  goals::GoalsInputs noDemog = inputs();
  noDemog.demogDone = false;
  m.prepSingle(noDemog);
  for (int r : {0, 1, 2, 3, 6}) EXPECT_EQ(m.single()[r], "") << "row " << r;
  EXPECT_EQ(m.single()[5], "0.9612");
  goals::GoalsInputs noGenes = inputs();
  noGenes.genesDone = false;
  m.prepSingle(noGenes);
  for (int r : {3, 4, 5}) EXPECT_EQ(m.single()[r], "") << "row " << r;
  EXPECT_EQ(m.single()[2], "40");
}

// The figures the program itself puts into the grid are saved like typed
// ones, so each must be one the goals block reads back: an unsolvable model
// life table gives a generation length of hundreds of years, a sex without
// births a growth rate of 0, typed ages a size beyond any population. Such a
// row is left for the keeper, and the grid reads back as it was.
TEST(GoalsPrep, AFigureTheGoalsCannotHoldIsLeftEmptyAndTheGridReadsBack) {
  struct Case {
    const char* what;
    std::function<void(goals::GoalsInputs&)> extreme;
    std::vector<int> emptied;
  } cases[] = {
      {"generation beyond the span", [](goals::GoalsInputs& in) { in.TSmoothmale = in.TSmoothFemale = 869.27f; }, {0}},
      {"generation just beyond the span", [](goals::GoalsInputs& in) { in.TSmoothmale = in.TSmoothFemale = 200.06f; }, {0}},
      {"generation at the span", [](goals::GoalsInputs& in) { in.TSmoothmale = in.TSmoothFemale = 200.04f; }, {}},
      {"negative generation", [](goals::GoalsInputs& in) { in.TSmoothmale = -40.0f; }, {0}},
      {"no generation at all", [](goals::GoalsInputs& in) { in.TSmoothmale = std::nanf(""); }, {0}},
      {"generations of 0", [](goals::GoalsInputs& in) { in.TSmoothmale = in.TSmoothFemale = 0; }, {0}},
      {"a generation that rounds to 0", [](goals::GoalsInputs& in) { in.TSmoothmale = in.TSmoothFemale = 0.04f; }, {0}},
      {"a sex without births", [](goals::GoalsInputs& in) { in.lambdaSmoothMale = 0; }, {1}},
      {"a rate that rounds to 0", [](goals::GoalsInputs& in) { in.lambdaSmoothMale = in.lambdaSmoothFemale = 0.0004; }, {1}},
      {"a size beyond any population", [](goals::GoalsInputs& in) { in.NActualMale = 2e9f; }, {2, 3, 6}},
      {"an effective size beyond", [](goals::GoalsInputs& in) { in.NActualMale = 9e8f; in.neRatioLine = "1.5000"; }, {3}},
  };
  for (const Case& c : cases) {
    RecordingSolver s;
    GoalsModel m(s);
    goals::GoalsInputs in = inputs();
    c.extreme(in);
    m.prepSingle(in);
    for (int r = 0; r <= goals::kCeilingRow; ++r) {
      const bool emptied = std::count(c.emptied.begin(), c.emptied.end(), r) > 0;
      EXPECT_EQ(m.single()[r].empty(), emptied) << c.what << ", row " << r << ": " << m.single()[r];
    }
    goals::GoalsBlockState state;
    state.single = m.single();
    state.goal = m.singleGoal();
    kw::ProjectFileWriter w;
    goals::writeGoalsBlock(w, state);
    kw::ProjectFileReader r(w.text());
    goals::GoalsBlockState back;
    EXPECT_NO_THROW(back = goals::readGoalsBlock(r)) << c.what;
    EXPECT_EQ(back.single, m.single()) << c.what;
    // The multiple panel shows an empty row as 0, which is no growth rate:
    // back on the single panel the grid still reads back.
    m.prepMulti();
    m.backToSingle();
    state.single = m.single();
    kw::ProjectFileWriter again;
    goals::writeGoalsBlock(again, state);
    kw::ProjectFileReader r2(again.text());
    EXPECT_NO_THROW(back = goals::readGoalsBlock(r2)) << c.what << " after the multiple panel";
  }
}

// What each field keeps at its limits. A generation length of 0 is no
// population's (its loss of gene diversity per year has no finite value) and
// is refused with the growth rate's 0, by the field's own message; the
// limits the projection handles (no gene diversity, no effective size, no
// animals, no founders) are kept. The screen's edit check judges by the same
// domains.
TEST(GoalsDomains, AGenerationOfZeroIsRefusedAndTheLimitsTheProjectionHandlesAreKept) {
  struct Case {
    int row;
    const char* text;
    bool kept;
  } cases[] = {
      {0, "0", false},     {0, "-0", false},       {0, "0.0", false},     {0, " 0 ", false},
      {0, "-0.1", false},  {0, "0.01", true},     {0, "0.1", true},
      {0, "200", true},    {0, "200.01", false},
      {1, "0", false},     {1, "0.001", true},     {1, "100", true},      {1, "100.001", false},
      {2, "0", true},      {2, "1e9", true},       {2, "-1", false},
      {3, "0", true},      {3, "1e9", true},
      {4, "0", true},      {4, "2", true},         {4, "2.01", false},
      {5, "0", true},      {5, "1", true},         {5, "1.0001", false},
      {6, "0", true},      {6, "1e9", true},       {7, "0", true},        {7, "1e9", true},
      {8, "0", true},      {8, "1e9", true},       {9, "0", true},        {9, "200", true},
      {10, "0", true},     {10, "200", true},      {11, "0", true},       {11, "200", true},
      {12, "0", true},     {12, "1", true},        {12, "-0.1", false},
      {0, "", true},  // an empty row is a figure not worked out yet
  };
  const goals::Grid kept = {"8.5", "1.05", "40", "12", "0.3", "0.9612", "120", "", "2", "5", "30", "10", "0.4"};
  for (const Case& c : cases) {
    const std::string what = "row " + std::to_string(c.row) + " \"" + c.text + "\"";
    EXPECT_EQ(goals::admits(goals::cellDomain(c.row), c.text), c.kept) << what;
    goals::Grid edited = kept;
    edited[c.row] = c.text;
    EXPECT_EQ(goals::rowOutsideDomain(kept, edited), c.kept ? -1 : c.row) << what;
  }
  EXPECT_STREQ(goals::cellDomain(0).message, "Please enter a number above 0 and up to 200!");
}

TEST(GoalsPush, SendsTheGridInItsFixedOrderThenTheGoal) {
  struct Case {
    bool endForm;
    const char* years;
    const char* sett;
  } cases[] = {
      {true, "95", "sett 100"},    // the end form projects whole decades
      {true, "100", "sett 100"},
      {true, "104.5", "sett 110"},
      {false, "95", "sett 95"},    // the during form as typed
      {false, "10.5", "sett 10.5"},
  };
  for (const Case& c : cases) {
    RecordingSolver s;
    GoalsModel m(s);
    fillGrid(m);
    m.single()[7] = "300";
    m.singleGoal().endForm = c.endForm;
    m.singleGoal().years = m.singleGoal().yearsDuring = c.years;
    m.singleGoal().gd = m.singleGoal().gdDuring = "90";
    m.pushSingle();
    const std::vector<std::string> expected = {
        "setG 8.5",      "setlambda 1.05", "setN_now 40", "setNe_N 0.3", "setHet_now 0.9612",
        "setK_max 120",  "setK 300",       "setm 2",      "setm_b 5",    "setm_s 30",
        "setm_i 10",     "setfge_m 0.4",   c.sett,        "setHet_g 0.9"};
    EXPECT_EQ(s.calls, expected) << c.years;
  }
}

TEST(GoalsCodes, LabelsGiveTheSolversLetters) {
  const std::pair<const char*, char> cases[] = {
      {"Generation Length", 'G'}, {"Maximum Potential Population Growth Rate", 'L'},
      {"Current Population Size", 'N'}, {"Ratio of Ne/N", 'E'}, {"Current Gene Diversity", 'H'},
      {"Population Size Needed to Meet Goals", 'K'}, {"New Founders per Addition Event", 'M'},
      {"Year to Start Adding Founders", 'B'}, {"Year to Stop Adding Founders", 'S'},
      {"Years Between  Addition Events", 'I'}, {"FGE Recruited per New Founder", 'F'},
      {"Current Effective Size", 0}, {"Target Population Size", 0}, {"generation length", 0}};
  for (const auto& [label, code] : cases) EXPECT_EQ(GoalsModel::sendChar(label), code) << label;
}

TEST(GoalsVerdict, EndFormTexts) {
  struct Case {
    std::vector<double> gd;
    const char* goal;
    int years;
    bool met;
    const char* line1;
    const char* line2;
  } cases[] = {
      // Goals the solver met exactly: binary rounding must not turn them into misses.
      {{0.30, 0.29}, "29", 100, true, "", "GD at end of 100 years = 29"},
      {{0.96, 0.954}, "95.4", 100, true, "", "GD at end of 100 years = 95.4"},
      {{0.96, 0.5670}, "56.7", 50, true, "", "GD at end of 50 years = 56.7"},
      {{0.95, 0.91234}, "90", 100, true, "", "GD at end of 100 years = 91.234"},
      // Missed goals.
      {{0.95, 0.91, 0.8999, 0.87201}, "90", 100, false, "Goal Not Possible - Can Only Maintain 87.201%",
       "Can maintain 90% GD for 1 years"},
      {{0.9, 0.89, 0.88}, "90", 100, false, "Goal Not Possible - Can Only Maintain 88%",
       "Can maintain 90% GD for 0 years"},
      {{0.95, 0.94}, "99", 100, false, "Goal Not Possible - Can Only Maintain 94%", "Initial GD less than 99%"},
      // Just below the goal by more than the series' precision is a miss.
      {{0.95, 0.8998}, "90", 100, false, "Goal Not Possible - Can Only Maintain 89.98%",
       "Can maintain 90% GD for 0 years"},
  };
  for (const Case& c : cases) {
    const goals::Verdict v = goals::endVerdict(c.gd, c.goal, c.years);
    EXPECT_EQ(v.met, c.met) << c.goal;
    EXPECT_EQ(v.line1, c.line1) << c.goal;
    EXPECT_EQ(v.line2, c.line2) << c.goal;
  }
}

TEST(GoalsRowSolve, WritesTheLeastFigureThatMeetsTheGoalAndNamesTheRowSolved) {
  using V = goals::SizeSolver::Value;
  struct Case {
    int row;
    double answer;  // the solver's (gene diversity in percent)
    V value;
    double from;  // the least value whose projection meets the goal
    const char* cell;
    const char* caption;
  } cases[] = {
      {4, 0.31467, V::Ne_N, 0.31, "0.31", "Ratio of Ne/N Needed = 0.31"},
      // Rounded to the row's decimals the answer would fall short: the figure above.
      {4, 0.31467, V::Ne_N, 0.31467, "0.32", "Ratio of Ne/N Needed = 0.32"},
      {5, 91.2345, V::Het_now, 0.9123, "0.9123", "Current Gene Diversity Needed = 0.9123"},
      {7, 245, V::K, 245, "245", "Population Size Needed to Meet Goals Needed = 245"},
      {7, 244.5, V::K, 244, "244", "Population Size Needed to Meet Goals Needed = 244"},
      {7, 244.5, V::K, 201, "201", "Population Size Needed to Meet Goals Needed = 201"},
      {1, 1.0625, V::lambda, 1.062, "1.062", "Maximum Potential Population Growth Rate Needed = 1.062"},
      {0, 7.25, V::G, 7.2, "7.2", "Generation Length Needed = 7.2"},
      // Below the solver's range of growth rates (1 to 5), down to the field's (above 0).
      {1, 1.0005, V::lambda, 0.749, "0.749", "Maximum Potential Population Growth Rate Needed = 0.749"},
      {1, 1.0005, V::lambda, -1, "0.001", "Maximum Potential Population Growth Rate Needed = 0.001"},
      // A goal every generation meets: the least generation the field holds, never one of 0.
      {0, 0.01, V::G, -1, "0.1", "Generation Length Needed = 0.1"},
      {8, 0, V::m, 0, "0", "New Founders per Addition Event Needed = 0"},
  };
  for (const Case& c : cases) {
    RecordingSolver s;
    s.answer = c.answer;
    s.far = 500;
    meetsFrom(s, c.value, c.from);
    GoalsModel m(s);
    fillGrid(m);
    const goals::SingleOutcome o = m.solveRow(c.row);
    EXPECT_TRUE(o.solved);
    EXPECT_EQ(m.single()[c.row], c.cell) << c.row;
    EXPECT_EQ(o.caption, c.caption) << c.row;
  }
}

TEST(GoalsRowSolve, OnlyTheRowSolvedForIsSearched) {
  for (int row : {0, 1, 2, 4, 5, 7, 8}) {
    RecordingSolver s;
    s.answer = 1;
    GoalsModel m(s);
    fillGrid(m);
    m.single()[7] = "999";
    m.solveRow(row);
    // Every other row starts the size needed at the ceiling.
    EXPECT_EQ(s.calls[6], row == 7 ? "setK 999" : "setK 120") << row;
    ASSERT_GE(s.calls.size(), 15u);
    EXPECT_EQ(s.calls[14], std::string("capsolver ") + GoalsModel::sendChar(goals::kSingleLabels[row]));
  }
  for (int row : {3, 6, 9, 12}) {
    RecordingSolver s;
    GoalsModel m(s);
    fillGrid(m);
    EXPECT_FALSE(m.solveRow(row).solved);
    EXPECT_TRUE(s.calls.empty()) << row;
  }
}

TEST(GoalsRowSolve, AnAnswerWithoutValueIsNeverShownOrMet) {
  for (double answer : {-1.0, -99.0}) {
    RecordingSolver s;
    s.answer = answer;
    s.diversities = "Results: 0.9500; 0.9000";
    GoalsModel m(s);
    fillGrid(m);
    m.single()[7] = "300";
    const goals::SingleOutcome o = m.solveRow(7);
    EXPECT_FALSE(o.solved);
    EXPECT_FALSE(o.met);
    EXPECT_EQ(m.single()[7], "");
    EXPECT_EQ(o.caption, "Goal Not Possible");
    EXPECT_TRUE(o.diversities.empty());
  }
}

TEST(GoalsRowSolve, TheVerdictNamesTheYearsSolved) {
  RecordingSolver s;
  s.answer = 250;
  s.sizes = "Results: 40.0000; 42.0000; 44";
  meetsFrom(s, goals::SizeSolver::Value::K, 250);
  GoalsModel m(s);
  fillGrid(m);
  m.singleGoal().years = "95";
  const goals::SingleOutcome o = m.solveRow(7);
  EXPECT_TRUE(o.met);
  EXPECT_EQ(o.caption2, "GD at end of 100 years = 90");
  EXPECT_EQ(o.sizes, (std::vector<double>{40, 42}));
  EXPECT_NE(std::find(s.calls.begin(), s.calls.end(), "sett 100"), s.calls.end());
}

TEST(GoalsRowSolve, AGoalMissedShowsNoValueInTheRowSolved) {
  RecordingSolver s;
  s.answer = 120;  // the ceiling, where the search stopped
  s.diversities = "Results: 0.9500; 0.8500; 0.85";
  GoalsModel m(s);
  fillGrid(m);
  m.single()[7] = "300";
  const goals::SingleOutcome o = m.solveRow(7);
  EXPECT_FALSE(o.met);
  EXPECT_EQ(o.caption, "Goal Not Possible - Can Only Maintain 85%");
  EXPECT_EQ(m.single()[7], "");
  // An answer found shows again.
  meetsFrom(s, goals::SizeSolver::Value::K, 120);
  m.solveRow(7);
  EXPECT_EQ(m.single()[7], "120");
}

TEST(GoalsVerdict, DuringFormTexts) {
  struct Case {
    std::vector<double> gd;
    const char* goal;
    bool met;
    const char* line1;
    const char* line2;
  } cases[] = {
      {{0.95, 0.93, 0.91234}, "90", true, "", "Lowest GD during 100 years = 91.234"},
      // A dip in the middle of the span, however the last year ends.
      {{0.95, 0.89, 0.88, 0.91}, "90", false, "Goal Not Possible - GD below 90% in 2 of 4 years",
       "Below 90% in years 1-2"},
      {{0.89, 0.91, 0.89, 0.89, 0.91, 0.89}, "90", false, "Goal Not Possible - GD below 90% in 4 of 6 years",
       "Below 90% in years 0, 2-3, 5"},
      // The goal met exactly, to the series' precision.
      {{0.95, 0.90}, "90", true, "", "Lowest GD during 100 years = 90"},
      {{}, "90", false, "Goal Not Possible", ""},
  };
  for (const Case& c : cases) {
    const goals::Verdict v = goals::duringVerdict(c.gd, c.goal, "100");
    EXPECT_EQ(v.met, c.met) << c.line2;
    EXPECT_EQ(v.line1, c.line1);
    EXPECT_EQ(v.line2, c.line2);
  }
}

TEST(GoalsPlan, HandOffToTheReproductivePlan) {
  struct Case {
    double current;
    const char* needed;
    const char* lambda;
    int years;
    const char* growth;
  } cases[] = {
      {450, "900", "1.05", 14, "1.05"},
      {450, "900", "1", 6931, "1"},
      {450, "225", "1.05", 1, "0.5"},     // shrinking: the whole change in one year
      {450, "460", "1.05", 1, "1.0222"},  // within a year
  };
  for (const Case& c : cases) {
    std::string why;
    const auto p = goals::planHandOff(c.current, c.needed, c.lambda, &why);
    ASSERT_TRUE(p) << c.needed << " " << why;
    EXPECT_EQ(p->years, c.years) << c.needed;
    EXPECT_EQ(p->yearsText, std::to_string(c.years));
    EXPECT_EQ(p->growthRateText, c.growth) << c.needed;
    EXPECT_EQ(p->newPopSizeText, c.needed);
  }
  struct Bad {
    double current;
    const char* needed;
    const char* lambda;
  } refused[] = {{0, "900", "1.05"},  {450, "", "1.05"},   {450, "-1", "1.05"},
                 {450, "900", "0"},   {450, "900", "-2"},  {1, "1000000", "1.0001"}};
  for (const Bad& b : refused) {
    std::string why;
    EXPECT_FALSE(goals::planHandOff(b.current, b.needed, b.lambda, &why)) << b.needed << " " << b.lambda;
    EXPECT_FALSE(why.empty());
  }
}

TEST(GoalsMulti, AxisValues) {
  struct Case {
    const char* name;
    int row;
    const char* value;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
  } cases[] = {
      {"Generation Length", 0, "1.2", {"0.5", "1.0", "1.5", "2.0", "2.5"}, {"0.5", "1.0", "1.5", "2.0", "2.5"}},
      {"Max. Potential Lambda", 1, "1.05", {"1.010", "1.030", "1.050", "1.070", "1.090"},
       {"1.010", "1.030", "1.050", "1.070", "1.090"}},
      {"Current Population Size", 2, "40", {"20", "30", "40", "50", "60"}, {"20", "30", "40", "50", "60"}},
      {"N Needed to Meet Goals", 7, "600", {"300", "450", "600.00", "750", "900"}, {"300", "450", "600", "750", "900"}},
      {"Current Gene Diversity", 5, "0.9612", {"0.9412", "0.9512", "0.9612", "0.9712", "0.9812"},
       {"0.9412", "0.9512", "0.9612", "0.9712", "0.9812"}},
      {"Current Gene Diversity", 5, "0.8", {"0.7000", "0.7500", "0.8000", "0.8500", "0.9000"},
       {"0.7000", "0.7500", "0.8000", "0.8500", "0.9000"}},
      {"Years Between Add. Events", 11, "1", {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
      {"FGE Recruited per Founder", 12, "0.4", {"0.2", "0.4", "0.6", "0.8", "1.0"}, {"0.2", "0.4", "0.6", "0.8", "1.0"}},
  };
  for (const Case& c : cases) {
    RecordingSolver s;
    GoalsModel m(s);
    m.multi()[c.row] = c.value;
    m.colVarName = m.rowVarName = c.name;
    m.table()[2][2] = "stale";
    m.fillColumnValues();
    m.fillRowValues();
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(m.table()[0][k + 1], c.columns[k]) << c.name << " " << k;
      EXPECT_EQ(m.table()[k + 1][0], c.rows[k]) << c.name << " " << k;
    }
    EXPECT_EQ(m.table()[2][2], "") << "a fill empties the solutions";
  }
  RecordingSolver s;
  GoalsModel m(s);
  m.multi()[0] = "10";
  m.multi()[9] = "0";
  m.multi()[10] = "30";
  m.colVarName = "Yr Stop Adding Founders";
  m.fillColumnValues();
  EXPECT_EQ(m.table()[0][1], "30");
  EXPECT_EQ(m.table()[0][5], "70");
}

TEST(GoalsMulti, SendsTheAxesAndLaysOutTheAnswersByColumn) {
  RecordingSolver s;
  std::string answer = "Results: ";
  for (int k = 0; k < 25; ++k) answer += (k ? "; " : "") + std::to_string(k == 3 ? -1 : k == 7 ? -99 : 100 + k) + ".0000";
  s.multiAnswer = answer;
  // Each combination meets the goal from the size the solver answered.
  s.far = 1000;
  s.gdFor = [](const RecordingSolver& r) {
    using V = goals::SizeSolver::Value;
    const long k = std::lround((r.value(V::G) - 7.5) / 0.5) * 5 + std::lround((r.value(V::lambda) - 1.01) / 0.02);
    const bool met = k != 3 && k != 7 && r.value(V::K) >= 100 + k;
    return std::string(met ? "Results: 0.95; 0.9; 0.9" : "Results: 0.95; 0.85; 0.85");
  };
  GoalsModel m(s);
  fillGrid(m);
  m.singleGoal().years = "95";
  const std::string failure = m.prepMulti();
  EXPECT_EQ(failure, "");
  // The multiple goal's years as typed; the axes after the goal.
  const std::vector<std::string> tail = {"sett 95", "setHet_g 0.9", "setcombo1 G 7.5 8 8.5 9 9.5",
                                         "setcombo2 L 1.01 1.03 1.05 1.07 1.09", "capsolverMulti K"};
  // (What follows the table's solve checks each size found.)
  const auto solved = std::find(s.calls.begin(), s.calls.end(), "capsolverMulti K");
  ASSERT_GE(solved - s.calls.begin(), 4);
  EXPECT_EQ(std::vector<std::string>(solved - 4, solved + 1), tail);
  EXPECT_EQ(m.table()[1][1], "100");  // cell 0: first column, first row
  EXPECT_EQ(m.table()[2][1], "101");  // cell 1: first column, second row
  EXPECT_EQ(m.table()[1][2], "105");  // cell 5: second column
  EXPECT_EQ(m.table()[4][1], "NA");   // no solution
  EXPECT_EQ(m.table()[3][2], "NA");   // a value the solver could not take
  EXPECT_EQ(m.table()[5][5], "124");
  // The grid's row solved for shows the middle result as soon as the table is filled.
  EXPECT_EQ(m.multi()[7], "112");
  m.resolveMulti();
  EXPECT_EQ(m.multi()[7], m.table()[3][3]);
}

TEST(GoalsMulti, TheMultipleGoalsOwnFormIsSolvedAndReported) {
  RecordingSolver s;
  GoalsModel m(s);
  fillGrid(m);
  m.singleGoal().endForm = true;
  m.singleGoal().gdDuring = "85";
  m.singleGoal().yearsDuring = "60";
  m.multiGoal().endForm = false;
  m.prepMulti();
  EXPECT_FALSE(m.multiGoal().endForm);
  EXPECT_EQ(m.multiReportHeading(),
            "Multiple comparisons solving for Population Size Needed to Meet Goals\n"
            "Program Objectives: At least 85% Gene Diversity during 60 years\n\n"
            "Rows are values of Max. Potential Lambda\nColumns are values of Generation Length\n");
  const std::vector<std::string> goal = {"sett 60", "setHet_g 0.85"};
  const auto at = std::find(s.calls.begin(), s.calls.end(), "sett 60");
  ASSERT_NE(at, s.calls.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 2), goal);
  m.multiGoal().endForm = true;
  EXPECT_NE(m.multiReportHeading().find("Program Objectives: 90% Gene Diversity at the end of 100 years\n"),
            std::string::npos);
}

TEST(GoalsReport, ListsTheOtherVariables) {
  RecordingSolver s;
  GoalsModel m(s);
  fillGrid(m);
  m.single()[7] = "245";
  m.single()[8] = "0";
  const std::string t = m.singleReport("Population Size Needed to Meet Goals Needed = 245",
                                       "Population Size Needed to Meet Goals");
  EXPECT_EQ(t,
            "Population Size Needed to Meet Goals Needed = 245\n"
            "Program Objectives: 90% Gene Diversity at the end of 100 years\n"
            "\nOther variables: \n"
            "Generation Length = 8.5000\n"
            "Maximum Potential Population Growth Rate = 1.0500\n"
            "Current Population Size = 40.0000\n"
            "Current Effective Size = 12.0000\n"
            "Ratio of Ne/N = 0.3000\n"
            "Current Gene Diversity = 0.9612\n"
            "Target Population Size = 120.0000\n\n");
  // A row the grid shows empty is reported empty.
  m.single()[1] = "";
  EXPECT_NE(m.singleReport("", "Population Size Needed to Meet Goals")
                .find("\nMaximum Potential Population Growth Rate = \n"),
            std::string::npos);
  m.single()[1] = "1.05";
  m.prepMulti();
  const std::string others = m.multiReportOthers();
  EXPECT_EQ(others.find("Generation Length"), std::string::npos);
  EXPECT_EQ(others.find("Growth Rate"), std::string::npos);
  EXPECT_NE(others.find("Current Population Size = 40.0000"), std::string::npos);
  EXPECT_EQ(m.multiReportHeading(),
            "Multiple comparisons solving for Population Size Needed to Meet Goals\n"
            "Program Objectives: 90% Gene Diversity at the end of 100 years\n\n"
            "Rows are values of Max. Potential Lambda\nColumns are values of Generation Length\n");
}
