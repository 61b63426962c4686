// Reloading genetic data into an open project (Data > Genetics > New Data):
// a new pedigree file is taken as it is; a studbook table is converted by
// pedprep into the project's pedigree file while a 200 ms poll waits. Either
// way the genetics workspace then rebuilds the batch input from the new
// pedigree and the user goes on to the animal selection.
//
// A reload that fails (a cancelled box, pedprep failing or not finishing,
// Cancel during the wait, a pedigree the workspace refuses) leaves the
// project as it was: its genetic file and folder, its pedigree file, its
// batch input and analysis results, and the genetics window. The wait ends
// after kPollLimit polls or on Cancel, which also end pedprep, and soon after
// a pedprep that ended without its marker; pedprep writes into a folder of
// its own and its pedigree replaces the project's only once it is complete.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "create/CreationServices.h"
#include "create/DemogReload.h"
#include "shell/Messages.h"
#include "shell/Project.h"

namespace creation {

namespace text {
inline const std::string kDbfOnly = "Please select only files of type *.dbf!";
inline const std::string kConversionEnded = "The conversion ended without finishing the file.";
}  // namespace text

// The main program around the reload: its view switch, the genetics
// workspace's windows and procedures, the open box and the wait.
class GeneticReloadHost {
 public:
  virtual ~GeneticReloadHost() = default;
  virtual void switchView(const std::string& view) = 0;
  virtual void showGenesWindow() = 0;
  virtual void hideGenesWindow() = 0;
  // The genetics window goes with its grids; the next use makes it afresh.
  virtual void unloadGenesWindow() = 0;
  virtual void showSelection() = 0;
  virtual void showCreateIndividual() = 0;
  // The selection screen's list of current animals is still empty.
  virtual bool selectionListsEmpty() = 0;
  virtual void readSelectionData(const std::string& name) = 0;
  // The analysis of the open project, started again (genesInit2, rerun False).
  virtual void genesRerun() = 0;
  // The project's pedigree (project.state.geneticFile) becomes its batch
  // input and fills the selection lists. False when the workspace refused
  // it; it has then told the user why and changed nothing.
  virtual bool genesInit(const std::string& geneticFile) = 0;
  // The open box for a studbook table or pedigree file, starting in
  // initialFolder; nullopt when cancelled.
  virtual std::optional<std::string> chooseGeneticFile(const std::string& initialFolder) = 0;
  virtual void setBusy(bool busy) = 0;
  // The wait for pedprep, with a Cancel that calls onCancel.
  virtual void showConversionWait(std::function<void()> onCancel) = 0;
  virtual void endConversionWait() = 0;
};

class GeneticReload {
 public:
  static constexpr int kPollMs = 200;
  static constexpr int kPollLimit = 500;   // 100 seconds
  // Polls granted to a marker after pedprep has ended.
  static constexpr int kMarkerGraceTicks = 5;

  GeneticReload(kw::Project& project, kw::Messages& messages, GeneticReloadHost& host,
                kw::ProgramStarter& starter, kw::PollTimer& timer, std::string programFolder);
  ~GeneticReload();

  enum class Result {
    Ended,        // nothing (more) to do: cancelled box, refused file, or the selection shown
    Loaded,       // a pedigree file was taken and the selection shown
    Converting,   // pedprep runs; the poll finishes the reload
    Failed,       // nothing changed; the user was told why
  };

  // The menu item's click.
  Result menuGenesNew();

  // A studbook table chosen elsewhere: converted into <pedigreeFolder>/<project>.ped
  // and taken as the project's genetic data once complete.
  Result convertTable(const std::string& table, const std::string& pedigreeFolder);

  // The studbook-table chooser's Continue (setFolder: the pedigree goes
  // beside the table) and Enter (it goes into the present genetic folder):
  // the name must end in ".dbf" or ".DBF" and the file exist; the table is
  // then converted. True when the chooser may go.
  bool exchangeContinue(const std::string& table, bool setFolder);

  // One poll of the wait (the timer calls it).
  void tick();
  // The wait's Cancel: the wait ends and nothing changes.
  void cancel();
  bool waiting() const { return timer_.active(); }
  int tickCount() const { return tickCount_; }
  const std::string& workFolder() const { return workFolder_; }

 private:
  Result takePedigree(const std::string& file);
  void finishConversion();
  void endWait();
  // Ends the wait and pedprep with it (Cancel, the limit).
  void stopPedprep();
  void removeWorkFolder();
  Result failWith(const std::string& message);

  kw::Project& project_;
  kw::Messages& messages_;
  GeneticReloadHost& host_;
  kw::ProgramStarter& starter_;
  kw::PollTimer& timer_;
  std::string programFolder_;

  std::string workFolder_;
  std::string workPedigree_;     // what pedprep writes
  std::string pedigree_;         // where the complete pedigree goes
  int tickCount_ = 0;
  int graceTicks_ = 0;
};

// A genetic data file is a studbook table when its name ends in "dbf",
// whatever the letter case.
bool isStudbookTable(const std::string& path);

}  // namespace creation
