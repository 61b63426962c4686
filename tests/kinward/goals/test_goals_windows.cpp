// The goals screen in the real program: a loris project with demography and
// genetics worked out, the Goals button, a solved row handed to the
// reproductive planning, the goals saved with the project and read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "composed_program.h"
#include "create/frmCreateNewProject.h"
#include "demography/DemogWorkspace.h"
#include "demography/frmDemog.h"
#include "genetics/AnalysisRun.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmSelection.h"
#include "goals/GoalsWorkspace.h"
#include "goals/frmCapacity.h"
#include "GraphView.h"
#include "graphs/Graphs.h"
#include "loris_project.h"
#include "program/Composition.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "shell/ShellActions.h"
#include "shell/StartUp.h"
#include "textio.h"

namespace {

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons buttons, Icon) override {
    shown.push_back(text);
    return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
  }
};

std::string cell(QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text().toStdString() : ""; }

}  // namespace

TEST(GoalsWindows, LorisGoalsSolvedHandedToPlanningSavedAndReadBack) {
  kwtest::TempDir root;
  Recorder messages;
  QPointer<MDIForm1> main = kwtest::startComposedProgram(messages);
  auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
  auto* demog = dynamic_cast<demography::DemogWorkspace*>(main->session().workspaces().demography);
  auto* goalsWs = dynamic_cast<goals::GoalsWorkspace*>(main->session().workspaces().goals);
  ASSERT_TRUE(genes && demog && goalsWs);

  // Goals before any project: the shell's message, no screen.
  QTest::mouseClick(main->ssGoals, Qt::LeftButton);
  EXPECT_EQ(main->window("frmCapacity", false), nullptr);
  EXPECT_EQ(messages.shown, std::vector<std::string>{actions::kGoalsNeedBoth});
  messages.shown.clear();

  const std::string data = kwtest::copyLorisTable(root.path());
  main->menuItem("menuNewProject")->trigger();
  auto* form = main->findChild<frmCreateNewProject*>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(kwtest::createLorisProject(form, root.path(), data, 30000)) << ::testing::PrintToString(messages.shown);
  messages.shown.clear();
  QTest::mouseClick(main->ssGenetics, Qt::LeftButton);
  auto* sel = qobject_cast<genetics::frmSelection*>(main->window("frmSelection", false));
  ASSERT_TRUE(sel);
  QTest::mouseClick(sel->cmdAcceptSelect, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes->run().pending(); }, 60000));
  ASSERT_TRUE(main->project().flags.genesDone);
  QTest::mouseClick(main->ssDemography, Qt::LeftButton);
  ASSERT_TRUE(main->project().flags.demogDone);
  messages.shown.clear();

  const std::string objectiveBefore = main->project().labels[kw::OverviewLabel::lblPopObj].caption;
  const std::string planBefore = demog->model().state().plan.txtPlanNewPopSize;
  QTest::mouseClick(main->ssGoals, Qt::LeftButton);
  auto* cap = qobject_cast<goals::frmCapacity*>(main->window("frmCapacity", false));
  ASSERT_TRUE(cap);
  ASSERT_TRUE(cap->isVisible());
  EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.shown);
  EXPECT_TRUE(main->project().flags.goalsDone);
  for (int r = 0; r <= 6; ++r) EXPECT_NE(cell(cap->VSCapSingle, r, 2), "") << "row " << r;
  EXPECT_EQ(cell(cap->VSCapSingle, 6, 2), cell(cap->VSCapSingle, 2, 2));
  // The filled grid's growth rate is the overview's desired growth rate
  // before any goal is met.
  EXPECT_EQ(main->project().labels[kw::OverviewLabel::lblLamDesired].caption,
            goals::fixedText(goals::cellValue(cell(cap->VSCapSingle, 1, 2)), 3));
  // The loris population declines (lambda below 1): no size keeps 90 %.
  EXPECT_TRUE(cap->lblSingleSolve->text().startsWith("Goal Not Possible - Can Only Maintain "))
      << cap->lblSingleSolve->text().toStdString();
  // The ceiling the search stopped at is no answer: the row solved for shows none.
  EXPECT_EQ(cell(cap->VSCapSingle, 7, 2), "");
  // The size the search stopped at is no objective: the overview and the
  // reproductive plan keep what they held.
  EXPECT_EQ(main->project().labels[kw::OverviewLabel::lblPopObj].caption, objectiveBefore);
  EXPECT_EQ(demog->model().state().plan.txtPlanNewPopSize, planBefore);
  // The size needed as an axis of the multiple comparisons: its values come
  // from the size in force, the ceiling, never from an "NA" read as 0; its
  // cells are solved, so a goal within reach reads no NA; and the way back
  // writes no 0 into the single panel's row.
  {
    const std::string ceiling = cell(cap->VSCapSingle, 6, 2);
    const int n = std::stoi(ceiling);
    QTest::mouseClick(cap->ssMulti, Qt::LeftButton);
    ASSERT_TRUE(cap->picMultiple->isVisible());
    EXPECT_EQ(cell(cap->VSCapacity, 3, 3), "NA");
    cap->comboCols->setCurrentText("N Needed to Meet Goals");
    const std::vector<std::string> sizes = {
        goals::fixedText(n * 0.5, 0), goals::fixedText(n * 0.75, 0), goals::fixedText(n, 2),
        goals::fixedText(n * 1.25, 0), goals::fixedText(n * 1.5, 0)};
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(cell(cap->VSCapacity, 0, c), sizes[c - 1]) << "column " << c;
    // A goal of 1 % is kept by a few animals, whatever the decline.
    cap->txtMultiGD->setText("1");
    QTest::keyClick(cap->txtMultiGD, Qt::Key_Return);
    int answered = 0;
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 5; ++c) answered += cell(cap->VSCapacity, r, c) != "NA";
    EXPECT_GT(answered, 0);
    cap->txtMultiGD->setText("90");
    QTest::keyClick(cap->txtMultiGD, Qt::Key_Return);
    cap->comboCols->setCurrentText("Generation Length");
    EXPECT_EQ(cell(cap->VSCapMulti1, 7, 2), "NA");
    QTest::mouseClick(cap->ssSingle, Qt::LeftButton);
    ASSERT_TRUE(cap->picSingle->isVisible());
    EXPECT_EQ(cell(cap->VSCapSingle, 7, 2), "");
    EXPECT_EQ(goalsWs->model().single()[7], "");
    EXPECT_TRUE(cap->lblSingleSolve->text().startsWith("Goal Not Possible")) << cap->lblSingleSolve->text().toStdString();
  }
  // Grid edits solve again: a growing population under a higher ceiling.
  cap->VSCapSingle->item(1, 2)->setText("1.05");
  cap->VSCapSingle->item(6, 2)->setText("5000");
  cap->VSCapSingle->item(5, 2)->setText("95");  // a percentage becomes a fraction
  EXPECT_EQ(cell(cap->VSCapSingle, 5, 2), "0.95");
  EXPECT_EQ(cell(cap->VSCapSingle, 1, 2), "1.05");
  cap->txtCapGD->setText("85");
  QTest::keyClick(cap->txtCapGD, Qt::Key_Return);
  const std::string needed = cell(cap->VSCapSingle, 7, 2);
  ASSERT_NE(needed, "");
  EXPECT_EQ(cap->lblSingleSolve->text().toStdString().rfind("Population Size Needed to Meet Goals Needed = ", 0), 0u)
      << cap->lblSingleSolve->text().toStdString();

  // The plan the row solve handed to the demography.
  const demography::DemogModel& d = demog->model();
  EXPECT_EQ(d.planNewPopSize(), std::stof(needed));
  EXPECT_GE(d.planYears(), 1);
  EXPECT_EQ(d.state().plan.txtPlanNewPopSize, needed);
  EXPECT_EQ(d.state().plan.txtPlanYears, std::to_string(d.planYears()));
  EXPECT_EQ(main->project().labels[kw::OverviewLabel::lblPopObj].caption, needed);
  // The demography window's planning tab shows the plan handed to it.
  {
    const std::string years = d.state().plan.txtPlanYears;
    main->descriptorClick("lblAgeDistLabel");
    auto* demogWindow = qobject_cast<demography::frmDemog*>(main->window("frmDemog", false));
    ASSERT_TRUE(demogWindow);
    demogWindow->selectTab(7);
    EXPECT_EQ(demogWindow->txtPlanNewPopSize->text().toStdString(), needed);
    EXPECT_EQ(demogWindow->txtPlanYears->text().toStdString(), years);
    QTest::mouseClick(main->ssGoals, Qt::LeftButton);
    ASSERT_TRUE(cap->isVisible());
  }

  // A goal mistyped, or a years box emptied, is never solved with: shown
  // again, the screen solves the goal last accepted, and the overview and
  // the plan keep its figures.
  {
    messages.shown.clear();
    cap->txtCapGD->setText("9O");
    QTest::keyClick(cap->txtCapGD, Qt::Key_Return);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Please enter a number between 0 and 100!"});
    EXPECT_EQ(cap->txtCapGD->text(), "85");
    cap->txtCapYears->setText("");
    QTest::keyClick(cap->txtCapYears, Qt::Key_Return);
    EXPECT_EQ(messages.shown.size(), 1u);
    cap->parentWidget()->hide();
    QTest::mouseClick(main->ssGoals, Qt::LeftButton);
    ASSERT_TRUE(cap->isVisible());
    EXPECT_EQ(cap->lblSingleSolve->text().toStdString(), "Population Size Needed to Meet Goals Needed = " + needed);
    EXPECT_EQ(main->project().labels[kw::OverviewLabel::lblPopObj].caption, needed);
    EXPECT_EQ(demog->model().state().plan.txtPlanNewPopSize, needed);
    EXPECT_EQ(goalsWs->model().singleGoal().years, "100");
  }

  // Another row chosen under "Solve For" is solved at once.
  cap->comboSingle->setCurrentText("Ratio of Ne/N");
  EXPECT_EQ(cap->lblSingleSolve->text().toStdString().rfind("Ratio of Ne/N Needed = ", 0) == 0 ||
                cap->lblSingleSolve->text().startsWith("Goal Not Possible"),
            true)
      << cap->lblSingleSolve->text().toStdString();
  cap->comboSingle->setCurrentText("Population Size Needed to Meet Goals");

  // Hidden, the screen's watchers do nothing.
  const QString verdict = cap->lblSingleSolve->text();
  const std::string ratio = cell(cap->VSCapSingle, 4, 2);
  cap->parentWidget()->hide();
  cap->comboSingle->setCurrentText("Ratio of Ne/N");
  EXPECT_EQ(cap->lblSingleSolve->text(), verdict);
  EXPECT_EQ(cell(cap->VSCapSingle, 4, 2), ratio);
  cap->comboSingle->setCurrentText("Population Size Needed to Meet Goals");
  QTest::mouseClick(main->ssGoals, Qt::LeftButton);
  ASSERT_TRUE(cap->isVisible());

  // The multiple comparisons: 25 answers under the two axes.
  QTest::mouseClick(cap->ssMulti, Qt::LeftButton);
  EXPECT_TRUE(cap->picMultiple->isVisible());
  EXPECT_NE(cell(cap->VSCapacity, 0, 1), "");
  EXPECT_NE(cell(cap->VSCapacity, 1, 0), "");
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c) EXPECT_NE(cell(cap->VSCapacity, r, c), "") << r << "," << c;
  // The right button on the graph opens the graph pop-up.
  auto* layer = main->findChild<graphs::Graphs*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(layer);
  QTest::mouseClick(cap->Graph1, Qt::RightButton, {}, QPoint(20, 20));
  ASSERT_TRUE(layer->popUp());
  EXPECT_TRUE(layer->popUp()->isVisible());
  layer->popUp()->hide();
  QTest::mouseClick(cap->ssSingle, Qt::LeftButton);
  EXPECT_TRUE(cap->picSingle->isVisible());

  // Saved with the project and read back: the same values, the same bytes.
  const goals::Grid shown = goalsWs->model().single();
  main->menuItem("menuSave")->trigger();
  auto* save = qobject_cast<frmSaveFileAs*>(main->window("frmSaveFileAs", false));
  ASSERT_TRUE(save);
  QTest::mouseClick(save->cmdSave, Qt::LeftButton);
  QApplication::processEvents();
  const std::string path = main->project().projectPath(".kwf");
  const std::optional<std::string> first = textio::readFile(path);
  ASSERT_TRUE(first);
  main->session().closeProject();
  QApplication::processEvents();
  EXPECT_EQ(goalsWs->model().single()[7], "") << "nothing of the closed project stays";
  ASSERT_EQ(main->session().openProject(path), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes->run().pending(); }, 60000));
  EXPECT_EQ(goalsWs->model().single(), shown);
  EXPECT_EQ(goalsWs->model().singleGoal().gd, "85");
  main->menuItem("menuSave")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(textio::readFile(path), first);

  // The composed program hands demography the goals' objective, which the
  // reproductive plan's defaults aim at when demography is worked out afresh.
  const std::optional<double> objective =
      textio::parseDouble(main->project().labels[kw::OverviewLabel::lblPopObj].caption);
  ASSERT_TRUE(objective);
  ASSERT_TRUE(demog->model().neighbours().goalsPopulationSize);
  const std::optional<float> handed = demog->model().neighbours().goalsPopulationSize();
  ASSERT_TRUE(handed);
  EXPECT_EQ(*handed, static_cast<float>(*objective));
  delete main.data();
  QApplication::processEvents();
}

// A figure the program itself puts into the grid is saved like a typed one:
// a model life table the demography cannot solve for r (a fecundity of 1000
// a year) gives a generation length of hundreds of years, beyond what the
// goals project over. The grid leaves that row for the keeper, and the
// project reopens with the goals it was saved with.
TEST(GoalsWindows, AGridFilledFromAnUnsolvableLifeTableReopensAsSaved) {
  kwtest::TempDir root;
  Recorder messages;
  QPointer<MDIForm1> main = kwtest::startComposedProgram(messages);
  auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
  auto* goalsWs = dynamic_cast<goals::GoalsWorkspace*>(main->session().workspaces().goals);
  ASSERT_TRUE(genes && goalsWs);
  const std::string data = kwtest::copyLorisTable(root.path());
  main->menuItem("menuNewProject")->trigger();
  auto* form = main->findChild<frmCreateNewProject*>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(kwtest::createLorisProject(form, root.path(), data, 30000)) << ::testing::PrintToString(messages.shown);
  QTest::mouseClick(main->ssGenetics, Qt::LeftButton);
  auto* sel = qobject_cast<genetics::frmSelection*>(main->window("frmSelection", false));
  ASSERT_TRUE(sel);
  QTest::mouseClick(sel->cmdAcceptSelect, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes->run().pending(); }, 60000));
  QTest::mouseClick(main->ssDemography, Qt::LeftButton);
  auto* demogWindow = qobject_cast<demography::frmDemog*>(main->window("frmDemog", false));
  ASSERT_TRUE(demogWindow);
  demogWindow->selectTab(1);
  demogWindow->VSMaleSmooth->item(1, 4)->setText("1000");
  demogWindow->VSFemaleSmooth->item(1, 4)->setText("1000");
  messages.shown.clear();

  QTest::mouseClick(main->ssGoals, Qt::LeftButton);
  auto* cap = qobject_cast<goals::frmCapacity*>(main->window("frmCapacity", false));
  ASSERT_TRUE(cap);
  EXPECT_EQ(cell(cap->VSCapSingle, 0, 2), "");
  EXPECT_NE(cell(cap->VSCapSingle, 2, 2), "");
  const goals::Grid kept = goalsWs->model().single();
  main->menuItem("menuSave")->trigger();
  if (auto* save = qobject_cast<frmSaveFileAs*>(main->window("frmSaveFileAs", false)))
    QTest::mouseClick(save->cmdSave, Qt::LeftButton);
  QApplication::processEvents();
  const std::string path = main->project().projectPath(".kwf");
  main->session().closeProject();
  QApplication::processEvents();
  messages.shown.clear();
  ASSERT_EQ(main->session().openProject(path), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes->run().pending(); }, 60000));
  EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.shown);
  EXPECT_EQ(goalsWs->model().single(), kept);
  delete main.data();
  QApplication::processEvents();
}
