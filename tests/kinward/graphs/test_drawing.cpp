// drawGraph and the class counts of the histogram and cumulative plots,
// from small tables: exact values, labels, legend texts and colours, never
// pixels.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "graphs/GraphDrawing.h"
#include "shell/Messages.h"

namespace {

using graphs::GraphSet;
using graphs::GraphStore;

// Stands in for the program's messages: every text shown is kept in order in `shown`, and every
// question is answered Ok, so a test can check exactly which messages a build produced.
class Recorded : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
  std::vector<std::string> shown;
};

// Gives `count` consecutive values starting at `from`; for example, range(7, 100) gives 100 to 106
// and range(4) gives 1 to 4.
std::vector<float> range(int count, float from = 1) {
  std::vector<float> v;
  for (int i = 0; i < count; ++i) v.push_back(from + i);
  return v;
}

// One year label per index, counting up from 1990; for example, labels(3) gives "1990", "1991",
// "1992".
std::vector<QString> labels(int count) {
  std::vector<QString> l;
  for (int i = 0; i < count; ++i) l.push_back(QString::number(1990 + i));
  return l;
}

// Holds everything one build touches (the result, the control drawn into, the recorded messages),
// so each case starts from a fresh control and an empty message list.
struct Drawn {
  bool ok;
  graph::Control control;
  Recorded messages;
};

// The fixed titles passed here are the ones the tests later expect on the graph.
void draw(Drawn& d, const GraphStore& store, int type, bool useLabels) {
  d.ok = graphs::drawGraph(d.control, store, type, "Title", "Left", "Bottom", useLabels, d.messages);
}

// The longest set has 10 elements and its last one is spare, so there are 9 points. The 7 Female
// values fill points 1 to 7 and points 8 and 9 get 0. Only the first 9 of the 10 labels are used,
// so point p carries 1990 + (p - 1) = 1989 + p.
TEST(DrawGraph, TheLongestSetLessItsSpareElementGivesThePointsAndShorterSetsArePadded) {
  GraphStore store;
  store.graphSeries = {{range(10), "Males"}, {range(7, 100), "Females"}};
  store.graphLabels = labels(10);
  Drawn d;
  draw(d, store, graphs::kLine, true);
  ASSERT_TRUE(d.ok);
  const graph::Graph& g = d.control.settings();
  EXPECT_EQ(g.numSets(), 2);
  EXPECT_EQ(g.numPoints(), 9);
  EXPECT_EQ(g.values(1), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(g.values(2), (std::vector<double>{100, 101, 102, 103, 104, 105, 106, 0, 0}));
  for (int p = 1; p <= 9; ++p) EXPECT_EQ(g.label(p), QString::number(1989 + p));
  EXPECT_EQ(g.graphTitle, "Title");
  EXPECT_EQ(g.leftTitle, "Left");
  EXPECT_EQ(g.bottomTitle, "Bottom");
  EXPECT_EQ(g.setting58, 1);
  EXPECT_EQ(g.lastReset(), 2);
  EXPECT_FALSE(g.usesXPositions());
  // What the build set up is what is on show.
  ASSERT_TRUE(d.control.isDrawn());
  // The control's drawn picture must equal the settings the build filled, so nothing is changed
  // between building and drawing.
  EXPECT_EQ(d.control.drawn(), g);
  EXPECT_EQ(d.control.drawMode(), graph::kDraw);
  EXPECT_TRUE(d.messages.shown.empty());
}

// Each row gives the sets, the type asked for, the graph's type before the build, the expected
// legend text of each set, the expected type and the colour every point gets. Every set here has 4
// elements, so each case has 3 points.
TEST(DrawGraph, LegendTextsColoursAndTypeFollowTheSetsAndTheGivenType) {
  struct Case {
    const char* name;
    std::vector<GraphSet> series;
    int type;
    int startType;  // the graph's type before the build
    std::vector<QString> legend;
    int expectedType;
    int colour;  // of every point
  } cases[] = {
      {"one named set has no legend", {{range(4), "Males"}}, graphs::kLine, graph::kBarGraph, {""},
       graph::kLineGraph, graph::kSetColour},
      {"two named sets", {{range(4), "Males"}, {range(4), "Females"}}, graphs::kLine, graph::kLineGraph,
       {"Males", "Females"}, graph::kLineGraph, graph::kSetColour},
      {"one name of three", {{range(4), ""}, {range(4), "Model"}, {range(4), ""}}, graphs::kLine,
       graph::kLineGraph, {"", "Model", ""}, graph::kLineGraph, graph::kSetColour},
      {"unnamed sets", {{range(4), ""}, {range(4), ""}}, graphs::kLine, graph::kLineGraph, {"", ""},
       graph::kLineGraph, graph::kSetColour},
      {"single-set bars share colour 9", {{range(4), "Founders"}}, graphs::kBar, graph::kLineGraph, {""},
       graph::kBarGraph, 9},
      {"bars of two sets keep their own", {{range(4), "A"}, {range(4), "B"}}, graphs::kBar,
       graph::kLineGraph, {"A", "B"}, graph::kBarGraph, graph::kSetColour},
      {"type 2 keeps a bar type", {{range(4), ""}}, 2, graph::kBarGraph, {""}, graph::kBarGraph, 9},
      {"type 2 keeps a line type", {{range(4), ""}}, 2, graph::kLineGraph, {""}, graph::kLineGraph,
       graph::kSetColour},
  };
  for (const Case& c : cases) {
    GraphStore store;
    store.graphSeries = c.series;
    Drawn d;
    // The start type is set before the build so the rows that ask for type 2 can show that the
    // existing type is kept. Those rows expect bar or line depending on this value.
    d.control.settings().graphType = c.startType;
    draw(d, store, c.type, false);
    ASSERT_TRUE(d.ok) << c.name;
    const graph::Graph& g = d.control.settings();
    EXPECT_EQ(g.graphType, c.expectedType) << c.name;
    ASSERT_EQ(g.numSets(), static_cast<int>(c.legend.size())) << c.name;
    for (int s = 1; s <= g.numSets(); ++s)
      EXPECT_EQ(g.legendTextOf(s), c.legend[static_cast<size_t>(s - 1)]) << c.name << " set " << s;
    // Four elements per set, less the spare one, give 3 points in every row.
    EXPECT_EQ(g.numPoints(), 3) << c.name;
    for (int p = 1; p <= g.numPoints(); ++p) EXPECT_EQ(g.colour(p), c.colour) << c.name << " point " << p;
  }
}

// The first draw leaves useXValues at its default, so graphXValues is ignored even with labels on.
// The second sets it and turns labels off, so the x values become the point positions and the
// labels stay empty.
TEST(DrawGraph, XPositionsAreUsedOnlyWhenTheStoreSaysSo) {
  GraphStore store;
  store.graphSeries = {{{1, 4, 9, 0}, ""}};
  store.graphXValues = {1, 2, 3, 0};
  store.graphLabels = {"a", "b", "c", "d"};
  Drawn plain;
  draw(plain, store, graphs::kLine, true);
  EXPECT_FALSE(plain.control.settings().usesXPositions());
  store.useXValues = true;
  Drawn against;
  draw(against, store, graphs::kLine, false);
  const graph::Graph& g = against.control.settings();
  ASSERT_TRUE(g.usesXPositions());
  EXPECT_EQ(g.xPosition(1), 1);
  EXPECT_EQ(g.xPosition(3), 3);
  EXPECT_EQ(g.label(1), "");
}

// The GraphStore initialisers list the sets, labels, x values and useXValues flag in that order.
// range(5) gives 4 points, so 3 labels or 2 x positions are too few. Each case must return false
// and show kInsufficientToView exactly once.
TEST(DrawGraph, DataItCannotDrawGivesTheMessageAndFalse) {
  struct Case {
    const char* name;
    GraphStore store;
    bool useLabels;
  } cases[] = {
      {"an empty store", GraphStore{}, false},
      {"a store emptied by the dialog", [] { GraphStore s; s.clear(); return s; }(), false},
      {"labels shorter than the points", GraphStore{{{range(5), ""}}, labels(3), {}, false}, true},
      {"x positions shorter than the points", GraphStore{{{range(5), ""}}, {}, {1, 2}, true}, false},
  };
  for (const Case& c : cases) {
    Drawn d;
    draw(d, c.store, graphs::kLine, c.useLabels);
    EXPECT_FALSE(d.ok) << c.name;
    EXPECT_EQ(d.messages.shown, std::vector<std::string>{graphs::kInsufficientToView}) << c.name;
    EXPECT_FALSE(d.control.isDrawn()) << c.name << ": the old picture is cleared, no new one drawn";
  }
}

// Five elements give four points. The build passes a negative value, NaN and 1e30 through
// unchanged rather than rejecting them.
TEST(DrawGraph, OddValuesAreKeptAsTheyAreForTheDrawingToLeaveOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  GraphStore store;
  store.graphSeries = {{{-2.5f, nan, 0, 1e30f, 0}, ""}};
  Drawn d;
  draw(d, store, graphs::kBar, false);
  ASSERT_TRUE(d.ok);
  const graph::Graph& g = d.control.settings();
  EXPECT_EQ(g.value(1, 1), -2.5);
  EXPECT_TRUE(std::isnan(g.value(1, 2)));
  // The stored value is a double, so it is narrowed back to float and compared with a float
  // tolerance against 1e30f.
  EXPECT_FLOAT_EQ(static_cast<float>(g.value(1, 4)), 1e30f);
}

// The single element is the spare one, so the build succeeds with zero points.
TEST(DrawGraph, ASingleElementGivesAGraphWithoutPoints) {
  GraphStore store;
  store.graphSeries = {{{5}, "x"}};
  Drawn d;
  draw(d, store, graphs::kLine, false);
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(d.control.settings().numPoints(), 0);
}

// Turns the vector into a QStringList so the whole label list can be compared, and printed on
// failure, in one check.
QStringList texts(const std::vector<QString>& v) { return QStringList(v.begin(), v.end()); }

// The largest value 0.50 with k = 20 gives a top of 0.6 and a class width of 0.03. The values fall
// in class floor(v / 0.03): 0.02 in 0, 0.11 in 3, 0.37 in 12 and 0.50 in 16. The result holds k +
// 1 counts, and the labels show three decimals.
TEST(HistogramClasses, CountsEveryValueInItsClassUnderRoundedTops) {
  const QLocale c = QLocale::c();
  auto h = graphs::histogramClasses({0.02f, 0.11f, 0.37f, 0.50f}, 20, c);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->counts.size(), 21u);
  std::vector<float> expected(21, 0);
  expected[0] = expected[3] = expected[12] = expected[16] = 1;
  EXPECT_EQ(h->counts, expected);
  EXPECT_EQ(h->labels[0], "0.000-0.030");
  EXPECT_EQ(h->labels[1], "0.030-0.060");
  EXPECT_EQ(h->labels[19], "0.570-0.600");

  // In the second row the width is 3.6 / 10 = 0.36. With one decimal, class 0 (0 to 0.36) prints
  // as "0.0-0.4" and class 9 (3.24 to 3.6) prints as "3.2-3.6". In the third row the width is 48 /
  // 4 = 12 and the labels are whole numbers.
  struct Case {
    std::vector<float> values;
    int k;
    QString first, last;  // labels of class 0 and class k - 1
  } cases[] = {
      {{0.01f, 0.05f}, 5, "0.000-0.012", "0.048-0.060"},  // top 0.06, below 0.1
      {{2, 3}, 10, "0.0-0.4", "3.2-3.6"},                  // top 3.6, below k
      {{3, 30, 40}, 4, "0-12", "36-48"},                    // top 48, k or more
  };
  for (const Case& t : cases) {
    auto r = graphs::histogramClasses(t.values, t.k, c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->labels[0], t.first);
    EXPECT_EQ(r->labels[static_cast<size_t>(t.k - 1)], t.last);
    float counted = 0;
    for (int j = 0; j < t.k; ++j) counted += r->counts[static_cast<size_t>(j)];
    // Only the first k counts are summed; together they must hold every value, including the one
    // that sits at the largest value.
    EXPECT_EQ(counted, static_cast<float>(t.values.size())) << "every value in a drawn class";
  }
  // The class labels follow the user's decimal separator.
  auto comma = graphs::histogramClasses({0.5f}, 20, QLocale(QLocale::German));
  ASSERT_TRUE(comma);
  EXPECT_EQ(comma->labels[0], "0,000-0,030");
}

// Each row must give an empty result rather than classes: a zero width, no values, a negative
// value, a NaN, or zero classes.
TEST(HistogramClasses, ValuesWithoutAClassGiveNone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> values;
    int k;
  } cases[] = {
      {"all zero: the class width is 0", {0, 0, 0}, 20},
      {"no values", {}, 20},
      {"a negative value", {0.2f, -0.1f}, 20},
      {"NaN", {0.2f, nan}, 20},
      {"no classes", {0.2f}, 0},
  };
  for (const Case& c : cases) EXPECT_FALSE(graphs::histogramClasses(c.values, c.k, QLocale::c())) << c.name;
}

// With top 4 and k = 4 the width is 1. Count j holds the values below j, so 0.5 gives 1, then 0.5,
// 1.5 and 1.7 give 3. The extra entry at index k counts all 5 values, including 4.0 itself, under
// the label "4-5".
TEST(CumulativeClasses, CountsValuesBelowEachClassAndNeverTheTop) {
  const QLocale c = QLocale::c();
  // top 4, k 4: width 1; classes count the values below 0, 1, 2, 3.
  auto r = graphs::cumulativeClasses({0.5f, 1.5f, 1.7f, 3.2f, 4.0f}, 4, c);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->counts, (std::vector<float>{0, 1, 3, 3, 5}));
  EXPECT_EQ(texts(r->labels), (QStringList{"0-1", "1-2", "2-3", "3-4", "4-5"}));
  // The largest value 0.5 with k = 10 gives a width of 0.05, so class 1 is "0.05-0.10". Entry 10
  // counts both values.
  auto small = graphs::cumulativeClasses({0.05f, 0.5f}, 10, c);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->labels[1], "0.05-0.10");
  EXPECT_EQ(small->counts[0], 0);
  EXPECT_EQ(small->counts[10], 2);
  // All zero: nothing lies below any class, and nothing fails.
  auto zeros = graphs::cumulativeClasses({0, 0}, 5, c);
  ASSERT_TRUE(zeros);
  EXPECT_EQ(zeros->counts, (std::vector<float>{0, 0, 0, 0, 0, 2}));
  EXPECT_FALSE(graphs::cumulativeClasses({0.3f, -0.01f}, 5, c)) << "a negative value";
  EXPECT_FALSE(graphs::cumulativeClasses({0.3f}, 0, c)) << "no classes";
}

}  // namespace
