// Saves pictures of each kind of graph for a look by eye: lines, markers,
// lines with markers, single- and multi-set bars, many categories, a large
// family of sets, x positions and awkward data. Usage: graph_shots <folder>.
#include <QGuiApplication>
#include <QDir>
#include <cmath>
#include <limits>

#include "render.h"

namespace {

// Builds one sample graph with the given numbers of sets and points. Each value mixes a sine wave,
// a per-set lift and a slow rise, so the sets differ but stay close. For set 1, point 1 the value
// is 20 + 10·sin(1.3) + 2 + 0.1 ≈ 31.74.
graph::Graph sample(int sets, int points, int type, int style) {
  graph::Graph g;
  g.graphTitle = "Gene diversity over time";
  g.leftTitle = "Gene diversity";
  g.bottomTitle = "Year";
  g.graphType = type;
  g.style = style;
  g.setNumSets(sets);
  g.setNumPoints(points);
  for (int s = 1; s <= sets; ++s) {
    // setValue and setLegendText write into the current set, so the current set has to be chosen
    // before the inner loop fills it.
    g.setThisSet(s);
    g.setMarker(s, s - 1);
    // A single set gets no legend text, so its picture has no legend.
    if (sets > 1) g.setLegendText(QString("Set %1").arg(s));
    for (int p = 1; p <= points; ++p)
      g.setValue(p, 20 + 10 * std::sin(p * 0.3 + s) + s * 2 + p * 0.1);
  }
  // Labels belong to points and are shared by all sets, so they are set once after the loop: point
  // 1 is "1971" and point 25 is "1995".
  for (int p = 1; p <= points; ++p) g.setLabel(p, QString::number(1970 + p));
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // With no folder argument, the pictures go into the current working directory.
  const QString dir = argc > 1 ? argv[1] : QDir::currentPath();
  // Each picture is written as <folder>/<name>.png, by default at 720 x 460. The result of the
  // save is not checked.
  auto save = [&](const graph::Graph& g, const char* name, QSize size = {720, 460}) {
    graph::picture(g, size).save(dir + "/" + name + ".png");
  };
  save(sample(2, 25, graph::kLineGraph, graph::kStyleLines), "line");
  save(sample(3, 25, graph::kLineGraph, graph::kStyleSymbols), "symbols");
  graph::Graph both = sample(3, 25, graph::kLineGraph, graph::kStyleLinesAndSymbols);
  both.legendPosition = graph::kLegendBottom;
  save(both, "lines_symbols_bottom");
  graph::Graph bars = sample(1, 20, graph::kBarGraph, 0);
  // Colours are given per point, so this gives every bar of the single set colour 9.
  for (int p = 1; p <= 20; ++p) bars.setColour(p, 9);
  save(bars, "bar_single");
  save(sample(3, 8, graph::kBarGraph, 0), "bar_sets");
  save(sample(1, 400, graph::kBarGraph, 0), "bar_400");
  save(sample(1, 300, graph::kLineGraph, 0), "line_300");
  // The same 36-set data is drawn large here and at the default size below, to compare how the
  // legend and labels crowd.
  save(sample(36, 200, graph::kLineGraph, 0), "line_36x200", {1600, 1000});
  save(sample(36, 200, graph::kLineGraph, 0), "line_36x200_small");
  graph::Graph xs = sample(2, 15, graph::kLineGraph, graph::kStyleLinesAndSymbols);
  // The x positions p²/2 run 0.5, 2, 4.5 … 112.5, so the gaps between points widen along the axis.
  for (int p = 1; p <= 15; ++p) xs.setXPosition(p, p * p * 0.5);
  save(xs, "xpositions");
  graph::Graph odd = sample(1, 6, graph::kBarGraph, 0);
  const double values[] = {-3, 2.5, std::numeric_limits<double>::quiet_NaN(), 4, -7.25, 0};
  for (int p = 1; p <= 6; ++p) odd.setValue(p, values[p - 1]);
  save(odd, "negative_nan");
  // A graph with zero points shows what the axes look like with no data.
  graph::Graph empty = sample(1, 0, graph::kLineGraph, 0);
  save(empty, "empty");
  graph::Graph one = sample(1, 1, graph::kLineGraph, graph::kStyleLinesAndSymbols);
  save(one, "one_point");
  graph::Graph equal = sample(1, 10, graph::kLineGraph, 0);
  // Every value is equal, which shows how the value axis is spread over a flat range.
  for (int p = 1; p <= 10; ++p) equal.setValue(p, 0.95);
  save(equal, "equal");
  return 0;
}
