#include "StartUp.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/MDIForm1.h"
#include "shell/frmIntro.h"
#include "shell/frmLoading.h"

void SubMain(Installer install) {
  auto* splash = new frmLoading([install] { StartUp(install); });
  splash->show();
}

MDIForm1* StartUp(const Installer& install) {
  auto* main = new MDIForm1;
  // The program ends with its main window.
  main->setAttribute(Qt::WA_DeleteOnClose);
  if (install) install(*main);
  main->menuState().applyStartUp();
  main->syncMenus();
  main->picToolBar->hide();
  main->show();
  // The keyboard comes to the program as it starts, also where no window
  // manager hands it over.
  main->activateWindow();

  auto* intro = new frmIntro(main);
  QMdiSubWindow* sub = main->addChild(intro, Qt::FramelessWindowHint);
  sub->setObjectName("frmIntroFrame");
  main->centreStartScreen();
  sub->show();

  main->resetView();
  views::graphMode = -1;
  main->dialogStack().clear();
  return main;
}
