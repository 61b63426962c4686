// Puts the graph side into the main window: the graph windows owned by it,
// the Graph menu's requests, the pop-up's relay on the main window's timer,
// the print box of the File commands and the custom builder by name.
#pragma once

class MDIForm1;

namespace graphs {

class Graphs;

// The graph side lives as long as the main window.
Graphs& installGraphs(MDIForm1& main);

}  // namespace graphs
