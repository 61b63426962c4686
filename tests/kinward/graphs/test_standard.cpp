// The standard graphs built from small genetics tables: what each Graph menu
// routine would draw (points, labels, names, titles) or the message it
// shows instead, and the histogram of a population whose kinships are all
// tiny.
#include <gtest/gtest.h>

#include <cmath>

#include <QLocale>

#include "graphs/StandardGraphs.h"

namespace {

using graphs::StandardGraph;
using Kind = graphs::StandardGraph::Kind;

// Builds a QString vector from literals for comparisons with label lists.
std::vector<QString> qs(std::initializer_list<const char*> l) {
  std::vector<QString> v;
  for (const char* s : l) v.push_back(s);
  return v;
}

// Three tally years in which each column holds different values, so a graph drawn from the wrong
// column would fail.
genetics::HistoryRec tally() {
  genetics::HistoryRec h;
  h.year = {1995, 1996, 1997};
  h.founders = {4, 5, 6};
  h.livingDesc = {10, 11, 12};
  h.FGE = {2.5f, 2.75f, 3.0f};
  h.GD = {0.81f, 0.83f, 0.85f};
  h.meanF = {0.01f, 0.02f, 0.03f};
  return h;
}

// Each column gives a line graph with one point per year, followed by a spare 0 value and an empty
// label.
TEST(StandardGraphs, TallyGraphsGiveOnePointPerYearWithItsOwnValue) {
  struct Case {
    graphs::TallyColumn column;
    std::vector<float> values;
    const char* title;
    const char* left;
  } cases[] = {
      {graphs::TallyColumn::GD, {0.81f, 0.83f, 0.85f, 0}, "Genetic Diversity vs. Time", "GD"},
      {graphs::TallyColumn::Founders, {4, 5, 6, 0}, "Number of Founders vs. Time", "# Founders"},
      {graphs::TallyColumn::FGE, {2.5f, 2.75f, 3.0f, 0}, "Founder Genome Equivalents vs. Time", "f.g.e."},
      {graphs::TallyColumn::MeanF, {0.01f, 0.02f, 0.03f, 0}, "Mean Inbreeding vs. Time", "Inbreeding (F)"},
  };
  for (const Case& c : cases) {
    const StandardGraph g = graphs::tallyGraph(tally(), c.column);
    ASSERT_EQ(g.kind, Kind::Graph) << c.title;
    EXPECT_EQ(g.graphType, graphs::kLine);
    EXPECT_EQ(g.title, c.title);
    EXPECT_EQ(g.leftTitle, c.left);
    EXPECT_EQ(g.bottomTitle, "Year");
    EXPECT_TRUE(g.useLabels);
    EXPECT_EQ(g.labels, qs({"1995", "1996", "1997", ""}));
    ASSERT_EQ(g.series.size(), 1u);
    EXPECT_EQ(g.series[0].values, c.values) << c.title;
    EXPECT_TRUE(g.series[0].name.isEmpty());
  }
}

// Setting founders and living descendants to 0 marks 1996 as a year without animals. The GD, FGE
// and mean-F lines must hold NaN at index 1 while their neighbours stay numbers.
TEST(StandardGraphs, ATallyYearWithNoAnimalsIsLeftOutOfTheLine) {
  // 1996 counted no animal: the tally writes gene diversity 0, mean
  // inbreeding 1 and 0.5 genome equivalents there.
  genetics::HistoryRec h = tally();
  h.founders[1] = 0;
  h.livingDesc[1] = 0;
  h.FGE[1] = 0.5f;
  h.GD[1] = 0;
  h.meanF[1] = 1;
  for (graphs::TallyColumn c : {graphs::TallyColumn::GD, graphs::TallyColumn::FGE, graphs::TallyColumn::MeanF}) {
    const StandardGraph g = graphs::tallyGraph(h, c);
    ASSERT_EQ(g.kind, Kind::Graph);
    ASSERT_EQ(g.series[0].values.size(), 4u);
    EXPECT_TRUE(std::isnan(g.series[0].values[1])) << g.title.toStdString();
    EXPECT_FALSE(std::isnan(g.series[0].values[0]));
    EXPECT_FALSE(std::isnan(g.series[0].values[2]));
    EXPECT_EQ(g.labels, qs({"1995", "1996", "1997", ""}));
  }
  // No founders in a year with no animals is a true count.
  EXPECT_EQ(graphs::tallyGraph(h, graphs::TallyColumn::Founders).series[0].values, (std::vector<float>{4, 0, 6, 0}));
  // A population whose gene diversity is lost while animals live still plots it.
  h.livingDesc[1] = 3;
  EXPECT_EQ(graphs::tallyGraph(h, graphs::TallyColumn::GD).series[0].values[1], 0.0f);
}

// Records 1 to 5 get distinct IDs and stats that vary with k. Record 0 must not appear, so every
// graph has 5 bars with labels in table order, then an empty label and a spare 0.
TEST(StandardGraphs, FounderGraphsGiveOneBarPerFounderInTheTablesOrder) {
  std::vector<genetics::FounderRec> f(6);  // record 0 holds no founder
  const char* ids[] = {"", "12", "3", "40", "7", "25"};
  for (size_t k = 1; k < f.size(); ++k) {
    f[k].ID = ids[k];
    f[k].Repres = 0.1f * static_cast<float>(k);
    f[k].Contrib = 1.0f * static_cast<float>(k);
    f[k].Desc = static_cast<int16_t>(10 * k);
    f[k].Retent = 0.5f + 0.01f * static_cast<float>(k);
    f[k].PotRet = 0.9f - 0.01f * static_cast<float>(k);
  }
  struct Case {
    graphs::FounderStat stat;
    const char* title;
    const char* left;
    // Reads the stat being checked; captureless lambdas convert to this plain function pointer.
    float (*of)(const genetics::FounderRec&);
  } cases[] = {
      {graphs::FounderStat::Representation, "Founder Representation", "Representation",
       [](const genetics::FounderRec& r) { return r.Repres; }},
      {graphs::FounderStat::Contribution, "Founder Contributions", "Contribution",
       [](const genetics::FounderRec& r) { return r.Contrib; }},
      {graphs::FounderStat::Descendants, "Descendants per Founder", "Descendants",
       [](const genetics::FounderRec& r) { return static_cast<float>(r.Desc); }},
      {graphs::FounderStat::Retention, "Founder Allele Retention", "Allele Retention",
       [](const genetics::FounderRec& r) { return r.Retent; }},
      {graphs::FounderStat::PotentialRetention, "Potential Founder Allele Retention", "Retention",
       [](const genetics::FounderRec& r) { return r.PotRet; }},
  };
  for (const Case& c : cases) {
    const StandardGraph g = graphs::founderGraph(f, c.stat);
    ASSERT_EQ(g.kind, Kind::Graph) << c.title;
    EXPECT_EQ(g.graphType, graphs::kBar);
    EXPECT_EQ(g.title, c.title);
    EXPECT_EQ(g.leftTitle, c.left);
    EXPECT_EQ(g.bottomTitle, "Founder ID");
    EXPECT_EQ(g.labels, qs({"12", "3", "40", "7", "25", ""}));
    ASSERT_EQ(g.series.size(), 1u);
    std::vector<float> expected;
    for (size_t k = 1; k < f.size(); ++k) expected.push_back(c.of(f[k]));
    expected.push_back(0);
    EXPECT_EQ(g.series[0].values, expected) << c.title;
  }
}

// Records 0 and 4, the first and the last, are left out even though their MK of 0.9 would change
// the classes. The three middle values are passed in order with 20 classes.
TEST(StandardGraphs, MeanKinshipHistogramCountsEveryAnimalOnce) {
  std::vector<genetics::IndividualRec> a(5);  // records 0 and 4 hold no animal
  a[0].MK = 0.9f;
  a[4].MK = 0.9f;
  a[1].MK = 0.02f;
  a[2].MK = 0.11f;
  a[3].MK = 0.37f;
  const StandardGraph g = graphs::meanKinshipHistogram(a);
  ASSERT_EQ(g.kind, Kind::Histogram);
  EXPECT_EQ(g.values, (std::vector<float>{0.02f, 0.11f, 0.37f}));
  EXPECT_EQ(g.classes, 20);
  EXPECT_EQ(g.title, "Mean Kinship");
  EXPECT_EQ(g.leftTitle, "# Animals");
  EXPECT_EQ(g.bottomTitle, "Mean Kinship");
}

// Each case must give a Message with kInsufficientToDraw and no sets. This includes a GD column
// one entry shorter than its years, and tables holding only the empty first or first and last
// records.
TEST(StandardGraphs, TablesNotYetLoadedGiveTheMessageAndNoGraph) {
  genetics::HistoryRec shortColumn = tally();
  shortColumn.GD.pop_back();
  struct Case {
    const char* name;
    StandardGraph g;
  } cases[] = {
      {"no tally", graphs::tallyGraph({}, graphs::TallyColumn::GD)},
      {"a tally column shorter than its years", graphs::tallyGraph(shortColumn, graphs::TallyColumn::GD)},
      {"no founders", graphs::founderGraph({}, graphs::FounderStat::Contribution)},
      {"only the empty founder record", graphs::founderGraph(std::vector<genetics::FounderRec>(1),
                                                             graphs::FounderStat::Retention)},
      {"no animals", graphs::meanKinshipHistogram({})},
      {"only the empty records", graphs::meanKinshipHistogram(std::vector<genetics::IndividualRec>(2))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.g.kind, Kind::Message) << c.name;
    EXPECT_EQ(c.g.message, graphs::kInsufficientToDraw) << c.name;
    EXPECT_TRUE(c.g.series.empty()) << c.name;
  }
}

// A census row of year, total, males, females and unknowns, with its remaining three fields set to
// "0".
genetics::CensusRow row(const char* year, const char* total, const char* m, const char* f, const char* u) {
  return {year, total, m, f, u, "0", "0", "0"};
}

// An unloaded census gives kNoCensus. Once it is loaded, -1 draws all sets, 0 draws males, 1 draws
// females and 2 draws nothing. Each set ends with a spare 0 and the labels end with an empty
// string.
TEST(StandardGraphs, CensusGraphsBySelection) {
  genetics::CensusModel census;
  EXPECT_EQ(graphs::censusGraph(census, -1).message, graphs::kNoCensus);
  census.censusLoaded = true;
  census.rows = {row("2001", "10", "4", "6", "0"), row("2002", "12", "5", "7", "0")};

  const StandardGraph all = graphs::censusGraph(census, -1);
  ASSERT_EQ(all.kind, Kind::Graph);
  EXPECT_EQ(all.title, "Total Census Data");
  EXPECT_EQ(all.leftTitle, "# Animals");
  EXPECT_EQ(all.bottomTitle, "Year");
  EXPECT_EQ(all.labels, qs({"2001", "2002", ""}));
  ASSERT_EQ(all.series.size(), 3u) << "no unknowns counted: no Unknowns series";
  EXPECT_EQ(all.series[0].name, "Total");
  EXPECT_EQ(all.series[1].name, "Males");
  EXPECT_EQ(all.series[2].name, "Females");
  EXPECT_EQ(all.series[0].values, (std::vector<float>{10, 12, 0}));
  EXPECT_EQ(all.series[2].values, (std::vector<float>{6, 7, 0}));

  struct Case {
    int arg;
    const char* title;
    std::vector<float> values;
  } cases[] = {{0, "Male Census Data", {4, 5, 0}}, {1, "Female Census Data", {6, 7, 0}}};
  for (const Case& c : cases) {
    const StandardGraph g = graphs::censusGraph(census, c.arg);
    ASSERT_EQ(g.series.size(), 1u);
    EXPECT_EQ(g.title, c.title);
    EXPECT_TRUE(g.series[0].name.isEmpty());
    EXPECT_EQ(g.series[0].values, c.values);
  }
  EXPECT_EQ(graphs::censusGraph(census, 2).kind, Kind::Nothing);

  // One row with one unknown adds the series; a year alone is one point.
  census.rows = {row("2003", "3", "1", "1", "1")};
  const StandardGraph one = graphs::censusGraph(census, -1);
  ASSERT_EQ(one.series.size(), 4u);
  EXPECT_EQ(one.series[3].name, "Unknowns");
  EXPECT_EQ(one.series[3].values, (std::vector<float>{1, 0}));
  EXPECT_EQ(one.labels, qs({"2003", ""}));
}

// Hundreds of unrelated founders have mean kinships near 1 / (2N); their
// histogram must still draw, with every animal in a drawn class and class
// labels that tell the classes apart.
TEST(HistogramClasses, TinyValuesAllLandInDrawnClassesWithDistinctLabels) {
  // Values near 1 / 600 test whether the classes and labels still work at very small sizes.
  struct Case {
    const char* name;
    std::vector<float> values;
  } cases[] = {
      {"300 unrelated founders", std::vector<float>(300, 1.0f / 600)},
      {"a single tiny value", {0.0012f}},
      {"500 founders, a few a little higher", [] {
         std::vector<float> v(500, 0.001f);
         v[7] = 0.00104f;
         v[99] = 0.00131f;
         return v;
       }()},
  };
  // With 20 classes, the first 20 counts must hold every value and the extra count at index 20
  // must hold none. Each label must differ from the next, even at three decimals.
  for (const Case& c : cases) {
    auto h = graphs::histogramClasses(c.values, 20, QLocale::c());
    ASSERT_TRUE(h) << c.name;
    float counted = 0;
    for (int j = 0; j < 20; ++j) counted += h->counts[static_cast<size_t>(j)];
    EXPECT_EQ(counted, static_cast<float>(c.values.size())) << c.name;
    EXPECT_EQ(h->counts[20], 0.0f) << c.name;
    for (int j = 0; j + 1 < 20; ++j)
      EXPECT_NE(h->labels[static_cast<size_t>(j)], h->labels[static_cast<size_t>(j + 1)]) << c.name;
  }
}

}  // namespace
