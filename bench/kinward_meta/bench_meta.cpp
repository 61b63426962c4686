// Benchmark of the metapopulation workspace.
//
//   bench_meta [animals] [locations] [runs]
//
// kincalc analyses the synthetic pedigree (default 8000 animals, 40 birth
// years, half living); the library session is opened on its files, and the
// living animals are spread over the locations (default 40) in turn. Timed,
// each in a fresh session (median and worst of the runs, default 5):
// - one subpopulation per location below the whole population (addpop for each);
// - the comparison window prepared and every subpopulation chosen
//   (getpopstats of all of them, the summary and the matrix filled).
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kinlib.h"
#include "meta/MetaModel.h"
#include "meta/frmMetaCompare.h"
#include "synthped.h"
#include "textio.h"

namespace {

using Clock = std::chrono::steady_clock;
// Milliseconds between two steady-clock points, as a double.
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Exactly length bytes are copied from the library's text, so no terminator is needed.
std::string str(KinlibText t) { return std::string(t.text, static_cast<size_t>(t.length)); }

// Each call goes straight to the library's global function, passing the vector's data and its size
// as a 32-bit count.
struct Kinlib : meta::SubpopLibrary {
  std::string addpop(const std::vector<std::int16_t>& f) override {
    return str(::addpop(f.data(), static_cast<int32_t>(f.size())));
  }
  std::string modifypop(std::int16_t h, const std::vector<std::int16_t>& f) override {
    return str(::modifypop(h, f.data(), static_cast<int32_t>(f.size())));
  }
  std::string getpopstats(const std::vector<std::int16_t>& f) override {
    return str(::getpopstats(f.data(), static_cast<int32_t>(f.size())));
  }
};

struct Quiet : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& t, Icon) override { shown.push_back(t); }
  // Every question is recorded like a message and answered No; any recorded text fails the run
  // below.
  Answer ask(const std::string& t, Buttons, Icon) override { return shown.push_back(t), Answer::No; }
};

void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-52s median %8.1f ms, worst %8.1f ms\n", what, v[v.size() / 2], v.back());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int animals = argc > 1 ? std::atoi(argv[1]) : 8000;
  // The location count is held between 2 and the library's subpopulation limit.
  const int locations = std::clamp(argc > 2 ? std::atoi(argv[2]) : 40, 2, meta::kLibrarySubpopLimit);
  // At least one run, so report never indexes an empty vector.
  const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);

  synthped::Params p;
  p.animals = animals;
  p.years = 40;
  p.living = 0.5;
  p.unknownFounders = 0.1;
  p.seed = 7;
  const std::string folder = synthped::writeInNewFolder(p, "synth");
  if (folder.empty()) return 1;
  const std::string kincalc = std::string(KW_PROGRAM_DIR) + "/kincalc";
  // Any nonzero exit from kincalc stops the benchmark before the session is opened.
  if (synthped::runQuiet(kincalc, folder, {"synth", "X", "i=100"}).exitCode != 0) {
    std::printf("kincalc failed on the synthetic pedigree\n");
    return 1;
  }
  // The working folder becomes the analysed one, so synth.dat and openwg2 on "synth" resolve
  // there.
  if (chdir(folder.c_str()) != 0) return 1;
  int living = 0;
  // An animal counts as living when its line has text after the semicolon and its id, spaces
  // removed, is neither empty nor UNK; an unreadable file counts none.
  for (const std::string& line : textio::readLines("synth.dat").value_or(std::vector<std::string>{})) {
    size_t semi = line.find(';');
    if (semi == std::string::npos || semi + 1 >= line.size()) continue;
    std::string id;
    for (char c : line.substr(0, semi))
      if (c != ' ') id.push_back(c);
    if (!id.empty() && id != "UNK") ++living;
  }
  std::vector<std::pair<int, std::string>> rows;
  // Animals go to locations in turn: with 40 locations, animal 1 goes to LOC0, animal 40 to LOC39
  // and animal 41 back to LOC0.
  for (int k = 1; k <= living; ++k) rows.push_back({k, "LOC" + std::to_string((k - 1) % locations)});

  Kinlib lib;
  Quiet msg;
  std::vector<double> create, compare;
  for (int r = 0; r < runs; ++r) {
    // The session is closed before each open, so every run starts fresh.
    closewg2();
    const std::string open = str(openwg2("synth", ""));
    // A position-0 rfind tests only whether the reply begins with "Results: ".
    if (open.rfind("Results: ", 0) != 0) {
      std::printf("openwg2: %s\n", open.c_str());
      return 1;
    }
    meta::MetaModel model(lib, msg);
    model.init("synth", living, 0.9);
    auto t0 = Clock::now();
    const auto made = model.createPerLocation(0, rows);
    auto t1 = Clock::now();
    meta::frmMetaCompare window;
    window.prepCompare(model);
    {
      // Selection signals are blocked while every entry is chosen, so the comparison is filled
      // once, by the explicit doCompare call.
      const QSignalBlocker block(window.lstPops);
      window.lstPops->selectAll();
    }
    window.doCompare();
    auto t2 = Clock::now();
    // A run counts only if it made one subpopulation per location, raised no message, and left one
    // row beyond the locations in the summary.
    if (static_cast<int>(made.size()) != locations || !msg.shown.empty() ||
        window.vsPops->rowCount() != locations + 1) {
      std::printf("failed: %zu made, %d rows, %s\n", made.size(), window.vsPops->rowCount(),
                  msg.shown.empty() ? "" : msg.shown[0].c_str());
      return 1;
    }
    create.push_back(ms(t0, t1));
    compare.push_back(ms(t1, t2));
  }
  // The last run's session is closed before the figures are printed.
  closewg2();
  std::printf("synthetic pedigree: %d animals, %d living, %d locations, %d runs\n", animals, living, locations, runs);
  report("one subpopulation per location", create);
  report("comparison window filled, every subpopulation chosen", compare);
  std::vector<double> total;
  // Each run's creation and comparison times are summed, so the combined median and worst come
  // from whole runs.
  for (size_t i = 0; i < create.size(); ++i) total.push_back(create[i] + compare[i]);
  report("both", total);
  return 0;
}
