// The Graph menu's genetics items in the program as composed: before any
// analysis, over the loris project's real analysis (the points checked
// against the files the engine wrote), the items kept hidden switched on,
// and after the project is closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "composed_program.h"
#include "create/ProjectCreation.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmSelection.h"
#include "GraphView.h"
#include "graphs/GraphDrawing.h"
#include "graphs/StandardGraphs.h"
#include "demography/DemogWorkspace.h"
#include "graphs/frmGraphCustom.h"
#include "graphs/frmGraphSetup.h"
#include "loris_project.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectSession.h"
#include "shell/StartUp.h"
#include "testsupport.h"

namespace {

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Yes; }
};

class GraphMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = kwtest::startComposedProgram(messages_);
    QApplication::processEvents();
  }
  void TearDown() override {
    delete main_.data();
    QApplication::processEvents();
  }
  genetics::GenesWorkspace& genes() {
    return *dynamic_cast<genetics::GenesWorkspace*>(main_->session().workspaces().genetics);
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
  // The item chosen (switched on first when the design hides it); the
  // options dialog's preview when it was shown.
  const graph::Graph* choose(const char* item) {
    QAction* a = main_->menuItem(item);
    a->setVisible(true);
    a->setEnabled(true);
    a->trigger();
    QApplication::processEvents();
    auto* d = main_->findChild<frmGraphSetup*>("frmGraphSetup");
    if (!d || !d->isVisible()) return nullptr;
    return &d->Graph1->drawn();
  }
  // The options dialog on show, if any (Back may leave a hidden one behind).
  frmGraphSetup* shownSetup() {
    for (auto* d : main_->findChildren<frmGraphSetup*>("frmGraphSetup"))
      if (d->isVisible()) return d;
    return nullptr;
  }
  void cancel() {
    if (auto* d = main_->findChild<frmGraphSetup*>("frmGraphSetup")) d->cmdCancel->click();
    QApplication::processEvents();
  }
  std::string projectFile(const char* ext) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_.path() + "/Projects"))
      if (e.path().filename() == std::string("loris") + ext) return e.path().string();
    return {};
  }

  kwtest::TempDir root_;
  QPointer<MDIForm1> main_;
  Recorder messages_;
};

const char* const kGeneticsItems[] = {"menuPlotGD",  "menuPlotFounders", "menuPlotFGE", "menuPlotMeanF",
                                      "menuRepresent", "menuDescend",    "menuContrib", "menuRetent",
                                      "menuPotRetent", "menuMKHist"};

TEST_F(GraphMenu, BeforeAnyAnalysisEachItemGivesTheMessageAndNoGraph) {
  main_->showProjectCommands();
  for (const char* item : kGeneticsItems) {
    messages_.shown.clear();
    EXPECT_FALSE(choose(item)) << item;
    // The tally items' caution about the export's time window may come first.
    ASSERT_FALSE(messages_.shown.empty()) << item;
    EXPECT_EQ(messages_.shown.back(), graphs::kInsufficientToDraw) << item;
  }
  messages_.shown.clear();
  EXPECT_FALSE(choose("menuCensusTotal"));
  EXPECT_EQ(messages_.shown, std::vector<std::string>{graphs::kNoCensus});
}

TEST_F(GraphMenu, TheLorisAnalysisIsDrawnFromItsFilesAndForgottenWithTheProject) {
  analysedLoris();
  EXPECT_FALSE(main_->menuItem("menuPlotFGE")->isVisible()) << "kept hidden by design";

  // The annual tally: four title lines, then year, founders, living
  // descendants, f.g.e., GD and mean F on each line.
  std::ifstream his(projectFile(".his"));
  ASSERT_TRUE(his) << "no tally file";
  std::vector<std::vector<double>> lines;
  std::string line;
  for (int i = 0; std::getline(his, line); ++i) {
    std::istringstream in(line);
    std::vector<double> v;
    double x;
    while (i >= 4 && in >> x) v.push_back(x);
    if (v.size() >= 6) lines.push_back(v);
  }
  ASSERT_GT(lines.size(), 3u);
  struct Case {
    const char* item;
    size_t column;
  } cases[] = {{"menuPlotFounders", 1}, {"menuPlotFGE", 3}, {"menuPlotGD", 4}, {"menuPlotMeanF", 5}};
  for (const Case& c : cases) {
    const graph::Graph* g = choose(c.item);
    ASSERT_TRUE(g) << c.item;
    ASSERT_EQ(g->numPoints(), static_cast<int>(lines.size())) << c.item;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int p = static_cast<int>(i) + 1;
      EXPECT_EQ(g->label(p), QString::number(static_cast<int>(lines[i][0]))) << c.item;
      EXPECT_NEAR(g->value(1, p), lines[i][c.column], 1e-4) << c.item << " year " << lines[i][0];
    }
    cancel();
  }

  // One bar per founder, in the founders table's order.
  const std::vector<genetics::FounderRec>& founders = genes().model().founders;
  ASSERT_GT(founders.size(), 2u);
  const graph::Graph* rep = choose("menuDescend");
  ASSERT_TRUE(rep);
  ASSERT_EQ(rep->numPoints(), static_cast<int>(founders.size()) - 1);
  for (size_t k = 1; k < founders.size(); ++k) {
    EXPECT_EQ(rep->label(static_cast<int>(k)), QString::fromStdString(founders[k].ID));
    EXPECT_EQ(rep->value(1, static_cast<int>(k)), founders[k].Desc);
  }
  cancel();

  // The histogram counts every animal of the table once.
  const graph::Graph* mk = choose("menuMKHist");
  ASSERT_TRUE(mk) << (messages_.shown.empty() ? "" : messages_.shown.back());
  EXPECT_EQ(mk->numPoints(), 20);
  double counted = 0;
  for (int p = 1; p <= 20; ++p) counted += mk->value(1, p);
  EXPECT_EQ(counted, static_cast<double>(genes().model().individuals.size() - 2));
  cancel();

  // The custom builder from the menu, its preview, and back to it.
  main_->menuItem("menuCustom")->trigger();
  auto* custom = qobject_cast<frmGraphCustom*>(main_->window("frmGraphCustom", false));
  ASSERT_TRUE(custom);
  EXPECT_TRUE(custom->isVisible());
  custom->List1->item(28)->setSelected(true);  // "Mean Kinship (mk)"
  custom->cmdNext->click();
  auto* d = main_->findChild<frmGraphSetup*>("frmGraphSetup");
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_EQ(d->Graph1->drawn().numPoints(), static_cast<int>(genes().model().individuals.size() - 2));
  d->cmdBack->click();
  QApplication::processEvents();
  EXPECT_TRUE(custom->isVisible());
  // A demography set: the observed female lx of the project's own tables,
  // one point per age class.
  auto* demog = dynamic_cast<demography::DemogWorkspace*>(main_->session().workspaces().demography);
  ASSERT_TRUE(demog);
  const int classes = demog->model().numAgeClasses();
  ASSERT_GT(classes, 1);
  custom->List1->clearSelection();
  custom->List1->item(7)->setSelected(true);  // "Actual Lx (Female)"
  messages_.shown.clear();
  custom->cmdNext->click();
  QApplication::processEvents();
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  d = shownSetup();
  ASSERT_TRUE(d);
  const graph::Graph& lx = d->Graph1->drawn();
  ASSERT_EQ(lx.numPoints(), classes);
  for (int x = 0; x < classes; ++x) {
    EXPECT_EQ(lx.label(x + 1), QString::number(x));
    EXPECT_FLOAT_EQ(static_cast<float>(lx.value(1, x + 1)), demog->model().state().female.LxActual[size_t(x)]) << x;
  }
  d->cmdBack->click();
  QApplication::processEvents();
  custom->cmdCancel->click();
  QApplication::processEvents();

  // The closed project's results are not drawn again.
  main_->session().closeProject();
  QApplication::processEvents();
  messages_.shown.clear();
  EXPECT_FALSE(choose("menuPlotGD"));
  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_EQ(messages_.shown.back(), graphs::kInsufficientToDraw);
  // Nor are its demographic tables, in the custom builder.
  main_->showProjectCommands();
  main_->menuItem("menuCustom")->trigger();
  custom = qobject_cast<frmGraphCustom*>(main_->window("frmGraphCustom", false));
  ASSERT_TRUE(custom);
  custom->List1->item(7)->setSelected(true);
  messages_.shown.clear();
  custom->cmdNext->click();
  QApplication::processEvents();
  EXPECT_FALSE(shownSetup());
  EXPECT_EQ(messages_.shown, std::vector<std::string>{graphs::kInsufficientToPlot});
  custom->cmdCancel->click();
  QApplication::processEvents();
}

}  // namespace
