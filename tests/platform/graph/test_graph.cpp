// The graph description as the graph code drives it: how the numbers of
// sets and points size the data, what a setting outside them does, what a
// reset keeps, and what the draw modes put on show.
#include <gtest/gtest.h>

#include "graph.h"

namespace {

using graph::Graph;

// Sets 1..sets with values set*100 + point.
Graph filled(int sets, int points) {
  // Every value encodes where it sits: set 2, point 3 holds 203. After a resize, each surviving
  // number therefore shows which slot it came from.
  Graph g;
  g.setNumSets(sets);
  g.setNumPoints(points);
  for (int s = 1; s <= sets; ++s) {
    g.setThisSet(s);
    for (int p = 1; p <= points; ++p) g.setValue(p, s * 100 + p);
  }
  return g;
}

// Each case starts from 2 sets of 3 points, then changes the number of sets before the number of
// points. `expected` lists the surviving values set by set, with new slots zeroed.
TEST(GraphData, ResizingKeepsWhatStaysAndZeroesWhatIsNew) {
  struct Case {
    const char* name;
    int sets, points;  // resized to
    std::vector<std::vector<double>> expected;
  } cases[] = {
      {"more points", 2, 4, {{101, 102, 103, 0}, {201, 202, 203, 0}}},
      {"fewer points", 2, 2, {{101, 102}, {201, 202}}},
      {"more sets", 3, 3, {{101, 102, 103}, {201, 202, 203}, {0, 0, 0}}},
      {"fewer sets", 1, 3, {{101, 102, 103}}},
      {"no points", 2, 0, {{}, {}}},
      {"zero sets counts as one", 0, 3, {{101, 102, 103}}},
  };
  for (const Case& c : cases) {
    Graph g = filled(2, 3);
    g.setNumSets(c.sets);
    g.setNumPoints(c.points);
    // This is an ASSERT because the loop below indexes `expected` by set number. A wrong count
    // must end the test before that indexing runs.
    ASSERT_EQ(g.numSets(), static_cast<int>(c.expected.size())) << c.name;
    for (int s = 1; s <= g.numSets(); ++s)
      EXPECT_EQ(g.values(s), c.expected[static_cast<size_t>(s - 1)]) << c.name << " set " << s;
  }
}

// Shrinking to two points and growing back to three does not restore point 3. Its value comes back
// as 0, its label as empty, and its colour as the default kSetColour.
TEST(GraphData, ShrinkingThenGrowingLosesTheDroppedValuesAndLabels) {
  Graph g = filled(1, 3);
  g.setLabel(3, "1997");
  g.setColour(3, 9);
  g.setNumPoints(2);
  g.setNumPoints(3);
  EXPECT_EQ(g.value(1, 3), 0.0);
  EXPECT_EQ(g.label(3), "");
  EXPECT_EQ(g.colour(3), graph::kSetColour);
}

// Sets are valid from 1 to 2 and points from 1 to 3. Every call outside those ranges returns
// false, and the graph still compares equal to the copy taken before.
TEST(GraphData, SettingsOutsideTheSetsAndPointsAreRefusedAndChangeNothing) {
  Graph g = filled(2, 3);
  const Graph before = g;
  EXPECT_FALSE(g.setThisSet(0));
  EXPECT_FALSE(g.setThisSet(3));
  EXPECT_FALSE(g.setValue(0, 9));
  EXPECT_FALSE(g.setValue(4, 9));
  EXPECT_FALSE(g.setLabel(4, "x"));
  EXPECT_FALSE(g.setXPosition(0, 1));
  EXPECT_FALSE(g.setColour(4, 9));
  EXPECT_FALSE(g.setLegendTextOf(3, "x"));
  EXPECT_FALSE(g.setMarker(0, 1));
  EXPECT_EQ(g, before);
  // Reading outside the ranges does not fail: it yields 0 for a value and an empty string for a
  // label.
  EXPECT_EQ(g.value(3, 1), 0.0);
  EXPECT_EQ(g.label(9), "");
}

// Values and legend text go to the current set only, so set 1 keeps empty legend text.
TEST(GraphData, TheCurrentSetTakesValuesAndLegendTextAndFollowsASetCountCut) {
  Graph g = filled(3, 2);
  g.setThisSet(2);
  g.setValue(1, 7.5);
  g.setLegendText("Females");
  EXPECT_EQ(g.value(2, 1), 7.5);
  EXPECT_EQ(g.legendTextOf(2), "Females");
  EXPECT_EQ(g.legendTextOf(1), "");
  g.setThisSet(3);
  // Cutting the set count below the current set moves the current set to the new last set, here 3
  // → 2. Set 2's legend text keeps hasLegend true.
  g.setNumSets(2);
  EXPECT_EQ(g.thisSet(), 2);
  EXPECT_TRUE(g.hasLegend());
}

// reset(5) brings the data back to one set with no points, and drops legend text, x positions and
// markers. Titles, type, style and legend position survive, and lastReset returns the number
// passed in.
TEST(GraphData, AResetClearsTheDataButKeepsTitlesTypeStyleAndLegendPlace) {
  Graph g = filled(2, 3);
  g.graphTitle = "Census";
  g.graphType = graph::kBarGraph;
  g.style = graph::kStyleLinesAndSymbols;
  g.legendPosition = graph::kLegendBottom;
  g.setLegendTextOf(1, "Males");
  g.setMarker(2, 1);
  g.setLabel(1, "1995");
  g.setXPosition(2, 4.0);
  ASSERT_TRUE(g.usesXPositions());
  g.reset(5);
  EXPECT_EQ(g.numSets(), 1);
  EXPECT_EQ(g.numPoints(), 0);
  EXPECT_FALSE(g.hasLegend());
  EXPECT_FALSE(g.usesXPositions());
  EXPECT_EQ(g.marker(1), 0);
  EXPECT_EQ(g.graphTitle, "Census");
  EXPECT_EQ(g.graphType, graph::kBarGraph);
  EXPECT_EQ(g.style, graph::kStyleLinesAndSymbols);
  EXPECT_EQ(g.legendPosition, graph::kLegendBottom);
  EXPECT_EQ(g.lastReset(), 5);
}

// The Control keeps editable settings apart from the drawn copy. Only setDrawMode copies one to
// the other.
TEST(GraphControl, OnlyADrawShowsChangedSettingsAndModeOneClears) {
  graph::Control c;
  int repaints = 0;
  std::vector<graph::Graph> printed;
  // repaints counts onDrawn calls across the four mode changes below; the test expects three of
  // them.
  c.onDrawn = [&] { ++repaints; };
  c.onPrint = [&](const Graph& g) { printed.push_back(g); };
  c.settings() = filled(1, 2);
  EXPECT_FALSE(c.isDrawn());
  c.setDrawMode(graph::kDraw);
  ASSERT_TRUE(c.isDrawn());
  EXPECT_EQ(c.drawn().value(1, 2), 102);

  c.settings().setValue(2, 5);
  EXPECT_EQ(c.drawn().value(1, 2), 102) << "a change shows only at the next draw";
  c.setDrawMode(graph::kDraw);
  EXPECT_EQ(c.drawn().value(1, 2), 5);

  // kDrawPrint draws and also hands the drawn graph to onPrint, which receives the value 5 set
  // before.
  c.setDrawMode(graph::kDrawPrint);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].value(1, 2), 5);

  // kDrawClear leaves the drawn copy empty, with no points, and the control no longer reports
  // itself drawn.
  c.setDrawMode(graph::kDrawClear);
  EXPECT_FALSE(c.isDrawn());
  EXPECT_EQ(c.drawn().numPoints(), 0);
  EXPECT_EQ(repaints, 3);
  EXPECT_EQ(c.drawMode(), graph::kDrawClear);
}

}  // namespace
