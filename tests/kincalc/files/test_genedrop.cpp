// The gene drop's core on small pedigrees held in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "genedrop.h"
#include "r250.h"

namespace {

using kincalc::DropAnimal;
using kincalc::DropResult;
using kincalc::DropSettings;

// A pedigree under construction: record 0 is WILD; add() appends table animals.
struct Ped {
  std::vector<DropAnimal> a{DropAnimal{}};
  std::vector<int> founders;
  int add(int sire, int dam, char status, bool living, double vx = 1.0) {
    DropAnimal x;
    x.sire = sire;
    x.dam = dam;
    x.status = status;
    x.living = living;
    x.vx = vx;
    a.push_back(x);
    const int i = static_cast<int>(a.size()) - 1;
    if (dam == 0) founders.push_back(i);
    return i;
  }
  int founder(bool living, char status = 'F') { return add(0, 0, status, living); }
};

DropResult run(const Ped& p, long iterations, int seed = 1, int mode = 0, int unknowns = 2,
               bool foundersCounted = false) {
  DropSettings s;
  s.iterations = iterations;
  s.seed = seed;
  s.mode = mode;
  s.unknowns = unknowns;
  s.foundersCounted = foundersCounted;
  return kincalc::geneDrop(p.a, p.founders, s);
}

// Gene diversity from kinships, by the tabular method: 1 - mean kinship over
// all ordered pairs of the living animals of status 'A' (founders of known
// ancestry; a WILD or UNK parent is a fresh unrelated founder).
double kinshipGeneDiversity(const Ped& p) {
  const int n = static_cast<int>(p.a.size());
  std::vector<std::vector<double>> f(n, std::vector<double>(n, 0.0));
  for (int i = 1; i < n; ++i) {
    const int s = p.a[i].sire, d = p.a[i].dam;
    for (int j = 1; j < i; ++j) {
      const double v = 0.5 * ((s ? f[s][j] : 0) + (d ? f[d][j] : 0));
      f[i][j] = f[j][i] = v;
    }
    f[i][i] = 0.5 * (1 + ((s && d) ? f[s][d] : 0));
  }
  std::vector<int> L;
  for (int i = 1; i < n; ++i)
    if (p.a[i].living && p.a[i].status == 'A') L.push_back(i);
  double sum = 0;
  for (int i : L)
    for (int j : L) sum += f[i][j];
  return 1 - sum / (static_cast<double>(L.size()) * L.size());
}

// The drop as first stated, scanning the living list once per allele and per
// founder, with unset slots starting at 0 as a plain table would. It must
// agree exactly with the counting version on pedigrees in parents-first
// order where every followed animal with a known dam has a known sire.
DropResult naiveDrop(const Ped& p, long iterations, int seed) {
  const auto& a = p.a;
  const int n = static_cast<int>(a.size());
  DropResult r;
  r.number.assign(n, 0);
  r.guDesc.assign(n, 0);
  r.guAll.assign(n, 0);
  r.prLoss.assign(n, 0);
  kw::R250 g(seed);
  int next = 0;
  std::vector<int> num(n, 0);
  num[0] = -1;
  std::function<void(int)> renum = [&](int i) {
    if (a[i].sire && !num[a[i].sire]) renum(a[i].sire);
    if (a[i].dam && !num[a[i].dam]) renum(a[i].dam);
    num[i] = ++next;
  };
  for (int i = 1; i < n; ++i)
    if (a[i].living && !num[i]) renum(i);
  std::vector<int> L;
  for (int i = 1; i < n; ++i)
    if (num[i] && a[i].living && a[i].status == 'A') L.push_back(i);
  std::vector<int> s0(n, 0), s1(n, 0);
  int A = 0;
  for (int f : p.founders)
    if (num[f]) {
      s0[f] = A++;
      s1[f] = A++;
    }
  std::vector<long> cnt1(n), cnt2(n), cntb(n);
  double H = 0, K = 0, fgs = 0, pfgs = 0;
  for (long t = 1; t <= iterations; ++t) {
    std::vector<double> P(A, 1.0);
    std::vector<int> mA(A, 0), mAll(A, 0);
    for (int i = 1; i < n; ++i) {
      if (!num[i]) continue;
      if (a[i].sire > 0) s0[i] = g.randbit() ? s1[a[i].sire] : s0[a[i].sire];
      if (a[i].dam > 0) s1[i] = g.randbit() ? s0[a[i].dam] : s1[a[i].dam];
      if (!a[i].living) continue;
      const double w = std::pow(0.25, a[i].vx);
      P[s0[i]] *= w;
      P[s1[i]] *= w;
      mAll[s0[i]] = mAll[s0[i]] == 0 ? i : -1;
      if (s1[i] != s0[i]) mAll[s1[i]] = mAll[s1[i]] == 0 ? i : -1;
      if (a[i].status == 'A') {
        mA[s0[i]] = mA[s0[i]] == 0 ? i : -1;
        if (s1[i] != s0[i]) mA[s1[i]] = mA[s1[i]] == 0 ? i : -1;
      }
    }
    for (int i = 1; i < n; ++i) {
      if (!num[i] || !a[i].living) continue;
      r.prLoss[i] += P[s0[i]] + P[s1[i]];
      r.guDesc[i] += (mA[s0[i]] > 0) + (mA[s1[i]] > 0);
      r.guAll[i] += (mAll[s0[i]] > 0) + (mAll[s1[i]] > 0);
    }
    double Ht = 0;
    for (int x = 0; x < A; ++x) {
      if (mA[x]) fgs += 0.5;
      if (mAll[x]) pfgs += 0.5;
      int c = 0;
      for (int m : L) c += (s0[m] == x) + (s1[m] == x);
      if (c > 0) {
        Ht += double(c) * c;
        K += c;
      }
    }
    H += L.empty() ? 0 : Ht * 0.5 / L.size();
    for (int f : p.founders) {
      if (!num[f]) continue;
      bool first = false, second = false;
      for (int m : L) {
        first = first || s0[m] == s0[f] || s1[m] == s0[f];
        second = second || s0[m] == s1[f] || s1[m] == s1[f];
      }
      if (first && second) ++cntb[f];
      else if (first) ++cnt1[f];
      else if (second) ++cnt2[f];
    }
  }
  r.homozygosity = K > 0 ? H * 0.5 / L.size() / iterations : 1.0;
  r.genomesSurviving = fgs / iterations;
  r.potentialGenomesSurviving = pfgs / iterations;
  for (int i = 1; i < n; ++i) {
    r.guDesc[i] *= 0.5 / iterations;
    r.guAll[i] *= 0.5 / iterations;
    r.prLoss[i] *= 0.5 / iterations;
  }
  for (int f : p.founders)
    r.founders.push_back({((cnt1[f] + cnt2[f]) * 0.5 + cntb[f]) / double(iterations), 0});
  return r;
}

// A random pedigree of a few generations, parents first, some dead.
Ped randomPedigree(int founders, int offspring, int seed) {
  Ped p;
  kw::SeedLcg lcg(seed);
  for (int i = 0; i < founders; ++i) p.founder(lcg.next() % 3 == 0);
  for (int i = 0; i < offspring; ++i) {
    const int n = static_cast<int>(p.a.size()) - 1;
    const int s = 1 + lcg.next() % n, d = 1 + lcg.next() % n;
    const bool living = lcg.next() % 2 == 0 || i >= offspring - 5;
    p.add(s, d, 'A', living, 0.5 + (lcg.next() % 4) * 0.25);
  }
  return p;
}

TEST(GeneDrop, CountingAgreesExactlyWithScanningPerAllele) {
  const Ped p = randomPedigree(12, 60, 4711);
  const DropResult fast = run(p, 300, 99);
  const DropResult slow = naiveDrop(p, 300, 99);
  for (size_t i = 1; i < p.a.size(); ++i) {
    EXPECT_DOUBLE_EQ(fast.guDesc[i], slow.guDesc[i]) << i;
    EXPECT_DOUBLE_EQ(fast.guAll[i], slow.guAll[i]) << i;
    EXPECT_DOUBLE_EQ(fast.prLoss[i], slow.prLoss[i]) << i;
  }
  for (size_t f = 0; f < p.founders.size(); ++f)
    EXPECT_DOUBLE_EQ(fast.founders[f].retention, slow.founders[f].retention) << f;
  EXPECT_DOUBLE_EQ(fast.homozygosity, slow.homozygosity);
  EXPECT_DOUBLE_EQ(fast.genomesSurviving, slow.genomesSurviving);
  EXPECT_DOUBLE_EQ(fast.potentialGenomesSurviving, slow.potentialGenomesSurviving);
}

TEST(GeneDrop, IterationCountRules) {
  struct Case {
    long asked, used, progressLines;
    bool message;
  };
  const Case cases[] = {{0, 1000, 100, true},     {-5, 1000, 100, true},
                        {200000, 1000, 100, true}, {50, 50, 50, false},
                        {100, 100, 100, false},    {150, 150, 150, false},
                        {1000, 1000, 100, false},  {1, 1, 1, false}};
  Ped p;
  p.founder(true);
  for (const Case& c : cases) {
    DropSettings s;
    s.iterations = c.asked;
    long lines = 0, last = 0;
    bool message = false;
    s.progress = [&](long t) {
      ++lines;
      last = t;
    };
    s.badIterations = [&] { message = true; };
    const DropResult r = kincalc::geneDrop(p.a, p.founders, s);
    EXPECT_EQ(r.iterations, c.used) << c.asked;
    EXPECT_EQ(lines, c.progressLines) << c.asked;
    EXPECT_EQ(last, c.used) << c.asked;
    EXPECT_EQ(message, c.message) << c.asked;
  }
}

// Two dead founders and their one living calf: every iteration the calf
// carries exactly one allele of each founder, so nothing here is random.
TEST(GeneDrop, OnlyCalfOfTwoFoundersIsDetermined) {
  Ped p;
  const int s = p.founder(false), d = p.founder(false);
  const int k = p.add(s, d, 'A', true);
  const DropResult r = run(p, 1000, 12);
  EXPECT_EQ(r.number[s], 1);
  EXPECT_EQ(r.number[d], 2);
  EXPECT_EQ(r.number[k], 3);
  EXPECT_DOUBLE_EQ(r.guAll[k], 1.0);
  EXPECT_DOUBLE_EQ(r.guDesc[k], 1.0);
  EXPECT_DOUBLE_EQ(r.prLoss[k], 0.25);
  for (const auto& f : r.founders) {
    EXPECT_DOUBLE_EQ(f.retention, 0.5);
    EXPECT_DOUBLE_EQ(f.potentialRetention, 0.5);
  }
  EXPECT_EQ(r.foundersSurviving, 2);
  EXPECT_EQ(r.potentialAdditional, 0);
  EXPECT_DOUBLE_EQ(r.genomesSurviving, 1.0);
  EXPECT_DOUBLE_EQ(r.homozygosity, 0.5);
  EXPECT_DOUBLE_EQ(r.geneDiversity, 0.5);
  EXPECT_DOUBLE_EQ(r.genomeEquivalents, 1.0);
  EXPECT_DOUBLE_EQ(r.potentialGeneDiversity, 0.5);
}

// Living founders only, option F off: the living list is empty.
TEST(GeneDrop, OnlyFoundersLivingLeavesTheLivingListEmpty) {
  Ped p;
  for (int i = 0; i < 4; ++i) p.founder(true);
  const DropResult r = run(p, 200);
  EXPECT_EQ(r.livingListSize, 0);
  EXPECT_EQ(r.livingIncludingUnknowns, 0);
  EXPECT_DOUBLE_EQ(r.homozygosity, 1.0);
  EXPECT_DOUBLE_EQ(r.geneDiversity, 0.0);
  EXPECT_DOUBLE_EQ(r.genomeEquivalents, 0.5);
  EXPECT_EQ(r.foundersSurviving, 0);
  EXPECT_EQ(r.potentialAdditional, 4);
  EXPECT_DOUBLE_EQ(r.potentialGenomesSurviving, 4.0);
  EXPECT_DOUBLE_EQ(r.potentialGeneDiversity, 1 - 0.5 / 4);
  for (size_t i = 1; i < p.a.size(); ++i) {
    EXPECT_DOUBLE_EQ(r.guAll[i], 1.0);
    EXPECT_DOUBLE_EQ(r.guDesc[i], 0.0);  // founders set no descendant marks
    EXPECT_DOUBLE_EQ(r.prLoss[i], 0.25);
  }
  for (const auto& f : r.founders) {
    EXPECT_DOUBLE_EQ(f.retention, 0.0);
    EXPECT_DOUBLE_EQ(f.potentialRetention, 1.0);
  }
}

TEST(GeneDrop, UnknownFoundersCountOnlyWithOptionU) {
  // A 'U' founder and an 'F' founder, dead, with one living calf.
  Ped p;
  const int u = p.founder(false, 'U'), f = p.founder(false, 'F');
  p.add(f, u, 'A', true);
  const DropResult omitted = run(p, 100, 1, 2, 2);
  EXPECT_DOUBLE_EQ(omitted.genomesSurviving, 0.5);
  EXPECT_EQ(omitted.foundersSurviving, 1);
  EXPECT_EQ(omitted.potentialAdditional, 0);
  const DropResult counted = run(p, 100, 1, 1, 1);
  EXPECT_DOUBLE_EQ(counted.genomesSurviving, 1.0);
  EXPECT_EQ(counted.foundersSurviving, 2);
}

TEST(GeneDrop, LivingCountIncludingUnknowns) {
  Ped p;
  p.founder(true, 'U');
  p.founder(true, 'F');
  p.add(2, 1, 'A', true);
  EXPECT_EQ(run(p, 10, 1, 2, 2).livingIncludingUnknowns, 2);  // the 'A' and the 'U'
  EXPECT_EQ(run(p, 10, 1, 1, 1).livingIncludingUnknowns, 1);
  EXPECT_EQ(run(p, 10, 1, 1, 1, true).livingIncludingUnknowns, 3);
  EXPECT_EQ(run(p, 10, 1, 1, 1, true).livingListSize, 3);
}

// A dam of known ancestry but a WILD sire: the calf's first allele is one of
// its own, never a leftover. Its only living animal then always carries two
// different alleles.
TEST(GeneDrop, WildSireWithKnownDamGivesAFreshAllele) {
  Ped p;
  const int d = p.founder(false);
  const int x = p.add(0, d, 'A', true);
  const DropResult r = run(p, 500, 3);
  EXPECT_DOUBLE_EQ(r.homozygosity, 0.5);
  EXPECT_DOUBLE_EQ(r.geneDiversity, kinshipGeneDiversity(p));
  EXPECT_DOUBLE_EQ(r.guAll[x], 1.0);
  EXPECT_DOUBLE_EQ(r.founders[0].retention, 0.5);
  // The fresh allele is as good as a founder's: it survives in every iteration.
  EXPECT_DOUBLE_EQ(r.genomesSurviving, 1.0);
}

// A founder placed before its own known sire (a founder by its WILD dam).
// With one iteration, taking the sire's alleles before the sire was dropped
// would hand the founder its own first allele back instead of the sire's.
TEST(GeneDrop, ParentsAreDroppedBeforeTheirOffspring) {
  Ped p;
  const int x = p.add(4, 0, 'F', true);  // sire is table animal 4
  const int a = p.founder(false), b = p.founder(false);
  p.add(a, b, 'A', false);
  p.a[x].status = 'F';
  for (int seed = 1; seed <= 20; ++seed) {
    const DropResult r = run(p, 1, seed, 0, 2, true);  // option F: x is in L
    EXPECT_DOUBLE_EQ(r.founders[1].retention + r.founders[2].retention, 0.5) << seed;
  }
}

TEST(GeneDrop, ReproductiveValueWeightsTheLossProbability) {
  Ped p;
  const int s = p.founder(true), d = p.founder(true);
  p.a[s].vx = 0.5;
  const int k = p.add(s, d, 'A', true, 0.5);
  const DropResult r = run(p, 100);
  EXPECT_DOUBLE_EQ(r.prLoss[s], (0.5 * 0.5 + 0.5) / 2);
  EXPECT_DOUBLE_EQ(r.prLoss[d], (0.25 * 0.5 + 0.25) / 2);
  EXPECT_DOUBLE_EQ(r.prLoss[k], (0.25 + 0.125) / 2);
  EXPECT_DOUBLE_EQ(r.guAll[s], 0.5);
  EXPECT_DOUBLE_EQ(r.guDesc[k], 1.0);
  EXPECT_DOUBLE_EQ(r.potentialGenomesSurviving, 2.0);
  EXPECT_DOUBLE_EQ(r.founders[0].potentialRetention, 1.0);
}

TEST(GeneDrop, SameSeedSameValuesOtherSeedOtherValues) {
  const Ped p = randomPedigree(8, 40, 5);
  const DropResult a = run(p, 200, 777), b = run(p, 200, 777), c = run(p, 200, 778);
  EXPECT_EQ(a.guAll, b.guAll);
  EXPECT_EQ(a.prLoss, b.prLoss);
  EXPECT_NE(a.guAll, c.guAll);
}

// At 100000 iterations the drop's gene diversity is the kinship gene
// diversity within 0.005, here with full sibs, an inbred line, WILD sires
// and a founder whose sire is known.
TEST(GeneDrop, GeneDiversityConvergesToTheKinshipValue) {
  Ped p;
  const int f1 = p.founder(false), f2 = p.founder(false), f3 = p.founder(true);
  const int a = p.add(f1, f2, 'A', false), b = p.add(f1, f2, 'A', true);
  const int c = p.add(a, b, 'A', true);       // offspring of full sibs
  const int d = p.add(0, c, 'A', true);       // WILD sire
  const int e = p.add(f3, b, 'A', true);
  p.add(c, e, 'A', true);
  p.add(0, d, 'A', true);
  const double expected = kinshipGeneDiversity(p);
  const DropResult r = run(p, 100000, 2024);
  EXPECT_NEAR(r.geneDiversity, expected, 0.005);
  EXPECT_NEAR(r.genomeEquivalents, 0.5 / (1 - expected), 0.05);
}

// Founders related by a baseline file: relatedness 0.5 (kinship 0.25) and
// no inbreeding. The drop draws correlated founder alleles every iteration
// and its gene diversity converges to the one the kinships give.
TEST(GeneDrop, BaselineRelatednessCarriesIntoTheDrop) {
  Ped p;
  const int a = p.founder(true), b = p.founder(true);
  p.a[a].baselineIndex = 0;
  p.a[b].baselineIndex = 1;
  kincalc::DropBaseline base;
  base.r = {{1.0, 0.5}, {0.5, 1.0}};
  base.k = {{0.5, 0.25}, {0.25, 0.5}};
  DropSettings s;
  s.iterations = 100000;
  s.seed = 9;
  s.foundersCounted = true;
  s.baseline = &base;
  const DropResult r = kincalc::geneDrop(p.a, p.founders, s);
  // Mean kinship over the ordered pairs (a,a), (b,b), (a,b), (b,a).
  EXPECT_NEAR(r.geneDiversity, 1 - (0.5 + 0.5 + 0.25 + 0.25) / 4, 0.005);
  // The baseline matrices are read, never changed.
  EXPECT_EQ(base.r[1][0], 0.5);
}

// A founder of unknown ancestry is of unknown ancestry in both its alleles,
// with a baseline index or without, living ('U') or dead ('u'): neither new
// allele counts among the founder genomes unless unknowns count (option U).
// The offspring carries one allele of each parent, and a living founder
// both of its own, so the figures are exact whatever the draws.
TEST(GeneDrop, BaselineFounderOfUnknownAncestryFlagsBothNewAlleles) {
  struct Case {
    char status;
    bool living;
    int unknowns;
    double genomes;    // alleles carried by the offspring
    double potential;  // alleles carried by any living animal
  } cases[] = {{'U', true, 2, 0.5, 0.5}, {'u', false, 2, 0.5, 0.5}, {'U', true, 1, 1.0, 1.5}, {'u', false, 1, 1.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.status) + " unknowns " + std::to_string(c.unknowns));
    Ped p;
    const int known = p.founder(false);
    const int unknown = p.founder(c.living, c.status);
    p.add(unknown, known, 'A', true);
    p.a[known].baselineIndex = 0;
    p.a[unknown].baselineIndex = 1;
    // Unrelated and not inbred: every founder allele is a new one.
    kincalc::DropBaseline base;
    base.r = {{1.0, 0.0}, {0.0, 1.0}};
    base.k = {{0.5, 0.0}, {0.0, 0.5}};
    DropSettings s;
    s.iterations = 200;
    s.seed = 7;
    s.unknowns = c.unknowns;
    s.baseline = &base;
    const DropResult r = kincalc::geneDrop(p.a, p.founders, s);
    EXPECT_DOUBLE_EQ(r.genomesSurviving, c.genomes);
    EXPECT_DOUBLE_EQ(r.potentialGenomesSurviving, c.potential);
  }
}

TEST(GeneDrop, InbredBaselineFounderIsHomozygousAsOftenAsItsInbreeding) {
  Ped p;
  const int a = p.founder(true);
  p.a[a].baselineIndex = 0;
  kincalc::DropBaseline base;
  base.r = {{1.0}};
  base.k = {{0.75}};  // F = 2 x 0.75 - 1 = 0.5
  DropSettings s;
  s.iterations = 100000;
  s.seed = 31;
  s.foundersCounted = true;
  s.baseline = &base;
  const DropResult r = kincalc::geneDrop(p.a, p.founders, s);
  // Homozygous half the time: sum of p^2 is 1 or 0.5, mean 0.75.
  EXPECT_NEAR(r.homozygosity, 0.75, 0.005);
}

}  // namespace
