// The hypothetical individuals of the creation window: the entry grid with
// its cell checks, the ordering that puts parents entered in the grid above
// their offspring, and Create, which turns the filled rows into new animals
// of the selection screen's current population.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "genetics/BatchInput.h"
#include "genetics/GenesProject.h"
#include "genetics/SelectionScreen.h"

namespace genetics {

enum CreateColumn { kColID, kColSire, kColDam, kColSex, kColLiving, kColAge, kColBirth, kColDeath, kColLocation };
inline constexpr int kCreateColumns = 9;
inline constexpr int kCreateEntryRows = 19;   // grid rows 1 .. 19

inline constexpr const char* kCreateHeadings[kCreateColumns] = {
    "ID", "Sire", "Dam", "Sex", "Living", "Age", "Birth Year", "Death Year", "Location"};
inline constexpr const char* kParentageMessage =
    "It is not possible to create this group of individuals.  Check the parentage of each "
    "individual carefully.";
inline constexpr const char* kBirthYearMissing = "You must specify the birth year for all individuals!";
inline const std::string kYearTooLargeMessage =
    "Please enter a year no greater than " + std::to_string(kMaxYear) + "!";

struct CreateRow {
  std::array<std::string, kCreateColumns> cells;
  bool created = false;   // hidden: written on Accept, never created again
};

struct CellCheck {
  bool ok = true;
  std::string text;       // the entry as it is stored
  std::string message;    // why it was refused
};

// The check of an entry before the cell takes it.
CellCheck checkEntry(int column, const std::string& text);

// The entry grid; rows[i] is grid row i + 1.
struct CreationGrid {
  std::vector<CreateRow> rows = std::vector<CreateRow>(kCreateEntryRows);

  // Moves parents entered in the grid above their offspring. Created rows
  // take no part and keep their places. False after 1000 passes (a loop in
  // the parentage).
  bool orderParentsFirst();
  // The visible rows, as grid rows.
  std::vector<int> visibleRows() const;
  const CreateRow* findCreated(const std::string& id) const;
};

struct CreateResult {
  std::vector<std::string> messages;   // shown one by one
  int created = 0;
  bool hideWindow = false;
};

// The identifiers a new animal must not take: the studbook's, compared with
// blanks removed and case ignored.
std::set<std::string> idKeys(const std::vector<std::string>& ids);
std::string idKey(const std::string& id);

// Create: every visible row with an identifier becomes a new animal of the
// current population (blue), pending in addedIDs. Rows without a birth year
// and identifiers the studbook or an earlier new animal holds are refused
// with a message each. In a project without genetic data the current table
// drops its empty rows, and the batch input file gets its two header lines
// when it holds no animal yet (earlier new animals are never lost).
CreateResult createIndividuals(CreationGrid& grid, SelectionScreen& screen, GenesLists& lists,
                               const std::set<std::string>& studbookIds, const GenesProject& project,
                               bool noGenes);

}  // namespace genetics
