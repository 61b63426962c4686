// The genetics windows in the real main window, with the real installers,
// table converter, analysis engine and library: a keeper's path from a
// studbook table to the analysed population, a run that fails, and the
// sample project's results shown in the windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "create/CreationWorkspaces.h"
#include "create/FormSupport.h"
#include "create/frmCreateNewProject.h"
#include "genetics/BatchInput.h"
#include "demography/DemogWorkspace.h"
#include "demography/DemographyInstall.h"
#include "genetics/GeneticsInstall.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/ResultReaders.h"
#include "genetics/frmCreateIndividual.h"
#include "GraphView.h"
#include "genetics/frmGenes.h"
#include "genetics/frmGenesOptions.h"
#include "genetics/frmSelection.h"
#include "goals/GoalsInstall.h"
#include "loris_project.h"
#include "reports/FileCommands.h"
#include "reports/ReportsInstall.h"
#include "shell/MDIForm1.h"
#include "shell/ShellActions.h"
#include "shell/StartUp.h"
#include "program/Composition.h"
#include "shell/frmPVW.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;
using namespace genetics;

namespace {

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::Yes;
  }
};

QString q(const std::string& s) { return QString::fromStdString(s); }

// The main window as the program puts it together, over the build's program folder.
class GeneticsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = StartUp([this](MDIForm1& m) {
      reports::installReports(m);
      creation::CreationWorkspaces& created = creation::installProjectCreation(m, kwtest::programDir());
      demography::DemogWorkspace& demog = demography::installDemography(m);
      genes_ = &installGenetics(m, demog.model(), kwtest::programDir());
      joinCreation(created, &demog, genes_);
      // The sample project holds goals.
      goals::installGoals(m, demog.model(), *genes_, kwtest::programDir());
    });
    main_->setAttribute(Qt::WA_DeleteOnClose, false);
    main_->setMessages(&messages_);
    reports::fileCommands(*main_)->programFolder = kwtest::programDir();
    QApplication::processEvents();
  }
  void TearDown() override {
    delete main_.data();
    QApplication::processEvents();
  }

  template <class W>
  W* win(const char* name) {
    return qobject_cast<W*>(main_->window(name, false));
  }
  bool shown(const char* name) {
    QWidget* w = main_->window(name, false);
    return w && w->isVisibleTo(main_);
  }
  bool analysed() {
    return QTest::qWaitFor([&] { return !genes_->run().pending(); }, 60000);
  }
  // A copy of the sample opened by the start screen's button (the program
  // folder pointed at the copy), its analysis loaded.
  void openSampleCopy(kwtest::TempDir& root) {
    kwtest::copyOfSample(root);
    reports::fileCommands(*main_)->programFolder = root.path();
    QTest::mouseClick(main_->window("frmIntro", false)->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
    ASSERT_TRUE(analysed());
  }

  // The sample's copy opened, and its genetics window shown by the Genetics button.
  void openSampleGenetics(kwtest::TempDir& root, frmGenes*& g) {
    ASSERT_NO_FATAL_FAILURE(openSampleCopy(root));
    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    QApplication::processEvents();
    g = win<frmGenes>("frmGenes");
    ASSERT_TRUE(g);
  }

  // A new project from the loris studbook table, made in the New Project window.
  void newLorisProject() {
    const std::string data = kwtest::copyLorisTable(root_.path());
    frmCreateNewProject* form = creation::showNewProject(*main_, false);
    ASSERT_TRUE(form);
    ASSERT_TRUE(kwtest::createLorisProject(form, root_.path(), data, 15000))
        << ::testing::PrintToString(messages_.shown);
    ASSERT_EQ(main_->windowTitle(), "Kinward - loris");
    messages_.shown.clear();
  }

  std::string projectFile(const char* ext) { return main_->project().projectPath(ext); }

  kwtest::TempDir root_;
  Recorder messages_;
  QPointer<MDIForm1> main_;
  GenesWorkspace* genes_ = nullptr;
};

std::string cell(QTableWidget* g, int r, int c) {
  return g->item(r, c) ? g->item(r, c)->text().toStdString() : std::string();
}

// Every row of a window's grid against the rows the result file gives.
void expectGrid(QTableWidget* g, const ResultGrid& want, const char* what) {
  ASSERT_EQ(g->rowCount(), static_cast<int>(want.rows.size())) << what;
  for (size_t r = 0; r < want.rows.size(); ++r)
    for (size_t c = 0; c < want.rows[r].size(); ++c)
      ASSERT_EQ(cell(g, int(r), int(c)), want.rows[r][c]) << what << " row " << r << " column " << c;
}

TEST_F(GeneticsWindows, FromTheStudbookTableToTheAnalysedPopulation) {
  ASSERT_NO_FATAL_FAILURE(newLorisProject());
  // The Genetics button leads to the selection before any analysis.
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  auto* sel = win<frmSelection>("frmSelection");
  ASSERT_TRUE(sel);
  ASSERT_TRUE(shown("frmSelection"));
  ASSERT_GT(sel->VSCullCurrent->rowCount(), 10);
  const int before = sel->VSCullCurrent->rowCount();
  EXPECT_EQ(sel->lblCurPopSize->text(), QString("Current Population (Size = %1)").arg(before));

  // One animal out; a male and a female of the studbook become parents of a new one.
  const std::string removed = cell(sel->VSCullCurrent, 0, 0);
  std::string sire, dam;
  for (int r = 1; r < before; ++r) {
    if (sire.empty() && cell(sel->VSCullCurrent, r, 1) == "M") sire = cell(sel->VSCullCurrent, r, 0);
    if (dam.empty() && cell(sel->VSCullCurrent, r, 1) == "F") dam = cell(sel->VSCullCurrent, r, 0);
  }
  ASSERT_FALSE(sire.empty() || dam.empty());
  sel->VSCullCurrent->selectRow(0);
  QTest::mouseClick(sel->cmdRemove, Qt::LeftButton);
  EXPECT_EQ(sel->VSCullCurrent->rowCount(), before - 1);
  EXPECT_EQ(cell(sel->VSCullOut, sel->VSCullOut->rowCount() - 1, 0), removed);

  QTest::mouseClick(sel->SSCommand1, Qt::LeftButton);
  auto* create = win<frmCreateIndividual>("frmCreateIndividual");
  ASSERT_TRUE(create);
  ASSERT_TRUE(shown("frmCreateIndividual"));
  const std::pair<int, std::string> entries[] = {
      {kColID, "HYP1"}, {kColSire, sire}, {kColDam, dam}, {kColSex, "Female"}, {kColBirth, "2022"}};
  for (const auto& [col, text] : entries) create->VSCreateNew->item(0, col)->setText(q(text));
  QTest::mouseClick(create->cmdCreate, Qt::LeftButton);
  EXPECT_FALSE(shown("frmCreateIndividual"));
  ASSERT_EQ(sel->VSCullCurrent->rowCount(), before);
  EXPECT_EQ(cell(sel->VSCullCurrent, before - 1, 0), "HYP1");
  EXPECT_EQ(sel->VSCullCurrent->item(before - 1, 0)->foreground().color(), QColor(0, 0, 255));

  QTest::mouseClick(sel->cmdAcceptSelect, Qt::LeftButton);
  EXPECT_FALSE(shown("frmSelection"));
  ASSERT_TRUE(analysed());
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);

  auto* g = win<frmGenes>("frmGenes");
  ASSERT_TRUE(g);
  EXPECT_TRUE(shown("frmGenes"));
  EXPECT_TRUE(g->Picture1[0]->isVisible());

  // Every label and grid as the engine's result files give them.
  GenSummaryRec s;
  ASSERT_TRUE(readGenFile(projectFile(".gen"), s));
  std::vector<IndividualRec> ind;
  ASSERT_TRUE(readDatFile(projectFile(".dat"), s.livingDesc, ind));
  std::vector<FounderRec> fdr;
  ASSERT_TRUE(readFdrFile(projectFile(".fdr"), fdr));
  std::vector<IndividualRec> inb;
  ASSERT_TRUE(readInbFile(projectFile(".inb"), inb));
  const int living = static_cast<int>(ind.size()) - 2;
  Captions want = fillSummaryLabels(s, {0, genes_->model().nAdjust, 0, 0});
  for (const auto& [name, text] : want) {
    if (name.rfind("frmPVW.", 0) == 0) continue;
    auto* l = g->findChild<QLabel*>(q(name));
    ASSERT_TRUE(l) << name;
    EXPECT_EQ(l->text().toStdString(), text) << name;
  }
  EXPECT_EQ(g->lblGenesN->text(), QString("Current N = %1").arg(living));
  EXPECT_EQ(g->lblGD->text().toStdString(), "GD = " + formatFixed(s.GD, 4));
  expectGrid(g->vsIndividual, fillIndividualGrid(ind), "vsIndividual");
  expectGrid(g->VSFounderStats, fillFounderGrid(fdr), "VSFounderStats");
  expectGrid(g->VSInbreeding, fillInbreedingGrid(inb), "VSInbreeding");
  EXPECT_EQ(g->lblBar->text().toStdString(), "Genetic Analyses for " + main_->project().state.species);

  // The new animal is analysed with its studbook parents; the removed one is not.
  bool hyp = false;
  for (int r = 0; r < g->vsIndividual->rowCount(); ++r) {
    EXPECT_NE(cell(g->vsIndividual, r, 0), removed);
    if (cell(g->vsIndividual, r, 0) == "HYP1") {
      hyp = true;
      EXPECT_EQ(cell(g->vsIndividual, r, 2), sire);
      EXPECT_EQ(cell(g->vsIndividual, r, 3), dam);
    }
  }
  EXPECT_TRUE(hyp);
  // The kinship viewer holds every living animal.
  EXPECT_EQ(g->gridKinship->rowCount(), living + 1);

  // The tool bar's Pairwell command (its button is kept hidden) has the
  // library write the Pairwell file of the session just opened.
  ASSERT_FALSE(fs::exists(projectFile(".kwp")));
  main_->toolbarClick("ssPairwell");
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{actions::kPairwellWait, actions::kPairwellDone}));
  messages_.shown.clear();
  ASSERT_TRUE(fs::exists(projectFile(".kwp")));
  EXPECT_GT(fs::file_size(projectFile(".kwp")), 100u);

  // A header click sorts the grid by that column and says so.
  g->TabStrip1_Click(3);
  EXPECT_TRUE(g->Picture1[2]->isVisible());
  EXPECT_FALSE(g->Picture1[0]->isVisible());
  const int col = 1;  // Sex
  QApplication::processEvents();
  QTest::mouseClick(g->vsIndividual->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(g->vsIndividual->horizontalHeader()->sectionViewportPosition(col) + 5, 5));
  EXPECT_EQ(g->lblIndividualStatsSorted->text(), "Currently sorted by Sex");

  // The window closed and opened again shows the same results.
  main_->unloadWindow("frmGenes");
  QApplication::processEvents();
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  g = win<frmGenes>("frmGenes");
  ASSERT_TRUE(g);
  expectGrid(g->VSFounderStats, fillFounderGrid(fdr), "VSFounderStats after reopening");
  EXPECT_EQ(g->lblGD->text().toStdString(), "GD = " + formatFixed(s.GD, 4));

  // An option changed after the analysis runs it again.
  auto* options = qobject_cast<frmGenesOptions*>(main_->window("frmGenesOptions"));
  ASSERT_TRUE(options);
  options->show();
  options->chkFounders->setChecked(true);
  QTest::mouseClick(options->Command1, Qt::LeftButton);
  EXPECT_EQ(genes_->model().kincalcFlags, "FX");
  EXPECT_TRUE(genes_->run().pending());
  ASSERT_TRUE(analysed());
  // OK without a change does not.
  options->show();
  QTest::mouseClick(options->Command1, Qt::LeftButton);
  EXPECT_FALSE(genes_->run().pending());
}

// A project made without genetic data has no pedigree to select from.
TEST_F(GeneticsWindows, ANewSelectionWithoutGeneticDataSaysSo) {
  main_->project().flags.noGenes = true;
  main_->setMenuVisible("menuGenesSelection", true);
  main_->setMenuEnabled("menuGenesSelection", true);
  main_->menuItem("menuGenesSelection")->trigger();
  EXPECT_EQ(messages_.shown, std::vector<std::string>{"You have not imported any genetic data!"});
  EXPECT_FALSE(shown("frmSelection"));
}

TEST_F(GeneticsWindows, AFailingRunReturnsToTheSelectionWithNoStaleResults) {
  ASSERT_NO_FATAL_FAILURE(newLorisProject());
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  auto* sel = win<frmSelection>("frmSelection");
  ASSERT_TRUE(sel);
  QTest::mouseClick(sel->cmdAcceptSelect, Qt::LeftButton);
  ASSERT_TRUE(analysed());
  auto* g = win<frmGenes>("frmGenes");
  ASSERT_TRUE(g);
  ASSERT_GT(g->vsIndividual->rowCount(), 0);

  // The batch input edited by hand: an animal's line moved above its parent's.
  auto lines = *textio::readLines(projectFile(".tmp"));
  size_t child = 0, parent = 0;
  for (size_t i = 2; i < lines.size() && !child; ++i) {
    auto f = splitTrim(lines[i], ';');
    if (f.size() < 9 || f[7] == "0") continue;
    child = i;
    parent = static_cast<size_t>(std::stoi(f[7])) + 1;
  }
  ASSERT_GT(child, parent);
  std::string moved = lines[child];
  lines.erase(lines.begin() + long(child));
  lines.insert(lines.begin() + long(parent), moved);
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  { std::ofstream(projectFile(".tmp"), std::ios::binary) << text; }

  main_->menuItem("menuGeneticsResetData")->trigger();
  ASSERT_TRUE(analysed());
  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_EQ(messages_.shown.back(), kCalcErrorMessage);
  EXPECT_TRUE(shown("frmSelection"));
  EXPECT_FALSE(shown("frmGenes"));
  EXPECT_EQ(g->vsIndividual->rowCount(), 0);
  EXPECT_EQ(g->VSFounderStats->rowCount(), 0);
  EXPECT_EQ(g->lblGD->text(), "GD = ");
  EXPECT_GT(sel->VSCullCurrent->rowCount(), 0);
}

TEST_F(GeneticsWindows, TheSampleProjectShowsItsResultsAndItsOverviewLabels) {
  ASSERT_TRUE(fs::is_regular_file(kwtest::programDir() + "/Projects/okapi/okapi.kwf"));
  // The start screen opens a copy: the reset below runs the engine in the
  // sample's folder and deletes its pairing and culling files.
  kwtest::TempDir root;
  const std::string folder = kwtest::copyOfSample(root);
  reports::fileCommands(*main_)->programFolder = root.path();
  QWidget* intro = main_->window("frmIntro", false);
  ASSERT_TRUE(intro);
  QTest::mouseClick(intro->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
  ASSERT_TRUE(analysed());
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  const kw::OverviewLabels saved = main_->project().labels;

  // The overview panel shows the saved captions as they are.
  auto* pvw = qobject_cast<frmPVW*>(main_->window("frmPVW"));
  ASSERT_TRUE(pvw);
  EXPECT_EQ(pvw->lblN->text().toStdString(), saved[kw::OverviewLabel::lblN].caption);
  EXPECT_EQ(pvw->lblNe->text().toStdString(), saved[kw::OverviewLabel::lblNe].caption);
  EXPECT_EQ(main_->project().labels[kw::OverviewLabel::lblN].caption, saved[kw::OverviewLabel::lblN].caption);
  EXPECT_EQ(main_->project().labels[kw::OverviewLabel::lblNe].caption, saved[kw::OverviewLabel::lblNe].caption);

  // A new population size gives the effective size by the analysis' Ne/N ratio.
  GenSummaryRec s;
  ASSERT_TRUE(readGenFile(folder + "/okapi.gen", s));
  EXPECT_EQ(main_->geneticsCalls().neRatioLine(), s.NeRatioLine);
  const double ratio = textio::leadingDouble(s.NeRatioLine);
  ASSERT_GT(ratio, 0.0);
  pvw->lblN->setText("20");
  EXPECT_EQ(pvw->lblNe->text().toStdString(), textio::format("%.1f", std::round(20 * ratio * 10) / 10));
  EXPECT_NE(pvw->lblNe->text(), "0.0");

  // The Genetics button shows the reloaded results.
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  auto* g = win<frmGenes>("frmGenes");
  ASSERT_TRUE(g);
  EXPECT_TRUE(shown("frmGenes"));
  EXPECT_EQ(g->lblGD->text().toStdString(), "GD = " + formatFixed(s.GD, 4));
  std::vector<FounderRec> fdr;
  ASSERT_TRUE(readFdrFile(folder + "/okapi.fdr", fdr));
  expectGrid(g->VSFounderStats, fillFounderGrid(fdr), "VSFounderStats");

  // The shell's calls reach the workspace.
  kw::GeneticsCalls& calls = main_->geneticsCalls();
  ASSERT_TRUE(calls.readSelectionData && calls.selectionListsEmpty && calls.genesRerun && calls.genesReset);
  calls.readSelectionData();
  EXPECT_FALSE(calls.selectionListsEmpty());
  EXPECT_EQ(genes_->selection().current.size() + 0u, size_t(genes_->model().individuals.size() - 2));
  main_->menuItem("menuGeneticsResetData")->trigger();
  EXPECT_TRUE(genes_->run().pending());
  ASSERT_TRUE(analysed());
  calls.genesRerun();
  EXPECT_TRUE(genes_->run().pending());
  ASSERT_TRUE(analysed());
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  EXPECT_EQ(g->lblGD->text().toStdString(), "GD = " + formatFixed(s.GD, 4));

  // Census > New Data marks the census as not loaded.
  genes_->run().census().censusLoaded = true;
  genes_->run().census().censusUnkSex = true;
  main_->menuItem("menuCensusNew")->trigger();
  EXPECT_FALSE(genes_->run().census().censusLoaded);
  EXPECT_FALSE(genes_->run().census().censusUnkSex);

  // New Selection (shown and enabled here: the menu's design hides it), once
  // an analysis exists, starts the selection over.
  main_->setMenuVisible("menuGenesSelection", true);
  main_->setMenuEnabled("menuGenesSelection", true);
  main_->menuItem("menuGenesSelection")->trigger();
  EXPECT_TRUE(shown("frmSelection"));
  EXPECT_FALSE(shown("frmGenes"));
}

// The client area in the main window's coordinates, and whether a window's
// frame in it is seen whole.
QRect clientArea(MDIForm1* main) {
  QWidget* client = main->mdiArea()->viewport();
  return QRect(client->mapTo(main, QPoint(0, 0)), client->size());
}
QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
bool seenWhole(MDIForm1* main, QWidget* w) {
  return w->isVisibleTo(main) && clientArea(main).contains(QRect(w->mapTo(main, QPoint(0, 0)), w->size()));
}

// The genetics window and the selection screen at the sizes a keeper's
// screen may have: shown, resized while on show and while hidden, they fit
// the client area, and they come to its middle each time they are shown.
// The library's own error boxes (an animal it cannot find, say) carry the
// caption it gives them, over the error icon, in the program's real boxes.
TEST_F(GeneticsWindows, TheLibrarysOwnBoxesAreCaptionedAsTheLibraryCaptionsThem) {
  kwtest::TempDir root;
  openSampleCopy(root);
  messages_.shown.clear();
  main_->setMessages(nullptr);
  struct Box {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };
  std::vector<Box> boxes;
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back({box->windowTitle(), box->text(), box->icon()});
      box->accept();
    }
  });
  answering.start(10);
  const std::string answer = genes_->library().vbtake1("NOSUCH");
  answering.stop();
  main_->setMessages(&messages_);
  EXPECT_EQ(answer.rfind("Results: ", 0), 0u) << answer;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "KINLIB ERROR");
  EXPECT_EQ(boxes[0].text, "Error: Animal cannot be found.");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
}

TEST_F(GeneticsWindows, TheGeneticsWindowsFitTheMainWindowAtEverySize) {
  kwtest::TempDir root;
  ASSERT_NO_FATAL_FAILURE(openSampleCopy(root));

  // In the main window's own size, which fits a 1024 by 768 screen, every
  // tab's caption reads whole. (The test's screen is smaller: the main
  // window opened fitted to it.)
  main_->resize(1024, 720);
  QApplication::processEvents();
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  QApplication::processEvents();
  {
    auto* g = win<frmGenes>("frmGenes");
    ASSERT_TRUE(g);
    for (int t = 0; t < g->tabs->count(); ++t) {
      const QString caption = g->tabs->tabText(t);
      EXPECT_GE(g->tabs->tabRect(t).width(), g->tabs->fontMetrics().horizontalAdvance(caption))
          << caption.toStdString();
    }
    EXPECT_TRUE(seenWhole(main_, g->tabs));
    QTest::mouseClick(main_->ssClipboard, Qt::LeftButton);
  }

  // At its own size, with room for it, every tab's caption reads whole.
  main_->resize(1600, 1000);
  QApplication::processEvents();
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  QApplication::processEvents();
  auto* g = win<frmGenes>("frmGenes");
  ASSERT_TRUE(g);
  EXPECT_EQ(frameOf(g)->size(), frameOf(g)->sizeHint());
  // (The strip as wide as its tabs in full want: none is shortened.)
  EXPECT_GE(g->tabs->width(), g->tabs->sizeHint().width());
  EXPECT_TRUE(seenWhole(main_, g->tabs));

  for (QSize frame : {QSize(800, 600), QSize(1024, 768), QSize(1600, 1000)}) {
    SCOPED_TRACE(frame.width());
    // Resized while on show.
    main_->resize(frame);
    QApplication::processEvents();
    EXPECT_TRUE(seenWhole(main_, g->lblBar));
    EXPECT_TRUE(seenWhole(main_, g->SuperPanel1));
    EXPECT_TRUE(seenWhole(main_, g->TabStrip1));
    // From a common small screen up, the captions still read whole: the
    // strip of unshortened tabs fits the strip on show.
    if (frame.width() >= 1024) {
      EXPECT_LE(g->tabs->sizeHint().width(), g->tabs->width());
    }

    // Resized while the report is on show, then shown again: in the middle.
    QTest::mouseClick(main_->ssClipboard, Qt::LeftButton);
    main_->resize(frame + QSize(200, 150));
    QApplication::processEvents();
    main_->resize(frame);
    QApplication::processEvents();
    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(seenWhole(main_, g->TabStrip1));
    const QRect area(QPoint(0, 0), main_->mdiArea()->viewport()->size());
    EXPECT_NEAR(frameOf(g)->geometry().center().x(), area.center().x(), 1);

    // The selection screen the same.
    main_->setMenuVisible("menuGenesSelection", true);
    main_->setMenuEnabled("menuGenesSelection", true);
    main_->menuItem("menuGenesSelection")->trigger();
    QApplication::processEvents();
    auto* sel = win<frmSelection>("frmSelection");
    ASSERT_TRUE(sel);
    EXPECT_TRUE(seenWhole(main_, sel));
    EXPECT_NEAR(frameOf(sel)->geometry().center().x(), area.center().x(), 1);
    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    QApplication::processEvents();
  }
}

// In a small main window every panel keeps at least the room its parts need:
// squeezed below it, the pairing panel drew its figures over one another.
// The window grows instead, and the client area scrolls to the rest.
TEST_F(GeneticsWindows, EveryPanelHasTheRoomItsPartsNeedInASmallMainWindow) {
  kwtest::TempDir root;
  ASSERT_NO_FATAL_FAILURE(openSampleCopy(root));
  // (The census panel's table alone is wider than this window's panels.)
  main_->resize(640, 480);
  QApplication::processEvents();
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  QApplication::processEvents();
  auto* g = win<frmGenes>("frmGenes");
  ASSERT_TRUE(g);
  for (int t = 0; t < g->tabs->count(); ++t) {
    const QString caption = g->tabs->tabText(t);
    SCOPED_TRACE(caption.toStdString());
    QTest::mouseClick(g->tabs, Qt::LeftButton, {}, g->tabs->tabRect(t).center());
    QApplication::processEvents();
    // The window grown under the click keeps the tab clicked current.
    EXPECT_EQ(g->tabs->currentIndex(), t);
    const QWidget* p = nullptr;
    for (QWidget* w : g->Picture1)
      if (w->isVisible()) p = w;
    ASSERT_TRUE(p);
    const QSize least = p->minimumSizeHint();
    EXPECT_GE(p->width(), least.width());
    EXPECT_GE(p->height(), least.height());
    EXPECT_TRUE(g->TabStrip1->rect().contains(p->geometry()));
    EXPECT_TRUE(g->rect().contains(g->TabStrip1->geometry()));
    EXPECT_TRUE(frameOf(g)->rect().contains(QRect(g->mapTo(frameOf(g), QPoint(0, 0)), g->size())));
  }
}

// Shown first in a frame too small for it, the window stands shrunk to the
// area; once the keeper makes the frame larger, it grows back to the size it
// asked for, and its tab captions read whole again.
TEST_F(GeneticsWindows, AWindowShownShrunkGrowsBackWhenTheFrameGrows) {
  kwtest::TempDir root;
  ASSERT_NO_FATAL_FAILURE(openSampleCopy(root));

  for (bool whileShown : {true, false}) {
    SCOPED_TRACE(whileShown ? "grown while shown" : "grown while the report is shown");
    main_->resize(900, 650);
    QApplication::processEvents();
    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    QApplication::processEvents();
    auto* g = win<frmGenes>("frmGenes");
    ASSERT_TRUE(g);
    ASSERT_LT(frameOf(g)->width(), frameOf(g)->sizeHint().width());

    if (!whileShown) QTest::mouseClick(main_->ssClipboard, Qt::LeftButton);
    main_->resize(1600, 1000);
    QApplication::processEvents();
    if (!whileShown) QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(frameOf(g)->size(), frameOf(g)->sizeHint());
    EXPECT_GE(g->tabs->width(), g->tabs->sizeHint().width());
    EXPECT_TRUE(seenWhole(main_, g->tabs));
  }
}

// Opened first in a main window larger than the one they were designed for,
// the demography and goals windows come up whole in the client area.
TEST_F(GeneticsWindows, TheWorkspaceWindowsOpenWholeInALargeMainWindow) {
  kwtest::TempDir root;
  kwtest::copyOfSample(root);
  reports::fileCommands(*main_)->programFolder = root.path();
  main_->resize(1600, 1160);
  QApplication::processEvents();
  QTest::mouseClick(main_->window("frmIntro", false)->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
  ASSERT_TRUE(analysed());
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  QApplication::processEvents();

  const struct {
    const char* descriptor;
    const char* window;
  } cases[] = {{"lblNLabel", "frmDemog"}, {"lblPopObjLabel", "frmCapacity"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    QTest::mouseClick(main_->ssClipboard, Qt::LeftButton);
    QApplication::processEvents();
    main_->descriptorClick(c.descriptor);
    QApplication::processEvents();
    QWidget* w = main_->window(c.window, false);
    ASSERT_TRUE(w && w->isVisibleTo(main_));
    EXPECT_TRUE(seenWhole(main_, frameOf(w)));
    // In the middle of the area, not pushed into a corner.
    const QRect area(QPoint(0, 0), main_->mdiArea()->viewport()->size());
    EXPECT_NEAR(frameOf(w)->geometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(frameOf(w)->geometry().center().y(), area.center().y(), 1);
  }
}

// The census table beside its graph shows all its columns in the main
// window's own size, which fits a 1024 by 768 screen: the counts by birth
// type are not left behind a scroll bar.
TEST_F(GeneticsWindows, TheCensusTableShowsEveryColumnBesideItsGraph) {
  kwtest::TempDir root;
  frmGenes* g = nullptr;
  ASSERT_NO_FATAL_FAILURE(openSampleGenetics(root, g));
  g->TabStrip1_Click(g->tabs->count());
  QApplication::processEvents();
  ASSERT_TRUE(g->vsCensus->isVisible());
  ASSERT_GT(g->vsCensus->rowCount(), 0);
  EXPECT_EQ(g->vsCensus->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(g->graphCensus->isVisible());
  EXPECT_GT(g->graphCensus->width(), g->vsCensus->width() / 2);
}

// New results mark the okapi's census not loaded; the table and both graphs
// stay as the project file drew them, the unknown-sex line included.
TEST_F(GeneticsWindows, NewResultsLeaveTheCensusTableAndItsGraphsAsTheyAre) {
  kwtest::TempDir root;
  frmGenes* g = nullptr;
  ASSERT_NO_FATAL_FAILURE(openSampleGenetics(root, g));
  ASSERT_TRUE(genes_->run().census().censusLoaded);
  ASSERT_TRUE(genes_->run().census().censusUnkSex) << "the sample's census has animals of unknown sex";
  const auto seen = [](graph::GraphView* v) {
    const graph::Graph& d = v->drawn();
    std::vector<std::string> legend;
    for (int s = 1; s <= d.numSets(); ++s) legend.push_back(d.legendTextOf(s).toStdString());
    return legend;
  };
  EXPECT_EQ(seen(g->graphCensus), (std::vector<std::string>{"Total", "Males", "Females", "Unknown"}));
  const auto byBirthType = seen(g->GraphBirthType);
  const int rows = g->vsCensus->rowCount();
  ASSERT_GT(rows, 0);

  main_->geneticsCalls().genesRerun();
  ASSERT_TRUE(analysed());
  EXPECT_FALSE(genes_->run().census().censusLoaded);
  EXPECT_FALSE(genes_->run().census().censusUnkSex);
  EXPECT_EQ(seen(g->graphCensus), (std::vector<std::string>{"Total", "Males", "Females", "Unknown"}));
  EXPECT_EQ(seen(g->GraphBirthType), byBirthType);
  EXPECT_EQ(g->vsCensus->rowCount(), rows);
  EXPECT_EQ(g->vsCensus->columnCount(), kCensusColumns);

  // Census > New Data does the same.
  main_->menuItem("menuCensusNew")->trigger();
  EXPECT_EQ(seen(g->graphCensus), (std::vector<std::string>{"Total", "Males", "Females", "Unknown"}));
  EXPECT_EQ(g->vsCensus->rowCount(), rows);
}

}  // namespace
