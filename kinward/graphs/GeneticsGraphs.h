// The Graph menu's genetics routines and the custom graph builder, drawn
// from the genetics workspace's tables as they stand when asked for.
#pragma once

#include <functional>
#include <vector>

class MDIForm1;

namespace genetics {
class GenesWorkspace;
}

namespace graphs {

class Graphs;

// demography gives the custom builder's demography sets as they stand
// (CustomSources::demography); without it those sets have no data.
void installGeneticsGraphs(MDIForm1& main, Graphs& graphs, genetics::GenesWorkspace& genes,
                           std::function<std::vector<std::vector<float>>()> demography = {});

}  // namespace graphs
