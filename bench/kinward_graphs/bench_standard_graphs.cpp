// Each genetics graph of the Graph menu from the menu's request to the drawn
// graph window, over tables the size of the synthetic project's results:
// 8000 animals, 300 founders, 130 tally years by default. The tables stand
// loaded; the figure is the graph side's own: building the series, the
// preview, Plot, and the window's graph painted once.
// Usage: bench_standard_graphs [animals] [founders] [runs]
#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GraphView.h"
#include "graphs/Graphs.h"
#include "graphs/StandardGraphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "shell/Messages.h"

namespace {

using Clock = std::chrono::steady_clock;

// Swallows every message and answers Ok to every question, so nothing waits on a keeper inside the
// timed loop.
class Quiet : public kw::Messages {
 public:
  void show(const std::string&, Icon) override {}
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is forced even when one is already set, so every run draws the same
  // way.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's notes on raising windows would bury the figures.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Only critical and fatal messages reach stderr; warnings, info and debug notes are dropped.
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  QApplication app(argc, argv);
  const int animals = argc > 1 ? std::atoi(argv[1]) : 8000;
  const int nFounders = argc > 2 ? std::atoi(argv[2]) : 300;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 9;

  genetics::GenesModel model;
  // Slots 1 to animals are filled below; the other two slots keep their default values.
  model.individuals.resize(static_cast<size_t>(animals) + 2);
  for (int i = 1; i <= animals; ++i)
    model.individuals[static_cast<size_t>(i)].MK = 0.001f + 0.0001f * static_cast<float>((i * 7919) % 97);
  // Founders are indexed from 1, so slot 0 stays default.
  model.founders.resize(static_cast<size_t>(nFounders) + 1);
  for (int k = 1; k <= nFounders; ++k) {
    genetics::FounderRec& f = model.founders[static_cast<size_t>(k)];
    f.ID = std::to_string(1000 + k);
    // Contribution lies in 0..16 and representation is one hundredth of it; for k = 1, 31 % 17 is
    // 14, giving 0.14.
    f.Contrib = static_cast<float>((k * 31) % 17);
    f.Repres = f.Contrib / 100;
    f.Retent = 0.5f;
    f.PotRet = 0.6f;
    f.Desc = static_cast<int16_t>(k % 50);
  }
  // Tally years run from 1890 to 2019, with founder counts rising from 0 to 64 and GD from 0.5 to
  // about 0.93.
  for (int y = 0; y < 130; ++y) {
    model.history.year.push_back(static_cast<int16_t>(1890 + y));
    model.history.founders.push_back(static_cast<int16_t>(y / 2));
    model.history.livingDesc.push_back(static_cast<float>(y));
    model.history.FGE.push_back(static_cast<float>(y) / 10);
    model.history.GD.push_back(0.5f + static_cast<float>(y) / 300);
    model.history.meanF.push_back(static_cast<float>(y) / 1000);
  }

  QWidget owner;
  Quiet quiet;
  graphs::GraphsHost host;
  host.owner = &owner;
  host.messages = [&]() -> kw::Messages& { return quiet; };
  graphs::Graphs g(host);
  using graphs::FounderStat;
  using graphs::TallyColumn;
  // Each menu name is paired with a builder that reads the tables by reference, so the series are
  // built afresh on every request.
  struct Routine {
    const char* name;
    std::function<graphs::StandardGraph()> build;
  } routines[] = {
      {"plotGD", [&] { return graphs::tallyGraph(model.history, TallyColumn::GD); }},
      {"plotFounders", [&] { return graphs::tallyGraph(model.history, TallyColumn::Founders); }},
      {"plotFGE", [&] { return graphs::tallyGraph(model.history, TallyColumn::FGE); }},
      {"plotMeanF", [&] { return graphs::tallyGraph(model.history, TallyColumn::MeanF); }},
      {"plotRepresent", [&] { return graphs::founderGraph(model.founders, FounderStat::Representation); }},
      {"plotContrib", [&] { return graphs::founderGraph(model.founders, FounderStat::Contribution); }},
      {"plotDescend", [&] { return graphs::founderGraph(model.founders, FounderStat::Descendants); }},
      {"plotRetent", [&] { return graphs::founderGraph(model.founders, FounderStat::Retention); }},
      {"plotPotRetent", [&] { return graphs::founderGraph(model.founders, FounderStat::PotentialRetention); }},
      {"plotMKHist", [&] { return graphs::meanKinshipHistogram(model.individuals); }},
  };
  for (const Routine& r : routines) {
    // The builder is copied into the producer so it outlives the loop variable; the producer
    // ignores its int argument.
    auto build = r.build;
    g.setProducer(r.name, [&g, build](int) { graphs::drawStandard(g, build()); });
  }

  std::printf("%d animals, %d founders, 130 tally years; median and worst of %d runs, ms\n", animals, nFounders,
              runs);
  for (const Routine& r : routines) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      const auto t0 = Clock::now();
      // The timed path is the request, the setup dialog's preview grabbed, Plot clicked and the
      // graph window grabbed; grab() makes each widget paint offscreen.
      g.graphRequested(r.name, -1);
      frmGraphSetup* d = g.setupDialog(false);
      if (!d) return 1;
      d->Graph1->grab();
      d->cmdPlot->click();
      frmGraph* w = g.graphWindow(false);
      if (!w) return 1;
      w->Graph1->grab();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      // Unloading the dialog and processing events fall after the timing, so each run starts
      // without the last dialog and that cleanup is not counted.
      g.unloadSetup();
      app.processEvents();
    }
    std::sort(ms.begin(), ms.end());
    // With an even number of runs the upper of the two middle values is taken as the median; the
    // worst is the largest.
    std::printf("%-14s %8.1f %8.1f\n", r.name, ms[ms.size() / 2], ms.back());
  }
  return 0;
}
