// The composition root: every part of the program put into one main window.
// The program calls it once at start-up; an end-to-end test calls it to get
// the program exactly as a user gets it.
#pragma once

#include <string>

class MDIForm1;

namespace creation {
struct CreationWorkspaces;
}
namespace demography {
class DemogWorkspace;
}
namespace genetics {
class GenesWorkspace;
}

// Installs every part of the program into main, a freshly made main window
// (before it is first shown), over the program folder programFolder (the
// engines, the library, the glossary, the settings and the sample project).
void composeProgram(MDIForm1& main, const std::string& programFolder);

// The procedures a new project's set-up calls, joined to the demography and
// genetics workspaces as composeProgram joins them (a null workspace leaves
// its procedures empty). For a test that installs some of the parts only.
void joinCreation(creation::CreationWorkspaces& created, demography::DemogWorkspace* demog,
                  genetics::GenesWorkspace* genes);
