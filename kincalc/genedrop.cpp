#include "genedrop.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "r250.h"

namespace kincalc {
namespace {

bool isUnknownStatus(char s) { return s == 'U' || s == 'u'; }

// Numbers an animal's unnumbered ancestors, sire side first, then the
// animal itself. Iterative, so a deep pedigree cannot exhaust the stack.
void renumber(int animal, const std::vector<DropAnimal>& a, std::vector<int>& number, int& next) {
  struct Frame {
    int animal;
    int stage;  // 0: sire next, 1: dam next, 2: the animal itself
  };
  std::vector<Frame> stack{{animal, 0}};
  while (!stack.empty()) {
    Frame& fr = stack.back();
    const DropAnimal& x = a[fr.animal];
    if (fr.stage == 0) {
      fr.stage = 1;
      if (x.sire > 0 && number[x.sire] == 0) stack.push_back({x.sire, 0});
    } else if (fr.stage == 1) {
      fr.stage = 2;
      if (x.dam > 0 && number[x.dam] == 0) stack.push_back({x.dam, 0});
    } else {
      if (number[fr.animal] == 0) number[fr.animal] = ++next;
      stack.pop_back();
    }
  }
}

// The order of the drop: table order, except that an animal whose parent
// comes later in the table (a founder placed before its own known sire)
// waits until that parent has been dropped. For a table in parents-first
// order this is the table order itself.
std::vector<int> dropOrder(const std::vector<DropAnimal>& a, const std::vector<int>& number) {
  const int n = static_cast<int>(a.size());
  std::vector<char> placed(n, 0);
  std::vector<int> order;
  std::vector<std::pair<int, int>> stack;
  for (int i = 1; i < n; ++i) {
    if (number[i] == 0 || placed[i]) continue;
    stack.push_back({i, 0});
    while (!stack.empty()) {
      auto& [animal, stage] = stack.back();
      const DropAnimal& x = a[animal];
      if (stage == 0) {
        stage = 1;
        if (x.sire > 0 && number[x.sire] != 0 && !placed[x.sire]) stack.push_back({x.sire, 0});
      } else if (stage == 1) {
        stage = 2;
        if (x.dam > 0 && number[x.dam] != 0 && !placed[x.dam]) stack.push_back({x.dam, 0});
      } else {
        if (!placed[animal]) {
          placed[animal] = 1;
          order.push_back(animal);
        }
        stack.pop_back();
      }
    }
  }
  return order;
}

// One gene drop: the working tables shared by its phases, each phase a
// member in run order. The draws of the R250 generator follow the phases'
// order exactly, so a seed gives the same values as it always did.
class GeneDropRun {
 public:
  GeneDropRun(const std::vector<DropAnimal>& a, const std::vector<int>& founders, const DropSettings& s)
      : a_(a), founders_(founders), s_(s), n_(static_cast<int>(a.size())), nf_(static_cast<int>(founders.size())),
        rng_(s.seed) {}

  DropResult run() {
    settleIterations();
    numberAnimals();
    listLiving();
    allocateTables();
    if (s_.baseline) correlateBaseline();
    else assignFixedFounderAlleles();
    prepareDrop();
    for (long t = 1; t <= res_.iterations; ++t) {
      if (t % step_ == 0 && s_.progress) s_.progress(t);
      if (s_.baseline) drawBaselineFounderAlleles();
      dropOnce();
      tallyIteration();
    }
    summarise();
    return std::move(res_);
  }

 private:
  // An iteration count out of range is reported and replaced by 1000.
  void settleIterations() {
    long iterations = s_.iterations;
    if (iterations < 1 || iterations > 100000) {
      if (s_.badIterations) s_.badIterations();
      iterations = 1000;
      step_ = 10;
    } else {
      step_ = iterations <= 100 ? 1 : iterations / 100;
    }
    res_.iterations = iterations;
  }

  // Numbering: the WILD record counts as numbered, so it is never walked.
  void numberAnimals() {
    std::vector<int>& number = res_.number;
    number.assign(n_, 0);
    int next = 0;
    std::vector<int> mark(n_, 0);
    if (n_ > 0) mark[0] = -1;
    for (int i = 1; i < n_; ++i)
      if (a_[i].living && mark[i] == 0) renumber(i, a_, mark, next);
    for (int i = 1; i < n_; ++i) number[i] = mark[i];
    res_.guDesc.assign(n_, 0.0);
    res_.guAll.assign(n_, 0.0);
    res_.prLoss.assign(n_, 0.0);
  }

  // The living list L and the living count including unknowns.
  void listLiving() {
    for (int i = 1; i < n_; ++i) {
      if (res_.number[i] == 0 || !a_[i].living) continue;
      living_.push_back(i);
      const char st = a_[i].status;
      if (st == 'A' || s_.foundersCounted) L_.push_back(i);
      if (st == 'A' || s_.foundersCounted || (st == 'U' && s_.unknowns == 2)) ++res_.livingIncludingUnknowns;
    }
    res_.livingListSize = static_cast<int>(L_.size());
  }

  void allocateTables() {
    try {
      res_.founders.assign(nf_, DropFounderResult{});
      onlyFirst_.assign(nf_, 0);
      onlySecond_.assign(nf_, 0);
      both_.assign(nf_, 0);
      neither_.assign(nf_, 0);
    } catch (const std::bad_alloc&) {
      throw DropMemoryError{30};
    }

    // Animals with a known dam but a WILD or UNK sire get an allele of their
    // own in slot 0, as the kinship matrix treats that sire: an unrelated
    // founder of known ancestry. Without it slot 0 would hold whatever the
    // last iteration left there.
    for (int i = 1; i < n_; ++i)
      if (res_.number[i] != 0 && a_[i].dam > 0 && a_[i].sire <= 0) freshAnimals_.push_back(i);

    const std::size_t maxAlleles = 2 * static_cast<std::size_t>(nf_) + freshAnimals_.size();
    slot_.assign(2 * static_cast<std::size_t>(n_), 0);
    try {
      unknown_.assign(maxAlleles, 0);
      P_.assign(maxAlleles, 1.0);
      markA_.assign(maxAlleles, 0);
      markAll_.assign(maxAlleles, 0);
      copies_.assign(maxAlleles, 0);
    } catch (const std::bad_alloc&) {
      throw DropMemoryError{31};
    }
  }

  void assignFresh() {
    for (int i : freshAnimals_) {
      unknown_[alleles_] = 0;
      slot_[2 * i] = alleles_++;
    }
  }

  // Relatedness corrected to sequential partial correlations, in our own
  // copy (the baseline matrices stay as read).
  void correlateBaseline() {
    std::vector<std::vector<double>>& R = R_;
    R = s_.baseline->r;
    for (int fi = 0; fi < nf_; ++fi) {
      const int h = a_[founders_[fi]].baselineIndex;
      if (h < 0) continue;
      int p = -1;
      for (int mi = 0; mi < fi; ++mi) {
        const int k = a_[founders_[mi]].baselineIndex;
        if (k < 0) continue;
        if (p < 0) {
          p = k;
          continue;
        }
        const double den = std::sqrt((1 - R[p][h] * R[p][h]) * (1 - R[p][k] * R[p][k]));
        // A correlation of 1 leaves nothing to correct by; 0 gives the same
        // draws as the undefined value would (no founder is ever chosen).
        R[k][h] = den > 1e-12 ? (R[k][h] - R[p][h] * R[p][k]) / den : 0.0;
        p = k;
      }
    }
  }

  // Without baseline kinships every founder's two alleles are its own, the
  // same in every iteration.
  void assignFixedFounderAlleles() {
    for (int fi = 0; fi < nf_; ++fi) {
      const int f = founders_[fi];
      if (res_.number[f] == 0) continue;
      const char flag = isUnknownStatus(a_[f].status) ? 1 : 0;
      unknown_[alleles_] = flag;
      slot_[2 * f] = alleles_++;
      unknown_[alleles_] = flag;
      slot_[2 * f + 1] = alleles_++;
    }
    assignFresh();
  }

  // Draws a founder allele correlated with the earlier founders; -1 when
  // none is chosen. avoid: an allele to swap for the chosen founder's other.
  int fromEarlier(int fi, int h, int avoid) {
    for (int mi = 0; mi < fi; ++mi) {
      const int m = founders_[mi];
      const int k = a_[m].baselineIndex;
      if (k < 0 || !(R_[h][k] > 0)) continue;
      const double u = rng_.r250u();
      if (u < R_[k][h]) {
        int pick = rng_.randbit() ? slot_[2 * m] : slot_[2 * m + 1];
        if (avoid >= 0 && pick == avoid) pick = pick == slot_[2 * m] ? slot_[2 * m + 1] : slot_[2 * m];
        return pick;
      }
    }
    return -1;
  }

  void prepareDrop() {
    w_.assign(n_, 1.0);
    for (int i : living_) w_[i] = std::pow(0.25, a_[i].vx);
    order_ = dropOrder(a_, res_.number);
  }

  // With baseline kinships the founders' alleles are drawn anew in every
  // iteration, related as the file says.
  void drawBaselineFounderAlleles() {
    alleles_ = 0;
    for (int fi = 0; fi < nf_; ++fi) {
      const int f = founders_[fi];
      // An allele of a founder of unknown ancestry is of unknown ancestry,
      // whichever way it was drawn.
      const char flag = isUnknownStatus(a_[f].status) ? 1 : 0;
      const int h = a_[f].baselineIndex;
      if (h < 0) {
        unknown_[alleles_] = flag;
        slot_[2 * f] = alleles_++;
        unknown_[alleles_] = flag;
        slot_[2 * f + 1] = alleles_++;
        continue;
      }
      int first = fromEarlier(fi, h, -1);
      if (first < 0) {
        unknown_[alleles_] = flag;
        first = alleles_++;
      }
      slot_[2 * f] = first;
      const double u = rng_.r250u();
      int second;
      if (u < 2 * s_.baseline->k[h][h] - 1) {
        second = first;
      } else {
        second = fromEarlier(fi, h, first);
        if (second < 0) {
          unknown_[alleles_] = flag;
          second = alleles_++;
        }
      }
      slot_[2 * f + 1] = second;
    }
    assignFresh();
  }

  // The alleles go down the pedigree, parents first; each living carrier
  // multiplies its alleles' loss products and marks itself as their carrier.
  void dropOnce() {
    for (int x = 0; x < alleles_; ++x) {
      P_[x] = 1.0;
      markA_[x] = 0;
      markAll_[x] = 0;
    }
    int32_t* slot = slot_.data();
    double* P = P_.data();
    int* markA = markA_.data();
    int* markAll = markAll_.data();
    for (int i : order_) {
      const DropAnimal& x = a_[i];
      if (x.sire > 0) slot[2 * i] = rng_.randbit() ? slot[2 * x.sire + 1] : slot[2 * x.sire];
      if (x.dam > 0) slot[2 * i + 1] = rng_.randbit() ? slot[2 * x.dam] : slot[2 * x.dam + 1];
      if (!x.living) continue;
      const int s0 = slot[2 * i], s1 = slot[2 * i + 1];
      P[s0] *= w_[i];
      P[s1] *= w_[i];
      auto mark = [i](int& m) { m = m == 0 ? i : -1; };
      mark(markAll[s0]);
      if (s1 != s0) mark(markAll[s1]);
      if (x.status == 'A') {
        mark(markA[s0]);
        if (s1 != s0) mark(markA[s1]);
      }
    }
  }

  // What one iteration adds: each living animal's loss and uniqueness, the
  // founder genomes surviving, the homozygosity of the living list and each
  // founder's retained alleles.
  void tallyIteration() {
    const bool countUnknown = s_.unknowns == 1;
    for (int i : living_) {
      const int s0 = slot_[2 * i], s1 = slot_[2 * i + 1];
      res_.prLoss[i] += P_[s0] + P_[s1];
      res_.guDesc[i] += (markA_[s0] > 0) + (markA_[s1] > 0);
      res_.guAll[i] += (markAll_[s0] > 0) + (markAll_[s1] > 0);
    }

    for (int x = 0; x < alleles_; ++x) {
      if (unknown_[x] && !countUnknown) continue;
      if (markA_[x] != 0) fgs_ += 0.5;
      if (markAll_[x] != 0) pfgs_ += 0.5;
    }

    // Copies in L, counted once per member instead of scanning L per allele.
    for (int x = 0; x < alleles_; ++x) copies_[x] = 0;
    for (int m : L_) {
      ++copies_[slot_[2 * m]];
      ++copies_[slot_[2 * m + 1]];
    }
    double Ht = 0, Kt = 0;
    for (int x = 0; x < alleles_; ++x) {
      const double c = copies_[x];
      if (c <= 0) continue;
      if (!unknown_[x] || countUnknown) Ht += c * c;
      if (!unknown_[x]) Kt += c;
    }
    if (s_.mode == 2) {
      if (Kt > 0) Ht /= Kt;
    } else {
      Ht = L_.empty() ? 0.0 : Ht * 0.5 / static_cast<double>(L_.size());
    }
    H_ += Ht;
    K_ += Kt;

    for (int fi = 0; fi < nf_; ++fi) {
      const int f = founders_[fi];
      if (res_.number[f] == 0) continue;
      const bool first = copies_[slot_[2 * f]] > 0;
      const bool second = copies_[slot_[2 * f + 1]] > 0;
      if (first && second) ++both_[fi];
      else if (first) ++onlyFirst_[fi];
      else if (second) ++onlySecond_[fi];
      else ++neither_[fi];
    }
  }

  // Means over the iterations and the figures derived from them.
  void summarise() {
    const bool countUnknown = s_.unknowns == 1;
    const double iters = static_cast<double>(res_.iterations);
    if (K_ > 0) {
      res_.homozygosity = s_.mode == 2 ? H_ / K_ : H_ * 0.5 / static_cast<double>(L_.size()) / iters;
    } else {
      res_.homozygosity = 1.0;
    }
    res_.genomesSurviving = fgs_ / iters;
    res_.potentialGenomesSurviving = pfgs_ / iters;
    for (int i : living_) {
      res_.guDesc[i] *= 0.5 / iters;
      res_.guAll[i] *= 0.5 / iters;
      res_.prLoss[i] *= 0.5 / iters;
    }
    for (int fi = 0; fi < nf_; ++fi) {
      const int f = founders_[fi];
      if (res_.number[f] == 0) continue;
      DropFounderResult& fr = res_.founders[fi];
      fr.retention = ((onlyFirst_[fi] + onlySecond_[fi]) * 0.5 + both_[fi]) / iters;
      fr.potentialRetention = a_[f].living ? 1.0 : fr.retention;
      if (isUnknownStatus(a_[f].status) && !countUnknown) continue;
      if (fr.retention > 0) ++res_.foundersSurviving;
      else ++res_.potentialAdditional;
    }
    res_.geneDiversity = 1 - res_.homozygosity;
    res_.genomeEquivalents = res_.homozygosity > 1e-5 ? 0.5 / res_.homozygosity : 999.0;
    res_.potentialGeneDiversity =
        res_.potentialGenomesSurviving > 0.0001 ? 1 - 0.5 / res_.potentialGenomesSurviving : 0.0;
    res_.potentialGenomeEquivalents = res_.potentialGenomesSurviving;
  }

  const std::vector<DropAnimal>& a_;  // records 0 .. n-1, animals 1 .. n-1
  const std::vector<int>& founders_;
  const DropSettings& s_;
  const int n_;
  const int nf_;
  kw::R250 rng_;
  DropResult res_;
  long step_ = 1;

  std::vector<int> living_;  // every numbered living animal
  std::vector<int> L_;       // the living list
  std::vector<long> onlyFirst_, onlySecond_, both_, neither_;
  std::vector<int> freshAnimals_;
  // Per animal its two allele slots; per allele its unknown flag, loss
  // product, carrier markers and copies in L.
  std::vector<int32_t> slot_;
  std::vector<char> unknown_;
  std::vector<double> P_;
  std::vector<int> markA_, markAll_, copies_;
  int alleles_ = 0;
  std::vector<std::vector<double>> R_;
  std::vector<double> w_;  // per living animal 0.25 to its reproductive value
  std::vector<int> order_;
  double H_ = 0, K_ = 0, fgs_ = 0, pfgs_ = 0;
};

}  // namespace

bool baselineValueFits(int mode, bool self, double v) {
  // Values written with few decimals may miss a bound by a little.
  constexpr double kSlack = 1e-9;
  const double unit = mode == 2 ? 2.0 : 1.0;
  if (!std::isfinite(v) || std::fabs(v) > unit + kSlack) return false;
  return !self || v >= unit / 2 - kSlack;
}

DropResult geneDrop(const std::vector<DropAnimal>& a, const std::vector<int>& founders,
                    const DropSettings& s) {
  return GeneDropRun(a, founders, s).run();
}

}  // namespace kincalc
