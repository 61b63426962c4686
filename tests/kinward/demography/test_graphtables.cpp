// The demography's tables as the custom graph builder reads them.
#include <gtest/gtest.h>

#include <algorithm>

#include "demogtest.h"
#include "demography/DemogGraphs.h"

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
  EXPECT_EQ(t[0], s.male.Proj);
  EXPECT_EQ(t[1], s.female.Proj);
  EXPECT_EQ(t[0].size(), at(d.model.numYears()) + 1);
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

}  // namespace
