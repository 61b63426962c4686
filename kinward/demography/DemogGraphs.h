// The Graph menu's demography graphs: the observed against the model life
// table's mx, px and lx of a sex, both sexes' reproductive values, and the
// projected totals, drawn from the model as it stands.
#pragma once

namespace graphs {
class Graphs;
}

namespace demography {

class DemogModel;

void registerDemogGraphs(graphs::Graphs& graphs, DemogModel& model);

}  // namespace demography
