// The demography's tables as the custom graph builder reads them, and the
// Graph menu's projections drawn from the model.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "GraphView.h"
#include "demogtest.h"
#include "demography/DemogGraphs.h"
#include "graphs/CustomGraph.h"
#include "graphs/Graphs.h"
#include "graphs/frmGraphSetup.h"

using namespace demography;
using namespace demogtest;

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x); }

TEST(DemogGraphs, TheCustomBuildersTablesAreTheWorkspacesOwnInListOrder) {
  Loaded d;
  d.model.smoothOnce(true);  // the male model table now differs from the observed one
  const DemogState& s = d.model.state();
  const int n = d.model.numAgeClasses();
  ASSERT_GT(n, 2);
  const std::vector<std::vector<float>> t = customGraphTables(d.model);
  ASSERT_EQ(t.size(), 18u);
  // Years 0 to T and the spare entry after them.
  const std::size_t T = at(d.model.numYears());
  for (std::size_t k : {0u, 1u}) {
    const std::vector<float>& proj = k == 0 ? s.male.Proj : s.female.Proj;
    ASSERT_EQ(proj.size(), T + 1);
    ASSERT_EQ(t[k].size(), T + 2) << k;
    EXPECT_TRUE(std::equal(proj.begin(), proj.end(), t[k].begin())) << k;
  }
  const Table* tables[] = {&s.ages.AxMale, &s.ages.AxFemale, &s.male.StableAge, &s.female.StableAge,
                           &s.male.LxActual, &s.female.LxActual, &s.male.LxSmooth, &s.female.LxSmooth,
                           &s.male.Vx, &s.female.Vx, &s.male.Ex, &s.female.Ex, &s.male.MxActual,
                           &s.female.MxActual, &s.male.MxSmooth, &s.female.MxSmooth};
  for (std::size_t k = 0; k < 16; ++k) {
    ASSERT_EQ(t[k + 2].size(), at(n) + 1) << k;
    EXPECT_TRUE(std::equal(t[k + 2].begin(), t[k + 2].end(), tables[k]->begin())) << k;
  }
  // The observed and the smoothed male lx differ, so a swap of the two shows.
  EXPECT_NE(t[6], t[8]);
  // A closed project leaves nothing for the builder to draw.
  d.model.clear();
  EXPECT_TRUE(customGraphTables(d.model).empty());
}

// The loris projections as the Graph menu draws them: every year 0 to T at
// its own point, labelled with its year, its value the projected total; the
// custom builder's projection sets the same. After a tab projects more
// years for one sex only, the other sex's years it does not reach are gaps.
TEST(DemogGraphs, TheProjectionsAreDrawnForEveryYearFromTheStartToTheLast) {
  Loaded d(kwtest::sharedData("loris/floris.prn"), kwtest::sharedData("loris/mloris.prn"));
  ASSERT_TRUE(d.model.state().male.Proj.size() > 1) << (d.messages.shown.empty() ? "" : d.messages.shown[0]);
  demogtest::RecordingMessages shown;
  graphs::GraphsHost host;
  host.messages = [&shown]() -> kw::Messages& { return shown; };
  graphs::Graphs g(std::move(host));
  registerDemogGraphs(g, d.model);
  const DemogState& s = d.model.state();

  auto check = [&](int which, const char* when) {
    const int T = d.model.numYears();
    g.graphRequested("plotProjection", which);
    frmGraphSetup* dialog = g.setupDialog(false);
    ASSERT_TRUE(dialog && dialog->isVisible()) << when << (shown.shown.empty() ? "" : shown.shown[0]);
    const graph::Graph& drawn = dialog->Graph1->drawn();
    ASSERT_EQ(drawn.numPoints(), T + 1) << when << " " << which;
    std::vector<const std::vector<float>*> sets;
    if (which != 2) sets.push_back(&s.male.Proj);
    if (which != 1) sets.push_back(&s.female.Proj);
    ASSERT_EQ(drawn.numSets(), static_cast<int>(sets.size())) << when;
    for (int t = 0; t <= T; ++t) {
      EXPECT_EQ(drawn.label(t + 1), QString::number(t)) << when;
      for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::vector<float>& proj = *sets[k];
        const double v = drawn.value(static_cast<int>(k) + 1, t + 1);
        if (at(t) < proj.size())
          EXPECT_FLOAT_EQ(static_cast<float>(v), proj[at(t)]) << when << " set " << k << " year " << t;
        else
          EXPECT_TRUE(std::isnan(v)) << when << " set " << k << " year " << t << " not projected: " << v;
      }
    }
    g.unloadSetup();
    QApplication::processEvents();
  };
  for (int which : {0, 1, 2}) check(which, "as set up");
  ASSERT_EQ(s.male.Proj.size(), at(d.model.numYears()) + 1);

  // The custom builder's projection sets: the same years, numbered from 0.
  graphs::CustomSources sources;
  sources.demography = customGraphTables(d.model);
  const graphs::CustomLine line = graphs::buildCustomLine({0, 1}, -1, false, sources);
  ASSERT_TRUE(line.message.empty()) << line.message;
  const std::size_t T = at(d.model.numYears());
  ASSERT_EQ(line.store.graphLabels.size(), T + 2);
  EXPECT_EQ(line.store.graphLabels[T], QString::number(static_cast<int>(T)));
  for (std::size_t k : {0u, 1u}) {
    const std::vector<float>& proj = k == 0 ? s.male.Proj : s.female.Proj;
    ASSERT_EQ(line.store.graphSeries[k].values.size(), T + 2) << k;
    for (std::size_t t = 0; t <= T; ++t) EXPECT_EQ(line.store.graphSeries[k].values[t], proj[t]) << k << " " << t;
  }

  // The male tab projects 30 years, the female one still 20; then the male
  // tab is narrowed to 10, its series keeping their length.
  ASSERT_EQ(d.model.changeNumYears(ProjectionTab::Male, "30", false), Edit::Accepted);
  ASSERT_EQ(s.female.Proj.size(), 21u);
  check(0, "males widened");
  ASSERT_EQ(d.model.changeNumYears(ProjectionTab::Male, "10", false), Edit::Accepted);
  ASSERT_GT(s.male.Proj.size(), 11u);
  for (int which : {0, 1, 2}) check(which, "males narrowed");
  EXPECT_TRUE(shown.shown.empty()) << shown.shown[0];
}

}  // namespace
