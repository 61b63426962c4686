// The age pyramid's geometry as a pure function: one bar per age class and
// sex (males left of the centre axis, females right, the youngest class at
// the bottom), the stable distribution of each sex as a line of segments,
// and number labels under the horizontal axis. Positions are in twips with
// y growing downwards; every rounding sends halves to the even neighbour.
#pragma once

#include <string>
#include <vector>

#include "demography/LifeTable.h"

namespace demography {

// The two axes of the drawing: the centre c, the top t and bottom b of the
// vertical axis, and the right end R of the horizontal axis.
struct PyramidFrame {
  int c = 2280, t = 480, b = 4320, R = 4320;
};

struct PyramidBar {
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;   // the count to one decimal when bars are taller than 220
  bool visible = false;
};
struct PyramidSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct PyramidLabel {
  int left = 0, top = 0, width = 400, height = 220;
  std::string text;   // " 4"
};

struct PyramidGeometry {
  // False when there is nothing to scale (no age class, or a largest count
  // that rounds to 0); nothing else is filled then.
  bool drawable = false;
  int h = 0;   // bar height
  int m = 0;   // largest count, rounded
  int s = 0;   // twips per animal
  std::vector<PyramidBar> maleBars, femaleBars;          // class 0 to n - 1
  std::vector<PyramidSegment> maleStable, femaleStable;  // segment i spans class i
  std::vector<PyramidLabel> maleLabels, femaleLabels;
};

inline constexpr int kPyramidLabelHeight = 220;

// stable tables are the stable distributions as computed; the drawing takes
// them to two decimals, as the age-distribution grid shows them.
PyramidGeometry agePyramid(const PyramidFrame& f, const Table& AxMale, const Table& AxFemale,
                           const Table& stableMale, const Table& stableFemale, int n);

}  // namespace demography
