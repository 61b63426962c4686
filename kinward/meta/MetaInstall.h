// Puts the metapopulation workspace into the main window: the library's
// subpopulation calls, the workspace registered with the project session so
// that saving, opening and closing reach it, the window and the comparison
// window, and the main window's pop-up menu of a drop wired to the window.
#pragma once

#include <string>

class MDIForm1;

namespace genetics {
class GenesWorkspace;
}

namespace meta {

class MetaWorkspace;

// The workspace lives as long as the main window. The library is found in
// programFolder (empty: the program's own folder).
MetaWorkspace& installMetapopulation(MDIForm1& main, genetics::GenesWorkspace& genes,
                                     const std::string& programFolder = {});

}  // namespace meta
