// The goals screen's own rules over a recording stand-in of the solver: the
// checks of the goal boxes, the grid edits and what may be edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <QTableWidget>
#include <QTest>

#include "GraphView.h"
#include "goals/GoalsBlock.h"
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
    // (Each series carries a year more than the goal's, which the screen drops.)
    solver.diversities = "Results: 0.9500; 0.9000; 0.9";
    solver.belowAnswer = "Results: 0.9500; 0.5000; 0.5";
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
    host.overview = [this](const std::string&, const std::string& popObj) { objectives.push_back(popObj); };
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
  // The last value the solver was given by `setter` ("setHet_g 0.9" gives "0.9").
  std::string lastSent(const std::string& setter) const {
    for (auto it = solver.calls.rbegin(); it != solver.calls.rend(); ++it)
      if (it->rfind(setter + " ", 0) == 0) return it->substr(setter.size() + 1);
    return "";
  }
  // The screen shown again: the activation solves the size needed.
  void activateAgain() {
    form->hide();
    form->show();
  }

  goalstest::RecordingSolver solver;
  goals::GoalsModel model{solver};
  Recorder messages;
  std::vector<goals::PlanHandOff> plans;
  std::vector<std::string> objectives;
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
      // A refused or emptied box shows again the goal still in force.
      {&goals::frmCapacity::txtCapGD, "95.57", "", "95.6", true},
      {&goals::frmCapacity::txtCapGD, "101", "Please enter a number between 0 and 100!", "95.6", false},
      {&goals::frmCapacity::txtCapYears, "5", "Please enter a number between 10 and 200!", "100", false},
      {&goals::frmCapacity::txtCapYears, "250", "Please enter a number between 10 and 200!", "100", false},
      {&goals::frmCapacity::txtCapYears, "10", "", "10", true},
      {&goals::frmCapacity::txtCapYears, "200", "", "200", true},
      {&goals::frmCapacity::txtCapYears, "", "", "200", false},
      {&goals::frmCapacity::txtMultiYears, "abc", "Please enter a number between 10 and 200!", "100", false},
      {&goals::frmCapacity::txtMultiYears, "99.5", "", "100", true},
      {&goals::frmCapacity::txtMultiGD, "85.25", "", "85.2", true},
      // The during form's boxes take the same goals; with the end form
      // chosen they solve nothing.
      {&goals::frmCapacity::txtCapGDDuring, "9O", "Please enter a number between 0 and 100!", "90", false},
      {&goals::frmCapacity::txtCapYearsDuring, "5000", "Please enter a number between 10 and 200!", "100", false},
      {&goals::frmCapacity::txtCapYearsDuring, "150", "", "150", false},
      {&goals::frmCapacity::txtMultiYearsDuring, "", "", "100", false},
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

// A goal the box refused, or a box left empty, is never solved with: the
// solve keeps the goal last accepted, and so do the plan and the overview.
TEST_F(GoalsForm, ARefusedOrEmptiedGoalIsNeverSolvedWith) {
  ASSERT_EQ(lastSent("setHet_g"), "0.9");
  enter(form->txtCapGD, "9O");
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Please enter a number between 0 and 100!"});
  EXPECT_EQ(form->txtCapGD->text(), "90");
  const std::size_t plansBefore = plans.size();
  activateAgain();
  EXPECT_EQ(lastSent("setHet_g"), "0.9");
  ASSERT_EQ(plans.size(), plansBefore + 1);
  EXPECT_EQ(plans.back().newPopSizeText, "250");
  EXPECT_EQ(objectives.back(), "250");
  enter(form->txtCapYears, "");
  EXPECT_EQ(form->txtCapYears->text(), "100");
  EXPECT_EQ(messages.shown.size(), 1u);
  activateAgain();
  EXPECT_EQ(lastSent("sett"), "100");
  EXPECT_EQ(plans.size(), plansBefore + 2);
  // The same when the keeper leaves the box instead of pressing Enter, and
  // for the during form once it is chosen.
  form->txtCapGD->setText("9O");
  form->optCapSingle1->setChecked(true);
  form->txtCapYearsDuring->setText("");
  activateAgain();
  EXPECT_EQ(lastSent("setHet_g"), "0.9");
  EXPECT_EQ(lastSent("sett"), "100");
  EXPECT_EQ(model.singleGoal().gd, "90");

  // A goal read back empty from a project file: no verdict and nothing
  // handed on until its box holds a goal.
  model.singleGoal().endForm = true;
  model.singleGoal().gd.clear();
  form->refresh();
  const int solvesBefore = solves();
  const std::size_t handed = plans.size();
  activateAgain();
  EXPECT_EQ(solves(), solvesBefore);
  EXPECT_EQ(plans.size(), handed);
  EXPECT_EQ(form->lblSingleSolve->text(), "");
  enter(form->txtCapGD, "85");
  EXPECT_EQ(lastSent("setHet_g"), "0.85");
  EXPECT_EQ(plans.size(), handed + 1);
}

// What the screen keeps, the goals block writes and reads back unchanged; what
// it refuses is not kept. Each value goes in through the screen's own checks,
// at and just beyond each of them.
TEST_F(GoalsForm, EveryValueKeptReopensAsKept) {
  struct Case {
    int row;
    const char* typed;
    const char* kept;     // nullptr: refused, the former text stays; "": kept, text not checked
    bool readerToo;       // the reader refuses the typed text too
    const char* message = nullptr;  // the refusal's message, when not the row's domain's
  };
  // An effective size gives no current size without a ratio to work it back from.
  const char* const noRatio =
      "The Current Population Size cannot be worked out from the Current Effective Size without a Ratio of Ne/N "
      "above 0!";
  const Case single[] = {
      {8, "2", "2", false},  // founders first, so that the addition rows may be edited
      {0, "0", nullptr, true},        {0, "-0.1", nullptr, true},      {0, "200", "200", false},
      {0, "200.1", nullptr, true},    {0, "-0.04", nullptr, true},     {0, "0.04", nullptr, false},
      {0, "0.05", nullptr, false},    {0, "0.06", "0.1", false},
      {1, "0.001", "0.001", false},   {1, "0", nullptr, true},         {1, "0.0004", nullptr, false},
      {1, "100", "100", false},       {1, "100.001", nullptr, true},
      {2, "0", "0", false},           {2, "-1", nullptr, true},        {2, "1000000000", "1000000000", false},
      {2, "1000000001", nullptr, true}, {2, "40", "40", false},
      {3, "300000000", "300000000", false},  // the current size follows: 1000000000 at Ne/N 0.3
      {3, "300000001", nullptr, false},      // ...and would lie beyond the sizes
      {3, "-0.001", nullptr, true},   {3, "12", "12", false},
      {4, "0", "0", false},           {3, "5", nullptr, false, noRatio},
      {4, "-0.01", nullptr, true},    {4, "2", "2", false},
      {4, "2.01", nullptr, true},     {4, "0.3", "0.3", false},
      {5, "0", "0", false},           {5, "-0.0001", nullptr, true},   {5, "1", "1", false},
      {5, "100", "1", false},         {5, "100.01", nullptr, false},   {5, "0.95", "0.95", false},
      {6, "0", "0", false},           {6, "-1", nullptr, true},        {6, "1e9", "1000000000", false},
      {6, "1000000000.6", nullptr, true}, {6, "120", "120", false},
      {9, "0", "0", false},           {9, "-0.6", nullptr, false},     {9, "200.5", "200", false},
      {9, "201", nullptr, true},      {10, "200", "200", false},       {10, "200.6", nullptr, false},
      {11, "-1", nullptr, true},      {11, "0", "0", false},
      {12, "0", "0", false},          {12, "-0.1", nullptr, true},     {12, "1", "1", false},
      {12, "1.1", nullptr, true},     {12, "1.04", "1", false},
      {8, "0", "0", false},           {8, "-1", nullptr, true},        {8, "1000000000", "1000000000", false},
      {8, "1000000001", nullptr, true},
      // Row 7 is given the ceiling's text by the solve that follows an edit.
      {7, "-1", nullptr, true},       {7, "1000000000", "", false},    {7, "1000000000.6", nullptr, true},
  };
  const auto roundTrip = [this](const std::string& what) {
    const goals::GoalsBlockState kept{model.single(), model.singleGoal()};
    kw::ProjectFileWriter w;
    goals::writeGoalsBlock(w, kept);
    kw::ProjectFileReader r(w.text());
    goals::GoalsBlockState back;
    ASSERT_NO_THROW(back = goals::readGoalsBlock(r)) << what;
    EXPECT_EQ(back.single, kept.single) << what;
    EXPECT_EQ(back.goal.gd, kept.goal.gd) << what;
    EXPECT_EQ(back.goal.years, kept.goal.years) << what;
    EXPECT_EQ(back.goal.gdDuring, kept.goal.gdDuring) << what;
    EXPECT_EQ(back.goal.yearsDuring, kept.goal.yearsDuring) << what;
  };
  const auto readerRefuses = [this](int row, const char* text) {
    goals::GoalsBlockState s{model.single(), model.singleGoal()};
    s.single[row] = text;
    kw::ProjectFileWriter w;
    goals::writeGoalsBlock(w, s);
    kw::ProjectFileReader r(w.text());
    return [&r] {
      try {
        goals::readGoalsBlock(r);
      } catch (const kw::ProjectFileError&) {
        return true;
      }
      return false;
    }();
  };
  // Types into a grid cell and checks what the grid kept, or that it refused
  // with the row's message and kept its former text.
  const auto typeInto = [this](QTableWidget* grid, const goals::Grid& kept, const Case& c, const std::string& what) {
    messages.shown.clear();
    const goals::Grid before = kept;
    grid->item(c.row, 2)->setText(c.typed);
    if (c.kept) {
      EXPECT_TRUE(messages.shown.empty()) << what;
      if (*c.kept) {
        EXPECT_EQ(kept[c.row], c.kept) << what;
      }
      return;
    }
    ASSERT_EQ(messages.shown.size(), 1u) << what;
    EXPECT_EQ(messages.shown[0], c.message ? c.message : goals::cellDomain(c.row).message) << what;
    EXPECT_EQ(kept, before) << what;
    EXPECT_EQ(cell(grid, c.row), before[c.row]) << what;
  };
  for (const Case& c : single) {
    const std::string what = "row " + std::to_string(c.row) + " typed " + c.typed;
    form->comboSingle->setCurrentText(c.row == 7 ? "Current Population Size" : "Population Size Needed to Meet Goals");
    ASSERT_TRUE(form->VSCapSingle->item(c.row, 2)->flags() & Qt::ItemIsEditable) << what;
    typeInto(form->VSCapSingle, model.single(), c, what);
    if (c.readerToo) {
      EXPECT_TRUE(readerRefuses(c.row, c.typed)) << what;
    }
    roundTrip(what);
  }

  // The goal boxes of both forms, and an emptied box.
  struct Box {
    QLineEdit* goals::frmCapacity::*box;
    const char* typed;
    const char* kept;  // nullptr: refused
  } boxes[] = {
      {&goals::frmCapacity::txtCapGD, "0", "0"},          {&goals::frmCapacity::txtCapGD, "-0.1", nullptr},
      {&goals::frmCapacity::txtCapGD, "100", "100"},      {&goals::frmCapacity::txtCapGD, "100.1", nullptr},
      {&goals::frmCapacity::txtCapGD, "100.04", nullptr},   {&goals::frmCapacity::txtCapGD, "", "100"},
      {&goals::frmCapacity::txtCapYears, "10", "10"},     {&goals::frmCapacity::txtCapYears, "9.99", nullptr},
      {&goals::frmCapacity::txtCapYears, "200", "200"},   {&goals::frmCapacity::txtCapYears, "200.01", nullptr},
      {&goals::frmCapacity::txtCapYears, " 95.5 ", " 95.5 "}, {&goals::frmCapacity::txtCapYears, "", " 95.5 "},
      {&goals::frmCapacity::txtCapGDDuring, "0", "0"},    {&goals::frmCapacity::txtCapGDDuring, "100.1", nullptr},
      {&goals::frmCapacity::txtCapYearsDuring, "10", "10"}, {&goals::frmCapacity::txtCapYearsDuring, "9.9", nullptr},
      {&goals::frmCapacity::txtCapYearsDuring, "200", "200"}, {&goals::frmCapacity::txtCapYearsDuring, "1000", nullptr},
      {&goals::frmCapacity::txtCapYearsDuring, "", "200"},
  };
  for (const Box& b : boxes) {
    QLineEdit* box = (*form).*b.box;
    const std::string what = box->objectName().toStdString() + " typed \"" + b.typed + "\"";
    const QString before = box->text();
    messages.shown.clear();
    enter(box, b.typed);
    EXPECT_EQ(messages.shown.size(), b.kept ? 0u : 1u) << what;
    EXPECT_EQ(box->text(), b.kept ? QString(b.kept) : before) << what;
    roundTrip(what);
  }
  EXPECT_EQ(model.singleGoal().gd, "100");
  EXPECT_EQ(model.singleGoal().years, " 95.5 ");
  EXPECT_EQ(model.singleGoal().gdDuring, "0");
  EXPECT_EQ(model.singleGoal().yearsDuring, "200");

  // The multiple panel's grid and boxes: the same domains, back into the
  // single panel and saved from there.
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  const Case multi[] = {
      {1, "0.0004", nullptr, false}, {1, "1.1", "1.1", false},  {4, "2.004", "2", false},
      {4, "2.01", nullptr, true},    {5, "85", "0.85", false},  {5, "100.1", nullptr, false},
      {10, "200", "200", false},     {10, "201", nullptr, true}, {12, "1.1", nullptr, true},
      {0, "7.456", "7.46", false},   {2, "-1", nullptr, true},  {4, "0", "0", false},
      {0, "0", nullptr, true},       {0, "0.004", nullptr, false}, {0, "0.01", "0.01", false},
      {3, "5", nullptr, false, noRatio},
  };
  for (const Case& c : multi)
    typeInto(form->VSCapMulti1, model.multi(), c, "multiple row " + std::to_string(c.row) + " typed " + c.typed);
  messages.shown.clear();
  enter(form->txtMultiYears, "200.6");
  EXPECT_EQ(form->txtMultiYears->text(), " 95.5 ");
  enter(form->txtMultiYears, "199.5");
  EXPECT_EQ(form->txtMultiYears->text(), "200");
  enter(form->txtMultiGDDuring, "-1");
  EXPECT_EQ(messages.shown.size(), 2u);
  QTest::mouseClick(form->ssSingle, Qt::LeftButton);
  EXPECT_EQ(model.single()[1], "1.1");
  EXPECT_EQ(model.single()[5], "0.85");
  EXPECT_EQ(model.single()[10], "200");
  EXPECT_EQ(model.singleGoal().years, "200");
  EXPECT_EQ(model.singleGoal().gdDuring, "0");
  roundTrip("back from the multiple panel");
}

// A generation length of 0 is refused however it comes into either grid's
// cell editor, typed or pasted, with the field's own message: the cell shows
// its former figure again and nothing is solved with the 0.
TEST_F(GoalsForm, AGenerationOfZeroTypedOrPastedIntoEitherGridIsRefused) {
  struct Case {
    bool multi;
    bool pasted;
    const char* text;
  } cases[] = {
      {false, false, "0"}, {false, true, "0"}, {false, false, "0.0"}, {false, true, "-0"},
      {true, false, "0"},  {true, true, "0"},  {true, false, "0.004"}, {true, true, " 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.multi ? "multiple" : "single") + (c.pasted ? " pasted" : " typed") + " \"" + c.text +
                 "\"");
    if (c.multi != (form->panels->currentWidget() == form->picMultiple))
      QTest::mouseClick(c.multi ? form->ssMulti : form->ssSingle, Qt::LeftButton);
    QTableWidget* grid = c.multi ? form->VSCapMulti1 : form->VSCapSingle;
    const goals::Grid kept = c.multi ? model.multi() : model.single();
    ASSERT_NE(kept[0], "");
    messages.shown.clear();
    const std::size_t callsBefore = solver.calls.size();
    grid->setCurrentCell(0, 2);
    grid->editItem(grid->item(0, 2));
    QPointer<QLineEdit> editor;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_TRUE(editor) << "no cell editor";
    editor->selectAll();
    if (c.pasted) {
      QApplication::clipboard()->setText(c.text);
      QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(editor, c.text);
    }
    ASSERT_EQ(editor->text().toStdString(), c.text);
    // The cell editor hands its text to the grid once the key is handled.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(!editor || !editor->isVisible()) << "the edit was not handed to the grid";
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Please enter a number above 0 and up to 200!"});
    EXPECT_EQ(cell(grid, 0), kept[0]);
    EXPECT_EQ(c.multi ? model.multi() : model.single(), kept);
    EXPECT_EQ(solver.calls.size(), callsBefore) << "solved after a refused edit: " << solver.calls.back();
  }
}

// The axis values of the multiple table are figures of their rows: one
// outside its row's field (a generation of 0 or below, no growth, a share of
// founders' genomes below 0) is refused with that field's message, and the
// table keeps the value it had; a value within the field is solved with.
TEST_F(GoalsForm, AnAxisValueOutsideItsFieldIsRefused) {
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  ASSERT_EQ(model.colVarName, "Generation Length");
  ASSERT_EQ(model.rowVarName, "Max. Potential Lambda");
  const auto multiSolves = [this] {
    return std::count_if(solver.calls.begin(), solver.calls.end(),
                         [](const std::string& c) { return c.rfind("capsolverMulti", 0) == 0; });
  };
  struct Case {
    const char* axis;  // empty: the column axis as it stands
    bool header0;      // row 0 (the column values) or column 0 (the row values)
    const char* text;
    const char* message;  // nullptr: taken and solved with; "": refused silently
  } cases[] = {
      {"", true, "0", "Please enter a number above 0 and up to 200!"},
      {"", true, "-5", "Please enter a number above 0 and up to 200!"},
      {"", true, "abc", ""},
      {"", true, "0.5", nullptr},
      {"", true, "200", nullptr},
      {"", false, "0", "Please enter a number above 0 and up to 100!"},
      {"", false, "0.001", nullptr},
      {"FGE Recruited per Founder", true, "-1", "Please enter a number between 0 and 1!"},
      {"FGE Recruited per Founder", true, "0", nullptr},
      {"Founders per Add. Event", true, "-3", "Please enter a number between 0 and 1000000000!"},
      {"Current Gene Diversity", true, "0", nullptr},
      {"Ratio of Ne/N", true, "0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.axis) + (c.header0 ? " column value \"" : " row value \"") + c.text + "\"");
    if (*c.axis) form->comboCols->setCurrentText(c.axis);
    QTableWidgetItem* item = c.header0 ? form->VSCapacity->item(0, 1) : form->VSCapacity->item(1, 0);
    const std::string before = item->text().toStdString();
    messages.shown.clear();
    const auto solvesBefore = multiSolves();
    item->setText(c.text);
    const std::string after = (c.header0 ? form->VSCapacity->item(0, 1) : form->VSCapacity->item(1, 0))->text().toStdString();
    if (!c.message) {
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(after, c.text);
      EXPECT_GT(multiSolves(), solvesBefore);
      continue;
    }
    EXPECT_EQ(messages.shown, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(after, before);
    EXPECT_EQ(multiSolves(), solvesBefore);
  }
}

TEST_F(GoalsForm, AGoalMissedShowsNoSizeInTheRowSolved) {
  solver.answer = 120;  // the ceiling, where the search stopped
  solver.diversities = "Results: 0.9500; 0.8500; 0.85";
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
  // Each combination meets the goal from the size the solver answered.
  solver.far = 1000;
  solver.gdFor = [](const goalstest::RecordingSolver& r) {
    using V = goals::SizeSolver::Value;
    const long k = std::lround((r.value(V::G) - 7) / 0.5) * 5 + std::lround((r.value(V::lambda) - 1.01) / 0.02);
    const bool met = k != 3 && k != 12 && r.value(V::K) >= 100 + k;
    return std::string(met ? "Results: 0.95; 0.9; 0.9" : "Results: 0.95; 0.85; 0.85");
  };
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
  enter(form->txtMultiGDDuring, "75");
  QTest::mouseClick(form->btnCapMulti, Qt::LeftButton);
  ASSERT_FALSE(reported.empty());
  EXPECT_NE(reported.front().find("\nProgram Objectives: At least 75% Gene Diversity during 100 years\n"), std::string::npos)
      << reported.front();
  // The single panel keeps its own form.
  EXPECT_TRUE(form->optCapSingle0->isChecked());
}

// The table, its graph and the report belong to the goal boxes in force: with
// the during form chosen a during goal typed in is solved at once, as an end
// goal is; with the end form chosen a during goal is kept and changes nothing
// shown.
TEST_F(GoalsForm, AGoalTypedOnTheMultiplePanelIsSolvedAtOnceInTheFormChosen) {
  QTest::mouseClick(form->ssMulti, Qt::LeftButton);
  // The goal the last multiple solve was made for: the years and the gene
  // diversity set before it.
  const auto lastMultiGoal = [this] {
    std::string years, gd;
    bool seen = false;
    for (auto it = solver.calls.rbegin(); it != solver.calls.rend(); ++it) {
      seen = seen || it->rfind("capsolverMulti", 0) == 0;
      if (!seen) continue;
      if (years.empty() && it->rfind("sett ", 0) == 0) years = it->substr(5);
      if (gd.empty() && it->rfind("setHet_g ", 0) == 0) gd = it->substr(9);
    }
    return gd + " over " + years;
  };
  const auto multiSolves = [this] {
    return std::count_if(solver.calls.begin(), solver.calls.end(),
                         [](const std::string& c) { return c.rfind("capsolverMulti", 0) == 0; });
  };
  const struct {
    bool during;  // the form chosen
    QLineEdit* goals::frmCapacity::*box;
    const char* typed;
    bool solves;
    const char* goal;  // the goal of the table shown afterwards
  } cases[] = {
      {true, &goals::frmCapacity::txtMultiGDDuring, "60", true, "0.6 over 100"},
      {true, &goals::frmCapacity::txtMultiYearsDuring, "20", true, "0.6 over 20"},
      {true, &goals::frmCapacity::txtMultiGDDuring, "85", true, "0.85 over 20"},
      {true, &goals::frmCapacity::txtMultiGDDuring, "101", false, "0.85 over 20"},
      {true, &goals::frmCapacity::txtMultiYearsDuring, "", false, "0.85 over 20"},
      // An end box solves in either form; the during form keeps its own goal.
      {true, &goals::frmCapacity::txtMultiGD, "70", true, "0.85 over 20"},
      {false, &goals::frmCapacity::txtMultiGD, "70", true, "0.7 over 100"},
      {false, &goals::frmCapacity::txtMultiGDDuring, "50", false, "0.7 over 100"},
      {false, &goals::frmCapacity::txtMultiYearsDuring, "150", false, "0.7 over 100"},
      // Chosen again, the during form solves with the during goal last typed in.
      {true, &goals::frmCapacity::txtMultiYearsDuring, "150", true, "0.5 over 150"},
  };
  for (const auto& c : cases) {
    QLineEdit* box = (*form).*c.box;
    SCOPED_TRACE(box->objectName().toStdString() + " typed \"" + c.typed + "\"" +
                 (c.during ? " in the during form" : " in the end form"));
    (c.during ? form->optCapMulti1 : form->optCapMulti0)->setChecked(true);
    const auto before = multiSolves();
    enter(box, c.typed);
    EXPECT_EQ(multiSolves() > before, c.solves);
    EXPECT_EQ(lastMultiGoal(), c.goal);
  }
  // The report's heading names the goal the table was solved for.
  reported.clear();
  QTest::mouseClick(form->btnCapMulti, Qt::LeftButton);
  ASSERT_FALSE(reported.empty());
  EXPECT_NE(reported.front().find("Program Objectives: At least 50% Gene Diversity during 150 years\n"),
            std::string::npos)
      << reported.front();
}
