// Seeded random walks of a keeper over the goals screen, with the real
// solver library: "Solve For" choices, goal and years changes in either
// form, typed cells the grid keeps or refuses, the multiple panel and back,
// and Reset Data. Every step a keeper expects an answer from solves its
// panel anew, and after every step each figure the last solve started from
// is the one the grid shows (an empty row read as 0), and a goal no value
// meets leaves every row but the size needed as it was.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <array>
#include <bitset>
#include <random>
#include <set>

#include "goals/QtSizeSolver.h"
#include "goals/frmCapacity.h"
#include "shell/Messages.h"
#include "testsupport.h"

namespace {

using goals::SizeSolver;

constexpr int kValues = 14;
// The grid row of each value the solver is given, in its own order; -1 for the goal's.
constexpr int kRowOf[kValues] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -1};
constexpr int kYears = static_cast<int>(SizeSolver::Value::t);
constexpr int kGoal = static_cast<int>(SizeSolver::Value::Het_g);

// The real solver, noting what each solve started from: the values it holds
// when a solve comes after every value was given anew (a search in between
// sets only the few it varies).
struct WatchedSolver : SizeSolver {
  struct Start {
    bool multi = false;
    char code = 0;
    std::array<double, kValues> values{};
  };
  explicit WatchedSolver(std::string folder) : real(std::move(folder)) {}
  void set(Value value, double x) override {
    now[static_cast<int>(value)] = x;
    given.set(static_cast<std::size_t>(value));
    real.set(value, x);
  }
  double capsolver(char code) override {
    started(false, code);
    return real.capsolver(code);
  }
  std::string capsolverMulti(char code) override {
    started(true, code);
    return real.capsolverMulti(code);
  }
  void setcombo(int axis, char code, const std::array<double, 5>& values) override { real.setcombo(axis, code, values); }
  std::string capacityNExact() override { return real.capacityNExact(); }
  std::string capacityGDExact() override { return real.capacityGDExact(); }
  std::string failure() const override { return real.failure(); }

  void started(bool multi, char code) {
    if (given.all()) starts.push_back({multi, code, now});
    given.reset();
  }
  goals::QtSizeSolver real;
  std::array<double, kValues> now{};
  std::bitset<kValues> given;
  std::vector<Start> starts;
};

struct Quiet : kw::Messages {
  int shown = 0;
  void show(const std::string&, Icon) override { ++shown; }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

// The okapi sample's grid and goal as its project opens.
const goals::Grid kSample = {"11.6", "1.019", "70", "27.3", "0.39", "0.9256", "200", "171",
                             "0",    "1",     "1",  "1",    "0.4"};

// Texts a keeper types into a row: kept ones and refused ones (outside the
// row's domain, no number, nothing).
const std::vector<std::vector<const char*>> kTyped = {
    {"11.6", "5", "20", "0.5", "0", "250", "-3", "x", ""},
    {"1.019", "1.05", "0.95", "1.2", "0", "101", ""},
    {"70", "30", "150", "-1", "2e9", "x"},
    {"27.3", "10", "50", "-5"},
    {"0.39", "0.2", "0.6", "1", "3", ""},
    {"0.9256", "0.95", "0.85", "92", "-0.1", "x"},
    {"200", "100", "500", "70", "-2"},
    {"171", "100", "300", "-1"},
    {"0", "1", "3", "-1"},
    {"10", "40", "300"},
    {"80", "60", "-4"},
    {"1", "5", "500"},
    {"0.4", "0.8", "2"}};

class GoalsWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    goals::GoalsHost host;
    host.messages = [this]() -> kw::Messages& { return messages; };
    host.inputs = [] {
      // The sample's figures, as its demography and genetics give them.
      goals::GoalsInputs in;
      in.demogDone = in.genesDone = true;
      in.TSmoothmale = in.TSmoothFemale = 11.6f;
      in.lambdaSmoothMale = in.lambdaSmoothFemale = 1.019;
      in.NActualMale = in.NActualFemale = 35;
      in.neRatioLine = "0.39";
      in.GD = 0.9256f;
      return in;
    };
    host.planPopSize = [] { return 70.0; };
    model.single() = kSample;
    model.singleGoal().gd = "85";
    model.derived = true;
    form = std::make_unique<goals::frmCapacity>(model, host);
    form->show();
  }

  std::string text(QTableWidget* grid, int row) const { return grid->item(row, 2)->text().toStdString(); }
  goals::Grid shown(QTableWidget* grid) const {
    goals::Grid g;
    for (int r = 0; r < goals::kRows; ++r) g[r] = text(grid, r);
    return g;
  }
  static void enter(QLineEdit* box, const std::string& typed) {
    box->setText(QString::fromStdString(typed));
    QTest::keyClick(box, Qt::Key_Return);
  }
  bool unmet() const { return form->lblSingleSolve->text().startsWith("Goal Not Possible"); }
  bool onSingle() const { return form->panels->currentWidget() == form->picSingle; }

  // A row of the grid a keeper may type in now.
  int editableRow(QTableWidget* grid, std::mt19937& rng) const {
    std::vector<int> rows;
    for (int r = 0; r < goals::kRows; ++r)
      if (grid->item(r, 2)->flags().testFlag(Qt::ItemIsEditable)) rows.push_back(r);
    if (rows.empty()) return -1;
    return rows[std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(rng)];
  }
  template <class T>
  static const T& pick(const std::vector<T>& from, std::mt19937& rng) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  }

  // Every figure the last solve of the step started from is the one on show.
  void expectStartsShown(std::size_t startsBefore, const std::string& step) {
    for (std::size_t i = startsBefore; i < solver.starts.size(); ++i) {
      const WatchedSolver::Start& s = solver.starts[i];
      // Only the last one of each panel: a step may solve again after it changed the grid.
      bool later = false;
      for (std::size_t j = i + 1; j < solver.starts.size(); ++j) later |= solver.starts[j].multi == s.multi;
      if (later) continue;
      if (s.multi) {
        if (onSingle()) continue;
        const goals::Grid g = shown(form->VSCapMulti1);
        const std::set<int> axes = {goals::GoalsModel::axisRow(model.colVarName),
                                    goals::GoalsModel::axisRow(model.rowVarName), goals::kNeededRow};
        for (int v = 0; v < kYears; ++v) {
          if (axes.count(kRowOf[v])) continue;
          EXPECT_EQ(s.values[v], goals::cellValue(g[kRowOf[v]])) << step << ": multiple row " << kRowOf[v];
        }
        const bool end = form->optCapMulti0->isChecked();
        EXPECT_EQ(s.values[kGoal], goals::cellValue(ss(end ? form->txtMultiGD : form->txtMultiGDDuring)) / 100.0)
            << step;
        EXPECT_EQ(s.values[kYears], goals::cellValue(ss(end ? form->txtMultiYears : form->txtMultiYearsDuring)))
            << step;
        continue;
      }
      if (!onSingle()) continue;
      const goals::Grid g = shown(form->VSCapSingle);
      const int solved = goals::GoalsModel::singleRow(form->comboSingle->currentText().toStdString());
      for (int v = 0; v < kYears; ++v) {
        const int r = kRowOf[v];
        // The row solved shows its answer, if it has one.
        if (r == solved && (!unmet() || r == goals::kNeededRow)) continue;
        EXPECT_EQ(s.values[v], goals::cellValue(g[r])) << step << ": row " << r << " shows \"" << g[r] << "\"";
      }
      const bool end = form->optCapSingle0->isChecked();
      EXPECT_EQ(s.values[kGoal], goals::cellValue(ss(end ? form->txtCapGD : form->txtCapGDDuring)) / 100.0) << step;
      const std::string years = ss(end ? form->txtCapYears : form->txtCapYearsDuring);
      EXPECT_EQ(s.values[kYears], end ? goals::endYears(years) : goals::cellValue(years)) << step;
    }
  }
  static std::string ss(const QLineEdit* box) { return box->text().toStdString(); }

  struct Walk {
    unsigned seed;
    int steps;
    // Only goals no input row reaches and refused cells: no figure of the
    // population may change, and the sample's goal back answers as it did.
    bool unreachableOnly;
  };
  void walk(const Walk& w);

  WatchedSolver solver{kwtest::programDir()};
  goals::GoalsModel model{solver};
  Quiet messages;
  std::unique_ptr<goals::frmCapacity> form;
};

void GoalsWalk::walk(const Walk& w) {
  std::mt19937 rng(w.seed);
  const std::vector<std::string> goalsTyped =
      w.unreachableOnly ? std::vector<std::string>{"99", "100", "101", "abc", ""}
                        : std::vector<std::string>{"80", "85", "90", "95", "99", "101", "abc", ""};
  const std::vector<std::string> yearsTyped = w.unreachableOnly
                                                  ? std::vector<std::string>{"100", "150", "200", "5", "250"}
                                                  : std::vector<std::string>{"50", "95", "100", "150", "5", "250"};
  std::uniform_int_distribution<int> percent(0, 99);
  if (w.unreachableOnly) {
    enter(form->txtCapGD, "99");
    enter(form->txtCapGDDuring, "99");
  }
  for (int n = 0; n < w.steps; ++n) {
    const std::size_t startsBefore = solver.starts.size();
    const goals::Grid before = shown(form->VSCapSingle);
    std::string step = "seed " + std::to_string(w.seed) + " step " + std::to_string(n) + " ";
    // Rows the step typed into, and those their sizes are linked to.
    std::set<int> typedRows;
    bool solveOnly = false;
    // The panel the step must solve: one whose choice it changed, whose
    // Solve it pressed, which it showed, or where it typed a figure or goal
    // the screen took (a number, not refused with a message, and for a cell
    // not the text the cell held).
    enum class Solves { No, Single, Multi } expected = Solves::No;
    const int messagesBefore = messages.shown;
    const auto taken = [&](const std::string& typed) {
      return goals::numberIn(typed).has_value() && messages.shown == messagesBefore;
    };
    const int kind = percent(rng);
    if (!onSingle()) {
      // On the multiple panel: a cell, a goal, Solve, or back.
      if (kind < 35) {
        const int row = editableRow(form->VSCapMulti1, rng);
        // The multiple grid keeps a gene diversity to three decimals: the
        // sample's own could not be typed back there.
        if (row >= 0 && !(w.unreachableOnly && row == 5)) {
          const char* typed = pick(kTyped[row], rng);
          step += "multiple cell " + std::to_string(row) + " \"" + typed + "\"";
          const goals::Grid kept = shown(form->VSCapMulti1);
          form->VSCapMulti1->item(row, 2)->setText(typed);
          if (typed != kept[row] && taken(typed)) expected = Solves::Multi;
          if (w.unreachableOnly && shown(form->VSCapMulti1) != kept) {
            // Kept: back as it was, so the figures stay the sample's.
            form->VSCapMulti1->item(row, 2)->setText(QString::fromStdString(kept[row]));
          }
        }
      } else if (kind < 55) {
        const std::string typed = pick(goalsTyped, rng);
        step += "multiple goal \"" + typed + "\"";
        enter(form->txtMultiGD, typed);
        if (taken(typed)) expected = Solves::Multi;
      } else if (kind < 70) {
        step += "Solve";
        form->lblMultiSolve->click();
        expected = Solves::Multi;
      } else {
        step += "back to single";
        form->ssSingle->click();
        expected = Solves::Single;
      }
    } else if (kind < 25) {
      const int item = std::uniform_int_distribution<int>(0, form->comboSingle->count() - 1)(rng);
      step += "Solve For \"" + form->comboSingle->itemText(item).toStdString() + "\"";
      if (item != form->comboSingle->currentIndex()) expected = Solves::Single;
      form->comboSingle->setCurrentIndex(item);
      solveOnly = true;
    } else if (kind < 40) {
      const std::string typed = pick(goalsTyped, rng);
      const bool end = form->optCapSingle0->isChecked();
      step += std::string(end ? "goal" : "during goal") + " \"" + typed + "\"";
      enter(end ? form->txtCapGD : form->txtCapGDDuring, typed);
      if (taken(typed)) expected = Solves::Single;
      solveOnly = true;
    } else if (kind < 48) {
      const std::string typed = pick(yearsTyped, rng);
      const bool end = form->optCapSingle0->isChecked();
      step += std::string(end ? "years" : "during years") + " \"" + typed + "\"";
      enter(end ? form->txtCapYears : form->txtCapYearsDuring, typed);
      if (taken(typed)) expected = Solves::Single;
      solveOnly = true;
    } else if (kind < 53) {
      step += "the other form";
      (form->optCapSingle0->isChecked() ? form->optCapSingle1 : form->optCapSingle0)->setChecked(true);
      expected = Solves::Single;
      solveOnly = true;
    } else if (kind < 85) {
      const int row = editableRow(form->VSCapSingle, rng);
      if (row < 0) continue;
      const char* typed = pick(kTyped[row], rng);
      step += "cell " + std::to_string(row) + " \"" + typed + "\"";
      form->VSCapSingle->item(row, 2)->setText(typed);
      if (typed != before[row] && taken(typed)) expected = Solves::Single;
      typedRows = {row};
      if (row >= 2 && row <= 4) typedRows = {2, 3, 4};
      if (w.unreachableOnly && shown(form->VSCapSingle) != before) {
        // Kept (and solved with): typed back as it was.
        step += ", typed back";
        form->VSCapSingle->item(row, 2)->setText(QString::fromStdString(before[row]));
      }
    } else if (kind < 90 && !w.unreachableOnly) {
      step += "Reset Data";
      form->prepSingle();
    } else {
      step += "multiple panel";
      form->ssMulti->click();
      expected = Solves::Multi;
    }
    SCOPED_TRACE(step);
    // The checks below look at the solves recorded: a step that should
    // have solved and recorded none would pass them on nothing.
    if (expected != Solves::No) {
      const bool multi = expected == Solves::Multi;
      const bool solved = std::any_of(solver.starts.begin() + static_cast<std::ptrdiff_t>(startsBefore),
                                      solver.starts.end(),
                                      [multi](const WatchedSolver::Start& s) { return s.multi == multi; });
      ASSERT_TRUE(solved) << step << ": no " << (multi ? "multiple" : "single") << " solve recorded";
    }
    expectStartsShown(startsBefore, step);
    if (onSingle()) {
      // What the model holds is what is shown.
      ASSERT_EQ(model.single(), shown(form->VSCapSingle)) << step;
      const int solved = goals::GoalsModel::singleRow(form->comboSingle->currentText().toStdString());
      if (solver.starts.size() > startsBefore && unmet() && (solveOnly || !typedRows.empty())) {
        // A goal no value meets changed no row but the size needed.
        const goals::Grid after = shown(form->VSCapSingle);
        for (int r = 0; r < goals::kRows; ++r) {
          if (r == goals::kNeededRow || typedRows.count(r)) continue;
          ASSERT_EQ(after[r], before[r]) << step << ": row " << r;
        }
        if (solved == goals::kNeededRow) {
          ASSERT_EQ(after[goals::kNeededRow], "") << step;
        }
      }
      for (int r = 0; w.unreachableOnly && r <= goals::kCeilingRow; ++r)
        ASSERT_EQ(text(form->VSCapSingle, r), kSample[r]) << step;
    }
    if (HasFatalFailure() || testing::Test::HasFailure()) return;
  }
}

TEST_F(GoalsWalk, EveryFigureASolveStartsFromIsTheOneOnShow) {
  ASSERT_EQ(text(form->VSCapSingle, goals::kNeededRow), "171");
  for (unsigned seed : {1u, 2u, 3u}) {
    walk({seed, 700, false});
    if (HasFailure()) return;
  }
}

TEST_F(GoalsWalk, GoalsOutOfReachChangeNoFigureAndTheSamplesGoalAnswersAsBefore) {
  ASSERT_EQ(text(form->VSCapSingle, goals::kNeededRow), "171");
  const std::string verdict = form->lblSingleSolve->text().toStdString();
  const std::string verdict2 = form->lblSingleSolve2->text().toStdString();
  for (unsigned seed : {11u, 12u}) {
    walk({seed, 600, true});
    if (HasFailure()) return;
    // The sample's goal back, at the end of its years, for the size needed.
    if (!onSingle()) form->ssSingle->click();
    form->comboSingle->setCurrentText("Population Size Needed to Meet Goals");
    form->optCapSingle0->setChecked(true);
    enter(form->txtCapYears, "100");
    enter(form->txtCapGD, "85");
    EXPECT_EQ(text(form->VSCapSingle, goals::kNeededRow), "171");
    EXPECT_EQ(form->lblSingleSolve->text().toStdString(), verdict);
    EXPECT_EQ(form->lblSingleSolve2->text().toStdString(), verdict2);
    for (int r = 0; r < goals::kRows; ++r) EXPECT_EQ(text(form->VSCapSingle, r), kSample[r]) << "row " << r;
  }
}

}  // namespace
