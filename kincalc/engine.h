// The pedigree analysis engine of kincalc: run settings, the animal table, the
// kinship matrix and the statistics derived from it. No Qt, no locale: every
// number read from or written to text uses '.'.
//
// A run is one Analysis passed through the phases in run order (driver.h).
// Phases end a run by throwing RunFailure (failure.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animal_limit.h"
#include "failure.h"
#include "matrix.h"

namespace kincalc {

inline constexpr int kMaxCapacity = 8000;      // rows of the additive matrix at most
inline constexpr int kVxAges = 200;            // reproductive value table entries
inline constexpr int kTallyFirstYear = 1900;   // the annual tally covers 1900..2099
inline constexpr int kTallyYears = 200;
inline constexpr int kStillPresent = 2100;     // exit year of an animal still present
inline constexpr int kNeverPresent = -1;       // exit year of an animal never counted present

// --------------------------------------------------------------- settings

struct RunSettings {
  std::string baseName = "studbook";   // names every file but the marker and baseline files
  bool allAnimals = true;              // X clears it: living animals and their ancestors only
  bool deadAnimals = false;            // D
  bool foundersCounted = false;        // F
  bool mFlag = false;                  // M (read by nothing)
  int baselineMode = 0;                // 0 none, 1 kinships.txt (K), 2 relateds.txt (R)
  int unknowns = 2;                    // 2 unknown ancestry omitted, 1 counted as founders (U)
  int16_t lValue = 1;                  // L (read by nothing)
  int32_t iterations = 1000;           // I, checked by the gene drop

  // Not on the command line: lets tests run the matrix compaction on small
  // pedigrees. The capacity is min(animals, this, kMaxCapacity).
  int capacityLimit = kMaxCapacity;
};

// Parses kincalc's command line (argv[0] is the program). Throws RunFailure
// for a base name that is not one plain file name, or an option letter whose
// value would start past the end of its word.
RunSettings parseCommandLine(int argc, const char* const argv[]);

// --------------------------------------------------------------- animals

// One animal. Texts are NUL-terminated within their fields, as in the animal
// record file (.din); identifiers keep their leading blanks as read.
struct AnimalRecord {
  char id[8] = {};
  char sireId[8] = {};
  char damId[8] = {};
  char location[10] = {};
  char localId[7] = {};
  char otherId[80] = {};
  char sex = 'U';          // 'M', 'm', 'F', 'f', 's', 'U'
  char status = 'A';       // 'A' both parents known, 'F' founder (WILD dam), 'U' unknown dam;
                           // lower case: not alive at the time in question
  uint8_t living = 0;      // non-zero: in the living, selected population
  int16_t age = 0;         // -1 when not living by the input flag
  int16_t dam = 0;         // table numbers of the parents; 0 = WILD or UNK
  int16_t sire = 0;
  int16_t row = 0;         // additive-matrix row (-1 released); after the gene drop its number
  int16_t birthYear = 0;
  int16_t exitYear = 0;    // kStillPresent, kNeverPresent or a year
  double known = 0;        // proportion of known ancestry
  double generation = 0;
  int16_t progeny = 0;
  double F = 0;            // inbreeding coefficient
  double mk2 = 0;          // twice the mean kinship
  double kv2 = 0;          // twice the kinship value (0 where not computed)
  double guDesc = 0;       // genome uniqueness among living descendants (gene drop)
  double guAll = 0;        // genome uniqueness among all living animals (gene drop)
  double prLoss = 0;       // probability of allele loss (gene drop)
};

// One founder, in founder-list order.
struct FounderRecord {
  int16_t descendants = 0;        // living descendants with a positive relationship
  double contribution = 0;
  double representation = 0;
  double retention = 0;           // gene drop
  double potentialRetention = 0;  // gene drop
};

// --------------------------------------------------------------- tally

struct YearTally {
  int16_t founders = 0;   // founders with descendants present
  double weight = 0;      // T: weight of the counted present animals
  double fge = 0;
  double gd = 0;
  double meanF = 0;
};

struct AnnualTally {
  std::array<YearTally, kTallyYears> years{};
  int currentYear = 0;    // Y
  int firstYear = 0;      // 0 until the first descendant with a birth year
  int lastYear = 0;       // the analysis year as stored (within the table)

  // The current pass's values (the analysis year over the living animals).
  double mk = 0;          // mean of 2MK
  double gd = 0;
  double fge = 0;
  double meanF = 0;
  int foundersWithDescendants = 0;

  static bool inTable(int year) { return year >= kTallyFirstYear && year < kTallyFirstYear + kTallyYears; }
  // The year's row; an empty row outside 1900..2099.
  const YearTally& at(int year) const;
};

// --------------------------------------------------------------- statistics

struct EffectiveSize {
  double maleBreeders = 0;
  double femaleBreeders = 0;
  double livingWeight = 0;     // N
  double currentNe = 0;
  double neRatio = 0;          // Ne/N
  double meanGeneration = 0;
  double meanNe = 0;
};

struct KinshipSummary {
  double meanF = 0;            // mean inbreeding of the living
  double geneDiversity = 0;    // summary gene diversity
  double geneValue = 0;        // summary gene value (with reproductive values)
  double rawGeneValue = 0;     // gene value from the kinship value, as computed
  double founderTotal = 0;     // founder contribution total (known-ancestry numerator)
};

// Where the kinship phase spent its time, for the benchmarks: the matrix
// build without the tally passes inside it, the tally passes (every year and
// the current pass), and the statistics after them.
struct KinshipTimings {
  double matrixSeconds = 0;
  double tallySeconds = 0;
  double statisticsSeconds = 0;
};

struct Baseline {
  int mode = 0;                 // 1 kinships, 2 relatednesses
  int m = 0;                    // founders in the file
  std::vector<double> R;        // m x m relatedness (correlation), row-major
  std::vector<double> K;        // m x m kinship
  std::vector<int16_t> index;   // per table record: its row in R and K, or -1
  double& r(int j, int k) { return R[static_cast<size_t>(j) * m + k]; }
  double& k(int j, int k2) { return K[static_cast<size_t>(j) * m + k2]; }
  double r(int j, int k) const { return R[static_cast<size_t>(j) * m + k]; }
  double k(int j, int k2) const { return K[static_cast<size_t>(j) * m + k2]; }
};

// --------------------------------------------------------------- the run

struct Analysis {
  RunSettings settings;

  // Header of the batch input.
  int analysisYear = 0;
  int headerCount = 0;          // N

  // The animal table: records 0..N+2. Record 0 is WILD, 1..count the placed
  // animals in parents-first order (founders first), count+1 the UNK sentinel.
  std::vector<AnimalRecord> table;
  int count = 0;

  // Counters of the reader.
  int founderCount = 0;         // table animals with dam index 0
  int livingCount = 0;          // living input records not flagged dead
  int livingKnownDam = 0;       // ... of those with a known dam
  int unknownMode = 0;          // 0 none UNK, 2 unknowns omitted, 1 counted as founders

  // Founders in table order, and their records in the same order.
  std::vector<int16_t> founders;
  std::vector<FounderRecord> founderRecords;

  // Reproductive values.
  bool vxFlag = false;
  std::array<double, kVxAges> vxFemale{};
  std::array<double, kVxAges> vxMale{};

  Baseline baseline;

  // The additive matrix; lives from the kinship phase's allocation to the
  // end of its reports (unless the caller asks to keep it).
  std::unique_ptr<KinshipMatrix> matrix;

  AnnualTally tally;
  EffectiveSize ne;
  KinshipSummary summary;
  KinshipTimings timings;

  // Convenience: record i of the table.
  AnimalRecord& animal(int i) { return table[static_cast<size_t>(i)]; }
  const AnimalRecord& animal(int i) const { return table[static_cast<size_t>(i)]; }

  // Whether an animal counts in the genetic measures: status 'A' (any case),
  // or any animal with option F.
  bool counted(const AnimalRecord& a) const;

  // The additive-matrix cell of two table animals (both must have a row >= 1).
  int32_t cell(int i, int j) const { return matrix->cell(animal(i).row, animal(j).row); }
  // Their kinship coefficient: the cell x 5e-7.
  double kinship(int i, int j) const { return cell(i, j) * 5e-7; }
};

// --------------------------------------------------------------- phases

// Console output of the run (progress lines). Defaults to stdout; tests may
// silence it.
void setConsole(std::FILE* f);
void say(const std::string& text);        // the text and a line end
void sayRaw(const std::string& text);     // the text as it is

// Header lines of the batch input: the analysis year (from position 21 of
// line 1) and the animal count N (from position 19 of line 2); sizes the
// table. Throws RunFailure for a count outside 1..kMaxAnimals.
void readHeader(Analysis& a, std::string_view line1, std::string_view line2);

// Reads the animal records (the lines after the header) and builds the animal
// table. nextLine answers false at the end of the input.
void readPedigree(Analysis& a, const std::function<bool(std::string&)>& nextLine);

// Header and records from a whole batch input text (for tests and tools).
void readBatchInput(Analysis& a, std::string_view text);

// Founder list and founder records.
void findFounders(Analysis& a);

// Reproductive values from <base>.fvx and <base>.mvx in folder (empty: the
// working directory); sets and answers the Vx flag.
bool readVx(Analysis& a, const std::string& folder = "");
// The same from texts; a null pointer stands for a missing file.
bool readVxTexts(Analysis& a, const std::string* femaleText, const std::string* maleText);
// The animal's reproductive value.
double vxOf(const Analysis& a, const AnimalRecord& animal);

// Upper-case statuses; a not-living animal of upper-case status is never
// counted present.
void normaliseStatus(Analysis& a);

// Baseline kinships from kinships.txt (mode 1) or relateds.txt (mode 2) in
// folder, as the settings' baseline mode says.
void readBaseline(Analysis& a, const std::string& folder = "");
void readBaselineText(Analysis& a, std::string_view text, int mode, const std::string& fileName);

// Places the kinship phase lets other parts of the run write their files.
// Each may throw RunFailure.
struct KinshipHooks {
  // Before the matrix is built (opens the inbreeding list).
  std::function<void(Analysis&)> beforeBuild;
  // After animal i's known, generation and F are final (one inbreeding-list line).
  std::function<void(Analysis&, int i)> animalDone;
  // After the build, while the matrix still lives (closes the inbreeding list,
  // writes .kin, .bin, .his, .xin, .rep).
  std::function<void(Analysis&)> reports;
};

// The kinship phase: allocates the matrix, builds it with every statistic of
// the kinship, tally, founder and effective-size computations, runs the
// hooks, and releases the matrix unless keepMatrix.
void runKinship(Analysis& a, const KinshipHooks& hooks = {}, bool keepMatrix = false);

// The steps of the kinship phase, for callers that want them apart.
// allocateMatrix asks for requestedCapacity rows and takes fewer when memory
// is short.
int requestedCapacity(const Analysis& a);
void allocateMatrix(Analysis& a);
void buildKinship(Analysis& a, const KinshipHooks& hooks = {});

// Number of animals up to current row that keep a row (the compaction).
int compact(Analysis& a, int currentAnimal);

// Founder contributions and representation; answers the founder total.
double founderContributions(Analysis& a);
// Effective size from n founders with living descendants; answers Ne/N.
double effectiveSize(Analysis& a, int n);

}  // namespace kincalc
