// The kinship phase on synthetic studbooks of 2000, 4000 and 8000 animals
// (40 birth years, overlapping generations, half of them dead): matrix time,
// tally time and peak memory against the matrix's own size.
//
// Each size runs in a process of its own, so that its peak memory is its own.
//   bench_kincalc_kinship            all sizes
//   bench_kincalc_kinship N [reps]   one size
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.h"
#include "synthped.h"

namespace {

long peakKiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

int runSize(int animals, int reps) {
  synthped::Params p;
  p.animals = animals;
  p.founders = std::max(20, animals / 40);
  p.years = 40;
  p.living = 0.5;
  p.seed = 7;
  const std::string text = synthped::generate(p);
  double matrix = 1e30, tally = 1e30, stats = 1e30;
  size_t matrixBytes = 0;
  int living = 0;
  const long before = peakKiB();
  for (int r = 0; r < reps; ++r) {
    kincalc::Analysis a;
    kincalc::setConsole(nullptr);
    kincalc::readBatchInput(a, text);
    kincalc::findFounders(a);
    kincalc::readVxTexts(a, nullptr, nullptr);
    kincalc::normaliseStatus(a);
    kincalc::allocateMatrix(a);
    matrixBytes = a.matrix->bytes();
    kincalc::buildKinship(a);
    matrix = std::min(matrix, a.timings.matrixSeconds);
    tally = std::min(tally, a.timings.tallySeconds);
    stats = std::min(stats, a.timings.statisticsSeconds);
    living = 0;
    for (int i = 1; i <= a.count; ++i) living += a.animal(i).living != 0;
  }
  const long peak = peakKiB();
  std::printf("%6d animals (%5d living): matrix %7.3f s  tally %7.3f s  statistics %6.3f s  "
              "peak %7.1f MB (before %5.1f MB)  matrix %6.1f MB  peak/matrix %.2f\n",
              animals, living, matrix, tally, stats, peak / 1024.0, before / 1024.0, matrixBytes / 1048576.0,
              peak * 1024.0 / static_cast<double>(matrixBytes));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) return runSize(std::atoi(argv[1]), argc > 2 ? std::atoi(argv[2]) : 3);
  std::printf("kinship phase, best of 3 runs per size (times), peak resident memory of the process\n");
  std::fflush(stdout);
  for (int n : {2000, 4000, 8000}) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string size = std::to_string(n);
      execl("/proc/self/exe", argv[0], size.c_str(), "3", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  return 0;
}
