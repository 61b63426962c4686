#include <QApplication>

#include "shell/StartUp.h"

int main(int argc, char** argv) {
  // QApplication selects the user's locale for displayed numbers; every file
  // and library text formats its numbers through textio, which ignores it.
  QApplication app(argc, argv);
  app.setApplicationName("Kinward");
  SubMain();
  return app.exec();
}
