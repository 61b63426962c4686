// The Graph menu's genetics routines and the custom graph builder, drawn
// from the genetics workspace's tables as they stand when asked for.
#pragma once

class MDIForm1;

namespace genetics {
class GenesWorkspace;
}

namespace graphs {

class Graphs;

void installGeneticsGraphs(MDIForm1& main, Graphs& graphs, genetics::GenesWorkspace& genes);

}  // namespace graphs
