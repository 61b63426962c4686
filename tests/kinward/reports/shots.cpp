// Saves pictures of the report side for a look by eye: the report viewer
// with a project's report (text, a grid, a window picture), the viewer in
// full screen, the save-as window, and the project-open window as File > Open
// Project shows it. Usage: kinward_reports_shots <folder> [<program folder>].
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>

#include "reports/FileCommands.h"
#include "reports/ReportInserter.h"
#include "reports/ReportsInstall.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "reports/frmViewer.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "textio.h"

// Starts the program with the report side installed, gives it a project name and folder by hand,
// and fills the report viewer with a line of text, a three-by-three grid sent twice and a captured
// label. It then saves PNG pictures of the main window, normal and full screen, then of the
// save-as window and of the project-open window. The pictures go to the folder in the first
// argument, or to the current folder. Each picture is taken only after settle has run pending
// events, and each window is cancelled before the next is shown.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? argv[1] : QDir::currentPath();
  auto save = [&](QWidget* w, const char* name) { w->grab().save(dir + "/" + name + ".png"); };
  // Ten rounds of pending events let the shows and layouts queued by the previous step finish
  // before a grab.
  auto settle = [&] {
    for (int i = 0; i < 10; ++i) app.processEvents();
  };

  MDIForm1* main = StartUp([](MDIForm1& m) { reports::installReports(m); });
  main->setEndProgram([] {});
  settle();
  main->unloadWindow("frmIntro");
  main->showProjectCommands();
  // No project file is written; only the state is set, so the windows have a name and folder to
  // show.
  main->project().state.projectName = "okapi";
  main->project().state.projectFolder = QDir::tempPath().toStdString();
  main->setWindowTitle("Kinward - okapi");
  auto* viewer = qobject_cast<frmViewer*>(main->window("frmViewer"));
  viewer->frame()->show();
  settle();
  main->fitReportViewer();

  SendToReport(QString("Okapi studbook, living population"), 3, nullptr, 0, -1);
  QStandardItemModel model(3, 3);
  model.setHorizontalHeaderLabels({"Stud", "Sex", "MK"});
  const char* cells[3][3] = {{"12", "M", "0.0312"}, {"15", "F", "0.0441"}, {"21", "F", "0.0298"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(cells[r][c]));
  reports::ModelGrid grid(&model, true);
  SendToReport(grid, 2, nullptr, 0, -1);
  SendToReport(grid, 4, nullptr, 0, -1);
  QLabel captured("  A window sent to the report  ");
  captured.setStyleSheet("background: #ffffe0; border: 1px solid gray; font-size: 14px");
  captured.resize(260, 50);
  // An empty source, with the label passed as the window whose picture goes into the report.
  SendToReport(reports::ReportSource(), 99, &captured, 0, -1);
  settle();
  save(main, "viewer");

  viewer->fullScreenClick();
  settle();
  save(main, "viewer_fullscreen");
  viewer->smallerClick();
  settle();

  frmSaveFileAs* w = frmSaveFileAs::ShowFileSave(*main, "Kinward File", "*.kwf", "okapi",
                                                 QDir::tempPath(), false);
  settle();
  save(w, "saveas");
  w->cmdCancel->click();
  settle();

  // The optional second argument is the folder handed to the project-open window; without it,
  // textio::programFolder() is used.
  const std::string program = argc > 2 ? argv[2] : textio::programFolder();
  frmProjectFileOpen* open = frmProjectFileOpen::ShowFileChoose(*main, program);
  settle();
  save(open, "projectopen");
  open->cmdCancel->click();
  settle();
  // main is deleted while app is still alive.
  delete main;
  return 0;
}
