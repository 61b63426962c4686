#include <QApplication>

#include "program/Composition.h"
#include "shell/StartUp.h"
#include "textio.h"

int main(int argc, char** argv) {
  // QApplication selects the user's locale for displayed numbers; every file
  // and library text formats its numbers through textio, which ignores it.
  QApplication app(argc, argv);
  app.setApplicationName("Kinward");
  // The composition root (composeProgram) says how each part gets its host.
  SubMain([](MDIForm1& main) { composeProgram(main, textio::programFolder()); });
  return app.exec();
}
