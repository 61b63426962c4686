// The custom graph builder over small genetics tables: its checks as a
// table, the store it builds for line graphs (sorted, plotted against
// another set), and the window's way to the preview and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "GraphView.h"
#include "graphs/CustomGraph.h"
#include "graphs/Graphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphCustom.h"
#include "graphs/frmGraphSetup.h"
#include "shell/Messages.h"

namespace {

using graphs::CustomSources;

struct Tables {
  genetics::HistoryRec history;
  std::vector<genetics::FounderRec> founders;
  std::vector<genetics::IndividualRec> individuals;
  std::vector<std::vector<float>> demography;
  Tables() {
    history.year = {1995, 1996, 1997};
    history.founders = {4, 5, 6};
    history.livingDesc = {1, 2, 3};
    history.FGE = {2.5f, 2.75f, 3.0f};
    history.GD = {0.81f, 0.83f, 0.85f};
    history.meanF = {0.01f, 0.02f, 0.03f};
    founders.resize(6);
    const char* ids[] = {"", "F1", "F2", "F3", "F4", "F5"};
    const float contrib[] = {0, 3, 1, 5, 2, 4};
    const float retent[] = {0, 0.3f, 0.1f, 0.5f, 0.2f, 0.4f};
    for (size_t k = 1; k < 6; ++k) {
      founders[k].ID = ids[k];
      founders[k].Contrib = contrib[k];
      founders[k].Repres = 10 * contrib[k];
      founders[k].Retent = retent[k];
    }
    individuals.resize(5);
    const char* animals[] = {"", "A", "B", "C", ""};
    const float mk[] = {0, 0.02f, 0.04f, 0.01f, 0};
    const float age[] = {0, 7, 3, 5, 0};
    for (size_t i = 1; i < 4; ++i) {
      individuals[i].ID = animals[i];
      individuals[i].MK = mk[i];
      individuals[i].Age = static_cast<int16_t>(age[i]);
    }
  }
  CustomSources sources() const { return {&history, &founders, &individuals, demography}; }
};

std::vector<QString> qs(std::initializer_list<const char*> l) {
  std::vector<QString> v;
  for (const char* s : l) v.push_back(s);
  return v;
}

// List numbers of the sets used below.
constexpr int kVxMale = 10, kVxFemale = 11, kFoundersOverTime = 19, kRepresentation = 22, kContribution = 24,
              kRetention = 25, kMK = 28, kRelMK = 34, kAge = 35;

TEST(CustomGraph, TheSelectionAndIntervalChecks) {
  struct Sel {
    std::vector<int> sets;
    int category;
    bool mixed;
    const char* axis;
  } selections[] = {
      {{kVxMale, kMK}, graphs::kAnimals, true, "Individual ID"},
      {{kVxMale, kVxFemale}, graphs::kAgeClasses, false, "Age Class (x)"},
      {{kContribution}, graphs::kFounders, false, "Individual ID"},
      {{kFoundersOverTime}, graphs::kTallyYears, false, "Year"},
      {{0, 1}, graphs::kProjectionYears, false, "Year"},
      {{}, graphs::kNoCategory, false, ""},
  };
  for (const Sel& s : selections) {
    const graphs::SelectionCheck c = graphs::checkSelection(s.sets);
    EXPECT_EQ(c.category, s.category);
    EXPECT_EQ(c.mixed, s.mixed);
    EXPECT_EQ(graphs::xAxisName(c.category), s.axis);
  }
  struct In {
    const char* text;
    int classes;
    const std::string* message;
  } intervals[] = {
      {"4", 0, &graphs::kNumberInRange}, {"51", 0, &graphs::kNumberInRange}, {"abc", 0, &graphs::kEnterNumber},
      {"", 0, &graphs::kEnterNumber},    {"5", 5, nullptr},                  {"50", 50, nullptr},
      {"7.5", 7, nullptr},
  };
  for (const In& i : intervals) {
    const graphs::Intervals r = graphs::checkIntervals(i.text);
    EXPECT_EQ(r.classes, i.classes) << i.text;
    EXPECT_EQ(r.message, i.message ? *i.message : std::string()) << i.text;
  }
}

TEST(CustomGraph, DataSetsComeFromTheirTablesOrNotAtAll) {
  const Tables t;
  EXPECT_EQ(*graphs::customValues(kFoundersOverTime, t.sources()), (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(*graphs::customValues(kContribution, t.sources()), (std::vector<float>{3, 1, 5, 2, 4}));
  EXPECT_EQ(*graphs::customValues(kRelMK, t.sources()), (std::vector<float>{0.5f, 1, 0.25f}));
  EXPECT_EQ(*graphs::customValues(kAge, t.sources()), (std::vector<float>{7, 3, 5}));
  EXPECT_EQ(graphs::customDataSets().size(), 36u);
  // Not loaded, every mean kinship 0, and the demography's sets.
  EXPECT_FALSE(graphs::customValues(kContribution, CustomSources{}));
  Tables zero;
  for (auto& a : zero.individuals) a.MK = 0;
  EXPECT_FALSE(graphs::customValues(kRelMK, zero.sources()));
}

TEST(CustomGraph, DemographySetsComeFromTheirOwnTableOrNotAtAll) {
  // Table k holds its number in every entry and one entry more per set, so
  // a set read from another table, or with the spare entry kept, shows.
  Tables t;
  for (int k = 0; k < 18; ++k) t.demography.push_back(std::vector<float>(size_t(k) + 2, float(k)));
  for (int k = 0; k < 18; ++k) {
    const auto v = graphs::customValues(k, t.sources());
    ASSERT_TRUE(v) << k;
    EXPECT_EQ(*v, std::vector<float>(size_t(k) + 1, float(k))) << k;
  }
  // Line graphs number their points by the group's first set.
  const graphs::CustomLine ages = graphs::buildCustomLine({kVxMale, kVxFemale}, -1, false, t.sources());
  ASSERT_EQ(ages.message, "");
  EXPECT_EQ(ages.store.graphLabels, qs({"0", "1", "2", "3", "4", "5", "6", ""}));
  std::vector<float> vx(11, 10.0f);
  vx.push_back(0);  // the spare
  EXPECT_EQ(ages.store.graphSeries[0].values, vx);
  const graphs::CustomLine years = graphs::buildCustomLine({1}, -1, false, t.sources());
  ASSERT_EQ(years.message, "");
  EXPECT_EQ(years.store.graphLabels, qs({"0", ""}));

  // No demographic data (a project without them, or the genetics alone):
  // every demography set is refused, the genetics sets still come.
  const Tables none;
  Tables stub;
  stub.demography.assign(18, std::vector<float>{5});
  for (const Tables* s : std::initializer_list<const Tables*>{&none, &stub})
    for (int k = 0; k < 18; ++k) EXPECT_FALSE(graphs::customValues(k, s->sources())) << k;
  EXPECT_TRUE(graphs::customValues(kContribution, none.sources()));
  EXPECT_EQ(graphs::buildCustomLine({kVxMale}, -1, false, none.sources()).message, graphs::kInsufficientToPlot);
}

TEST(CustomGraph, LineGraphsNamesLabelsAndSorting) {
  const Tables t;
  // One set: no name, its text the left title, the founders as labels.
  graphs::CustomLine one = graphs::buildCustomLine({kContribution}, -1, false, t.sources());
  ASSERT_EQ(one.message, "");
  EXPECT_EQ(one.leftTitle, "Founder Contribution");
  EXPECT_EQ(one.xTitle, "Individual ID");
  EXPECT_TRUE(one.useLabels);
  EXPECT_FALSE(one.plotAgainst);
  ASSERT_EQ(one.store.graphSeries.size(), 1u);
  EXPECT_TRUE(one.store.graphSeries[0].name.isEmpty());
  EXPECT_EQ(one.store.graphSeries[0].values, (std::vector<float>{3, 1, 5, 2, 4, 0}));
  EXPECT_EQ(one.store.graphLabels, qs({"F1", "F2", "F3", "F4", "F5", ""}));

  // Sorted: the values ascending, each identifier moving with its value.
  graphs::CustomLine sorted = graphs::buildCustomLine({kContribution}, -1, true, t.sources());
  EXPECT_EQ(sorted.store.graphSeries[0].values, (std::vector<float>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(sorted.store.graphLabels, qs({"F2", "F4", "F1", "F5", "F3", ""}));

  // Two sets sorted: each value keeps its own founder's label.
  graphs::CustomLine two = graphs::buildCustomLine({kRepresentation, kRetention}, -1, true, t.sources());
  ASSERT_EQ(two.store.graphSeries.size(), 2u);
  EXPECT_EQ(two.leftTitle, "");
  EXPECT_EQ(two.store.graphSeries[0].name, "Founder Representation");
  EXPECT_EQ(two.store.graphSeries[1].name, "Founder Allele Retention");
  EXPECT_EQ(two.store.graphLabels, qs({"F2", "F4", "F1", "F5", "F3", ""}));
  EXPECT_EQ(two.store.graphSeries[0].values, (std::vector<float>{10, 20, 30, 40, 50, 0}));
  EXPECT_EQ(two.store.graphSeries[1].values, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0}));

  // Against another set: its values as x positions, its text the x title;
  // sorting moves the x positions with the values.
  graphs::CustomLine against = graphs::buildCustomLine({kMK}, kAge, true, t.sources());
  ASSERT_EQ(against.message, "");
  EXPECT_TRUE(against.plotAgainst);
  EXPECT_FALSE(against.useLabels);
  EXPECT_TRUE(against.store.useXValues);
  EXPECT_EQ(against.xTitle, "Individual Age");
  EXPECT_EQ(against.store.graphSeries[0].values, (std::vector<float>{0.01f, 0.02f, 0.04f, 0}));
  EXPECT_EQ(against.store.graphXValues, (std::vector<float>{5, 7, 3, 0}));

  struct Refused {
    std::vector<int> sets;
    int against;
    const std::string& message;
  } refused[] = {
      {{}, -1, graphs::kSelectOne},
      {{kVxMale, kMK}, -1, graphs::kCommonAxis},
      {{kVxMale}, -1, graphs::kInsufficientToPlot},
      {{kMK}, kRelMK, graphs::kInsufficientToPlot},
  };
  Tables zero;
  for (auto& a : zero.individuals) a.MK = 0;
  for (const Refused& r : refused)
    EXPECT_EQ(graphs::buildCustomLine(r.sets, r.against, false, zero.sources()).message, r.message);
}

TEST(CustomGraph, ATallyYearWithNoAnimalsIsAGapSortedLast) {
  Tables t;
  // 1996 counted no animal: the tally writes gene diversity 0, 0.5 genome
  // equivalents and mean inbreeding 1 there.
  t.history.year = {1995, 1996, 1997, 1998};
  t.history.founders = {4, 0, 6, 3};
  t.history.livingDesc = {1, 0, 3, 2};
  t.history.FGE = {2.5f, 0.5f, 3.0f, 1.5f};
  t.history.GD = {0.81f, 0, 0.85f, 0.79f};
  t.history.meanF = {0.01f, 1, 0.03f, 0.02f};
  constexpr int kGD = 18, kFGE = 20, kMeanF = 21;
  const auto gap = [](float v) { return std::isnan(v); };
  for (int set : {kGD, kFGE, kMeanF}) {
    const auto v = graphs::customValues(set, t.sources());
    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), 4u);
    EXPECT_TRUE(gap((*v)[1])) << set;
    EXPECT_EQ(std::count_if(v->begin(), v->end(), gap), 1) << set;
  }
  // No founders in that year is a true count.
  EXPECT_EQ(*graphs::customValues(kFoundersOverTime, t.sources()), (std::vector<float>{4, 0, 6, 3}));

  // Unsorted: the gap stays in its year.
  graphs::CustomLine line = graphs::buildCustomLine({kGD}, -1, false, t.sources());
  ASSERT_EQ(line.message, "");
  EXPECT_TRUE(gap(line.store.graphSeries[0].values[1]));
  // Sorted by gene diversity: the years in order of their figures, the gap
  // last, every other set keeping its year.
  line = graphs::buildCustomLine({kGD, kMeanF, kFoundersOverTime}, -1, true, t.sources());
  ASSERT_EQ(line.store.graphSeries.size(), 3u);
  EXPECT_EQ(line.store.graphLabels, qs({"1998", "1995", "1997", "1996", ""}));
  const auto& gd = line.store.graphSeries[0].values;
  EXPECT_EQ(std::vector<float>(gd.begin(), gd.begin() + 3), (std::vector<float>{0.79f, 0.81f, 0.85f}));
  EXPECT_TRUE(gap(gd[3]));
  const auto& f = line.store.graphSeries[1].values;
  EXPECT_EQ(std::vector<float>(f.begin(), f.begin() + 3), (std::vector<float>{0.02f, 0.01f, 0.03f}));
  EXPECT_TRUE(gap(f[3]));
  EXPECT_EQ(line.store.graphSeries[2].values, (std::vector<float>{3, 4, 6, 0, 0}));
  // Sorted by another set, the gaps move with their year.
  line = graphs::buildCustomLine({kFoundersOverTime, kGD}, -1, true, t.sources());
  EXPECT_EQ(line.store.graphLabels, qs({"1996", "1998", "1995", "1997", ""}));
  EXPECT_TRUE(gap(line.store.graphSeries[1].values[0]));
  // Against another tally set: the empty year has no x position either.
  line = graphs::buildCustomLine({kMeanF}, kGD, true, t.sources());
  ASSERT_EQ(line.message, "");
  EXPECT_EQ(line.store.graphXValues[0], 0.81f);
  EXPECT_TRUE(gap(line.store.graphXValues[3]));
}

TEST(CustomGraph, QuickSort2SortsAnyOrderAndMovesTheCompanions) {
  std::vector<std::vector<float>> cases = {
      {}, {1}, {2, 1}, {3, 1, 2}, {4, 3, 2, 1}, {5, 1, 4, 2, 3, 2, 9, 0, 7}, {1, 1, 1, 1, 1}};
  for (std::vector<float> v : cases) {
    std::vector<int> ids(v.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    const std::vector<float> before = v;
    graphs::quickSort2(v, 0, static_cast<int>(v.size()) - 1,
                       [&](int a, int b) { std::swap(ids[static_cast<size_t>(a)], ids[static_cast<size_t>(b)]); });
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(before[static_cast<size_t>(ids[i])], v[i]);
  }
}

class Recorded : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
  std::vector<std::string> shown;
};

struct Builder {
  QWidget owner;
  Recorded messages;
  Tables tables;
  QPointer<frmGraphCustom> form;
  graphs::Graphs* graphs;
  Builder() {
    graphs::GraphsHost host;
    host.owner = &owner;
    host.messages = [this]() -> kw::Messages& { return messages; };
    host.showCustomBuilder = [this] {
      if (form) form->show();
    };
    host.unloadCustomBuilder = [this] {
      if (form) form->close();
    };
    graphs = new graphs::Graphs(host, &owner);
    form = new frmGraphCustom(*graphs, messages, [this] { return tables.sources(); }, &owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form.data(), &QObject::destroyed, graphs, [g = graphs] { g->unloadSetup(); });
    form->show();
  }
  void select(std::initializer_list<int> rows) {
    for (int r : rows) form->List1->item(r)->setSelected(true);
  }
};

// The data list's help says how it is used by keys, and the keys do so: the
// arrow keys move without choosing, Space chooses several sets one by one
// and clears one chosen.
TEST(CustomBuilder, TheDataListSaysHowItIsUsedByKeys) {
  Builder b;
  QListWidget* list = b.form->List1;
  const QString help = list->toolTip();
  EXPECT_TRUE(help.startsWith("Select one or more sets of data to plot")) << help.toStdString();
  EXPECT_TRUE(help.contains("arrow keys", Qt::CaseInsensitive)) << help.toStdString();
  EXPECT_TRUE(help.contains("Space")) << help.toStdString();

  list->setFocus();
  list->selectionModel()->setCurrentIndex(list->model()->index(kVxMale, 0), QItemSelectionModel::NoUpdate);
  QTest::keyClick(list, Qt::Key_Space);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), kVxFemale);
  EXPECT_EQ(b.form->selectedSets(), std::vector<int>{kVxMale});
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(b.form->selectedSets(), (std::vector<int>{kVxMale, kVxFemale}));
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(b.form->selectedSets(), std::vector<int>{kVxFemale});
}

TEST(CustomBuilder, MixedSetsAreRefusedAndTheAxisFollowsTheSelection) {
  Builder b;
  b.select({kContribution});
  EXPECT_EQ(b.form->lblXAxis->text(), "Individual ID");
  EXPECT_EQ(b.form->List2->count(), 5);
  b.select({kMK});
  EXPECT_EQ(b.messages.shown, std::vector<std::string>{graphs::kCommonAxis});
  EXPECT_TRUE(b.form->selectedSets().empty());
  b.form->cmdNext->click();
  EXPECT_EQ(b.messages.shown.back(), graphs::kSelectOne);
}

// The sets plotted against and the axis name follow the last selected set
// in list order, also once a mixed selection has been cleared; a selection
// cleared to nothing leaves them as they stand.
TEST(CustomBuilder, ClearingTheSelectionKeepsTheListToPlotAgainst) {
  Builder b;
  auto click = [&](int row) {
    QListWidgetItem* item = b.form->List1->item(row);
    b.form->List1->scrollToItem(item);
    QTest::mouseClick(b.form->List1->viewport(), Qt::LeftButton, {}, b.form->List1->visualItemRect(item).center());
  };
  auto against = [&] {
    std::vector<int> sets;
    for (int r = 0; r < b.form->List2->count(); ++r) sets.push_back(b.form->List2->item(r)->data(Qt::UserRole).toInt());
    return sets;
  };
  const std::vector<int> animals{27, 28, 29, 30, 31, 32, 33, 34, 35};
  const std::vector<int> founderSets{22, 23, 24, 25, 26};

  struct Case {
    std::vector<int> clicks;
    std::vector<int> against;
    const char* axis;
  } cases[] = {
      // The set clicked last is later in the list.
      {{kVxMale, kMK}, animals, "Individual ID"},
      // The set clicked last is earlier: the later one still decides.
      {{kMK, kVxMale}, animals, "Individual ID"},
      {{kMK, kContribution}, animals, "Individual ID"},
      {{kFoundersOverTime, kContribution}, founderSets, "Individual ID"},
      {{kFoundersOverTime, kVxMale}, {18, 19, 20, 21}, "Year"},
  };
  for (const Case& c : cases) {
    b.messages.shown.clear();
    for (int row : c.clicks) click(row);
    EXPECT_EQ(b.messages.shown, std::vector<std::string>{graphs::kCommonAxis});
    EXPECT_TRUE(b.form->selectedSets().empty());
    EXPECT_EQ(against(), c.against) << c.clicks[0] << " " << c.clicks[1];
    EXPECT_EQ(b.form->lblXAxis->text(), c.axis);
    // A selection cleared set by set keeps them too.
    click(kVxFemale);
    EXPECT_EQ(b.form->lblXAxis->text(), "Age Class (x)");
    click(kVxFemale);
    EXPECT_TRUE(b.form->selectedSets().empty());
    EXPECT_EQ(b.form->List2->count(), 16);
    EXPECT_EQ(b.form->lblXAxis->text(), "Age Class (x)");
    b.form->List1->clearSelection();
    EXPECT_EQ(b.form->List2->count(), 16);
  }
}

TEST(CustomBuilder, NextPreviewsBackReturnsAndCloseUnloadsAll) {
  Builder b;
  b.select({kContribution});
  b.form->cmdNext->click();
  frmGraphSetup* d = b.graphs->setupDialog(false);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(b.form->isVisible());
  EXPECT_TRUE(d->cmdBack->isVisible());
  EXPECT_EQ(d->Graph1->drawn().numPoints(), 5);
  EXPECT_EQ(d->Graph1->drawn().label(1), "F1");
  EXPECT_EQ(d->txtLeftTitle->text(), "Founder Contribution");
  EXPECT_FALSE(b.graphs->store().useXValues);

  d->cmdBack->click();
  QApplication::processEvents();
  EXPECT_TRUE(b.form->isVisible());
  EXPECT_FALSE(b.graphs->setupDialog(false));

  // A histogram, then the graph window's Close: all three go.
  b.form->optX[1]->click();
  b.form->cmdNext->click();
  d = b.graphs->setupDialog(false);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->txtTitle->text(), "Frequency Histogram of Founder Contribution");
  d->cmdPlot->click();
  frmGraph* w = b.graphs->graphWindow(false);
  ASSERT_TRUE(w);
  w->SSClose->click();
  QApplication::processEvents();
  EXPECT_FALSE(b.form);
  EXPECT_FALSE(b.graphs->setupDialog(false));
  EXPECT_FALSE(b.graphs->graphWindow(false));
}

TEST(CustomBuilder, HistogramsTakeOneSetAndANothingDrawnBringsTheBuilderBack) {
  Builder b;
  b.select({kRepresentation, kContribution});
  b.form->optX[1]->click();
  b.form->cmdNext->click();
  EXPECT_EQ(b.messages.shown.back(), graphs::kSingleForHistogram);
  b.form->List1->clearSelection();
  for (auto& a : b.tables.individuals) a.MK = 0;
  b.select({kMK});
  b.form->cmdNext->click();
  EXPECT_EQ(b.messages.shown.back(), graphs::kInsufficientToDraw);
  EXPECT_TRUE(b.form->isVisible());
}

TEST(CustomBuilder, AHistogramOverTimeCountsOnlyYearsWithAnimals) {
  Builder b;
  b.tables.history.livingDesc[1] = 0;
  b.tables.history.GD[1] = 0;
  b.form->List1->item(18)->setSelected(true);  // gene diversity over time
  b.form->optX[1]->click();
  b.form->cmdNext->click();
  EXPECT_TRUE(b.messages.shown.empty()) << b.messages.shown.back();
  frmGraphSetup* d = b.graphs->setupDialog(false);
  ASSERT_TRUE(d);
  double counted = 0;
  for (int p = 1; p <= d->Graph1->drawn().numPoints(); ++p) counted += d->Graph1->drawn().value(1, p);
  EXPECT_EQ(counted, 2);
}

TEST(CustomBuilder, AnIntervalBoxRefusesBadNumbersOnlyWhenTheUserLeavesIt) {
  Builder b;
  b.form->optX[1]->click();
  auto leave = [&](QLineEdit* box, const char* text, Qt::FocusReason reason) {
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(box, &out);
  };
  leave(b.form->Text1, "4", Qt::TabFocusReason);
  EXPECT_EQ(b.messages.shown, std::vector<std::string>{graphs::kNumberInRange});
  // The message box taking the focus is no second leaving.
  leave(b.form->Text1, "4", Qt::ActiveWindowFocusReason);
  EXPECT_EQ(b.messages.shown.size(), 1u);
  leave(b.form->Text1, "x", Qt::MouseFocusReason);
  EXPECT_EQ(b.messages.shown.back(), graphs::kEnterNumber);
  leave(b.form->Text1, "7.5", Qt::TabFocusReason);
  EXPECT_EQ(b.messages.shown.size(), 2u);
}

}  // namespace
