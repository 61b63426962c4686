// The additive matrix by the tabular method, the annual tally that runs
// inside it, and the statistics derived from the finished matrix.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "engine.h"
#include "textio.h"

namespace kincalc {

namespace {

bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

int32_t roundCell(double x) { return static_cast<int32_t>(x + 0.5); }

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int clampYear(int y) { return std::clamp(y, kTallyFirstYear, kTallyFirstYear + kTallyYears - 1); }

// Sums, for every target i, over the sources j in table order (i itself
// included when it is a source) of (cell(i, j) x 1e-6) x w1(j) x w2(j).
//
// The straightforward sum reads column i across the rows of every later
// source. Here the lower triangle is walked row by row instead: row i adds
// its own terms (j <= i) to i's sum in order, and hands its terms to the
// sums of earlier targets. Each sum still receives its terms in ascending j
// from 0.0, so the results are bit for bit those of the column-wise sum.
struct RowSums {
  std::vector<int> animal;     // union of targets and sources, ascending
  std::vector<char> target;
  std::vector<char> source;
  std::vector<double> w1, w2;  // source weights
  std::vector<double> sum;     // result per entry

  void add(int i, bool isTarget, bool isSource, double a = 1.0, double b = 1.0) {
    if (!isTarget && !isSource) return;
    animal.push_back(i);
    target.push_back(isTarget);
    source.push_back(isSource);
    w1.push_back(a);
    w2.push_back(b);
  }

  void run(const Analysis& a) {
    const KinshipMatrix& m = *a.matrix;
    const size_t n = animal.size();
    sum.assign(n, 0.0);
    std::vector<int> srcRow, tgtRow, tgtPos;
    std::vector<double> srcW1, srcW2, tgtSum;
    tgtSum.reserve(n);
    srcRow.reserve(n);
    tgtRow.reserve(n);
    tgtPos.reserve(n);
    srcW1.reserve(n);
    srcW2.reserve(n);
    // Each target's own sum is a chain of dependent additions. Eight entries
    // at a time run their chains side by side over the sources before them,
    // which keeps the order of every chain and lets the additions overlap.
    constexpr size_t B = 8;
    for (size_t b0 = 0; b0 < n; b0 += B) {
      const size_t bn = std::min(B, n - b0);
      const int32_t* rows[B];
      double s[B];
      for (size_t k = 0; k < B; ++k) {
        rows[k] = m.row(a.animal(animal[b0 + std::min(k, bn - 1)]).row);
        s[k] = 0.0;
      }
      const size_t ns = srcRow.size();
      for (size_t q = 0; q < ns; ++q) {
        const int c = srcRow[q];
        const double w1q = srcW1[q], w2q = srcW2[q];
        for (size_t k = 0; k < B; ++k) s[k] += (rows[k][c] * 1e-6) * w1q * w2q;
      }
      for (size_t k = 0; k < bn; ++k) {
        const size_t e = b0 + k;
        const int re = a.animal(animal[e]).row;
        const int32_t* rowp = rows[k];
        double t = 0.0;
        if (target[e]) {
          t = s[k];
          // The sources inside the block before this entry, then itself.
          for (size_t q = ns; q < srcRow.size(); ++q) t += (rowp[srcRow[q]] * 1e-6) * srcW1[q] * srcW2[q];
          if (source[e]) t += (rowp[re] * 1e-6) * w1[e] * w2[e];
        }
        if (source[e]) {
          const double a1 = w1[e], a2 = w2[e];
          const size_t nt = tgtRow.size();
          double* out = tgtSum.data();
          const int* cols = tgtRow.data();
          for (size_t q = 0; q < nt; ++q) out[q] += (rowp[cols[q]] * 1e-6) * a1 * a2;
          srcRow.push_back(re);
          srcW1.push_back(a1);
          srcW2.push_back(a2);
        }
        if (target[e]) {
          tgtRow.push_back(re);
          tgtPos.push_back(static_cast<int>(e));
          tgtSum.push_back(t);
        }
      }
    }
    for (size_t q = 0; q < tgtPos.size(); ++q) sum[static_cast<size_t>(tgtPos[q])] = tgtSum[q];
  }
};

// Statuses for year y over animals 1..n: upper case while present.
void setYearCase(Analysis& a, int year, int n) {
  for (int k = 1; k <= n; ++k) {
    AnimalRecord& r = a.animal(k);
    bool present = r.birthYear <= year && year < r.exitYear;
    r.status = present ? upper(r.status) : lower(r.status);
  }
}

// One year's statistics over animals 1..n, every sum taken afresh.
void tallyPass(Analysis& a, int year, int n);

// The weight the year counts among animals 1..n present in it: one per
// counted animal, or its known share when unknown ancestry is weighted.
double presentWeight(const Analysis& a, int n) {
  const bool mode2 = a.unknownMode == 2;
  double T = 0.0;
  for (int i = 1; i <= n; ++i) {
    const AnimalRecord& r = a.animal(i);
    if (!isUpper(r.status) || !a.counted(r)) continue;
    if (mode2) {
      if (r.known > 0.0001) T += r.known;
    } else {
      T += 1.0;
    }
  }
  return T;
}

// A year's figures; as they stand, those of a year with no weight counted.
struct TallyFigures {
  double mk = 2.0, meanF = 1.0, gd = 0.0, fge = 0.5;
};

// Writes a year's figures into its row of the table, when the table holds
// the year, and as the analysis' current figures.
void recordYear(Analysis& a, int year, int founders, double T, const TallyFigures& f) {
  if (AnnualTally::inTable(year)) {
    YearTally& y = a.tally.years[static_cast<size_t>(year - kTallyFirstYear)];
    y.founders = static_cast<int16_t>(founders);
    y.weight = T;
    y.fge = f.fge;
    y.gd = f.gd;
    y.meanF = f.meanF;
  }
  a.tally.mk = f.mk;
  a.tally.gd = f.gd;
  a.tally.fge = f.fge;
  a.tally.meanF = f.meanF;
  a.tally.foundersWithDescendants = founders;
}

// The year-by-year passes carry their sums from one year to the next: an
// animal enters them once, when it is first present and placed, and its
// pairs with the animals already in are added then, each scheduled to leave
// in the year the first of the two exits. Exit years are known in advance,
// so leaving costs nothing. A year then costs what its arrivals cost, and
// the whole tally grows with the animals, not with animals x years.
//
// The carried sums are exact (integers: cells, weights in fixed point), so
// they may differ from a fresh pass's rounded sums in the last bits. Where
// that could change a printed figure (a value within the two sums' error
// bound of a rounding boundary), the year is tallied afresh instead.
class CarriedTally {
 public:
  // After a compaction: rows are renumbered; an entered animal whose row was
  // released takes every sum back to empty (the next year rebuilds them).
  void afterCompaction(const Analysis& a) {
    bool lost = false;
    for (size_t q = 0; q < members_.size(); ++q) {
      Member& m = members_[q];
      m.row = rows_[q] = a.animal(m.animal).row;
      lost = lost || m.row < 1;
    }
    if (lost) clear();
  }

  void tallyYear(Analysis& a, int year, int n);

 private:
  struct Member {
    int animal;
    int row;
    int end;        // index of the exit year; kTallyYears when never within the tables
    double source;  // weight as a source (known in mode 2)
    double target;  // weight as a counted target (0 for a negligible known in mode 2)
    bool descendant;  // status 'A': counts for the founders with descendants present
  };
  using Wide = __int128;
  static constexpr double kFix = 1152921504606846976.0;  // 2^60: pair weights in fixed point
  static constexpr Wide kOne = Wide(1) << 60;

  void clear() {
    members_.clear();
    rows_.clear();
    ends_.clear();
    std::fill(entered_.begin(), entered_.end(), 0);
    std::fill(due_.begin(), due_.end(), Wide(0));
    std::fill(dueAbs_.begin(), dueAbs_.end(), Wide(0));
    std::fill(withDescendant_.begin(), withDescendant_.end(), 0);
    sum_ = sumAbs_ = 0;
    foundersWithDescendants_ = 0;
  }
  void enter(const Analysis& a, Member m, bool mode2);
  void countFounders(const Analysis& a, const Member& m, int delta);

  std::vector<Member> members_;
  std::vector<int> rows_, ends_;  // the members' rows and exit indices, for the pair loop
  std::vector<char> entered_;
  std::vector<int> founderSlot_;     // per animal: its place among the founders, or -1
  std::vector<int> withDescendant_;  // per founder: descendants present
  int foundersWithDescendants_ = 0;
  // Sum over ordered pairs of entered animals of cell x target weight x
  // source weight, in units of 2^-60 cells; and of its terms' magnitudes.
  Wide sum_ = 0, sumAbs_ = 0;
  std::array<Wide, kTallyYears + 1> due_{}, dueAbs_{};  // leaving in each year
  int lastYear_ = 0;
  bool started_ = false;
};

void CarriedTally::countFounders(const Analysis& a, const Member& m, int delta) {
  const int32_t* rowp = a.matrix->row(m.row);
  for (int k : a.founders) {
    if (k >= m.animal) break;
    const int rk = a.animal(k).row;
    if (rk < 1 || rowp[rk] <= 0) continue;
    int& c = withDescendant_[static_cast<size_t>(founderSlot_[static_cast<size_t>(k)])];
    if (c == 0) ++foundersWithDescendants_;
    c += delta;
    if (c == 0) --foundersWithDescendants_;
  }
}

void CarriedTally::enter(const Analysis& a, Member j, bool mode2) {
  const KinshipMatrix& m = *a.matrix;
  const int32_t* rowj = m.row(j.row);
  Wide add = 0, addAbs = 0;
  auto pair = [&](const Member& i, Wide v) {
    const Wide mag = v < 0 ? -v : v;
    add += v;
    addAbs += mag;
    const int end = std::min(i.end, j.end);
    due_[static_cast<size_t>(end)] += v;
    dueAbs_[static_cast<size_t>(end)] += mag;
  };
  if (!mode2) {
    // Weights of 1: each pair is the cell twice (both orders). Whole cells
    // add up exactly in 64 bits; they join the fixed-point sums per year.
    std::array<int64_t, kTallyYears + 1> part{}, partAbs{};
    const size_t nm = rows_.size();
    for (size_t q = 0; q < nm; ++q) {
      const int ri = rows_[q];
      const int64_t v = 2 * static_cast<int64_t>(ri <= j.row ? rowj[ri] : m.row(ri)[j.row]);
      const size_t end = static_cast<size_t>(std::min(ends_[q], j.end));
      part[end] += v;
      partAbs[end] += v < 0 ? -v : v;
    }
    const int64_t own = rowj[j.row];
    part[static_cast<size_t>(j.end)] += own;
    partAbs[static_cast<size_t>(j.end)] += own < 0 ? -own : own;
    for (size_t e = 0; e <= static_cast<size_t>(j.end); ++e) {
      if (part[e] == 0 && partAbs[e] == 0) continue;
      const Wide v = Wide(part[e]) * kOne, mag = Wide(partAbs[e]) * kOne;
      add += v;
      addAbs += mag;
      due_[e] += v;
      dueAbs_[e] += mag;
    }
  } else {
    for (const Member& i : members_) {
      const int32_t c = i.row <= j.row ? rowj[i.row] : m.row(i.row)[j.row];
      const auto w = static_cast<int64_t>(std::llround((i.target * j.source + j.target * i.source) * kFix));
      pair(i, Wide(c) * w);
    }
    pair(j, Wide(rowj[j.row]) * static_cast<int64_t>(std::llround(j.target * j.source * kFix)));
  }
  sum_ += add;
  sumAbs_ += addAbs;
  members_.push_back(j);
  rows_.push_back(j.row);
  ends_.push_back(j.end);
  entered_[static_cast<size_t>(j.animal)] = 1;
  if (j.descendant) countFounders(a, j, +1);
}

// Whether a value printed with four decimals could print otherwise when it
// is off by up to err.
bool nearRounding(double v, double err) {
  const double s = v * 1e4;
  const double dist = std::fabs(s - std::floor(s) - 0.5) * 1e-4;
  return dist <= err + std::fabs(v) * 1e-15;
}

void CarriedTally::tallyYear(Analysis& a, int year, int n) {
  const bool mode2 = a.unknownMode == 2;
  if (entered_.size() < a.table.size()) {
    entered_.assign(a.table.size(), 0);
    founderSlot_.assign(a.table.size(), -1);
    for (size_t q = 0; q < a.founders.size(); ++q) founderSlot_[static_cast<size_t>(a.founders[q])] = static_cast<int>(q);
    withDescendant_.assign(a.founders.size(), 0);
  }
  const int y = year - kTallyFirstYear;
  // Pairs that leave in the years since the last pass.
  for (int k = started_ ? lastYear_ + 1 : y; k <= y; ++k) {
    sum_ -= due_[static_cast<size_t>(k)];
    sumAbs_ -= dueAbs_[static_cast<size_t>(k)];
  }
  started_ = true;
  lastYear_ = y;
  // Animals that left: their pairs are gone already; only the founder counts follow.
  size_t kept = 0;
  for (const Member& m : members_) {
    if (m.end <= y) {
      entered_[static_cast<size_t>(m.animal)] = 0;
      if (m.descendant) countFounders(a, m, -1);
    } else {
      rows_[kept] = m.row;
      ends_[kept] = m.end;
      members_[kept++] = m;
    }
  }
  members_.resize(kept);
  rows_.resize(kept);
  ends_.resize(kept);

  const double T = presentWeight(a, n);
  double fSum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const AnimalRecord& r = a.animal(i);
    if (!isUpper(r.status) || r.row < 1) continue;
    const bool small = mode2 && r.known <= 0.0001;
    if (!small && a.counted(r)) fSum += mode2 ? r.F * r.known : r.F;
    if (!a.counted(r) || entered_[static_cast<size_t>(i)]) continue;
    Member m;
    m.animal = i;
    m.row = r.row;
    m.end = std::clamp(r.exitYear - kTallyFirstYear, 0, kTallyYears);
    m.source = mode2 ? r.known : 1.0;
    m.target = small ? 0.0 : m.source;
    m.descendant = r.status == 'A';
    enter(a, m, mode2);
  }

  TallyFigures f;
  if (T > 0.0001) {
    const double scale = 1e-6 / kFix;
    const double mk = static_cast<double>(sum_) * scale / T / T;
    // The fresh pass adds up to about 2n + 16 rounded terms along any path
    // to MK; both results lie within that many roundings of the exact value.
    const double bound = (2.0 * n + 16.0) * 2.3e-16 * static_cast<double>(sumAbs_) * scale / T / T +
                         static_cast<double>(members_.size()) * static_cast<double>(members_.size()) * 4.3e6 *
                             (1.0 / kFix) * 1e-6 / T / T;
    if (mk <= 1e-6 + bound || nearRounding(1.0 - mk * 0.5, bound) ||
        nearRounding(1.0 / mk, bound / (mk * (mk - bound)) + 1e-15 / mk)) {
      tallyPass(a, year, n);
      return;
    }
    f.mk = mk;
    f.meanF = fSum / T;
    f.gd = 1.0 - mk * 0.5;
    f.fge = 1.0 / mk;
  }
  recordYear(a, year, foundersWithDescendants_, T, f);
}

void tally(Analysis& a, int year, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  tallyPass(a, year, n);
  a.timings.tallySeconds += secondsSince(t0);
}

void tally(Analysis& a, CarriedTally& carried, int year, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  carried.tallyYear(a, year, n);
  a.timings.tallySeconds += secondsSince(t0);
}

void tallyPass(Analysis& a, int year, int n) {
  const bool mode2 = a.unknownMode == 2;
  const double T = presentWeight(a, n);

  RowSums sums;
  for (int i = 1; i <= n; ++i) {
    AnimalRecord& r = a.animal(i);
    r.mk2 = 0.0;
    if (!isUpper(r.status) || r.row < 1) continue;
    bool small = mode2 && r.known <= 0.0001;
    if (small) r.mk2 = 1.0;
    sums.add(i, !small, a.counted(r), mode2 ? r.known : 1.0);
  }
  sums.run(a);

  double fSum = 0.0, mkSum = 0.0;
  for (size_t e = 0; e < sums.animal.size(); ++e) {
    if (!sums.target[e]) continue;
    AnimalRecord& r = a.animal(sums.animal[e]);
    const bool counted = a.counted(r);
    if (counted) fSum += mode2 ? r.F * r.known : r.F;
    r.mk2 = T > 0.0001 ? sums.sum[e] / T : sums.sum[e];
    if (counted) mkSum += mode2 ? r.mk2 * r.known : r.mk2;
  }

  // Founders with a descendant present: founders come first in the table,
  // so each descendant's row holds their cells as its first entries.
  std::vector<int> open;  // founders not yet seen with a descendant
  for (int k : a.founders) {
    if (k > n) break;
    if (a.animal(k).row >= 1) open.push_back(k);
  }
  int withDescendants = 0;
  const KinshipMatrix& m = *a.matrix;
  for (int i = 1; i <= n && !open.empty(); ++i) {
    const AnimalRecord& r = a.animal(i);
    if (r.status != 'A' || r.row < 1) continue;
    const int32_t* rowp = m.row(r.row);
    for (size_t q = 0; q < open.size();) {
      int k = open[q];
      if (k < i && rowp[a.animal(k).row] > 0) {
        ++withDescendants;
        open[q] = open.back();
        open.pop_back();
      } else {
        ++q;
      }
    }
  }

  TallyFigures f;
  if (T > 0.0001) {
    f.mk = mkSum / T;
    f.meanF = fSum / T;
    f.gd = 1.0 - f.mk * 0.5;
    f.fge = f.mk > 1e-6 ? 1.0 / f.mk : 9999.0;
  }
  recordYear(a, year, withDescendants, T, f);
}

void kinvalue(Analysis& a) {
  const bool mode2 = a.unknownMode == 2;
  double W = 0.0;
  for (int j = 1; j <= a.count; ++j) {
    const AnimalRecord& r = a.animal(j);
    if (r.living && a.counted(r)) W += mode2 ? vxOf(a, r) * r.known : vxOf(a, r);
  }
  RowSums sums;
  for (int i = 1; i <= a.count; ++i) {
    AnimalRecord& r = a.animal(i);
    if (!r.living || r.row < 1) continue;
    r.kv2 = 0.0;
    bool small = mode2 && r.known <= 0.0001;
    if (small) r.kv2 = 1.0;
    sums.add(i, !small, a.counted(r), vxOf(a, r), mode2 ? r.known : 1.0);
  }
  sums.run(a);
  double S = 0.0;
  for (size_t e = 0; e < sums.animal.size(); ++e) {
    if (!sums.target[e]) continue;
    AnimalRecord& r = a.animal(sums.animal[e]);
    r.kv2 = W > 1e-6 ? sums.sum[e] / W : sums.sum[e];
    if (a.counted(r)) S += mode2 ? r.kv2 * vxOf(a, r) * r.known : r.kv2 * vxOf(a, r);
  }
  S = W > 1e-6 ? S / W : 2.0;
  a.summary.rawGeneValue = 1.0 - S * 0.5;
}

void meanInbreeding(Analysis& a) {
  const bool mode2 = a.unknownMode == 2;
  double w = 0.0, wf = 0.0;
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& r = a.animal(i);
    if (!r.living) continue;
    if (mode2 && r.known <= 0.0001) continue;
    if (r.dam == 0 && !a.settings.foundersCounted) continue;
    double weight = mode2 ? r.known : 1.0;
    w += weight;
    wf += weight * r.F;
  }
  if (w > 0.001) {
    a.summary.meanF = wf / w;
    a.summary.geneDiversity = a.tally.gd;
    if (a.vxFlag) a.summary.geneValue = a.summary.rawGeneValue;
  } else {
    a.summary.meanF = 0.0;
    a.summary.geneDiversity = 0.0;
    a.summary.geneValue = 0.0;
  }
}

// The columns of the rows that later rows take as parents, kept as rows of
// their own.
//
// Row r is the mean of its parents' cells with every column k < r. A parent
// p's cells up to column p lie in its own row, but those beyond it lie in
// column p of the later rows, one row apart each: read cell by cell, every
// one is a cache miss and most a TLB miss. So each parent's column is copied
// into a row of its own as far as its last child needs it, and row r then
// reads both parents' cells front to back as two plain streams.
//
// The copies trail the matrix: columns are brought up to date a block of
// rows at a time (done()), which reads the block's rows while they are still
// in cache; a parent's cells in the rows after done() are read from those
// rows directly, at most kBlock - 1 of them per row.
//
// A copy is held in pieces of kPiece cells, given back once its parent's
// last child has its row: the pieces of parents whose children are all
// placed serve later parents, so the copies need only the pages of the
// parents still having children placed, not of every parent (fresh pages
// cost more than the copying itself).
class ParentColumns {
 public:
  static constexpr int kBlock = 32;
  static constexpr int kPiece = 2048;

  // Lays the columns out for the rows as they now stand (after the
  // allocation and after each compaction), none brought up to date. False
  // when their memory can't be had: the rows are then read cell by cell.
  bool layout(const Analysis& a) {
    const int capacity = a.matrix->capacity();
    done_ = 1;
    active_.clear();
    try {
      for (auto& pieces : pieces_)
        for (int32_t* q : pieces) free_.push_back(q);
      pieces_.resize(static_cast<size_t>(capacity) + 1);
      for (auto& pieces : pieces_) pieces.clear();
      end_.assign(static_cast<size_t>(capacity) + 1, 0);
      endingAt_.assign(static_cast<size_t>(capacity) + 1, {});
      for (int i = 1; i <= a.count; ++i) {
        const AnimalRecord& x = a.animal(i);
        if (x.row < 1 || x.row > capacity || x.dam == 0) continue;
        for (int p : {a.animal(x.dam).row, a.animal(x.sire).row})
          if (p >= 1 && p < x.row) end_[static_cast<size_t>(p)] = std::max<int>(end_[static_cast<size_t>(p)], x.row);
      }
      for (int p = 1; p <= capacity; ++p) {
        const int end = end_[static_cast<size_t>(p)];
        if (end <= p + 1) continue;  // no later row reads past the parent's own row
        active_.push_back(p);
        endingAt_[static_cast<size_t>(end)].push_back(p);
      }
      if (zeros_.size() < static_cast<size_t>(capacity) + 1) zeros_.assign(static_cast<size_t>(capacity) + 1, 0);
    } catch (const std::bad_alloc&) {
      release();
      return false;
    }
    usable_ = true;
    return true;
  }

  void release() {
    usable_ = false;
    slabs_.clear();
    free_.clear();
    pieces_.clear();
    active_.clear();
    end_.clear();
    endingAt_.clear();
    zeros_.clear();
  }

  bool usable() const { return usable_; }
  int done() const { return done_; }

  // Where parent p's cell with row k (k > p) lies for the rows k .. until-1,
  // at index k of the answer; null when it is not copied (row k is at or
  // after done()). Row 0 belongs to no animal: its column is all zeros.
  const int32_t* column(int p, int k, int& until) const {
    if (p == 0) {
      until = std::numeric_limits<int>::max();
      return zeros_.data();
    }
    if (k >= done_ || k >= end_[static_cast<size_t>(p)]) {
      until = std::numeric_limits<int>::max();
      return nullptr;
    }
    const int piece = (k - p - 1) / kPiece;
    const int first = p + 1 + piece * kPiece;
    until = std::min(first + kPiece, done_);
    return pieces_[static_cast<size_t>(p)][static_cast<size_t>(piece)] - first;
  }

  // Copies the columns' cells in rows done() .. upTo - 1 (rows already
  // filled), kBlock rows at a time so that every row read stays in cache.
  void bringUpTo(const KinshipMatrix& m, int upTo) {
    try {
      copyRows(m, upTo);
    } catch (const std::bad_alloc&) {
      release();  // short of memory: the rows are read cell by cell from here on
    }
  }

  // Row r has its cells: the copies of parents whose last child it is are
  // done with.
  void rowDone(int r) {
    if (static_cast<size_t>(r) >= endingAt_.size()) return;
    for (int p : endingAt_[static_cast<size_t>(r)]) {
      // free_ has room for every piece ever made: this never allocates.
      for (int32_t* q : pieces_[static_cast<size_t>(p)]) free_.push_back(q);
      pieces_[static_cast<size_t>(p)].clear();
      end_[static_cast<size_t>(p)] = 0;  // no copying into it any more
    }
  }

 private:
  void copyRows(const KinshipMatrix& m, int upTo) {
    for (int k0 = done_; k0 < upTo; k0 += kBlock) {
      const int k1 = std::min(upTo, k0 + kBlock);
      const int32_t* rows[kBlock];
      for (int k = k0; k < k1; ++k) rows[k - k0] = m.row(k);
      for (int p : active_) {
        if (p >= k1 - 1) break;
        const int end = end_[static_cast<size_t>(p)];
        if (end <= k0) continue;
        const int to = std::min(k1, end);
        for (int k = std::max(k0, p + 1); k < to;) {
          const int piece = (k - p - 1) / kPiece;
          const int first = p + 1 + piece * kPiece;
          std::vector<int32_t*>& pieces = pieces_[static_cast<size_t>(p)];
          while (static_cast<int>(pieces.size()) <= piece) pieces.push_back(takePiece());
          int32_t* col = pieces[static_cast<size_t>(piece)] - first;
          const int stop = std::min(to, first + kPiece);
          for (; k < stop; ++k) col[k] = rows[k - k0][p];
        }
      }
    }
    done_ = std::max(done_, upTo);
  }

  int32_t* takePiece() {
    if (free_.empty()) {
      constexpr size_t kSlab = 64;
      std::unique_ptr<int32_t[]> slab(new int32_t[kSlab * kPiece]);
      slabs_.push_back(std::move(slab));
      for (size_t q = 0; q < kSlab; ++q) free_.push_back(slabs_.back().get() + q * kPiece);
    }
    int32_t* q = free_.back();
    free_.pop_back();
    return q;
  }

  std::vector<std::unique_ptr<int32_t[]>> slabs_;
  std::vector<int32_t*> free_;
  std::vector<std::vector<int32_t*>> pieces_;   // per row: its copy's pieces, in order
  std::vector<int> end_;                        // per row: its last child's row, 0 once that is done
  std::vector<std::vector<int>> endingAt_;      // per row: the parents whose last child it is
  std::vector<int> active_;                     // rows with a column, ascending
  std::vector<int32_t> zeros_;
  int done_ = 1;
  bool usable_ = false;
};

// Computes row r of animal i from its parents' rows.
void descendantRow(Analysis& a, const ParentColumns& pc, AnimalRecord& x, int r, int rd, int rs, double wd,
                   double ws, double fw) {
  KinshipMatrix& m = *a.matrix;
  const bool mode2 = a.unknownMode == 2;
  const bool baseline = a.settings.baselineMode != 0;
  int32_t* out = m.row(r);
  const int32_t* base = m.row(0);
  // Parent p's cell in column k is in p's own row up to k = p, and in row k
  // (at column p) beyond it.
  auto plain = [&](auto cellOf) {
    const int lo = std::min(rd, rs), hi = std::max(rd, rs);
    const int32_t* Rd = m.row(rd);
    const int32_t* Rs = m.row(rs);
    int k = 1;
    for (; k <= lo && k < r; ++k) out[k] = cellOf(Rd[k], Rs[k]);
    size_t off = KinshipMatrix::offset(k);
    if (rd < rs) {
      for (; k <= hi && k < r; ++k, off += static_cast<size_t>(k)) out[k] = cellOf(base[off + rd], Rs[k]);
    } else {
      for (; k <= hi && k < r; ++k, off += static_cast<size_t>(k)) out[k] = cellOf(Rd[k], base[off + rs]);
    }
    for (; k < r; ++k, off += static_cast<size_t>(k)) out[k] = cellOf(base[off + rd], base[off + rs]);
  };
  // The same cells from the parents' column copies: the row falls into
  // stretches in which each parent's cells come from one row-shaped source
  // (its own row up to p, a piece of its copy up to done(), the rows after
  // done() themselves), cut where either parent's source changes.
  auto streamed = [&](auto cellOf) {
    auto source = [&](int p, int k, int& until) -> const int32_t* {
      if (p != 0 && k <= p) {
        until = p + 1;
        return m.row(p);
      }
      return pc.column(p, k, until);
    };
    for (int k = 1; k < r;) {
      int untilA, untilB;
      const int32_t* __restrict A = source(rd, k, untilA);
      const int32_t* __restrict B = source(rs, k, untilB);
      const int to = std::min({untilA, untilB, r});
      int32_t* __restrict o = out;
      if (A && B) {
        for (int q = k; q < to; ++q) o[q] = cellOf(A[q], B[q]);
      } else {
        for (int q = k; q < to; ++q) {
          const int32_t* rowq = m.row(q);
          o[q] = cellOf(A ? A[q] : rowq[rd], B ? B[q] : rowq[rs]);
        }
      }
      k = to;
    }
  };
  auto compute = [&](auto cellOf) {
    if (pc.usable()) streamed(cellOf);
    else plain(cellOf);
  };
  if (mode2) {
    compute([wd, ws](int32_t ca, int32_t cb) { return roundCell(ca * wd + cb * ws); });
  } else {
    compute([](int32_t ca, int32_t cb) { return static_cast<int32_t>((ca + cb + 1) / 2); });
  }
  const int32_t c = m.cell(rd, rs);
  if (!baseline && c < 1e-6) {
    out[r] = mode2 ? roundCell((1.0 - fw) * 2000000.0) : 1000000;
    x.F = 0.0;
  } else {
    out[r] = mode2 ? roundCell(fw * c + (1.0 - fw) * 2000000.0) : roundCell(c * 0.5 + 1000000.0);
    x.F = c * 5e-7;
  }
}

void founderRow(Analysis& a, int i, AnimalRecord& x, int r) {
  KinshipMatrix& m = *a.matrix;
  x.generation = 0.0;
  int32_t* out = m.row(r);
  std::fill(out + 1, out + r, 0);
  out[r] = 1000000;
  x.F = 0.0;
  const Baseline& b = a.baseline;
  if (a.settings.baselineMode != 0 && !b.index.empty()) {
    const int bi = b.index[static_cast<size_t>(i)];
    if (bi >= 0) {
      for (int k = 1; k < i; ++k) {
        const int bk = b.index[static_cast<size_t>(k)];
        const int rk = a.animal(k).row;
        if (bk >= 0 && rk >= 1) out[rk] = roundCell(2000000.0 * b.k(bi, bk));
      }
      out[r] = roundCell(2000000.0 * b.k(bi, bi));
      x.F = 2.0 * out[r] * 5e-7 - 1.0;
    }
  }
}

}  // namespace

const YearTally& AnnualTally::at(int year) const {
  static const YearTally empty{};
  return inTable(year) ? years[static_cast<size_t>(year - kTallyFirstYear)] : empty;
}

int requestedCapacity(const Analysis& a) {
  return std::min({a.count, kMaxCapacity, std::max(a.settings.capacityLimit, 1)});
}

void allocateMatrix(Analysis& a) {
  say("\nPreparing memory for kinship calculations ...");
  int capacity = requestedCapacity(a);
  a.matrix = std::make_unique<KinshipMatrix>();
  if (a.matrix->allocate(capacity)) {
    a.matrix->populateAhead();
    return;
  }
  // The first row that can't be had: the largest triangle that can, plus one.
  int lo = 0, hi = capacity;  // rows 0..lo can be had, 0..hi can't
  KinshipMatrix probe;
  if (!probe.allocate(0)) errexit("Error: Can't allocate memory for additive matrix");
  probe.release();
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if (probe.allocate(mid)) {
      probe.release();
      lo = mid;
    } else {
      hi = mid;
    }
  }
  capacity = hi - 20;
  if (capacity < 1 || !a.matrix->allocate(capacity)) errexit("Error: Can't allocate memory for additive matrix");
  a.matrix->populateAhead();
  say("\nMemory might limit analysis.");
  sayRaw(textio::format("Maximum number of living animals allowable is %hd", static_cast<short>(capacity)));
  say("\nProgram will abort if maximum is exceeded.");
}

int compact(Analysis& a, int current) {
  KinshipMatrix& m = *a.matrix;
  const int currentRow = a.animal(current).row;
  std::vector<char> keep(static_cast<size_t>(a.count) + 1, 0);
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& r = a.animal(i);
    if (i <= current) {
      if (r.row >= 1 && (r.dam == 0 || r.living)) keep[static_cast<size_t>(i)] = 1;
    } else {
      keep[static_cast<size_t>(i)] = 1;
      keep[static_cast<size_t>(r.sire)] = 1;
      keep[static_cast<size_t>(r.dam)] = 1;
    }
  }
  keep[0] = 0;
  std::vector<int> oldRows, newRows;
  int next = 1, kept = 0;
  for (int i = 1; i <= current; ++i) {
    if (!keep[static_cast<size_t>(i)] || a.animal(i).row < 1) continue;
    oldRows.push_back(a.animal(i).row);
    newRows.push_back(next++);
    ++kept;
  }
  // New cells never lie after their old place, and the walk goes forward,
  // so the cells move within the one block without a second copy.
  for (size_t j = 0; j < oldRows.size(); ++j) {
    const int32_t* src = m.row(oldRows[j]);
    int32_t* dst = m.row(newRows[j]);
    for (size_t k = 0; k <= j; ++k) dst[newRows[k]] = src[oldRows[k]];
  }
  next = 1;
  for (int i = 1; i <= a.count; ++i) {
    AnimalRecord& r = a.animal(i);
    if (i <= current && (!keep[static_cast<size_t>(i)] || r.row < 1)) {
      r.row = -1;
      continue;
    }
    if (keep[static_cast<size_t>(i)]) r.row = static_cast<int16_t>(next++);
    else r.row = -1;
  }
  // The rows past the survivors are written whole before anything reads
  // them again, all but column 0, which belongs to no animal and must read 0
  // (a wild sire's cells are read from it). Clearing only that column spares
  // each compaction a pass over most of the matrix.
  for (int r = kept + 1; r <= std::min(currentRow, m.capacity()); ++r) m.row(r)[0] = 0;
  return kept;
}

void buildKinship(Analysis& a, const KinshipHooks& hooks) {
  if (hooks.beforeBuild) hooks.beforeBuild(a);
  const bool mode2 = a.unknownMode == 2;
  const int count = a.count;
  for (auto& r : a.table) {
    r.known = 1.0;
    r.progeny = 0;
  }
  a.animal(0).generation = 0.0;
  a.tally = AnnualTally{};
  a.timings = KinshipTimings{};
  const auto buildStart = std::chrono::steady_clock::now();
  const int analysisYear = clampYear(a.analysisYear);
  a.tally.lastYear = analysisYear;
  CarriedTally carried;
  ParentColumns columns;
  columns.layout(a);

  say("\nCalculating kinship matrix ...");
  const double step = count > 100 ? count * 0.01 : 1.0;
  int percent = 1;
  for (int i = 1; i <= count; ++i) {
    if (percent * step < i) {
      sayRaw(textio::format("\n   %hd percent of animals added to kinship matrix", static_cast<short>(percent)));
      ++percent;
    }
    AnimalRecord& x = a.animal(i);
    const int r = x.row;
    if (r < 1) continue;
    const int d = x.dam, s = x.sire;
    AnimalRecord& D = a.animal(d);
    AnimalRecord& S = a.animal(s);
    // Progeny counts start at 0 for every animal before the build, not when
    // the animal is reached: a founder listed before its own sire would
    // otherwise have its sire's count wiped when the sire comes.
    x.generation = (S.generation + D.generation) * 0.5 + 1.0;
    ++S.progeny;
    ++D.progeny;
    const double sum = S.known + D.known;
    double wd = 0.0, ws = 0.0;
    if (upper(x.status) == 'U' || sum < 0.0001) {
      x.known = 0.0;
    } else {
      x.known = sum * 0.5;
      wd = D.known / sum;
      ws = S.known / sum;
    }
    if (d == 0 || (mode2 && sum <= 0.0001)) {
      founderRow(a, i, x, r);
    } else {
      const double fw = mode2 ? wd * S.known : 0.0;
      if (columns.usable() && r - columns.done() >= ParentColumns::kBlock) columns.bringUpTo(*a.matrix, r);
      descendantRow(a, columns, x, r, D.row, S.row, wd, ws, fw);
      if (columns.usable()) columns.rowDone(r);
    }
    if (hooks.animalDone) hooks.animalDone(a, i);

    if (d != 0 && x.birthYear > a.tally.currentYear) {
      const int b = std::min<int>(x.birthYear, kTallyFirstYear + kTallyYears);
      if (a.tally.firstYear == 0) {
        a.tally.currentYear = a.tally.firstYear = clampYear(b);
      } else {
        while (a.tally.currentYear < b) {
          setYearCase(a, a.tally.currentYear, i - 1);
          tally(a, carried, a.tally.currentYear, i - 1);
          ++a.tally.currentYear;
        }
      }
    }

    if (r >= a.matrix->capacity()) {
      const bool last = i == count;
      if (!(last && (a.settings.allAnimals || a.settings.deadAnimals))) {
        const int kept = compact(a, i);
        carried.afterCompaction(a);
        if (columns.usable()) columns.layout(a);
        if (kept == r && !last) {
          // Only a matrix that memory made smaller than asked for is short of
          // memory; a full one at its capacity holds as many rows as a run can
          // keep at once.
          if (a.matrix->capacity() < requestedCapacity(a)) errexit("Error: Not enough memory for analysis.");
          errexit(textio::format("Error: Cannot analyse more than %d founders and living animals at once.",
                                 a.matrix->capacity()));
        }
      }
    }
  }

  say("\nTallying MK, KV, and founder statistics ...");
  // No descendant with a birth year: the tally starts at the analysis year.
  if (a.tally.firstYear == 0) a.tally.currentYear = a.tally.firstYear = analysisYear;
  while (a.tally.currentYear < analysisYear) {
    setYearCase(a, a.tally.currentYear, count);
    tally(a, carried, a.tally.currentYear, count);
    ++a.tally.currentYear;
  }
  for (int i = 1; i <= count; ++i) {
    AnimalRecord& r = a.animal(i);
    r.status = r.living ? upper(r.status) : lower(r.status);
  }
  tally(a, analysisYear, count);
  a.timings.matrixSeconds = secondsSince(buildStart) - a.timings.tallySeconds;

  const auto statsStart = std::chrono::steady_clock::now();
  effectiveSize(a, a.tally.foundersWithDescendants);
  if (a.vxFlag) kinvalue(a);
  a.summary.founderTotal = founderContributions(a);
  meanInbreeding(a);
  a.timings.statisticsSeconds = secondsSince(statsStart);
}

void runKinship(Analysis& a, const KinshipHooks& hooks, bool keepMatrix) {
  allocateMatrix(a);
  buildKinship(a, hooks);
  if (hooks.reports) hooks.reports(a);
  if (!keepMatrix) a.matrix.reset();
}

double founderContributions(Analysis& a) {
  const bool mode2 = a.unknownMode == 2;
  const size_t nf = a.founders.size();
  std::vector<double> sums;
  allocOrFail(26, [&] { sums.assign(nf + 1, 0.0); });
  std::vector<int16_t> descendants(nf, 0);
  std::vector<char> active(nf, 0);
  for (size_t b = 0; b < nf; ++b) {
    const AnimalRecord& f = a.animal(a.founders[b]);
    active[b] = f.row >= 1 && !(mode2 && upper(f.status) == 'U');
  }
  // Descendant by descendant, so that each row is read from its start (the
  // founders' cells); every founder's sum still adds its terms in table order.
  const KinshipMatrix& m = *a.matrix;
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& x = a.animal(i);
    if (!x.living || x.dam == 0 || x.row < 1) continue;
    const int32_t* rowp = m.row(x.row);
    for (size_t b = 0; b < nf; ++b) {
      if (!active[b] || a.founders[b] >= i) continue;
      double d = rowp[a.animal(a.founders[b]).row] * 1e-6;
      if (mode2) d *= x.known;
      sums[b] += d;
      if (d > 1e-8) ++descendants[b];
    }
  }
  double total = 0.0;
  if (mode2) {
    for (int i = 1; i <= a.count; ++i) {
      const AnimalRecord& x = a.animal(i);
      if (x.living && x.dam != 0) total += x.known;
    }
  } else {
    total = a.livingKnownDam;
  }
  if (a.settings.foundersCounted) {
    for (size_t b = 0; b < nf; ++b) {
      const AnimalRecord& f = a.animal(a.founders[b]);
      if (mode2 && upper(f.status) == 'U') continue;
      if (!f.living) continue;
      total += 1.0;
      sums[b] += 1.0;
    }
  }
  sums[nf] = total;
  for (size_t b = 0; b < nf; ++b) {
    FounderRecord& fr = a.founderRecords[b];
    fr.descendants = descendants[b];
    fr.contribution = sums[b];
    // No living descendant at all: nothing to represent.
    fr.representation = total != 0.0 ? sums[b] / total : 0.0;
  }
  return total;
}

double effectiveSize(Analysis& a, int n) {
  const bool mode2 = a.unknownMode == 2;
  EffectiveSize& e = a.ne;
  e = EffectiveSize{};
  double genSum = 0.0, genWeight = 0.0;
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& r = a.animal(i);
    if (!r.living) continue;
    if (mode2 && r.known < 0.001) continue;
    const double w = mode2 ? r.known : 1.0;
    if (r.progeny > 0) {
      if (upper(r.sex) == 'F') e.femaleBreeders += w;
      else if (upper(r.sex) == 'M') e.maleBreeders += w;
    }
    e.livingWeight += w;
    if (a.counted(r)) {
      genSum += w * r.generation;
      genWeight += w;
    }
  }
  e.meanGeneration = genWeight > 0.001 ? genSum / genWeight : 0.0;
  if (e.femaleBreeders + e.maleBreeders > 0.001) {
    e.currentNe = 4.0 * e.femaleBreeders * e.maleBreeders / (e.femaleBreeders + e.maleBreeders);
    e.neRatio = e.livingWeight > 0.0 ? e.currentNe / e.livingWeight : 0.0;
  }
  // Without founders with descendants, or without generations, there is no
  // mean Ne to speak of: 0, never a division by zero.
  if (e.meanGeneration > 0.001 && n > 0) {
    const double x = a.tally.gd / (1.0 - 0.5 / n);
    // At x of 1 or more the population has lost nothing against its
    // founders and the formula has no finite answer (it turns negative): 0,
    // as for the other effective sizes without a value.
    if (x < 1.0) {
      const double denom = 1.0 - std::pow(x, 1.0 / e.meanGeneration);
      const double ne = denom != 0.0 ? 0.5 / denom : 0.0;
      e.meanNe = std::isfinite(ne) ? ne : 0.0;
    }
  }
  return e.neRatio;
}

}  // namespace kincalc
