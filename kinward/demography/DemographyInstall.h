// Puts the demography workspace into the main window: the workspace
// registered with the project session so that saving, opening, set-up and
// closing reach it, the demography window, and the shell's demography
// commands. Project creation's
// loading calls are joined to it at the composition root.
#pragma once

class MDIForm1;

namespace demography {

class DemogWorkspace;

// The workspace lives as long as the main window.
DemogWorkspace& installDemography(MDIForm1& main);

// The demography window shows the data just loaded into the open project.
void demographyReloaded(MDIForm1& main);

}  // namespace demography
