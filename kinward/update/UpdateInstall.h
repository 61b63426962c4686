// Puts the update check into the main window: its windows, made with the
// update server of the program folder's settings file. The Help menu's entry
// is offered only when a server is configured.
#pragma once

#include "update/UpdateCheck.h"

class MDIForm1;

namespace update {

void installUpdateCheck(MDIForm1& main);
// The same with the given server and install folder.
void installUpdateCheck(MDIForm1& main, const Settings& settings);

}  // namespace update
