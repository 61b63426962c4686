/*
 * Builds the goals workspace inside the main window and links it to the rest of the program
 * through a GoalsHost of callbacks. A GoalsParts object, parented to the main window, owns the
 * solver and the workspace, so both are destroyed with that window. The host's callbacks capture
 * the main window and the two models by reference, and they are installed both in the frmCapacity
 * factory and in the Data menu's goals-reset call.
 */
#include "goals/GoalsInstall.h"

#include <QMdiArea>
#include <QObject>
#include <QStackedWidget>

#include "demography/DemogModel.h"
#include "genetics/GenesWorkspace.h"
#include "GraphView.h"
#include "goals/GoalsSources.h"
#include "graphs/Graphs.h"
#include "goals/GoalsWorkspace.h"
#include "goals/QtSizeSolver.h"
#include "goals/frmCapacity.h"
#include "reports/ReportInserter.h"
#include "shell/MDIForm1.h"
#include "shell/frmPVW.h"
#include "textio.h"

namespace goals {

namespace {

struct GoalsParts : QObject {
  // The solver is declared before the workspace, so it is already built when it is handed to the
  // workspace's constructor.
  GoalsParts(MDIForm1& m, const std::string& folder) : QObject(&m), solver(folder), workspace(solver) {
    setObjectName("GoalsParts");
  }
  QtSizeSolver solver;
  GoalsWorkspace workspace;
};

}  // namespace

GoalsWorkspace& installGoals(MDIForm1& main, demography::DemogModel& demog, genetics::GenesWorkspace& genes,
                            const std::string& programFolder) {
  auto* parts = new GoalsParts(main, programFolder.empty() ? textio::programFolder() : programFolder);
  GoalsWorkspace& ws = parts->workspace;
  // The session gets a pointer to the workspace, not a copy, so the project keeps reaching the one
  // GoalsParts owns.
  main.session().workspaces().goals = &ws;

  GoalsHost host;
  host.messages = [&main]() -> kw::Messages& { return main.messages(); };
  host.inputs = [&main, &demog, &genes] { return goalsInputs(main.project(), demog, genes); };
  host.species = [&main] { return main.project().state.species; };
  host.planPopSize = [&demog] { return static_cast<double>(demog.planPopSize()); };
  host.handPlan = [&demog](const PlanHandOff& plan) { handPlan(demog, plan); };
  host.overview = [&main](const std::string& lambda, const std::string& popObj) {
    kw::Project& p = main.project();
    p.labels[kw::OverviewLabel::lblLamDesired].caption = lambda;
    p.labels[kw::OverviewLabel::lblPopObj].caption = popObj;
    // The overview window is reloaded only when it comes back as a frmPVW; otherwise only the
    // project's captions change.
    if (auto* pvw = qobject_cast<frmPVW*>(main.window("frmPVW", false))) pvw->loadValues();
  };
  // The growth rate of the filled grid, before any solve; a grid without
  // demography leaves the panel as it stands.
  host.desiredGrowth = [&main](const std::string& lambda) {
    if (lambda.empty()) return;
    // Shown at three decimals, so a grid text such as "1.05" becomes "1.050".
    main.project().labels[kw::OverviewLabel::lblLamDesired].caption = fixedText(cellValue(lambda), 3);
    if (auto* pvw = qobject_cast<frmPVW*>(main.window("frmPVW", false))) pvw->loadValues();
  };
  host.sendText = [](const QString& text) { SendToReport(reports::ReportSource(text), reports::kText, nullptr, 0, -1); };
  host.sendGrid = [](const reports::GridSource& grid) {
    SendToReport(reports::ReportSource(grid), reports::kVSGrid, nullptr, 0, -1);
  };
  host.sendGraph = [](const QImage& graph) {
    SendToReport(reports::ReportSource(graph), reports::kGraph, nullptr, 0, -1);
  };

  host.graphPopUp = [&main](graph::GraphView* graph, QPoint pos) {
    // Only a graphs layer that is a direct child of the main window counts; without one, the
    // right-click menu is skipped.
    auto* layer = main.findChild<graphs::Graphs*>(QString(), Qt::FindDirectChildrenOnly);
    if (!layer) return;
    // The click arrives in the graph's coordinates, and the layer is given it in the MDI area's
    // coordinates.
    const QPoint at = graph->mapTo(main.mdiArea(), pos);
    layer->ShowRightClick(at.x(), at.y(), 1, graph, graph->parentWidget());
  };

  // The host is captured by value, so every goals screen the factory creates gets its own copy of
  // the callbacks.
  main.registerWindow("frmCapacity", [&ws, host] { return new frmCapacity(ws.model(), host); }, true);
  ws.changed = [&main] {
    if (auto* f = qobject_cast<frmCapacity*>(main.window("frmCapacity", false))) f->refresh();
  };
  // With the goals screen open, the reset goes through the form, and the multiple panel is rebuilt
  // only if it is on show. Otherwise the model is reset directly: row 1 of the single grid, the
  // growth rate, is passed on as the desired growth, and the multiple panel is prepared afresh.
  main.goalsCalls().goalsReset = [&main, &ws, host] {
    if (auto* f = qobject_cast<frmCapacity*>(main.window("frmCapacity", false))) {
      f->prepSingle();
      if (f->panels->currentWidget() == f->picMultiple) f->showMultiple();
    } else {
      ws.model().prepSingle(host.inputs());
      host.desiredGrowth(ws.model().single()[1]);
      ws.model().prepMulti();
    }
  };
  return ws;
}

}  // namespace goals
