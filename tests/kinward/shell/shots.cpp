// Saves pictures of the shell's windows for a look by eye: the splash, the
// start screen in its frame, the frame with a project's tool bar, the about
// box and the overview panel. Usage: kinward_shell_shots <folder>.
#include <QApplication>
#include <cstdlib>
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
#include "reports/ReportsInstall.h"
#include "shell/frmPVW.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? argv[1] : QDir::currentPath();
  auto save = [&](QWidget* w, const char* name) { w->grab().save(dir + "/" + name + ".png"); };

  auto* splash = new frmLoading(nullptr);  // deletes itself when closed
  save(splash, "splash");

  MDIForm1* main = StartUp([](MDIForm1& m) { reports::installReports(m); });
  main->setEndProgram([] {});
  for (int i = 0; i < 10; ++i) app.processEvents();
  save(main, "start");

  auto* about = new frmAbout(main);  // deletes itself when closed
  about->show();
  app.processEvents();
  save(about, "about");
  about->close();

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
  for (QMenu* m : main->findChildren<QMenu*>()) m->hide();
  // The report view as a project shows it; the frame stays on screen for a
  // while so that a screen capture can take it.
  main->toolbarClick("ssClipboard");
  main->fitReportViewer();
  QTimer::singleShot(argc > 2 ? std::atoi(argv[2]) : 0, &app, &QApplication::quit);
  return app.exec();
}
