/*
 * Builds the demography workspace into the main window. One DemographyParts object owns the
 * workspace and is the host of the demography forms: it sends texts, grids and graphs to the
 * report and shows the graph pop-up. The object is a child of the main window and is found again
 * by its object name. installDemography registers the workspace and both windows, and fills the
 * shell's demography calls and the reset command with closures over it. installDemogGraphs finds
 * it by name and does nothing when installDemography has not run before it.
 */
#include "demography/DemographyInstall.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

#include "demography/DemogFormsHost.h"
#include "demography/DemogGraphs.h"
#include "demography/DemogWorkspace.h"
#include "demography/frmDemog.h"
#include "demography/frmDemogOptions.h"
#include "graphs/Graphs.h"
#include "reports/ReportInserter.h"
#include "shell/BusyPointer.h"
#include "shell/MDIForm1.h"
#include "shell/MainMessages.h"
#include "shell/Views.h"
#include "shell/frmPVW.h"

namespace demography {

namespace {

constexpr const char* kPartsName = "DemographyParts";

// Parented to the main window, so Qt deletes it together with the window's other children.
struct DemographyParts : QObject, DemogFormsHost {
  explicit DemographyParts(MDIForm1& m)
      : QObject(&m), main(m), messages(m), workspace(m.session().project(), messages) {
    setObjectName(kPartsName);
  }
  // ---- DemogFormsHost
  void sendText(const QString& text, std::int16_t fontSize) override {
    SendToReport(reports::ReportSource(text), reports::kText, nullptr, 0, fontSize);
  }
  void sendGrid(const reports::GridSource& grid) override {
    SendToReport(reports::ReportSource(grid), reports::kVSGrid, nullptr, 0, -1);
  }
  void sendGraph(const QImage& picture) override {
    SendToReport(reports::ReportSource(picture), reports::kGraph, nullptr, 0, -1);
  }
  void overviewChanged() override {
    if (auto* pvw = qobject_cast<frmPVW*>(main.window("frmPVW", false))) pvw->loadValues();
  }
  void setBusy(bool busy) override { busy_.set(busy); }

  // The position arrives in the clicked widget's coordinates and is mapped into the client area's
  // viewport. Until graphs are installed, no pop-up shows.
  void graphPopUp(QWidget* at, QPoint pos, int kind, graph::GraphView* graph, QWidget* picture) override {
    if (!graphs) return;
    const QPoint p = at->mapTo(main.mdiArea()->viewport(), pos);
    graphs->ShowRightClick(p.x(), p.y(), static_cast<std::int16_t>(kind), graph, picture);
  }
  bool restoreView() override {
    // Before the demography was worked out there is no view to restore, and false tells the caller
    // so.
    if (!main.project().flags.demogDone) return false;
    workspace.showDemography();
    return true;
  }

  frmDemog* loaded() { return qobject_cast<frmDemog*>(main.window("frmDemog", false)); }

  // The demography worked out (or restored) and shown in its window.
  void demogInit2() {
    // Read before showDemography runs, so that showModel learns whether this call set the
    // demography up or restored it.
    const bool setUp = !main.project().flags.demogDone;
    workspace.showDemography();
    auto* f = qobject_cast<frmDemog*>(main.window("frmDemog"));
    if (!f) return;
    f->showModel(setUp);
    overviewChanged();
    showWindow(f);
  }
  void showWindow(QWidget* w) {
    main.switchView(views::kDemog);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      // First shown at its own size within the client area; the main window
      // centres it there.
      if (!sub->property("placed").toBool()) {
        // The property marks a sub-window already sized, so later showings keep whatever size the
        // keeper gave it.
        sub->setProperty("placed", true);
        const QSize area = main.mdiArea()->viewport()->size();
        // The size hint is cut to the client area but never goes below the minimum size hint. For
        // example, a 900 by 700 hint in an 800 by 600 area gives 800 by 600.
        sub->resize(sub->sizeHint().boundedTo(area).expandedTo(sub->minimumSizeHint()));
      }
      sub->show();
      sub->raise();
      main.mdiArea()->setActiveSubWindow(sub);
    }
    w->show();
    w->raise();
  }
  // After new data were loaded into the open project.
  void reloaded() {
    // The window is refreshed only when loaded() finds one; the overview labels are refreshed
    // either way.
    if (frmDemog* f = loaded()) f->showModel(true);
    overviewChanged();
  }

  MDIForm1& main;
  kw::MainMessages messages;
  DemogWorkspace workspace;
  graphs::Graphs* graphs = nullptr;
  kw::BusyPointer busy_;
};

DemographyParts* partsOf(MDIForm1& main) {
  return dynamic_cast<DemographyParts*>(main.findChild<QObject*>(kPartsName, Qt::FindDirectChildrenOnly));
}

}  // namespace

DemogWorkspace& installDemography(MDIForm1& main) {
  auto* parts = new DemographyParts(main);
  DemogWorkspace& ws = parts->workspace;
  main.session().workspaces().demography = &ws;

  // Each window built this way works on the workspace's model, with the parts object as its host.
  main.registerWindow("frmDemog", [parts] { return new frmDemog(parts->workspace.model(), *parts); }, true);
  // Like the other workspaces' windows, it comes to the middle of the client
  // area each time it is activated.
  main.centreOnActivation("frmDemog");
  main.registerWindow("frmDemogOptions", [&main] { return new frmDemogOptions(&main); }, false);

  kw::DemographyCalls& calls = main.demographyCalls();
  calls.demogInit2 = [parts] { parts->demogInit2(); };
  calls.demogSelectTab = [parts](int tab) {
    if (auto* f = qobject_cast<frmDemog*>(parts->main.window("frmDemog"))) f->selectTab(tab);
  };
  calls.demogShowFirstPanel = [parts] {
    if (auto* f = qobject_cast<frmDemog*>(parts->main.window("frmDemog"))) f->showTabbed();
  };
  calls.demogOpenPanel = [parts](int k) {
    if (auto* f = qobject_cast<frmDemog*>(parts->main.window("frmDemog"))) f->openPanelAlone(k);
  };

  if (QAction* a = main.menuItem("menuDemogResetData"))
    QObject::connect(a, &QAction::triggered, parts, [parts] {
      // Reset does nothing until the demography's first load was done. The busy pointer shows
      // while the model resets and the window refreshes.
      if (!parts->main.project().flags.demogInitDone) return;
      parts->setBusy(true);
      parts->workspace.model().demogReset();
      parts->reloaded();
      parts->setBusy(false);
    });
  return ws;
}

void installDemogGraphs(MDIForm1& main, graphs::Graphs& graphs) {
  DemographyParts* parts = partsOf(main);
  if (!parts) return;
  // Stored so that graphPopUp can reach the graph menus.
  parts->graphs = &graphs;
  registerDemogGraphs(graphs, parts->workspace.model());
}

void demographyReloaded(MDIForm1& main) {
  if (DemographyParts* parts = partsOf(main)) parts->reloaded();
}

}  // namespace demography
