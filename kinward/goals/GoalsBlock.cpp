#include "goals/GoalsBlock.h"

#include <cmath>

#include "textio.h"

namespace goals {

namespace {

// The ranges a saved value must lie in: what the screen's own checks and the
// solver's model let through.
struct Range {
  double lo, hi;
};
constexpr double kBig = 1e9;
constexpr Range kCellRanges[kRows] = {
    {0, 1000},   // generation length
    {0, 100},    // growth rate
    {0, kBig},   // current size
    {0, kBig},   // effective size
    {0, 100},    // Ne/N
    {0, 1},      // gene diversity
    {0, kBig},   // ceiling
    {0, kBig},   // size needed
    {0, kBig},   // founders per event
    {-kBig, kBig}, {-kBig, kBig}, {-kBig, kBig},  // addition years
    {0, kBig}};  // FGE per founder

bool inRange(const std::string& text, Range range) {
  std::string t = text;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty()) return true;
  const auto v = textio::parseDouble(t);
  return v && std::isfinite(*v) && *v >= range.lo && *v <= range.hi;
}

}  // namespace

void writeGoalsBlock(kw::ProjectFileWriter& w, const GoalsBlockState& s) {
  for (const std::string& cell : s.single) w.item(cell);
  w.line(s.goal.gd);
  w.line(s.goal.years);
  w.line(s.goal.gdDuring);
  w.line(s.goal.yearsDuring);
}

GoalsBlockState readGoalsBlock(kw::ProjectFileReader& r) {
  GoalsBlockState s;
  for (int row = 0; row < kRows; ++row) {
    if (r.atEnd()) r.fail("The goals block ends early.");
    s.single[row] = r.readTextField();
    if (!inRange(s.single[row], kCellRanges[row]))
      r.fail(std::string("The goals value \"") + kSingleLabels[row] + "\" is out of range.");
  }
  std::string* boxes[] = {&s.goal.gd, &s.goal.years, &s.goal.gdDuring, &s.goal.yearsDuring};
  constexpr Range kBoxRanges[] = {{0, 100}, {10, 200}, {0, 100}, {0, 1000}};
  for (int i = 0; i < 4; ++i) {
    if (r.atEnd()) r.fail("The goals block ends early.");
    *boxes[i] = r.readLine();
    if (!inRange(*boxes[i], kBoxRanges[i])) r.fail("A goal of the goals block is out of range.");
  }
  return s;
}

}  // namespace goals
