// The analysis session: everything kinlib knows between two calls.
//
// One session per process; the exports in exports.cpp hold it. The animal
// table and the kinship matrix are read from kincalc's result files and then
// grow by hypothetical offspring; removals turn states to lower case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "animal_limit.h"
#include "kinlib.h"
#include "matrix.h"

namespace kinlib {

// Limits of the texts the caller hands in.
constexpr size_t kMaxIdLength = KINLIB_MAX_ID_LENGTH;
constexpr size_t kMaxBaseLength = 75;
constexpr size_t kMaxOptionsLength = 31;

// The table holds the analysis's animals and the offspring added to them:
// never more than kincalc analyses.
constexpr int kMaxTableCapacity = kincalc::kMaxAnimals;
constexpr int kMaxMatrixCapacity = 8000;
constexpr int kVxAges = 200;

struct Animal {
  char id[8] = {};        // as stored, NUL-terminated
  char location[10] = {};
  char sex = 'U';
  char state = 'u';       // 'A', 'F', 'U'; lower case = not living or removed
  uint8_t living = 0;     // the living flag of the record file
  int16_t age = 0;
  int16_t dam = 0;
  int16_t sire = 0;
  int16_t mrow = 0;       // 0 = not in the kinship matrix
  double known = 0;
  double F = 0;
  double rel = 0;         // 2 MK between operations
  double val = 0;         // 2 KV between operations
  double guDesc = 0;
  double guAll = 0;
  double prLoss = 0;
};

struct Settings {
  bool countAll = false;   // F: every living animal is counted
  bool weighted = true;    // U turns it off
  int headroom = 500;      // X: 250
  int baseline = 0;        // K: 1, R: 2
  bool dFlag = false;
  int32_t iterations = 1000;
  int16_t offspring = 1;   // L
};

inline constexpr const char* kBadOffspringOption =
    "Error: Option L needs a whole number of offspring per pairing, at most 32767.";

// Reads the option letters as the session understands them. An L without a
// number that fits its 16 bits sets *error (when given) to kBadOffspringOption.
Settings parseOptions(std::string_view options, std::string* error = nullptr);

// Blanks removed and letters upper-cased: the key every ID comparison uses.
std::string idKey(std::string_view id);

inline bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

class Session {
 public:
  // An animal as the kinship sums over sets of animals see it.
  struct Member {
    int mrow;   // its kinship matrix row (0: none, so no kinship at all)
    double w;   // its weight: 1, or its proportion known in weighted mode
    int key;    // the caller's index (living list position or table row)
  };

  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Loads the session from <base>.* in the current directory. Answers the
  // result text: "Results: ..." on success, else the failure's text.
  std::string open(const std::string& base, const std::string& options);
  // Closes the culling file; answers its close result (0 when none was open).
  int close();
  // Goes on over the same data as the project saved under another base name
  // in the current directory: <base>.cul there takes the removals from now
  // on, and the Pairwell file is <base>.kwp. Answers "Results: <base>", or
  // the culling file's refusal with the session left as it was.
  std::string moveTo(const std::string& base);

  // ID lookup: 0 for WILD, capacity + 1 for UNK, a table row, or -1.
  int lookup(std::string_view id) const;
  // A table animal's row for an ID (1 .. table count), or -1.
  int lookupAnimal(std::string_view id) const;
  double vxOf(int row) const;

  // Pairings.
  std::string tryn(std::string_view first, std::string_view second);
  std::string addOffspring(std::string_view sire, std::string_view dam);
  std::string pairF(std::string_view first, std::string_view second);
  // The IDs of the offspring added since the last clearAdded, in order.
  const std::vector<std::string>& added() const { return added_; }
  void clearAdded() { added_.clear(); }
  // Removals. showMessage receives the three errors that are reported to the
  // user rather than in the answer.
  std::string take(std::string_view id, void (*showMessage)(const char* text));
  std::string cullWhatIf(std::string_view id);
  // Subpopulations of the animals living when the session opened. Flags are
  // indexed by the living list; missing ones count as 0.
  std::string addSubpop(const int16_t* flags, size_t count);
  std::string modifySubpop(int index, const int16_t* flags, size_t count);
  std::string subpopStats(const int16_t* flags, size_t count);
  // The gene drop rerun: 1 when done, 0 when memory ran out (nothing changed).
  int redrop();
  // Writes <base>.kwp; answers "Pairwell files are ready" or an error text.
  std::string writePairwell();

  const Settings& settings() const { return opt_; }
  const Animal& animal(int row) const { return table_[static_cast<size_t>(row)]; }
  int tableCount() const { return tableCount_; }

 private:
  bool isTableAnimal(int row) const { return row >= 1 && row <= tableCount_; }
  bool living(const Animal& a) const { return isUpper(a.state); }
  bool counted(const Animal& a) const {
    return isUpper(a.state) && (a.state == 'A' || opt_.countAll);
  }
  double weight(const Animal& a) const { return opt_.weighted ? a.known : 1.0; }
  // What one counted animal adds to the mean proportion known. With unknowns
  // counted as founders every ancestry ends in founders, so the analysis
  // counts each animal whole; weighted, it is the animal's known fraction.
  double knownShare(double known) const { return opt_.weighted ? known : 1.0; }
  // The kinship matrix cell of two matrix rows (2 x kinship x 1e6).
  int32_t cell(int r1, int r2) const {
    if (r1 < r2) std::swap(r1, r2);
    return matrix_[static_cast<size_t>(r1) * (r1 + 1) / 2 + r2];
  }
  int32_t& cellRef(int r1, int r2) {
    if (r1 < r2) std::swap(r1, r2);
    return matrix_[static_cast<size_t>(r1) * (r1 + 1) / 2 + r2];
  }
  // R(i, j) of two table rows: 0 when either has no matrix row.
  double rel(int i, int j) const {
    int a = table_[static_cast<size_t>(i)].mrow, b = table_[static_cast<size_t>(j)].mrow;
    return (a == 0 || b == 0) ? 0.0 : static_cast<double>(cell(a, b));
  }
  int unkRow() const { return capacity_ + 1; }
  double v0() const { return vxFemale_[0]; }

  std::string readVx(const std::string& base);
  std::string readSummary(const std::string& path);
  std::string readAnimals(const std::string& path);
  std::string readMatrix(const std::string& path);
  std::string openCullingFile(const std::string& path);
  void indexId(int row);

  std::string pairSummary(double f) const;
  std::string removalSummary() const;

  // The counted animals of the living list that enter subpopulation sums,
  // in living-list order.
  std::vector<Member> subpopEntrants() const;
  // x'Kx for the set: kinship x weight x weight over ordered pairs, every
  // animal once with itself. The set must be sorted by matrix row.
  double quadForm(const std::vector<Member>& set) const;
  // out[v][i] = sum over j of cell(i, j) x x[v][j], every member with itself
  // included, for NV vectors at once. The set must be sorted by matrix row.
  template <int NV>
  void kinshipProducts(const std::vector<Member>& set, const std::vector<double>* x,
                       std::vector<double>* out) const;
  std::string subpopAnswer(int p) const;

  std::string base_;
  Settings opt_;

  std::vector<Animal> table_;  // capacity + 2 rows
  int tableCount_ = 0;
  int capacity_ = 0;
  std::unordered_map<std::string, int16_t> index_;  // first row of each ID key

  kincalc::KinshipMatrix matrixBlock_;  // lower triangle, rows 0 .. matrix capacity
  int32_t* matrix_ = nullptr;           // its cells
  int matrixCount_ = 0;
  int matrixCapacity_ = 0;

  double vxFemale_[kVxAges] = {};
  double vxMale_[kVxAges] = {};
  bool vxFlag_ = false;

  double N_ = 0, W_ = 0, GD_ = 0, GV_ = 0, FGE_ = 0, meanF_ = 0, meanKnown_ = 0;
  uint16_t knownCount_ = 0;
  double lastPairF_ = 0;
  std::vector<std::string> added_;

  std::vector<int16_t> livingList_;  // rows with the living flag, in file order
  std::vector<double> scratchT_, scratchU_;
  std::vector<int16_t> marks_;

  // Subpopulations: membership per living-list position, size, and the
  // kinship sums (S) and pair weights (C) per pair of subpopulations, laid out
  // as within [p][p], between [larger][smaller], union [smaller][larger].
  struct Subpop {
    std::vector<uint8_t> member;
    double N = 0;
    // x'Kx over its counted members, and the removal count it was taken at:
    // a removal since then makes it stale for the union of a later pair.
    double selfSum = 0;
    long selfSumAt = -1;
  };
  static constexpr int kMaxSubpops = 100;
  std::vector<Subpop> subpops_;
  std::vector<double> S_, C_;  // kMaxSubpops x kMaxSubpops, made with the first subpopulation
  double& S(int a, int b) { return S_[static_cast<size_t>(a) * kMaxSubpops + static_cast<size_t>(b)]; }
  double& C(int a, int b) { return C_[static_cast<size_t>(a) * kMaxSubpops + static_cast<size_t>(b)]; }
  double S(int a, int b) const { return S_[static_cast<size_t>(a) * kMaxSubpops + static_cast<size_t>(b)]; }
  double C(int a, int b) const { return C_[static_cast<size_t>(a) * kMaxSubpops + static_cast<size_t>(b)]; }
  // Counts removals: the counted animals change only through them.
  long removals_ = 0;

  std::FILE* cul_ = nullptr;
};

// The process-wide counter behind the "H-" IDs of hypothetical offspring; it
// survives closing and reopening the session.
extern long offspringCounter;

// The seed the host fixed for the random generator, or -1: the gene drop
// rerun then seeds from the clock.
extern int32_t fixedRandomSeed;

std::string memoryError(int code);

}  // namespace kinlib
