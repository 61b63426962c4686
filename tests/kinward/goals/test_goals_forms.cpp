// The goals screen's own rules over a recording stand-in of the solver: the
// checks of the goal boxes, the grid edits and what may be edited.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "GraphView.h"
#include "goals/frmCapacity.h"
#include "recording_solver.h"
#include "shell/Messages.h"

namespace {

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::Ok;
  }
};

class GoalsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    solver.answer = 250;
    solver.diversities = "Results: 0.9500; 0.9000";
    goals::GoalsHost host;
    host.messages = [this]() -> kw::Messages& { return messages; };
    host.inputs = [this] {
      goals::GoalsInputs in;
      in.demogDone = in.genesDone = true;
      in.TSmoothmale = in.TSmoothFemale = 8;
      in.lambdaSmoothMale = in.lambdaSmoothFemale = 1.05;
      in.NActualMale = inputsOfNextProject ? 50 : 20;
      in.NActualFemale = inputsOfNextProject ? 50 : 20;
      in.neRatioLine = "0.30";
      in.GD = 0.95f;
      return in;
    };
    host.planPopSize = [] { return 40.0; };
    host.handPlan = [this](const goals::PlanHandOff& p) { plans.push_back(p); };
    host.sendText = [this](const QString& t) { reported.push_back(t.toStdString()); };
    form = std::make_unique<goals::frmCapacity>(model, host);
    form->show();
  }
  int solves() const {
    int n = 0;
    for (const std::string& c : solver.calls) n += c.rfind("capsolver", 0) == 0;
    return n;
  }
  std::string cell(QTableWidget* t, int r) const { return t->item(r, 2)->text().toStdString(); }
  static void enter(QLineEdit* box, const char* text) {
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  goalstest::RecordingSolver solver;
  goals::GoalsModel model{solver};
  Recorder messages;
  std::vector<goals::PlanHandOff> plans;
  bool inputsOfNextProject = false;
  std::vector<std::string> reported;
  std::unique_ptr<goals::frmCapacity> form;
};

}  // namespace

TEST_F(GoalsForm, ShownItSolvesTheSizeNeededAndHandsOnThePlan) {
  EXPECT_EQ(cell(form->VSCapSingle, 0), "8");
  EXPECT_EQ(cell(form->VSCapSingle, 7), "250");
  EXPECT_EQ(form->lblSingleSolve->text(), "Population Size Needed to Meet Goals Needed = 250");
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].newPopSizeText, "250");
  EXPECT_EQ(plans[0].years, 37);  // ln(250 / 40) / ln(1.05)
}

TEST_F(GoalsForm, GoalBoxesCheckTheirRanges) {
  struct Case {
    QLineEdit* goals::frmCapacity::*box;
    const char* typed;
    const char* message;  // "" for none
    const char* after;
    bool solves;
  } cases[] = {
      {&goals::frmCapacity::txtCapGD, "95.57", "", "95.6", true},
      {&goals::frmCapacity::txtCapGD, "101", "Please enter a number between 0 and 100!", "101", false},
      {&goals::frmCapacity::txtCapYears, "5", "Please enter a number between 10 and 200!", "5", false},
      {&goals::frmCapacity::txtCapYears, "250", "Please enter a number between 10 and 200!", "250", false},
      {&goals::frmCapacity::txtCapYears, "10", "", "10", true},
      {&goals::frmCapacity::txtCapYears, "200", "", "200", true},
      {&goals::frmCapacity::txtCapYears, "", "", "", false},
      {&goals::frmCapacity::txtMultiYears, "abc", "Please enter a number between 10 and 200!", "", false},
      {&goals::frmCapacity::txtMultiYears, "99.5", "", "100", true},
      {&goals::frmCapacity::txtMultiGD, "85.25", "", "85.2", true},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    const int before = solves();
    QLineEdit* box = (*form).*c.box;
    enter(box, c.typed);
    EXPECT_EQ(box->text().toStdString(), c.after) << c.typed;
    EXPECT_EQ(messages.shown.empty() ? std::string() : messages.shown.front(), c.message) << c.typed;
    EXPECT_EQ(solves() > before, c.solves) << c.typed;
  }
}

TEST_F(GoalsForm, GridEditsAndWhatMayBeEdited) {
  QTableWidget* g = form->VSCapSingle;
  // The effective size sets the current size through Ne/N.
  g->item(3, 2)->setText("45");
  EXPECT_EQ(cell(g, 2), "150");
  // A percentage becomes a fraction.
  g->item(5, 2)->setText("85");
  EXPECT_EQ(cell(g, 5), "0.85");
  // No number: refused, the former text stays.
  g->item(0, 2)->setText("abc");
  EXPECT_EQ(cell(g, 0), "8");
  // The row solved for and the additions' rows without founders are not editable.
  EXPECT_FALSE(g->item(7, 2)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(g->item(9, 2)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(g->item(1, 2)->flags() & Qt::ItemIsEditable);
  g->item(8, 2)->setText("2");
  EXPECT_TRUE(g->item(9, 2)->flags() & Qt::ItemIsEditable);
  form->comboSingle->setCurrentText("Generation Length");
  EXPECT_FALSE(g->item(0, 2)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(g->item(7, 2)->flags() & Qt::ItemIsEditable);

  // The multiple panel: its own rounding, and a percentage again.
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  QTableWidget* m = form->VSCapMulti1;
  m->item(5, 2)->setText("85");
  EXPECT_EQ(cell(m, 5), "0.85");
  m->item(0, 2)->setText("7.456");
  EXPECT_EQ(cell(m, 0), "7.46");
  EXPECT_EQ(form->VSCapacity->item(0, 3)->text(), "7.5") << "the axis laid out anew";
}

TEST_F(GoalsForm, AGoalMissedShowsNoSizeInTheRowSolved) {
  solver.answer = 120;  // the ceiling, where the search stopped
  solver.diversities = "Results: 0.9500; 0.8500";
  enter(form->txtCapGD, "90");
  EXPECT_EQ(form->lblSingleSolve->text(), "Goal Not Possible - Can Only Maintain 85%");
  EXPECT_EQ(cell(form->VSCapSingle, 7), "");
}

TEST_F(GoalsForm, TheDuringFormShowsItsOwnVerdictOnly) {
  EXPECT_EQ(form->lblSingleSolve2->text(), "GD at end of 100 years = 90");
  // Choosing the other form judges it at once; the end form's line goes.
  solver.sizes = "Results: 40.0000; 42.0000; 44.0000";
  solver.diversities = "Results: 0.9500; 0.9100; 0.9000";
  form->optCapSingle1->setChecked(true);
  // (The stand-in answers every projection alike, so the figure found is no
  // real one: the solver's own tests hold the figures.)
  EXPECT_TRUE(form->lblSingleSolve->text().startsWith("Population Size Needed to Meet Goals Needed = "))
      << form->lblSingleSolve->text().toStdString();
  EXPECT_EQ(form->lblSingleSolve2->text(), "Lowest GD during 100 years = 91");
  // A year below the goal is no solution, whatever the last year shows.
  solver.diversities = "Results: 0.9500; 0.8900; 0.9500; 0.9500";
  solver.answer = -1;  // the solver's search reaches no value that lifts it
  form->optCapSingle0->setChecked(true);
  solver.answer = 250;
  const int before = solves();
  form->optCapSingle1->setChecked(true);
  EXPECT_GT(solves(), before);
  EXPECT_EQ(form->lblSingleSolve->text().toStdString().rfind("Goal Not Possible - GD below 90% in 1 of 3 years", 0), 0u)
      << form->lblSingleSolve->text().toStdString();
  EXPECT_EQ(form->lblSingleSolve2->text(), "Below 90% in years 1");
  EXPECT_EQ(cell(form->VSCapSingle, 7), "");
  EXPECT_TRUE(plans.size() == 2u) << "a goal not met hands on no plan";
}

TEST_F(GoalsForm, TheMultiplePanelShowsItsMiddleResultAndLeavesCombinationsWithoutSolutionOut) {
  std::string answer = "Results: ";
  for (int k = 0; k < 25; ++k) answer += (k ? "; " : "") + std::to_string(k == 3 || k == 12 ? -1 : 100 + k) + ".0000";
  solver.multiAnswer = answer;
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  // Filled on opening: the grid's row solved for shows the table's middle cell.
  EXPECT_EQ(form->VSCapacity->item(3, 3)->text(), "NA");
  EXPECT_EQ(cell(form->VSCapMulti1, 7), "NA");
  EXPECT_EQ(form->VSCapacity->item(4, 1)->text(), "NA");
  // The graph leaves them out: a gap in the line, no size of 0.
  const graph::Graph& g = form->Graph1->drawn();
  ASSERT_EQ(g.numSets(), 5);
  ASSERT_EQ(g.numPoints(), 5);
  EXPECT_TRUE(std::isnan(g.value(1, 4)));
  EXPECT_TRUE(std::isnan(g.value(3, 3)));
  EXPECT_EQ(g.value(1, 1), 100);
  EXPECT_EQ(g.value(5, 5), 124);
}

TEST_F(GoalsForm, AnyTwoRowsCanBeTheGreenAxes) {
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  QTableWidget* m = form->VSCapMulti1;
  const QColor green(0, 128, 0);
  EXPECT_EQ(m->item(0, 0)->foreground().color(), green);
  form->comboCols->setCurrentText("Yr Start Adding Founders");
  form->comboRows->setCurrentText("FGE Recruited per Founder");
  for (int r = 0; r < goals::kRows; ++r)
    for (int c : {0, 2})
      EXPECT_EQ(m->item(r, c)->foreground().color() == green, r == 9 || r == 12) << "row " << r << " column " << c;
  form->comboCols->setCurrentText("Generation Length");
  EXPECT_EQ(m->item(0, 0)->foreground().color(), green);
  EXPECT_NE(m->item(9, 0)->foreground().color(), green);
}

TEST_F(GoalsForm, EveryPanelShownHoldsTheFiguresOfTheOpenProject) {
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  enter(form->txtMultiGD, "70");
  ASSERT_EQ(cell(form->VSCapMulti1, 2), "40");
  form->hide();
  // Another project: the model is emptied and the screen told, as the
  // workspace does, and its figures are derived when the screen shows.
  model.reset();
  form->refresh();
  inputsOfNextProject = true;
  int before = solves();
  form->show();
  // The single panel is solved even with the multiple one showing.
  EXPECT_GT(solves(), before);
  EXPECT_TRUE(form->picMultiple->isVisible());
  EXPECT_EQ(cell(form->VSCapMulti1, 2), "100");
  EXPECT_EQ(form->txtMultiGD->text(), "90");
  EXPECT_NE(form->VSCapacity->item(1, 1)->text(), "");
  QTest::mouseClick(form->ssSingle, Qt::LeftButton);
  EXPECT_EQ(cell(form->VSCapSingle, 2), "100");
  EXPECT_EQ(form->txtCapGD->text(), "90");
  // Reopened with the multiple panel, the single panel is solved again.
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  form->hide();
  before = solves();
  form->show();
  EXPECT_GT(solves(), before);
}

TEST_F(GoalsForm, TheMultipleReportWritesTheMultiplePanelsOwnGoal) {
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  form->optCapMulti1->setChecked(true);
  form->txtMultiGDDuring->setText("75");
  QTest::mouseClick(form->btnCapMulti, Qt::LeftButton);
  ASSERT_FALSE(reported.empty());
  EXPECT_NE(reported.front().find("\nProgram Objectives: At least 75% Gene Diversity during 100 years\n"), std::string::npos)
      << reported.front();
  // The single panel keeps its own form.
  EXPECT_TRUE(form->optCapSingle0->isChecked());
}
