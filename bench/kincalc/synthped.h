// A deterministic synthetic studbook pedigree in the batch input format:
// founders in the first years, then births spread over the years from
// parents of breeding age, so that generations overlap; a share of the
// animals living, the rest dead with an exit year. The same parameters
// always give the same text.
#pragma once

#include <cstdint>
#include <string>

namespace synthped {

struct Params {
  int animals = 2000;          // records in the file
  int founders = 60;           // wild-born (or unknown) founders
  int years = 40;              // birth years from analysisYear - years + 1 to analysisYear
  double living = 0.5;         // share of the animals living
  double unknownFounders = 0;  // share of the founders with unknown parents (UNK)
  int analysisYear = 2025;
  uint64_t seed = 1;
};

// The whole batch input text (CR LF line ends).
std::string generate(const Params& p);

}  // namespace synthped
