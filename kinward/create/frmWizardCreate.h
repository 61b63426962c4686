// "Create New Project" in guided mode: the new-project window as a window of
// the main window's client area, without Create and Cancel. Guided mode shows
// it at its project step and creates the project when the user moves on; an
// entry refused leaves it on screen with what the user typed.
#pragma once

#include "create/frmCreateNewProject.h"

class frmWizardCreate : public frmCreateNewProject {
  Q_OBJECT
 public:
  frmWizardCreate(Services services, QWidget* parent);

  // Validates the entries as the plain window does and creates the project;
  // false when the creation ended with the window on screen.
  bool createProj();
};
