// The workspace procedures that a new project's set-up calls. The creation's
// install function keeps one set per main window and the composition root
// joins the demography and genetics workspaces to it; one left empty does
// nothing (and the demographic filter conditions are then empty).
#pragma once

#include <functional>
#include <string>

namespace creation {

struct CreationWorkspaces {
  // frmDemog loaded without being shown, then demogInit(female, male).
  std::function<void(const std::string& female, const std::string& male)> demogInit;
  std::function<void()> demogInit1a;
  // The filter conditions that the last demogInit read.
  std::function<std::string()> demogFilter;
  // frmGenes and frmSelection loaded without being shown, then genesInit.
  std::function<void(const std::string& geneticFile)> genesInit;
  std::function<void()> writeVx;
  std::function<void(const std::string& flags)> setKincalcFlags;
};

}  // namespace creation
