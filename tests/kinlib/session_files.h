// Session files for kinlib tests, written the way the analysis writes them,
// and a small reference analysis that computes them from a pedigree.
//
// The reference follows the definitions directly: the additive matrix by the
// tabular method over the whole table (no incremental update), then mean
// kinship, gene diversity, kinship value and gene value over the living
// animals. kinlib's incremental answers are checked against a fresh reference
// run on the changed pedigree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kltest {

constexpr int kWild = 0;
constexpr int kUnk = -1;

// One animal of a test pedigree, in table order (parents before offspring,
// founders first). Parents are 1-based positions in the list, kWild or kUnk.
struct PedAnimal {
  std::string id;
  int sire = kWild;
  int dam = kWild;
  char sex = 'M';
  bool living = true;
  int age = 3;
  std::string location = "ZOO";
};

struct Options {
  bool weighted = true;  // false: option U
  bool countAll = false; // option F
};

// One record of the animal record file.
struct DinRecord {
  std::string id, sireId, damId, location;
  char sex = 'M', state = 'A';
  uint8_t living = 1;
  int16_t age = 0, dam = 0, sire = 0;
  double known = 1, F = 0, twoMK = 0, twoKV = 0, guDesc = 0, guAll = 0, prLoss = 0;
};

// The genetic summary's values as kinlib reads them.
struct GenValues {
  int tableCount = 0;
  double meanKnown = 1, N = 0, GD = 0, FGE = 0, GV = 0, meanF = 0;
  int knownCount = 0;
  bool vx = false;
};

struct Analysis {
  std::vector<DinRecord> records;            // table order
  std::vector<int> matrixAnimals;            // table numbers with a matrix row, in order
  std::vector<std::vector<int32_t>> cells;   // cells[i][j], i, j matrix rows from 1 (j <= i)
  GenValues gen;
  std::vector<double> vxFemale, vxMale;      // empty: no reproductive value files
  // Per table row (index 0 unused): 2MK and 2KV of the living, 0 otherwise.
  std::vector<double> twoMK, twoKV;
};

// Runs the reference analysis. vxFemale/vxMale: reproductive values by age
// (both empty for none). deadOutOfMatrix: dead animals that are not founders
// get no matrix row, as after the analysis's compaction.
Analysis analyse(const std::vector<PedAnimal>& ped, const Options& opt,
                 const std::vector<double>& vxFemale = {}, const std::vector<double>& vxMale = {},
                 bool deadOutOfMatrix = false);

// The summary text: exactly 22 lines, CR LF, the line break before each line.
std::string genText(const GenValues& g);
// The animal record file and the kinship matrix file, byte for byte.
std::string dinBytes(const std::vector<DinRecord>& records);
std::string binBytes(const std::vector<int>& matrixAnimals,
                     const std::vector<std::vector<int32_t>>& cells);
// A reproductive value file: "age value" lines with CR LF.
std::string vxText(const std::vector<double>& values);

// Writes <base>.gen, .din, .bin (and .fvx/.mvx when there are values) into dir.
void writeSession(const std::string& dir, const std::string& base, const Analysis& a);

// "Results: a;b;c" -> {a, b, c}; an empty list for anything else.
std::vector<double> values(const std::string& resultText);

}  // namespace kltest
