// Puts the demography workspace into the main window: the workspace
// registered with the project session so that saving, opening, set-up and
// closing reach it, project creation's loading calls, and the shell's
// demography command.
#pragma once

class MDIForm1;

namespace demography {

class DemogWorkspace;

// The workspace lives as long as the main window.
DemogWorkspace& installDemography(MDIForm1& main);

}  // namespace demography
