// The composition root: every part of the program put into one main window.
// The program calls it once at start-up; an end-to-end test calls it to get
// the program exactly as a user gets it.
#pragma once

#include <string>

class MDIForm1;

// Installs every part of the program into main, a freshly made main window
// (before it is first shown), over the program folder programFolder (the
// engines, the library, the glossary, the settings and the sample project).
void composeProgram(MDIForm1& main, const std::string& programFolder);
