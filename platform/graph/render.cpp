/*
 * Lays out and paints a Graph with QPainter inside a given area, returning a Drawn record of the
 * plot box, the legend box, the value range and every text's box. render() carves the title,
 * legend, axis titles and axis numbers off a shrinking free rectangle in that order, then places
 * the plot in what is left. After that it paints the grid, axes, data and legend. Helper functions
 * pick rounded tick steps, format numbers to a step's precision, size fonts from the area and draw
 * or pre-render markers. picture() renders into a QImage at a pixel scale, and png() encodes that
 * image into PNG bytes itself, using a CRC table built at compile time.
 */
#include "render.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace graph {

namespace {

// Looked up by paletteColour for indexes 0 to 15; the graph's background and per-point bar colours
// name entries here.
constexpr std::array<QRgb, 16> kPalette = {
    0xff1a1a1a, 0xff1f3a93, 0xff2f855a, 0xff0987a0, 0xffc53030, 0xff6b46c1,
    0xff975a16, 0xffc8c8c8, 0xff718096, 0xff3b7dc4, 0xff68b36b, 0xff5bc0de,
    0xffe57373, 0xffd53f8c, 0xffecc94b, 0xffffffff};

// setColour takes entry set - 1 for the first ten sets and computes hues beyond them.
constexpr std::array<QRgb, 10> kSetColours = {
    0xff2b6cb0, 0xffdd6b20, 0xff2f855a, 0xffc53030, 0xff6b46c1,
    0xff975a16, 0xffd53f8c, 0xff4a5568, 0xffb7791f, 0xff0987a0};

// Pen colour for every text render draws.
const QColor kInk(0x22, 0x22, 0x22);
const QColor kAxis(0x55, 0x55, 0x55);
const QColor kGrid(0xe4, 0xe7, 0xeb);
const QColor kZero(0xa0, 0xa6, 0xad);

// Used throughout to leave NaN and infinite values out of ranges, lines and bars.
bool finite(double v) { return std::isfinite(v); }

struct Range {
  double lo = 0, hi = 1;
};

// The finite values' range; nullopt-like flag when there is none.
struct Extent {
  // Starts with lo above hi, so any() is false until add() takes a finite value.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  bool any() const { return lo <= hi; }
  void add(double v) {
    // A set holding only NaN or infinite values leaves the extent empty, and the caller then falls
    // back to 0..1.
    if (!finite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// Rounds a raw step to 1, 2, 5 or 10 times a power of ten; for example, raw 0.37 gives e = -1,
// base 0.1 and f = 3.7, so the step is 0.5. Zero, negative or NaN input gives 1.
double niceStep(double raw) {
  if (!(raw > 0) || !finite(raw)) return 1.0;
  const double e = std::floor(std::log10(raw));
  const double base = std::pow(10.0, e);
  const double f = raw / base;
  // f lies in [1, 10); the thresholds 1.5, 3 and 7 pick the nice multiplier closest in ratio.
  const double n = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
  return n * base;
}

// lo and hi are whole multiples of step, and ticks run from lo to hi inclusive.
struct Axis {
  double lo = 0, hi = 1, step = 0.2;
  std::vector<double> ticks;
};

// Rounded ends and steps around [lo, hi] for about `target` steps. A range
// that has no width, or is too wide or narrow for doubles, still gives an
// axis of a few ticks.
Axis niceAxis(double lo, double hi, int target) {
  // Reversed or non-finite ends are replaced by 0..1 rather than rejected.
  if (!finite(lo) || !finite(hi) || lo > hi) lo = 0, hi = 1;
  // A zero or vanishing width is widened by 1 each side around zero, else by 10% of |lo|; for
  // example, 50..50 becomes 45..55.
  if (hi - lo <= std::abs(hi) * 1e-12 || hi == lo) {
    const double pad = lo == 0 ? 1.0 : std::abs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  double span = hi - lo;
  // For example, -1e308..1e308 overflows hi - lo to infinity; halving both ends brings the span
  // back into range.
  if (!finite(span)) {  // beyond double: halve both ends
    lo /= 2, hi /= 2;
    span = hi - lo;
  }
  Axis a;
  target = std::clamp(target, 2, 12);
  a.step = niceStep(span / target);
  // Worked case: lo 3, hi 47, target 5 gives span 44, raw step 8.8 and step 10, so the axis runs
  // 0..50 with 6 ticks.
  a.lo = std::floor(lo / a.step) * a.step;
  a.hi = std::ceil(hi / a.step) * a.step;
  // Falls back to the unrounded ends and a single step across when rounding overflowed or
  // collapsed the range.
  if (!finite(a.lo) || !finite(a.hi) || a.hi <= a.lo) {
    a.lo = lo, a.hi = hi, a.step = span;
  }
  const double count = std::round((a.hi - a.lo) / a.step);
  // A count outside 1..60, for example from a step lost to rounding at huge magnitudes, keeps only
  // the two end ticks.
  if (!(count >= 1 && count <= 60)) {
    a.ticks = {a.lo, a.hi};
    return a;
  }
  for (int i = 0; i <= static_cast<int>(count); ++i) {
    double v = a.lo + i * a.step;
    // Sums of lo and i * step can land a hair off zero; snapping avoids printing "-0" or 1e-17.
    if (std::abs(v) < a.step * 1e-9) v = 0;  // no "-0" or 1e-17 for zero
    a.ticks.push_back(v);
  }
  return a;
}

// Formats a tick value with just enough decimals to tell neighbouring ticks apart at this step, in
// the current locale.
QString number(double v, double step) {
  const QLocale loc;
  const double mag = std::max(std::abs(v), step);
  // Values of 1e7 and over, and non-zero values on steps under 1e-5, switch to four significant
  // digits in general notation.
  if (mag >= 1e7 || (step < 1e-5 && v != 0)) return loc.toString(v, 'g', 4);
  int decimals = 0;
  // Decimals equal the step's order below one: 0.1 gives 1 and 0.01 gives 2. The small epsilon
  // keeps log10 error from turning 0.1 into 2 decimals.
  if (step < 1) decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 8);
  // A step such as 0.25 needs one decimal more than its order.
  const double scaled = step * std::pow(10.0, decimals);
  // Example: step 0.25 gives decimals 1, so scaled is 2.5, which is not whole, so 2 decimals;
  // steps of 1 or more keep 0.
  if (std::abs(scaled - std::round(scaled)) > 1e-6 && decimals < 8) ++decimals;
  return loc.toString(v, 'f', decimals);
}

// Keeps a mapped coordinate inside what QPainter handles well.
double clampPx(double v) { return std::clamp(v, -1e6, 1e6); }

// The marker index is reduced to 0..7 even when negative (-1 gives 7). The cases draw a circle,
// square, upward triangle, diamond, downward triangle, x-cross, plus and ring with the painter's
// current pen and brush.
void drawMarker(QPainter& p, int marker, QPointF c, double r) {
  switch (((marker % 8) + 8) % 8) {
    case 0: p.drawEllipse(c, r, r); break;
    case 1: p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); break;
    case 2: {
      // Apex 1.15r above the centre and base 0.85r below, so the triangle's area sits around the
      // centre point.
      QPolygonF t{{c.x(), c.y() - r * 1.15}, {c.x() + r, c.y() + r * 0.85}, {c.x() - r, c.y() + r * 0.85}};
      p.drawPolygon(t);
      break;
    }
    case 3: {
      QPolygonF d{{c.x(), c.y() - r * 1.2}, {c.x() + r * 1.2, c.y()}, {c.x(), c.y() + r * 1.2}, {c.x() - r * 1.2, c.y()}};
      p.drawPolygon(d);
      break;
    }
    case 4: {
      QPolygonF t{{c.x(), c.y() + r * 1.15}, {c.x() + r, c.y() - r * 0.85}, {c.x() - r, c.y() - r * 0.85}};
      p.drawPolygon(t);
      break;
    }
    case 5:
      p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
      p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
      break;
    case 6:
      p.drawLine(QPointF(c.x() - r * 1.2, c.y()), QPointF(c.x() + r * 1.2, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - r * 1.2), QPointF(c.x(), c.y() + r * 1.2));
      break;
    default: {
      // Two concentric ellipses in one path; under the path's default odd-even fill the inner
      // circle stays a hole.
      QPainterPath ring;
      ring.addEllipse(c, r, r);
      ring.addEllipse(c, r * 0.4, r * 0.4);
      p.drawPath(ring);
      break;
    }
  }
}

// One marker, drawn anti-aliased on a transparent picture at the device's
// pixel ratio, to be stamped at each point.
QImage markerSprite(int marker, const QColor& fill, const QPen& edge, double r, qreal dpr) {
  // The widest shapes reach 1.2r from the centre, so 1.25r plus the pen width each side plus 2 px
  // holds them. For example, r 3.5 and pen 1.5 give 13.75, which is 28 device pixels at ratio 2.
  const double extent = 2 * (r * 1.25 + edge.widthF()) + 2;
  const int side = static_cast<int>(std::ceil(extent * dpr));
  // Premultiplied ARGB filled transparent, so stamping the picture shows only the marker over what
  // lies beneath.
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  // With the ratio set, drawing happens in logical units, so the centre is side / (2 * dpr) and r
  // needs no scaling.
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(edge);
  p.setBrush(fill);
  drawMarker(p, marker, QPointF(side / (2 * dpr), side / (2 * dpr)), r);
  return img;
}

// base is the pixel size every other size in render is scaled from, margins and line widths
// included.
struct Fonts {
  QFont title, axisTitle, numbers, legend;
  double base = 12;
};

Fonts fontsFor(const QRectF& area) {
  Fonts f;
  // Example: an 800 by 600 area gives min(800, 840) / 46 ≈ 17.4 px; very small or large areas stay
  // within 10..18.
  f.base = std::clamp(std::min(area.width(), area.height() * 1.4) / 46.0, 10.0, 18.0);
  QFont plain;
  plain.setStyleHint(QFont::SansSerif);
  plain.setFamilies({"DejaVu Sans", "Liberation Sans", "Arial", "Helvetica"});
  f.numbers = plain;
  f.numbers.setPixelSize(static_cast<int>(std::round(f.base * 0.92)));
  f.legend = f.numbers;
  f.axisTitle = plain;
  f.axisTitle.setPixelSize(static_cast<int>(std::round(f.base * 1.02)));
  f.title = plain;
  f.title.setPixelSize(static_cast<int>(std::round(f.base * 1.3)));
  f.title.setBold(true);
  return f;
}

// rows * columns may be less than sets.size(); only that many entries are drawn.
struct Legend {
  QRectF box;
  int columns = 1;
  int rows = 0;
  double rowHeight = 0, columnWidth = 0;
  std::vector<int> sets;  // the sets listed, in order
};

// The left axis title as lines along an axis `room` long: one line where it
// fits, else up to three broken between words, the last cut short if still
// too long; a word longer than the axis is cut short on a line of its own.
QStringList leftTitleLines(const QString& title, const QFontMetricsF& fm, double room) {
  constexpr qsizetype kMostLines = 3;
  // A title that fits the room is returned whole as one line.
  if (fm.horizontalAdvance(title) <= room) return {title};
  const QStringList words = title.split(' ', Qt::SkipEmptyParts);
  QStringList lines;
  qsizetype i = 0;
  // Fills at most two lines greedily; each line takes at least one word, so an overlong word sits
  // alone and is elided.
  while (i < words.size() && lines.size() < kMostLines - 1) {
    QString line = words[i++];
    while (i < words.size() && fm.horizontalAdvance(line + ' ' + words[i]) <= room) line += ' ' + words[i++];
    lines.push_back(fm.elidedText(line, Qt::ElideRight, room));
  }
  // Any words left over go on the third line, elided to the room.
  if (i < words.size()) lines.push_back(fm.elidedText(words.mid(i).join(' '), Qt::ElideRight, room));
  return lines;
}

}  // namespace

QColor paletteColour(int index) {
  // An index outside 0..15 falls back to the colour of set 1 rather than failing.
  if (index < 0 || index > 15) return setColour(1);
  return QColor::fromRgb(kPalette[static_cast<size_t>(index)]);
}

QColor setColour(int set) {
  // Sets below 1 are treated as set 1.
  const int i = std::max(set, 1) - 1;
  if (i < static_cast<int>(kSetColours.size())) return QColor::fromRgb(kSetColours[static_cast<size_t>(i)]);
  // Beyond the chosen ten, hues a golden angle apart stay distinct.
  const double hue = std::fmod(0.07 + i * 0.618033988749895, 1.0);
  return QColor::fromHsvF(static_cast<float>(hue), 0.62f, 0.78f);
}

// Saves the painter state and restores it before returning, clipping to area. Each layout block
// below shrinks free, so their order decides what gets space first.
Drawn render(const Graph& g, QPainter& p, const QRectF& area) {
  Drawn out;
  p.save();
  p.setClipRect(area);
  p.fillRect(area, paletteColour(g.background));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  const Fonts f = fontsFor(area);
  const QFontMetricsF fmTitle(f.title), fmAxis(f.axisTitle), fmNum(f.numbers), fmLegend(f.legend);
  // One margin unit, scaled from the font base, that all gaps below are fractions of.
  const double m = f.base * 0.9;
  const int n = g.numPoints();
  const int sets = g.numSets();
  const bool bar = g.graphType == kBarGraph;
  // Bar graphs always place points in equal category slots, even when x positions are present.
  const bool useX = g.usesXPositions() && !bar;

  // Draws a text and records the rectangle Qt reports as used, not the box given, in out.texts.
  auto text = [&](Drawn::Role role, const QString& s, const QRectF& box, int flags, const QFont& font) {
    p.setFont(font);
    p.setPen(kInk);
    QRectF used;
    p.drawText(box, flags, s, &used);
    out.texts.push_back({role, s, used});
  };

  QRectF free = area.adjusted(m, m * 0.8, -m, -m * 0.8);

  // Title.
  if (!g.graphTitle.isEmpty()) {
    // Elided to one line so the title never pushes the layout down by more than one line height.
    const QString t = fmTitle.elidedText(g.graphTitle, Qt::ElideRight, free.width());
    const QRectF box(free.left(), free.top(), free.width(), fmTitle.height());
    text(Drawn::Role::Title, t, box, Qt::AlignCenter, f.title);
    free.setTop(box.bottom() + m * 0.7);
  }

  // Legend: every set with a text, in set order.
  Legend legend;
  if (g.hasLegend()) {
    // Every set from 1 to sets is listed when the graph has a legend.
    for (int s = 1; s <= sets; ++s) legend.sets.push_back(s);
    const double swatch = f.base * 2.0;
    double widest = 0;
    for (int s : legend.sets) widest = std::max(widest, fmLegend.horizontalAdvance(g.legendTextOf(s)));
    legend.rowHeight = fmLegend.height() * 1.35;
    const int count = static_cast<int>(legend.sets.size());
    if (g.legendPosition == kLegendBottom) {
      // At the bottom, as many equal columns fit side by side as the width allows, no more than
      // the entries, and rows are capped to 30% of the height. Example: 7 sets, free width 600 and
      // columns of 150 give 4 columns and 2 rows.
      legend.columnWidth = std::min(swatch + widest + m * 1.5, free.width());
      legend.columns = std::max(1, static_cast<int>(free.width() / legend.columnWidth));
      legend.columns = std::min(legend.columns, count);
      legend.rows = (count + legend.columns - 1) / legend.columns;
      legend.rows = std::min(legend.rows, std::max(1, static_cast<int>(free.height() * 0.3 / legend.rowHeight)));
      const double h = legend.rows * legend.rowHeight;
      const double w = legend.columns * legend.columnWidth;
      legend.box = QRectF(free.center().x() - w / 2, free.bottom() - h, w, h);
      free.setBottom(legend.box.top() - m * 0.5);
    } else {
      // At the right, as many rows fit as the height allows; extra entries spill into further
      // columns, squeezed so all columns together take at most 30% of the width.
      const int fit = std::max(1, static_cast<int>(free.height() / legend.rowHeight));
      legend.columns = (count + fit - 1) / fit;
      legend.rows = std::min(count, fit);
      legend.columnWidth = std::min(swatch + widest + m, free.width() * 0.3 / legend.columns);
      const double w = legend.columns * legend.columnWidth;
      const double h = legend.rows * legend.rowHeight;
      legend.box = QRectF(free.right() - w, free.center().y() - h / 2, w, h);
      free.setRight(legend.box.left() - m);
    }
  }

  // Axis titles.
  QRectF leftTitleBox;
  if (!g.leftTitle.isEmpty()) {
    // A title longer than the plot is high takes a second line rather than
    // being cut short: the plot's height is what the x axis and its title
    // leave below the top.
    const double below = fmNum.height() * 1.5 + f.base * 0.4 + m * 0.3 +
                         (g.bottomTitle.isEmpty() ? 0.0 : fmAxis.height() + m * 0.3);
    // Only the line count is used here, against a height estimated before the x axis is laid out;
    // it sizes the title column at one line height plus a line spacing for each extra line.
    const auto lines = leftTitleLines(g.leftTitle, fmAxis, free.height() - below).size();
    leftTitleBox = QRectF(free.left(), free.top(), fmAxis.height() + fmAxis.lineSpacing() * double(lines - 1),
                          free.height());
    free.setLeft(leftTitleBox.right() + m * 0.5);
  }
  if (!g.bottomTitle.isEmpty()) {
    // The bottom title's height is reserved now; its box gets the plot's width once the plot is
    // placed.
    const QRectF box(free.left(), free.bottom() - fmAxis.height(), free.width(), fmAxis.height());
    free.setBottom(box.top() - m * 0.3);
    // Placed once the plot's width is known, centred under it.
    out.texts.push_back({Drawn::Role::BottomTitle, g.bottomTitle, box});
  }

  // The value axis: its numbers' width decides the plot's left edge.
  Extent ye;
  // The value range spans every set's finite values.
  for (int s = 1; s <= sets; ++s)
    for (double v : g.values(s)) ye.add(v);
  // With no finite value at all the axis shows 0..1.
  double lo = ye.any() ? ye.lo : 0.0, hi = ye.any() ? ye.hi : 1.0;
  // Bars grow from a zero baseline, so zero is always inside their range.
  if (bar) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  } else if (lo >= 0 && hi > 0 && (hi - lo) / hi > 1.0 / 6.0) {
    lo = 0;  // a range that starts well away from zero is shown from zero
  } else if (hi <= 0 && lo < 0 && (hi - lo) / -lo > 1.0 / 6.0) {
    hi = 0;
  }
  const double tick = f.base * 0.4;
  const double xAxisHeight = fmNum.height() + tick + m * 0.3;
  const double plotHeightGuess = std::max(free.height() - xAxisHeight, 10.0);
  // Asks for about one tick every 2.6 number heights of the estimated plot height.
  const Axis ya = niceAxis(lo, hi, static_cast<int>(plotHeightGuess / (fmNum.height() * 2.6)));
  out.yMin = ya.lo;
  out.yMax = ya.hi;
  std::vector<QString> yText;
  double yTextWidth = 0;
  for (double v : ya.ticks) {
    yText.push_back(number(v, ya.step));
    yTextWidth = std::max(yTextWidth, fmNum.horizontalAdvance(yText.back()));
  }

  // The plot's left edge leaves room for the widest y number, the tick and a gap.
  QRectF plot(free.left() + yTextWidth + tick + m * 0.4, free.top() + fmNum.height() * 0.5,
              0, 0);
  // The plot is kept at least 10 px wide and high, even in a tiny area.
  plot.setRight(std::max(free.right() - f.base * 0.5, plot.left() + 10));
  plot.setBottom(std::max(free.bottom() - xAxisHeight, plot.top() + 10));
  out.plot = plot;

  // Maps a value to a y pixel with ya.lo at the plot's bottom, clamped so extreme values stay
  // drawable.
  auto yPx = [&](double v) { return clampPx(plot.bottom() - (v - ya.lo) / (ya.hi - ya.lo) * plot.height()); };

  // The x axis: x positions on a numeric axis, else one slot per point.
  Extent xe;
  // Only points with a finite value in some set count toward the x range.
  if (useX)
    for (int i = 1; i <= n; ++i) {
      bool any = false;
      for (int s = 1; s <= sets && !any; ++s) any = finite(g.value(s, i));
      if (any) xe.add(g.xPosition(i));
    }
  const Axis xa = useX ? niceAxis(xe.any() ? xe.lo : 0.0, xe.any() ? xe.hi : 1.0,
                                  static_cast<int>(plot.width() / (f.base * 7)))
                       : Axis{};
  // max(n, 1) keeps the slot width finite when there are no points.
  const double slot = plot.width() / std::max(n, 1);
  auto xPx = [&](int i) -> double {  // point i from 1
    if (useX) return clampPx(plot.left() + (g.xPosition(i) - xa.lo) / (xa.hi - xa.lo) * plot.width());
    // Slot centres: a 400 px plot with 4 points gives 100 px slots, and point 1 at left + 50.
    return plot.left() + (i - 0.5) * slot;
  };

  // Grid, axes and numbers.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(kGrid, 1));
  for (double v : ya.ticks) p.drawLine(QPointF(plot.left(), yPx(v)), QPointF(plot.right(), yPx(v)));
  if (useX)
    for (double v : xa.ticks) {
      const double x = plot.left() + (v - xa.lo) / (xa.hi - xa.lo) * plot.width();
      p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
  // The zero line is drawn only when zero lies strictly inside the value axis.
  if (ya.lo < 0 && ya.hi > 0) {
    p.setPen(QPen(kZero, 1));
    p.drawLine(QPointF(plot.left(), yPx(0)), QPointF(plot.right(), yPx(0)));
  }
  p.setPen(QPen(kAxis, 1));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  for (size_t t = 0; t < ya.ticks.size(); ++t) {
    const double y = yPx(ya.ticks[t]);
    p.setPen(QPen(kAxis, 1));
    p.drawLine(QPointF(plot.left() - tick, y), QPointF(plot.left(), y));
    // The box spans from free's left edge up to just before the tick, and the number is aligned to
    // its right end.
    const QRectF box(free.left(), y - fmNum.height() / 2, plot.left() - tick - m * 0.3 - free.left(),
                     fmNum.height());
    text(Drawn::Role::YNumber, yText[t], box, Qt::AlignRight | Qt::AlignVCenter, f.numbers);
  }
  const double labelTop = plot.bottom() + tick + m * 0.15;
  if (useX) {
    double lastRight = -1e9;
    for (double v : xa.ticks) {
      const double x = plot.left() + (v - xa.lo) / (xa.hi - xa.lo) * plot.width();
      p.setPen(QPen(kAxis, 1));
      p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
      const QString s = number(v, xa.step);
      const double w = fmNum.horizontalAdvance(s);
      const QRectF box(x - w / 2 - 2, labelTop, w + 4, fmNum.height());
      // A number whose box would come within half a base of the last shown one is skipped, so x
      // numbers never overlap.
      if (box.left() < lastRight + f.base * 0.5) continue;
      text(Drawn::Role::XNumber, s, box, Qt::AlignCenter, f.numbers);
      lastRight = box.right();
    }
  } else if (n > 0) {
    const bool labelled = g.hasLabels();
    // Category labels are elided to a quarter of the plot width, or 4 bases when that is larger.
    const double maxLabel = std::max(plot.width() * 0.25, f.base * 4);
    auto labelOf = [&](int i) {
      const QString s = labelled ? g.label(i) : QString::number(i);
      return fmNum.elidedText(s, Qt::ElideRight, maxLabel);
    };
    double widest = 0;
    for (int i = 1; i <= n; ++i) widest = std::max(widest, fmNum.horizontalAdvance(labelOf(i)));
    // need is how many slots one label takes. Example: widest 60, base 12 and slot 20 give need
    // 3.48; the loop tries 1, 2, 5 and settles on 5.
    const double need = (widest + f.base * 0.8) / slot;
    long long step = 1;
    // Steps go 1, 2, 5, 10, 20, 50 and so on until one reaches need or n; a long long keeps mult
    // from overflowing.
    for (long long mult = 1; step < need && step < n; mult *= 10)
      for (int k : {1, 2, 5})
        if (step < need) step = k * mult;
    // Capped at n so the first label is always shown.
    out.labelStep = static_cast<int>(std::min<long long>(step, std::max(n, 1)));
    p.setPen(QPen(kAxis, 1));
    for (int i = 1; i <= n; i += out.labelStep) {
      const double x = xPx(i);
      p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
      const QString s = labelOf(i);
      const double w = fmNum.horizontalAdvance(s) + 4;
      text(Drawn::Role::XLabel, s, QRectF(x - w / 2, labelTop, w, fmNum.height()), Qt::AlignCenter,
           f.numbers);
      p.setPen(QPen(kAxis, 1));
    }
  }

  // Axis titles, now that the plot is placed.
  if (!leftTitleBox.isNull()) {
    p.save();
    // After the rotation, x runs up the page, so the text box is the plot's height long and the
    // title column wide.
    const QRectF along(0, 0, plot.height(), leftTitleBox.width());
    // The origin moves to the title column's left edge at the plot's bottom, aligning the title
    // with the plot rather than with free.
    p.translate(leftTitleBox.left(), plot.center().y() + plot.height() / 2);
    p.rotate(-90);
    p.setFont(f.axisTitle);
    p.setPen(kInk);
    // Lines are re-broken against the real plot height. If they need more width than was reserved,
    // a single elided line is used instead.
    QStringList lines = leftTitleLines(g.leftTitle, fmAxis, plot.height());
    if (fmAxis.height() + fmAxis.lineSpacing() * double(lines.size() - 1) > leftTitleBox.width() + 0.5)
      lines = QStringList{fmAxis.elidedText(g.leftTitle, Qt::ElideRight, plot.height())};
    const QString t = lines.join('\n');
    p.drawText(along, Qt::AlignCenter, t);
    p.restore();
    out.texts.push_back({Drawn::Role::LeftTitle, t,
                         QRectF(leftTitleBox.left(), plot.top(), leftTitleBox.width(), plot.height())});
  }
  for (Drawn::Text& t : out.texts)
    if (t.role == Drawn::Role::BottomTitle) {
      // The box is re-centred under the plot's final width and the title elided to it.
      t.box = QRectF(plot.left(), t.box.top(), plot.width(), t.box.height());
      t.text = fmAxis.elidedText(g.bottomTitle, Qt::ElideRight, t.box.width());
      p.setFont(f.axisTitle);
      p.setPen(kInk);
      p.drawText(t.box, Qt::AlignCenter, t.text);
    }

  // The data, kept inside the plot.
  p.save();
  // The clip extends 1 px past the plot so lines and bars on its edges are not cut in half.
  p.setClipRect(plot.adjusted(-1, -1, 1, 1));
  const double lineWidth = std::max(1.5, f.base / 7.0);
  const double markerRadius = std::max(2.5, f.base * 0.28);
  if (bar && n > 0) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // The bars of one point share 72% of the slot, or 84% with several sets. Example: slot 60 and
    // 3 sets give a group of 50.4 and 16.8 per bar.
    const double group = slot * (sets > 1 ? 0.84 : 0.72);
    const double each = group / sets;
    // The baseline sits at zero, or at the nearer axis end when zero is out of range.
    const double zero = yPx(std::clamp(0.0, ya.lo, ya.hi));
    for (int s = 1; s <= sets; ++s) {
      const QColor set = setColour(s);
      const std::vector<double>& vs = g.values(s);
      for (int i = 1; i <= n; ++i) {
        const double v = vs[static_cast<size_t>(i - 1)];
        if (!finite(v)) continue;
        const int c = g.colour(i);
        // With one set, each point may take its own palette colour; kSetColour means use the set's
        // colour.
        const QColor fill = sets == 1 && c != kSetColour ? paletteColour(c) : set;
        double left = plot.left() + (i - 1) * slot + (slot - group) / 2 + (s - 1) * each;
        double w = each;
        if (w > 3) left += 0.5, w -= 1;  // a hair of space between bars
        const double y = yPx(v);
        QRectF r(QPointF(left, std::min(y, zero)), QPointF(left + std::max(w, 1.0), std::max(y, zero)));
        // A bar is at least 1 px high, so values at zero still show.
        if (r.height() < 1) r.setHeight(1);
        p.fillRect(r, fill);
      }
    }
  } else if (n > 0) {
    p.setRenderHint(QPainter::Antialiasing, true);
    // Lines are drawn unless the style is symbols only; markers for symbols, or lines and symbols.
    const bool lines = g.style != kStyleSymbols;
    const bool markers = g.style == kStyleSymbols || g.style == kStyleLinesAndSymbols;
    QPolygonF run;
    run.reserve(n);
    // Stamping is used only on the raster engine with at most a translation, because a scaled or
    // rotated transform would distort the pre-drawn marker.
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster &&
                        p.transform().type() <= QTransform::TxTranslate;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    for (int s = 1; s <= sets; ++s) {
      const std::vector<double>& vs = g.values(s);
      const QColor c = setColour(s);
      QPen pen(c, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
      if (lines) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        run.clear();
        // Draws the current unbroken run. A lone point becomes a dot only when no marker will mark
        // it.
        auto flush = [&] {
          if (run.size() > 1) p.drawPolyline(run);
          else if (run.size() == 1 && !markers) p.drawPoint(run.front());
          run.clear();
        };
        for (int i = 1; i <= n; ++i) {
          const double v = vs[static_cast<size_t>(i - 1)];
          const double x = useX ? g.xPosition(i) : 0.0;
          // A non-finite value or x position ends the run, so the line breaks there rather than
          // bridging the gap.
          if (!finite(v) || !finite(x)) {
            flush();
            continue;
          }
          run.append(QPointF(xPx(i), yPx(v)));
        }
        flush();
      }
      if (markers) {
        const QPen edge(c.darker(115), std::max(1.0, lineWidth * 0.7));
        // On a picture or the screen one marker is drawn once and stamped
        // at every point, which is many times faster than drawing each.
        const QImage sprite = raster ? markerSprite(g.marker(s), c, edge, markerRadius, dpr) : QImage();
        p.setPen(edge);
        p.setBrush(c);
        for (int i = 1; i <= n; ++i) {
          const double v = vs[static_cast<size_t>(i - 1)];
          if (!finite(v) || (useX && !finite(g.xPosition(i)))) continue;
          const QPointF at(xPx(i), yPx(v));
          if (sprite.isNull()) {
            drawMarker(p, g.marker(s), at, markerRadius);
          } else {
            // The picture is centred on the point, with its top-left corner rounded to a device
            // pixel so the marker is copied without resampling.
            const QSizeF half = QSizeF(sprite.size()) / (2 * dpr);
            p.drawImage(QPointF(std::round((at.x() - half.width()) * dpr) / dpr,
                                std::round((at.y() - half.height()) * dpr) / dpr),
                        sprite);
          }
        }
      }
    }
  }
  p.restore();

  // Legend.
  out.legend = legend.box;
  if (!legend.sets.empty()) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const double swatch = f.base * 2.0;
    // Entries past rows * columns were given no space and are not drawn.
    const int shown = std::min(static_cast<int>(legend.sets.size()), legend.rows * legend.columns);
    for (int k = 0; k < shown; ++k) {
      const int s = legend.sets[static_cast<size_t>(k)];
      // A bottom legend fills rows left to right; a right legend fills columns top to bottom.
      const int col = g.legendPosition == kLegendBottom ? k % legend.columns : k / legend.rows;
      const int row = g.legendPosition == kLegendBottom ? k / legend.columns : k % legend.rows;
      const QRectF cell(legend.box.left() + col * legend.columnWidth,
                        legend.box.top() + row * legend.rowHeight, legend.columnWidth, legend.rowHeight);
      const QPointF mid(cell.left() + swatch / 2, cell.center().y());
      const QColor c = setColour(s);
      if (bar) {
        // With a single set the swatch uses point 1's colour, as its bars do when a palette colour
        // is chosen.
        const int pc = sets == 1 ? g.colour(1) : kSetColour;
        p.fillRect(QRectF(mid.x() - swatch * 0.3, mid.y() - swatch * 0.22, swatch * 0.6, swatch * 0.44),
                   pc != kSetColour ? paletteColour(pc) : c);
      } else {
        if (g.style != kStyleSymbols) {
          p.setPen(QPen(c, lineWidth, Qt::SolidLine, Qt::RoundCap));
          p.drawLine(QPointF(cell.left() + 2, mid.y()), QPointF(cell.left() + swatch - 2, mid.y()));
        }
        if (g.style == kStyleSymbols || g.style == kStyleLinesAndSymbols) {
          p.setPen(QPen(c.darker(115), std::max(1.0, lineWidth * 0.7)));
          p.setBrush(c);
          drawMarker(p, g.marker(s), mid, markerRadius);
          p.setBrush(Qt::NoBrush);
        }
      }
      const QRectF box(cell.left() + swatch + f.base * 0.4, cell.top(),
                       cell.width() - swatch - f.base * 0.4, cell.height());
      // Legend text is elided to the cell's room after the swatch.
      text(Drawn::Role::Legend, fmLegend.elidedText(g.legendTextOf(s), Qt::ElideRight, box.width()), box,
           Qt::AlignLeft | Qt::AlignVCenter, f.legend);
    }
  }
  p.restore();
  return out;
}

// A size below 1 by 1 is raised to 1 by 1, and a zero, negative or NaN scale becomes 1. The image
// has size * scale pixels, but render gets the logical area, so the layout is the same at any
// scale.
QImage picture(const Graph& g, QSize size, qreal scale, Drawn* drawn) {
  size = size.expandedTo(QSize(1, 1));
  if (!(scale > 0)) scale = 1.0;
  QImage img(size * scale, QImage::Format_RGB32);
  img.setDevicePixelRatio(scale);
  // Filled before rendering as well, because render paints the background only inside its clip.
  img.fill(paletteColour(g.background));
  QPainter p(&img);
  const Drawn d = render(g, p, QRectF(QPointF(0, 0), QSizeF(size)));
  p.end();
  // The Drawn record is copied out only when a pointer is given.
  if (drawn) *drawn = d;
  return img;
}

namespace {

// CRC-32 as PNG chunks carry it.
constexpr std::array<quint32, 256> crcTable() {
  // Each of the 256 byte values is run through eight shift-and-xor steps at compile time, so the
  // per-byte loop in appendChunk needs one lookup.
  std::array<quint32, 256> t{};
  for (quint32 n = 0; n < 256; ++n) {
    quint32 c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

void appendBigEndian(QByteArray& out, quint32 v) {
  // PNG stores lengths, sizes and CRCs most significant byte first.
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(b, 4);
}

// Each chunk is written as length, four-letter type, data and CRC. The CRC covers the type and
// data but not the length, hence start is taken after the length.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
  static constexpr std::array<quint32, 256> table = crcTable();
  appendBigEndian(out, static_cast<quint32>(data.size()));
  const qsizetype start = out.size();
  out.append(type, 4);
  out.append(data);
  // The CRC register starts at all ones and is inverted when finished.
  quint32 c = 0xffffffffu;
  for (qsizetype i = start; i < out.size(); ++i)
    c = table[(c ^ static_cast<unsigned char>(out[i])) & 0xff] ^ (c >> 8);
  appendBigEndian(out, c ^ 0xffffffffu);
}

}  // namespace

QByteArray png(const Graph& g, QSize size, qreal scale) {
  // Written here rather than by the image writer: rows unfiltered and
  // deflated at zlib's fastest level encode in half the time, and a graph's
  // long runs of one colour still compress as well.
  const QImage img = picture(g, size, scale).convertToFormat(QImage::Format_RGB888);
  // The RGB888 conversion gives 3 bytes per pixel.
  const int w = img.width(), h = img.height();
  const qsizetype rowBytes = 3 * qsizetype(w);
  // Each row is preceded by one filter-type byte.
  QByteArray raw(qsizetype(h) * (rowBytes + 1), Qt::Uninitialized);
  char* d = raw.data();
  for (int y = 0; y < h; ++y) {
    *d++ = 0;  // filter: none
    // Scan lines may be padded, so only the row's pixel bytes are copied.
    std::memcpy(d, img.constScanLine(y), static_cast<size_t>(rowBytes));
    d += rowBytes;
  }
  QByteArray header;
  appendBigEndian(header, static_cast<quint32>(w));
  appendBigEndian(header, static_cast<quint32>(h));
  header.append(char(8));  // bits per sample
  header.append(char(2));  // truecolour
  // Compression method, filter method and interlace are all 0.
  header.append(3, char(0));  // deflate, adaptive filtering, no interlace
  // Every PNG file opens with this fixed eight-byte signature.
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  appendChunk(out, "IHDR", header);
  // qCompress gives a zlib stream after a 4-byte length of its own.
  appendChunk(out, "IDAT", qCompress(raw, 1).mid(4));
  // The empty IEND chunk ends the file.
  appendChunk(out, "IEND", QByteArray());
  return out;
}

}  // namespace graph
