// The animal selection screen's state: its two tables (the current population
// and the living animals left out of it), the pending lists and counters of
// the changes not yet written to the batch input, and the rules of Add,
// Remove and cell edits. It lives in the workspace, so that the window can be
// closed and opened again without losing anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "genetics/GenesRecords.h"
#include "genetics/SelectionLists.h"

namespace genetics {

// Text colours of the selection tables (0x00BBGGRR values).
enum class RowColour : uint32_t { Default = 0, Red = 0x0000FF, Blue = 0xFF0000 };

struct SelRow {
  std::string id;
  std::string sex;        // F, M, f, m, s or U
  std::string age;        // whole years, as shown
  std::string location;
  RowColour colour = RowColour::Default;
};

inline constexpr const char* kSelectionSexChoices = "F|M|f|m|s|U";
inline constexpr const char* kStudbookNumberMessage =
    "You cannot change a studbook number from within kinward.";
inline constexpr const char* kNumberMessage = "Please enter a number!";

struct SelectionScreen {
  std::vector<SelRow> current;   // VSCullCurrent
  std::vector<SelRow> out;       // VSCullOut
  int16_t addedCount = 0;
  int16_t removedCount = 0;
  int16_t editedCount = 0;
  int16_t createdCount = 0;
  std::string studbookName;
  bool acceptEnabled = true;
  bool highlight = true;         // shapeAcceptSelectLight
  bool chkSelect = true;         // "Use Selection for Age Structure and Demographic Projections"
  bool loaded = false;           // the tables hold a readSelectionData result

  // The window's load: counters 0, pending lists one empty slot each, Accept
  // enabled and highlighted.
  void startPending(GenesLists& lists);
  // The tables from the batch input's lists.
  void fill(const SelectionLists& lists);

  // Appends a row; status "t"/"T" keeps the default colour, "N" is blue,
  // anything else red. The location keeps its first 9 characters.
  static void addToGrid(std::vector<SelRow>& grid, const std::string& status, const std::string& id,
                        const std::string& sex, const std::string& age, const std::string& location);

  // Add and Remove with the selected rows of the table they take from.
  void add(const std::vector<int>& selectedRows, GenesLists& lists, bool wizardMode);
  void remove(const std::vector<int>& selectedRows, GenesLists& lists, bool wizardMode);

  // A cell typed into: nullopt when the entry is taken (and recorded in
  // editedIDs), else the message shown and the entry is refused. Identifiers
  // cannot be changed; ages and locations keep the limits the batch input's
  // fields have, so that an edit never shifts the engine's fields.
  std::optional<std::string> editCell(bool currentTable, int row, int column, const std::string& text,
                                      GenesLists& lists);

  std::string curPopCaption() const;      // lblCurPopSize
  std::string unselectedCaption() const;  // lblUnselected
  // The send buttons: every identifier followed by a Tab.
  std::string idsText(bool currentTable) const;
};

// Appends id to a pending list with its counter (a counter below 1 starts
// the list afresh).
void appendPending(TextList& list, int16_t& count, const std::string& id);
// Takes the first entry equal to id out of a pending list; true when found.
bool takePending(TextList& list, int16_t& count, const std::string& id);

}  // namespace genetics
