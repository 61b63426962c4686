/*
 * Carries the metapopulation model through the project's life: opening keeps a block read from the
 * file, the window's loading rebuilds the model from it, and saving writes the model's
 * subpopulations or else the kept block. kept_ is cleared by a rebuild that succeeds, by a new
 * read and by closing. A failed rebuild only shows its message, so the block stays kept and a
 * later save still writes it.
 */
#include "meta/MetaWorkspace.h"

#include "shell/ProjectFile.h"

namespace meta {

void MetaWorkspace::load(const std::string& projectName, std::int32_t N, double GD) {
  model_.init(projectName, N, GD);
  if (!kept_) return;
  kw::Result r = model_.rebuild(*kept_);
  // Once rebuilt, the block lives in the model, so keeping it too would make saving prefer a stale
  // copy.
  if (r) kept_.reset();
  else msg_.show(r.message);
}

void MetaWorkspace::follow(const std::string& projectName, std::int32_t N, double GD) {
  if (!model_.loaded()) return load(projectName, N, GD);
  if (N != model_.indCount()) {
    // With no subpopulations nothing is put aside, so a block kept earlier survives and load tries
    // it again with the new N.
    if (model_.numSubPops() >= 1) kept_ = model_.toSaved();
    model_.reset();
    return load(projectName, N, GD);
  }
  model_.followSession();
}

void MetaWorkspace::renew(const std::string& projectName, std::int32_t N, double GD) {
  if (!model_.loaded()) return;
  if (N != model_.indCount()) return follow(projectName, N, GD);
  model_.renew(GD);
}

bool MetaWorkspace::writesBlock(const kw::Project& project) const {
  // The model's subpopulations are written only once the project marks them done; until then a
  // kept block with at least one population still asks for the block.
  if (model_.numSubPops() >= 1 && project.flags.metaDone) return true;
  return kept_ && kept_->savedPopCount >= 1;
}

void MetaWorkspace::metaSave(kw::ProjectFileWriter& w, const kw::Project& project) {
  if (model_.numSubPops() >= 1 && project.flags.metaDone) writeMetaBlock(w, model_.toSaved());
  else if (kept_) writeMetaBlock(w, *kept_);
}

void MetaWorkspace::commitRead(const kw::Project& project) {
  model_.reset();
  kept_.reset();
  if (project.metaInFile && project.savedMeta.savedPopCount >= 1) kept_ = project.savedMeta;
}

void MetaWorkspace::close() {
  model_.reset();
  kept_.reset();
}

}  // namespace meta
