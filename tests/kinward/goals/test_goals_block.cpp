// The goals block of the project file and the workspace's part in opening
// and closing projects.
#include <gtest/gtest.h>

#include "goals/GoalsBlock.h"
#include "goals/GoalsWorkspace.h"
#include "recording_solver.h"

using goals::GoalsBlockState;

namespace {

// A valid block state: thirteen cells of the single grid with an empty cell at index 7, and goal
// values of which the during gene diversity is empty; each test spoils or compares against a fresh
// copy.
GoalsBlockState sample() {
  GoalsBlockState s;
  s.single = {"8.5", "1.05", "40", "12", "0.30", "0.9612", "120", "", "2", "5", "30", "10", "0.4"};
  s.goal.gd = "95.5";
  s.goal.years = "100";
  s.goal.gdDuring = "";
  s.goal.yearsDuring = "150";
  return s;
}

std::string written(const GoalsBlockState& s) {
  kw::ProjectFileWriter w;
  goals::writeGoalsBlock(w, s);
  return w.text();
}

}  // namespace

TEST(GoalsBlock, LayoutAndRoundTrip) {
  const std::string bytes = written(sample());
  // Grid cells are written quoted, one per CRLF line: 7 + 8 + 6 bytes give the 21 checked here.
  EXPECT_EQ(bytes.substr(0, 21), "\"8.5\"\r\n\"1.05\"\r\n\"40\"\r\n");
  EXPECT_NE(bytes.find("\"120\"\r\n\"\"\r\n\"2\"\r\n"), std::string::npos);  // an empty cell as ""
  // The four goal values close the block unquoted, the empty during goal as a bare CRLF: 6 + 5 + 2
  // + 5 = 18 bytes.
  EXPECT_EQ(bytes.substr(bytes.size() - 18), "95.5\r\n100\r\n\r\n150\r\n");
  // Open, save, open: the same bytes, and the frame's next line untouched.
  kw::ProjectFileReader r(bytes + "NEXT\r\n");
  const GoalsBlockState back = goals::readGoalsBlock(r);
  EXPECT_EQ(back.single, sample().single);
  EXPECT_EQ(written(back), bytes);
  EXPECT_EQ(r.readLine(), "NEXT");
}

TEST(GoalsBlock, RefusesValuesTheGoalsCouldNotWorkWith) {
  struct Case {
    const char* what;
    std::function<void(GoalsBlockState&)> spoil;
  } cases[] = {
      {"no number", [](GoalsBlockState& s) { s.single[2] = "abc"; }},
      {"gene diversity above 1", [](GoalsBlockState& s) { s.single[5] = "1.5"; }},
      {"negative size", [](GoalsBlockState& s) { s.single[7] = "-1"; }},
      {"huge size", [](GoalsBlockState& s) { s.single[6] = "1e12"; }},
      {"goal above 100", [](GoalsBlockState& s) { s.goal.gd = "150"; }},
      {"years beyond 200", [](GoalsBlockState& s) { s.goal.years = "5000"; }},
      {"years no number", [](GoalsBlockState& s) { s.goal.years = "x"; }},
      {"during years beyond 200", [](GoalsBlockState& s) { s.goal.yearsDuring = "1000"; }},
      {"growth rate 0", [](GoalsBlockState& s) { s.single[1] = "0"; }},
      {"generation length 0", [](GoalsBlockState& s) { s.single[0] = "0"; }},
      {"generation length 0.0", [](GoalsBlockState& s) { s.single[0] = "0.0"; }},
      {"Ne/N above 2", [](GoalsBlockState& s) { s.single[4] = "2.5"; }},
      {"addition year below 0", [](GoalsBlockState& s) { s.single[9] = "-1"; }},
      {"FGE above 1", [](GoalsBlockState& s) { s.single[12] = "1.5"; }},
  };
  // The writer takes any text, so each spoiled value reaches the reader, which must refuse it by
  // throwing.
  for (const Case& c : cases) {
    GoalsBlockState s = sample();
    c.spoil(s);
    kw::ProjectFileReader r(written(s));
    EXPECT_THROW(goals::readGoalsBlock(r), kw::ProjectFileError) << c.what;
  }
  const std::string whole = written(sample());
  // Dropping the last 12 bytes leaves the block ending after the end goal's gene diversity, with
  // three goal lines missing.
  kw::ProjectFileReader cut(whole.substr(0, whole.size() - 12));
  EXPECT_THROW(goals::readGoalsBlock(cut), kw::ProjectFileError) << "cut short";
}

TEST(GoalsWorkspace, SavedValuesWinAndAFailedOpenKeepsTheCurrentOnes) {
  goalstest::RecordingSolver solver;
  goals::GoalsWorkspace ws(solver);
  kw::Project project;
  int changed = 0;
  ws.changed = [&changed] { ++changed; };

  // Reading is staged: beginRead, then capRead into a pending copy, then commitRead or discardRead
  // decides whether the model takes it.
  ws.beginRead();
  kw::ProjectFileReader r(written(sample()));
  ws.capRead(r, project);
  EXPECT_EQ(ws.model().single()[0], "") << "nothing taken before the whole file was read";
  ws.commitRead(project);
  EXPECT_EQ(ws.model().single(), sample().single);
  EXPECT_EQ(ws.model().singleGoal().gd, "95.5");
  // Only the commit notifies, once.
  EXPECT_EQ(changed, 1);

  // A damaged file: the values of the open project stay.
  GoalsBlockState bad = sample();
  bad.single[0] = "abc";
  ws.beginRead();
  kw::ProjectFileReader rb(written(bad));
  EXPECT_THROW(ws.capRead(rb, project), kw::ProjectFileError);
  // After the throw, discardRead drops the partly read values so that the model keeps what it
  // held.
  ws.discardRead();
  EXPECT_EQ(ws.model().single(), sample().single);

  // A project without goals starts from the screen's own values.
  ws.beginRead();
  ws.commitRead(project);
  EXPECT_EQ(ws.model().single()[0], "");
  EXPECT_EQ(ws.model().single()[12], "0.4");
  EXPECT_EQ(ws.model().singleGoal().gd, "90");

  kw::ProjectFileWriter w;
  ws.capSave(w, project);
  // The screen's own values are saved as they stand, so the two leading empty cells are written as
  // quoted empty lines.
  EXPECT_EQ(w.text().substr(0, 6), "\"\"\r\n\"\"");
}
