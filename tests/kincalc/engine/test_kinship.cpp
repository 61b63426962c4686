// The additive matrix on small pedigrees worked by hand from the tabular
// method, in each unknown-ancestry mode, with baseline kinships, and through
// the compaction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "batch.h"
#include "engine.h"
#include "synthped.h"
#include "testsupport.h"

namespace {

using kctest::batch;
using kctest::prepare;
using kctest::Rec;
using kincalc::Analysis;

using Triangle = std::vector<std::vector<int32_t>>;

void build(Analysis& a, const std::string& text) {
  prepare(a, text);
  if (a.settings.baselineMode == 0) kincalc::runKinship(a, {}, true);
}

// Every cell of the lower triangle of table animals 1..n, by table number.
void expectCells(const Analysis& a, const Triangle& t) {
  for (size_t i = 0; i < t.size(); ++i)
    for (size_t j = 0; j <= i; ++j)
      EXPECT_EQ(a.cell(static_cast<int>(i) + 1, static_cast<int>(j) + 1), t[i][j]) << "cell " << i + 1 << "," << j + 1;
}

// Two wild founders, two full sibs, the sibs' inbred son and a
// father-daughter offspring.
std::vector<Rec> familyA() {
  return {Rec{.id = "1", .sex = 'M', .dead = 'T', .birth = 1980, .exit = 1992},
          Rec{.id = "2", .sex = 'F', .dead = 'T', .birth = 1980, .exit = 1998},
          Rec{.id = "3", .sire = "1", .dam = "2", .sex = 'M', .birth = 1990},
          Rec{.id = "4", .sire = "1", .dam = "2", .sex = 'F', .birth = 1990},
          Rec{.id = "5", .sire = "3", .dam = "4", .sex = 'M', .birth = 1995},
          Rec{.id = "6", .sire = "1", .dam = "4", .sex = 'F', .birth = 1996}};
}

TEST(KinshipMatrix, ParentsSibsAndInbredOffspring) {
  Analysis a;
  build(a, batch(familyA()));
  EXPECT_EQ(a.unknownMode, 0);
  expectCells(a, {{1000000},
                  {0, 1000000},
                  {500000, 500000, 1000000},
                  {500000, 500000, 500000, 1000000},
                  {500000, 500000, 750000, 750000, 1250000},
                  {750000, 250000, 500000, 750000, 625000, 1250000}});
  const double F[] = {0, 0, 0, 0, 0.25, 0.25};
  const double generation[] = {0, 0, 1, 1, 2, 1.5};
  const int progeny[] = {3, 2, 1, 2, 0, 0};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_DOUBLE_EQ(a.animal(i).F, F[i - 1]) << i;
    EXPECT_DOUBLE_EQ(a.animal(i).known, 1.0) << i;
    EXPECT_DOUBLE_EQ(a.animal(i).generation, generation[i - 1]) << i;
    EXPECT_EQ(a.animal(i).progeny, progeny[i - 1]) << i;
  }
  EXPECT_DOUBLE_EQ(a.kinship(3, 4), 0.25);
  EXPECT_DOUBLE_EQ(a.kinship(5, 5), 0.625);
}

TEST(KinshipMatrix, RoundingAddsOneBeforeHalving) {
  // A founder whose cell with another is 1 (baseline kinship 5e-7): its
  // offspring with an unrelated founder gets truncate((1 + 0 + 1) / 2) = 1.
  Analysis a;
  a.settings.baselineMode = 1;
  prepare(a, batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "9", .sex = 'F'},
                    Rec{.id = "3", .sire = "1", .dam = "9"}}));
  kincalc::readBaselineText(a, "2 1 2 0.5 5e-7 5e-7 0.5", 1, "kinships.txt");
  kincalc::runKinship(a, {}, true);
  EXPECT_EQ(a.cell(2, 1), 1);
  EXPECT_EQ(a.cell(4, 2), 1);  // (cell(9,2)=0 + cell(1,2)=1 + 1) / 2
}

// A sire of unknown ancestry and a wild dam, their two offspring and the
// offspring of those two: a pedigree half known.
std::vector<Rec> familyB() {
  return {Rec{.id = "1", .sire = "UNK", .dam = "UNK", .sex = 'M', .dead = 'T', .birth = 1980, .exit = 1992},
          Rec{.id = "2", .sex = 'F', .dead = 'T', .birth = 1980, .exit = 1994},
          Rec{.id = "3", .sire = "1", .dam = "2", .sex = 'M', .birth = 1990},
          Rec{.id = "4", .sire = "1", .dam = "2", .sex = 'F', .birth = 1990},
          Rec{.id = "5", .sire = "3", .dam = "4", .sex = 'M', .birth = 1995}};
}

TEST(KinshipMatrix, HalfKnownPedigreeWeightedByKnownAncestry) {
  Analysis a;
  build(a, batch(familyB()));
  ASSERT_EQ(a.unknownMode, 2);
  // The dam is known wholly and the sire not at all: the sire's side adds
  // nothing and the diagonal is 2,000,000 (fw = 0).
  expectCells(a, {{1000000},
                  {0, 1000000},
                  {0, 1000000, 2000000},
                  {0, 1000000, 1000000, 2000000},
                  {0, 1000000, 1500000, 1500000, 1750000}});
  const double known[] = {0, 1, 0.5, 0.5, 0.5};
  const double F[] = {0, 0, 0, 0, 0.5};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_DOUBLE_EQ(a.animal(i).known, known[i - 1]) << i;
    EXPECT_DOUBLE_EQ(a.animal(i).F, F[i - 1]) << i;
  }
}

TEST(KinshipMatrix, HalfKnownPedigreeWithUnknownsAsFounders) {
  Analysis a;
  a.settings.unknowns = 1;
  build(a, batch(familyB()));
  ASSERT_EQ(a.unknownMode, 1);
  expectCells(a, {{1000000},
                  {0, 1000000},
                  {500000, 500000, 1000000},
                  {500000, 500000, 500000, 1000000},
                  {500000, 500000, 750000, 750000, 1250000}});
  EXPECT_DOUBLE_EQ(a.animal(5).F, 0.25);
  EXPECT_DOUBLE_EQ(a.animal(1).known, 0.0);
}

TEST(KinshipMatrix, ChildOfUnknownsTakesTheFounderPathInModeTwo) {
  Analysis a;
  build(a, batch({Rec{.id = "1", .sire = "UNK", .dam = "UNK"}, Rec{.id = "2", .sire = "UNK", .dam = "UNK", .sex = 'F'},
                  Rec{.id = "3", .sire = "1", .dam = "2"}}));
  expectCells(a, {{1000000}, {0, 1000000}, {0, 0, 1000000}});
  EXPECT_EQ(a.animal(3).known, 0.0);
  EXPECT_EQ(a.animal(3).generation, 0.0);
}

TEST(KinshipMatrix, BaselineKinshipsSeedTheFounders) {
  for (const char* file : {"2 1 2 0.5 0.25 0.25 0.75", "2\r\n  1   2\r\n0.5 0.25\r\n0.25 0.75\r\n"}) {
    Analysis a;
    a.settings.baselineMode = 1;
    prepare(a, batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2"}}));
    kincalc::readBaselineText(a, file, 1, "kinships.txt");
    kincalc::runKinship(a, {}, true);
    // Founder 2 is itself inbred (self-kinship 0.75, F 0.5).
    expectCells(a, {{1000000}, {500000, 1500000}, {750000, 1000000, 1250000}});
    EXPECT_DOUBLE_EQ(a.animal(2).F, 0.5);
    EXPECT_DOUBLE_EQ(a.animal(3).F, 0.25);
  }
  Analysis r;
  r.settings.baselineMode = 2;
  prepare(r, batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2"}}));
  kincalc::readBaselineText(r, "2 1 2 1 0.5 0.5 1", 2, "relateds.txt");
  kincalc::runKinship(r, {}, true);
  expectCells(r, {{1000000}, {500000, 1000000}, {750000, 750000, 1250000}});
}

// ---------------------------------------------------------------- whole pedigrees

std::string synthetic(int animals, uint64_t seed, double unknown = 0) {
  synthped::Params p;
  p.animals = animals;
  p.founders = 20;
  p.years = 30;
  p.seed = seed;
  p.unknownFounders = unknown;
  return synthped::generate(p);
}


// Kinships by the recursive definition, in doubles and a full square table,
// with nothing shared with the engine's storage: f(i, j) = (f(sire, j) +
// f(dam, j)) / 2 for j before i, f(i, i) = (1 + f(sire, dam)) / 2, an animal
// without a dam being a founder.
std::vector<double> definitionKinships(const Analysis& a) {
  const size_t n = static_cast<size_t>(a.count) + 1;
  std::vector<double> f(n * n, 0.0);
  auto at = [&](size_t i, size_t j) -> double& { return f[i * n + j]; };
  for (size_t i = 1; i < n; ++i) {
    const size_t s = static_cast<size_t>(a.animal(static_cast<int>(i)).sire);
    const size_t d = static_cast<size_t>(a.animal(static_cast<int>(i)).dam);
    if (d == 0) {
      at(i, i) = 0.5;
      continue;
    }
    for (size_t j = 1; j < i; ++j) at(i, j) = at(j, i) = 0.5 * ((s ? at(s, j) : 0.0) + at(d, j));
    at(i, i) = 0.5 * (1.0 + (s ? at(s, d) : 0.0));
  }
  return f;
}

TEST(KinshipMatrix, PagesFaultedInAheadKeepEveryCellAsWritten) {
  // Rows are written while the pages are being faulted in: every other row
  // gets its own values, the rest stay 0.
  kincalc::KinshipMatrix m;
  const int capacity = 3000;
  ASSERT_TRUE(m.allocate(capacity));
  m.populateAhead();
  for (int r = 0; r <= capacity; r += 2)
    for (int k = 0; k <= r; ++k) m.row(r)[k] = r * 7 + k + 1;
  int wrong = 0;
  for (int r = 0; r <= capacity; ++r)
    for (int k = 0; k <= r; ++k) wrong += m.row(r)[k] != (r % 2 ? 0 : r * 7 + k + 1);
  EXPECT_EQ(wrong, 0);
}

TEST(KinshipMatrix, WholePedigreesAgreeWithTheDefinition) {
  struct Case {
    const char* name;
    std::string text;
    int unknowns;
    bool allAnimals;
    int capacity;
  } cases[] = {
      // The real loris studbook; its hypothetical parents are of unknown
      // ancestry, counted as founders here.
      {"loris", kwtest::readBytes(kwtest::fixture("kincalc/loris/loris.tmp")), 1, true, 8000},
      {"loris, living only, compacted", kwtest::readBytes(kwtest::fixture("kincalc/loris/loris.tmp")), 1, false,
       150},
      {"synthetic", synthetic(700, 9), 2, true, 8000},
  };
  for (const Case& c : cases) {
    Analysis a;
    a.settings.unknowns = c.unknowns;
    a.settings.allAnimals = c.allAnimals;
    a.settings.capacityLimit = c.capacity;
    build(a, c.text);
    ASSERT_GT(a.count, 100) << c.name;
    ASSERT_NE(a.unknownMode, 2) << c.name;
    const std::vector<double> f = definitionKinships(a);
    const size_t n = static_cast<size_t>(a.count) + 1;
    // Each generation's rounding of the integer cells may add half a unit.
    const double tolerance = 20.0;
    int compared = 0;
    double inbred = 0;
    for (int i = 1; i <= a.count; ++i) {
      const double fi = f[static_cast<size_t>(i) * n + static_cast<size_t>(i)];
      ASSERT_NEAR(a.animal(i).F, 2.0 * fi - 1.0, 2e-5) << c.name << " animal " << i;
      inbred += a.animal(i).F;
      if (a.animal(i).row < 1) continue;
      for (int j = 1; j <= i; ++j) {
        if (a.animal(j).row < 1) continue;
        const double want = 2e6 * f[static_cast<size_t>(i) * n + static_cast<size_t>(j)];
        ASSERT_NEAR(a.cell(i, j), want, tolerance) << c.name << " " << i << "," << j;
        ++compared;
      }
    }
    EXPECT_GT(compared, 1000) << c.name;
    EXPECT_GT(inbred, 0.0) << c.name;  // the pedigree has inbreeding to get right
  }
}

// ---------------------------------------------------------------- compaction


TEST(Compaction, KeepsEveryNeededValue) {
  const std::string text = synthetic(400, 3, 0.2);
  Analysis full, small;
  full.settings.allAnimals = small.settings.allAnimals = false;
  small.settings.capacityLimit = 260;
  build(full, text);
  prepare(small, text);
  // A row lower than the one before shows a compaction on the way.
  int compactions = 0, lastRow = 0;
  kincalc::KinshipHooks hooks;
  hooks.animalDone = [&](Analysis& an, int i) {
    if (an.animal(i).row < lastRow) ++compactions;
    lastRow = an.animal(i).row;
  };
  kincalc::runKinship(small, hooks, true);
  EXPECT_GE(compactions, 2);
  ASSERT_EQ(full.count, small.count);
  int released = 0;
  for (int i = 1; i <= full.count; ++i) {
    const auto& x = small.animal(i);
    EXPECT_EQ(x.F, full.animal(i).F) << i;
    EXPECT_EQ(x.known, full.animal(i).known) << i;
    EXPECT_EQ(x.mk2, full.animal(i).mk2) << i;
    if (x.row < 1) ++released;
    // The full run compacts after its last animal, the small one need not:
    // compare the pairs both still hold.
    if (x.row < 1 || full.animal(i).row < 1) continue;
    for (int j = 1; j <= i; ++j) {
      if (small.animal(j).row >= 1 && full.animal(j).row >= 1) {
        ASSERT_EQ(small.cell(i, j), full.cell(i, j)) << i << "," << j;
      }
    }
  }
  EXPECT_GT(released, 0);
  EXPECT_EQ(small.tally.gd, full.tally.gd);
  EXPECT_EQ(small.summary.meanF, full.summary.meanF);
  EXPECT_EQ(small.summary.founderTotal, full.summary.founderTotal);
}

TEST(Compaction, CapacityIsEightThousandRows) {
  // 8100 animals: the matrix holds 8000 rows and the 8000th animal's row
  // compacts it, so the 8001st animal gets a row below 8001.
  synthped::Params p;
  p.animals = 8100;
  p.founders = 200;
  p.seed = 5;
  Analysis a;
  prepare(a, synthped::generate(p));
  ASSERT_EQ(a.count, 8100);
  int rowOf8000 = 0, rowOf8001 = 0;
  kincalc::KinshipHooks hooks;
  hooks.animalDone = [&](Analysis& an, int i) {
    if (i == 8000) rowOf8000 = an.animal(i).row;
    if (i == 8001) rowOf8001 = an.animal(i).row;
  };
  kincalc::runKinship(a, hooks, true);
  EXPECT_EQ(a.matrix->capacity(), 8000);
  EXPECT_EQ(rowOf8000, 8000);
  EXPECT_LT(rowOf8001, 8000);
  EXPECT_GT(rowOf8001, 1);
}

TEST(Compaction, LastAnimalRule) {
  // With X and without D the matrix keeps only founders and living animals
  // after the last animal; with D, or without X, every analysed animal.
  std::vector<Rec> recs = familyA();
  recs.push_back(Rec{.id = "7", .sire = "3", .dam = "4", .dead = 'T', .birth = 1997, .exit = 1999});
  const std::string text = batch(recs);
  struct Case {
    bool all, dead;
    bool deadDescendantsKept;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    Analysis a;
    a.settings.allAnimals = c.all;
    a.settings.deadAnimals = c.dead;
    build(a, text);
    ASSERT_EQ(a.count, 7);
    for (int i = 1; i <= a.count; ++i) {
      const auto& x = a.animal(i);
      bool kept = x.dam == 0 || x.living || c.deadDescendantsKept;
      EXPECT_EQ(x.row >= 1, kept) << "animal " << i << " X=" << !c.all << " D=" << c.dead;
    }
  }
}

TEST(Compaction, FullMatrixThatCannotShrinkFails) {
  // A matrix at its capacity that no compaction can shrink says how many
  // animals a run can hold at once; only a matrix that memory made smaller
  // than asked for blames memory.
  std::vector<Rec> founders8001;
  for (int i = 1; i <= 8001; ++i) founders8001.push_back(Rec{.id = std::to_string(i), .sex = i % 2 ? 'M' : 'F'});
  const std::string three = batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3"}});
  struct Case {
    const char* name;
    std::string text;
    int capacityLimit;
    int memoryRows;  // > 0: the matrix memory allowed, allocated by hand
    const char* failure;
  } cases[] = {
      {"8001 living founders", batch(founders8001), kincalc::kMaxCapacity, 0,
       "Error: Cannot analyse more than 8000 founders and living animals at once."},
      {"capacity of 2", three, 2, 0, "Error: Cannot analyse more than 2 founders and living animals at once."},
      {"memory for 2 rows", three, kincalc::kMaxCapacity, 2, "Error: Not enough memory for analysis."},
  };
  for (const Case& c : cases) {
    Analysis a;
    a.settings.capacityLimit = c.capacityLimit;
    prepare(a, c.text);
    try {
      if (c.memoryRows > 0) {
        a.matrix = std::make_unique<kincalc::KinshipMatrix>();
        ASSERT_TRUE(a.matrix->allocate(c.memoryRows));
        kincalc::buildKinship(a);
      } else {
        kincalc::runKinship(a);
      }
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const kincalc::RunFailure& f) {
      EXPECT_EQ(f.text(), c.failure) << c.name;
    }
  }
}

}  // namespace
