// The genetics workspace in the shell's project life: it holds the
// workspace's state and its analysis run, writes and reads the genetics block
// of the project file (through a staging copy while a project is opened),
// reloads an opened project's results, and ends the run and the library
// session when the project closes.
//
// The genetics window plugs in as the view (GenesRunHost); until it is set
// the results are loaded and kept without being shown, and messages go to the
// shell's Messages.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "genetics/AcceptSelection.h"
#include "genetics/AnalysisRun.h"
#include "genetics/GenesBlock.h"
#include "genetics/GenesOptions.h"
#include "shell/Messages.h"
#include "shell/Project.h"
#include "shell/Workspaces.h"

namespace genetics {

// The services the run uses; the program passes the Qt ones, tests stand-ins.
struct GenesServices {
  kw::ProgramStarter* engine = nullptr;
  kw::PollTimer* timer = nullptr;
  KinlibSession* session = nullptr;
  DemographyLink* demog = nullptr;  // required
};

class GenesWorkspace : public kw::GeneticsWorkspace, private GenesRunHost {
 public:
  // `live` is the shell's open project (its flags and overview labels are
  // kept current); `programFolder` is where the engine lives.
  GenesWorkspace(kw::Project& live, kw::Messages& messages, GenesServices services,
                 std::string programFolder);

  // ---- the shell's interface
  void beginRead() override;
  void commitRead(const kw::Project& project) override;
  void discardRead() override;
  void close() override;
  void moved(const kw::Project& project) override;
  void genesSave(kw::ProjectFileWriter& w, const kw::Project& project) override;
  void genesReadFromSave(kw::ProjectFileReader& r, kw::Project& staged) override;
  void closeSession() override;
  void reloadResults(const kw::Project& project) override;
  WorkingFiles workingFiles() const override;

  // ---- project creation's calls
  // The pedigree of the open project becomes its batch input and the
  // selection lists are filled (no analysis starts); a failure is shown.
  SetupResult genesInit(const std::string& geneticFile);
  // The reproductive value files from the demography's tables.
  void writeVx();

  // ---- the genetic-data reload's call
  // genesInit for a new pedigree; once it is taken, an analysis still under
  // way on the old data is ended, so that its results never load over the
  // new selection. A refused pedigree changes nothing, the run included.
  SetupResult takeNewData(const std::string& geneticFile);

  // ---- the genetics window's and menus' operations
  bool genesInit2(const std::string& name, bool rerun);
  void genesReset(bool chkOffspring, bool chkCull);
  // With the genetics window's two age-structure boxes as the project holds them.
  void genesReset();
  void genesClose();
  // The poll's tick (the Qt timer calls it; tests may too).
  void tick();

  // ---- the selection screen and the creation window
  SelectionScreen& selection() { return selection_; }
  CreationGrid& creation() { return creation_; }
  // Fills the selection tables from <projectFolder>/<name>.tmp; a failure is shown.
  bool readSelectionData(const std::string& name);
  bool selectionListsEmpty() const { return selection_.current.empty(); }
  // The identifiers of the batch input file (new animals must not take them).
  std::set<std::string> studbookIds() const;
  CreateResult createIndividuals();
  // Accept: the pending changes into the batch input file, then the run. An
  // open library session is closed first: the engine rewrites its files.
  AcceptOutcome acceptIt();
  // "Apply cullings to age structure data" is offered when the selection
  // also drives the age structure, and stays on show while it is ticked: an
  // opened project does not know the selection's choice, yet its removals
  // are still out of the age structure, and the keeper must be able to see
  // that and put them back.
  bool chkCullVisible() const { return model_.selectionFlag || ageStructureBox(false); }
  // The genetics window's "Include offspring in age structure data" (offspring)
  // and "Apply cullings to age structure data" boxes, kept with the project.
  bool ageStructureBox(bool offspring) const {
    return (offspring ? live_.windows.chkOffspring : live_.windows.chkCull) == 1;
  }
  void setAgeStructureBox(bool offspring, bool on) {
    (offspring ? live_.windows.chkOffspring : live_.windows.chkCull) = on ? 1 : 0;
  }
  // The Ne/N line of the genetic summary: the loaded results' or, before the
  // reload of an opened project, the one saved with it.
  std::string neRatioLine() const;

  void setView(GenesRunHost* view) { view_ = view; }
  // Parts that show figures of the genetic results follow them: each
  // listener hears true after every load of results (a new library session
  // with it) and false when the results on show are dropped (a failed run
  // sends the keeper back to the selection, or their library session is
  // closed before the next run's load).
  void onResultsChanged(std::function<void(bool loaded)> listener) {
    resultsListeners_.push_back(std::move(listener));
  }
  // The engine's progress lines go here too (EngineConsole).
  void setConsole(GenesRunHost* console) { console_ = console; }
  // The pairing screens, which book the decisions into the library session
  // (the pairing area installs them). Until they are set a load books no
  // decisions: the saved ones wait in the lists, and are saved with them.
  void setPairingScreens(PairingScreens* screens);

  GenesModel& model() { return model_; }
  GenesWindowState& window() { return window_; }
  AnalysisRun& run() { return *run_; }
  OptionControls& options() { return options_; }
  KinlibSession& library() { return *services_.session; }
  // Captions restored from the block (lblCurrentNe, lblNeNRatio, lblGD) until the reload replaces them.
  const Captions& restoredCaptions() const { return restored_; }

 private:
  // GenesRunHost: overview labels and messages here, the rest to the view.
  void showMessage(const std::string& text) override;
  void setBusy(bool busy) override;
  void showProgress(const std::string& line) override;
  void endProgress() override;
  void resetWindow() override;
  void resultsDropped() override;
  void backToSelection(const SetupResult& setup) override;
  void resultsShown(const GenesDisplay& display, bool showWindow) override;

  void syncProject(const kw::Project& p);
  void takeSetup(const SetupResult& setup);
  GenesBlockState blockState() const;

  kw::Project& live_;
  kw::Messages& messages_;
  GenesServices services_;
  GenesModel model_;
  GenesWindowState window_;
  OptionControls options_;
  SelectionScreen selection_;
  CreationGrid creation_;
  Captions restored_;
  std::unique_ptr<AnalysisRun> run_;
  GenesRunHost* view_ = nullptr;
  GenesRunHost* console_ = nullptr;
  std::optional<GenesBlockState> staged_;
  std::vector<std::function<void(bool)>> resultsListeners_;
};

}  // namespace genetics
