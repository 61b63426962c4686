// The program's start: the splash, then the start-up body, which loads the
// main window in its no-project state and puts the start screen over it.
#pragma once

class MDIForm1;

// Shows the splash; its activation runs startUp and closes it.
void SubMain();

// The start-up body. Makes the main window (when there is none yet), shows
// it with the start screen, and sets the start values. Returns the window.
MDIForm1* StartUp();
