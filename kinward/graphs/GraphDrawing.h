// The graph store that every graph producer fills, and the drawing of it:
// drawGraph turns the store into the settings of a graph, and the histogram
// and cumulative plots count values into classes first. Plain C++ over the
// graph description; no window. The options dialog and the graph window
// that show the result are frmGraphSetup and frmGraph.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "graph.h"

class QLocale;

namespace kw {
class Messages;
}

namespace graphs {

inline const std::string kInsufficientToView =
    "You have insufficient data to view this graph at the current time!";
inline const std::string kInsufficientToDraw =
    "You have insufficent data to draw this graph at the current time!";

// Graph types as producers name them.
inline constexpr int kLine = 0;
inline constexpr int kBar = 1;

// One set of a graph: its values and its name (possibly empty). As every
// producer gives it, a set carries one spare element after its last value:
// a graph shows one point fewer than its longest set has elements.
struct GraphSet {
  std::vector<float> values;
  QString name;
};

// What the producers hand to drawGraph. It lives as long as the program;
// each producer replaces it as a whole.
struct GraphStore {
  std::vector<GraphSet> graphSeries;
  std::vector<QString> graphLabels;  // entry i labels point i + 1
  std::vector<float> graphXValues;   // entry i is point i + 1's x position
  bool useXValues = false;           // set by the custom builder for its draw only
  // Emptied as the options dialog leaves it: one empty set, one empty label.
  void clear();
};

// Builds the graph from the store and draws it: titles, the type (0 line,
// 1 bar, any other keeps the graph's type), every set padded with zeros to
// the longest, point labels when useLabels, x positions when the store says
// so, legend texts when there are two or more sets and some set is named,
// one colour for all bars of a single set, and the spare element dropped.
// False, after the message that the data are insufficient, when the store
// has no set or fewer labels or x positions than points; settings already
// made stay on the graph.
bool drawGraph(graph::Control& graph, const GraphStore& store, int graphType, const QString& title,
               const QString& leftTitle, const QString& bottomTitle, bool useLabels,
               kw::Messages& messages);

// A histogram's or cumulative plot's single set of class counts and its
// class labels ("lower-upper"), both with k + 1 entries: class k is the
// spare element that is not drawn.
struct Classes {
  std::vector<float> counts;
  std::vector<QString> labels;
};

// The counts of values in k classes of equal width from 0 to the largest
// value with a fifth added, so that the largest value always lies in the
// last drawn class. The labels have the decimals the top's size asks for,
// more when a class is narrower than their last one. nullopt when there is
// nothing to count in (k below 1, a class width of 0) or a value has no
// drawn class (negative or NaN).
std::optional<Classes> histogramClasses(const std::vector<float>& values, int k, const QLocale& locale);

// For each class j, how many values lie below its lower bound j * w, with
// w the largest value over k; a value at the top or above counts only in
// the undrawn class k. nullopt for k below 1 or a value that has no class
// (negative or NaN).
std::optional<Classes> cumulativeClasses(const std::vector<float>& values, int k, const QLocale& locale);

}  // namespace graphs
