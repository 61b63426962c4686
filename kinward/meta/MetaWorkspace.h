// The metapopulation workspace in the shell's project life: the model, the
// block of the project file and what becomes of it between opening and the
// window's first loading.
//
// A block read at opening is kept until the window is first loaded, and is
// written back by any save before then. When it cannot be rebuilt (it was
// made for another number of individuals, or it is damaged) the keeper is
// told and it is still kept, and written back, until the keeper makes
// subpopulations of his own.
#pragma once

#include <optional>
#include <string>

#include "meta/MetaModel.h"
#include "shell/Workspaces.h"

namespace meta {

class MetaWorkspace : public kw::MetapopulationWorkspace {
 public:
  MetaWorkspace(SubpopLibrary& library, kw::Messages& messages) : model_(library, messages), msg_(messages) {}

  MetaModel& model() { return model_; }
  const MetaModel& model() const { return model_; }

  // The window's first loading in a project: the whole population of N
  // individuals, then the block read at opening.
  void load(const std::string& projectName, std::int32_t N, double GD);
  // Every showing of the window: when the genetic analysis now lists another
  // number of individuals, the subpopulations are put aside (kept for the
  // file) and the view starts again; otherwise a new library session gets
  // the subpopulations anew.
  void follow(const std::string& projectName, std::int32_t N, double GD);
  // The genetic analysis loaded new results while the view is loaded: as
  // follow, except that the subpopulations are always added to the new
  // library session, and the whole population takes the new GD.
  void renew(const std::string& projectName, std::int32_t N, double GD);

  const std::optional<kw::SavedMetapopulation>& kept() const { return kept_; }

  std::int32_t subPopCount() const override { return model_.numSubPops(); }
  bool writesBlock(const kw::Project& project) const override;
  void metaSave(kw::ProjectFileWriter& w, const kw::Project& project) override;
  void commitRead(const kw::Project& project) override;
  void close() override;

 private:
  MetaModel model_;
  kw::Messages& msg_;
  std::optional<kw::SavedMetapopulation> kept_;
};

}  // namespace meta
