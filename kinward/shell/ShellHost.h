// What project set-up and close ask of the main program around the model:
// the main window's caption, the current folder, the glossary, guided mode,
// the view switch and the unloading of windows. The main window implements
// it; tests record the calls. Every call has a harmless default.
#pragma once

#include <string>

namespace kw {

class ShellHost {
 public:
  virtual ~ShellHost() = default;
  // Makes the program folder the current directory.
  virtual void enterProgramFolder() {}
  // Opens the glossary database in the program folder, replacing the
  // previous connection. False when it cannot be opened; set-up goes on.
  virtual bool openGlossary() { return true; }
  virtual void setCaption(const std::string& caption) { (void)caption; }
  // Resumes guided mode at the given step.
  virtual void resumeGuidedMode(int step) { (void)step; }
  // Hides the current view's windows for the given view.
  virtual void switchView(const std::string& view) { (void)view; }
  // Unloads every window except the main window, the new-project dialog,
  // the help window and the project-open dialog (the workspaces' windows
  // are closed through their own interfaces first).
  virtual void unloadWindows() {}
  // Opens the save-as window for the project file, as File > Save Project
  // As does (an opened project that cannot be saved where it is).
  virtual void offerSaveProjectAs() {}
};

}  // namespace kw
