/*
 * The guided new-project window: it passes on the given services with guided set, and reports the
 * creation's result as a bool.
 */
#include "create/frmWizardCreate.h"

namespace {

frmCreateNewProject::Services guidedServices(frmCreateNewProject::Services s) {
  s.guided = true;
  return s;
}

}  // namespace

bool frmWizardCreate::createProj() {
  using R = creation::ProjectCreation::Result;
  const R r = create();
  // Finished and Converting both count as success; every other result gives false.
  return r == R::Finished || r == R::Converting;
}

frmWizardCreate::frmWizardCreate(Services services, QWidget* parent)
    : frmCreateNewProject(guidedServices(std::move(services)), parent) {
  setObjectName("frmWizardCreate");
}
