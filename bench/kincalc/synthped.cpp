/*
 * Builds the synthetic pedigree text and the helpers the benchmarks share around it. generate
 * fills a 1-based table of animals in a fixed order: founders, their sort by birth, offspring
 * birth years, parents, then living status and exit years. It formats one semicolon-separated line
 * per animal after a two-line header. Every draw comes from one seeded splitmix64 stream in that
 * order, so the same Params always give the same text. writeInNewFolder puts that text in a new
 * /tmp folder, runQuiet times a program run there as a forked child, and analysedInNewFolder
 * chains the two with the engine.
 */
#include "synthped.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "textio.h"

namespace synthped {

namespace {

// splitmix64: small, fast and the same on every platform.
struct Rng {
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits of next() and scales them into [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Returns 0 for n of zero or less, so callers may pass empty ranges.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

struct Animal {
  int birth = 0;
  bool male = false;
  int sire = 0, dam = 0;   // 1-based record numbers, 0 = WILD/UNK
  bool unknown = false;
  bool living = false;
  int exit = 0;
};

}  // namespace

std::string generate(const Params& p) {
  // The start state depends only on the seed; seed 0 starts from 17.
  Rng rng{p.seed * 0x2545F4914F6CDD1DULL + 17};
  const int n = std::max(p.animals, 1);
  const int nf = std::clamp(p.founders, 2, n);
  // With analysisYear 2025 and years 40 this gives 1986.
  const int firstYear = p.analysisYear - std::max(p.years, 1) + 1;
  // Slot 0 is left unused so record numbers start at 1 and 0 can mean no parent.
  std::vector<Animal> a(static_cast<size_t>(n) + 1);

  // Birth years: founders over the first five years, the others spread evenly
  // over the remaining years, in birth order.
  for (int i = 1; i <= nf; ++i) {
    a[i].birth = firstYear + rng.below(std::min(5, p.years));
    // Odd records are male, so any two or more founders include both sexes.
    a[i].male = (i % 2) == 1;
    a[i].unknown = rng.uniform() < p.unknownFounders;
  }
  // Orders the founders by birth so that record numbers rise with birth among them; each founder
  // keeps its own flags while being moved.
  std::sort(a.begin() + 1, a.begin() + nf + 1, [](const Animal& x, const Animal& y) { return x.birth < y.birth; });
  const int span = std::max(p.years - 2, 1);
  for (int i = nf + 1; i <= n; ++i) {
    // Births never decrease with i. With n 2000, nf 60 and years 40 (span 38), record 61 is born
    // in firstYear+2 and record 2000 in firstYear+2+1939*38/1940 = firstYear+39. The product is
    // taken in long long so it cannot overflow int.
    a[i].birth = firstYear + 2 + static_cast<int>(static_cast<long long>(i - nf - 1) * span / std::max(n - nf, 1));
    a[i].male = rng.below(2) == 0;
  }

  // Parents: of breeding age (2 to 15 years older), drawn from the animals
  // already listed, so parents always come before their offspring.
  std::vector<int> males, females;
  int nextCandidate = 1;
  for (int i = nf + 1; i <= n; ++i) {
    const int b = a[i].birth;
    // An animal joins a pool once it is at least 2 years older than the current birth; later
    // births are never earlier, so it stays old enough. Because nextCandidate stays below i, each
    // pool holds only earlier records.
    while (nextCandidate < i && a[nextCandidate].birth <= b - 2) {
      (a[nextCandidate].male ? males : females).push_back(nextCandidate);
      ++nextCandidate;
    }
    auto pick = [&](const std::vector<int>& pool) -> int {
      for (int tries = 0; tries < 8 && !pool.empty(); ++tries) {
        // Prefer recent animals: the last quarter of the pool mostly.
        int span2 = std::max<int>(static_cast<int>(pool.size()) / 4, 1);
        // With a pool of 10, span2 is 2, so 80% of draws take entry 9 or 8.
        int k = rng.uniform() < 0.8 ? static_cast<int>(pool.size()) - 1 - rng.below(span2)
                                     : rng.below(static_cast<int>(pool.size()));
        int c = pool[static_cast<size_t>(k)];
        if (a[c].birth >= b - 15) return c;
      }
      // If 8 draws find nobody 15 years or less older, the newest entry is taken anyway; an empty
      // pool gives 0, printed as WILD.
      return pool.empty() ? 0 : pool.back();
    };
    a[i].sire = pick(males);
    a[i].dam = pick(females);
    if (a[i].dam == 0) a[i].unknown = false;
  }

  // Living and exit years: the oldest are dead, then a random share.
  for (int i = 1; i <= n; ++i) {
    const int age = p.analysisYear - a[i].birth;
    // The chance falls linearly with age. With living 0.5 and years 40, a newborn lives with
    // chance 1.0, a 20-year-old with 0.5 and a 39-year-old with 0.025.
    const double chance = std::clamp(p.living * 2.0 * (1.0 - static_cast<double>(age) / p.years), 0.0, 1.0);
    a[i].living = rng.uniform() < chance;
    // The exit falls between birth+1 and birth+age, capped at analysisYear. A dead newborn (age 0)
    // exits in analysisYear.
    if (!a[i].living) a[i].exit = std::min(p.analysisYear, a[i].birth + 1 + rng.below(std::max(age, 1)));
  }

  std::string out = textio::format("Analysis date: 31/12/%04d\r\nNumber of animals: %5d\r\n", p.analysisYear, n);
  for (int i = 1; i <= n; ++i) {
    const Animal& x = a[i];
    std::string sire, dam;
    // Founders print the same marker for both parents: UNK when flagged unknown, otherwise WILD.
    if (i <= nf) {
      sire = dam = x.unknown ? "UNK" : "WILD";
    } else {
      sire = x.sire ? std::to_string(x.sire) : "WILD";
      dam = x.dam ? std::to_string(x.dam) : "WILD";
    }
    // The fifth field is always T. The sixth is F for living animals and T for dead ones, and age
    // is 0 for the dead. The label cycles through 8 letters, so record 9 gets ZOO-B.
    out += textio::format("%6d;%6s;%6s;%c;%c;%c;%6s;%6s;%6s;%d;%d;%d;%-9s;%6s;%s\r\n", i, sire.c_str(), dam.c_str(),
                          x.male ? 'M' : 'F', 'T', x.living ? 'F' : 'T', "", "", "",
                          x.living ? p.analysisYear - x.birth : 0, x.birth, x.exit,
                          textio::format("ZOO-%c", 'A' + i % 8).c_str(), "", "synthetic");
  }
  return out;
}

std::string writeInNewFolder(const Params& p, const std::string& base) {
  char tmpl[] = "/tmp/kwbench.XXXXXX";
  // mkdtemp replaces the XXXXXX in tmpl itself, so tmpl must stay writable.
  const char* dir = mkdtemp(tmpl);
  if (!dir) return {};
  const std::string folder = dir;
  // The folder is returned only when the file was written.
  return textio::atomicReplace(textio::joinPath(folder, base + ".tmp"), generate(p)) ? folder : std::string{};
}

ChildRun runQuiet(const std::string& program, const std::string& folder,
                  const std::vector<std::string>& args) {
  using Clock = std::chrono::steady_clock;
  ChildRun r;
  const auto t0 = Clock::now();
  // Flushes first so that buffered parent output is not written again by the child.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    // Exit code 127 marks a failed chdir or a failed exec alike.
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::FILE* devnull = std::freopen("/dev/null", "w", stdout);
    (void)devnull;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does no PATH search, so program must be a path.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  // Time covers fork, exec and the whole child run; ru_maxrss is the child's peak.
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.peakKb = ru.ru_maxrss;
  // A child ended by a signal reports -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string analysedInNewFolder(const Params& p, const std::string& kincalc, const std::string& base) {
  const std::string folder = writeInNewFolder(p, base);
  if (folder.empty()) return {};
  // The engine gets the base name and option X, run inside the new folder.
  const ChildRun engine = runQuiet(kincalc, folder, {base, "X"});
  std::printf("pedigree: %d animals, living share %.2f; engine run %.2f s (exit %d)\n", p.animals, p.living,
              engine.seconds, engine.exitCode);
  return engine.exitCode == 0 ? folder : std::string();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  // For an even count this is the upper middle: {1,2,3,4} gives 3.
  return v[v.size() / 2];
}

}  // namespace synthped
