// The metapopulation windows in the program as it is put together, on a
// project made from the loris studbook table: the tool bar button switched
// on, subpopulations made in the window, a drop through the main window's
// pop-up menu, the comparison window, and the block through save and open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <cmath>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "composed_program.h"
#include "create/ProjectCreation.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenesOptions.h"
#include "genetics/frmSelection.h"
#include "loris_project.h"
#include "meta/MetaWorkspace.h"
#include "meta/frmMeta.h"
#include "meta/frmMetaCompare.h"
#include "meta/frmSubPopName.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectSession.h"
#include "shell/StartUp.h"

namespace {

struct Recorder : kw::Messages {
  std::vector<std::string> shown, asked;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    asked.push_back(text);
    return Answer::Yes;
  }
};

class MetaWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = kwtest::startComposedProgram(messages_);
    QApplication::processEvents();
  }
  void TearDown() override {
    delete main_.data();
    QApplication::processEvents();
  }
  genetics::GenesWorkspace& genes() { return *dynamic_cast<genetics::GenesWorkspace*>(main_->session().workspaces().genetics); }
  meta::MetaWorkspace& ws() { return *dynamic_cast<meta::MetaWorkspace*>(main_->session().workspaces().metapopulation); }

  // The metapopulation window as its tool-bar button (kept hidden by the
  // design) opens it.
  meta::frmMeta* metaWindow() {
    main_->ssMeta->setVisible(true);
    QTest::mouseClick(main_->ssMeta, Qt::LeftButton);
    return qobject_cast<meta::frmMeta*>(main_->window("frmMeta", false));
  }

  void analysedLoris() {
    const std::string data = kwtest::copyLorisTable(root_.path());
    frmCreateNewProject* form = creation::showNewProject(*main_, false);
    ASSERT_TRUE(form);
    ASSERT_TRUE(kwtest::createLorisProject(form, root_.path(), data, 15000));
    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    auto* sel = qobject_cast<genetics::frmSelection*>(main_->window("frmSelection", false));
    ASSERT_TRUE(sel);
    QTest::mouseClick(sel->cmdAcceptSelect, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !genes().run().pending(); }, 60000));
    messages_.shown.clear();
  }
  // The okapi sample opened from the start screen, its analysis done.
  void openSample() {
    kwtest::copyOfSample(root_);
    reports::fileCommands(*main_)->programFolder = root_.path();
    QWidget* intro = main_->window("frmIntro", false);
    ASSERT_TRUE(intro);
    QTest::mouseClick(intro->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main_->project().flags.genesDone && !genes().run().pending(); }, 60000));
  }
  // Rows r0 .. r1 of the grid selected.
  static void selectRows(QTableWidget* g, int r0, int r1) {
    g->clearSelection();
    g->setRangeSelected(QTableWidgetSelectionRange(r0, 0, r1, g->columnCount() - 1), true);
  }
  // Runs step every 20 ms until it answers true (a window shown modally or
  // as a pop-up is there), for at most five seconds.
  static void whenShown(std::function<bool()> step) {
    auto* t = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(t, &QTimer::timeout, [t, step, started] {
      if (step() || started->elapsed() > 5000) t->deleteLater(), t->stop();
    });
    t->start(20);
  }
  static QTreeWidgetItem* node(QTreeWidget* t, int pop) {
    for (QTreeWidgetItemIterator it(t); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toInt() == pop) return *it;
    return nullptr;
  }

  kwtest::TempDir root_;
  Recorder messages_;
  QPointer<MDIForm1> main_;
};

TEST_F(MetaWindows, SubpopulationsMadeDroppedComparedSavedAndOpened) {
  ASSERT_NO_FATAL_FAILURE(analysedLoris());
  auto* f = metaWindow();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->isVisibleTo(main_));
  EXPECT_TRUE(main_->project().flags.metaDone);
  const int N = static_cast<int>(genes().model().individuals.size()) - 2;
  ASSERT_GT(N, 10);
  EXPECT_EQ(f->vsPop->rowCount(), N);
  EXPECT_EQ(f->lblN->text(), QString("N = %1").arg(N));
  EXPECT_FALSE(f->ssDeletePopulation->isEnabled());

  // A subpopulation of the first five rows, named in the name dialog.
  selectRows(f->vsPop, 0, 4);
  whenShown([] {
    auto* d = qobject_cast<meta::frmSubPopName*>(QApplication::activeModalWidget());
    if (!d) return false;
    EXPECT_EQ(d->Text1->text(), "New Population");
    d->Text1->setText("North");
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    return true;
  });
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
  ASSERT_EQ(ws().model().numSubPops(), 1);
  EXPECT_EQ(f->selectedPop(), 1);
  EXPECT_EQ(f->vsPop->rowCount(), 5);
  EXPECT_EQ(f->SSPanelPopTitle->text(), " North");
  EXPECT_TRUE(f->ssDeletePopulation->isEnabled());
  // Rows 5 to 9 of the whole population dropped on North through the menu's Copy.
  f->selectPop(0);
  selectRows(f->vsPop, 5, 9);
  QTreeWidgetItem* north = node(f->tvwPop, 1);
  ASSERT_TRUE(north);
  bool offered = false;
  whenShown([&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    offered = menu->objectName() == "menuPopupMoveMenu";
    main_->menuItem("menuPopupCopy")->trigger();
    menu->close();
    return true;
  });
  QMimeData mime;
  mime.setData("application/x-kinward-individuals", "0");
  const QPoint at = f->tvwPop->visualItemRect(north).center();
  // The drag enters the tree, which takes it, and drops on North.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(f->tvwPop->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(f->tvwPop->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return ws().model().pop(1).count == 10; }, 5000));
  EXPECT_TRUE(offered);
  EXPECT_EQ(f->selectedPop(), 1);
  EXPECT_EQ(f->vsPop->rowCount(), 10);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);

  // A drop of North's rows on the whole population is refused.
  selectRows(f->vsPop, 0, 1);
  f->dropOn(0, QPoint());
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{meta::kMsgToParent}));
  messages_.shown.clear();

  // One per location below the whole population, then the comparison.
  f->selectPop(0);
  QTest::mouseClick(f->ssAutoCreateLocation, Qt::LeftButton);
  const int made = ws().model().numSubPops();
  ASSERT_GT(made, 2);
  EXPECT_EQ(f->tvwPop->topLevelItem(0)->childCount(), made);
  whenShown([] {
    auto* c = qobject_cast<meta::frmMetaCompare*>(QApplication::activeModalWidget());
    if (!c) return false;
    EXPECT_EQ(c->vsPops->rowCount(), 3);
    EXPECT_TRUE(c->lblGDt->text().startsWith("GDt = 0."));
    EXPECT_EQ(c->lstPops->item(0)->text().left(10), "(1)  North");
    c->lstPops->item(2)->setSelected(true);
    EXPECT_EQ(c->vsPops->rowCount(), 4);
    EXPECT_EQ(c->vsPops->item(3, 3)->background().color(), QColor(192, 255, 255));
    EXPECT_EQ(c->vsPops->item(3, 1)->background().color(), QColor(128, 255, 128));
    QTest::mouseClick(c->cmdClose, Qt::LeftButton);
    return true;
  });
  QTest::mouseClick(f->ssCompare, Qt::LeftButton);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);

  // Saved, opened again: the same subpopulations at the window's next loading.
  const kw::SavedMetapopulation before = ws().model().toSaved();
  const std::string file = main_->project().projectPath(".kwf");
  ASSERT_TRUE(main_->session().saveProject(file));
  ASSERT_EQ(main_->session().openProject(file, true), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes().run().pending(); }, 60000));
  EXPECT_EQ(ws().model().numSubPops(), 0);
  f = metaWindow();
  ASSERT_TRUE(f);
  EXPECT_EQ(ws().model().toSaved().savedPopMember, before.savedPopMember);
  EXPECT_EQ(ws().model().toSaved().savedPopName, before.savedPopName);
  EXPECT_EQ(f->tvwPop->topLevelItem(0)->childCount(), made);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
}

}  // namespace

namespace {

// The information line as the window writes it: the shortest text of the
// value rounded to four decimals.
QString fourDecimals(double v) { return QString::number(std::round(v * 1e4) / 1e4, 'g', 12); }

// The genetic analysis runs again (here after a genetics option changed):
// the view, on show or not, holds the new analysis's figures, never the
// earlier run's beside them, and none while the run is under way.
TEST_F(MetaWindows, ANewAnalysisReplacesEveryFigureOfTheEarlierOne) {
  ASSERT_NO_FATAL_FAILURE(analysedLoris());
  auto* f = metaWindow();
  ASSERT_TRUE(f);
  const QString before = f->lblGD->text();
  EXPECT_EQ(before, "GD = " + fourDecimals(genes().model().genSummary.GD));
  ASSERT_TRUE(ws().model().createSubPop("North", 0, {1, 2, 3, 4, 5}));
  f->loadView();
  const double northBefore = ws().model().pop(1).GD;

  // Another genetics option, and the analysis runs again.
  auto* options = qobject_cast<genetics::frmGenesOptions*>(main_->window("frmGenesOptions"));
  ASSERT_TRUE(options);
  options->show();
  options->chkUNKWILD->setChecked(!options->chkUNKWILD->isChecked());
  QTest::mouseClick(options->Command1, Qt::LeftButton);
  ASSERT_TRUE(genes().run().pending());
  // While it runs, the earlier results and their library session are gone:
  // none of their figures stays on show, and nothing can be asked of them.
  EXPECT_EQ(f->lblGD->text().toStdString(), "GD = ");
  EXPECT_EQ(f->lblN->text().toStdString(), "N = ");
  EXPECT_EQ(f->tvwPop->topLevelItemCount(), 0);
  EXPECT_FALSE(f->ssCreateSubpop->isEnabled());
  EXPECT_FALSE(f->ssCompare->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes().run().pending(); }, 60000));
  const genetics::GenSummaryRec& now = genes().model().genSummary;
  const int N = static_cast<int>(genes().model().individuals.size()) - 2;
  auto expectNow = [&] {
    EXPECT_EQ(f->lblN->text(), QString("N = %1").arg(N));
    EXPECT_EQ(f->lblGD->text(), "GD = " + fourDecimals(now.GD));
    EXPECT_EQ(f->lblfge->text(), "fge = " + fourDecimals(now.FGE));
    ASSERT_EQ(f->tvwPop->topLevelItemCount(), 1);
    EXPECT_TRUE(f->tvwPop->topLevelItem(0)->text(0).contains(
        QString("N=%1  GD=").arg(N) + QString::fromStdString(meta::formatGD(now.GD))))
        << f->tvwPop->topLevelItem(0)->text(0).toStdString();
    EXPECT_EQ(f->vsPop->rowCount(), N);
  };
  EXPECT_NE("GD = " + fourDecimals(now.GD), before);
  expectNow();
  // North's GD is the new session's: the same animals made a subpopulation
  // now give the same figure, and the tree shows it.
  auto again = ws().model().createSubPop("Again", 0, {1, 2, 3, 4, 5});
  ASSERT_TRUE(again);
  EXPECT_NE(ws().model().pop(*again).GD, northBefore);
  EXPECT_EQ(ws().model().pop(1).GD, ws().model().pop(*again).GD);
  ASSERT_TRUE(node(f->tvwPop, 1));
  const QString againGD = QString::fromStdString(meta::formatGD(ws().model().pop(*again).GD));
  EXPECT_TRUE(node(f->tvwPop, 1)->text(0).endsWith("GD=" + againGD));
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  QTest::mouseClick(main_->ssMeta, Qt::LeftButton);
  ASSERT_TRUE(f->isVisibleTo(main_));
  expectNow();
}

// The selection started afresh (as guided mode's selection step does) while
// an analysis runs again ends that analysis and the library session of the
// results on show: the view keeps none of their figures.
TEST_F(MetaWindows, AnAnalysisEndedByANewSelectionLeavesNoFiguresOnShow) {
  ASSERT_NO_FATAL_FAILURE(analysedLoris());
  auto* f = metaWindow();
  ASSERT_TRUE(f);
  const std::string shown = f->lblGD->text().toStdString();
  kw::GeneticsCalls& calls = main_->geneticsCalls();
  ASSERT_TRUE(calls.genesRerun && calls.genesInit);
  // Run again: until it loads, the results on show are still the current ones.
  calls.genesRerun();
  ASSERT_TRUE(genes().run().pending());
  EXPECT_EQ(f->lblGD->text().toStdString(), shown);
  EXPECT_TRUE(f->ssCreateSubpop->isEnabled());
  ASSERT_TRUE(calls.genesInit());
  EXPECT_FALSE(genes().run().pending());
  EXPECT_EQ(f->lblGD->text().toStdString(), "GD = ");
  EXPECT_EQ(f->tvwPop->topLevelItemCount(), 0);
  EXPECT_FALSE(f->ssCreateSubpop->isEnabled());
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
}

// Individuals dropped back on the subpopulation they come from: a move or a
// trial move would take them out of its subpopulations too, so it is
// refused with a word on why nothing moved; a copy changes no membership.
TEST_F(MetaWindows, AMoveOntoTheSubpopulationItComesFromSaysWhyNothingMoved) {
  ASSERT_NO_FATAL_FAILURE(analysedLoris());
  auto* f = metaWindow();
  ASSERT_TRUE(f);
  meta::MetaModel& m = ws().model();
  auto north = m.createSubPop("North", 0, {1, 2, 3, 4, 5});
  ASSERT_TRUE(north);
  auto inner = m.createSubPop("Inner", *north, {1, 2});
  ASSERT_TRUE(inner);
  f->loadView();
  const kw::SavedMetapopulation before = m.toSaved();
  struct Case {
    const char* item;
    std::vector<std::string> shown;
  } cases[] = {
      {"menuPopupMove", {meta::kMsgMoveToSelf}},
      {"menuPopupTestMove", {meta::kMsgMoveToSelf}},
      {"menuPopupCopy", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    messages_.shown.clear();
    messages_.asked.clear();
    f->selectPop(*north);
    selectRows(f->vsPop, 0, 1);
    bool offered = false;
    whenShown([&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return false;
      offered = true;
      main_->menuItem(c.item)->trigger();
      menu->close();
      return true;
    });
    f->dropOn(*north, f->tvwPop->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(offered);
    EXPECT_EQ(messages_.shown, c.shown);
    EXPECT_TRUE(messages_.asked.empty()) << ::testing::PrintToString(messages_.asked);
    EXPECT_EQ(m.toSaved().savedPopMember, before.savedPopMember);
    EXPECT_EQ(f->selectedPop(), *north);
    EXPECT_EQ(f->vsPop->rowCount(), 5);
  }
}

// By keys alone in the program as composed: rows selected with the arrows,
// the pop-up key, a population chosen, and then the main window's drop menu
// at the grid, whose Copy is chosen by keys too.
TEST_F(MetaWindows, KeysAloneSendRowsThroughTheDropsMenu) {
  ASSERT_NO_FATAL_FAILURE(analysedLoris());
  auto* f = metaWindow();
  ASSERT_TRUE(f);
  meta::MetaModel& m = ws().model();
  auto north = m.createSubPop("North", 0, {1, 2});
  ASSERT_TRUE(north);
  f->loadView();
  f->selectPop(0);
  f->vsPop->setFocus();
  for (int i = 0; i < 5; ++i) QTest::keyClick(f->vsPop, Qt::Key_Down);
  for (int i = 0; i < 2; ++i) QTest::keyClick(f->vsPop, Qt::Key_Down, Qt::ShiftModifier);
  const std::vector<int> rows = f->selectedIndividuals();
  ASSERT_EQ(rows.size(), 3u);

  std::vector<std::string> menus;
  QPointer<QMenu> last;
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu == last) return;
    last = menu;
    menus.push_back(menu->objectName().toStdString());
    EXPECT_TRUE(QRect(f->vsPop->mapToGlobal(QPoint()), f->vsPop->size()).contains(menu->pos()))
        << menus.back() << " is not at the grid";
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  keys.start(20);
  QTest::keyClick(f->vsPop, Qt::Key_Menu);
  keys.stop();

  EXPECT_EQ(menus, (std::vector<std::string>{"menuSendTo", "menuPopupMoveMenu"}));
  EXPECT_EQ(m.pop(*north).count, 5);
  for (int k : rows) EXPECT_TRUE(m.pop(*north).members[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(f->selectedPop(), *north);
  EXPECT_EQ(f->vsPop->rowCount(), 5);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
}

// Like the other workspaces' windows, the metapopulation window comes to the
// middle of the client area each time it becomes the active window: first
// shown, and shown again after the main window changed size under another
// view.
TEST_F(MetaWindows, TheWindowComesToTheMiddleOfTheClientAreaOnActivation) {
  ASSERT_NO_FATAL_FAILURE(openSample());
  main_->ssMeta->setVisible(true);
  for (QSize frame : {QSize(1600, 1000), QSize(1280, 900), QSize(1100, 760)}) {
    SCOPED_TRACE(frame.width());
    QTest::mouseClick(main_->ssClipboard, Qt::LeftButton);
    main_->resize(frame);
    QApplication::processEvents();
    QTest::mouseClick(main_->ssMeta, Qt::LeftButton);
    QApplication::processEvents();
    auto* f = qobject_cast<meta::frmMeta*>(main_->window("frmMeta", false));
    ASSERT_TRUE(f && f->isVisibleTo(main_));
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(main_->mdiArea()->activeSubWindow(), sub);
    const QRect area(QPoint(0, 0), main_->mdiArea()->viewport()->size());
    ASSERT_TRUE(area.contains(sub->geometry()));
    EXPECT_NEAR(sub->geometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(sub->geometry().center().y(), area.center().y(), 1);
  }
}

TEST_F(MetaWindows, TheSampleProjectOpensWithTwoSubpopulations) {
  ASSERT_NO_FATAL_FAILURE(openSample());
  auto* f = metaWindow();
  ASSERT_TRUE(f);
  EXPECT_EQ(ws().model().numSubPops(), 2);
  EXPECT_EQ(f->tvwPop->topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
}

}  // namespace
