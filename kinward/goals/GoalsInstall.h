// Puts the goals workspace into the main window: the solver loaded by name
// from the program folder, the workspace registered with the project session
// (its block saved and read with the project), the goals screen as the
// window "frmCapacity", and the goals-reset call of the Data menu.
#pragma once

#include <string>

class MDIForm1;

namespace demography {
class DemogModel;
}
namespace genetics {
class GenesWorkspace;
}

namespace goals {

class GoalsWorkspace;

// The workspace lives as long as the main window. Its figures come from
// `demog` and `genes`; the plan it solves goes to `demog`'s reproductive
// planning. The solver is found in programFolder (empty: the program's own
// folder).
GoalsWorkspace& installGoals(MDIForm1& main, demography::DemogModel& demog, genetics::GenesWorkspace& genes,
                            const std::string& programFolder = {});

}  // namespace goals
