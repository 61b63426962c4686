/*
 * Carries the demography through the project's life. A read fills a staged DemogState from the two
 * blocks, and commitRead moves it into the model only after the whole file was read; discardRead
 * drops it instead. Saving writes the model's current state, with report paths recorded relative
 * to the file's folder when there is one. showDemography fills the view once for each opened or
 * set-up state.
 */
#include "demography/DemogWorkspace.h"

#include "shell/ProjectPaths.h"

namespace demography {

DemogWorkspace::DemogWorkspace(kw::Project& live, kw::Messages& messages)
    : live_(live), model_(live, messages) {}

void DemogWorkspace::beginRead() {
  staged_.emplace();
  stagedDemog_ = false;
}

void DemogWorkspace::DemogReadFromSaveInit(kw::ProjectFileReader& r, kw::Project& staged) {
  // The staging copy is made here as well when the read began without beginRead.
  if (!staged_) staged_.emplace();
  readStartBlock(r, *staged_);
  // Reports inside the project's folder are recorded relative to it.
  for (std::string* file : {&staged_->currentMaleFile, &staged_->currentFemaleFile})
    *file = kw::resolvedPath(*file, staged.state.projectFolder);
}

void DemogWorkspace::DemogReadFromSave(kw::ProjectFileReader& r, kw::Project& /*staged*/) {
  if (!staged_) staged_.emplace();
  readDemogBlock(r, *staged_);
  stagedDemog_ = true;
}

void DemogWorkspace::discardRead() {
  staged_.reset();
  stagedDemog_ = false;
}

void DemogWorkspace::commitRead(const kw::Project& project) {
  if (!staged_) return;
  DemogState s = std::move(*staged_);
  staged_.reset();
  if (!stagedDemog_) {
    // Without the analysis block the frame's two totals are all there is.
    s.male.NActual = project.windows.totalMales;
    s.female.NActual = project.windows.totalFemales;
  }
  // The model is cleared before the new state goes in. The rebuild from the read tables runs only
  // when the analysis block was read.
  model_.clear();
  model_.replaceState(std::move(s));
  if (stagedDemog_) model_.rebuildAfterRead();
  stagedDemog_ = false;
  // The next showDemography then restores the view from the newly committed state.
  viewCurrent_ = false;
}

void DemogWorkspace::close() {
  model_.clear();
  staged_.reset();
  stagedDemog_ = false;
  viewCurrent_ = false;
}

void DemogWorkspace::clearEditFlags() {
  DemogState& s = model_.state();
  s.ageDistEdited = false;
  s.male.projEdited = s.female.projEdited = false;
  s.planImposed = false;
}

void DemogWorkspace::DemogSaveInit(kw::ProjectFileWriter& w, const kw::Project& /*project*/) {
  if (w.pathBase.empty()) {
    writeStartBlock(w, model_.state());
    return;
  }
  // Paths are rewritten in a copy, so the live state keeps its own paths as they are.
  DemogState recorded = model_.state();
  for (std::string* file : {&recorded.currentMaleFile, &recorded.currentFemaleFile})
    *file = kw::recordedPath(*file, w.pathBase);
  writeStartBlock(w, recorded);
}

void DemogWorkspace::DemogSave(kw::ProjectFileWriter& w, const kw::Project& /*project*/) {
  writeDemogBlock(w, model_.state(), model_.savedSeries());
}

void DemogWorkspace::showDemography() {
  if (!live_.flags.demogInitDone) return;
  // Before set-up is done the whole set-up runs. After it, the view is restored only once for each
  // opened state.
  if (!live_.flags.demogDone) model_.demoginit2();
  else if (!viewCurrent_) model_.restoreView();
  viewCurrent_ = true;
}

}  // namespace demography
