// The most animals one analysis holds. kincalc refuses a larger count and
// kinlib opens no session over more, so that every analysis kincalc finishes
// can be opened by the library: its table adds room for hypothetical
// offspring and two sentinel rows to the animals, all numbered in 16 bits.
#pragma once

namespace kincalc {

inline constexpr int kMaxAnimals = 32000;

}  // namespace kincalc
