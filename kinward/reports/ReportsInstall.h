// Puts the report side into the main window: the report viewer as a window
// the main window loads by name, the report document in the project's
// session, the inserter's way to the report, and the File and Report menus'
// commands.
#pragma once

class MDIForm1;

namespace reports {

void installReports(MDIForm1& main);

}  // namespace reports
