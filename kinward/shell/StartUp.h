// The program's start: the splash, then the start-up body, which loads the
// main window in its no-project state and puts the start screen over it.
#pragma once

#include <functional>

class MDIForm1;

// Puts the other parts of the program into a freshly made main window (their
// windows, workspaces and commands), before it is first shown.
using Installer = std::function<void(MDIForm1&)>;

// Shows the splash; its activation runs StartUp and closes it.
void SubMain(Installer install = {});

// The start-up body. Makes the main window, puts the other parts into it,
// shows it with the start screen and sets the start values. Returns the
// window; the program runs it once, a test once per main window it wants.
MDIForm1* StartUp(const Installer& install = {});
