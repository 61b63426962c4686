// What the tool bar's buttons, the overview panel's descriptors and a few
// menu items do, decided here from the project's flags and carried out
// through a host: the main window in the program, a recording fake in tests.
#pragma once

#include <string>

namespace actions {

inline const std::string kGoalsNeedBoth =
    "You must complete both demographic and genetic analyses before moving on to Population "
    "Objectives.";
inline const std::string kMetaNeedsGenes =
    "You must complete genetic calculations before using this section";
inline const std::string kPairwellWait = "Please wait while Pairwell files are created.";
inline const std::string kPairwellDone =
    "Done!  You can run Pairwell at a later time after finishing your work in Kinward.";
inline const std::string kWizardNotThere =
    "The necessary calculations have not yet been completed.  Please proceed by clicking "
    "\"next>>\" or \"<<back\" above.";
inline const std::string kRunGenesNow =
    "Genetic calculations have not yet been run.  Would you like to run the calculations now?";
inline const std::string kTimeWindowCaution =
    "Caution: these data are only meaningful as far back as the time window used in the genetic "
    "export from Studline.";
inline const std::string kGoalsNotCalculated = "Goals have not yet been calculated!";

class Host {
 public:
  virtual ~Host() = default;
  // Project flags and files.
  virtual bool wizardMode() const = 0;
  // True when guided mode has got to step k (its step label is enabled).
  virtual bool wizardStepReached(int k) const = 0;
  virtual bool demogDone() const = 0;
  virtual bool genesDone() const = 0;
  virtual bool goalsDone() const = 0;
  virtual bool noGenes() const = 0;
  virtual bool genesReload() const = 0;
  virtual void setGoalsDone() = 0;
  virtual void setMetaDone() = 0;
  virtual void clearGenesReload() = 0;
  // The batch input file <projectFolder>/<projectName>.tmp exists, not empty.
  virtual bool batchInputExists() const = 0;

  // The user.
  virtual void message(const std::string& text) = 0;
  virtual bool askYesNo(const std::string& text) = 0;
  virtual void setBusy(bool busy) = 0;

  // Views and windows, by object name. Showing or hiding loads the window.
  virtual void switchView(const std::string& view) = 0;
  virtual void showWindow(const std::string& name) = 0;
  virtual void hideWindow(const std::string& name) = 0;

  // The workspaces' operations.
  virtual void demogSelectTab(int tab) = 0;         // 1-based tab of frmDemog
  virtual void demogInit2() = 0;                    // works out and shows demography
  virtual void demogShowFirstPanel() = 0;
  virtual void genesSelectPanel(int panel) = 0;     // 1-based; 8 has no tab
  virtual void genesRerun() = 0;                    // genesInit2 with rerun False
  virtual bool selectionListsEmpty() = 0;           // first cell of VSCullCurrent empty
  virtual void readSelectionData() = 0;
  virtual void genesReset() = 0;
  virtual void goalsReset() = 0;                    // prepSingle, then prepMulti
  virtual void writePairwellFile() = 0;             // the library's Varnel
};

// The tool bar's buttons, by object name: ssClipboard, ssDemography,
// ssGenetics, ssGoals, ssPairwell, ssMeta.
void toolbarClick(const std::string& button, Host& host);

// The overview panel's thirteen descriptors (lblNLabel, ...).
struct Descriptor {
  std::string name;
  int step;             // guided-mode step that must have been reached
  enum Group { Demography, Genetics, Goals } group;
  int tab;              // the window's tab (genetics panel 8 has none)
};
const Descriptor* findDescriptor(const std::string& name);
void descriptorClick(const std::string& name, Host& host);

// Menu items whose decisions belong to the shell.
void genesResetData(Host& host);  // Data > Genetics > Reset Data
void goalsResetData(Host& host);  // Data > Goals > Reset Data

}  // namespace actions
