// The Graph menu's demography graphs: the observed against the model life
// table's mx, px and lx of a sex, both sexes' reproductive values, and the
// projected totals, drawn from the model as it stands.
#pragma once

#include <vector>

namespace graphs {
class Graphs;
}

namespace demography {

class DemogModel;

void registerDemogGraphs(graphs::Graphs& graphs, DemogModel& model);

// The custom graph builder's demography sets in its list order: the
// projected totals, the counts per age class, the stable distribution, the
// observed and model lx, the model vx and ex, the observed and model mx,
// each male then female. Age-class tables hold classes 0 to numAgeClasses,
// the projections years 0 to numYears (a year a sex's series does not reach
// is NaN, a gap), each with the spare entry after its last class or year.
// Empty while the model has no demographic data, so that no set outlives
// its project.
std::vector<std::vector<float>> customGraphTables(const DemogModel& model);

}  // namespace demography
