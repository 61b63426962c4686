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
// 4. Against floors measured in the same rounds (median, range, ratio per
//    round; rounds given by the third argument, 7 by default):
//    - the result files written from the analysis in this process (every
//      matrix report, .din and the four main files) against writing the
//      same bytes from memory to the same folder;
//    - the whole program (option X, 1000 iterations) on 8000 animals and on
//      32000 (living share 0.123: about 4250 living) against writing its
//      result files' bytes from memory, as a fresh process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

struct Spread {
  double median = 0, min = 0, max = 0;
};
Spread spreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.min = v.front();
  s.max = v.back();
  return s;
}
void show(const char* what, const std::vector<double>& v, const char* unit = "s") {
  const Spread s = spreadOf(v);
  std::printf("  %-44s median %8.3f %s [%.3f-%.3f]\n", what, s.median, unit, s.min, s.max);
}

// The result files of a run in folder (everything but the input and the
// marker), as bytes.
std::vector<std::pair<std::string, std::string>> resultBytes(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 4 || name.substr(name.size() - 4) == ".tmp" || name == "kincalc.fin") continue;
    auto bytes = textio::readFile(e.path().string());
    if (bytes) files.emplace_back(e.path().string(), std::move(*bytes));
  }
  return files;
}

// The floor: the same bytes written from memory to the same names, each as
// a new file renamed over the old one, as the program writes them.
double writeFloor(const std::vector<std::pair<std::string, std::string>>& files) {
  const auto t0 = Clock::now();
  for (const auto& [path, bytes] : files) {
    const std::string temp = path + ".floor";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) continue;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::rename(temp.c_str(), path.c_str());
  }
  return since(t0);
}

}  // namespace

int main(int argc, char** argv) {
  const int animals = argc > 1 ? std::atoi(argv[1]) : 8000;
  const long maxIterations = argc > 2 ? std::atol(argv[2]) : 100000;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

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

  // 4. Targets against their floors.
  std::printf("\nresult files against writing their bytes from memory (%d rounds):\n", rounds);
  {
    // A fresh analysis: the drop above renumbered the rows of the first.
    kincalc::Analysis b;
    b.settings = kincalc::parseCommandLine(3, args);
    kincalc::readBatchInput(b, text);
    kincalc::findFounders(b);
    kincalc::readVx(b);
    kincalc::normaliseStatus(b);
    kincalc::runKinship(b, {}, true);
    // The reports read the matrix rows, the drop's numbers replace them:
    // each writer gets the rows it reads.
    std::vector<int16_t> matrixRows, dropNumbers;
    for (const auto& r : b.table) matrixRows.push_back(r.row);
    const kincalc::DropResult d = kincalc::runGeneDrop(b, 1);
    for (const auto& r : b.table) dropNumbers.push_back(r.row);
    auto rowsOf = [&](const std::vector<int16_t>& rows) {
      for (size_t k = 0; k < rows.size(); ++k) b.table[k].row = rows[k];
    };
    std::vector<double> files, floor, ratio;
    for (int r = 0; r < rounds; ++r) {
      rowsOf(matrixRows);
      const auto t0 = Clock::now();
      kincalc::writeKin(b);
      kincalc::writeBin(b);
      kincalc::writeXin(b);
      kincalc::writeRep(b);
      const double reports = since(t0);
      rowsOf(dropNumbers);
      const auto t1 = Clock::now();
      kincalc::writeDin(b);
      kincalc::writeResults(b, d);
      files.push_back(reports + since(t1));
      floor.push_back(writeFloor(resultBytes(folder)));
      ratio.push_back(files.back() / floor.back());
    }
    show("result files", files);
    show("floor: the same bytes from memory", floor);
    show("result files / floor, per round", ratio, "x");
  }
  std::fclose(quiet);
  std::filesystem::remove_all(folder);

  struct Whole {
    int animals;
    double living;
    double target;
  } wholes[] = {{8000, 0.5, 0.5}, {32000, 0.123, 2.0}};
  for (const Whole& w : wholes) {
    synthped::Params q;
    q.animals = w.animals;
    q.years = 40;
    q.living = w.living;
    q.seed = 1;
    const std::string dir = synthped::writeInNewFolder(q, "synth");
    if (dir.empty()) return 1;
    std::vector<double> runs, floor, ratio;
    synthped::runQuiet(program, dir, {"synth", "X", "i=1000"});  // warm-up
    for (int r = 0; r < rounds; ++r) {
      const ChildRun c = synthped::runQuiet(program, dir, {"synth", "X", "i=1000"});
      if (c.exitCode != 0) {
        std::printf("kincalc failed (exit %d)\n", c.exitCode);
        return 1;
      }
      runs.push_back(c.seconds);
      floor.push_back(writeFloor(resultBytes(dir)));
      ratio.push_back(runs.back() / floor.back());
    }
    std::printf("\nwhole kincalc run, %d animals, option X, 1000 iterations (%d rounds), target under %.1f s:\n",
                w.animals, rounds, w.target);
    show("run", runs);
    show("floor: its result files from memory", floor);
    show("run / floor, per round", ratio, "x");
    std::filesystem::remove_all(dir);
  }
  return 0;
}
