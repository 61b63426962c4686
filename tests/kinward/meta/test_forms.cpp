// The metapopulation window over the model and a stand-in of the library:
// what each button, the name dialog and the tree's label editing do to the
// tree and the grid, and the drop's menu on a node and on no node.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "fake_library.h"
#include "meta/frmMeta.h"
#include "meta/frmMetaCompare.h"
#include "pairing/frmMatingInfo.h"
#include <QListWidget>
#include "meta/frmSubPopName.h"
#include "seam_doubles.h"

namespace metatest {
namespace {

class MetaForm : public ::testing::Test {
 protected:
  FakeLibrary lib;
  kwtest::RecordingMessages msg;
  meta::MetaWorkspace ws{lib, msg};
  std::vector<genetics::IndividualRec> ind;
  std::vector<std::optional<std::string>> names;  // answers of the name dialog, in turn
  int menus = 0, compares = 0;
  QPoint menuAt;  // where the drop's menu was last asked for
  std::function<void(meta::frmMeta&)> onMenu;
  std::unique_ptr<meta::frmMeta> f;
  genetics::GenSummaryRec summary;
  meta::MetaServices services;

  void SetUp() override {
    summary.GD = 0.95123f;
    summary.FGE = 4.5f;
    ind.resize(7);
    const char* locs[] = {"", "ZOO", "PARK", "ZOO", "zoo", "PARK"};
    for (int k = 1; k <= 5; ++k) {
      ind[static_cast<std::size_t>(k)].ID = "A" + std::to_string(k);
      ind[static_cast<std::size_t>(k)].Location = locs[k];
      ind[static_cast<std::size_t>(k)].MK = 0.1f * static_cast<float>(k);
      ind[static_cast<std::size_t>(k)].Known = 0.98766f;
    }
    meta::MetaServices s;
    s.workspace = &ws;
    s.messages = &msg;
    s.individuals = [this] { return &ind; };
    s.summary = [this] { return summary; };
    s.projectName = [] { return std::string("Okapi"); };
    s.askName = [this](QWidget*) {
      auto n = names.empty() ? std::nullopt : names.front();
      if (!names.empty()) names.erase(names.begin());
      return n;
    };
    s.showMoveMenu = [this](const QPoint& at) {
      ++menus;
      menuAt = at;
      if (onMenu) onMenu(*f);
    };
    s.showCompare = [this](QWidget*) { ++compares; };
    services = s;
    f = std::make_unique<meta::frmMeta>(s);
    f->show();
    QApplication::processEvents();
  }
  void selectRows(std::initializer_list<int> rows) {
    f->vsPop->clearSelection();
    for (int r : rows) f->vsPop->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, 5), true);
  }
  std::vector<std::string> gridIds() {
    std::vector<std::string> v;
    for (int r = 0; r < f->vsPop->rowCount(); ++r) v.push_back(f->vsPop->item(r, 1)->text().toStdString());
    return v;
  }
};

TEST_F(MetaForm, LoadShowsTheWholePopulation) {
  EXPECT_EQ(f->vsPop->rowCount(), 5);
  EXPECT_EQ(f->lblN->text(), "N = 5");
  EXPECT_EQ(f->lblGD->text(), "GD = 0.9512");
  EXPECT_EQ(f->lblfge->text(), "fge = 4.5");
  EXPECT_EQ(f->SSPanelPopTitle->text(), " Okapi");
  ASSERT_EQ(f->tvwPop->topLevelItemCount(), 1);
  EXPECT_EQ(f->tvwPop->topLevelItem(0)->text(0), "Okapi       " "  N=5  GD=.9512");
  EXPECT_FALSE(f->tvwPop->topLevelItem(0)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(f->ssDeleteIndividual->isEnabled());
  EXPECT_FALSE(f->ssDeletePopulation->isEnabled());
  EXPECT_EQ(f->ssCreateSubpop->toolTip(), "Create a subpopulation including the currently selected individuals.");
}

TEST_F(MetaForm, CreateRenameRemoveAndDelete) {
  names = {std::nullopt, std::string("North \"A\"")};
  selectRows({0, 2});
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);  // cancelled
  EXPECT_EQ(ws.model().numSubPops(), 0);
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
  ASSERT_EQ(ws.model().numSubPops(), 1);
  EXPECT_EQ(f->selectedPop(), 1);
  EXPECT_EQ(gridIds(), (std::vector<std::string>{"A1", "A3"}));
  EXPECT_EQ(f->SSPanelPopTitle->text(), " North 'A'");
  EXPECT_TRUE(f->ssDeletePopulation->isEnabled());

  // The label edited: the model and the title take the new name.
  QTreeWidgetItem* node = f->tvwPop->currentItem();
  node->setText(0, "Renamed");
  EXPECT_EQ(ws.model().pop(1).name, "Renamed");
  EXPECT_EQ(f->SSPanelPopTitle->text(), " Renamed");

  // A child below it, then A1 removed from the parent reaches the child.
  names = {std::string("Child")};
  selectRows({0});
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
  ASSERT_EQ(ws.model().numSubPops(), 2);
  f->selectPop(1);
  selectRows({0});
  QTest::mouseClick(f->ssDeleteIndividual, Qt::LeftButton);
  EXPECT_EQ(gridIds(), (std::vector<std::string>{"A3"}));
  EXPECT_EQ(ws.model().pop(2).count, 0);

  // Deleting the subpopulation selects the whole population again.
  QTest::mouseClick(f->ssDeletePopulation, Qt::LeftButton);
  EXPECT_EQ(ws.model().numSubPops(), 0);
  EXPECT_EQ(f->selectedPop(), 0);
  EXPECT_EQ(f->vsPop->rowCount(), 5);
}

// The genetic analysis loads new results (a rerun, a reload, new options)
// while the view is loaded: every figure on show is the new results', the
// subpopulations' from the new library session. Results that are dropped
// leave no figures on show until the view is shown again.
TEST_F(MetaForm, TheFiguresFollowTheGeneticResults) {
  names = {std::string("North")};
  selectRows({0, 2});
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
  ASSERT_EQ(ws.model().numSubPops(), 1);
  EXPECT_EQ(f->tvwPop->currentItem()->text(0), "North       " "  N=2  GD=.75");

  // New results over the same animals, in a new library session.
  summary.GD = 0.9238f;
  summary.FGE = 6.25f;
  ind[1].MK = 0.5f;
  lib.renew();
  lib.gdShift = 0.1;
  lib.calls.clear();
  f->resultsChanged(true);
  EXPECT_EQ(f->lblN->text(), "N = 5");
  EXPECT_EQ(f->lblGD->text(), "GD = 0.9238");
  EXPECT_EQ(f->lblfge->text(), "fge = 6.25");
  EXPECT_EQ(f->tvwPop->topLevelItem(0)->text(0), "Okapi       " "  N=5  GD=.9238");
  EXPECT_EQ(lib.trace(), (std::vector<std::string>{"add 0"}));
  EXPECT_EQ(ws.model().pop(1).handle, 0);
  // North stays selected, with its new GD and its members' new figures.
  EXPECT_EQ(f->selectedPop(), 1);
  EXPECT_EQ(f->tvwPop->currentItem()->text(0), "North       " "  N=2  GD=.85");
  EXPECT_EQ(f->vsPop->item(0, 3)->text(), "0.5");
  EXPECT_TRUE(msg.shown.empty()) << ::testing::PrintToString(msg.shown);

  // The results are dropped: nothing of them on show, nothing to act on.
  f->resultsChanged(false);
  EXPECT_EQ(f->lblGD->text(), "GD = ");
  EXPECT_EQ(f->lblN->text(), "N = ");
  EXPECT_EQ(f->tvwPop->topLevelItemCount(), 0);
  EXPECT_EQ(f->vsPop->rowCount(), 0);
  EXPECT_FALSE(f->ssCreateSubpop->isEnabled());
  EXPECT_FALSE(f->ssCompare->isEnabled());
  // Shown again, the view takes the results in hand; North is still there.
  f->hide();
  f->show();
  EXPECT_EQ(f->lblGD->text(), "GD = 0.9238");
  EXPECT_EQ(f->tvwPop->topLevelItem(0)->childCount(), 1);
  EXPECT_TRUE(f->ssCreateSubpop->isEnabled());

  // New results that list another number of animals: the subpopulations
  // are put aside (kept for the file) and the view starts from the new ones.
  ind.resize(6);
  summary.GD = 0.9f;
  f->resultsChanged(true);
  EXPECT_EQ(f->lblN->text(), "N = 4");
  EXPECT_EQ(f->lblGD->text(), "GD = 0.9");
  EXPECT_EQ(ws.model().numSubPops(), 0);
  EXPECT_EQ(f->vsPop->rowCount(), 4);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_NE(msg.shown[0].find("made for 5 individuals"), std::string::npos);
}

// Both title panels run the window's inner width, over the tree and the
// grid alike, at whatever width the window is given.
TEST_F(MetaForm, TheTitlePanelsTakeTheInnerWidth) {
  for (int width : {720, 780, 1100}) {
    SCOPED_TRACE(width);
    f->resize(width, 520);
    QApplication::processEvents();
    const QRect inner = f->layout()->contentsRect();
    for (QLabel* panel : {f->SSPanel1, f->SSPanel2}) {
      SCOPED_TRACE(panel->objectName().toStdString());
      EXPECT_EQ(panel->x(), inner.x());
      EXPECT_EQ(panel->width(), inner.width());
    }
  }
}

// One subpopulation per location, in the order the locations first appear
// in the grid as it stands (here as loaded, and sorted by ID descending).
// Afterwards the grid still lists the starting population in that order,
// with the rows of the last location selected, ready for the next command.
struct PerLocation {
  const char* what;
  int sortColumn;  // -1: as loaded
  std::vector<std::string> names, grid, selected;
};

void PrintTo(const PerLocation& c, std::ostream* os) { *os << c.what; }

class MetaFormPerLocation : public MetaForm, public ::testing::WithParamInterface<PerLocation> {};

TEST_P(MetaFormPerLocation, MakesOneForEachAndKeepsTheGridWithTheLastLocationSelected) {
  const PerLocation& c = GetParam();
  QHeaderView* header = f->vsPop->horizontalHeader();
  if (c.sortColumn >= 0)
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c.sortColumn) + header->sectionSize(c.sortColumn) / 2,
                             header->height() / 2));
  selectRows({0});
  QTest::mouseClick(f->ssAutoCreateLocation, Qt::LeftButton);
  ASSERT_EQ(ws.model().numSubPops(), static_cast<int>(c.names.size()));
  for (int i = 1; i <= ws.model().numSubPops(); ++i)
    EXPECT_EQ(ws.model().pop(i).name, c.names[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(f->tvwPop->topLevelItem(0)->childCount(), 3);
  EXPECT_EQ(f->selectedPop(), 0);
  EXPECT_EQ(f->SSPanelPopTitle->text(), " Okapi");
  EXPECT_FALSE(f->ssDeletePopulation->isEnabled());
  EXPECT_EQ(gridIds(), c.grid);
  std::vector<std::string> selected;
  for (int r = 0; r < f->vsPop->rowCount(); ++r)
    if (f->vsPop->item(r, 1)->isSelected()) selected.push_back(f->vsPop->item(r, 1)->text().toStdString());
  EXPECT_EQ(selected, c.selected);
  EXPECT_TRUE(msg.shown.empty()) << ::testing::PrintToString(msg.shown);
}

const PerLocation kPerLocation[] = {
    {"AsLoaded", -1, {"ZOO", "PARK", "zoo"}, {"A1", "A2", "A3", "A4", "A5"}, {"A4"}},
    {"SortedByIdDescending", 1, {"PARK", "zoo", "ZOO"}, {"A5", "A4", "A3", "A2", "A1"}, {"A3", "A1"}},
};

INSTANTIATE_TEST_SUITE_P(Grids, MetaFormPerLocation, ::testing::ValuesIn(kPerLocation),
                         [](const ::testing::TestParamInfo<PerLocation>& info) { return std::string(info.param.what); });

TEST_F(MetaForm, CompareNeedsTwoSubpopulations) {
  names = {std::string("one"), std::string("two")};
  QTest::mouseClick(f->ssCompare, Qt::LeftButton);
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
  f->selectPop(0);
  QTest::mouseClick(f->ssCompare, Qt::LeftButton);
  EXPECT_EQ(msg.shown, (std::vector<std::string>{meta::kMsgTwoNeeded, meta::kMsgTwoNeeded}));
  EXPECT_EQ(compares, 0);
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
  QTest::mouseClick(f->ssCompare, Qt::LeftButton);
  EXPECT_EQ(compares, 1);
}

// A drop on no node does nothing; a drop on a node offers the menu, whose
// action works on the dragged rows, and the target is then shown.
TEST_F(MetaForm, DropsOfferTheMenuOnANodeOnly) {
  names = {std::string("North")};
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);  // empty
  f->selectPop(0);
  selectRows({1, 3});
  f->dropOn(-1, QPoint());
  EXPECT_EQ(menus, 0);
  EXPECT_TRUE(msg.shown.empty());
  onMenu = [](meta::frmMeta& form) { form.copyIndividuals(); };
  selectRows({1, 3});
  f->dropOn(1, QPoint());
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(f->selectedPop(), 1);
  EXPECT_EQ(gridIds(), (std::vector<std::string>{"A2", "A4"}));
  // Move from the whole population: the top-most message.
  f->selectPop(0);
  selectRows({0});
  onMenu = [](meta::frmMeta& form) { form.testMove(); };
  f->dropOn(1, QPoint());
  EXPECT_EQ(msg.shown, (std::vector<std::string>{meta::kMsgTopMost}));
}

TEST_F(MetaForm, InfoOnTheCurrentRowOnly) {
  QTest::mouseClick(f->SSInfoIndividual, Qt::LeftButton);  // no current row
  EXPECT_TRUE(f->findChildren<pairing::frmMatingInfo*>().empty());
  f->vsPop->setCurrentCell(0, 1);
  QTest::mouseClick(f->SSInfoIndividual, Qt::LeftButton);
  auto shown = f->findChildren<pairing::frmMatingInfo*>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->windowTitle(), "Info For Animal A1");
  EXPECT_TRUE(shown[0]->lblInfo->text().startsWith("ID = A1;"));
  // % Known with exactly two decimals.
  EXPECT_TRUE(shown[0]->lblInfo->text().contains(";  % Known = 98.77; FOKE = ")) << shown[0]->lblInfo->text().toStdString();
}

// Tree order and handle order differ: the matrix's rows are the library's
// (handle order) and their headers name each row's place in the list.
TEST_F(MetaForm, ComparisonHeadersFollowTheLibrarysRows) {
  meta::MetaModel& m = ws.model();
  auto a = m.createSubPop("A", 0, {1});
  auto b = m.createSubPop("B", 0, {2});
  auto c = m.createSubPop("C", *a, {1});
  ASSERT_TRUE(a && b && c);
  lib.statsAnswer = "Results: GDt=0.1;weightedGDw=0.2;Fst=-0.3;MKw=0.4;MKb=0.5 {0.5;0.01 0.02;0.75}";
  meta::frmMetaCompare w;
  w.prepCompare(m);
  ASSERT_EQ(w.lstPops->count(), 3);
  EXPECT_EQ(w.lstPops->item(1)->text(), "(2)  C" + QString(13, QChar(' ')));
  EXPECT_EQ(w.lblFst->text(), "Fst = -0.3000");
  lib.statsAnswer = "Results: GDt=0.1;weightedGDw=0.2;Fst=0.3;MKw=0.4;MKb=0.5 {0.5;1;2 3;0.5;4 5;6;12.25}";
  w.lstPops->item(2)->setSelected(true);
  ASSERT_EQ(w.vsPops->rowCount(), 4);
  // Handle order A, B, C: list places 1, 3, 2.
  EXPECT_EQ(w.vsPops->item(0, 2)->text(), "3");
  EXPECT_EQ(w.vsPops->item(3, 0)->text(), "2");
  EXPECT_EQ(w.vsPops->item(3, 3)->text(), "12.25");
  EXPECT_EQ(w.vsPops->item(1, 3)->background().color(), QColor(255, 255, 255));
  EXPECT_EQ(lib.calls.back().flags, (std::vector<std::int16_t>{1, 1, 1}));
}

// The keyboard's way to a drop: rows selected by keys, then the pop-up key
// in the grid lists the other populations; choosing one is the drop on its
// node, compared with a twin window where the rows are dropped by mouse.
struct SendCase {
  const char* what;
  int source;  // the population whose members the grid lists
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  std::vector<std::string> listed;  // the pop-up's entries
  std::vector<Qt::Key> choose;  // keys in the pop-up
  int target;                   // the node chosen; -1 for none
  std::vector<std::string> shown;
  int menus;  // drop menus offered
  friend void PrintTo(const SendCase& c, std::ostream* os) { *os << c.what; }
};

class MetaFormSend : public MetaForm, public ::testing::WithParamInterface<SendCase> {};

// Okapi (0) > North (1) > Inner (2), and Okapi > South (3).
void fourPopulations(meta::MetaModel& m) {
  ASSERT_EQ(m.createSubPop("North", 0, {1, 2}), 1);
  ASSERT_EQ(m.createSubPop("Inner", 1, {1}), 2);
  ASSERT_EQ(m.createSubPop("South", 0, {4}), 3);
}

TEST_P(MetaFormSend, ThePopUpKeySendsTheSelectedRowsAsADropDoes) {
  const SendCase& c = GetParam();
  FakeLibrary lib2;
  kwtest::RecordingMessages msg2;
  meta::MetaWorkspace ws2{lib2, msg2};
  int menus2 = 0;
  meta::MetaServices s2 = services;
  s2.workspace = &ws2;
  s2.messages = &msg2;
  meta::frmMeta* twinForm = nullptr;
  s2.showMoveMenu = [&](const QPoint&) {
    ++menus2;
    twinForm->copyIndividuals();
  };
  meta::frmMeta twin(s2);
  twinForm = &twin;
  twin.show();
  ASSERT_NO_FATAL_FAILURE(fourPopulations(ws.model()));
  ASSERT_NO_FATAL_FAILURE(fourPopulations(ws2.model()));
  for (meta::frmMeta* w : {f.get(), &twin}) {
    w->loadView();
    w->selectPop(c.source);
  }
  lib.calls.clear();
  lib2.calls.clear();
  onMenu = [](meta::frmMeta& form) { form.copyIndividuals(); };

  // Rows 0 and 1 (as far as there are) selected by keys.
  f->vsPop->setFocus();
  QTest::keyClick(f->vsPop, Qt::Key_Down);
  QTest::keyClick(f->vsPop, Qt::Key_Down);
  QTest::keyClick(f->vsPop, Qt::Key_Up);
  QTest::keyClick(f->vsPop, Qt::Key_Down, Qt::ShiftModifier);
  const std::vector<int> rows = f->selectedIndividuals();
  ASSERT_FALSE(rows.empty());
  twin.vsPop->setRangeSelected(
      QTableWidgetSelectionRange(0, 0, static_cast<int>(rows.size()) - 1, twin.vsPop->columnCount() - 1), true);
  ASSERT_EQ(twin.selectedIndividuals(), rows);

  std::vector<std::string> listed;
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    auto* popUp = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popUp) return;
    keys.stop();
    for (QAction* a : popUp->actions()) listed.push_back(a->text().toStdString());
    for (Qt::Key k : c.choose) QTest::keyClick(popUp, k);
  });
  keys.start(20);
  QTest::keyClick(f->vsPop, c.key, c.mods);
  keys.stop();
  if (c.target >= 0) twin.dropOn(c.target, QPoint());

  EXPECT_EQ(listed, c.listed);
  EXPECT_EQ(msg.shown, c.shown);
  EXPECT_EQ(menus, c.menus);
  if (c.menus > 0) {
    EXPECT_TRUE(QRect(f->vsPop->mapToGlobal(QPoint()), f->vsPop->size()).contains(menuAt)) << "not at the grid";
  }
  // Exactly what the drop did in the twin: memberships, library refreshes,
  // messages and the population shown.
  EXPECT_EQ(ws.model().toSaved().savedPopMember, ws2.model().toSaved().savedPopMember);
  EXPECT_EQ(lib.trace(), lib2.trace());
  EXPECT_EQ(msg.shown, msg2.shown);
  EXPECT_EQ(menus, menus2);
  EXPECT_EQ(f->selectedPop(), twin.selectedPop());
  EXPECT_EQ(gridIds().size(), static_cast<std::size_t>(twin.vsPop->rowCount()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MetaFormSend,
    ::testing::Values(
        SendCase{"CopyTwoLevelsDown", 0, Qt::Key_Menu, Qt::NoModifier, {"    North", "        Inner", "    South"},
                 {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 2, {}, 1},
        SendCase{"CopyToAnotherBranchByShiftF10", 2, Qt::Key_F10, Qt::ShiftModifier, {"Okapi", "    North", "    South"},
                 {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 3, {}, 1},
        SendCase{"ToAnAncestorIsRefused", 2, Qt::Key_Menu, Qt::NoModifier, {"Okapi", "    North", "    South"},
                 {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 1, {meta::kMsgToParent}, 0},
        SendCase{"EscapeSendsNothing", 1, Qt::Key_Menu, Qt::NoModifier, {"Okapi", "        Inner", "    South"},
                 {Qt::Key_Down, Qt::Key_Escape}, -1, {}, 0}),
    [](const ::testing::TestParamInfo<SendCase>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace metatest
