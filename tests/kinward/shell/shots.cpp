// Saves pictures of the shell's windows for a look by eye: the splash, the
// start screen in its frame, the frame with a project's tool bar, the about
// box and the overview panel. Usage: kinward_shell_shots <folder>.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "shell/frmAbout.h"
#include "shell/frmLoading.h"
#include "shell/frmPVW.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? argv[1] : QDir::currentPath();
  auto save = [&](QWidget* w, const char* name) { w->grab().save(dir + "/" + name + ".png"); };

  frmLoading splash(nullptr);
  save(&splash, "splash");

  MDIForm1* main = StartUp();
  main->setEndProgram([] {});
  for (int i = 0; i < 10; ++i) app.processEvents();
  save(main, "start");

  frmAbout about(main);
  about.show();
  app.processEvents();
  save(&about, "about");
  about.hide();

  auto* pvw = qobject_cast<frmPVW*>(main->window("frmPVW"));
  pvw->lblN->setText("27");
  pvw->lblImportance->setText("done!");
  pvw->lblImportance->setColour(49152);
  pvw->show();
  app.processEvents();
  save(pvw, "pvw");
  pvw->hide();

  main->unloadWindow("frmIntro");
  main->showProjectCommands();
  main->setWindowTitle("Kinward - okapi");
  for (int i = 0; i < 10; ++i) app.processEvents();
  main->lblHelp->setText("Click here to create and adjust population management goals.");
  save(main, "project");

  QMenu* graph = main->menu("menuGraph");
  graph->popup(main->mapToGlobal(QPoint(80, 20)));
  app.processEvents();
  save(graph, "graph_menu");
  main->menu("menuGenetics")->popup(main->mapToGlobal(QPoint(240, 40)));
  app.processEvents();
  save(main->menu("menuGenetics"), "graph_genetics_menu");
  main->menu("menuData")->popup(main->mapToGlobal(QPoint(40, 20)));
  app.processEvents();
  save(main->menu("menuData"), "data_menu");
  main->menu("menuFile")->popup(main->mapToGlobal(QPoint(0, 20)));
  app.processEvents();
  save(main->menu("menuFile"), "file_menu");
  return 0;
}
