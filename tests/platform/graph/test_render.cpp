// The drawing of a graph description: on any data it draws a white picture
// with the axes, keeps every data mark inside the plot area, shows the
// titles, and never lets axis numbers or category labels run into each
// other.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "render.h"
#include "testsupport.h"

namespace {

using graph::Drawn;
using graph::Graph;

// These feed the cases where some or all values are not finite.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The number of sets and the first set's length size the graph. An empty `sets` calls
// setNumSets(0), which the graph treats as one set. Legend text goes to set s only when that index
// exists in `legends`, and labels past the last point are refused by setLabel.
Graph make(int type, const std::vector<std::vector<double>>& sets,
           const std::vector<QString>& labels = {}, const std::vector<QString>& legends = {}) {
  Graph g;
  g.graphTitle = "Population size";
  g.leftTitle = "Animals";
  g.bottomTitle = "Year";
  g.graphType = type;
  g.setNumSets(static_cast<int>(sets.size()));
  g.setNumPoints(sets.empty() ? 0 : static_cast<int>(sets[0].size()));
  for (size_t s = 0; s < sets.size(); ++s) {
    g.setThisSet(static_cast<int>(s) + 1);
    for (size_t p = 0; p < sets[s].size(); ++p) g.setValue(static_cast<int>(p) + 1, sets[s][p]);
    if (s < legends.size()) g.setLegendText(legends[s]);
  }
  for (size_t p = 0; p < labels.size(); ++p) g.setLabel(static_cast<int>(p) + 1, labels[p]);
  return g;
}

// For example, years(1990, 3) gives "1990", "1991", "1992".
std::vector<QString> years(int from, int count) {
  std::vector<QString> l;
  for (int i = 0; i < count; ++i) l.push_back(QString::number(from + i));
  return l;
}

// Values run 1 to 17 and repeat, times `scale`, so none is ever zero. For example, ramp(12, 2)
// gives 2, 4 … 24.
std::vector<double> ramp(int count, double scale = 1.0) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(scale * (i % 17 + 1));
  return v;
}

// Compares every pair of boxes of one role. QRectF::intersects needs a shared area, so boxes that
// only touch at an edge do not count as overlapping.
bool overlapping(const std::vector<Drawn::Text>& texts, Drawn::Role role) {
  std::vector<QRectF> boxes;
  for (const Drawn::Text& t : texts)
    if (t.role == role) boxes.push_back(t.box);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].intersects(boxes[j])) return true;
  return false;
}

// Returns the first text of the role in drawn order, or an empty string if there is none.
QString textOf(const Drawn& d, Drawn::Role role) {
  for (const Drawn::Text& t : d.texts)
    if (t.role == role) return t.text;
  return {};
}

// Pixels in a set's colour (the solid middle of lines, markers and bars).
struct ColourCount {
  // `inside` counts pixels in the plot. `outside` counts pixels that are in neither the plot nor
  // the legend.
  int inside = 0, outside = 0;
};
// Only exact colour matches count, so anti-aliased edges are ignored. Dividing by the device pixel
// ratio maps pixels to layout units: at ratio 2, pixel (100, 50) lies at (50, 25). The 2-unit
// margin lets a line drawn on the plot edge still count as inside.
ColourCount countColour(const QImage& img, QColor c, const QRectF& plot, const QRectF& legend) {
  ColourCount n;
  const QRgb want = c.rgb();
  const double r = img.devicePixelRatio();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixel(x, y) != want) continue;
      const QPointF at(x / r, y / r);
      if (plot.adjusted(-2, -2, 2, 2).contains(at)) ++n.inside;
      else if (!legend.adjusted(-2, -2, 2, 2).contains(at)) ++n.outside;
    }
  return n;
}

TEST(GraphPicture, AnyDataDrawsWhiteWithTitlesAxesAndMarksInsideThePlot) {
  struct Case {
    const char* name;
    Graph g;
    // When no value is finite, only the absence of stray colour is checked, not that something was
    // drawn.
    bool marks;  // some value is finite, so something is drawn
  } cases[] = {
      {"two lines with legend", make(graph::kLineGraph, {ramp(12), ramp(12, 2)}, years(1990, 12),
                                     {"Males", "Females"}), true},
      {"single-set bars", make(graph::kBarGraph, {ramp(8)}, years(1, 8)), true},
      {"no points", make(graph::kLineGraph, {{}}), false},
      {"one point", make(graph::kLineGraph, {{42}}, {"1999"}), true},
      {"one bar", make(graph::kBarGraph, {{3}}), true},
      {"all values equal", make(graph::kLineGraph, {{5, 5, 5, 5}}), true},
      {"all values zero", make(graph::kBarGraph, {{0, 0, 0}}), true},
      {"negative values", make(graph::kBarGraph, {{-3, 2, -7.5, 4}}), true},
      {"only negative values", make(graph::kLineGraph, {{-3, -2, -7.5}}), true},
      {"NaN and infinity among values", make(graph::kLineGraph, {{1, kNaN, 3, kInf, -kInf, 2}}), true},
      {"nothing finite", make(graph::kLineGraph, {{kNaN, kNaN}}), false},
      {"huge values", make(graph::kLineGraph, {{1e300, -1e300, 1e299}}), true},
      {"tiny differences", make(graph::kLineGraph, {{0.95121, 0.95122, 0.95124}}), true},
  };
  for (Case& c : cases) {
    // The style is forced to lines plus symbols, so both lines and markers must stay inside the
    // plot.
    c.g.style = graph::kStyleLinesAndSymbols;
    Drawn d;
    const QImage img = graph::picture(c.g, QSize(640, 420), 1.0, &d);
    ASSERT_FALSE(img.isNull()) << c.name;
    const QRectF whole(0, 0, 640, 420);
    // Opposite corners lie outside the plot and the texts, so they show the white background.
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255)) << c.name;
    EXPECT_EQ(img.pixel(639, 419), qRgb(255, 255, 255)) << c.name;
    EXPECT_TRUE(whole.contains(d.plot)) << c.name;
    EXPECT_GT(d.plot.width(), 300) << c.name;
    EXPECT_GT(d.plot.height(), 200) << c.name;
    // The value axis keeps a positive span even for empty, flat, all-zero or all-NaN data.
    EXPECT_LT(d.yMin, d.yMax) << c.name;
    EXPECT_EQ(textOf(d, Drawn::Role::Title), "Population size") << c.name;
    EXPECT_EQ(textOf(d, Drawn::Role::LeftTitle), "Animals") << c.name;
    EXPECT_EQ(textOf(d, Drawn::Role::BottomTitle), "Year") << c.name;
    for (const Drawn::Text& t : d.texts) EXPECT_TRUE(whole.contains(t.box)) << c.name << " " << t.text.toStdString();
    EXPECT_FALSE(overlapping(d.texts, Drawn::Role::YNumber)) << c.name;
    EXPECT_FALSE(overlapping(d.texts, Drawn::Role::XLabel)) << c.name;
    // The value axis carries at least two numbers even when no value is finite.
    EXPECT_GE(std::count_if(d.texts.begin(), d.texts.end(),
                            [](const Drawn::Text& t) { return t.role == Drawn::Role::YNumber; }),
              2)
        << c.name << ": the value axis has numbers";
    for (int s = 1; s <= c.g.numSets(); ++s) {
      // Any pixel in set s's colour outside the plot and legend fails the case, whatever the data.
      const ColourCount n = countColour(img, graph::setColour(s), d.plot, d.legend);
      EXPECT_EQ(n.outside, 0) << c.name << " set " << s;
      if (c.marks) {
        EXPECT_GT(n.inside, 0) << c.name << " set " << s;
      }
    }
  }
}

// The axis must reach from lo to hi, yet span at most 2.5 times hi − lo. For 0.95 to 0.97, that
// allows an axis span of 0.05 at most. Where lo is 0, the axis must include zero.
TEST(GraphPicture, TheValueAxisCoversEveryFiniteValue) {
  struct Case {
    std::vector<double> values;
    int type;
    double lo, hi;  // must lie within the axis
  } cases[] = {
      {{0.02, 0.11, 0.37}, graph::kLineGraph, 0, 0.37},
      {{0.95, 0.96, 0.97}, graph::kLineGraph, 0.95, 0.97},
      {{-3, 2, -7.5, 4}, graph::kBarGraph, -7.5, 4},
      {{10, 11, 12}, graph::kBarGraph, 0, 12},  // bars stand on zero
      {{1, kNaN, 1e6}, graph::kLineGraph, 1, 1e6},
  };
  for (const Case& c : cases) {
    Drawn d;
    graph::picture(make(c.type, {c.values}), QSize(500, 300), 1.0, &d);
    EXPECT_LE(d.yMin, c.lo);
    EXPECT_GE(d.yMax, c.hi);
    // And not wastefully more than twice the span.
    EXPECT_LE(d.yMax - d.yMin, 2.5 * (c.hi - c.lo));
  }
}

// labelStep is the thinning step the drawing chose, with labels at points 1, 1 + step, and so on.
// For 200 points at step 7, the expected count is (200 + 6) / 7 = 29 labels.
TEST(GraphPicture, HundredsOfCategoriesAreThinnedToLabelsThatDoNotTouch) {
  for (int count : {30, 200, 800}) {
    for (int type : {graph::kLineGraph, graph::kBarGraph}) {
      Drawn d;
      const Graph g = make(type, {ramp(count)}, years(1000, count));
      const QImage img = graph::picture(g, QSize(640, 420), 1.0, &d);
      int shown = 0;
      for (const Drawn::Text& t : d.texts)
        if (t.role == Drawn::Role::XLabel) ++shown;
      EXPECT_FALSE(overlapping(d.texts, Drawn::Role::XLabel)) << count;
      EXPECT_GE(shown, 4) << count;
      EXPECT_EQ(shown, (count + d.labelStep - 1) / d.labelStep) << count;
      // The first label is the first point's.
      EXPECT_EQ(textOf(d, Drawn::Role::XLabel), "1000") << count;
      EXPECT_GT(countColour(img, graph::setColour(1), d.plot, d.legend).inside, 0) << count;
    }
  }
}

// A left axis title longer than the plot is high reads whole on more lines
// (up to three) beside the axis numbers; one that they cannot hold is cut
// short with an ellipsis, and a short one keeps its single line.
TEST(GraphPicture, ALongLeftTitleTakesMoreLinesBeforeItIsCutShort) {
  // `lines` is 1 for exactly one line, 2 for two or three lines, and 0 when the title is cut
  // short.
  struct Case {
    QSize size;
    QString title;
    int lines;  // 0: cut short; 2: two or three
  };
  const QString goal = "Population Size Needed to Meet Goals";
  const Case cases[] = {
      {{640, 420}, goal, 1},
      {{360, 150}, goal, 2},
      {{360, 150}, "Animals", 1},
      {{360, 70}, goal, 0},
  };
  for (const Case& c : cases) {
    Graph g = make(graph::kLineGraph, {ramp(5)}, years(2000, 5));
    g.leftTitle = c.title;
    Drawn d;
    graph::picture(g, c.size, 1.0, &d);
    const QString shown = textOf(d, Drawn::Role::LeftTitle);
    const std::string name = std::to_string(c.size.height()) + " " + c.title.toStdString();
    // U+2026 is the horizontal ellipsis that ends a title cut short.
    if (c.lines == 0) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << name << ": " << shown.toStdString();
    } else {
      // Turning the line breaks back into blanks must give the title unchanged, so it may be split
      // only at blanks, with no words lost.
      EXPECT_EQ(QString(shown).replace('\n', ' '), c.title) << name;
      const auto lines = shown.count('\n') + 1;
      EXPECT_TRUE(c.lines == 1 ? lines == 1 : lines == 2 || lines == 3) << name << ": " << shown.toStdString();
    }
    const QRectF whole(0, 0, c.size.width(), c.size.height());
    for (const Drawn::Text& t : d.texts) {
      EXPECT_TRUE(whole.contains(t.box)) << name << " " << t.text.toStdString();
      // Wherever the left title lands, its box must miss every axis number's box.
      if (t.role == Drawn::Role::LeftTitle)
        for (const Drawn::Text& n : d.texts)
          if (n.role == Drawn::Role::YNumber) {
            EXPECT_FALSE(t.box.intersects(n.box)) << name;
          }
    }
  }
}

// The third set has empty text yet still gets an entry while the others have text. Once every text
// is empty, the legend disappears and the plot grows taller than with a legend below.
TEST(GraphPicture, LegendStandsRightOrBelowAndSetsWithoutTextHaveNone) {
  Graph g = make(graph::kLineGraph, {ramp(6), ramp(6, 2), ramp(6, 3)}, {}, {"Males", "Females", ""});
  Drawn right;
  graph::picture(g, QSize(640, 420), 1.0, &right);
  EXPECT_GE(right.legend.left(), right.plot.right());
  g.legendPosition = graph::kLegendBottom;
  Drawn below;
  graph::picture(g, QSize(640, 420), 1.0, &below);
  EXPECT_GE(below.legend.top(), below.plot.bottom());
  std::vector<QString> shown;
  for (const Drawn::Text& t : below.texts)
    if (t.role == Drawn::Role::Legend) shown.push_back(t.text);
  EXPECT_EQ(shown, (std::vector<QString>{"Males", "Females", ""}));

  for (int s = 1; s <= 3; ++s) g.setLegendTextOf(s, "");
  Drawn none;
  graph::picture(g, QSize(640, 420), 1.0, &none);
  EXPECT_TRUE(none.legend.isEmpty());
  EXPECT_GT(none.plot.height(), below.plot.height());
}

// Each size gets 36 entries named "Year 1" to "Year 36". No two entries may overlap, and the
// legend must stay clear of the plot.
TEST(GraphPicture, ThirtySixSetsKeepEveryLegendEntryApart) {
  std::vector<std::vector<double>> sets;
  std::vector<QString> names;
  for (int s = 0; s < 36; ++s) {
    sets.push_back(ramp(50, s + 1));
    names.push_back(QString("Year %1").arg(s + 1));
  }
  for (QSize size : {QSize(640, 420), QSize(1600, 1000)}) {
    Drawn d;
    graph::picture(make(graph::kLineGraph, sets, {}, names), size, 1.0, &d);
    EXPECT_FALSE(overlapping(d.texts, Drawn::Role::Legend));
    EXPECT_FALSE(d.legend.intersects(d.plot));
  }
}

// Once x positions are set, the bottom axis shows numbers instead of point labels. The uneven gaps
// of 10, 20 and 40 must still give at least two numbers that do not touch.
TEST(GraphPicture, XPositionsPlaceThePointsOnANumericAxis) {
  Graph g = make(graph::kLineGraph, {{1, 2, 3}});
  g.setXPosition(1, 10);
  g.setXPosition(2, 20);
  g.setXPosition(3, 40);
  Drawn d;
  graph::picture(g, QSize(640, 420), 1.0, &d);
  std::vector<QString> xs;
  for (const Drawn::Text& t : d.texts) {
    EXPECT_NE(t.role, Drawn::Role::XLabel);
    if (t.role == Drawn::Role::XNumber) xs.push_back(t.text);
  }
  ASSERT_GE(xs.size(), 2u);
  EXPECT_FALSE(overlapping(d.texts, Drawn::Role::XNumber));
}

// The PNG goes into a temporary folder and is read back to check its size and a white corner.
TEST(GraphPicture, APngOfTheGraphReadsBackWhiteAndAtItsSize) {
  kwtest::TempDir dir;
  const QString path = QString::fromStdString(dir.file("graph.png"));
  const QImage img = graph::picture(make(graph::kBarGraph, {ramp(20)}, years(1980, 20)), QSize(800, 500));
  ASSERT_TRUE(img.save(path, "PNG"));
  QImage back(path);
  ASSERT_EQ(back.size(), QSize(800, 500));
  EXPECT_EQ(back.pixel(2, 2), qRgb(255, 255, 255));
  // The program's own PNG reads back pixel for pixel as drawn.
  const Graph g = make(graph::kLineGraph, {ramp(30), ramp(30, 2)}, years(1900, 30), {"a", "b"});
  QImage decoded;
  // The decoded image is converted to RGB32 before the pixel comparison with a fresh picture of
  // the same graph.
  ASSERT_TRUE(decoded.loadFromData(graph::png(g, QSize(333, 201)), "PNG"));
  EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), graph::picture(g, QSize(333, 201)));
  // A sharper picture of the same graph keeps the layout at twice the pixels.
  const QImage sharp = graph::picture(make(graph::kBarGraph, {ramp(20)}), QSize(800, 500), 2.0);
  EXPECT_EQ(sharp.size(), QSize(1600, 1000));
  EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
}

}  // namespace
