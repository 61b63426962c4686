#include "genetics/GenesSetup.h"

#include <cstdio>

#include "genetics/BatchInput.h"

namespace genetics {

SetupResult genesInit(const std::string& /*path*/, const GenesProject& project, GenesModel& model,
                      GenesWindowState& window, DemographyLink& demog, LibrarySession* session) {
  SetupResult result;

  // The new batch input is written first: a pedigree that cannot be converted
  // must not cost the user the pairs, removals and files of the last analysis.
  BatchInputResult batch = readExchangeWriteStudbook2(project, project.projectName, model, demog);
  if (!batch.ok) {
    result.message = batch.message;
    return result;
  }

  window.studbookName = project.projectName;

  // The library keeps the culling file open while a session runs; close it
  // before the file goes, or the session would go on appending to a deleted file.
  if (window.libOpen && session != nullptr) {
    session->close();
    window.libOpen = false;
  }
  std::remove(project.file(".prs").c_str());
  std::remove(project.file(".cul").c_str());

  model.lists.emptyPending();
  model.lists.emptyDecisions();
  model.lists.emptyDeselected();

  std::string error;
  if (!readSelectionData(project, window.studbookName, result.selection, &error)) {
    result.message = error;
    return result;
  }
  result.selectionStudbookName = window.studbookName;
  result.ok = true;
  return result;
}

}  // namespace genetics
