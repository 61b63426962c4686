// The whole program as its main() composes it, for the tests that drive it
// end to end: its messages go to the given double, and the main window lives
// until the test deletes it.
#pragma once

#include <QPointer>

#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/Messages.h"
#include "shell/StartUp.h"
#include "testsupport.h"

namespace kwtest {

inline QPointer<MDIForm1> startComposedProgram(kw::Messages& messages) {
  QPointer<MDIForm1> main = StartUp([](MDIForm1& m) { composeProgram(m, programDir()); });
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  main->setMessages(&messages);
  return main;
}

}  // namespace kwtest
