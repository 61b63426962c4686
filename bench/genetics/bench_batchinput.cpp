// Writes the batch input file of a generated pedigree (founders, parents
// found earlier in the file, parents with no line of their own, animals with
// one known parent) a number of times and prints the fastest and the median
// time of a whole write, including the replacement of the file.
//
//   bench_batchinput [animals] [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "genetics/BatchInput.h"
#include "textio.h"

namespace {

std::string pedigree(int n) {
  std::string out = "Analysis date: 20251231\r\n";
  out += "Number of animals: " + std::to_string(n) + "\r\n";
  unsigned seed = 12345;
  auto next = [&seed](unsigned mod) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % mod;
  };
  for (int i = 1; i <= n; ++i) {
    std::string sire = "WILD", dam = "WILD";
    if (i > 40) {
      const unsigned kind = next(20);
      sire = std::to_string(1 + next(static_cast<unsigned>(i - 1)));
      dam = std::to_string(1 + next(static_cast<unsigned>(i - 1)));
      if (kind == 0) sire = "UNK";                           // one known parent
      if (kind == 1) dam = "X" + std::to_string(i);          // a parent without a line
    }
    const int year = 1960 + static_cast<int>(next(60));
    char birth[9];
    std::snprintf(birth, sizeof birth, "%04d%02u%02u", year, 1 + next(12), 1 + next(28));
    const bool dead = next(3) == 0;
    out += std::to_string(i) + ";" + sire + ";" + dam + ";" + std::to_string(next(2)) + ";" +
           (dead ? "F" : "T") + ";" + (dead ? "T" : "F") + ";" + birth + ";" +
           (dead ? std::string(birth) : std::string()) + ";ZOO" + std::to_string(next(50)) +
           ";" + std::to_string(i) + ";;a comment; with a semicolon\r\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int animals = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kw-bench-batch-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string ped = (dir / "bench.ped").string();
  if (!textio::atomicReplace(ped, pedigree(animals))) return 1;

  genetics::GenesProject project;
  project.projectFolder = dir.string();
  project.projectName = "bench";
  project.geneticFile = ped;
  project.calcDate = {2025, 12, 31};
  genetics::GenesModel model;
  genetics::NoDemography demog;

  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    genetics::BatchInputResult res = genetics::readExchangeWriteStudbook2(project, "bench", model, demog);
    const auto t1 = std::chrono::steady_clock::now();
    if (!res.ok) {
      std::fprintf(stderr, "%s\n", res.message.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("batch input of %d animals: fastest %.2f ms, median %.2f ms (%d runs)\n", animals,
              ms.front(), ms[ms.size() / 2], runs);
  fs::remove_all(dir);
  return 0;
}
