// The gene drop: founder alleles dropped down the pedigree of the living
// animals many times, giving genome uniqueness, probability of allele loss,
// founder retention, founder genomes surviving and gene diversity by
// simulation.
//
// The core works on a plain view of the animal table so that it can be
// tested in memory and reused; the analysis run fills the view from its
// animal table and copies the results back.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kincalc {

struct DropAnimal {
  int sire = 0;       // table number, 0 = WILD or UNK
  int dam = 0;        // table number, 0 = WILD or UNK
  char status = 'A';  // 'A', 'F', 'U'; upper case = living
  bool living = false;
  double vx = 1.0;    // reproductive value (1.0 without values)
  int baselineIndex = -1;
};

// Founders related as a baseline kinship file says. r and k are the square
// relatedness and kinship matrices indexed by baseline index.
struct DropBaseline {
  std::vector<std::vector<double>> r;
  std::vector<std::vector<double>> k;
};

// Whether v can stand in a baseline file: kinships.txt (mode 1) or
// relateds.txt (mode 2), on a founder's own cell (self) or between two. A
// founder's kinship with itself is (1 + F) / 2, from 0.5 to 1, and any
// kinship lies within -1 .. 1; relatednesses are twice the kinships: 1 + F
// from 1 to 2, the others within -2 .. 2. A file in other units (percent,
// say) falls outside, and so does a founder of negative inbreeding.
bool baselineValueFits(int mode, bool self, double v);

struct DropSettings {
  long iterations = 1000;
  int mode = 0;                   // unknown-ancestry mode 0, 1 or 2
  int unknowns = 2;               // 1 with option U, else 2
  bool foundersCounted = false;   // option F
  int seed = 0;
  const DropBaseline* baseline = nullptr;
  // Called with each progress iteration number.
  std::function<void(long)> progress;
  // Called once when the iteration count was out of range.
  std::function<void()> badIterations;
};

struct DropFounderResult {
  double retention = 0;
  double potentialRetention = 0;
};

struct DropResult {
  long iterations = 0;               // the count actually run
  std::vector<int> number;           // gene-drop number per table animal, 0 = not followed
  std::vector<double> guDesc, guAll, prLoss;   // per table animal
  std::vector<DropFounderResult> founders;     // per founder-list position
  int livingListSize = 0;
  int livingIncludingUnknowns = 0;
  int foundersSurviving = 0;         // founders with retention above 0
  int potentialAdditional = 0;       // the other followed founders
  double genomesSurviving = 0;
  double potentialGenomesSurviving = 0;
  double homozygosity = 1;
  double geneDiversity = 0;
  double genomeEquivalents = 0;
  double potentialGeneDiversity = 0;
  double potentialGenomeEquivalents = 0;
};

// A working table of the drop could not be had: code 30 for the per-founder
// counters, 31 for the per-allele tables.
struct DropMemoryError {
  int code;
};

// animals[0] is the WILD record; animals 1 .. size-1 the table in table
// order. founders: the founder list (table numbers in table order).
DropResult geneDrop(const std::vector<DropAnimal>& animals, const std::vector<int>& founders,
                    const DropSettings& settings);

}  // namespace kincalc
