// The gene-drop phase: the analysed table handed to the drop's core, and its
// results copied back into the records.
#include <cmath>

#include "results.h"
#include "textio.h"

namespace kincalc {

DropResult runGeneDrop(Analysis& a, int seed) {
  say("\nRunning gene drop simulation of allele transmission ...");

  std::vector<DropAnimal> animals(static_cast<size_t>(a.count) + 1);
  const bool withBaseline = a.settings.baselineMode != 0 && a.baseline.m > 0;
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& r = a.animal(i);
    DropAnimal& x = animals[static_cast<size_t>(i)];
    x.sire = r.sire;
    x.dam = r.dam;
    x.status = r.status;
    x.living = r.living != 0;
    x.vx = vxOf(a, r);
    if (withBaseline && static_cast<size_t>(i) < a.baseline.index.size())
      x.baselineIndex = a.baseline.index[static_cast<size_t>(i)];
  }
  const std::vector<int> founders(a.founders.begin(), a.founders.end());

  DropBaseline base;
  DropSettings s;
  s.iterations = a.settings.iterations;
  s.mode = a.unknownMode;
  s.unknowns = a.settings.unknowns;
  s.foundersCounted = a.settings.foundersCounted;
  s.seed = seed;
  if (withBaseline) {
    const int m = a.baseline.m;
    base.r.assign(m, std::vector<double>(m));
    base.k.assign(m, std::vector<double>(m));
    for (int j = 0; j < m; ++j)
      for (int k = 0; k < m; ++k) {
        base.r[j][k] = a.baseline.r(j, k);
        base.k[j][k] = a.baseline.k(j, k);
      }
    s.baseline = &base;
  }
  s.progress = [](long t) { sayRaw(textio::format("\n   iteration %ld", t)); };
  s.badIterations = [] {
    say("\nNumber of iterations must be between 0 and 100 000.   Program will use 1000.");
  };

  DropResult res;
  try {
    res = geneDrop(animals, founders, s);
  } catch (const DropMemoryError& e) {
    memerr(e.code);
  }

  for (int i = 1; i <= a.count; ++i) {
    AnimalRecord& r = a.animal(i);
    const auto k = static_cast<size_t>(i);
    r.row = static_cast<int16_t>(res.number[k]);
    r.guDesc = res.guDesc[k];
    r.guAll = res.guAll[k];
    r.prLoss = res.prLoss[k];
  }
  for (size_t b = 0; b < a.founderRecords.size() && b < res.founders.size(); ++b) {
    a.founderRecords[b].retention = res.founders[b].retention;
    a.founderRecords[b].potentialRetention = res.founders[b].potentialRetention;
  }
  return res;
}

}  // namespace kincalc
