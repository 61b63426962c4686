// Closing the main window: the save question, the saves it leads to, and the
// clean-up before the program ends. Plain code over a host interface, so the
// answers and the order of the steps can be checked without a display.
#pragma once

#include <optional>
#include <string>

#include "shell/Result.h"

namespace closing {

enum class Answer { Yes, No, Cancel };

class CloseHost {
 public:
  virtual ~CloseHost() = default;
  virtual std::string projectName() const = 0;
  virtual std::string projectFolder() const = 0;
  virtual std::string reportFile() const = 0;
  // "Do you wish to save changes?" with Yes, No and Cancel.
  virtual Answer askSaveChanges() = 0;
  // The save box for a project file never saved; nullopt when cancelled.
  virtual std::optional<std::string> askProjectFile(const std::string& folder,
                                                    const std::string& suggested) = 0;
  // The saves; a failure's message, if any, says why the file could not be
  // written.
  virtual kw::Result saveProject(const std::string& path) = 0;
  virtual kw::Result saveReport(const std::string& path) = 0;
  // Tells the user that a save failed (the window then stays open).
  virtual void reportSaveFailure(const std::string& text) = 0;
};

enum class Outcome {
  Stay,     // the window stays open, nothing else happens
  Ended,    // saved (or not) as asked: clean up and end the program at once
  Unload,   // the window closes; its unload cleans up
};

// The save question asked when the main window is closed. With no project it
// deletes the guided-mode pages in extrasFolder and asks nothing.
Outcome closeQuestion(CloseHost& host, const std::string& extrasFolder);

// Deletes extras/wiz001.rtf, wiz002.rtf, ... in an unbroken run from 1; the
// first missing or empty page ends the run. Returns the number deleted.
int deleteGuidedPages(const std::string& extrasFolder);

// The steps of the clean-up, in the order they run.
class ShutdownHost {
 public:
  virtual ~ShutdownHost() = default;
  virtual void unloadHelpWindow() = 0;
  virtual bool genesDone() const = 0;
  virtual void closeGenetics() = 0;
  virtual void unloadAllWindows() = 0;
  virtual void closeGraphServer() = 0;
  virtual void closeOpenFiles() = 0;
  // May throw; a failure here is ignored.
  virtual void closeGlossary() = 0;
};

void shutDown(ShutdownHost& host, const std::string& extrasFolder);

// False for a missing or empty file.
bool nonEmptyFile(const std::string& path);

}  // namespace closing
