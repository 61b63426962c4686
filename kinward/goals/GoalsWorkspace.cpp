/*
 * Saves the single grid and goal boxes with the project, and keeps a read goals block staged until
 * commit, when the model is reset and then takes the saved values.
 */
#include "goals/GoalsWorkspace.h"

namespace goals {

void GoalsWorkspace::capSave(kw::ProjectFileWriter& w, const kw::Project&) {
  writeGoalsBlock(w, GoalsBlockState{model_.single(), model_.singleGoal()});
}

void GoalsWorkspace::capRead(kw::ProjectFileReader& r, kw::Project&) { staged_ = readGoalsBlock(r); }

void GoalsWorkspace::commitRead(const kw::Project&) {
  model_.reset();
  if (staged_) {
    model_.single() = staged_->single;
    GoalBoxes& g = model_.singleGoal();
    g.gd = staged_->goal.gd;
    g.years = staged_->goal.years;
    g.gdDuring = staged_->goal.gdDuring;
    g.yearsDuring = staged_->goal.yearsDuring;
    model_.derived = true;
  }
  // Dropped once applied, so a later commit without a fresh read restores nothing.
  staged_.reset();
  if (changed) changed();
}

void GoalsWorkspace::close() {
  model_.reset();
  staged_.reset();
  if (changed) changed();
}

}  // namespace goals
