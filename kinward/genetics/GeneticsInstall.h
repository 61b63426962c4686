// Puts the genetics workspace into the main window: the engine started by
// QProcess, the 100 ms poll on a QTimer, the library loaded from the program
// folder, the engine's progress window, the workspace registered with the
// project session so that saving, opening, set-up and closing reach it, and
// the workspace's windows (genetics window, selection, new individuals,
// options) with the menu items, tool bar button and overview panel calls
// that show them.
#pragma once

#include <functional>
#include <string>

class QWidget;

class MDIForm1;

namespace genetics {

class DemographyLink;
class GenesWorkspace;

// The workspace lives as long as the main window. `demog` is the demography
// workspace whose age tables the analysis recounts; it outlives the main
// window's parts. The engine and the library are found in programFolder
// (empty: the program's own folder).
GenesWorkspace& installGenetics(MDIForm1& main, DemographyLink& demog, const std::string& programFolder = {});

// The page that each genetics window made from now on shows on result panel
// `panel` (0-based), made by `make` as a child of the panel. For the parts
// installed after the genetics workspace.
void setGenesPanelPage(MDIForm1& main, int panel, std::function<QWidget*(QWidget* parent)> make);

}  // namespace genetics
