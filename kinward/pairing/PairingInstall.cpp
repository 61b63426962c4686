#include "pairing/PairingInstall.h"

#include <QObject>
#include <QPointer>

#include "genetics/GenesWorkspace.h"
#include "pairing/PairingModel.h"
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
  void changed() override {
    if (!main_) return;
    if (auto* pvw = qobject_cast<frmPVW*>(main_->window("frmPVW", false))) pvw->loadValues();
  }

 private:
  QPointer<MDIForm1> main_;
};

struct PairingParts : QObject {
  PairingParts(MDIForm1& main, genetics::GenesWorkspace& genes, genetics::DemographyLink& demog)
      : QObject(&main), host(main),
        model(genes.model(), genes.window(), genes.library(), demog, main.project().labels, host) {}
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
