/*
 * Creates the pairing model together with a host. The host sends the model's messages to the main
 * window. On each change it reloads the overview panel, copies the model's summary labels into the
 * genetics window and redraws that window's pairing and removal pages. The parts are a QObject
 * child of the main window, so they live as long as it does. installPairing registers page
 * factories for the genetics window's panels 5 and 6 and ties the main window's rank choice to
 * both mate lists.
 */
#include "pairing/PairingInstall.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

#include "genetics/GenesWorkspace.h"
#include "genetics/GeneticsInstall.h"
#include "genetics/frmGenes.h"
#include "shell/SingleByteText.h"
#include "pairing/PairingModel.h"
#include "pairing/PairingPages.h"
#include "shell/MDIForm1.h"
#include "shell/frmPVW.h"

namespace pairing {

namespace {

class MainHost : public PairingHost {
 public:
  explicit MainHost(MDIForm1& main) : main_(&main) {}
  void showMessage(const std::string& text) override {
    if (main_) main_->messages().show(text, kw::Messages::Icon::None);
  }
  // The overview panel and the genetics window show the model's summary,
  // lists and decisions.
  void changed() override {
    if (!main_) return;
    if (auto* pvw = qobject_cast<frmPVW*>(main_->window("frmPVW", false))) pvw->loadValues();
    auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
    // model stays null until PairingParts' constructor sets it. Until then a change refreshes only
    // the overview panel.
    if (!g || !model) return;
    for (QLabel* l : {g->lblGenesN, g->lblNumPairs, g->lblGD, g->lblMK, g->lblMeanF, g->lblfge, g->lblPercentKnown}) {
      auto it = model->labels.find(l->objectName().toStdString());
      // A label the model has left empty is skipped, so the window keeps its previous caption.
      if (it != model->labels.end() && !it->second.empty()) l->setText(kw::singleByteText(it->second));
    }
    for (auto* page : g->findChildren<PairingPage*>()) page->showModel();
    for (auto* page : g->findChildren<CullPage*>()) page->showModel();
  }
  PairingModel* model = nullptr;

 private:
  // QPointer becomes null once the main window is destroyed, so messages and changes reported
  // after that do nothing.
  QPointer<MDIForm1> main_;
};

struct PairingParts : QObject {
  PairingParts(MDIForm1& main, genetics::GenesWorkspace& genes, genetics::DemographyLink& demog)
      : QObject(&main), host(main),
        model(genes.model(), genes.window(), genes.library(), demog, main.project().labels, host) {
    host.model = &model;
    model.keepBoxesIn(main.project().windows);
  }
  MainHost host;
  PairingModel model;
};

}  // namespace

PairingModel& installPairing(MDIForm1& main, genetics::GenesWorkspace& genes,
                             genetics::DemographyLink& demog) {
  auto* parts = new PairingParts(main, genes, demog);
  genes.setPairingScreens(&parts->model);
  // The genetics window shows the two screens on its pairing and removal
  // panels.
  PairingModel& model = parts->model;
  // The file imports' open box starts in the open project's folder.
  MDIForm1* window = &main;
  // Read each time a page needs it, so the folder is that of the project open at that moment, not
  // at install.
  auto folder = [window] { return window->project().state.projectFolder; };
  genetics::setGenesPanelPage(main, 5, [&model, folder](QWidget* parent) {
    auto* page = new PairingPage(model, parent);
    page->projectFolder = folder;
    return page;
  });
  genetics::setGenesPanelPage(main, 6, [&model, folder](QWidget* parent) {
    auto* page = new CullPage(model, parent);
    page->projectFolder = folder;
    return page;
  });
  // "Rank Data By": both mate lists take the chosen measure.
  QObject::connect(&main, &MDIForm1::rankByChosen, parts,
                   [&model](const QString& key) { model.chooseMeasure(key.toStdString()); });
  return parts->model;
}

}  // namespace pairing
