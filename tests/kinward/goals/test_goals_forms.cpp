// The goals screen's own rules over a recording stand-in of the solver: the
// checks of the goal boxes, the grid edits and what may be edited.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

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
    host.inputs = [] {
      goals::GoalsInputs in;
      in.demogDone = in.genesDone = true;
      in.TSmoothmale = in.TSmoothFemale = 8;
      in.lambdaSmoothMale = in.lambdaSmoothFemale = 1.05;
      in.NActualMale = 20;
      in.NActualFemale = 20;
      in.neRatioLine = "0.30";
      in.GD = 0.95f;
      return in;
    };
    host.planPopSize = [] { return 40.0; };
    host.handPlan = [this](const goals::PlanHandOff& p) { plans.push_back(p); };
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
