// The demography window in the real program, on a new project from the loris
// studbook table and its two reports: shown by the overview panel and the
// Demography button, the labels against the model, a life-table edit and a
// smoothing, an age edit, a plan applied, a mating with its offspring
// counted in the age table, Data > Demography > Reset Data, and the project
// saved, opened again and saved once more.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "composed_program.h"
#include "demography/DemogWorkspace.h"
#include "demography/frmDemog.h"
#include "demography/frmDemogOptions.h"
#include "graphs/frmGraphSetup.h"
#include "GraphView.h"
#include "create/frmCreateNewProject.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenes.h"
#include "genetics/frmSelection.h"
#include "loris_project.h"
#include "pairing/PairingPages.h"
#include "program/Composition.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"
#include "textio.h"

using demography::frmDemog;

namespace {

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons buttons, Icon) override {
    shown.push_back(text);
    return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
  }
};

std::string cell(QTableWidget* t, int r, int c) {
  return t->item(r, c) ? t->item(r, c)->text().toStdString() : std::string();
}

std::vector<std::vector<std::string>> rowsOf(QTableWidget* t) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < t->rowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < t->columnCount(); ++c) rows.back().push_back(cell(t, r, c));
  }
  return rows;
}

// Everything the window shows in its labels and grids.
std::map<std::string, std::string> labelsOf(frmDemog& f) {
  std::map<std::string, std::string> m;
  for (QLabel* l : f.findChildren<QLabel*>())
    if (!l->objectName().isEmpty()) m[l->objectName().toStdString()] = l->text().toStdString();
  return m;
}
std::map<std::string, std::vector<std::vector<std::string>>> gridsOf(frmDemog& f) {
  std::map<std::string, std::vector<std::vector<std::string>>> m;
  for (QTableWidget* t : f.findChildren<QTableWidget*>()) m[t->objectName().toStdString()] = rowsOf(t);
  return m;
}

std::string bytes(const std::string& path) { return textio::readFile(path).value_or("(missing)"); }

class DemogRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = kwtest::startComposedProgram(messages_);
    demog_ = dynamic_cast<demography::DemogWorkspace*>(main_->session().workspaces().demography);
    genes_ = dynamic_cast<genetics::GenesWorkspace*>(main_->session().workspaces().genetics);
    ASSERT_TRUE(demog_ && genes_);
    QApplication::processEvents();
  }
  void TearDown() override {
    delete main_.data();
    QApplication::processEvents();
  }
  frmDemog* demogWindow() { return qobject_cast<frmDemog*>(main_->window("frmDemog", false)); }
  void newLoris() {
    const std::string data = kwtest::copyLorisTable(root_.path());
    main_->menuItem("menuNewProject")->trigger();
    auto* form = main_->findChild<frmCreateNewProject*>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(kwtest::createLorisProject(form, root_.path(), data, 30000))
        << ::testing::PrintToString(messages_.shown);
    messages_.shown.clear();
  }

  kwtest::TempDir root_;
  Recorder messages_;
  QPointer<MDIForm1> main_;
  demography::DemogWorkspace* demog_ = nullptr;
  genetics::GenesWorkspace* genes_ = nullptr;
};

}  // namespace

// Like the other workspaces' windows, the demography window comes to the
// middle of the client area each time it becomes the active window: moved
// aside, it is centred again when the keeper comes back to it from another
// view (the main window changed size meanwhile) or from another window.
TEST_F(DemogRoad, TheWindowComesToTheMiddleOfTheClientAreaOnActivation) {
  ASSERT_NO_FATAL_FAILURE(newLoris());
  main_->descriptorClick("lblNLabel");
  frmDemog* f = demogWindow();
  ASSERT_TRUE(f);
  auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(sub);
  auto expectCentred = [&](const char* when) {
    EXPECT_EQ(main_->mdiArea()->activeSubWindow(), sub) << when;
    const QRect area(QPoint(0, 0), main_->mdiArea()->viewport()->size());
    ASSERT_TRUE(area.contains(sub->geometry())) << when;
    EXPECT_NEAR(sub->geometry().center().x(), area.center().x(), 1) << when;
    EXPECT_NEAR(sub->geometry().center().y(), area.center().y(), 1) << when;
  };
  for (QSize frame : {QSize(1600, 1000), QSize(1400, 950)}) {
    SCOPED_TRACE(frame.width());
    sub->move(0, 0);
    QTest::mouseClick(main_->ssClipboard, Qt::LeftButton);
    main_->resize(frame);
    QApplication::processEvents();
    main_->descriptorClick("lblNLabel");
    QApplication::processEvents();
    ASSERT_TRUE(f->isVisibleTo(main_));
    expectCentred("back from the report view");

    sub->move(0, 0);
    main_->mdiArea()->setActiveSubWindow(nullptr);
    main_->mdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();
    expectCentred("active again");
  }
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
}

TEST_F(DemogRoad, TheKeepersPathThroughTheDemographyWindow) {
  ASSERT_NO_FATAL_FAILURE(newLoris());
  demography::DemogModel& model = demog_->model();

  // ---- the overview panel's age-distribution descriptor sets it up on tab 3
  main_->descriptorClick("lblAgeDistLabel");
  frmDemog* f = demogWindow();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isVisibleTo(main_));
  EXPECT_EQ(main_->currentView(), "demog");
  EXPECT_EQ(f->currentTab(), 3);
  EXPECT_TRUE(main_->project().flags.demogDone);
  EXPECT_EQ(f->lblBar->text().toStdString(), "Demographic Analyses for " + main_->project().state.species);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  for (bool isMale : {true, false}) {
    const std::string s = isMale ? "Male" : "Female";
    const demography::EstimateLabels a = model.actualLabels(isMale), m = model.modelLabels(isMale);
    EXPECT_EQ(f->label("lblr" + s + "Actual")->text().toStdString(), a.r);
    EXPECT_EQ(f->label("lblT" + s + "Actual")->text().toStdString(), a.T);
    EXPECT_EQ(f->label("lblN20" + s + "Actual")->text().toStdString(), a.N20);
    EXPECT_EQ(f->label("lblLambda" + s + "Smooth")->text().toStdString(), m.lambda);
    EXPECT_EQ(f->label("lblN" + s + "Smooth")->text().toStdString(), m.N);
  }

  // ---- once set up, each demography descriptor shows its own tab
  struct Descriptor {
    const char* name;
    int tab;
  };
  for (const Descriptor& d : {Descriptor{"lblLamHistLabel", 1}, Descriptor{"lblBirthsNeededLabel", 7},
                              Descriptor{"lblNLabel", 3}, Descriptor{"lblGenTimeLabel", 1}}) {
    main_->descriptorClick(d.name);
    EXPECT_EQ(f->currentTab(), d.tab) << d.name;
    EXPECT_TRUE(f->Picture1[size_t(d.tab - 1)]->isVisibleTo(f)) << d.name;
  }
  f->selectTab(3);

  // ---- Graph > Demography draws from the model as it stands
  struct GraphCase {
    const char* item;
    const char* title;
    int sets, points;
  };
  const int n = model.numAgeClasses();
  const int years = model.numYears();
  const GraphCase graphCases[] = {{"menuMxMale", "Mx - Actual vs Model - Males", 2, n},
                                  {"menuLxFemale", "Lx - Actual vs Model - Females", 2, n},
                                  {"menuVx", "Vx - Males vs Females", 2, n},
                                  {"menuNProject", "Projections", 2, years + 1},
                                  {"menuNProjectFemale", "Female Projections", 1, years + 1}};
  for (const GraphCase& c : graphCases) {
    SCOPED_TRACE(c.item);
    QAction* a = main_->menuItem(c.item);
    ASSERT_TRUE(a);
    a->setEnabled(true);
    a->trigger();
    auto* setup = qobject_cast<frmGraphSetup*>(main_->window("frmGraphSetup", false));
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->txtTitle->text(), c.title);
    EXPECT_EQ(setup->Graph1->drawn().numSets(), c.sets);
    EXPECT_EQ(setup->Graph1->drawn().numPoints(), c.points);
    setup->hide();
  }
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  auto* options = qobject_cast<demography::frmDemogOptions*>(main_->window("frmDemogOptions"));
  ASSERT_TRUE(options);
  EXPECT_EQ(options->smoothingMethod, "averages");

  // ---- a right click on the female projections' graph or on the pyramid opens the graph pop-up
  for (int tab : {5, 3}) {
    f->selectTab(tab);
    QWidget* target = tab == 5 ? static_cast<QWidget*>(f->projections[1].graph) : f->picAgeGraph;
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(20, 20));
    auto* pop = main_->findChild<QWidget*>("frmRightClick");
    ASSERT_TRUE(pop) << tab;
    EXPECT_TRUE(pop->isVisible());
    pop->close();
    QApplication::processEvents();
  }

  // ---- a life-table edit and a smoothing move r and the stable series
  f->selectTab(1);
  const std::string r = f->label("lblrMaleSmooth")->text().toStdString();
  const std::vector<float> stable = model.state().male.ProjStable;
  f->VSMaleSmooth->item(3, 4)->setText("0.9");
  QTest::mouseClick(f->lblSmoothMale, Qt::LeftButton);
  EXPECT_NE(f->label("lblrMaleSmooth")->text().toStdString(), r);
  EXPECT_EQ(f->label("lblTimesSmoothedMale")->text(), "1x");
  f->selectTab(4);
  EXPECT_NE(model.state().male.ProjStable, stable);

  // ---- an age edit moves the pyramid and the projections
  f->selectTab(3);
  const int bar = f->picAgeGraph->drawn().maleBars.at(2).width;
  const std::string births = cell(f->projections[0].grid, 0, 3);
  f->VSAgeDist->item(2, 1)->setText(QString::number(model.state().ages.AxMale[2] + 3));
  EXPECT_NE(f->picAgeGraph->drawn().maleBars.at(2).width, bar);
  f->selectTab(4);
  EXPECT_NE(cell(f->projections[0].grid, 0, 3), births);

  // ---- a plan applied to the projections
  f->selectTab(7);
  f->txtPlanGrowthRate->setText("1.3");
  QTest::keyClick(f->txtPlanGrowthRate, Qt::Key_Return);
  f->Check1->click();
  EXPECT_EQ(model.state().birthsMode, demography::kPlannedBirths);
  f->selectTab(5);
  EXPECT_EQ(cell(f->projections[1].grid, 0, 2),
            demography::fixed(model.state().female.plannedBirths.at(0), 2));
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);

  // ---- a mating with "include offspring" ticked raises age class 0
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  auto* sel = qobject_cast<genetics::frmSelection*>(main_->window("frmSelection", false));
  ASSERT_TRUE(sel);
  QTest::mouseClick(sel->cmdAcceptSelect, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes_->run().pending(); }, 60000));
  messages_.shown.clear();
  auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
  ASSERT_TRUE(g);
  g->TabStrip1_Click(6);
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  page->chkOffspring->click();
  ASSERT_TRUE(page->chkOffspring->isChecked());
  const float class0 = model.state().ages.AxMale[0] + model.state().ages.AxFemale[0];
  page->VSMate1->setCurrentCell(1, 0);
  page->VSMate2->setCurrentCell(1, 0);
  QTest::mouseClick(page->cmdAcceptMating, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 1) << ::testing::PrintToString(messages_.shown);
  EXPECT_GT(model.state().ages.AxMale[0] + model.state().ages.AxFemale[0], class0);
  main_->toolbarClick("ssDemography");
  f = demogWindow();
  ASSERT_TRUE(f && f->isVisibleTo(main_));
  f->selectTab(3);
  EXPECT_EQ(cell(f->VSAgeDist, 0, 1), QString::number(double(model.state().ages.AxMale[0]), 'g', 7).toStdString());

  // ---- saved, opened again: the same labels and grids; saved again: the
  // same bytes. The keeper has looked at every tab since the mating, so each
  // shows the counts of now.
  for (int k = 4; k <= demography::kDemogTabs; ++k) f->selectTab(k);
  f->selectTab(1);
  const auto labels = labelsOf(*f);
  const auto grids = gridsOf(*f);
  main_->menuItem("menuSave")->trigger();
  auto* save = qobject_cast<frmSaveFileAs*>(main_->window("frmSaveFileAs", false));
  ASSERT_TRUE(save);
  QTest::mouseClick(save->cmdSave, Qt::LeftButton);
  QApplication::processEvents();
  const std::string path = main_->project().projectPath(".kwf");
  const std::string first = bytes(path);
  ASSERT_NE(first, "(missing)");
  main_->menuItem("menuSave")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(bytes(path), first) << "saved twice unchanged";
  main_->session().closeProject();
  QApplication::processEvents();
  ASSERT_EQ(main_->session().openProject(path), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !genes_->run().pending(); }, 60000));
  main_->toolbarClick("ssDemography");
  f = demogWindow();
  ASSERT_TRUE(f);
  f->selectTab(1);
  auto again = labelsOf(*f);
  EXPECT_EQ(again.at("lblBar"), "Demographic Analysis for " + main_->project().state.species);
  again["lblBar"] = labels.at("lblBar");
  for (const auto& [name, text] : labels) EXPECT_EQ(again[name], text) << name;
  // The project file keeps single-precision numbers to seven digits: a
  // figure shown to three decimals can move by one in its last place.
  const auto gridsAgain = gridsOf(*f);
  for (const auto& [name, rows] : grids) {
    const auto& again = gridsAgain.at(name);
    ASSERT_EQ(again.size(), rows.size()) << name;
    for (size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(again[r].size(), rows[r].size()) << name;
      for (size_t c = 0; c < rows[r].size(); ++c) {
        if (again[r][c] == rows[r][c]) continue;
        bool ok = false;
        const double a = QString::fromStdString(again[r][c]).toDouble(&ok);
        const double b = QString::fromStdString(rows[r][c]).toDouble();
        EXPECT_TRUE(ok && std::abs(a - b) <= 0.0011) << name << " row " << r << " col " << c << ": "
                                                     << again[r][c] << " against " << rows[r][c];
      }
    }
  }

  // ---- Data > Demography > Reset Data: the files loaded last, the boxes cleared
  QAction* reset = main_->menuItem("menuDemogResetData");
  ASSERT_TRUE(reset);
  reset->setEnabled(true);
  reset->trigger();
  EXPECT_EQ(f->label("lblTimesSmoothedMale")->text(), "0x");
  EXPECT_EQ(f->lblBar->text().toStdString(), "Demographic Analyses for " + main_->project().state.species);
  EXPECT_EQ(model.state().ages.AxMaleChange[0], 0.0f);
  EXPECT_EQ(model.state().birthsMode, demography::kModelBirths);
}
