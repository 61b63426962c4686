// How plainly a control shows that it has the keyboard focus. Header only.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace kwtest {

// The pixels of a control that a focus mark darkens or lightens plainly:
// its picture with the focus against its picture without. A frame round the
// control counts about twice its width and height; the style's faint line
// counts nothing.
inline int plainlyChanged(const QImage& focused, const QImage& plain) {
  int n = 0;
  for (int y = 0; y < std::min(focused.height(), plain.height()); ++y)
    for (int x = 0; x < std::min(focused.width(), plain.width()); ++x)
      if (std::abs(qGray(focused.pixel(x, y)) - qGray(plain.pixel(x, y))) > 96) ++n;
  return n;
}

// Whether the focused picture wears a frame in colour that the plain one
// does not: the pixels of that colour in focused alone, and round them the
// rectangle whose four edges they cover nearly whole (a faint or pale mark,
// a mark in another colour or a stray line is none). where, when given,
// is the rectangle.
inline bool framedIn(const QImage& focused, const QImage& plain, const QColor& colour, QRect* where = nullptr) {
  const auto near = [&](QRgb p) {
    return std::abs(qRed(p) - colour.red()) < 48 && std::abs(qGreen(p) - colour.green()) < 48 &&
           std::abs(qBlue(p) - colour.blue()) < 48;
  };
  const int w = std::min(focused.width(), plain.width());
  const int h = std::min(focused.height(), plain.height());
  const auto marked = [&](int x, int y) { return near(focused.pixel(x, y)) && !near(plain.pixel(x, y)); };
  QRect box;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (marked(x, y)) box |= QRect(x, y, 1, 1);
  if (where) *where = box;
  if (box.width() < 6 || box.height() < 6) return false;
  // Each edge two pixels deep, as a line may lie on either.
  const auto covered = [&](bool across, int at, int step) {
    int hits = 0, all = 0;
    const int length = across ? box.width() : box.height();
    for (int i = 0; i < length; ++i) {
      ++all;
      for (int d = 0; d < 2; ++d) {
        const int x = across ? box.left() + i : at + d * step;
        const int y = across ? at + d * step : box.top() + i;
        if (marked(x, y)) {
          ++hits;
          break;
        }
      }
    }
    return hits * 10 >= all * 8;
  };
  return covered(true, box.top(), 1) && covered(true, box.bottom(), -1) && covered(false, box.left(), 1) &&
         covered(false, box.right(), -1);
}

}  // namespace kwtest
