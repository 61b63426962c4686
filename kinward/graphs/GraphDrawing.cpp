#include "graphs/GraphDrawing.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "shell/Messages.h"

namespace graphs {

void GraphStore::clear() {
  graphSeries.assign(1, GraphSet{});
  graphLabels.assign(1, QString());
  graphXValues.clear();
  useXValues = false;
}

namespace {

// The colour that all bars of a single-set bar graph share.
constexpr int kCommonBarColour = 9;

bool insufficient(kw::Messages& messages) {
  messages.show(kInsufficientToView);
  return false;
}

}  // namespace

bool drawGraph(graph::Control& control, const GraphStore& store, int graphType, const QString& title,
               const QString& leftTitle, const QString& bottomTitle, bool useLabels,
               kw::Messages& messages) {
  graph::Graph& g = control.settings();
  g.reset(5);
  g.reset(2);
  control.setDrawMode(graph::kDrawClear);
  g.bottomTitle = bottomTitle;
  g.leftTitle = leftTitle;
  g.graphTitle = title;
  g.setting58 = 1;
  if (graphType == kLine) g.graphType = graph::kLineGraph;
  else if (graphType == kBar) g.graphType = graph::kBarGraph;

  // The longest set decides the number of points; a store with no values
  // at all has nothing to draw.
  long long m = -1;
  for (const GraphSet& set : store.graphSeries) m = std::max(m, static_cast<long long>(set.values.size()) - 1);
  if (m < 0) return insufficient(messages);
  const auto count = static_cast<size_t>(m + 1);
  if (useLabels && store.graphLabels.size() < count) return insufficient(messages);
  if (store.useXValues && store.graphXValues.size() < count) return insufficient(messages);

  std::vector<QString> names;
  int s = 0;
  for (const GraphSet& set : store.graphSeries) {
    ++s;
    g.setNumSets(s);
    g.setThisSet(s);
    g.setNumPoints(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      const int p = static_cast<int>(i) + 1;
      // Shorter sets are padded with zeros up to the longest.
      g.setValue(p, i < set.values.size() ? set.values[i] : 0.0f);
      if (useLabels) g.setLabel(p, store.graphLabels[i]);
      if (store.useXValues) g.setXPosition(p, store.graphXValues[i]);
    }
    if (!set.name.isEmpty()) {
      names.resize(static_cast<size_t>(s));
      names[static_cast<size_t>(s - 1)] = set.name;
    }
  }

  if (s > 1 && !names.empty()) {
    names.resize(static_cast<size_t>(s));
    for (int k = 1; k <= s; ++k) g.setLegendTextOf(k, names[static_cast<size_t>(k - 1)]);
  }
  if (g.numSets() == 1 && g.graphType == graph::kBarGraph)
    for (int p = 1; p <= g.numPoints(); ++p) g.setColour(p, kCommonBarColour);

  // The spare element is never drawn.
  g.setNumPoints(g.numPoints() - 1);
  control.setDrawMode(graph::kDraw);
  return true;
}

namespace {

float topOf(const std::vector<float>& values) {
  float top = 0;
  for (float v : values) top = std::max(top, v);
  return top;
}

bool hasNaN(const std::vector<float>& values) {
  return std::any_of(values.begin(), values.end(), [](float v) { return std::isnan(v); });
}

std::vector<QString> classLabels(int k, float w, int decimals, const QLocale& locale) {
  std::vector<QString> labels;
  for (int j = 0; j <= k; ++j)
    labels.push_back(locale.toString(static_cast<double>(j * w), 'f', decimals) + "-" +
                     locale.toString(static_cast<double>((j + 1) * w), 'f', decimals));
  return labels;
}

}  // namespace

std::optional<Classes> histogramClasses(const std::vector<float>& values, int k, const QLocale& locale) {
  if (k < 1 || hasNaN(values)) return std::nullopt;
  double top = topOf(values);
  top = top / 5 + top;  // a fifth of headroom
  // Widths taken from a top rounded to the labels' decimals put the largest
  // values past the last class whenever rounding went down (a top of
  // 0.00144 becomes 0.001), so that a population of unrelated founders had
  // no histogram at all; the unrounded top keeps the largest value a sixth
  // below the end of the last class.
  int decimals = top < 1 ? 3 : top < k ? 1 : 0;
  const float w = static_cast<float>(top / k);
  if (!(w > 0) || !std::isfinite(w)) return std::nullopt;
  // Classes narrower than the labels' last decimal would all read alike.
  while (decimals < 9 && w < std::pow(10.0, -decimals)) ++decimals;

  Classes c;
  c.counts.assign(static_cast<size_t>(k) + 1, 0.0f);
  c.labels = classLabels(k, w, decimals, locale);
  for (float v : values) {
    const double j = std::floor(v / w);
    // A negative value has no class to be shown in, and a graph that
    // silently left it out would mislead.
    if (!(j >= 0 && j < k)) return std::nullopt;
    c.counts[static_cast<size_t>(j)] += 1;
  }
  return c;
}

std::optional<Classes> cumulativeClasses(const std::vector<float>& values, int k, const QLocale& locale) {
  if (k < 1 || hasNaN(values)) return std::nullopt;
  // A value below zero would otherwise land in the first class, which
  // counts the values below zero and is empty by design.
  if (std::any_of(values.begin(), values.end(), [](float v) { return v < 0; })) return std::nullopt;
  const float top = topOf(values);
  const int decimals = top < 0.1f ? 3 : top < 1 ? 2 : top < k ? 1 : 0;
  const float w = top / static_cast<float>(k);

  Classes c;
  c.counts.assign(static_cast<size_t>(k) + 1, 0.0f);
  c.labels = classLabels(k, w, decimals, locale);
  const float end = static_cast<float>(k) * w;
  for (float v : values) {
    if (end > v) {
      const double j = std::floor(v / w) + 1;
      if (!(j >= 0 && j <= k)) return std::nullopt;
      c.counts[static_cast<size_t>(j)] += 1;
    } else {
      c.counts[static_cast<size_t>(k)] += 1;
    }
  }
  for (int j = 1; j <= k; ++j) c.counts[static_cast<size_t>(j)] += c.counts[static_cast<size_t>(j - 1)];
  return c;
}

}  // namespace graphs
