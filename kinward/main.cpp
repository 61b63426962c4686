#include <QApplication>

#include "shell/MDIForm1.h"

int main(int argc, char** argv) {
  // QApplication selects the user's locale for displayed numbers; every file
  // and library text formats its numbers through textio, which ignores it.
  QApplication app(argc, argv);
  MDIForm1 w;
  w.show();
  return app.exec();
}
