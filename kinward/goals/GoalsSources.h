// Where the goals' figures come from and where their plan goes: the
// demography's model values and the genetic summary, and the demography's
// reproductive planning.
#pragma once

#include "goals/GoalsModel.h"

namespace kw {
struct Project;
}
namespace demography {
class DemogModel;
}
namespace genetics {
class GenesWorkspace;
}

namespace goals {

GoalsInputs goalsInputs(const kw::Project& project, const demography::DemogModel& demog,
                        genetics::GenesWorkspace& genes);

// The plan's target, growth rate and years into the planning values and
// boxes, then the plan worked out afresh.
void handPlan(demography::DemogModel& demog, const PlanHandOff& plan);

}  // namespace goals
