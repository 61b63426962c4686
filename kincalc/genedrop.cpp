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

}  // namespace

DropResult geneDrop(const std::vector<DropAnimal>& a, const std::vector<int>& founders,
                    const DropSettings& s) {
  const int n = static_cast<int>(a.size());  // records 0 .. n-1, animals 1 .. n-1
  DropResult res;

  long iterations = s.iterations;
  long step;
  if (iterations < 1 || iterations > 100000) {
    if (s.badIterations) s.badIterations();
    iterations = 1000;
    step = 10;
  } else {
    step = iterations <= 100 ? 1 : iterations / 100;
  }
  res.iterations = iterations;

  kw::R250 rng(s.seed);

  // Numbering: the WILD record counts as numbered, so it is never walked.
  std::vector<int>& number = res.number;
  number.assign(n, 0);
  int next = 0;
  {
    std::vector<int> mark(n, 0);
    if (n > 0) mark[0] = -1;
    for (int i = 1; i < n; ++i)
      if (a[i].living && mark[i] == 0) renumber(i, a, mark, next);
    for (int i = 1; i < n; ++i) number[i] = mark[i];
  }
  res.guDesc.assign(n, 0.0);
  res.guAll.assign(n, 0.0);
  res.prLoss.assign(n, 0.0);

  // The living list L and the living count including unknowns.
  std::vector<int> living;   // every numbered living animal
  std::vector<int> L;
  for (int i = 1; i < n; ++i) {
    if (number[i] == 0 || !a[i].living) continue;
    living.push_back(i);
    const char st = a[i].status;
    if (st == 'A' || s.foundersCounted) L.push_back(i);
    if (st == 'A' || s.foundersCounted || (st == 'U' && s.unknowns == 2))
      ++res.livingIncludingUnknowns;
  }
  res.livingListSize = static_cast<int>(L.size());

  const int nf = static_cast<int>(founders.size());
  std::vector<long> onlyFirst, onlySecond, both, neither;
  try {
    res.founders.assign(nf, DropFounderResult{});
    onlyFirst.assign(nf, 0);
    onlySecond.assign(nf, 0);
    both.assign(nf, 0);
    neither.assign(nf, 0);
  } catch (const std::bad_alloc&) {
    throw DropMemoryError{30};
  }

  // Animals with a known dam but a WILD or UNK sire get an allele of their
  // own in slot 0, as the kinship matrix treats that sire: an unrelated
  // founder of known ancestry. Without it slot 0 would hold whatever the
  // last iteration left there.
  std::vector<int> freshAnimals;
  for (int i = 1; i < n; ++i)
    if (number[i] != 0 && a[i].dam > 0 && a[i].sire <= 0) freshAnimals.push_back(i);

  const bool withBaseline = s.baseline != nullptr;
  const std::size_t maxAlleles = 2 * static_cast<std::size_t>(nf) + freshAnimals.size();
  std::vector<int32_t> slot(2 * static_cast<std::size_t>(n), 0);
  std::vector<char> unknown;
  std::vector<double> P;
  std::vector<int> markA, markAll, copies;
  try {
    unknown.assign(maxAlleles, 0);
    P.assign(maxAlleles, 1.0);
    markA.assign(maxAlleles, 0);
    markAll.assign(maxAlleles, 0);
    copies.assign(maxAlleles, 0);
  } catch (const std::bad_alloc&) {
    throw DropMemoryError{31};
  }
  int alleles = 0;

  auto assignFresh = [&] {
    for (int i : freshAnimals) {
      unknown[alleles] = 0;
      slot[2 * i] = alleles++;
    }
  };

  // Relatedness corrected to sequential partial correlations, in our own
  // copy (the baseline matrices stay as read).
  std::vector<std::vector<double>> R;
  if (withBaseline) {
    R = s.baseline->r;
    for (int fi = 0; fi < nf; ++fi) {
      const int h = a[founders[fi]].baselineIndex;
      if (h < 0) continue;
      int p = -1;
      for (int mi = 0; mi < fi; ++mi) {
        const int k = a[founders[mi]].baselineIndex;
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
  } else {
    for (int fi = 0; fi < nf; ++fi) {
      const int f = founders[fi];
      if (number[f] == 0) continue;
      const char flag = isUnknownStatus(a[f].status) ? 1 : 0;
      unknown[alleles] = flag;
      slot[2 * f] = alleles++;
      unknown[alleles] = flag;
      slot[2 * f + 1] = alleles++;
    }
    assignFresh();
  }

  // Draws a founder allele correlated with the earlier founders; -1 when
  // none is chosen. avoid: an allele to swap for the chosen founder's other.
  auto fromEarlier = [&](int fi, int h, int avoid) -> int {
    for (int mi = 0; mi < fi; ++mi) {
      const int m = founders[mi];
      const int k = a[m].baselineIndex;
      if (k < 0 || !(R[h][k] > 0)) continue;
      const double u = rng.r250u();
      if (u < R[k][h]) {
        int pick = rng.randbit() ? slot[2 * m] : slot[2 * m + 1];
        if (avoid >= 0 && pick == avoid)
          pick = pick == slot[2 * m] ? slot[2 * m + 1] : slot[2 * m];
        return pick;
      }
    }
    return -1;
  };

  std::vector<double> w(n, 1.0);
  for (int i : living) w[i] = std::pow(0.25, a[i].vx);
  const std::vector<int> order = dropOrder(a, number);

  double H = 0, K = 0, fgs = 0, pfgs = 0;
  const bool countUnknown = s.unknowns == 1;

  for (long t = 1; t <= iterations; ++t) {
    if (t % step == 0 && s.progress) s.progress(t);

    if (withBaseline) {
      alleles = 0;
      for (int fi = 0; fi < nf; ++fi) {
        const int f = founders[fi];
        const char flag = isUnknownStatus(a[f].status) ? 1 : 0;
        const int h = a[f].baselineIndex;
        if (h < 0) {
          unknown[alleles] = flag;
          slot[2 * f] = alleles++;
          unknown[alleles] = flag;
          slot[2 * f + 1] = alleles++;
          continue;
        }
        int first = fromEarlier(fi, h, -1);
        if (first < 0) {
          unknown[alleles] = flag;
          first = alleles++;
        }
        slot[2 * f] = first;
        const double u = rng.r250u();
        int second;
        if (u < 2 * s.baseline->k[h][h] - 1) {
          second = first;
        } else {
          second = fromEarlier(fi, h, first);
          if (second < 0) {
            unknown[alleles] = flag;
            second = alleles++;
          }
        }
        slot[2 * f + 1] = second;
      }
      assignFresh();
    }

    for (int x = 0; x < alleles; ++x) {
      P[x] = 1.0;
      markA[x] = 0;
      markAll[x] = 0;
    }

    for (int i : order) {
      const DropAnimal& x = a[i];
      if (x.sire > 0) slot[2 * i] = rng.randbit() ? slot[2 * x.sire + 1] : slot[2 * x.sire];
      if (x.dam > 0) slot[2 * i + 1] = rng.randbit() ? slot[2 * x.dam] : slot[2 * x.dam + 1];
      if (!x.living) continue;
      const int s0 = slot[2 * i], s1 = slot[2 * i + 1];
      P[s0] *= w[i];
      P[s1] *= w[i];
      auto mark = [i](int& m) { m = m == 0 ? i : -1; };
      mark(markAll[s0]);
      if (s1 != s0) mark(markAll[s1]);
      if (x.status == 'A') {
        mark(markA[s0]);
        if (s1 != s0) mark(markA[s1]);
      }
    }

    for (int i : living) {
      const int s0 = slot[2 * i], s1 = slot[2 * i + 1];
      res.prLoss[i] += P[s0] + P[s1];
      res.guDesc[i] += (markA[s0] > 0) + (markA[s1] > 0);
      res.guAll[i] += (markAll[s0] > 0) + (markAll[s1] > 0);
    }

    for (int x = 0; x < alleles; ++x) {
      if (unknown[x] && !countUnknown) continue;
      if (markA[x] != 0) fgs += 0.5;
      if (markAll[x] != 0) pfgs += 0.5;
    }

    // Copies in L, counted once per member instead of scanning L per allele.
    for (int x = 0; x < alleles; ++x) copies[x] = 0;
    for (int m : L) {
      ++copies[slot[2 * m]];
      ++copies[slot[2 * m + 1]];
    }
    double Ht = 0, Kt = 0;
    for (int x = 0; x < alleles; ++x) {
      const double c = copies[x];
      if (c <= 0) continue;
      if (!unknown[x] || countUnknown) Ht += c * c;
      if (!unknown[x]) Kt += c;
    }
    if (s.mode == 2) {
      if (Kt > 0) Ht /= Kt;
    } else {
      Ht = L.empty() ? 0.0 : Ht * 0.5 / static_cast<double>(L.size());
    }
    H += Ht;
    K += Kt;

    for (int fi = 0; fi < nf; ++fi) {
      const int f = founders[fi];
      if (number[f] == 0) continue;
      const bool first = copies[slot[2 * f]] > 0;
      const bool second = copies[slot[2 * f + 1]] > 0;
      if (first && second) ++both[fi];
      else if (first) ++onlyFirst[fi];
      else if (second) ++onlySecond[fi];
      else ++neither[fi];
    }
  }

  const double iters = static_cast<double>(iterations);
  if (K > 0) {
    res.homozygosity = s.mode == 2 ? H / K : H * 0.5 / static_cast<double>(L.size()) / iters;
  } else {
    res.homozygosity = 1.0;
  }
  res.genomesSurviving = fgs / iters;
  res.potentialGenomesSurviving = pfgs / iters;
  for (int i : living) {
    res.guDesc[i] *= 0.5 / iters;
    res.guAll[i] *= 0.5 / iters;
    res.prLoss[i] *= 0.5 / iters;
  }
  for (int fi = 0; fi < nf; ++fi) {
    const int f = founders[fi];
    if (number[f] == 0) continue;
    DropFounderResult& fr = res.founders[fi];
    fr.retention = ((onlyFirst[fi] + onlySecond[fi]) * 0.5 + both[fi]) / iters;
    fr.potentialRetention = a[f].living ? 1.0 : fr.retention;
    const bool unk = a[f].status == 'U' || a[f].status == 'u';
    if (unk && !countUnknown) continue;
    if (fr.retention > 0) ++res.foundersSurviving;
    else ++res.potentialAdditional;
  }
  res.geneDiversity = 1 - res.homozygosity;
  res.genomeEquivalents = res.homozygosity > 1e-5 ? 0.5 / res.homozygosity : 999.0;
  res.potentialGeneDiversity =
      res.potentialGenomesSurviving > 0.0001 ? 1 - 0.5 / res.potentialGenomesSurviving : 0.0;
  res.potentialGenomeEquivalents = res.potentialGenomesSurviving;
  return res;
}

}  // namespace kincalc
