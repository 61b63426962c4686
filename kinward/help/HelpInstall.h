// Puts help into the main window: writes the help document at start-up and
// loads the help window hidden, keeps the glossary that project set-up opens
// and the program's end closes, and answers the Help menu's Definition item.
#pragma once

#include <string>

class MDIForm1;
class QWidget;

namespace kw {
class Glossary;
}

namespace help {

// The glossary database: <programFolder>/gendict.db
std::string glossaryPath(const std::string& programFolder);

// The program folder is the running program's unless a test gives its own.
void installHelp(MDIForm1& main);
void installHelp(MDIForm1& main, const std::string& programFolder);

// The Definition item: shows the glossary window, then looks up the text
// selected in the focused text box of the active child window, if any.
void definitionCommand(MDIForm1& main);

}  // namespace help
