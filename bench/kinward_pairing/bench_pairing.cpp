// The pairing screens on the synthetic pedigree (8000 animals by default),
// analysed once by the real engine and loaded through the genetics
// workspace with the real library session: the time from a click on Create
// offspring (and on Create Pair, and on Cull) to the refreshed lists shown
// on the pages, and the time of one mating preview and one removal preview.
// Prints the median of each over the runs.
// Usage: bench_pairing [animals] [living share] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "pairing/PairingModel.h"
#include "pairing/PairingPages.h"
#include "shell/ProjectSession.h"
#include "shell/Seams.h"
#include "synthped.h"
#include "workspace_bench.h"

namespace {

struct Quiet : kw::Messages, pairing::PairingHost {
  int shown = 0;
  void show(const std::string& text, Icon) override { showMessage(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
  void showMessage(const std::string& text) override {
    ++shown;
    std::fprintf(stderr, "message: %s\n", text.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const synthbench::Args args = synthbench::parseArgs(argc, argv);
  const int runs = args.runs;
  const std::string program = KW_PROGRAM_DIR;
  const std::string folder = synthped::analysedInNewFolder(args.params, program + "/kincalc", "synth");
  if (folder.empty()) return 1;

  Quiet quiet;
  kw::ShellHost shellHost;
  kw::ProjectSession session(quiet, shellHost);
  session.initProject("synth", folder, "");
  synthbench::NoStarter starter;
  synthbench::HandTimer timer;
  genetics::QtKinlibSession library(program);
  genetics::NoDemography demog;
  genetics::GenesWorkspace ws(session.project(), quiet, genetics::GenesServices{&starter, &timer, &library, &demog},
                              program);
  pairing::PairingModel model(ws.model(), ws.window(), library, demog, session.project().labels, quiet);
  ws.setPairingScreens(&model);
  ws.genesInit2("synth", true);
  ws.tick();
  if (!ws.window().libOpen) return 1;

  pairing::PairingPage mates(model);
  pairing::CullPage culls(model);
  mates.show();
  culls.show();
  app.processEvents();
  std::printf("living animals listed: %zu (sires %d, dams %d)\n", ws.model().individuals.size() - 2,
              model.VSMate1.rowCount(), model.VSMate2.rowCount());

  auto timed = [&](const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    app.processEvents();
    return t.nsecsElapsed() / 1e6;
  };
  std::vector<double> mating, pairingClick, cull, preview, cullPreview;
  for (int i = 0; i < runs; ++i) {
    preview.push_back(timed([&] { model.previewMating(i % model.VSMate1.rowCount(), 1); }));
    cullPreview.push_back(timed([&] { model.previewCull(i + 1); }));
    mates.VSMate1->setCurrentCell(i + 1, 0);
    mates.VSMate2->setCurrentCell(i + 1, 0);
    mating.push_back(timed([&] { mates.cmdAcceptMating->click(); }));
    pairingClick.push_back(timed([&] { mates.cmdAcceptPairing->click(); }));
    culls.VSCullCurrent->setCurrentCell(i + 1, 0);
    cull.push_back(timed([&] { culls.cmdCull->click(); }));
  }
  ws.genesClose();
  std::printf("messages: %d; pairs booked %d, removals booked %zu\n", quiet.shown, ws.window().numPairs,
              model.listCulled.size());
  std::printf("Create offspring click to refreshed lists: median %.1f ms (target < 200 ms)\n", synthped::median(mating));
  std::printf("Create Pair click to refreshed lists:      median %.1f ms\n", synthped::median(pairingClick));
  std::printf("Cull click to refreshed lists:             median %.1f ms\n", synthped::median(cull));
  std::printf("mating preview:                            median %.2f ms (target < 20 ms)\n", synthped::median(preview));
  std::printf("removal preview:                           median %.2f ms\n", synthped::median(cullPreview));
  synthbench::removeFolder(folder);
  return 0;
}
