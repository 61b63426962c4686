// What the main window's own commands (the tool bar, the overview panel, the
// menus, the start screen, project set-up and the program's end) ask of the
// parts of the program installed into it: one small set per part. Each part's
// install function fills in its own set, and the composition root the calls
// that join two parts; a part touches no other part's set. A call left empty
// does nothing (or answers as noted), so the main window works with any
// parts installed and a test fills in only the set it needs.
#pragma once

#include <functional>
#include <string>

namespace kw {

// The demography workspace's windows.
struct DemographyCalls {
  std::function<void(int)> demogSelectTab;       // 1-based tab of frmDemog
  std::function<void()> demogInit2;              // works out and shows demography
  std::function<void()> demogShowFirstPanel;     // with the tabs
  std::function<void(int)> demogOpenPanel;       // 0-based panel alone, no tabs
};

// The genetics workspace.
struct GeneticsCalls {
  std::function<void(int)> genesSelectPanel;     // 1-based; 8 has no tab
  std::function<void(int)> genesOpenPanel;       // 0-based panel alone, no tabs
  std::function<void()> genesShowFirstPanel;     // with the tabs
  std::function<void()> genesRerun;              // genesInit2 with rerun False
  std::function<bool()> selectionListsEmpty;     // unset: empty
  std::function<void()> readSelectionData;
  // genesInit: the selection lists afresh from the genetic data file; an
  // analysis still under way ends, so its results never load over them.
  std::function<bool()> genesInit;
  std::function<void()> genesReset;
  std::function<void()> writePairwellFile;       // the library's Varnel
  std::function<std::string()> neRatioLine;      // the genetic summary's Ne/N line
};

// The population objectives.
struct GoalsCalls {
  std::function<void()> goalsReset;              // prepSingle, then prepMulti
};

// Guided mode.
struct GuidedModeCalls {
  std::function<bool(int)> wizardStepReached;    // unset: every step reached
  std::function<void(int)> drawStepLabels;
  std::function<void(int)> resumeGuidedMode;
  std::function<void(int)> startGuidedMode;
  // Ends guided mode without asking, with the project it was leading.
  std::function<void()> endGuidedMode;
};

// The start screen's buttons.
struct StartScreenCalls {
  std::function<void()> showNewProject;          // the new-project window, modal
  std::function<void()> showProjectOpen;         // the sample project's open dialog
};

// The glossary, which project set-up opens and the program's end closes.
struct GlossaryCalls {
  std::function<bool()> open;                    // unset: opened
  std::function<void()> close;
};

}  // namespace kw
