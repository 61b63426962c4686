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

// The glossary database: <program folder>/gendict.db
std::string glossaryPath();

void installHelp(MDIForm1& main);

// The Definition item: shows the glossary window, then looks up the text
// selected in the focused text box of the active child window, if any.
void definitionCommand(MDIForm1& main);

}  // namespace help
