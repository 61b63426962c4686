// The two lists of the animal selection screen, read from the batch input
// file: the current population (selected living animals) and the living
// animals left out of it. Dead animals and pseudo-founders are never listed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/GenesProject.h"

namespace genetics {

// Text colour of a row that is not selected (pure red, 0x00BBGGRR).
inline constexpr uint32_t kNotSelectedColour = 255;

struct SelectionRow {
  std::string id;
  std::string sex;        // the sex letter
  int16_t age = 0;
  std::string location;
  bool notSelected = false;  // drawn in kNotSelectedColour
};

struct SelectionLists {
  std::vector<SelectionRow> current;   // VSCullCurrent
  std::vector<SelectionRow> out;       // VSCullOut
};

// The letter shown for a sex code text: 0 F, 1 M, 2 and 3 s, 6 m, 7 f, else U.
const char* sexLetter(std::string_view code);

// Appends one row; a row whose selected flag is neither "T" nor "t" is marked red.
void addSelectionRow(std::vector<SelectionRow>& grid, std::string_view selected, std::string id,
                     std::string sexCode, int16_t age, std::string location);

// Fills both lists afresh from <projectFolder>/<name>.tmp. On a missing or
// malformed file both lists are left empty and *error says why.
bool readSelectionData(const GenesProject& project, const std::string& name, SelectionLists& lists,
                       std::string* error);

}  // namespace genetics
