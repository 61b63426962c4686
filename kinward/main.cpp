#include <QApplication>

#include "create/frmCreateFolder.h"
#include "create/frmCreateNewProject.h"
#include "reports/FileCommands.h"
#include "reports/ReportsInstall.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"

int main(int argc, char** argv) {
  // QApplication selects the user's locale for displayed numbers; every file
  // and library text formats its numbers through textio, which ignores it.
  QApplication app(argc, argv);
  app.setApplicationName("Kinward");
  // Each part of the program that has windows or commands of its own puts
  // them into the main window here.
  SubMain([](MDIForm1& main) {
    reports::installReports(main);
    creation::installProjectCreation(main);
    reports::fileCommands(main)->showNewProject = [](bool closeFirst) {
      creation::showNewProject(closeFirst);
    };
    frmSaveFileAs::createFolder = [](QWidget* parent, const QString& below) {
      return frmCreateFolder::createFolderBelow(parent, below);
    };
  });
  return app.exec();
}
