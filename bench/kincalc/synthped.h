// A deterministic synthetic studbook pedigree in the batch input format:
// founders in the first years, then births spread over the years from
// parents of breeding age, so that generations overlap; a share of the
// animals living, the rest dead with an exit year. The same parameters
// always give the same text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What the benchmarks share around the generator.

// Writes the pedigree as <base>.tmp into a new folder under /tmp and
// returns the folder; empty when the folder or the file can't be made.
std::string writeInNewFolder(const Params& p, const std::string& base);

struct ChildRun {
  double seconds = 0;
  long peakKb = 0;    // the child's peak resident memory
  int exitCode = -1;  // -1 when it did not end normally
};

// Runs program in folder with args, its standard output discarded, as the
// main program starts the engine: a process of its own.
ChildRun runQuiet(const std::string& program, const std::string& folder,
                  const std::vector<std::string>& args);

// Writes the pedigree as <base>.tmp into a new folder, analyses it there with
// the engine (option X) and says so on standard output; the folder, or empty
// when it can't be made or the engine fails.
std::string analysedInNewFolder(const Params& p, const std::string& kincalc, const std::string& base);

// The middle value of a run's timings (0 for none).
double median(std::vector<double> v);

}  // namespace synthped
