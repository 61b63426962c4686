#include "demography/AgePyramid.h"

#include <algorithm>
#include <cmath>

#include "textio.h"

namespace demography {

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x); }
// Positions stay within what an int holds, however large a count is.
int rnd(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(roundEven(v), -1.0e9, 1.0e9));
}

// The grid's "0.00" text read back as a number.
double twoDecimals(float v) { return textio::parseDouble(fixed(v, 2)).value_or(0.0); }

}  // namespace

PyramidGeometry agePyramid(const PyramidFrame& f, const Table& AxMale, const Table& AxFemale,
                           const Table& stableMale, const Table& stableFemale, int n) {
  PyramidGeometry g;
  n = std::min(n, kMaxAgeClass);
  if (n < 1) return g;
  g.h = rnd(static_cast<double>(f.b - f.t) / n);
  int m = 0;
  for (int i = 0; i < n; ++i)
    for (float v : {AxMale[at(i)], AxFemale[at(i)]})
      if (v > static_cast<float>(m)) m = rnd(v);
  // The stable distribution can run wider than any class of the actual
  // one (it is spread over the same total); the scale takes it in, so its
  // line stays inside the pyramid's frame.
  for (int i = 0; i < n; ++i)
    for (float v : {stableMale[at(i)], stableFemale[at(i)]})
      if (std::isfinite(v) && v > static_cast<float>(m)) m = rnd(std::ceil(twoDecimals(v)));
  g.m = m;
  if (m < 1) return g;
  g.drawable = true;
  g.s = rnd(static_cast<double>(f.R - f.c) / m);
  const int s = g.s, h = g.h;
  for (int i = 0; i < n; ++i) {
    for (bool male : {true, false}) {
      const float count = male ? AxMale[at(i)] : AxFemale[at(i)];
      PyramidBar bar;
      bar.width = rnd(static_cast<double>(count) * s);
      bar.left = male ? f.c - bar.width : f.c;
      bar.top = f.b - (i + 1) * h;
      bar.height = h;
      if (h > kPyramidLabelHeight) bar.text = general(roundEven(count * 10.0) / 10.0);
      bar.visible = bar.width > 0;
      (male ? g.maleBars : g.femaleBars).push_back(bar);
    }
  }
  for (bool male : {true, false}) {
    const Table& stable = male ? stableMale : stableFemale;
    const int sign = male ? -1 : 1;
    auto point = [&](int i) {
      if (i >= n) return std::pair{f.c, f.b - n * h};
      return std::pair{f.c + sign * rnd(twoDecimals(stable[at(i)]) * s), f.b - i * h};
    };
    auto& line = male ? g.maleStable : g.femaleStable;
    for (int i = 0; i < n; ++i) {
      auto [x1, y1] = point(i + 1);
      auto [x2, y2] = point(i);
      line.push_back({x1, y1, x2, y2});
    }
  }
  const int q = std::max(1, rnd((m + 1) * 0.18));
  for (int j = q; j <= m; j += q) {
    for (bool male : {true, false}) {
      PyramidLabel l;
      l.left = (male ? f.c - j * s : f.c + j * s) - 200;
      l.top = f.b;
      l.text = " " + std::to_string(j);
      (male ? g.maleLabels : g.femaleLabels).push_back(l);
    }
  }
  return g;
}

}  // namespace demography
