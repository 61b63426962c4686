#include "create/frmWizardCreate.h"

namespace {

frmCreateNewProject::Services guidedServices(frmCreateNewProject::Services s) {
  s.guided = true;
  return s;
}

}  // namespace

frmWizardCreate::frmWizardCreate(Services services, QWidget* parent)
    : frmCreateNewProject(guidedServices(std::move(services)), parent) {
  setObjectName("frmWizardCreate");
}
