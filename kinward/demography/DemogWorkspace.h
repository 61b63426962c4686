// The demography workspace in the shell's project life: it owns the model,
// writes and reads the demography's two blocks of the project file (through
// a staging copy while a project is opened), and gives project creation its
// loading calls.
#pragma once

#include <optional>
#include <string>

#include "demography/DemogBlocks.h"
#include "demography/DemogModel.h"
#include "shell/Messages.h"
#include "shell/Project.h"
#include "shell/Workspaces.h"

namespace demography {

class DemogWorkspace : public kw::DemographyWorkspace {
 public:
  // `live` is the shell's open project, whose demography flags, species,
  // common name and overview labels the model keeps current.
  DemogWorkspace(kw::Project& live, kw::Messages& messages);

  DemogModel& model() { return model_; }
  const DemogModel& model() const { return model_; }

  // ---- the shell's interface
  void beginRead() override;
  void commitRead(const kw::Project& project) override;
  void discardRead() override;
  void close() override;
  void DemogSaveInit(kw::ProjectFileWriter& w, const kw::Project& project) override;
  void DemogReadFromSaveInit(kw::ProjectFileReader& r, kw::Project& staged) override;
  void DemogSave(kw::ProjectFileWriter& w, const kw::Project& project) override;
  void DemogReadFromSave(kw::ProjectFileReader& r, kw::Project& staged) override;
  void clearEditFlags() override;

  // ---- project creation's calls
  void demogInit(const std::string& female, const std::string& male) { model_.demogInit(female, male); }
  void demogInit1a() { model_.demogInit1a(); }
  std::string demogFilter() const { return model_.state().filterConditions; }

  // The demography set up for showing: the whole set-up after new data, or
  // the restore of a project opened from its file.
  void showDemography();

 private:
  kw::Project& live_;
  DemogModel model_;
  std::optional<DemogState> staged_;
  bool stagedDemog_ = false;
  // The view was filled from the state opened or set up last.
  bool viewCurrent_ = false;
};

}  // namespace demography
