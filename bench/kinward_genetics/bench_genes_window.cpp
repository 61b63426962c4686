// The time from the analysis engine's completion marker to a filled genetics
// window: the synthetic pedigree (8000 animals by default) is analysed once by
// the real engine; then, several times over, the marker is written as a
// reload writes it, one poll tick loads every result file and opens the
// library session, and the genetics window is made and filled from the
// workspace, under the key conventions and focus style the program puts over
// every window. Prints the median of each phase and the window's share, and
// beside it the same window made in the same runs without the focus frame.
// Usage: bench_genes_window [animals] [living share] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "genetics/frmGenes.h"
#include "shell/KeyConventions.h"
#include "shell/ProjectSession.h"
#include "shell/Seams.h"
#include "synthped.h"
#include "workspace_bench.h"

namespace {

struct Quiet : kw::Messages {
  int shown = 0;
  void show(const std::string& text, Icon) override {
    ++shown;
    std::fprintf(stderr, "message: %s\n", text.c_str());
  }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

struct Host : genetics::GenesFormsHost {
  Quiet q;
  kw::Messages& messages() override { return q; }
  void sendText(const QString&, int16_t) override {}
  void sendGrid(const reports::GridSource&) override {}
  void sendGraph(const QImage&) override {}
  void showWindow(const std::string&) override {}
  void hideWindow(const std::string&) override {}
  void selectionChanged() override {}
  bool wizardMode() const override { return false; }
  bool noGenes() const override { return false; }
  bool genesDone() const override { return true; }
  void setBusy(bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // The window as the program shows it: the program's style and key filter
  // are over every size, paint and event of it.
  kw::keepKeyConventions();
  const synthbench::Args args = synthbench::parseArgs(argc, argv);
  const int runs = args.runs;
  const std::string program = KW_PROGRAM_DIR;
  const std::string folder = synthped::analysedInNewFolder(args.params, program + "/kincalc", "synth");
  if (folder.empty()) return 1;

  Quiet messages;
  kw::ShellHost shellHost;
  kw::ProjectSession session(messages, shellHost);
  session.initProject("synth", folder, "");
  session.project().state.species = "Synthetica";
  synthbench::NoStarter starter;
  synthbench::HandTimer timer;
  genetics::QtKinlibSession library(program);
  genetics::NoDemography demog;
  genetics::GenesWorkspace ws(session.project(), messages,
                              genetics::GenesServices{&starter, &timer, &library, &demog}, program);
  Host host;

  // The same window without the focus frame, under the style the program's
  // sits over, made in the same runs: what the frame costs, run by run.
  const QString plainStyle = static_cast<const QProxyStyle*>(QApplication::style())->baseStyle()->name();
  auto frameStyle = [&](bool on) {
    QApplication::setStyle(on ? new kw::PlainFocusStyle : QStyleFactory::create(plainStyle));
  };

  std::vector<double> load, window, total, unframed, frameRatio;
  size_t animals = 0;
  int rows = 0;
  QElapsedTimer t;
  auto makeWindow = [&] {
    const qint64 start = t.nsecsElapsed();
    auto* g = new genetics::frmGenes(ws, host);
    g->show();
    app.processEvents();
    const double took = (t.nsecsElapsed() - start) / 1e9;
    rows = g->vsIndividual->rowCount();
    delete g;
    return took;
  };
  for (int i = 0; i < runs; ++i) {
    t.start();
    ws.genesInit2("synth", true);   // the marker, as a reload writes it
    ws.tick();                       // every result file read, the session opened
    const double a = t.nsecsElapsed() / 1e9;
    animals = ws.model().individuals.size() - 2;
    // Every other run makes the unframed window first, so that neither
    // always comes straight after the load.
    const bool unframedFirst = i % 2 == 1;
    double plain = 0;
    if (unframedFirst) {
      frameStyle(false);
      plain = makeWindow();
      frameStyle(true);
    }
    const double framed = makeWindow();
    if (!unframedFirst) {
      frameStyle(false);
      plain = makeWindow();
      frameStyle(true);
    }
    load.push_back(a);
    window.push_back(framed);
    total.push_back(a + framed);
    unframed.push_back(plain);
    frameRatio.push_back(framed / plain);
  }
  ws.genesClose();
  std::printf("living animals loaded: %zu (individual grid rows %d), messages %d\n", animals, rows,
              messages.shown);
  std::printf("marker to loaded workspace (files, session, lists): median %.3f s\n", synthped::median(load));
  std::printf("window made and filled:                           median %.3f s\n", synthped::median(window));
  std::printf("marker to filled genetics window:                  median %.3f s (target < 1 s)\n",
              synthped::median(total));
  std::printf("window share of the whole: %.0f %%\n", 100.0 * synthped::median(window) / synthped::median(total));
  const QString unframedLabel = "window without the focus frame (" + plainStyle + " alone):";
  std::printf("%-50s median %.3f s\n", qPrintable(unframedLabel), synthped::median(unframed));
  std::printf("focus frame's cost, framed / unframed run by run: median %.3f, lowest %.3f, highest %.3f\n",
              synthped::median(frameRatio), *std::min_element(frameRatio.begin(), frameRatio.end()),
              *std::max_element(frameRatio.begin(), frameRatio.end()));
  synthbench::removeFolder(folder);
  return 0;
}
