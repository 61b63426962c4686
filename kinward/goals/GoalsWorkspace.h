// The goals workspace in the shell's project life: its block saved and read
// back with the project, its values forgotten when the project closes.
#pragma once

#include <functional>
#include <optional>

#include "goals/GoalsBlock.h"
#include "goals/GoalsModel.h"
#include "shell/Workspaces.h"

namespace goals {

class GoalsWorkspace : public kw::GoalsWorkspace {
 public:
  explicit GoalsWorkspace(SizeSolver& solver) : model_(solver) {}

  GoalsModel& model() { return model_; }

  void capSave(kw::ProjectFileWriter& w, const kw::Project& project) override;
  void capRead(kw::ProjectFileReader& r, kw::Project& staged) override;
  void beginRead() override { staged_.reset(); }
  // The saved values win over the ones derived afresh; a project without a
  // goals block starts from the screen's own values.
  void commitRead(const kw::Project& project) override;
  void discardRead() override { staged_.reset(); }
  void close() override;

  // The screen, told that the values changed under it.
  std::function<void()> changed;

 private:
  GoalsModel model_;
  std::optional<GoalsBlockState> staged_;
};

}  // namespace goals
