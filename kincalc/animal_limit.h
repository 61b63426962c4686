// The most animals one analysis holds. kincalc refuses a larger count and
// kinlib opens no session over more, so that every analysis kincalc finishes
// can be opened by the library: its table adds room for hypothetical
// offspring and two sentinel rows to the animals, all numbered in 16 bits.
#pragma once

namespace kincalc {

inline constexpr int kMaxAnimals = 32000;

// The refusal of a count outside 1 to kMaxAnimals, as a printf format taking
// the count and then kMaxAnimals. The interactive program refuses a batch
// input of too many animals with the same words before it starts a run.
inline constexpr const char* kAnimalCountRefusal =
    "Error: Cannot analyse %d animals: the data file's count must be 1 to %d.";

}  // namespace kincalc
