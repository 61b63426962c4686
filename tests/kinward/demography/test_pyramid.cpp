// The age pyramid's geometry on the design frame.
#include <gtest/gtest.h>

#include <cmath>

#include "demography/AgePyramid.h"

using namespace demography;

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x); }

PyramidGeometry draw(int n, float largest, float stable = 0) {
  Table m{}, f{}, sm{}, sf{};
  for (int x = 0; x < n; ++x) {
    m[at(x)] = 1;
    sm[at(x)] = sf[at(x)] = stable;
  }
  f[0] = largest;
  return agePyramid(PyramidFrame{}, m, f, sm, sf, n);
}

std::vector<std::string> texts(const std::vector<PyramidLabel>& labels) {
  std::vector<std::string> t;
  for (const PyramidLabel& l : labels) t.push_back(l.text);
  return t;
}

TEST(Pyramid, BarHeightAndCounts) {
  const PyramidGeometry g17 = draw(17, 3);
  EXPECT_EQ(g17.h, 226);
  EXPECT_EQ(g17.femaleBars[0].text, "3");
  EXPECT_EQ(g17.maleBars[0].text, "1");
  const PyramidGeometry g18 = draw(18, 3);
  EXPECT_EQ(g18.h, 213);
  EXPECT_EQ(g18.femaleBars[0].text, "");
  // Class i's bar sits above the bar of class i - 1, the youngest at the bottom.
  EXPECT_EQ(g17.maleBars[0].top, 4320 - 226);
  EXPECT_EQ(g17.maleBars[16].top, 4320 - 17 * 226);
  EXPECT_EQ(g17.maleBars[0].left, 2280 - g17.maleBars[0].width);
  EXPECT_EQ(g17.femaleBars[0].left, 2280);
  EXPECT_FALSE(g17.femaleBars[1].visible);   // no animals: width 0, not shown
}

TEST(Pyramid, ScaleAndNumberLabels) {
  struct Case {
    float largest;
    int m, s;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {10, 10, 204, {" 2", " 4", " 6", " 8", " 10"}},
      {24, 24, 85, {" 4", " 8", " 12", " 16", " 20", " 24"}},
      {1, 1, 2040, {" 1"}},
      {100, 100, 20, {" 18", " 36", " 54", " 72", " 90"}},
      {2.5f, 2, 1020, {" 1", " 2"}},
      {1200, 1200, 2, {}},
      {4080, 4080, 0, {}},
      {1e30f, 1000000000, 0, {}},   // a count beyond any scale draws nothing wider
  };
  for (const Case& c : cases) {
    const PyramidGeometry g = draw(10, c.largest);
    EXPECT_EQ(g.m, c.m) << c.largest;
    EXPECT_EQ(g.s, c.s) << c.largest;
    if (!c.labels.empty()) {
      EXPECT_EQ(texts(g.femaleLabels), c.labels) << c.largest;
    }
    EXPECT_EQ(texts(g.maleLabels), texts(g.femaleLabels));
  }
  const PyramidGeometry half = draw(10, 2.5f);
  EXPECT_EQ(half.femaleBars[0].width, 2550);   // 0.5 x s beyond the label for 2
  EXPECT_EQ(draw(10, 1200).femaleBars[0].width, 2400);
  const PyramidGeometry huge = draw(10, 4080);
  EXPECT_EQ(huge.femaleBars[0].width, 0);
  EXPECT_EQ(huge.femaleLabels[0].left, 2280 - 200);
  const PyramidGeometry ten = draw(10, 10);
  EXPECT_EQ(ten.femaleLabels[0].left, 2280 + 2 * 204 - 200);
  EXPECT_EQ(ten.maleLabels[0].left, 2280 - 2 * 204 - 200);
  EXPECT_EQ(ten.maleLabels[0].top, 4320);
}

TEST(Pyramid, StableLineAtTwoDecimals) {
  const PyramidGeometry g = draw(10, 10, 3.456f);
  ASSERT_EQ(g.maleStable.size(), 10u);
  const int x = 2280 - static_cast<int>(std::nearbyint(3.46 * 204));
  EXPECT_EQ(g.maleStable[0].x2, x);   // class 0 starts on the horizontal axis
  EXPECT_EQ(g.maleStable[0].y2, 4320);
  EXPECT_EQ(g.maleStable[9].x1, 2280);   // and ends on the centre axis
  EXPECT_EQ(g.maleStable[9].y1, 4320 - 10 * g.h);
  EXPECT_EQ(g.femaleStable[0].x2, 2280 + (2280 - x));
}

TEST(Pyramid, NothingToScale) {
  Table zero{};
  Table halves{};
  halves[0] = 0.5f;
  EXPECT_FALSE(agePyramid(PyramidFrame{}, zero, zero, zero, zero, 10).drawable);
  EXPECT_FALSE(agePyramid(PyramidFrame{}, halves, zero, zero, zero, 10).drawable);   // 0.5 rounds to 0
  EXPECT_FALSE(agePyramid(PyramidFrame{}, halves, zero, zero, zero, 0).drawable);
}

}  // namespace

// A stable distribution wider than every actual class (the sample's young
// females: 1.81 against classes of 1) stays inside the frame: the scale
// takes it in, and the number labels run out to it.
TEST(Pyramid, AStableLineWiderThanTheBarsStaysInsideTheFrame) {
  const PyramidFrame f;
  for (float stable : {1.81f, 2.0f, 7.25f}) {
    SCOPED_TRACE(stable);
    const PyramidGeometry g = draw(10, 1, stable);
    ASSERT_TRUE(g.drawable);
    EXPECT_GE(g.m, static_cast<int>(std::ceil(stable)));
    for (const auto* line : {&g.maleStable, &g.femaleStable})
      for (const PyramidSegment& s : *line)
        for (int x : {s.x1, s.x2}) {
          EXPECT_GE(x, f.c - (f.R - f.c));
          EXPECT_LE(x, f.R);
        }
  }
}
