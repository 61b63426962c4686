#include "pairing/PairingInstall.h"

#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QTableWidget>

#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenes.h"
#include "pairing/PairingModel.h"
#include "shell/MDIForm1.h"
#include "shell/frmPVW.h"

namespace pairing {

namespace {

QString q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

void showGrid(QTableWidget* t, const ListGrid& g) {
  if (!t) return;
  const int columns = g.rows.empty() ? t->columnCount() : static_cast<int>(g.rows[0].size());
  t->setUpdatesEnabled(false);
  t->setColumnCount(columns);
  t->setRowCount(g.rowCount());
  for (int r = 0; r < g.rowCount(); ++r)
    for (int c = 0; c < columns && c < static_cast<int>(g.rows[size_t(r)].size()); ++c) {
      auto* item = new QTableWidgetItem(q(g.rows[size_t(r)][size_t(c)]));
      if (g.red[size_t(r)]) item->setForeground(Qt::red);
      t->setItem(r, c, item);
    }
  t->setUpdatesEnabled(true);
}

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
    if (!g || !model) return;
    for (QLabel* l : {g->lblGenesN, g->lblNumPairs, g->lblGD, g->lblMK, g->lblMeanF, g->lblfge, g->lblPercentKnown}) {
      auto it = model->labels.find(l->objectName().toStdString());
      if (it != model->labels.end() && !it->second.empty()) l->setText(q(it->second));
    }
    showGrid(g->VSMate1, model->VSMate1);
    showGrid(g->VSMate2, model->VSMate2);
    showGrid(g->VSCullCurrent, model->VSCullCurrent);
    g->listOffspring->clear();
    for (const std::string& e : model->listOffspring) g->listOffspring->addItem(q(e));
    g->listCulled->clear();
    for (const CulledEntry& e : model->listCulled) g->listCulled->addItem(q(e.id));
  }
  PairingModel* model = nullptr;

 private:
  QPointer<MDIForm1> main_;
};

struct PairingParts : QObject {
  PairingParts(MDIForm1& main, genetics::GenesWorkspace& genes, genetics::DemographyLink& demog)
      : QObject(&main), host(main),
        model(genes.model(), genes.window(), genes.library(), demog, main.project().labels, host) {
    host.model = &model;
  }
  MainHost host;
  PairingModel model;
};

}  // namespace

PairingModel& installPairing(MDIForm1& main, genetics::GenesWorkspace& genes,
                             genetics::DemographyLink& demog) {
  auto* parts = new PairingParts(main, genes, demog);
  genes.setPairingScreens(&parts->model);
  return parts->model;
}

}  // namespace pairing
