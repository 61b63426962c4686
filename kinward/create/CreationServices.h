// What project creation needs of the main program around its model: its
// windows and the workspaces that a new project sets up. Starting programs,
// the timer and the clock are the shell's seams (shell/Seams.h).
#pragma once

#include <string>

#include "shell/Clock.h"
#include "shell/Seams.h"

namespace creation {

// The new-project window itself, as the creation hides, shows and unloads it.
class CreationWindow {
 public:
  virtual ~CreationWindow() = default;
  virtual void hideCreationWindow() = 0;
  // Shows the window again, with its entries, after a failure once it was
  // hidden.
  virtual void showCreationWindowAgain() = 0;
  virtual void unloadCreationWindow() = 0;
};

// The main program around the creation: its windows, the open project's
// life and the workspaces that a new project sets up.
class CreationHost {
 public:
  virtual ~CreationHost() = default;

  // The main program.
  virtual void unloadStartScreen() = 0;
  virtual void closeProject() = 0;
  // Stores name, folder and comments and sets the project up (caption,
  // glossary, current folder). False for a name the project refuses.
  virtual bool initProject(const std::string& name, const std::string& folder,
                           const std::string& comments) = 0;
  virtual void setToolbarHeight() = 0;
  // The project's menus, File items and tool bar come back; the help line
  // gets its resting text.
  virtual void showProjectCommands() = 0;
  // The guided creation's delayed finish: only the Report and Graph menus
  // and the Save All, Save Project As and Print Report items come back, with
  // the tool bar and the help line's resting text; the Data menu and the
  // report file items stay as they were.
  virtual void showGuidedProjectCommands() = 0;
  virtual void showWait(const std::string& text) = 0;
  virtual void unloadWait() = 0;
  virtual void setBusy(bool busy) = 0;
  // The report viewer and the overview panel.
  virtual void hideViewerAndOverview() = 0;
  virtual void fitReportViewer() = 0;
  virtual void showViewer() = 0;
  // Appends text at the end of the report document, in the format found
  // there.
  virtual void appendToReport(const std::string& text) = 0;

  // The workspaces (loaded without being shown).
  virtual void demogInit(const std::string& femaleReport, const std::string& maleReport) = 0;
  virtual void demogInit1a() = 0;
  // The demographic filter conditions that demogInit read.
  virtual std::string demogFilter() const = 0;
  virtual void genesInit(const std::string& geneticFile) = 0;
  virtual void writeVx() = 0;
  virtual void setKincalcFlags(const std::string& flags) = 0;
};

}  // namespace creation
