/*
 * Ties the genetics parts to the shell's live project. It owns the model, the window state, the
 * option controls, the selection screen, the creation grid and an AnalysisRun, and serves as that
 * run's host. Most operations first copy the live project's folder, names, date, species and
 * genesDone into the run via syncProject, then delegate, then copy genesDone back. Saving composes
 * a GenesBlockState from the model and the run's census. Reading stages a block between beginRead
 * and commitRead, so a discarded read changes nothing. The host callbacks pass progress and
 * results to an optional view and console and tell the results listeners.
 */
#include "genetics/GenesWorkspace.h"

#include "genetics/GenesSetup.h"
#include "genetics/ReproValues.h"
#include "genetics/BatchInput.h"
#include "textio.h"

namespace genetics {

GenesWorkspace::GenesWorkspace(kw::Project& live, kw::Messages& messages, GenesServices services,
                               std::string programFolder)
    : live_(live), messages_(messages), services_(services) {
  GenesRunHost& host = *this;
  // The service pointers are dereferenced here, so demog, engine, timer and session must all be
  // set at construction. The run calls back into this object through host.
  run_ = std::make_unique<AnalysisRun>(model_, window_, *services_.demog, *services_.engine, *services_.timer,
                                       *services_.session, nullptr, host);
  // syncProject never touches programFolder, so this value lasts for the workspace's life.
  run_->project().programFolder = std::move(programFolder);
}

void GenesWorkspace::setPairingScreens(PairingScreens* screens) { run_->setPairingScreens(screens); }

void GenesWorkspace::syncProject(const kw::Project& p) {
  RunProject& rp = run_->project();
  const auto& d = p.state.calcDate;
  rp.project = {p.state.projectFolder, p.state.projectName, p.state.geneticFile,
                {static_cast<int>(d.year()), static_cast<int>(unsigned(d.month())),
                 static_cast<int>(unsigned(d.day()))}};
  rp.species = p.state.species;
  rp.geneticFolder = p.state.geneticFolder;
  rp.genesDone = p.flags.genesDone;
}

// ------------------------------------------------------------------ operations

bool GenesWorkspace::genesInit2(const std::string& name, bool rerun) {
  syncProject(live_);
  const bool ok = run_->genesInit2(name, rerun);
  // Copying the flag back makes the shell's genesDone follow what the run decided.
  live_.flags.genesDone = run_->project().genesDone;
  return ok;
}

void GenesWorkspace::genesReset(bool chkOffspring, bool chkCull) {
  syncProject(live_);
  run_->genesReset(chkOffspring, chkCull);
  live_.flags.genesDone = run_->project().genesDone;
}

void GenesWorkspace::genesReset() {
  // Only a stored value of exactly 1 counts as ticked.
  genesReset(live_.windows.chkOffspring == 1, live_.windows.chkCull == 1);
}

void GenesWorkspace::genesClose() { run_->genesClose(); }

SetupResult GenesWorkspace::genesInit(const std::string& /*geneticFile*/) {
  // The pedigree read is always the project's own genetic file.
  syncProject(live_);
  SetupResult setup = run_->setUp();
  if (!setup.ok) {
    showMessage(setup.message);
    return setup;
  }
  takeSetup(setup);
  return setup;
}

SetupResult GenesWorkspace::takeNewData(const std::string& geneticFile) {
  // Whether a run was under way is read before the set-up. After a successful set-up that run is
  // closed and listeners are told its results are gone. A failed set-up leaves it running.
  const bool running = run_->pending();
  SetupResult setup = genesInit(geneticFile);
  if (setup.ok && running) {
    run_->genesClose();
    // The analysis that was under way will never load.
    resultsDropped();
  }
  return setup;
}

void GenesWorkspace::takeSetup(const SetupResult& setup) {
  selection_.fill(setup.selection);
  selection_.studbookName = setup.selectionStudbookName;
  // The pending edits start from the lists the set-up has just emptied, and the creation grid
  // starts blank.
  selection_.startPending(model_.lists);
  creation_ = CreationGrid{};
}

bool GenesWorkspace::readSelectionData(const std::string& name) {
  syncProject(live_);
  SelectionLists lists;
  std::string error;
  if (!genetics::readSelectionData(run_->project().project, name, lists, &error)) {
    showMessage(error);
    return false;
  }
  selection_.fill(lists);
  // A studbook name already held is kept; the given name is used only when there is none.
  if (selection_.studbookName.empty()) selection_.studbookName = name;
  return true;
}

std::set<std::string> GenesWorkspace::studbookIds() const {
  std::vector<std::string> ids;
  // A missing .tmp file gives an empty set. Otherwise lines from the third on are read, and the
  // first ';' field of each is an ID.
  if (auto lines = textio::readLines(run_->project().project.file(".tmp")))
    for (size_t i = 2; i < lines->size(); ++i) {
      std::vector<std::string> f = splitTrim((*lines)[i], ';');
      if (!f.empty()) ids.push_back(f[0]);
    }
  return idKeys(ids);
}

CreateResult GenesWorkspace::createIndividuals() {
  syncProject(live_);
  return genetics::createIndividuals(creation_, selection_, model_.lists, studbookIds(),
                                     run_->project().project, live_.flags.noGenes);
}

AcceptOutcome GenesWorkspace::acceptIt() {
  // The engine reads the batch input while it runs.
  if (run_->pending()) {
    showMessage(kRunPendingMessage);
    return {};
  }
  syncProject(live_);
  // The name is taken before the selection screen is cleared below, with the project name as
  // fallback.
  const std::string name = selection_.studbookName.empty() ? live_.state.projectName : selection_.studbookName;
  AcceptOutcome out = acceptSelection(run_->project().project, live_.state.projectName, selection_,
                                      creation_, model_);
  if (!out.ok) {
    showMessage(out.message);
    return out;
  }
  // The accepted selection is read afresh the next time the screen is shown.
  selection_.current.clear();
  selection_.out.clear();
  selection_.loaded = false;
  selection_.createdCount = 0;
  creation_ = CreationGrid{};
  // As in the set-up, an open library session is closed and its flag cleared before the analysis
  // starts again.
  if (window_.libOpen) {
    services_.session->close();
    window_.libOpen = false;
  }
  // The rerun's success is not checked; the accept outcome is returned either way.
  genesInit2(name, false);
  return out;
}

std::string GenesWorkspace::neRatioLine() const {
  // At least two records means results are loaded, since record 0 and the last are always empty.
  // Otherwise the caption read from the project file is used.
  if (model_.individuals.size() >= 2) return model_.genSummary.NeRatioLine;
  auto it = restored_.find("lblNeNRatio");
  return it == restored_.end() ? std::string() : it->second;
}

void GenesWorkspace::writeVx() {
  syncProject(live_);
  std::string error;
  // A failure with an empty error text shows nothing.
  if (!genetics::writeVx(run_->project().project, *services_.demog, &error) && !error.empty()) showMessage(error);
}

void GenesWorkspace::tick() { run_->tick(); }

// ------------------------------------------------------------------ shell

void GenesWorkspace::reloadResults(const kw::Project& project) {
  syncProject(project);
  genesInit2(project.state.projectName, true);
}

void GenesWorkspace::closeSession() { run_->genesClose(); }

kw::Workspace::WorkingFiles GenesWorkspace::workingFiles() const {
  // The batch input and its vx files, the engine's results and the files it
  // hands the library, the library's export and culling ledger; and the
  // baseline kinships the engine may read. The pairing file is not among
  // them: the genetics block's save writes it, once the analysis is done.
  return {{".tmp", ".fvx", ".mvx", ".txt", ".xin", ".rep", ".bin", ".din", ".gen", ".dat", ".his", ".inb",
           ".fdr", ".kin", ".kwp", ".cul"},
          {"kinships.txt", "relateds.txt"},
          live_.flags.genesDone ? std::vector<std::string>{".prs"} : std::vector<std::string>{}};
}

void GenesWorkspace::moved(const kw::Project& project) {
  // A run under way finishes where it started.
  if (run_->pending()) return;
  syncProject(project);
  // Runs only when no analysis is pending; a pending one keeps the old paths.
  run_->projectMoved();
}

void GenesWorkspace::close() {
  run_->genesClose();
  run_->clearResults();
  // The library numbers hypothetical offspring once per process; the next
  // project's offspring numbers must go on from where this one stopped.
  const int16_t next = window_.nextOffspring;
  window_ = GenesWindowState{};
  window_.nextOffspring = next;
  // Everything else returns to its defaults, including the option controls and the captions
  // restored from a file.
  model_ = GenesModel{};
  options_ = OptionControls{};
  selection_ = SelectionScreen{};
  creation_ = CreationGrid{};
  restored_.clear();
  staged_.reset();
}

GenesBlockState GenesWorkspace::blockState() const {
  GenesBlockState s;
  s.nAdjust = model_.nAdjust;
  // Without loaded results (a reload that failed) the restored captions are kept.
  const bool loaded = model_.individuals.size() >= 2;
  auto restored = [&](const char* name) {
    auto it = restored_.find(name);
    return it == restored_.end() ? std::string() : it->second;
  };
  s.lblCurrentNe = loaded ? model_.genSummary.NeCurrentLine : restored("lblCurrentNe");
  s.lblNeNRatio = loaded ? model_.genSummary.NeRatioLine : restored("lblNeNRatio");
  // The GD caption is written with one space on each side of the number.
  s.lblGD = loaded ? " " + kw::ProjectFileWriter::singleText(model_.genSummary.GD) + " " : restored("lblGD");
  // The same fallback to the project name as in acceptIt.
  s.studbookName = window_.studbookName.empty() ? live_.state.projectName : window_.studbookName;
  s.kincalcFlags = model_.kincalcFlags;
  s.kinlibFlags = model_.kinlibFlags;
  s.txtGenedrop = options_.txtGenedrop;
  s.txtLitter = options_.txtLitter;
  s.pairIDs = model_.lists.pairIDs;
  s.pairOffspring = savedOffspringNumbers(model_.lists.pairOffspring);
  s.cullIDs = model_.lists.cullIDs;
  s.deselected1 = model_.lists.deselected1;
  s.deselected2 = model_.lists.deselected2;
  s.deselected3 = model_.lists.deselected3;
  s.deselected4 = model_.lists.deselected4;
  s.fokeN = window_.fokeN;
  const CensusModel& c = run_->census();
  s.censusLoaded = c.censusLoaded;
  s.censusUnkSex = c.censusUnkSex;
  s.censusUnkBirth = c.censusUnkBirth;
  s.census = c.rows;
  return s;
}

void GenesWorkspace::genesSave(kw::ProjectFileWriter& w, const kw::Project& project) {
  const GenesBlockState s = blockState();
  writeGenesBlock(w, s);
  std::string error;
  const std::string prs = project.projectPath(".prs");
  // The pairing file goes beside the path the writer is saving to. Failing to write it only shows
  // a message: the genetics block is already written and the save goes on.
  if (!writePairs(w.besidePath(prs), s.pairIDs, s.pairOffspring, &error))
    messages_.show("The pairing file " + prs + " could not be written: " + error + ".",
                   kw::Messages::Icon::Exclamation);
}

void GenesWorkspace::beginRead() { staged_.reset(); }

void GenesWorkspace::genesReadFromSave(kw::ProjectFileReader& r, kw::Project& staged) {
  staged_ = readGenesBlock(r);
  // Only the reload flag reaches the staged project now; the rest waits for commitRead.
  staged.flags.genesReload = staged_->genesReload;
}

void GenesWorkspace::discardRead() { staged_.reset(); }

void GenesWorkspace::commitRead(const kw::Project& project) {
  // The project open empties the decisions and the deselected animals; a
  // genetics block read brings its own back.
  model_.lists.emptyDecisions();
  // These are emptied before the staged block is checked, so a project with no genetics block
  // opens with no decisions.
  model_.lists.emptyDeselected();
  syncProject(project);
  if (!staged_) return;
  GenesBlockState s = std::move(*staged_);
  // Clearing staged_ means a second commit without a new read only empties the lists.
  staged_.reset();
  model_.nAdjust = s.nAdjust;
  restored_["lblCurrentNe"] = s.lblCurrentNe;
  restored_["lblNeNRatio"] = s.lblNeNRatio;
  restored_["lblGD"] = s.lblGD;
  window_.studbookName = s.studbookName;
  model_.kincalcFlags = s.kincalcFlags;
  model_.kinlibFlags = s.kinlibFlags;
  // The check boxes come from the letters. The saved texts then replace the texts derived from
  // them, so the window shows the texts as saved.
  options_ = controlsFromFlags(s.kincalcFlags, s.kinlibFlags, options_);
  options_.txtGenedrop = s.txtGenedrop;
  options_.txtLitter = s.txtLitter;
  model_.litterSize = s.litterSize;
  model_.lists.pairIDs = std::move(s.pairIDs);
  model_.lists.pairOffspring = std::move(s.pairOffspring);
  model_.lists.cullIDs = std::move(s.cullIDs);
  model_.lists.deselected1 = std::move(s.deselected1);
  model_.lists.deselected2 = std::move(s.deselected2);
  model_.lists.deselected3 = std::move(s.deselected3);
  model_.lists.deselected4 = std::move(s.deselected4);
  // The saved flags can only set these, never clear them.
  if (s.pairsSaved) window_.pairsSaved = true;
  if (s.cullsSaved) window_.cullsSaved = true;
  window_.fokeN = s.fokeN;
  CensusModel& c = run_->census();
  c.censusLoaded = s.censusLoaded;
  // Without a loaded census the earlier rows and counts stay but are marked not loaded. With one,
  // the graph is prepared after the rows are in place.
  if (s.censusLoaded) {
    c.censusUnkSex = s.censusUnkSex;
    c.censusUnkBirth = s.censusUnkBirth;
    c.rows = std::move(s.census);
    c.prepCensusGraph();
  }
  window_.replayPending = true;
}

// ------------------------------------------------------------------ host

void GenesWorkspace::showMessage(const std::string& text) { messages_.show(text); }

void GenesWorkspace::setBusy(bool busy) {
  if (view_) view_->setBusy(busy);
}

void GenesWorkspace::showProgress(const std::string& line) {
  if (console_) console_->showProgress(line);
  if (view_) view_->showProgress(line);
}

void GenesWorkspace::endProgress() {
  if (console_) console_->endProgress();
  if (view_) view_->endProgress();
}

void GenesWorkspace::resetWindow() {
  if (view_) view_->resetWindow();
  // Listeners are told the results are gone even when no view is attached.
  for (const auto& changed : resultsListeners_) changed(false);
}

void GenesWorkspace::resultsDropped() {
  for (const auto& changed : resultsListeners_) changed(false);
}

void GenesWorkspace::backToSelection(const SetupResult& setup) {
  takeSetup(setup);
  if (view_) view_->backToSelection(setup);
}

void GenesWorkspace::resultsShown(const GenesDisplay& display, bool showWindow) {
  using kw::OverviewLabel;
  auto caption = [&](const char* name) {
    auto it = display.captions.find(name);
    return it == display.captions.end() ? std::string() : it->second;
  };
  // The Ne caption is replaced only when the display has one. The other three become empty when
  // their caption is missing.
  if (display.captions.count("frmPVW.lblNe")) live_.labels[OverviewLabel::lblNe].caption = caption("frmPVW.lblNe");
  live_.labels[OverviewLabel::lblInbreeding].caption = caption("frmPVW.lblInbreeding");
  live_.labels[OverviewLabel::lblGD].caption = caption("frmPVW.lblGD");
  live_.labels[OverviewLabel::lblMK].caption = caption("frmPVW.lblMK");
  live_.labels[OverviewLabel::lblImportance] = {"done!", kw::kGreen};
  if (view_) view_->resultsShown(display, showWindow);
  // Listeners hear true only after the overview labels and the view are updated.
  for (const auto& changed : resultsListeners_) changed(true);
}

}  // namespace genetics
