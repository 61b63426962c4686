// The goals block of the project file (after "GOALS:" and a true goals-done
// flag): the thirteen values of the single parameter grid, each as a quoted
// text, then the four goal boxes as plain lines.
#pragma once

#include "goals/GoalsModel.h"
#include "shell/ProjectFileStream.h"

namespace goals {

struct GoalsBlockState {
  Grid single{};
  GoalBoxes goal;
};

void writeGoalsBlock(kw::ProjectFileWriter& w, const GoalsBlockState& s);
// Throws kw::ProjectFileError for a block cut short or holding a value the
// goals could not work with (a cell or box that is no number, or out of
// its range), so that the project open now stays.
GoalsBlockState readGoalsBlock(kw::ProjectFileReader& r);

}  // namespace goals
