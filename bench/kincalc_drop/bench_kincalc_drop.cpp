// Benchmark of the gene drop and the result files.
//
//   bench_kincalc_drop [animals] [max drop iterations]
//
// 1. The whole kincalc program on the synthetic pedigree (default 8000
//    animals, 40 birth years, half living) with 1000 iterations, as a child
//    process: wall time and peak resident memory.
// 2. The same run in this process, phase by phase: each phase's share.
// 3. The gene drop alone at 1000, 10000 and 100000 iterations: time and
//    time per iteration (constant when the drop grows linearly).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "engine.h"
#include "results.h"
#include "synthped.h"
#include "textio.h"

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

using synthped::ChildRun;

}  // namespace

int main(int argc, char** argv) {
  const int animals = argc > 1 ? std::atoi(argv[1]) : 8000;
  const long maxIterations = argc > 2 ? std::atol(argv[2]) : 100000;

  synthped::Params p;
  p.animals = animals;
  p.years = 40;
  p.living = 0.5;
  p.seed = 1;
  const std::string folder = synthped::writeInNewFolder(p, "synth");
  if (folder.empty()) return 1;
  const std::string text = synthped::generate(p);
  std::printf("synthetic pedigree: %d animals, 40 birth years, half living\n", animals);

  // 1. The program as the main program starts it.
  const std::string program = textio::programFolder() + "/../program/kincalc";
  double best = 1e9;
  long peak = 0;
  for (int rep = 0; rep < 3; ++rep) {
    const ChildRun r = synthped::runQuiet(program, folder, {"synth", "i=1000"});
    if (r.exitCode != 0) {
      std::printf("kincalc failed (exit %d)\n", r.exitCode);
      return 1;
    }
    best = std::min(best, r.seconds);
    peak = std::max(peak, r.peakKb);
  }
  std::printf("\nwhole kincalc run, 1000 iterations: %.3f s (best of 3), peak memory %.1f MB\n",
              best, peak / 1024.0);

  // 2. Phases in this process.
  if (chdir(folder.c_str()) != 0) return 1;
  std::FILE* quiet = std::fopen("/dev/null", "w");
  kincalc::setConsole(quiet);
  kincalc::Analysis a;
  const char* args[] = {"kincalc", "synth", "i=1000"};
  a.settings = kincalc::parseCommandLine(3, args);
  struct Phase {
    const char* name;
    double seconds;
  };
  std::vector<Phase> phases;
  auto t = Clock::now();
  kincalc::readBatchInput(a, text);
  kincalc::findFounders(a);
  kincalc::readVx(a);
  kincalc::normaliseStatus(a);
  phases.push_back({"reading the batch input", since(t)});

  t = Clock::now();
  kincalc::KinshipHooks hooks = kincalc::reportHooks();
  double reports = 0;
  auto writeReports = hooks.reports;
  hooks.reports = [&](kincalc::Analysis& x) {
    const auto r0 = Clock::now();
    writeReports(x);
    reports = since(r0);
  };
  kincalc::runKinship(a, hooks, true);
  const double kinship = since(t);
  phases.push_back({"kinship matrix, tally, founder statistics, .inb", kinship - reports});
  phases.push_back({"matrix reports .kin .bin .his .xin .rep", reports});
  // Each report again, alone.
  std::vector<Phase> reportParts;
  for (auto [name, write] : {std::pair<const char*, void (*)(const kincalc::Analysis&)>{
                                 ".kin", kincalc::writeKin},
                             {".bin + .his", kincalc::writeBin},
                             {".xin", kincalc::writeXin},
                             {".rep", kincalc::writeRep}}) {
    const auto r0 = Clock::now();
    write(a);
    reportParts.push_back({name, since(r0)});
  }
  a.matrix.reset();

  t = Clock::now();
  const kincalc::DropResult drop = kincalc::runGeneDrop(a, 1);
  phases.push_back({"gene drop (1000 iterations)", since(t)});

  t = Clock::now();
  kincalc::writeDin(a);
  kincalc::writeResults(a, drop);
  phases.push_back({".din and the main result files", since(t)});

  double total = 0;
  for (const Phase& ph : phases) total += ph.seconds;
  std::printf("\nphases in process (total %.3f s):\n", total);
  for (const Phase& ph : phases)
    std::printf("  %-50s %7.3f s  %5.1f %%\n", ph.name, ph.seconds, 100.0 * ph.seconds / total);
  for (const Phase& ph : reportParts)
    std::printf("    report %-43s %7.3f s\n", ph.name, ph.seconds);
  std::printf("  (living list %d, founders %zu, .kin %.1f MB)\n", drop.livingListSize,
              a.founders.size(),
              std::filesystem::file_size(folder + "/synth.kin") / 1048576.0);

  // 3. The drop's growth with its iterations.
  std::printf("\ngene drop alone:\n");
  double perIteration1000 = 0;
  for (long it = 1000; it <= maxIterations; it *= 10) {
    a.settings.iterations = static_cast<int32_t>(it);
    const auto t0 = Clock::now();
    kincalc::runGeneDrop(a, 7);
    const double s = since(t0);
    const double per = s / it * 1e6;
    if (it == 1000) perIteration1000 = per;
    std::printf("  %7ld iterations: %8.3f s  %7.2f us/iteration  (x%.2f of the 1000-iteration rate)\n",
                it, s, per, per / perIteration1000);
  }

  std::fclose(quiet);
  std::filesystem::remove_all(folder);
  return 0;
}
