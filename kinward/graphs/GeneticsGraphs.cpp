/*
 * Registers the Graph menu's genetics routines with Graphs by name, and registers a factory for
 * the custom builder window with the main form. Each producer reads the workspace's model or run
 * when it is called rather than when it is registered, so it draws the tables as they stand then.
 * The producers capture Graphs and the workspace by raw pointer, so both must outlive the
 * registrations. The window factory instead holds guarded pointers to the main form and to Graphs.
 */
#include "graphs/GeneticsGraphs.h"

#include <QPointer>

#include "genetics/GenesWorkspace.h"
#include "graphs/Graphs.h"
#include "graphs/StandardGraphs.h"
#include "graphs/frmGraphCustom.h"
#include "shell/MDIForm1.h"

namespace graphs {

void installGeneticsGraphs(MDIForm1& main, Graphs& graphs, genetics::GenesWorkspace& genes,
                           std::function<std::vector<std::vector<float>>()> demography) {
  Graphs* g = &graphs;
  genetics::GenesWorkspace* ws = &genes;
  auto tally = [g, ws](TallyColumn c) {
    // The int argument is ignored here; only the census producer passes it on.
    return [g, ws, c](int) { drawStandard(*g, tallyGraph(ws->model().history, c)); };
  };
  graphs.setProducer("plotGD", tally(TallyColumn::GD));
  graphs.setProducer("plotFounders", tally(TallyColumn::Founders));
  graphs.setProducer("plotFGE", tally(TallyColumn::FGE));
  graphs.setProducer("plotMeanF", tally(TallyColumn::MeanF));
  auto founder = [g, ws](FounderStat s) {
    return [g, ws, s](int) { drawStandard(*g, founderGraph(ws->model().founders, s)); };
  };
  graphs.setProducer("plotRepresent", founder(FounderStat::Representation));
  graphs.setProducer("plotContrib", founder(FounderStat::Contribution));
  graphs.setProducer("plotDescend", founder(FounderStat::Descendants));
  graphs.setProducer("plotRetent", founder(FounderStat::Retention));
  graphs.setProducer("plotPotRetent", founder(FounderStat::PotentialRetention));
  graphs.setProducer("plotMKHist",
                     [g, ws](int) { drawStandard(*g, meanKinshipHistogram(ws->model().individuals)); });
  graphs.setProducer("plotCensus", [g, ws](int arg) { drawStandard(*g, censusGraph(ws->run().census(), arg)); });

  // These become null once their objects are destroyed, which lets the factory refuse to build a
  // window after the main form or Graphs is gone.
  QPointer<MDIForm1> m(&main);
  QPointer<Graphs> alive(&graphs);
  main.registerWindow(
      "frmGraphCustom",
      [m, alive, ws, demography]() -> QWidget* {
        if (!m || !alive) return nullptr;
        // This is a callback, not a snapshot: each call rereads the model and the demography, so
        // the builder sees the current data.
        auto sources = [ws, demography] {
          genetics::GenesModel& model = ws->model();
          CustomSources s{&model.history, &model.founders, &model.individuals, {}};
          // Without a demography callback the list stays empty, so sets 0 to 17 give nullopt.
          if (demography) s.demography = demography();
          return s;
        };
        auto* w = new frmGraphCustom(*alive, m->messages(), sources, m);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Unloading the builder, however it happens, takes the preview and
        // the graph window with it.
        QObject::connect(w, &QObject::destroyed, alive.data(), [alive] {
          if (alive) alive->unloadSetup();
        });
        return w;
      },
      false);
}

}  // namespace graphs
