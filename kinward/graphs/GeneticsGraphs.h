// The Graph menu's genetics routines, drawn from the genetics workspace's
// tables as they stand when the item is chosen.
#pragma once

namespace genetics {
class GenesWorkspace;
}

namespace graphs {

class Graphs;

void installGeneticsGraphs(Graphs& graphs, genetics::GenesWorkspace& genes);

}  // namespace graphs
