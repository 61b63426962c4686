// The gene drop rerun: genome uniqueness and probability of allele loss of
// the living animals, simulated afresh for the session as pairings and
// removals have left it.
//
// The drop itself is the analysis's (kincalc/genedrop.h), with its mended
// allele rules: an animal with a known dam and an unknown sire carries a
// fresh allele of its own, and parents are dropped before their offspring.
// The session keeps its own generator state and its own reader of the
// baseline kinship file, which on any fault drops the baseline for the rest
// of the session instead of ending anything.
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "genedrop.h"
#include "r250.h"
#include "session.h"
#include "textio.h"

namespace kinlib {

namespace {

// The drop runs at most this many iterations at a time; a larger count runs
// in pieces, each seeded one further, and their averages are pooled.
constexpr long kDropPiece = 100000;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Reads the baseline kinship file the way a formatted scan reads it.
class BaselineScanner {
 public:
  explicit BaselineScanner(std::string_view text) : s_(text) {}
  bool integer(long long& v) {
    skipBlanks();
    size_t used = 0;
    v = textio::leadingInt(s_.substr(p_), &used);
    p_ += used;
    return used > 0;
  }
  bool real(double& v) {
    skipBlanks();
    size_t used = 0;
    v = textio::leadingDouble(s_.substr(p_), &used);
    p_ += used;
    return used > 0 && std::isfinite(v);
  }
  // Up to six characters that are not blanks.
  bool word(std::string& w) {
    skipBlanks();
    w.clear();
    while (p_ < s_.size() && !isBlank(s_[p_]) && w.size() < 6) w.push_back(s_[p_++]);
    return !w.empty();
  }

 private:
  void skipBlanks() {
    while (p_ < s_.size() && isBlank(s_[p_])) ++p_;
  }
  std::string_view s_;
  size_t p_ = 0;
};

// Reads kinships.txt (mode 1) or relateds.txt (mode 2) into the two
// matrices and the founders' baseline indexes. False on any fault: a missing
// file, a count that is not 2 to the number of founders, an identifier of an
// animal of known dam, or a file that ends early.
bool readBaseline(const Session& s, int mode, int founders, std::vector<kincalc::DropAnimal>& view,
                  kincalc::DropBaseline& b) {
  auto text = textio::readFile(mode == 1 ? "kinships.txt" : "relateds.txt");
  if (!text) return false;
  BaselineScanner sc(*text);
  long long n = 0;
  if (!sc.integer(n) || n < 2 || n > founders) return false;
  const size_t m = static_cast<size_t>(n);
  b.r.assign(m, std::vector<double>(m, 0.0));
  b.k.assign(m, std::vector<double>(m, 0.0));
  for (auto& a : view) a.baselineIndex = -1;
  std::string id;
  for (size_t j = 0; j < m; ++j) {
    if (!sc.word(id)) return false;
    const int row = s.lookupAnimal(id);
    if (row < 0) continue;  // an animal the studbook does not hold: its row is still read
    const char st = toUpper(s.animal(row).state);
    if (st != 'F' && st != 'U') return false;
    view[static_cast<size_t>(row)].baselineIndex = static_cast<int>(j);
  }
  for (size_t j = 0; j < m; ++j)
    for (size_t k = 0; k < m; ++k) {
      double v;
      if (!sc.real(v)) return false;
      // The analysis's own checks: a file changed since the analysis must
      // not seed the drop with anything else.
      if (!kincalc::baselineValueFits(mode, j == k, v)) return false;
      b.r[j][k] = b.k[j][k] = v;
    }
  if (mode == 1) {
    for (size_t e = 0; e < m; ++e) {
      for (size_t i = 0; i < e; ++i) b.r[i][e] = b.r[e][i] = b.k[e][i] / std::sqrt(b.k[e][e] * b.k[i][i]);
      b.r[e][e] = 1.0;
    }
  } else {
    for (size_t e = 0; e < m; ++e) {
      for (size_t i = 0; i < e; ++i) b.k[i][e] = b.k[e][i] = b.r[e][i] / 2.0;
      b.k[e][e] = 0.5;
    }
  }
  return true;
}

}  // namespace

int Session::redrop() {
  const int n = tableCount_;
  auto knownParent = [&](int p) { return p >= 1 && p <= n ? p : 0; };
  std::vector<kincalc::DropAnimal> view;
  std::vector<int> founders;
  kincalc::DropBaseline baseline;
  std::vector<double> guDesc, guAll, prLoss;
  try {
    view.resize(static_cast<size_t>(n) + 1);
    view[0].status = 'f';
    for (int i = 1; i <= n; ++i) {
      const Animal& a = table_[static_cast<size_t>(i)];
      kincalc::DropAnimal& d = view[static_cast<size_t>(i)];
      d.sire = knownParent(a.sire);
      d.dam = knownParent(a.dam);
      d.status = a.state;
      d.living = living(a);
      d.vx = d.living ? vxOf(i) : 1.0;
    }

    // The drop follows the living animals and their ancestors; its founders
    // are those of them whose dam is unknown, in table order.
    std::vector<uint8_t> needed(static_cast<size_t>(n) + 1, 0);
    std::vector<int> stack;
    for (int i = 1; i <= n; ++i) {
      if (!view[static_cast<size_t>(i)].living || needed[static_cast<size_t>(i)]) continue;
      stack.push_back(i);
      needed[static_cast<size_t>(i)] = 1;
      while (!stack.empty()) {
        const kincalc::DropAnimal& d = view[static_cast<size_t>(stack.back())];
        stack.pop_back();
        for (int p : {d.sire, d.dam})
          if (p > 0 && !needed[static_cast<size_t>(p)]) {
            needed[static_cast<size_t>(p)] = 1;
            stack.push_back(p);
          }
      }
    }
    for (int i = 1; i <= n; ++i)
      if (needed[static_cast<size_t>(i)] && view[static_cast<size_t>(i)].dam == 0) founders.push_back(i);

    if (opt_.baseline == 1 || opt_.baseline == 2) {
      if (!readBaseline(*this, opt_.baseline, static_cast<int>(founders.size()), view, baseline)) {
        // A faulty file stays out for the rest of the session.
        opt_.baseline = 0;
        baseline = {};
        for (auto& d : view) d.baselineIndex = -1;
      }
    }

    kincalc::DropSettings ds;
    ds.baseline = opt_.baseline != 0 ? &baseline : nullptr;
    ds.seed = fixedRandomSeed >= 0 ? fixedRandomSeed : kw::R250::clockSeed();
    // No count, or a negative one, means the analysis's default.
    const long iterations = opt_.iterations > 0 ? opt_.iterations : 1000;

    guDesc.assign(static_cast<size_t>(n) + 1, 0.0);
    guAll.assign(static_cast<size_t>(n) + 1, 0.0);
    prLoss.assign(static_cast<size_t>(n) + 1, 0.0);
    for (long done = 0; done < iterations;) {
      ds.iterations = std::min(kDropPiece, iterations - done);
      const kincalc::DropResult r = kincalc::geneDrop(view, founders, ds);
      const double share = static_cast<double>(ds.iterations) / static_cast<double>(iterations);
      for (int i = 1; i <= n; ++i) {
        guDesc[static_cast<size_t>(i)] += r.guDesc[static_cast<size_t>(i)] * share;
        guAll[static_cast<size_t>(i)] += r.guAll[static_cast<size_t>(i)] * share;
        prLoss[static_cast<size_t>(i)] += r.prLoss[static_cast<size_t>(i)] * share;
      }
      done += ds.iterations;
      ++ds.seed;
    }
  } catch (const kincalc::DropMemoryError&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }

  for (Animal& a : table_) a.guDesc = a.guAll = a.prLoss = 0.0;
  for (int i = 1; i <= n; ++i) {
    Animal& a = table_[static_cast<size_t>(i)];
    a.guDesc = guDesc[static_cast<size_t>(i)];
    a.guAll = guAll[static_cast<size_t>(i)];
    a.prLoss = prLoss[static_cast<size_t>(i)];
  }
  return 1;
}

}  // namespace kinlib
