// The creation's host in the program: the main window, its session and
// windows, and the workspaces' procedures. Made by the creation's install
// function with the main window it serves.
#pragma once

#include "create/CreationServices.h"
#include "create/CreationWorkspaces.h"
#include "create/FormSupport.h"
#include "shell/BusyPointer.h"

class MDIForm1;

namespace creation {

// The creation dialogs' host on main: its messages (as they are at each
// message), its dialog stack and its open project's folder.
DialogHost dialogHostOf(MDIForm1& main);

class MainWindowHost : public CreationHost {
 public:
  // workspaces: the set the creation's install function keeps for main.
  MainWindowHost(MDIForm1& main, const CreationWorkspaces& workspaces)
      : main_(main), workspaces_(workspaces) {}
  ~MainWindowHost() override;

  void unloadStartScreen() override;
  void closeProject() override;
  bool initProject(const std::string& name, const std::string& folder,
                   const std::string& comments) override;
  void setToolbarHeight() override;
  void showProjectCommands() override;
  void showGuidedProjectCommands() override;
  void showWait(const std::string& text) override;
  void unloadWait() override;
  void setBusy(bool busy) override;
  void hideViewerAndOverview() override;
  void fitReportViewer() override;
  void showViewer() override;
  void appendToReport(const std::string& text) override;
  void demogInit(const std::string& femaleReport, const std::string& maleReport) override;
  void demogInit1a() override;
  std::string demogFilter() const override;
  void genesInit(const std::string& geneticFile) override;
  void writeVx() override;
  void setKincalcFlags(const std::string& flags) override;

 private:
  MDIForm1& main_;
  const CreationWorkspaces& workspaces_;
  kw::BusyPointer busy_;
};

}  // namespace creation
