// The kinship phase on synthetic studbooks (overlapping generations, half of
// the animals dead): what a kincalc run pays for the matrix, the tally and
// peak memory, at 2000, 4000 and 8000 animals over 40 birth years and at
// 8000 over 130.
//
// A run builds the matrix once, in a process of its own, so the figure that
// counts is the first build in a fresh process (its memory included): each
// size runs in several fresh processes, reported as median, range and spread
// (slowest / fastest). Beside it the warm figure, the best of 3 builds in one
// process. When python3 with numpy is present, a dense numpy build of the same
// pedigree runs in the same rounds, alternating with kincalc's first builds.
//
//   bench_kincalc_kinship [rounds]           everything (7 rounds by default)
//   bench_kincalc_kinship --cold N years     one first build; prints its figures
//   bench_kincalc_kinship --warm N years     best of 3 builds; prints its figures
//   bench_kincalc_kinship --floor-cold N years / --floor-warm N years
//                                             the floor: the triangle streamed three times
//
// Each round also runs the floor of the build in a process of its own: the
// matrix's triangle streamed through memory three times (one write and two
// reads of every cell, what the recurrence must at least move), in a new
// block as a first build has it and in one whose pages are in, and prints
// the build's time over it, round by round.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine.h"
#include "synthped.h"

#ifndef KW_BENCH_SOURCE_DIR
#define KW_BENCH_SOURCE_DIR "."
#endif

namespace {

long peakKiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

synthped::Params params(int animals, int years) {
  synthped::Params p;
  p.animals = animals;
  p.founders = std::max(20, animals / 40);
  p.years = years;
  p.living = 0.5;
  p.seed = 7;
  return p;
}

struct Build {
  double matrix = 0;  // allocation and build, without the tally
  double tally = 0;
  double stats = 0;
  int living = 0;
};

void prepare(kincalc::Analysis& a, const std::string& text) {
  kincalc::setConsole(nullptr);
  kincalc::readBatchInput(a, text);
  kincalc::findFounders(a);
  kincalc::readVxTexts(a, nullptr, nullptr);
  kincalc::normaliseStatus(a);
}

// One build; with a block in reuse (pages already faulted in by an earlier
// build) the build fills that block instead of a new one, and leaves its own
// block there.
Build buildOnce(const std::string& text, std::unique_ptr<kincalc::KinshipMatrix>* reuse = nullptr) {
  kincalc::Analysis a;
  prepare(a, text);
  const auto t0 = std::chrono::steady_clock::now();
  if (reuse && *reuse && (*reuse)->capacity() == kincalc::requestedCapacity(a)) a.matrix = std::move(*reuse);
  else kincalc::allocateMatrix(a);
  const double alloc = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kincalc::buildKinship(a);
  if (reuse) *reuse = std::move(a.matrix);
  Build b;
  b.matrix = alloc + a.timings.matrixSeconds;
  b.tally = a.timings.tallySeconds;
  b.stats = a.timings.statisticsSeconds;
  for (int i = 1; i <= a.count; ++i) b.living += a.animal(i).living != 0;
  return b;
}

// The floor of a build: the matrix's triangle streamed through memory three
// times, as the build must at least (one write and two reads of every cell:
// the row and its two parents' cells), in three passes over a block of the
// build's size. Cold: a new block, its pages faulted in as the build's are;
// warm: a block whose pages are in.
double streamPasses(kincalc::KinshipMatrix& m) {
  const auto t0 = std::chrono::steady_clock::now();
  const int n = m.capacity();
  for (int r = 1; r <= n; ++r) {
    int32_t* row = m.row(r);
    for (int k = 0; k <= r; ++k) row[k] = r ^ k;
  }
  int64_t sum = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 1; r <= n; ++r) {
      const int32_t* row = m.row(r);
      int32_t s = 0;
      for (int k = 0; k <= r; ++k) s += row[k];
      sum += s;
    }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (sum == 42) std::printf(" ");  // keeps the reads
  return seconds;
}

int floorChild(bool warm, int animals, int years) {
  kincalc::Analysis a;
  prepare(a, synthped::generate(params(animals, years)));
  kincalc::KinshipMatrix m;
  const auto t0 = std::chrono::steady_clock::now();
  if (!m.allocate(kincalc::requestedCapacity(a))) return 1;
  m.populateAhead();
  const double alloc = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double best = alloc + streamPasses(m);
  if (warm) {
    best = 1e30;
    for (int r = 0; r < 3; ++r) best = std::min(best, streamPasses(m));
  }
  std::printf("%.6f\n", best);
  return 0;
}

// Child modes: one line "matrix tally statistics living peakKiB". Warm: the
// best of 3 builds into the block of a first build.
int child(bool warm, int animals, int years) {
  const std::string text = synthped::generate(params(animals, years));
  Build best;
  best.matrix = best.tally = best.stats = 1e30;
  std::unique_ptr<kincalc::KinshipMatrix> block;
  if (warm) buildOnce(text, &block);
  for (int r = 0; r < (warm ? 3 : 1); ++r) {
    Build b = buildOnce(text, warm ? &block : nullptr);
    best.matrix = std::min(best.matrix, b.matrix);
    best.tally = std::min(best.tally, b.tally);
    best.stats = std::min(best.stats, b.stats);
    best.living = b.living;
  }
  std::printf("%.6f %.6f %.6f %d %ld\n", best.matrix, best.tally, best.stats, best.living, peakKiB());
  return 0;
}

std::string selfPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

// Runs a command and answers its first line of output split into numbers;
// empty when it failed.
std::vector<double> numbersFrom(const std::string& command) {
  std::fflush(stdout);
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return {};
  char line[512] = {};
  bool got = std::fgets(line, sizeof line, p) != nullptr;
  // Read the rest so that the child never blocks on a full pipe.
  char rest[512];
  while (std::fgets(rest, sizeof rest, p)) {
  }
  int status = pclose(p);
  if (!got || status != 0) return {};
  std::vector<double> out;
  char* s = line;
  char* end = nullptr;
  for (double v = std::strtod(s, &end); end != s; v = std::strtod(s, &end)) {
    out.push_back(v);
    s = end;
  }
  return out;
}

struct Spread {
  double median = 0, min = 0, max = 0;
};

Spread spreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  s.median = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  s.min = v.front();
  s.max = v.back();
  return s;
}

std::string describe(const Spread& s) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%6.3f s [%6.3f-%6.3f] x%.2f", s.median, s.min, s.max, s.min > 0 ? s.max / s.min : 0.0);
  return buf;
}

// The parents of every table animal, one "dam sire" line each in table
// order (0: wild or unknown), for the numpy build.
std::string writeParents(int animals, int years) {
  kincalc::Analysis a;
  kincalc::setConsole(nullptr);
  kincalc::readBatchInput(a, synthped::generate(params(animals, years)));
  char name[] = "/tmp/kw_bench_parentsXXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return {};
  std::string text;
  for (int i = 1; i <= a.count; ++i)
    text += std::to_string(a.animal(i).dam) + " " + std::to_string(a.animal(i).sire) + "\n";
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok ? std::string(name) : std::string();
}

// A python3 that has numpy: the one on the path, else the system's.
std::string numpyPython() {
  for (const char* py : {"python3", "/usr/bin/python3"}) {
    if (std::system((std::string(py) + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0) return py;
  }
  return {};
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 4 && (std::strcmp(argv[1], "--cold") == 0 || std::strcmp(argv[1], "--warm") == 0))
    return child(std::strcmp(argv[1], "--warm") == 0, std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc == 4 && (std::strcmp(argv[1], "--floor-cold") == 0 || std::strcmp(argv[1], "--floor-warm") == 0))
    return floorChild(std::strcmp(argv[1], "--floor-warm") == 0, std::atoi(argv[2]), std::atoi(argv[3]));
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string self = selfPath();
  const std::string python = numpyPython();
  const bool numpy = !python.empty();
  const std::string script = std::string(KW_BENCH_SOURCE_DIR) + "/dense_numpy.py";

  std::printf("kinship phase: %d fresh processes per size (first build: what a run pays), warm = best of 3 in one process into a block whose pages are in;\n"
              "floor = the matrix's triangle streamed through memory three times (a new block, or one whose pages are in)\n",
              rounds);
  std::printf("matrix times include its allocation; spread = slowest / fastest\n");
  if (!numpy) std::printf("(no python3 with numpy here: the dense numpy comparison is left out)\n");
  std::fflush(stdout);

  struct Size {
    int animals, years;
  } sizes[] = {{2000, 40}, {4000, 40}, {8000, 40}, {8000, 130}};
  for (const Size& z : sizes) {
    const std::string args = std::to_string(z.animals) + " " + std::to_string(z.years);
    const bool compare = numpy && z.animals == 8000 && z.years == 40;
    const std::string parents = compare ? writeParents(z.animals, z.years) : std::string();
    std::vector<double> cold, tally, dense, ratio, floorCold, floorRatio;
    int living = 0;
    for (int r = 0; r < rounds; ++r) {
      std::vector<double> c = numbersFrom("'" + self + "' --cold " + args);
      std::vector<double> f = numbersFrom("'" + self + "' --floor-cold " + args);
      if (c.size() < 5 || f.empty()) {
        std::printf("the first-build process failed\n");
        return 1;
      }
      cold.push_back(c[0]);
      floorCold.push_back(f[0]);
      floorRatio.push_back(c[0] / f[0]);
      tally.push_back(c[1]);
      living = static_cast<int>(c[3]);
      if (!parents.empty()) {
        std::vector<double> d = numbersFrom(python + " '" + script + "' '" + parents + "'");
        if (!d.empty()) {
          dense.push_back(d[0]);
          ratio.push_back(d[0] / c[0]);
        }
      }
    }
    if (!parents.empty()) std::remove(parents.c_str());
    std::vector<double> warm, floorWarm, warmRatio, w;
    for (int r = 0; r < rounds; ++r) {
      w = numbersFrom("'" + self + "' --warm " + args);
      std::vector<double> f = numbersFrom("'" + self + "' --floor-warm " + args);
      if (w.size() < 5 || f.empty()) {
        std::printf("the warm process failed\n");
        return 1;
      }
      warm.push_back(w[0]);
      floorWarm.push_back(f[0]);
      warmRatio.push_back(w[0] / f[0]);
    }
    std::printf("%5d animals (%4d living), %3d years\n", z.animals, living, z.years);
    std::printf("  matrix, first build:  %s\n", describe(spreadOf(cold)).c_str());
    std::printf("  matrix, warm:         %s\n", describe(spreadOf(warm)).c_str());
    // The floor: the triangle streamed through memory three times (one
    // write, two reads of every cell), in the same rounds.
    const Spread fr = spreadOf(floorRatio), wr = spreadOf(warmRatio);
    std::printf("  floor, first build:   %s   matrix / floor per round: median %.2f [%.2f-%.2f]\n",
                describe(spreadOf(floorCold)).c_str(), fr.median, fr.min, fr.max);
    std::printf("  floor, warm:          %s   matrix / floor per round: median %.2f [%.2f-%.2f]\n",
                describe(spreadOf(floorWarm)).c_str(), wr.median, wr.min, wr.max);
    std::printf("  tally, first build:   %s   warm %6.3f s   statistics %6.3f s\n", describe(spreadOf(tally)).c_str(),
                w[1], w[2]);
    std::printf("  tally / matrix (medians of first builds): %.2f   peak memory %.1f MB\n",
                spreadOf(tally).median / spreadOf(cold).median, w[4] / 1024.0);
    if (!dense.empty()) {
      std::printf("  dense numpy, same rounds: %s\n", describe(spreadOf(dense)).c_str());
      const Spread rs = spreadOf(ratio);
      std::printf("  numpy / kincalc first build, per round: median %.2f [%.2f-%.2f]\n", rs.median, rs.min, rs.max);
    }
    std::fflush(stdout);
  }
  return 0;
}
