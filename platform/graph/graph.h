// A graph described as plain data: what the program's graph code sets on a
// graph (titles, type, style, sets of points with their values, point labels
// or x positions, legend texts, markers, colours) and nothing about how it is
// drawn. render.h draws it; GraphView.h shows it in a window.
//
// Sets and points are numbered from 1, as the program's graph code counts
// them. The number of sets and the number of points size the data: growing
// them adds zero values (and empty labels), shrinking them drops what lies
// beyond, and the sets and points that stay keep their values. A setting
// addressed at a set or point outside the current numbers is ignored and
// reported by a false result.
//
// Every setting is known to the graph code by an identifier; Setting lists
// them beside the members that hold them.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace graph {

enum Setting : int {
  kBottomTitle = 8,
  kReset = 20,
  kDrawMode = 21,
  kStyle = 42,
  kGraphTitle = 43,
  kGraphType = 44,
  kLeftTitle = 57,
  kSetting58 = 58,
  kLegendPosition = 59,
  kLegendText = 62,
  kNumPoints = 66,
  kNumSets = 67,
  kThisSet = 102,
  kColorByPoint = 157,
  kValueByPoint = 158,
  kLabelByPoint = 168,
  kLegendBySet = 169,
  kMarkerBySet = 173,
  kXPositionByPoint = 175,
  kPrintByNumber = 179,
};

// Graph types.
inline constexpr int kBarGraph = 3;
inline constexpr int kLineGraph = 6;
// Styles: lines only, markers only, lines and markers.
inline constexpr int kStyleLines = 0;
inline constexpr int kStyleSymbols = 1;
inline constexpr int kStyleLinesAndSymbols = 5;
// Legend positions.
inline constexpr int kLegendRight = 0;
inline constexpr int kLegendBottom = 6;
// Draw modes: clear the shown picture, draw the current settings, print.
inline constexpr int kDrawClear = 1;
inline constexpr int kDraw = 2;
inline constexpr int kDrawPrint = 5;
// The print setting that holds the page orientation (0 portrait, 1 landscape).
inline constexpr int kPrintOrientation = 11;
// Colours are indices into a 16-colour palette (palette.h); -1 on a point
// means the colour of its set.
inline constexpr int kWhite = 15;
inline constexpr int kSetColour = -1;

class Graph {
 public:
  Graph() { setNumPoints(0); }

  QString graphTitle;   // above the plot
  QString leftTitle;    // beside the y axis
  QString bottomTitle;  // under the x axis
  int graphType = kLineGraph;
  int style = kStyleLines;
  int legendPosition = kLegendRight;
  int background = kWhite;
  int setting58 = 0;
  std::map<int, int> printSettings;

  // Clears the data: one set, no points, no labels, x positions, colours,
  // legend texts or markers. Titles, type, style, legend position and
  // background stay, as the graph code keeps them across builds.
  void reset(int how);
  int lastReset() const { return lastReset_; }

  int numSets() const { return static_cast<int>(sets_.size()); }
  int numPoints() const { return numPoints_; }
  // Below 1 set counts as 1; below 0 points as 0.
  void setNumSets(int n);
  void setNumPoints(int n);

  // The set that the point values and LegendText refer to.
  int thisSet() const { return thisSet_; }
  bool setThisSet(int s);

  // The current set's value of point p, and the same for any set.
  double value(int p) const { return value(thisSet_, p); }
  bool setValue(int p, double v);
  double value(int set, int p) const;
  const std::vector<double>& values(int set) const;

  QString legendText() const { return legendTextOf(thisSet_); }
  void setLegendText(const QString& text) { setLegendTextOf(thisSet_, text); }
  QString legendTextOf(int set) const;
  bool setLegendTextOf(int set, const QString& text);
  // True when some set has a legend text to show.
  bool hasLegend() const;

  int marker(int set) const;
  bool setMarker(int set, int marker);

  QString label(int p) const;
  bool setLabel(int p, const QString& text);
  // True when some point has a label.
  bool hasLabels() const;

  double xPosition(int p) const;
  bool setXPosition(int p, double x);
  // True once an x position has been set since the last reset: the points
  // then stand at their x positions instead of in label order.
  bool usesXPositions() const { return usesX_; }

  int colour(int p) const;
  bool setColour(int p, int colour);

  bool operator==(const Graph&) const = default;

 private:
  struct Set {
    std::vector<double> values;
    QString legend;
    int marker = 0;
    bool operator==(const Set&) const = default;
  };
  bool validSet(int s) const { return s >= 1 && s <= numSets(); }
  bool validPoint(int p) const { return p >= 1 && p <= numPoints_; }

  std::vector<Set> sets_{Set{}};
  int numPoints_ = 0;
  int thisSet_ = 1;
  std::vector<QString> labels_;
  std::vector<double> xs_;
  std::vector<int> colours_;
  bool usesX_ = false;
  int lastReset_ = 0;
};

// A graph as the program's code drives it: the settings it is given, the
// picture last drawn from them, and the draw mode that moves one to the
// other. Changing the settings changes nothing on show until the next
// draw, as with the graph control the code was written for.
class Control {
 public:
  Graph& settings() { return settings_; }
  const Graph& settings() const { return settings_; }
  // The settings as they were at the last draw; empty before the first.
  const Graph& drawn() const { return drawn_; }
  bool isDrawn() const { return isDrawn_; }
  int drawMode() const { return drawMode_; }

  // 1 clears the picture on show, 2 draws the current settings, 5 prints
  // them through the print handler. Other modes are only remembered.
  void setDrawMode(int mode);

  // Told after every draw or clear (a window repaints), and asked to print.
  std::function<void()> onDrawn;
  std::function<void(const Graph&)> onPrint;

 private:
  Graph settings_;
  Graph drawn_;
  bool isDrawn_ = false;
  int drawMode_ = 0;
};

}  // namespace graph
