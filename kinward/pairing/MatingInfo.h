// The animal information pop-up's text: two lines of one animal's genetic
// figures, as a double-click on a listed animal shows them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "genetics/GenesRecords.h"

namespace pairing {

inline constexpr const char* kMatingInfoHint = "- click anywhere to hide this window -";

struct MatingInfoText {
  std::string caption;   // "Info For Animal " and the ID
  std::string line1;     // ID, parents, Vx, % Known, FOKE, mk
  std::string line2;     // F, kv, GU, P(Lost) and, with a positive MK in the table, Rel mk
};

// The pop-up for the animal with exactly this ID among the records 1 to n
// of `individuals` (slot 0 and the top slot are the loader's empty ones);
// nothing when no record has it. The pairing screens give % Known one
// decimal, the metapopulation window two.
std::optional<MatingInfoText> matingInfo(const std::vector<genetics::IndividualRec>& individuals,
                                         const std::string& id, int knownDecimals = 1);

// A value rounded to two decimals, halves to the even neighbour, written as
// a plain number without trailing zeros (3.14159 is "3.14", 2.5 is "2.5").
std::string roundedPlain(double value);

}  // namespace pairing
