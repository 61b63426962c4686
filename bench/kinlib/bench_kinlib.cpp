// Benchmark of the analysis session.
//
//   bench_kinlib [animals] [living share]
//
// kincalc (option X, as a new project runs it) analyses the synthetic pedigree
// (default 8000 animals, 40 birth years); the session is then opened on its
// files and timed:
// - openwg2: wall time (median of 5 opens) and the resident memory it adds;
// - tryn, vbcull1 (previews), vbaddn and vbtake1 (decisions): latency of each
//   call, median and worst;
// - a full list refresh: vbgetmeankin, vbgetkinvalue, vbgetuniq, vbgetuniq1
//   and vbgetprloss for every living animal, as the pairing screens do after
//   each decision;
// - redrop with the session's 1000 iterations, after those decisions;
// - subpopulations over all living animals: 10 that split them (addpop,
//   modifypop, getpopstats of all 10), 10 that each hold all of them and 10
//   random halves that overlap in part (modifypop);
// - Varnel in a fresh session reduced to 500 living males and 500 living
//   females (250,000 pair lines).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kinlib.h"
#include "synthped.h"
#include "textio.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

long residentKb() {
  auto s = textio::readFile("/proc/self/statm");
  if (!s) return 0;
  size_t used = 0;
  long long size = textio::leadingInt(*s, &used);
  (void)size;
  long long resident = textio::leadingInt(std::string_view(*s).substr(used));
  return static_cast<long>(resident * (sysconf(_SC_PAGESIZE) / 1024));
}

struct Stats {
  double median = 0, worst = 0;
};
Stats stats(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.worst = v.back();
  return s;
}

bool ok(KinlibText t) { return std::string(t.text, 9) == "Results: "; }

}  // namespace

int main(int argc, char** argv) {
  const int animals = argc > 1 ? std::atoi(argv[1]) : 8000;
  const double living = argc > 2 ? std::atof(argv[2]) : 0.5;

  synthped::Params p;
  p.animals = animals;
  p.years = 40;
  p.living = living;
  p.unknownFounders = 0.1;
  p.seed = 7;
  const std::string folder = synthped::writeInNewFolder(p, "synth");
  if (folder.empty()) return 1;
  const std::string kincalc = std::string(KW_PROGRAM_DIR) + "/kincalc";
  if (synthped::runQuiet(kincalc, folder, {"synth", "X", "i=100"}).exitCode != 0) {
    std::printf("kincalc failed on the synthetic pedigree\n");
    return 1;
  }
  if (chdir(folder.c_str()) != 0) return 1;

  // Living animals and their sexes, from the animal statistics file.
  std::vector<std::string> ids, males, females;
  for (const std::string& line : textio::readLines("synth.dat").value_or(std::vector<std::string>{})) {
    size_t semi = line.find(';');
    if (semi == std::string::npos || semi + 1 >= line.size()) continue;
    std::string id;
    for (char c : line.substr(0, semi))
      if (c != ' ') id.push_back(c);
    if (id.empty() || id == "UNK") continue;
    ids.push_back(id);
    (line[semi + 1] == 'M' ? males : females).push_back(id);
  }

  const long before = residentKb();
  std::vector<double> opens;
  std::string answer;
  for (int k = 0; k < 5; ++k) {
    auto t0 = Clock::now();
    KinlibText r = openwg2("synth", "");
    opens.push_back(ms(t0, Clock::now()));
    answer = std::string(r.text, static_cast<size_t>(r.length));
  }
  const long after = residentKb();
  std::printf("synthetic pedigree: %d animals, 40 birth years, living share %.2f; %zu living (%zu M, %zu F)\n",
              animals, living, ids.size(), males.size(), females.size());
  std::printf("openwg2: %s\n", answer.c_str());
  Stats o = stats(opens);
  std::printf("openwg2: %.1f ms median of 5 (worst %.1f ms), resident memory +%.1f MB\n", o.median, o.worst,
              (after - before) / 1024.0);

  auto refresh = [&] {
    double sink = 0;
    for (const std::string& id : ids) {
      sink += vbgetmeankin(id.c_str()) + vbgetkinvalue(id.c_str()) + vbgetuniq(id.c_str()) +
              vbgetuniq1(id.c_str()) + vbgetprloss(id.c_str());
    }
    return sink;
  };
  std::vector<double> refreshes;
  for (int k = 0; k < 5; ++k) {
    auto t0 = Clock::now();
    volatile double s = refresh();
    (void)s;
    refreshes.push_back(ms(t0, Clock::now()));
  }

  std::mt19937 rng(11);
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  std::vector<double> tryns, culls, adds, takes;
  for (int k = 0; k < 200; ++k) {
    std::string m = pick(males), f = pick(females);
    auto t0 = Clock::now();
    KinlibText r = tryn(m.c_str(), f.c_str());
    tryns.push_back(ms(t0, Clock::now()));
    if (!ok(r)) std::printf("tryn %s %s: %s\n", m.c_str(), f.c_str(), r.text);
    std::string x = pick(ids);
    t0 = Clock::now();
    vbcull1(x.c_str());
    culls.push_back(ms(t0, Clock::now()));
  }
  for (int k = 0; k < 100; ++k) {
    std::string m = pick(males), f = pick(females);
    auto t0 = Clock::now();
    KinlibText r = vbaddn(m.c_str(), f.c_str());
    adds.push_back(ms(t0, Clock::now()));
    if (!ok(r)) std::printf("vbaddn %s %s: %s\n", m.c_str(), f.c_str(), r.text);
  }
  kinlib_set_message_handler([](const char*, const char*, void*) {}, nullptr);
  std::shuffle(ids.begin(), ids.end(), rng);
  for (int k = 0; k < 100; ++k) {
    auto t0 = Clock::now();
    vbtake1(ids[static_cast<size_t>(k)].c_str());
    takes.push_back(ms(t0, Clock::now()));
  }
  for (int k = 0; k < 5; ++k) {
    auto t0 = Clock::now();
    volatile double s = refresh();
    (void)s;
    refreshes.push_back(ms(t0, Clock::now()));
  }
  auto show = [](const char* what, const std::vector<double>& v) {
    Stats s = stats(v);
    std::printf("%-44s median %7.3f ms, worst %7.3f ms (%zu calls)\n", what, s.median, s.worst, v.size());
  };
  show("tryn (preview of a pairing)", tryns);
  show("vbcull1 (preview of a removal)", culls);
  show("vbaddn (one offspring)", adds);
  show("vbtake1 (removal, culling line flushed)", takes);
  show("full list refresh (5 getters x living)", refreshes);

  // Gene drop rerun, with the decisions above in place.
  std::vector<double> drops;
  for (int k = 0; k < 3; ++k) {
    auto t0 = Clock::now();
    int16_t r = redrop();
    drops.push_back(ms(t0, Clock::now()));
    if (r != 1) std::printf("redrop answered %d\n", r);
  }
  show("redrop (1000 iterations)", drops);

  // Subpopulations over the living list as the session opened.
  const size_t livingCount = ids.size();
  auto flagsOf = [&](int part, int parts) {
    std::vector<int16_t> f(livingCount, 0);
    for (size_t h = 0; h < livingCount; ++h) f[h] = static_cast<int16_t>(static_cast<int>(h % parts) == part);
    return f;
  };
  auto check = [](const char* what, KinlibText r) {
    if (std::string(r.text, 9) != "Results: ") std::printf("%s: %s\n", what, r.text);
  };
  std::vector<double> adds10, mods10, statsAll, modsAll;
  for (int p = 0; p < 10; ++p) {
    std::vector<int16_t> f = flagsOf(p, 10);
    auto t0 = Clock::now();
    KinlibText r = addpop(f.data(), static_cast<int32_t>(f.size()));
    adds10.push_back(ms(t0, Clock::now()));
    check("addpop", r);
  }
  for (int p = 0; p < 10; ++p) {
    std::vector<int16_t> f = flagsOf((p + 1) % 10, 10);
    auto t0 = Clock::now();
    KinlibText r = modifypop(static_cast<int16_t>(p), f.data(), static_cast<int32_t>(f.size()));
    mods10.push_back(ms(t0, Clock::now()));
    check("modifypop", r);
  }
  std::vector<int16_t> sel(10, 1);
  for (int k = 0; k < 3; ++k) {
    auto t0 = Clock::now();
    KinlibText r = getpopstats(sel.data(), 10);
    statsAll.push_back(ms(t0, Clock::now()));
    check("getpopstats", r);
  }
  // Ten subpopulations that each hold every living animal.
  std::vector<int16_t> everyone(livingCount, 1);
  for (int p = 0; p < 10; ++p) check("addpop", addpop(everyone.data(), static_cast<int32_t>(livingCount)));
  for (int p = 10; p < 20; ++p) {
    auto t0 = Clock::now();
    KinlibText r = modifypop(static_cast<int16_t>(p), everyone.data(), static_cast<int32_t>(livingCount));
    modsAll.push_back(ms(t0, Clock::now()));
    check("modifypop", r);
  }
  // Ten that overlap in part: each a random half of the living.
  std::vector<double> modsHalf;
  for (int p = 20; p < 30; ++p) {
    std::vector<int16_t> f(livingCount, 0);
    for (auto& x : f) x = static_cast<int16_t>(rng() % 2);
    KinlibText r = addpop(f.data(), static_cast<int32_t>(f.size()));
    check("addpop", r);
  }
  for (int p = 20; p < 30; ++p) {
    std::vector<int16_t> f(livingCount, 0);
    for (auto& x : f) x = static_cast<int16_t>(rng() % 2);
    auto t0 = Clock::now();
    KinlibText r = modifypop(static_cast<int16_t>(p), f.data(), static_cast<int32_t>(f.size()));
    modsHalf.push_back(ms(t0, Clock::now()));
    check("modifypop", r);
  }
  std::printf("subpopulations over %zu living animals:\n", livingCount);
  show("addpop (10 that split the living)", adds10);
  show("modifypop (the same 10, redefined)", mods10);
  show("getpopstats (all 10 selected)", statsAll);
  show("modifypop (10 more of all living, 20 in all)", modsAll);
  show("modifypop (10 more, random halves, 30 in all)", modsHalf);

  // Varnel at 500 living males and 500 living females.
  openwg2("synth", "");
  for (size_t k = 500; k < males.size(); ++k) vbtake1(males[k].c_str());
  for (size_t k = 500; k < females.size(); ++k) vbtake1(females[k].c_str());
  std::vector<double> varnels;
  for (int k = 0; k < 3; ++k) {
    auto t0 = Clock::now();
    KinlibText r = Varnel();
    varnels.push_back(ms(t0, Clock::now()));
    if (std::string(r.text, static_cast<size_t>(r.length)) != "Pairwell files are ready")
      std::printf("Varnel: %s\n", r.text);
  }
  std::error_code ec;
  std::printf("Varnel with %zu males and %zu females: file of %.1f MB\n", std::min<size_t>(500, males.size()),
              std::min<size_t>(500, females.size()),
              static_cast<double>(std::filesystem::file_size("synth.kwp", ec)) / 1e6);
  show("Varnel", varnels);

  closewg2();
  std::filesystem::remove_all(folder);
  return 0;
}
