// Puts the demography workspace into the main window: the workspace
// registered with the project session so that saving, opening, set-up and
// closing reach it, the demography window, and the shell's demography
// commands. Project creation's
// loading calls are joined to it at the composition root.
#pragma once

class MDIForm1;

namespace graphs {
class Graphs;
}

namespace demography {

class DemogWorkspace;

// The workspace lives as long as the main window.
DemogWorkspace& installDemography(MDIForm1& main);

// The Graph menu's demography graphs and the graph pop-up of the window's
// graphs and pyramid.
void installDemogGraphs(MDIForm1& main, graphs::Graphs& graphs);

// The demography window shows the data just loaded into the open project.
void demographyReloaded(MDIForm1& main);

}  // namespace demography
