// Statistics of the finished matrix worked by hand: the annual tally, mean
// kinship, founder contribution and representation, effective size, mean
// inbreeding; and the row-wise sums against the plain column-wise ones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "batch.h"
#include "engine.h"
#include "synthped.h"

namespace {

using kctest::batch;
using kctest::prepare;
using kctest::Rec;
using kincalc::Analysis;

void build(Analysis& a, const std::string& text) {
  prepare(a, text);
  kincalc::runKinship(a, {}, true);
}

struct Year {
  int year;
  int founders;
  double weight, fge, gd, meanF;
};

void expectYears(const Analysis& a, int first, int last, const std::vector<Year>& years) {
  EXPECT_EQ(a.tally.firstYear, first);
  EXPECT_EQ(a.tally.lastYear, last);
  for (const Year& y : years) {
    const kincalc::YearTally& t = a.tally.at(y.year);
    EXPECT_EQ(t.founders, y.founders) << y.year;
    EXPECT_NEAR(t.weight, y.weight, 1e-12) << y.year;
    EXPECT_NEAR(t.fge, y.fge, 1e-9) << y.year;
    EXPECT_NEAR(t.gd, y.gd, 1e-9) << y.year;
    EXPECT_NEAR(t.meanF, y.meanF, 1e-9) << y.year;
  }
}

// Two wild founders (dead in 1992 and 1998), full sibs born 1990, their
// inbred son born 1995 and a father-daughter offspring born 1996; analysis
// year 2000.
std::string familyA() {
  return batch({Rec{.id = "1", .sex = 'M', .dead = 'T', .birth = 1980, .exit = 1992},
                Rec{.id = "2", .sex = 'F', .dead = 'T', .birth = 1980, .exit = 1998},
                Rec{.id = "3", .sire = "1", .dam = "2", .sex = 'M', .birth = 1990},
                Rec{.id = "4", .sire = "1", .dam = "2", .sex = 'F', .birth = 1990},
                Rec{.id = "5", .sire = "3", .dam = "4", .sex = 'M', .birth = 1995},
                Rec{.id = "6", .sire = "1", .dam = "4", .sex = 'F', .birth = 1996}});
}

TEST(Statistics, FamilyInModeZero) {
  Analysis a;
  build(a, familyA());
  // The first descendant's birth year opens the tally; 1990-1994 are tallied
  // over animals 1-4 when animal 5 comes, 1995 over 1-5 when animal 6 comes.
  const Year y90{0, 2, 2, 1 / 0.75, 0.625, 0};
  const Year y95{1995, 2, 3, 1 / (2.4166666666666667 / 3), 1 - 2.4166666666666667 / 6, 0.25 / 3};
  const Year y00{0, 2, 4, 1 / 0.765625, 0.6171875, 0.125};
  std::vector<Year> years;
  for (int y = 1990; y <= 1994; ++y) years.push_back({y, y90.founders, y90.weight, y90.fge, y90.gd, y90.meanF});
  years.push_back(y95);
  for (int y = 1996; y <= 2000; ++y) years.push_back({y, y00.founders, y00.weight, y00.fge, y00.gd, y00.meanF});
  expectYears(a, 1990, 2000, years);
  EXPECT_EQ(a.tally.at(1989).weight, 0.0);

  // Mean kinship of the living (2MK), founders are dead.
  const double mk2[] = {0, 0, 0.6875, 0.75, 0.84375, 0.78125};
  for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(a.animal(i).mk2, mk2[i - 1]) << i;
  EXPECT_DOUBLE_EQ(a.tally.mk, 0.765625);
  EXPECT_DOUBLE_EQ(a.tally.gd, 0.6171875);
  EXPECT_EQ(a.tally.foundersWithDescendants, 2);
  // After the current pass the status case says living or not.
  EXPECT_EQ(a.animal(1).status, 'f');
  EXPECT_EQ(a.animal(3).status, 'A');

  ASSERT_EQ(a.founderRecords.size(), 2u);
  EXPECT_DOUBLE_EQ(a.founderRecords[0].contribution, 2.25);
  EXPECT_DOUBLE_EQ(a.founderRecords[1].contribution, 1.75);
  EXPECT_DOUBLE_EQ(a.founderRecords[0].representation, 0.5625);
  EXPECT_DOUBLE_EQ(a.founderRecords[1].representation, 0.4375);
  EXPECT_EQ(a.founderRecords[0].descendants, 4);
  EXPECT_EQ(a.founderRecords[1].descendants, 4);
  EXPECT_DOUBLE_EQ(a.summary.founderTotal, 4.0);

  EXPECT_DOUBLE_EQ(a.ne.maleBreeders, 1.0);
  EXPECT_DOUBLE_EQ(a.ne.femaleBreeders, 1.0);
  EXPECT_DOUBLE_EQ(a.ne.livingWeight, 4.0);
  EXPECT_DOUBLE_EQ(a.ne.currentNe, 2.0);
  EXPECT_DOUBLE_EQ(a.ne.neRatio, 0.5);
  EXPECT_DOUBLE_EQ(a.ne.meanGeneration, 1.375);
  EXPECT_NEAR(a.ne.meanNe, 0.5 / (1 - std::pow(0.6171875 / 0.75, 1 / 1.375)), 1e-12);

  EXPECT_DOUBLE_EQ(a.summary.meanF, 0.125);
  EXPECT_DOUBLE_EQ(a.summary.geneDiversity, 0.6171875);
  EXPECT_EQ(a.summary.geneValue, 0.0);  // no reproductive values
}

TEST(Statistics, FoundersCountedWithOptionF) {
  // A living founder and its living offspring with an unrelated dead founder.
  std::string text = batch({Rec{.id = "1", .sex = 'M', .birth = 1990},
                            Rec{.id = "2", .sex = 'F', .dead = 'T', .birth = 1990, .exit = 1995},
                            Rec{.id = "3", .sire = "1", .dam = "2", .birth = 1994}});
  Analysis plain, withF;
  withF.settings.foundersCounted = true;
  build(plain, text);
  build(withF, text);
  EXPECT_DOUBLE_EQ(plain.founderRecords[0].contribution, 0.5);
  EXPECT_DOUBLE_EQ(plain.summary.founderTotal, 1.0);
  // The living founder adds 1 to its own sum and to the total.
  EXPECT_DOUBLE_EQ(withF.founderRecords[0].contribution, 1.5);
  EXPECT_DOUBLE_EQ(withF.founderRecords[1].contribution, 0.5);
  EXPECT_DOUBLE_EQ(withF.summary.founderTotal, 2.0);
  EXPECT_DOUBLE_EQ(withF.founderRecords[0].representation, 0.75);
  // The founder now counts in mean kinship: 2MK of 1 is (1 + 0.5) / 2.
  EXPECT_DOUBLE_EQ(withF.animal(1).mk2, 0.75);
  EXPECT_DOUBLE_EQ(plain.animal(1).mk2, 0.5);
  // And in mean inbreeding (both 0 here) and in the tally's weight.
  EXPECT_DOUBLE_EQ(withF.tally.at(2000).weight, 2.0);
  EXPECT_DOUBLE_EQ(plain.tally.at(2000).weight, 1.0);
}

TEST(Statistics, HalfKnownPedigreeInModeTwo) {
  Analysis a;
  build(a, batch({Rec{.id = "1", .sire = "UNK", .dam = "UNK", .sex = 'M', .dead = 'T', .birth = 1980, .exit = 1992},
                  Rec{.id = "2", .sex = 'F', .dead = 'T', .birth = 1980, .exit = 1994},
                  Rec{.id = "3", .sire = "1", .dam = "2", .sex = 'M', .birth = 1990},
                  Rec{.id = "4", .sire = "1", .dam = "2", .sex = 'F', .birth = 1990},
                  Rec{.id = "5", .sire = "3", .dam = "4", .sex = 'M', .birth = 1995}}));
  ASSERT_EQ(a.unknownMode, 2);
  // 1990-1994: the sibs (known 0.5 each) are the counted animals.
  // 1995 on: the sibs and their son; weights are the known proportions.
  const double mk95 = (1.5 * 0.5 + 1.5 * 0.5 + (2.375 / 1.5) * 0.5) / 1.5;
  std::vector<Year> years;
  for (int y = 1990; y <= 1994; ++y) years.push_back({y, 1, 1.0, 1 / 1.5, 0.25, 0.0});
  for (int y = 1995; y <= 2000; ++y) years.push_back({y, 1, 1.5, 1 / mk95, 1 - mk95 / 2, 0.25 / 1.5});
  expectYears(a, 1990, 2000, years);

  EXPECT_DOUBLE_EQ(a.animal(3).mk2, 1.5);
  EXPECT_DOUBLE_EQ(a.animal(4).mk2, 1.5);
  EXPECT_DOUBLE_EQ(a.animal(5).mk2, 2.375 / 1.5);
  // The founder of unknown ancestry is left out of the founder statistics.
  EXPECT_EQ(a.founderRecords[0].contribution, 0.0);
  EXPECT_EQ(a.founderRecords[0].descendants, 0);
  EXPECT_DOUBLE_EQ(a.founderRecords[1].contribution, 1.5);
  EXPECT_EQ(a.founderRecords[1].descendants, 3);
  EXPECT_DOUBLE_EQ(a.founderRecords[1].representation, 1.0);
  EXPECT_DOUBLE_EQ(a.summary.founderTotal, 1.5);

  EXPECT_DOUBLE_EQ(a.ne.maleBreeders, 0.5);
  EXPECT_DOUBLE_EQ(a.ne.femaleBreeders, 0.5);
  EXPECT_DOUBLE_EQ(a.ne.currentNe, 1.0);
  EXPECT_DOUBLE_EQ(a.ne.neRatio, 1.0 / 1.5);
  EXPECT_DOUBLE_EQ(a.ne.meanGeneration, 2.0 / 1.5);
  EXPECT_DOUBLE_EQ(a.summary.meanF, 0.25 / 1.5);
}

TEST(Statistics, UnknownAncestryGetsMeanKinshipOne) {
  // A living animal of unknown parents in mode 2: 2MK 1.0 and outside the
  // weight total.
  Analysis a;
  build(a, batch({Rec{.id = "1", .birth = 1990}, Rec{.id = "2", .sex = 'F', .birth = 1990},
                  Rec{.id = "3", .sire = "1", .dam = "2", .birth = 1995},
                  Rec{.id = "4", .sire = "UNK", .dam = "UNK", .birth = 1995}}));
  EXPECT_EQ(a.animal(4).mk2, 1.0);
  EXPECT_DOUBLE_EQ(a.tally.at(2000).weight, 1.0);
  EXPECT_DOUBLE_EQ(a.animal(3).mk2, 1.0);
}

TEST(Statistics, TallyYearsStayInsideTheTable) {
  struct Case {
    const char* name;
    std::vector<Rec> recs;
    int analysisYear;
    int first, last;
  } cases[] = {
      // Founders only: nothing opens the tally, it starts at the analysis year.
      {"founders only", {Rec{.id = "1", .birth = 1990}, Rec{.id = "2", .sex = 'F', .birth = 1991}}, 2000, 2000, 2000},
      // A descendant without a birth year never opens it either.
      {"no birth year", {Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2"}}, 2000,
       2000, 2000},
      {"born before 1900",
       {Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2", .birth = 1880}}, 1950,
       1900, 1950},
      {"born after 2099",
       {Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2", .birth = 1990},
        Rec{.id = "4", .sire = "1", .dam = "2", .birth = 3000}},
       2000, 1990, 2000},
      {"analysis year 0", {Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2"}}, 0,
       1900, 1900},
  };
  for (const Case& c : cases) {
    Analysis a;
    build(a, batch(c.recs, c.analysisYear));
    EXPECT_EQ(a.tally.firstYear, c.first) << c.name;
    EXPECT_EQ(a.tally.lastYear, c.last) << c.name;
    EXPECT_LE(a.tally.currentYear, 2100) << c.name;
    EXPECT_TRUE(std::isfinite(a.tally.gd)) << c.name;
  }
}

TEST(Statistics, NoBreedersNoDescendantsGiveZeros) {
  // Living founders only: no breeder, no living descendant, no generation.
  Analysis a;
  build(a, batch({Rec{.id = "1", .birth = 1990}, Rec{.id = "2", .sex = 'F', .birth = 1991}}));
  EXPECT_EQ(a.ne.currentNe, 0.0);
  EXPECT_EQ(a.ne.neRatio, 0.0);
  EXPECT_EQ(a.ne.meanNe, 0.0);
  EXPECT_EQ(a.founderRecords[0].representation, 0.0);
  EXPECT_EQ(a.summary.founderTotal, 0.0);
  // The year has no counted animal.
  EXPECT_EQ(a.tally.at(2000).gd, 0.0);
  EXPECT_EQ(a.tally.at(2000).fge, 0.5);
  EXPECT_EQ(a.tally.at(2000).meanF, 1.0);
  EXPECT_EQ(a.summary.meanF, 0.0);
}

TEST(Statistics, EffectiveSizeFromBreedersAndGenerations) {
  // 3 female and 2 male breeders of generation 2; GD 0.9, 10 founders with
  // descendants.
  Analysis a;
  a.table.resize(8);
  a.count = 6;
  for (int i = 1; i <= 6; ++i) {
    auto& r = a.animal(i);
    r.living = 1;
    r.status = 'A';
    r.dam = 1;
    r.generation = 2.0;
    r.progeny = i <= 5 ? 1 : 0;
    r.sex = i <= 3 ? 'F' : 'M';
  }
  a.tally.gd = 0.9;
  kincalc::effectiveSize(a, 10);
  EXPECT_DOUBLE_EQ(a.ne.currentNe, 4.8);
  EXPECT_DOUBLE_EQ(a.ne.neRatio, 0.8);
  EXPECT_NEAR(a.ne.meanNe, 18.75, 0.005);
  kincalc::effectiveSize(a, 0);
  EXPECT_EQ(a.ne.meanNe, 0.0);
  // Gene diversity at or above what n founders' genomes hold, 1 - 0.5 / n:
  // nothing was lost against the founders, and the formula has no finite
  // answer (it would print a negative size).
  for (double gd : {0.95, 0.96, 0.99}) {
    a.tally.gd = gd;
    kincalc::effectiveSize(a, 10);
    EXPECT_EQ(a.ne.meanNe, 0.0) << gd;
  }
}

TEST(Statistics, KinshipValueWithReproductiveValues) {
  Analysis a;
  prepare(a, familyA());
  std::string female = "0 1.0\n1 1.0\n2 1.0\n3 1.0\n4 1.0\n5 0.5\n";
  std::string male = "0 1.0\n1 1.0\n2 1.0\n3 1.0\n4 1.0\n5 2.0\n";
  ASSERT_TRUE(kincalc::readVxTexts(a, &female, &male));
  kincalc::runKinship(a, {}, true);
  // All living animals are 5 years old: males 3 and 5 weigh 2, females 4 and
  // 6 weigh 0.5. W = 5.
  const double vx[] = {0, 0, 2, 0.5, 2, 0.5};
  double W = 5.0, S = 0.0;
  for (int i = 3; i <= 6; ++i) {
    double kv = 0.0;
    for (int j = 3; j <= 6; ++j) kv += a.cell(i, j) * 1e-6 * vx[j - 1];
    EXPECT_NEAR(a.animal(i).kv2, kv / W, 1e-15) << i;
    S += a.animal(i).kv2 * vx[i - 1];
  }
  EXPECT_NEAR(a.summary.geneValue, 1 - S / W * 0.5, 1e-15);
  // Row 3: 1*2 + 0.5*0.5 + 0.75*2 + 0.5*0.5 = 4.0, over W.
  EXPECT_DOUBLE_EQ(a.animal(3).kv2, 0.8);
}

// The row-wise sums must give exactly the values of the plain sums that read
// each animal's relationships in table order.
TEST(Statistics, RowWiseSumsMatchThePlainSumsExactly) {
  struct Case {
    double unknown;
    bool foundersCounted;
  } cases[] = {{0.0, false}, {0.3, false}, {0.3, true}};
  for (const Case& c : cases) {
    synthped::Params p;
    p.animals = 700;
    p.founders = 30;
    p.seed = 11;
    p.unknownFounders = c.unknown;
    Analysis a;
    a.settings.foundersCounted = c.foundersCounted;
    prepare(a, synthped::generate(p));
    std::string female, male;
    for (int age = 0; age < 40; ++age) {
      female += textio::format("%d %.4f\n", age, 1.0 / (1 + age));
      male += textio::format("%d %.4f\n", age, 2.0 / (2 + age));
    }
    kincalc::readVxTexts(a, &female, &male);
    kincalc::runKinship(a, {}, true);
    const bool mode2 = a.unknownMode == 2;
    ASSERT_EQ(mode2, c.unknown > 0);

    double T = 0;
    for (int j = 1; j <= a.count; ++j) {
      const auto& r = a.animal(j);
      if (r.living && a.counted(r)) T += mode2 ? (r.known > 0.0001 ? r.known : 0.0) : 1.0;
    }
    double W = 0;
    for (int j = 1; j <= a.count; ++j) {
      const auto& r = a.animal(j);
      if (r.living && a.counted(r)) W += mode2 ? kincalc::vxOf(a, r) * r.known : kincalc::vxOf(a, r);
    }
    int checked = 0;
    for (int i = 1; i <= a.count; ++i) {
      const auto& x = a.animal(i);
      if (!x.living || (mode2 && x.known <= 0.0001)) continue;
      double mk = 0.0, kv = 0.0;
      for (int j = 1; j <= a.count; ++j) {
        const auto& y = a.animal(j);
        if (!y.living || !a.counted(y) || y.row < 1) continue;
        mk += mode2 ? a.cell(i, j) * 1e-6 * y.known : a.cell(i, j) * 1e-6;
        kv += mode2 ? a.cell(i, j) * 1e-6 * kincalc::vxOf(a, y) * y.known : a.cell(i, j) * 1e-6 * kincalc::vxOf(a, y);
      }
      ASSERT_EQ(x.mk2, mk / T) << i;
      ASSERT_EQ(x.kv2, kv / W) << i;
      ++checked;
    }
    EXPECT_GT(checked, 100);
  }
}

}  // namespace
