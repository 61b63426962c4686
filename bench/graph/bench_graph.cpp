// Rendering a large line graph to a PNG: 36 sets of 200 points at
// 1600 x 1000 pixels, as a projection over many years draws. Prints the
// median of several runs for the drawing alone, the whole PNG (drawing and
// encoding), and for comparison in the same run the PNG written by Qt's
// image writer at its default compression; then the same for the graph
// with markers on every point.
// Usage: bench_graph [runs].
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render.h"

namespace {

using Clock = std::chrono::steady_clock;

graph::Graph projection(int style) {
  graph::Graph g;
  g.graphTitle = "Projected population size";
  g.leftTitle = "Animals";
  g.bottomTitle = "Year";
  g.style = style;
  g.setNumSets(36);
  g.setNumPoints(200);
  for (int s = 1; s <= 36; ++s) {
    g.setThisSet(s);
    g.setMarker(s, s - 1);
    g.setLegendText(QString("Scenario %1").arg(s));
    for (int p = 1; p <= 200; ++p) g.setValue(p, 50 + s * 3 + 20 * std::sin(p * 0.07 + s * 0.4) + p * 0.2);
  }
  for (int p = 1; p <= 200; ++p) g.setLabel(p, QString::number(2000 + p));
  return g;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void run(const char* name, const graph::Graph& g, int runs) {
  std::vector<double> draw, whole, qtDefault;
  qint64 bytes = 0, defaultBytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    const QImage img = graph::picture(g, QSize(1600, 1000));
    const auto t1 = Clock::now();
    bytes = graph::png(g, QSize(1600, 1000)).size();
    const auto t2 = Clock::now();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    graph::picture(g, QSize(1600, 1000)).save(&out, "PNG");
    const auto t3 = Clock::now();
    defaultBytes = out.size();
    draw.push_back(ms(t1 - t0));
    whole.push_back(ms(t2 - t1));
    qtDefault.push_back(ms(t3 - t2));
  }
  const double d = median(draw), w = median(whole), q = median(qtDefault);
  std::printf("%-24s drawing %6.1f ms   PNG %6.1f ms (%lld bytes)   by Qt's image writer %6.1f ms "
              "(%lld bytes, %.2fx)   median of %d\n",
              name, d, w, static_cast<long long>(bytes), q, static_cast<long long>(defaultBytes), q / w, runs);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // One untimed run loads the fonts.
  graph::picture(projection(graph::kStyleLines), QSize(1600, 1000));
  run("36 x 200 lines", projection(graph::kStyleLines), runs);
  run("36 x 200 lines+markers", projection(graph::kStyleLinesAndSymbols), runs);
  return 0;
}
