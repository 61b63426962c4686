// The genetics set-up: starts the genetic side of a project over from its
// pedigree. Discards the accepted pairs and removals of an earlier analysis,
// writes a new batch input file and fills the selection lists from it.
#pragma once

#include <string>

#include "genetics/DemographyLink.h"
#include "genetics/GenesProject.h"
#include "genetics/GenesRecords.h"
#include "shell/Result.h"
#include "genetics/SelectionLists.h"

namespace genetics {

// The open library session, as far as the set-up needs it.
class LibrarySession {
 public:
  virtual ~LibrarySession() = default;
  // Ends the session (the library's close); harmless when none is open.
  virtual void close() = 0;
};

struct SetupResult : kw::Result {
  SetupResult() { ok = false; }
  SelectionLists selection;     // the selection screen's two lists
  std::string selectionStudbookName;
};

// `path` is what callers pass (the genetic data file) and is not read: the
// pedigree read is always project.geneticFile. When the pedigree cannot be
// converted nothing is changed or deleted and the result says why.
SetupResult genesInit(const std::string& path, const GenesProject& project, GenesModel& model,
                      GenesWindowState& window, DemographyLink& demog, LibrarySession* session);

}  // namespace genetics
