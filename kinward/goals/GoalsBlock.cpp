/*
 * Writes the goals block and reads it back in the same order: first each single grid cell through
 * the writer's item call, then the four goal boxes as plain lines. Every value read is checked
 * against its row's or box's domain.
 */
#include "goals/GoalsBlock.h"

namespace goals {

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
    // A blank cell passes admits, so only text that is no number or that lies out of range stops
    // the read.
    if (!admits(cellDomain(row), s.single[row]))
      r.fail(std::string("The goals value \"") + kSingleLabels[row] + "\" is out of range.");
  }
  std::string* boxes[] = {&s.goal.gd, &s.goal.years, &s.goal.gdDuring, &s.goal.yearsDuring};
  // The order matches boxes: the two diversity boxes share one domain, and the two year boxes
  // share the other.
  const Domain* domains[] = {&kGoalGDDomain, &kGoalYearsDomain, &kGoalGDDomain, &kGoalYearsDomain};
  for (int i = 0; i < 4; ++i) {
    if (r.atEnd()) r.fail("The goals block ends early.");
    *boxes[i] = r.readLine();
    if (!admits(*domains[i], *boxes[i])) r.fail("A goal of the goals block is out of range.");
  }
  return s;
}

}  // namespace goals
