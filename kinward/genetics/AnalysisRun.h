// The analysis run: starts the analysis engine on the project's batch input
// file (or, for a saved project, writes the completion marker itself so that
// the results already in the project folder are reloaded), polls every
// 100 ms for the engine's completion marker, loads the result files, opens
// the genetic management library's session over them and replays the pairs
// and removals saved with the project. Also the workspace's reset and close.
//
// Everything the run reaches outside the model (the started program, the
// timer, the library, the pairing screens and the window) is an interface,
// so that tests drive the poll tick by tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genetics/Census.h"
#include "genetics/DemographyLink.h"
#include "genetics/GenesProject.h"
#include "completion_marker.h"
#include "shell/Seams.h"
#include "genetics/GenesRecords.h"
#include "genetics/GenesSetup.h"
#include "genetics/KinshipViewer.h"
#include "genetics/ResultReaders.h"

namespace genetics {

inline constexpr const char* kMarkerName = completion::kKincalc;
inline constexpr const char* kReloadStatus = "not rerun at startup...";
inline constexpr int kPollIntervalMs = 100;
// Ticks the run still waits for the marker after the engine has ended.
inline constexpr int kMarkerGraceTicks = 20;

inline constexpr const char* kCalcErrorMessage =
    "There was an error during genetic calculations.  Please check that the names of your data "
    "files are short strings with no spaces.  Any new individuals you may have created during "
    "selection could also be the cause of the problem.  You will now be returned to animal "
    "selection.";
inline constexpr const char* kRunPendingMessage =
    "The genetic calculations are still running. Please wait until they have finished.";

// The library session as the run and the replay call it. Answers are the
// library's texts; a library that cannot be loaded answers "Error: ...".
class KinlibSession : public LibrarySession {
 public:
  virtual std::string openwg2(const std::string& name, const std::string& options) = 0;
  virtual std::string vbtake1(const std::string& id) = 0;
  virtual std::string vbaddn(const std::string& sire, const std::string& dam) = 0;
  virtual std::string vbadd0(const std::string& sire, const std::string& dam) = 0;
  // The previews, the offspring the last vbaddn made and the per-animal
  // figures, as the pairing screens ask them. A session without them answers
  // errors and no values.
  virtual std::string tryn(const std::string& sire, const std::string& dam) {
    (void)sire, (void)dam;
    return "Error: No analysis session is open.";
  }
  virtual std::string vbcull1(const std::string& id) {
    (void)id;
    return "Error: No analysis session is open.";
  }
  virtual std::string vboffspring() { return "Error: No analysis session is open."; }
  // Writes the Pairwell file of the open session.
  virtual std::string Varnel() { return "Error: No analysis session is open."; }
  // The project was saved under the name given, in the current folder: the
  // open session writes that project's files from now on. "Results: ..."
  // when it does; otherwise it writes where it did.
  virtual std::string moveSession(const std::string& name) {
    (void)name;
    return "Error: No analysis session is open.";
  }
  virtual double vbgetmeankin(const std::string& id) { return (void)id, -1.0; }
  virtual double vbgetkinvalue(const std::string& id) { return (void)id, -1.0; }
  virtual double vbgetuniq1(const std::string& id) { return (void)id, -1.0; }
  virtual double vbgetprloss(const std::string& id) { return (void)id, -1.0; }
  // Runs the session's gene drop again (genome uniqueness and allele loss of
  // every living animal): 1 when done, 0 when it could not be.
  virtual int redrop() { return 0; }
  // How many messages the library has raised for the user so far: a call
  // during which this grows was refused, whatever its answer says.
  virtual long alertCount() const { return 0; }
};

class AnalysisRun;

// What the run asks of the pairing and removal screens.
class PairingScreens {
 public:
  virtual ~PairingScreens() = default;
  // The run that loads the results the screens show (the screens start it
  // again when their removals are undone).
  virtual void attachRun(AnalysisRun& run) { (void)run; }
  virtual void fillMateLists() = 0;
  virtual void fillCullList() = 0;
  // After removals and after pairs: either renews the removal list and both
  // mate lists from the session, so one refill after a batch of decisions
  // of both kinds is enough.
  virtual void refillCulling() = 0;
  virtual void refillPairings() = 0;
  virtual void cullById(const std::string& id) = 0;
  virtual void addTypedMating(const std::string& sire, const std::string& dam, int16_t litter) = 0;
  virtual void addTypedPairing(const std::string& sire, const std::string& dam) = 0;
  // Rows of the removal list, and their sex-and-age codes (age x 1000 + sex letter code).
  virtual int culledCount() const = 0;
  virtual std::vector<int> cullSexAgeCodes() const = 0;
  // Empties the lists of accepted pairs and removals.
  virtual void clearDecisionLists() = 0;
  // The decisions leave the demography's age tables. Screens that keep
  // account of what they put into the tables take back exactly that and
  // answer true; the others answer false, and the reset puts back the
  // offspring counted and the removals listed, as the boxes say.
  virtual bool releaseAges() { return false; }
  // The genetics window's summary captions as the decisions booked since the
  // load left them; empty when the load's own captions stand.
  virtual Captions summaryCaptions() const { return {}; }
  // The project is closed: the screens as a window loaded afresh shows them.
  virtual void closeScreens() {}
  // Previews the first sire with the first dam and the removal of the first
  // animal listed, against the summary now on show.
  virtual void previewFirstRows() {}
  // The saved pairs and removals have been booked again after a load.
  virtual void replayDone() {}
};

// What the window shows of a load.
struct GenesDisplay {
  ResultGrid founders;      // VSFounderStats
  ResultGrid individuals;   // vsIndividual
  ResultGrid inbreeding;    // VSInbreeding
  Captions captions;        // summary labels; "frmPVW." ones are the overview panel's
                            // (a reload of saved results leaves lblNe out)
  std::vector<std::string> filterConditions;   // lblOtherInfo(0 ..)
  std::string barCaption;   // lblBar
  std::string note;         // for the user (no living animal)
};

// The window and the user, as the run speaks to them.
class GenesRunHost {
 public:
  virtual ~GenesRunHost() = default;
  virtual void showMessage(const std::string& text) = 0;
  // The hourglass, from the start of a run to the end of its load, and
  // through a set-up.
  virtual void setBusy(bool busy) { (void)busy; }
  // One line the engine printed while it runs (in place of its console).
  virtual void showProgress(const std::string& line) { (void)line; }
  virtual void endProgress() {}
  // The genetics window is unloaded and loaded again hidden: grids and labels go.
  virtual void resetWindow() {}
  // The library session of the results on show is closed before a new load
  // brings the next one: nothing can be asked of those results any more.
  virtual void resultsDropped() {}
  // After a failed run the set-up has rebuilt the batch input: show the selection.
  virtual void backToSelection(const SetupResult& setup) { (void)setup; }
  // A load is done: show its grids and labels (panel 0, tab 1); the window
  // itself only when showWindow (not after a reload of a saved project).
  virtual void resultsShown(const GenesDisplay& display, bool showWindow) {
    (void)display;
    (void)showWindow;
  }
};

// The project values and flags the run reads and sets.
struct RunProject {
  GenesProject project;
  std::string species;
  std::string programFolder;   // where the engine lives
  std::string geneticFolder;   // where the filter conditions copy lives
  bool genesDone = false;
};

class AnalysisRun {
 public:
  // The pairing screens may come later (setPairingScreens): until they are
  // there a load fills no lists and replays nothing, and the saved
  // decisions wait in the lists for the next load that has them.
  AnalysisRun(GenesModel& model, GenesWindowState& window, DemographyLink& demog, kw::ProgramStarter& engine,
              kw::PollTimer& timer, KinlibSession& session, PairingScreens* pairing, GenesRunHost& host)
      : model_(model), window_(window), demog_(demog), engine_(engine), timer_(timer),
        session_(session), pairing_(pairing), host_(host) {
    if (pairing_) pairing_->attachRun(*this);
  }

  RunProject& project() { return project_; }
  const RunProject& project() const { return project_; }
  CensusModel& census() { return census_; }
  const KinshipViewer& kinship() const { return kinship_; }
  const GenesDisplay& display() const { return display_; }
  // The inbreeding list's rows (record 0 empty).
  const std::vector<IndividualRec>& inbreeding() const { return inbreeding_; }

  // Starts a run (rerun: reload the results already in the project folder).
  // Returns at once; false when it was refused or could not start (the user
  // has had the message). `name` is the caller's copy of the project name;
  // the run always uses the project's own.
  bool genesInit2(const std::string& name, bool rerun);
  // One timer tick: the poll, and the load once the marker is complete.
  void tick();
  bool pending() const { return pending_; }

  // The genetic set-up of a new project: the pedigree becomes the batch
  // input and the selection lists are filled, under the hourglass; no
  // analysis starts.
  SetupResult setUp();
  // Undoes every pair and removal and runs the analysis again.
  void genesReset(bool chkOffspring, bool chkCull);
  // The project or the program ends: no poll, no engine, no session.
  void genesClose();
  // Forgets the loaded results and the census (the project is closed).
  void clearResults();
  // The pairing screens the loads fill and replay into; null until they exist.
  const PairingScreens* pairing() const { return pairing_; }
  void setPairingScreens(PairingScreens* pairing) {
    pairing_ = pairing;
    if (pairing_) pairing_->attachRun(*this);
  }

  // The project now lives at another place (a Save Project As copy with the
  // session's files beside it): the open session goes on there, writing the
  // copy's files alone, or, where it cannot, is closed, so that it writes
  // nothing more into the project left behind.
  void projectMoved();

  // The culling file the library appends each removal to.
  std::string cullingFile() const { return project_.project.file(".cul"); }
  // Makes the culling file hold exactly the removals in force (cullIDs);
  // false, with the reason, when it cannot be written.
  bool writeCullingLedger(std::string* error);
  // The removals are undone: the session closes, the culling file is
  // emptied of them and the analysis runs again on the unchanged batch
  // input; the load that follows books the accepted pairs again. False when
  // a run is still under way (the user has had the message) or could not start.
  bool rerunWithoutRemovals();

 private:
  void failRun(const std::string& message, bool toSelection);
  bool loadResults(std::string* why);
  void openSession();
  // Closes the session of the results on show, outside a load.
  void dropSession();
  void replay();
  void finish();

  GenesModel& model_;
  GenesWindowState& window_;
  DemographyLink& demog_;
  kw::ProgramStarter& engine_;
  kw::PollTimer& timer_;
  KinlibSession& session_;
  PairingScreens* pairing_;
  GenesRunHost& host_;

  RunProject project_;
  CensusModel census_;
  KinshipViewer kinship_;
  GenesDisplay display_;
  std::vector<IndividualRec> inbreeding_;
  bool pending_ = false;
  bool engineStarted_ = false;
  bool sameAnimals_ = false;   // the run under way analyses the animals of the last one
  int graceTicks_ = 0;
};

// The status line of a completion marker's text, when the marker is complete:
// two lines, the second ended, or (once the writer has ended) present.
std::optional<std::string> markerStatus(const std::string& bytes, bool writerEnded);
// A status line that starts with "Error" or contains "Cannot" is a failure.
bool statusFailed(const std::string& status);

// Writes the identifiers into the culling file as the library writes them
// (blanks removed, right-aligned in six characters, CR LF), in place: the
// library may hold the file open for appending, and its next line must land
// after these. A missing file stays missing when there is nothing to write.
// Never through a link, never into a file that is not a plain file of its own.
bool writeCullingFile(const std::string& path, const TextList& ids, std::string* error);

}  // namespace genetics
