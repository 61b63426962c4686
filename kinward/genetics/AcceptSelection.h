// Accepting the animal selection: the changes pending in the selection
// screen are written into the batch input file (selected flags, edited sex,
// age and location, the new hypothetical animals and the raised count), and
// the selection's choice for the age structure is recorded. Starting the
// analysis is the caller's.
#pragma once

#include <string>
#include <vector>

#include "genetics/GenesProject.h"
#include "genetics/GenesRecords.h"
#include "genetics/HypotheticalAnimals.h"
#include "genetics/SelectionScreen.h"

namespace genetics {

inline constexpr const char* kAllUnselectedMessage = "Cannot proceed with all individuals unselected!";

// The sex code of a selection table's letter ("F" 0, "M" 1, "s" 2, "m" 6,
// "f" 7, else 5) and of a creation window's choice ("Male" 1, "Female" 0, else 5).
int sexCodeOfLetter(const std::string& letter);
int sexCodeOfChoice(const std::string& choice);

struct AcceptOutcome {
  bool ok = false;            // false: message shown, the selection stays on screen
  std::string message;
  bool rewritten = false;     // the batch input file was rewritten
  int written = 0;            // new animals appended
};

// Writes the pending changes of screen into <projectFolder>/<name>.tmp and
// sets model.nAdjust and model.selectionFlag; empties the pending lists.
// New animals are written parents first, whatever order they were created
// in, and line 2 counts the animal lines the file holds.
AcceptOutcome acceptSelection(const GenesProject& project, const std::string& name, SelectionScreen& screen,
                              const CreationGrid& grid, GenesModel& model);

}  // namespace genetics
