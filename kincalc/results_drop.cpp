// The gene-drop phase: the analysed table handed to the drop's core, and its
// results copied back into the records.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

#include "results.h"
#include "textio.h"

namespace kincalc {

namespace {

// The drop's own copy of what it reads of the analysis, so that it can run
// beside the reports, which read the analysis too.
struct DropInput {
  std::vector<DropAnimal> animals;
  std::vector<int> founders;
  DropBaseline base;
  DropSettings settings;
};

void prepareDrop(const Analysis& a, int seed, DropInput& in) {
  in.animals.assign(static_cast<size_t>(a.count) + 1, DropAnimal{});
  const bool withBaseline = a.settings.baselineMode != 0 && a.baseline.m > 0;
  for (int i = 1; i <= a.count; ++i) {
    const AnimalRecord& r = a.animal(i);
    DropAnimal& x = in.animals[static_cast<size_t>(i)];
    x.sire = r.sire;
    x.dam = r.dam;
    x.status = r.status;
    x.living = r.living != 0;
    x.vx = vxOf(a, r);
    if (withBaseline && static_cast<size_t>(i) < a.baseline.index.size())
      x.baselineIndex = a.baseline.index[static_cast<size_t>(i)];
  }
  in.founders.assign(a.founders.begin(), a.founders.end());

  DropSettings& s = in.settings;
  s.iterations = a.settings.iterations;
  s.mode = a.unknownMode;
  s.unknowns = a.settings.unknowns;
  s.foundersCounted = a.settings.foundersCounted;
  s.seed = seed;
  if (withBaseline) {
    const int m = a.baseline.m;
    in.base.r.assign(m, std::vector<double>(m));
    in.base.k.assign(m, std::vector<double>(m));
    for (int j = 0; j < m; ++j)
      for (int k = 0; k < m; ++k) {
        in.base.r[j][k] = a.baseline.r(j, k);
        in.base.k[j][k] = a.baseline.k(j, k);
      }
    s.baseline = &in.base;
  }
  s.progress = [](long t) { sayRaw(textio::format("\n   iteration %ld", t)); };
  s.badIterations = [] {
    say("\nNumber of iterations must be between 0 and 100 000.   Program will use 1000.");
  };
}

void applyDrop(Analysis& a, const DropResult& res) {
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
}

DropResult dropOrFail(const DropInput& in) {
  try {
    return geneDrop(in.animals, in.founders, in.settings);
  } catch (const DropMemoryError& e) {
    memerr(e.code);
  }
  return {};
}

// Thrown out of the drop's progress report to end a drop whose run has
// failed beside it.
struct DropAbandoned {};

}  // namespace

DropResult runGeneDrop(Analysis& a, int seed) {
  say("\nRunning gene drop simulation of allele transmission ...");
  DropInput in;
  prepareDrop(a, seed, in);
  const DropResult res = dropOrFail(in);
  applyDrop(a, res);
  return res;
}

DropResult runGeneDropBeside(Analysis& a, int seed, const std::function<void()>& beside) {
  say("\nRunning gene drop simulation of allele transmission ...");
  DropInput in;
  prepareDrop(a, seed, in);
  std::atomic<bool> abandon{false};
  in.settings.progress = [&abandon](long t) {
    if (abandon.load()) throw DropAbandoned{};
    sayRaw(textio::format("\n   iteration %ld", t));
  };

  DropResult res;
  std::exception_ptr dropFailure;
  std::thread drop;
  {
    // The drop's thread never takes the interrupt: its handler runs on this
    // thread, the only one that lists and removes the new files.
    sigset_t held, old;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &held, &old);
    try {
      drop = std::thread([&] {
        try {
          res = dropOrFail(in);
        } catch (const DropAbandoned&) {
        } catch (...) {
          dropFailure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  if (!drop.joinable()) {
    // No second thread to be had: one after the other.
    beside();
    res = dropOrFail(in);
    applyDrop(a, res);
    return res;
  }
  try {
    beside();
  } catch (...) {
    // A failure beside the drop ends the run as it would have before the drop.
    abandon.store(true);
    drop.join();
    throw;
  }
  drop.join();
  if (dropFailure) std::rethrow_exception(dropFailure);
  applyDrop(a, res);
  return res;
}

}  // namespace kincalc
