// The annual tally against a reference that tallies every year afresh, the
// way the tally was first written: every sum over the animals present that
// year, recomputed from the matrix as it stands when the year is tallied.
// The annual tally file's figures must come out the same to the last printed
// digit, on real and synthetic pedigrees, over long birth-year spans, in each
// unknown-ancestry mode and through compactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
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
using kincalc::YearTally;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// One year over animals 1..n, summed afresh in table order.
YearTally freshYear(const Analysis& a, int year, int n) {
  const bool mode2 = a.unknownMode == 2;
  auto present = [&](const kincalc::AnimalRecord& r) { return r.birthYear <= year && year < r.exitYear; };
  double T = 0.0;
  for (int i = 1; i <= n; ++i) {
    const auto& r = a.animal(i);
    if (!present(r) || !a.counted(r)) continue;
    if (mode2) {
      if (r.known > 0.0001) T += r.known;
    } else {
      T += 1.0;
    }
  }
  double fSum = 0.0, mkSum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const auto& r = a.animal(i);
    if (!present(r) || r.row < 1 || (mode2 && r.known <= 0.0001)) continue;
    const bool counted = a.counted(r);
    if (counted) fSum += mode2 ? r.F * r.known : r.F;
    double s = 0.0;
    for (int j = 1; j <= n; ++j) {
      const auto& q = a.animal(j);
      if (!present(q) || q.row < 1 || !a.counted(q)) continue;
      s += (a.cell(i, j) * 1e-6) * (mode2 ? q.known : 1.0) * 1.0;
    }
    const double mk2 = T > 0.0001 ? s / T : s;
    if (counted) mkSum += mode2 ? mk2 * r.known : mk2;
  }
  int founders = 0;
  for (int k : a.founders) {
    if (k > n || a.animal(k).row < 1) continue;
    for (int m = k + 1; m <= n; ++m) {
      const auto& d = a.animal(m);
      if (present(d) && upper(d.status) == 'A' && d.row >= 1 && a.cell(m, k) > 0) {
        ++founders;
        break;
      }
    }
  }
  YearTally y;
  y.founders = static_cast<int16_t>(founders);
  y.weight = T;
  if (T > 0.0001) {
    const double mk = mkSum / T;
    y.meanF = fSum / T;
    y.gd = 1.0 - mk * 0.5;
    y.fge = mk > 1e-6 ? 1.0 / mk : 9999.0;
  } else {
    y.meanF = 1.0;
    y.gd = 0.0;
    y.fge = 0.5;
  }
  return y;
}

std::string printed(int year, const YearTally& y) {
  return textio::format("%4d%10d%10.2f%10.4f%10.4f%10.4f", year, y.founders, y.weight, y.fge, y.gd, y.meanF);
}

int clampYear(int y) { return std::clamp(y, kincalc::kTallyFirstYear, kincalc::kTallyFirstYear + kincalc::kTallyYears - 1); }

// Runs the kinship phase and tallies each year afresh at the moment the run
// tallies it (before the compaction that may follow the animal that triggers
// it); answers the printed lines of both, and how many years differ beyond
// rounding.
struct Compared {
  std::vector<std::string> run, fresh;
  int numericMismatches = 0;
};

Compared compare(Analysis& a) {
  std::vector<YearTally> fresh(kincalc::kTallyYears);
  int Y = 0, first = 0;
  kincalc::KinshipHooks hooks;
  hooks.animalDone = [&](Analysis& an, int i) {
    const auto& x = an.animal(i);
    if (x.dam == 0 || x.birthYear <= Y) return;
    const int b = std::min<int>(x.birthYear, kincalc::kTallyFirstYear + kincalc::kTallyYears);
    if (first == 0) {
      Y = first = clampYear(b);
      return;
    }
    for (; Y < b; ++Y) fresh[static_cast<size_t>(Y - kincalc::kTallyFirstYear)] = freshYear(an, Y, i - 1);
  };
  kincalc::runKinship(a, hooks, true);
  const int last = clampYear(a.analysisYear);
  if (first == 0) Y = first = last;
  for (; Y < last; ++Y) fresh[static_cast<size_t>(Y - kincalc::kTallyFirstYear)] = freshYear(a, Y, a.count);
  Compared c;
  EXPECT_EQ(a.tally.firstYear, first);
  for (int y = first; y < last; ++y) {
    const YearTally& f = fresh[static_cast<size_t>(y - kincalc::kTallyFirstYear)];
    const YearTally& r = a.tally.at(y);
    c.run.push_back(printed(y, r));
    c.fresh.push_back(printed(y, f));
    const bool same = r.founders == f.founders && r.weight == f.weight && r.meanF == f.meanF &&
                      std::fabs(r.gd - f.gd) < 1e-11 && std::fabs(r.fge - f.fge) < 1e-9 * std::max(1.0, f.fge);
    c.numericMismatches += !same;
  }
  return c;
}

synthped::Params synthetic(int animals, int years, uint64_t seed, double unknown = 0, int founders = 20) {
  synthped::Params p;
  p.animals = animals;
  p.founders = founders;
  p.years = years;
  p.seed = seed;
  p.unknownFounders = unknown;
  return p;
}

TEST(AnnualTally, CarriedSumsPrintWhatFreshSumsPrint) {
  // Sixteen unrelated living founders, counted (option F), a calf that died
  // at birth in 1985 and one born in 1990: the years 1985 to 1989 hold the
  // founders alone, MK 1/16 and gene diversity exactly 0.96875, halfway
  // between two printed values, where the last bit of a sum decides.
  std::vector<Rec> sixteen;
  for (int i = 1; i <= 16; ++i)
    sixteen.push_back(Rec{.id = std::to_string(i), .sex = i % 2 ? 'M' : 'F', .birth = 1980});
  sixteen.push_back(
      Rec{.id = "17", .sire = "1", .dam = "2", .living = 'F', .dead = 'T', .birth = 1985, .exit = 1985});
  sixteen.push_back(Rec{.id = "18", .sire = "3", .dam = "4", .birth = 1990});
  const std::string loris = kwtest::readBytes(kwtest::fixture("kincalc/loris/loris.tmp"));
  struct Case {
    const char* name;
    std::string text;
    int unknowns = 2;
    bool foundersCounted = false;
    bool allAnimals = true;
    int capacity = kincalc::kMaxCapacity;
  } cases[] = {
      {"sixteen founders", batch(sixteen), 2, true},
      {"loris", loris, 1},
      {"loris, unknowns omitted", loris, 2},
      {"loris, living only, compacted", loris, 1, false, false, 150},
      {"synthetic, 40 years", synthped::generate(synthetic(600, 40, 3))},
      {"synthetic, 130 years", synthped::generate(synthetic(900, 130, 11, 0, 30))},
      {"synthetic, 130 years, unknown founders", synthped::generate(synthetic(900, 130, 12, 0.3, 30)), 2},
      {"synthetic, 130 years, unknowns as founders, option F", synthped::generate(synthetic(700, 130, 13, 0.3)), 1,
       true},
      {"synthetic, 130 years, compacted as it goes", synthped::generate(synthetic(900, 130, 14, 0.2, 30)), 2, false,
       true, 650},
      {"synthetic, 60 years, living only", synthped::generate(synthetic(500, 60, 15)), 2, false, false},
  };
  for (const Case& c : cases) {
    Analysis a;
    a.settings.unknowns = c.unknowns;
    a.settings.foundersCounted = c.foundersCounted;
    a.settings.allAnimals = c.allAnimals;
    a.settings.capacityLimit = c.capacity;
    prepare(a, c.text);
    const Compared r = compare(a);
    EXPECT_GT(r.run.size(), 5u) << c.name;
    EXPECT_EQ(r.run, r.fresh) << c.name;
    EXPECT_EQ(r.numericMismatches, 0) << c.name;
  }
}

TEST(AnnualTally, RandomPedigreesOverLongSpans) {
  int years = 0;
  for (uint64_t seed = 100; seed < 112; ++seed) {
    const int span = 20 + static_cast<int>(seed % 6) * 22;  // 20 to 130 years
    Analysis a;
    a.settings.unknowns = seed % 2 ? 2 : 1;
    a.settings.foundersCounted = seed % 3 == 0;
    a.settings.allAnimals = seed % 4 != 0;
    a.settings.capacityLimit = seed % 5 == 0 ? 330 : kincalc::kMaxCapacity;
    prepare(a, synthped::generate(synthetic(400, span, seed, seed % 2 ? 0.25 : 0.0, 15)));
    const Compared r = compare(a);
    EXPECT_EQ(r.run, r.fresh) << "seed " << seed;
    EXPECT_EQ(r.numericMismatches, 0) << "seed " << seed;
    years += static_cast<int>(r.run.size());
  }
  EXPECT_GT(years, 500);
}

}  // namespace
