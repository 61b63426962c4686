/*
 * Decides what closing the main window does and carries out the steps through host interfaces.
 * closeQuestion asks the save question and runs the saves through save(), which reports any
 * failure through the host and turns it into Outcome::Stay. shutDown runs the clean-up steps in a
 * fixed order. deleteGuidedPages and nonEmptyFile work on the file system directly, using error
 * codes so that a missing or unreadable file counts as absent instead of throwing.
 */
#include "CloseQuestion.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "textio.h"

namespace closing {

bool nonEmptyFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  auto size = std::filesystem::file_size(path, ec);
  return !ec && size > 0;
}

int deleteGuidedPages(const std::string& extrasFolder) {
  int deleted = 0;
  // Stops at the first gap or failed removal: with wiz001 and wiz002 present and wiz003 missing,
  // it deletes two and returns 2.
  for (int k = 1;; ++k) {
    std::string page = textio::joinPath(extrasFolder, textio::format("wiz%03d.rtf", k));
    if (!nonEmptyFile(page)) break;
    std::error_code ec;
    if (!std::filesystem::remove(page, ec)) break;
    ++deleted;
  }
  return deleted;
}

namespace {

// A failed save keeps the window open: closing now would lose the work the
// user just asked to keep.
bool save(CloseHost& host, bool report, const std::string& path) {
  const kw::Result saved = report ? host.saveReport(path) : host.saveProject(path);
  if (!saved) {
    std::string text = "There was an error saving " + path + ".";
    if (!saved.message.empty()) text += "\n" + saved.message;
    host.reportSaveFailure(text);
  }
  return saved.ok;
}

}  // namespace

Outcome closeQuestion(CloseHost& host, const std::string& extrasFolder) {
  if (host.projectName().empty()) {
    deleteGuidedPages(extrasFolder);
    return Outcome::Unload;
  }
  switch (host.askSaveChanges()) {
    case Answer::Cancel:
      return Outcome::Stay;
    case Answer::No:
      return Outcome::Ended;
    case Answer::Yes:
      break;
  }
  const std::string projectFile =
      textio::joinPath(host.projectFolder(), host.projectName() + ".kwf");
  // A project file already on disk is saved over, project before report, and any failed save keeps
  // the window open.
  if (nonEmptyFile(projectFile)) {
    if (!save(host, false, projectFile)) return Outcome::Stay;
    if (!save(host, true, host.reportFile())) return Outcome::Stay;
    return Outcome::Ended;
  }
  // A project that was never saved gets its report written before the user is asked to name the
  // project file.
  if (!save(host, true, host.reportFile())) return Outcome::Stay;
  std::optional<std::string> chosen = host.askProjectFile(host.projectFolder(), projectFile);
  // A cancelled box closes without a project file: the user chose not to
  // name one.
  if (!chosen) return Outcome::Unload;
  if (!save(host, false, *chosen)) return Outcome::Stay;
  if (!save(host, true, host.reportFile())) return Outcome::Stay;
  return Outcome::Ended;
}

void shutDown(ShutdownHost& host, const std::string& extrasFolder) {
  deleteGuidedPages(extrasFolder);
  host.unloadHelpWindow();
  if (host.genesDone()) host.closeGenetics();
  host.unloadAllWindows();
  host.closeGraphServer();
  host.closeOpenFiles();
  try {
    host.closeGlossary();
  } catch (...) {
    // The glossary is read-only; failing to close it loses nothing.
  }
}

}  // namespace closing
