/*
 * Connects the genetics workspace to the main window through one GeneticsParts object, a child of
 * the main window that owns the Qt engine starter, poll timer, library session, progress console
 * and the workspace itself. The same object serves the genetics forms as their host and the
 * workspace as its view, so both reach the main window's messages, windows and report through it.
 * installGenetics builds it, hands the workspace to the project session, registers the four
 * windows' factories, fills the shell's genetics calls and connects two menu items.
 * setGenesPanelPage finds it later by its object name.
 */
#include "genetics/GeneticsInstall.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <map>

#include "genetics/EngineConsole.h"
#include "genetics/GenesFormsHost.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "shell/BusyPointer.h"
#include "shell/QtSeams.h"
#include "genetics/frmCreateIndividual.h"
#include "genetics/frmGenes.h"
#include "genetics/frmGenesOptions.h"
#include "genetics/frmSelection.h"
#include "reports/ReportInserter.h"
#include "shell/MDIForm1.h"
#include "shell/MainMessages.h"
#include "shell/Views.h"
#include "textio.h"

namespace genetics {

namespace {

// setGenesPanelPage finds the parts among the main window's direct children by this name, so it
// must match the setObjectName call in the constructor.
constexpr const char* kPartsName = "GeneticsParts";

struct GeneticsParts : QObject, GenesFormsHost, GenesRunHost {
  // The engine, library, timer and console are members built before the body runs, so the pointers
  // handed to the workspace point at live objects. Because they are declared before the workspace,
  // they are destroyed after it.
  GeneticsParts(MDIForm1& m, DemographyLink* demog, const std::string& folder)
      : QObject(&m),
        main(m),
        messagesToMain(m),
        library(folder),
        console(nullptr) {
    setObjectName(kPartsName);
    workspace = std::make_unique<GenesWorkspace>(main.session().project(), messagesToMain,
                                                 GenesServices{&engine, &timer, &library, demog}, folder);
    workspace->setConsole(&console);
    workspace->setView(this);
    library.setMessageHandler([this](const std::string& text, const std::string& caption) {
      messagesToMain.showTitled(text, caption, kw::Messages::Icon::Critical);
    });
  }
  // The body runs before any member is destroyed, so genesClose still reaches the live engine,
  // timer and library session.
  ~GeneticsParts() override {
    // The engine and the session end with the program.
    if (workspace) workspace->genesClose();
  }

  template <class W>
  W* loaded(const char* name) {
    return qobject_cast<W*>(main.window(name, false));
  }

  // ---- GenesFormsHost
  kw::Messages& messages() override { return messagesToMain; }
  void sendText(const QString& text, int16_t fontSize) override {
    SendToReport(reports::ReportSource(text), reports::kText, nullptr, 0, fontSize);
  }
  void sendGrid(const reports::GridSource& grid) override {
    SendToReport(reports::ReportSource(grid), reports::kVSGrid, nullptr, 0, -1);
  }
  void sendGraph(const QImage& graph) override {
    SendToReport(reports::ReportSource(graph), reports::kGraph, nullptr, 0, -1);
  }
  void showWindow(const std::string& name) override {
    QWidget* w = main.window(name);
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      // A window first shown takes its own size; the main window fits it
      // into the client area and gives it that size again when there is
      // room.
      if (!sub->property("placed").toBool()) {
        // The property marks the sub-window so that only its first showing is sized. Later
        // showings keep whatever size it has by then.
        sub->setProperty("placed", true);
        sub->resize(sub->sizeHint().expandedTo(sub->minimumSizeHint()));
      }
      sub->show();
      sub->raise();
      main.mdiArea()->setActiveSubWindow(sub);
    }
    w->show();
    w->raise();
  }
  void hideWindow(const std::string& name) override {
    QWidget* w = main.window(name, false);
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->hide();
    else w->hide();
  }
  void selectionChanged() override {
    if (auto* s = loaded<frmSelection>("frmSelection")) s->refresh();
  }
  bool wizardMode() const override { return main.project().wizardMode; }
  bool noGenes() const override { return main.project().flags.noGenes; }
  bool genesDone() const override { return main.project().flags.genesDone; }
  void setBusy(bool busy) override { busy_.set(busy); }

  // Gives nullptr when no factory was registered for the panel. Otherwise the factory makes a new
  // widget under `parent` on each call.
  QWidget* panelPage(int panel, QWidget* parent) override {
    auto it = pages.find(panel);
    return it == pages.end() ? nullptr : it->second(parent);
  }

  // ---- GenesRunHost (the workspace's view)
  void showMessage(const std::string& text) override { static_cast<kw::Messages&>(messagesToMain).show(text); }
  void resetWindow() override {
    if (auto* g = loaded<frmGenes>("frmGenes")) g->clearResults();
  }
  void backToSelection(const SetupResult&) override {
    hideWindow("frmGenes");
    main.switchView(views::kGenes);
    showWindow("frmSelection");
  }
  // A loaded genetics window refreshes its results even when `show` is false. Only `show` switches
  // the view and brings the window forward.
  void resultsShown(const GenesDisplay&, bool show) override {
    if (auto* g = loaded<frmGenes>("frmGenes")) g->showResults();
    if (show) {
      main.switchView(views::kGenes);
      showWindow("frmGenes");
    }
  }

  MDIForm1& main;
  kw::MainMessages messagesToMain;
  kw::QtProgramStarter engine;
  QtKinlibSession library;
  kw::QtPollTimer timer;
  EngineConsole console;
  std::unique_ptr<GenesWorkspace> workspace;
  kw::BusyPointer busy_;
  std::map<int, std::function<QWidget*(QWidget*)>> pages;
};

// Data > Genetics > New Selection.
void newSelection(GeneticsParts& g) {
  GenesWorkspace& ws = *g.workspace;
  kw::Project& p = g.main.project();
  // The order of checks is no genetic data, then an analysis still pending. Either one stops with
  // a message before anything changes.
  if (p.flags.noGenes) {
    g.messages().show("You have not imported any genetic data!");
    return;
  }
  if (ws.run().pending()) {
    g.messages().show(kRunPendingMessage);
    return;
  }
  // After an analysis the pedigree is read again. If genesInit fails it has already shown its
  // failure, and the windows stay as they were.
  if (p.flags.genesDone) {
    // The selection starts over from the pedigree; the results of the last
    // analysis stay on show until the next one replaces them.
    p.flags.genesReload = false;
    if (!ws.genesInit(p.state.geneticFile).ok) return;
  } else if (ws.selectionListsEmpty()) {
    ws.readSelectionData(p.state.projectName);
  }
  g.hideWindow("frmGenes");
  g.main.switchView(views::kGenes);
  g.showWindow("frmSelection");
}

}  // namespace

GenesWorkspace& installGenetics(MDIForm1& main, DemographyLink& demog, const std::string& programFolder) {
  // An empty folder means the program's own. The main window, as QObject parent, owns and deletes
  // the parts, so `ws` stays valid as long as the main window.
  auto* parts = new GeneticsParts(main, &demog, programFolder.empty() ? textio::programFolder() : programFolder);
  GenesWorkspace& ws = *parts->workspace;
  main.session().workspaces().genetics = &ws;

  GenesFormsHost& host = *parts;
  main.registerWindow("frmGenes", [&ws, &host] { return new frmGenes(ws, host); }, true);
  main.registerWindow("frmSelection", [&ws, &host] { return new frmSelection(ws, host); }, true);
  // Both come to the middle of the client area each time they are activated.
  main.centreOnActivation("frmGenes");
  main.centreOnActivation("frmSelection");
  main.registerWindow("frmCreateIndividual", [&ws, &host] { return new frmCreateIndividual(ws, host); }, true);
  main.registerWindow("frmGenesOptions", [&ws, &host, &main] { return new frmGenesOptions(ws, host, &main); },
                      false);

  kw::GeneticsCalls& calls = main.geneticsCalls();
  calls.genesRerun = [&ws, &main] { ws.genesInit2(main.project().state.projectName, false); };
  calls.selectionListsEmpty = [&ws] { return ws.selectionListsEmpty(); };
  calls.readSelectionData = [&ws, &main] { ws.readSelectionData(main.project().state.projectName); };
  // The shell's genesInit goes to takeNewData, which also ends an analysis still under way on the
  // old data. The shell learns only whether the pedigree was taken.
  calls.genesInit = [&ws, &main] { return ws.takeNewData(main.project().state.geneticFile).ok; };
  calls.genesReset = [&ws] { ws.genesReset(); };
  calls.neRatioLine = [&ws] { return ws.neRatioLine(); };
  // The answer is not looked at: the tool bar says "Done!" in any case.
  calls.writePairwellFile = [parts] { parts->library.Varnel(); };
  calls.genesSelectPanel = [parts](int panel) {
    // The shell's panel number is lowered by one for showPanel, while openPanelAlone receives it
    // unchanged.
    if (auto* g = qobject_cast<frmGenes*>(parts->main.window("frmGenes"))) g->showPanel(panel - 1);
  };
  calls.genesOpenPanel = [parts](int panel) {
    if (auto* g = qobject_cast<frmGenes*>(parts->main.window("frmGenes"))) g->openPanelAlone(panel);
  };
  calls.genesShowFirstPanel = [parts] {
    if (auto* g = qobject_cast<frmGenes*>(parts->main.window("frmGenes"))) g->showTabbed();
  };

  // A missing menu item leaves the action unconnected. Passing `parts` as context ends the
  // connection when the parts are deleted.
  if (QAction* a = main.menuItem("menuGenesSelection"))
    QObject::connect(a, &QAction::triggered, parts, [parts] { newSelection(*parts); });
  if (QAction* a = main.menuItem("menuCensusNew"))
    QObject::connect(a, &QAction::triggered, parts, [parts] {
      CensusModel& c = parts->workspace->run().census();
      // The census is marked not loaded before prepCensus runs. It is shown only in a genetics
      // window that is already loaded.
      c.censusLoaded = false;
      c.prepCensus();
      if (auto* g = parts->loaded<frmGenes>("frmGenes")) g->showCensus();
    });
  return ws;
}

void setGenesPanelPage(MDIForm1& main, int panel, std::function<QWidget*(QWidget* parent)> make) {
  // findChild returns a QObject, so dynamic_cast recovers the parts. Before installGenetics there
  // is no such child and the call does nothing. A later page for the same panel replaces the
  // earlier one.
  auto* parts = dynamic_cast<GeneticsParts*>(main.findChild<QObject*>(kPartsName, Qt::FindDirectChildrenOnly));
  if (parts) parts->pages[panel] = std::move(make);
}

}  // namespace genetics
