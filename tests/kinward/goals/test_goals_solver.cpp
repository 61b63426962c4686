// The goals model over the program's own solver library, loaded by name from
// the program folder.
#include <gtest/gtest.h>

#include "goals/GoalsModel.h"
#include "goals/QtSizeSolver.h"
#include "testsupport.h"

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

TEST(GoalsSolver, SingleSolutionMetAndMissed) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  workedCase(m, "2000");
  goals::SingleOutcome o = m.solveRow(goals::kNeededRow);
  ASSERT_EQ(o.failure, "");
  EXPECT_TRUE(o.solved);
  EXPECT_TRUE(o.met);
  EXPECT_EQ(m.single()[7], "1231");
  EXPECT_EQ(o.caption, "Population Size Needed to Meet Goals Needed = 1231");
  EXPECT_EQ(o.caption2, "GD at end of 100 years = 90");
  ASSERT_EQ(o.diversities.size(), 101u);
  ASSERT_GE(o.sizes.size(), 3u);
  EXPECT_EQ(o.sizes[1], 110);
  EXPECT_EQ(o.sizes[2], 121);

  workedCase(m, "500");
  o = m.solveRow(goals::kNeededRow);
  EXPECT_FALSE(o.met);
  EXPECT_EQ(m.single()[7], "500");
  EXPECT_EQ(o.caption.rfind("Goal Not Possible - Can Only Maintain 87.2", 0), 0u) << o.caption;
}

TEST(GoalsSolver, MultipleTableMatchesTheSingleSolves) {
  goals::QtSizeSolver solver(kwtest::programDir());
  GoalsModel m(solver);
  workedCase(m, "2000");
  ASSERT_EQ(m.prepMulti(), "");
  int solved = 0, none = 0;
  for (int c = 1; c <= 5; ++c)
    for (int r = 1; r <= 5; ++r) {
      // The same combination solved alone.
      GoalsModel one(solver);
      workedCase(one, "2000");
      one.single()[0] = m.table()[0][c];
      one.single()[1] = m.table()[r][0];
      const goals::SingleOutcome o = one.solveRow(goals::kNeededRow);
      const std::string& cell = m.table()[r][c];
      if (o.met) {
        ++solved;
        EXPECT_EQ(cell, one.single()[7]) << "row " << r << " column " << c;
      } else {
        ++none;
        EXPECT_EQ(cell, "NA") << "row " << r << " column " << c;
      }
    }
  EXPECT_GT(solved, 0);
  EXPECT_GT(none, 0);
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
