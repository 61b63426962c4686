#include "meta/MetaInstall.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "genetics/GenesWorkspace.h"
#include "meta/QtSubpopLibrary.h"
#include "meta/frmMeta.h"
#include "meta/frmMetaCompare.h"
#include "meta/frmSubPopName.h"
#include "shell/MDIForm1.h"
#include "shell/MainMessages.h"

namespace meta {

namespace {

struct MetaParts : QObject {
  MetaParts(MDIForm1& main, const std::string& folder)
      : QObject(&main), messages(main), library(folder), workspace(library, messages) {}
  kw::MainMessages messages;
  QtSubpopLibrary library;
  MetaWorkspace workspace;
};

}  // namespace

MetaWorkspace& installMetapopulation(MDIForm1& main, genetics::GenesWorkspace& genes, const std::string& programFolder) {
  const std::string folder =
      programFolder.empty() ? QCoreApplication::applicationDirPath().toStdString() : programFolder;
  auto* parts = new MetaParts(main, folder);
  main.session().workspaces().metapopulation = &parts->workspace;

  MDIForm1* m = &main;
  genetics::GenesWorkspace* g = &genes;
  MetaServices s;
  s.workspace = &parts->workspace;
  s.messages = &parts->messages;
  s.individuals = [g] { return &g->model().individuals; };
  s.summary = [g] { return g->model().genSummary; };
  s.projectName = [m] { return m->project().state.projectName; };
  s.showMoveMenu = [m](const QPoint& at) {
    if (QMenu* menu = m->menu("menuPopupMoveMenu")) menu->exec(at);
  };
  s.askName = [msg = &parts->messages](QWidget* parent) { return frmSubPopName::askName(parent, *msg); };
  s.showCompare = [m, ws = &parts->workspace](QWidget*) {
    if (auto* c = qobject_cast<frmMetaCompare*>(m->window("frmMetaCompare"))) {
      c->prepCompare(ws->model());
      c->exec();
    }
  };
  main.registerWindow("frmMeta", [s] { return new frmMeta(s); }, true);
  // Like the other workspaces' windows, it comes to the middle of the client
  // area each time it is activated.
  main.centreOnActivation("frmMeta");
  // The view's figures follow the genetic results; a view not yet loaded
  // takes them when it is first shown.
  genes.onResultsChanged([m](bool loaded) {
    if (auto* w = qobject_cast<frmMeta*>(m->window("frmMeta", false))) w->resultsChanged(loaded);
  });
  main.registerWindow("frmMetaCompare", [m] { return new frmMetaCompare(m); }, false);

  // The pop-up menu of a drop belongs to the main window; its items act on
  // the drop in hand in the metapopulation window.
  auto onMeta = [m](void (frmMeta::*action)()) {
    return [m, action] {
      if (auto* w = qobject_cast<frmMeta*>(m->window("frmMeta", false))) (w->*action)();
    };
  };
  const std::pair<const char*, void (frmMeta::*)()> items[] = {
      {"menuPopupCopy", &frmMeta::copyIndividuals},
      {"menuPopupMove", &frmMeta::moveIndividuals},
      {"menuPopupTestCopy", &frmMeta::testCopy},
      {"menuPopupTestMove", &frmMeta::testMove},
  };
  for (const auto& [name, action] : items)
    if (QAction* a = main.menuItem(name)) QObject::connect(a, &QAction::triggered, parts, onMeta(action));
  return parts->workspace;
}

}  // namespace meta
