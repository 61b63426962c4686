// How plainly a control shows that it has the keyboard focus. Header only.
#pragma once

#include <QImage>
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

}  // namespace kwtest
