// Draws a graph description with QPainter: the one drawing used for the
// screen, the printer and pictures. A clean scientific plot: the title above,
// the axis titles beside and under the plot, readable axis numbers on nicely
// rounded steps, light grid lines, anti-aliased lines, and the legend at the
// right or at the bottom.
//
// Any data draws without failing: no points or no finite value gives the
// empty axes; NaN and infinite values are left out (a line breaks there);
// equal values get a range around them; category labels too many to stand
// side by side are thinned to every 2nd, 5th, 10th, ... label, and legends
// too long for one column take several.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

#include "graph.h"

class QPainter;

namespace graph {

// Entry i of the 16-colour palette the graph code names colours by (0 black,
// 9 the common bar colour, 15 white); outside 0..15 the set colour of 1.
QColor paletteColour(int index);
// The line and bar colour of set s (from 1).
QColor setColour(int set);

// What a render put where, in the painter's coordinates.
struct Drawn {
  enum class Role { Title, LeftTitle, BottomTitle, YNumber, XNumber, XLabel, Legend };
  struct Text {
    Role role;
    QString text;
    QRectF box;
  };
  QRectF plot;              // inside the axes: every data mark lies in it
  QRectF legend;            // empty when no set has a legend text
  std::vector<Text> texts;  // every text drawn, in drawing order
  double yMin = 0, yMax = 0;  // the value axis's range
  int labelStep = 1;        // every how many category labels one is shown
};

// Draws g into area of the painter, background included.
Drawn render(const Graph& g, QPainter& painter, const QRectF& area);

// g as a picture of size pixels (times scale for a sharper picture of the
// same layout; the picture then carries that device pixel ratio).
QImage picture(const Graph& g, QSize size, qreal scale = 1.0, Drawn* drawn = nullptr);

// g as PNG file bytes (8-bit RGB), as picture() draws it. Compressed
// quickly rather than tightly: a graph is written far more often than it
// is kept.
QByteArray png(const Graph& g, QSize size, qreal scale = 1.0);

}  // namespace graph
