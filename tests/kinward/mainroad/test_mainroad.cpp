// The keeper's main road through the real program, window by window: a new
// project from the loris studbook table and its demographic reports, the
// selection accepted, the analysis by the real engine, a mating and a pairing
// accepted, an animal removed and the mating withdrawn on the real pairing
// and removal screens, the project saved, closed and opened again, and saved
// once more. Opening
// must not run the engine: the saved decisions are replayed into the
// library session, and every figure and list the keeper saw comes back as it
// was; the second save writes the same bytes as the first.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <filesystem>
#include <map>
#include <set>

#include "composed_program.h"
#include "create/FormSupport.h"
#include "create/frmCreateNewProject.h"
#include "demography/DemogWorkspace.h"
#include "genetics/AnalysisRun.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenes.h"
#include "genetics/frmSelection.h"
#include "loris_project.h"
#include "pairing/PairingPages.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "shell/Helpers.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "shell/frmPVW.h"
#include "table_clicks.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;

namespace {

using kwtest::cell;
using kwtest::clickRow;
using kwtest::rowOf;

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  Answer yesNo = Answer::Yes;   // the answer to every question but OK/Cancel
  Answer okCancel = Answer::Ok;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons buttons, Icon) override {
    shown.push_back(text);
    return buttons == Buttons::OkCancel ? okCancel : yesNo;
  }
};

QString q(const std::string& s) { return QString::fromStdString(s); }

// Everything of the decisions the keeper sees: the genetics window's summary
// strip, the overview panel's values with their colours, and every row of
// the pairing and removal screens' lists, a red row marked as such.
struct Shown {
  std::map<std::string, std::string> labels;
  std::map<std::string, std::vector<std::vector<std::string>>> lists;
};

Shown capture(MDIForm1& main, genetics::frmGenes& g) {
  Shown s;
  for (QLabel* l : {g.lblGenesN, g.lblNumPairs, g.lblGD, g.lblMK, g.lblMeanF, g.lblfge, g.lblPercentKnown})
    s.labels[l->objectName().toStdString()] = l->text().toStdString();
  // The previews of the first sire with the first dam and of the first
  // animal's removal, measured against that summary.
  auto* page = g.findChild<pairing::PairingPage*>();
  auto* cull = g.findChild<pairing::CullPage*>();
  if (page)
    for (QLabel* l : {page->lblMateF, page->lblMateKnown, page->lblMateDKnown, page->lblMateGD, page->lblMateDGD,
                      page->lblMateGV, page->lblMateDGV, page->lblMatefge, page->lblMateDfge})
      s.labels[l->objectName().toStdString()] = l->text().toStdString();
  if (cull)
    for (QLabel* l : {cull->lblCullKnown, cull->lblCullDKnown, cull->lblCullGD, cull->lblCullDGD, cull->lblCullGV,
                      cull->lblCullDGV, cull->lblCullFGE, cull->lblCullDFGE})
      s.labels[l->objectName().toStdString()] = l->text().toStdString();
  // (Loaded if it is not: the panel the report view shows beside the report.)
  if (auto* pvw = qobject_cast<frmPVW*>(main.window("frmPVW")))
    for (PvwValueLabel* l : pvw->findChildren<PvwValueLabel*>())
      s.labels["frmPVW." + l->objectName().toStdString()] =
          l->text().toStdString() + " colour " + std::to_string(l->colour());
  // The gene-drop figures of the removal list (GU, P(Lost)): withdrawing a
  // mating draws the gene drop again from a seed of the clock, while the
  // opened project shows the analysis's own drop, so the two need not agree
  // to the digit. Their cells must still hold what the list puts there: a
  // share between 0 and 1, or "---+" for an animal of mean kinship 0.5 or
  // more (whose other cells are compared).
  std::set<int> drop;
  if (cull)
    for (size_t c = 0; c < cull->lblCullCurrent.size(); ++c)
      if (cull->lblCullCurrent[c]->text() == "GU" || cull->lblCullCurrent[c]->text() == "P(Lost)") drop.insert(int(c));
  for (QTableWidget* t : {g.VSMate1, g.VSMate2, g.VSCullCurrent}) {
    auto& rows = s.lists[t->objectName().toStdString()];
    for (int r = 0; r < t->rowCount(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < t->columnCount(); ++c) {
        if (t->isColumnHidden(c)) continue;
        std::string text = cell(t, r, c);
        if (t == g.VSCullCurrent && drop.count(c) && text != "---+") {
          const double v = kw::ToDouble(text);
          text = !text.empty() && v >= 0.0 && v <= 1.0 ? "(a share)" : "(not a share: " + text + ")";
        }
        row.push_back(text);
      }
      if (t->item(r, 0) && t->item(r, 0)->foreground().color() == QColor(Qt::red)) row.push_back("(red)");
      rows.push_back(row);
    }
  }
  for (QListWidget* l : {g.listOffspring, g.listCulled}) {
    auto& rows = s.lists[l->objectName().toStdString()];
    for (int r = 0; r < l->count(); ++r) rows.push_back({l->item(r)->text().toStdString()});
  }
  return s;
}

// What a project opened again shows of what was decided: its pairs booked
// again by identifier, a pairing is listed with one blank after the
// semicolon where the mate lists gave it four.
Shown bookedAgain(Shown decided) {
  const std::string chosenInTheLists = ";    F = ";
  for (auto& row : decided.lists["listOffspring"])
    for (std::string& entry : row)
      if (const size_t at = entry.find(chosenInTheLists); at != std::string::npos)
        entry.replace(at, chosenInTheLists.size(), "; F = ");
  return decided;
}

std::string bytes(const std::string& path) {
  std::optional<std::string> b = textio::readFile(path);
  return b ? *b : std::string("(missing)");
}

class MainRoad : public ::testing::Test {
 protected:
  // The main window put together by the program's own composition root,
  // over the build's program folder: a test binary does not live there.
  void SetUp() override {
    main_ = kwtest::startComposedProgram(messages_);
    genes_ = dynamic_cast<genetics::GenesWorkspace*>(main_->session().workspaces().genetics);
    ASSERT_TRUE(genes_);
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
  bool analysed() {
    return QTest::qWaitFor([&] { return !genes_->run().pending(); }, 60000);
  }
  std::string file(const char* ext) { return main_->project().projectPath(ext); }

  // The genetics window on show with the panel of tab k (1-based).
  genetics::frmGenes* genesOnTab(int k) {
    auto* g = win<genetics::frmGenes>("frmGenes");
    if (!g || !g->isVisible()) {
      QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
      g = win<genetics::frmGenes>("frmGenes");
    }
    if (!g) return nullptr;
    QTest::mouseClick(g->tabs, Qt::LeftButton, {}, g->tabs->tabRect(k - 1).center());
    return g->Picture1[size_t(k - 1)]->isVisible() ? g : nullptr;
  }

  // Save All on a project never saved: the save window offers its own
  // place, and Save takes it.
  void saveAllThroughTheWindow() {
    main_->menuItem("menuSave")->trigger();
    auto* save = win<frmSaveFileAs>("frmSaveFileAs");
    ASSERT_TRUE(save);
    QTest::mouseClick(save->cmdSave, Qt::LeftButton);
    QApplication::processEvents();
  }

  // ---- a new project from the studbook table and the demographic reports,
  // then the selection as it stands, accepted, and the engine's analysis
  void createLorisAndAnalyse() {
    const std::string data = kwtest::copyLorisTable(root_.path());
    {
      // File > New Project: with no project open, the question about saving
      // the prior one saves nothing.
      main_->menuItem("menuNewProject")->trigger();
      auto* form = main_->findChild<frmCreateNewProject*>();
      ASSERT_TRUE(form);
      ASSERT_TRUE(form->isVisible());
      ASSERT_TRUE(kwtest::createLorisProject(form, root_.path(), data, 30000))
          << ::testing::PrintToString(messages_.shown);
    }
    ASSERT_EQ(main_->windowTitle(), "Kinward - loris");
    messages_.shown.clear();

    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    auto* sel = win<genetics::frmSelection>("frmSelection");
    ASSERT_TRUE(sel);
    ASSERT_GT(sel->VSCullCurrent->rowCount(), 10);
    QTest::mouseClick(sel->cmdAcceptSelect, Qt::LeftButton);
    ASSERT_TRUE(analysed());
    ASSERT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
    ASSERT_TRUE(main_->project().flags.genesDone);
  }

  kwtest::TempDir root_;
  Recorder messages_;
  QPointer<MDIForm1> main_;
  genetics::GenesWorkspace* genes_ = nullptr;
};

TEST_F(MainRoad, DecisionsSavedAndOpenedAgainShowAsBeforeAndSaveTheSameBytes) {
  ASSERT_NO_FATAL_FAILURE(createLorisAndAnalyse());

  // ---- a mating and a pairing on the pairing screen
  genetics::frmGenes* g = genesOnTab(6);
  ASSERT_TRUE(g);
  ASSERT_GT(g->VSMate1->rowCount(), 3);
  ASSERT_GT(g->VSMate2->rowCount(), 3);
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  const std::string sire1 = cell(g->VSMate1, 1, 0), dam1 = cell(g->VSMate2, 1, 0);
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate1, 1));
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate2, 1));
  EXPECT_FALSE(page->lblMateF->text().isEmpty());
  QTest::mouseClick(page->cmdAcceptMating, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 1) << ::testing::PrintToString(messages_.shown);
  EXPECT_EQ(g->listOffspring->item(0)->text().left(int(sire1.size() + dam1.size() + 3)), q(sire1 + " & " + dam1));

  const std::string sire2 = cell(g->VSMate1, 3, 0), dam2 = cell(g->VSMate2, 3, 0);
  ASSERT_NE(sire2, sire1);
  ASSERT_NE(dam2, dam1);
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate1, 3));
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate2, 3));
  QTest::mouseClick(page->cmdAcceptPairing, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 2) << ::testing::PrintToString(messages_.shown);
  EXPECT_EQ(g->lblNumPairs->text(), "# Pairs = 2");

  // ---- one animal removed on the removal screen, none of the parents
  g = genesOnTab(7);
  ASSERT_TRUE(g);
  auto* cullPage = g->Picture1[6]->findChild<pairing::CullPage*>();
  ASSERT_TRUE(cullPage);
  const std::set<std::string> parents = {sire1, dam1, sire2, dam2};
  int cullRow = 0;
  while (cullRow < g->VSCullCurrent->rowCount() && parents.count(cell(g->VSCullCurrent, cullRow, 0))) ++cullRow;
  const std::string culled = cell(g->VSCullCurrent, cullRow, 0);
  const int before = g->VSCullCurrent->rowCount();
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSCullCurrent, cullRow));
  QTest::mouseClick(cullPage->cmdCull, Qt::LeftButton);
  ASSERT_EQ(g->listCulled->count(), 1) << ::testing::PrintToString(messages_.shown);
  EXPECT_EQ(g->listCulled->item(0)->text().toStdString(), culled);
  EXPECT_EQ(g->VSCullCurrent->rowCount(), before - 1);
  EXPECT_EQ(rowOf(g->VSCullCurrent, culled), -1);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);

  // ---- the mating withdrawn: its row chosen in the list of pairs, "Remove"
  g = genesOnTab(6);
  ASSERT_TRUE(g);
  ASSERT_NO_FATAL_FAILURE(clickRow(g->listOffspring, 0));
  QTest::mouseClick(page->lblRemovePairing, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 1) << ::testing::PrintToString(messages_.shown);
  EXPECT_TRUE(g->listOffspring->item(0)->text().startsWith(q(sire2 + " & " + dam2)));
  EXPECT_EQ(g->lblNumPairs->text(), "# Pairs = 1");
  EXPECT_EQ(g->lblGenesN->text(), QString("Current N = %1").arg(before - 1));
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);

  const Shown decided = capture(*main_, *g);

  // ---- save: the first save of a new project asks where, in Save File As
  main_->menuItem("menuSave")->trigger();
  auto* save = win<frmSaveFileAs>("frmSaveFileAs");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->txtFileName->text(), "loris.kwf");
  QTest::mouseClick(save->cmdSave, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(fs::is_regular_file(file(".kwf"))) << ::testing::PrintToString(messages_.shown);
  const std::string kwf = bytes(file(".kwf")), prs = bytes(file(".prs")), cul = bytes(file(".cul"));
  EXPECT_NE(prs, "(missing)");
  EXPECT_NE(cul, "(missing)");
  EXPECT_EQ(prs, sire2 + " x " + dam2 + " 0\r\n");
  EXPECT_EQ(cul, textio::format("%6s\r\n", culled.c_str())) << "the withdrawn offspring are no removals";
  const auto resultsWritten = fs::last_write_time(file(".gen"));
  const std::string results = bytes(file(".dat"));

  // ---- close, and open again through the project reader as the open window does
  const std::string path = file(".kwf");
  messages_.shown.clear();
  main_->session().closeProject();
  QApplication::processEvents();
  ASSERT_EQ(main_->session().openProject(path), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(analysed());
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);

  // The engine did not run: the marker is the reload's own, the results are untouched.
  const std::vector<std::string> marker = textio::splitLines(bytes(main_->project().state.projectFolder + "/kincalc.fin"));
  ASSERT_GE(marker.size(), 2u);
  EXPECT_EQ(marker[1], genetics::kReloadStatus);
  EXPECT_EQ(fs::last_write_time(file(".gen")), resultsWritten);
  EXPECT_EQ(bytes(file(".dat")), results);

  // Every figure the keeper saw (the gene-drop columns as said at capture).
  g = genesOnTab(6);
  ASSERT_TRUE(g);
  // Showing the genetics window runs nothing either.
  EXPECT_FALSE(genes_->run().pending());
  EXPECT_EQ(textio::splitLines(bytes(main_->project().state.projectFolder + "/kincalc.fin")), marker);
  const Shown reopened = capture(*main_, *g);
  for (const auto& [name, text] : decided.labels) EXPECT_EQ(reopened.labels.at(name), text) << name;
  const Shown expected = bookedAgain(decided);
  for (const auto& [name, rows] : expected.lists) {
    const auto& again = reopened.lists.at(name);
    ASSERT_EQ(again.size(), rows.size()) << name;
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(again[r], rows[r]) << name << " row " << r;
  }

  // ---- save again: the same bytes
  main_->menuItem("menuSave")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(bytes(file(".kwf")), kwf);
  EXPECT_EQ(bytes(file(".prs")), prs);
  EXPECT_EQ(bytes(file(".cul")), cul);
}


// A project saved with Save All, decided on further, then saved with Save
// Project As into a new folder under another name, is opened again through
// File > Open Project's window: everything it showed comes back, its working
// files found in the new folder (the engine does not run), and nothing of
// the folder it came from is touched by the opening.
TEST_F(MainRoad, SavedAsElsewhereUnderAnotherNameOpensThroughTheWindowAsBefore) {
  ASSERT_NO_FATAL_FAILURE(createLorisAndAnalyse());

  // ---- a mating on the pairing screen, Save All, then a removal
  genetics::frmGenes* g = genesOnTab(6);
  ASSERT_TRUE(g);
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  const std::string sire = cell(g->VSMate1, 2, 0), dam = cell(g->VSMate2, 2, 0);
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate1, 2));
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate2, 2));
  QTest::mouseClick(page->cmdAcceptMating, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 1) << ::testing::PrintToString(messages_.shown);
  ASSERT_NO_FATAL_FAILURE(saveAllThroughTheWindow());
  const std::string first = main_->project().state.projectFolder;
  ASSERT_TRUE(fs::is_regular_file(first + "/loris.kwf")) << ::testing::PrintToString(messages_.shown);
  ASSERT_TRUE(fs::is_regular_file(first + "/loris.rtf"));

  g = genesOnTab(7);
  ASSERT_TRUE(g);
  auto* cullPage = g->Picture1[6]->findChild<pairing::CullPage*>();
  ASSERT_TRUE(cullPage);
  int cullRow = 0;
  while (cullRow < g->VSCullCurrent->rowCount() && (cell(g->VSCullCurrent, cullRow, 0) == sire ||
                                                    cell(g->VSCullCurrent, cullRow, 0) == dam))
    ++cullRow;
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSCullCurrent, cullRow));
  QTest::mouseClick(cullPage->cmdCull, Qt::LeftButton);
  ASSERT_EQ(g->listCulled->count(), 1) << ::testing::PrintToString(messages_.shown);
  ASSERT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  g = genesOnTab(6);
  ASSERT_TRUE(g);
  const Shown decided = capture(*main_, *g);
  const std::string report = win<QWidget>("frmViewer")->findChild<QTextEdit*>("rtfReport")->toPlainText().toStdString();

  // ---- Save Project As: a new folder, another name
  const std::string kept = root_.path() + "/kept";
  fs::create_directories(kept);
  main_->menuItem("menuSaveAs")->trigger();
  auto* save = win<frmSaveFileAs>("frmSaveFileAs");
  ASSERT_TRUE(save);
  ASSERT_TRUE(save->Dir1->setPath(q(kept)));
  save->txtFileName->setText("loris2");
  QTest::mouseClick(save->cmdSave, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(fs::is_regular_file(kept + "/loris2.kwf")) << ::testing::PrintToString(messages_.shown);
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  EXPECT_EQ(main_->windowTitle(), "Kinward - loris2");
  for (const char* ext : {".tmp", ".gen", ".dat", ".din", ".bin", ".rtf"})
    EXPECT_EQ(bytes(kept + "/loris2" + ext), bytes(first + "/loris" + ext)) << ext;

  // ---- closed by opening through the window: the new folder, the new file
  std::map<std::string, std::pair<std::string, fs::file_time_type>> left;
  for (const auto& e : fs::directory_iterator(first))
    if (e.is_regular_file()) left[e.path().string()] = {bytes(e.path().string()), e.last_write_time()};
  messages_.shown.clear();
  messages_.yesNo = kw::Messages::Answer::No;   // the open project is not saved again
  main_->menuItem("menuOpenProject")->trigger();
  auto* open = win<frmProjectFileOpen>("frmProjectFileOpen");
  ASSERT_TRUE(open && open->isVisible());
  ASSERT_TRUE(open->Dir1->setPath(q(kept)));
  const QList<QListWidgetItem*> files = open->File1->findItems("loris2.kwf", Qt::MatchExactly);
  ASSERT_EQ(files.size(), 1);
  QTest::mouseClick(open->File1->viewport(), Qt::LeftButton, {}, open->File1->visualItemRect(files[0]).center());
  QTest::mouseClick(open->cmdOpen, Qt::LeftButton);
  ASSERT_TRUE(analysed());
  EXPECT_EQ(messages_.shown, std::vector<std::string>{reports::kSavePriorProject});
  EXPECT_EQ(main_->project().state.projectName, "loris2");
  EXPECT_EQ(main_->project().state.projectFolder, kept);
  EXPECT_EQ(main_->project().state.reportFile, kept + "/loris2.rtf");

  // The engine did not run: the marker is the reload's own.
  const std::vector<std::string> marker = textio::splitLines(bytes(kept + "/kincalc.fin"));
  ASSERT_GE(marker.size(), 2u);
  EXPECT_EQ(marker[1], genetics::kReloadStatus);
  EXPECT_EQ(bytes(kept + "/loris2.gen"), bytes(first + "/loris.gen"));

  g = genesOnTab(6);
  ASSERT_TRUE(g);
  const Shown reopened = capture(*main_, *g);
  for (const auto& [name, text] : decided.labels) EXPECT_EQ(reopened.labels.at(name), text) << name;
  for (const auto& [name, rows] : decided.lists) {
    const auto& again = reopened.lists.at(name);
    ASSERT_EQ(again.size(), rows.size()) << name;
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(again[r], rows[r]) << name << " row " << r;
  }
  EXPECT_EQ(win<QWidget>("frmViewer")->findChild<QTextEdit*>("rtfReport")->toPlainText().toStdString(), report);

  // Nothing in the folder the project came from was written by the opening.
  for (const auto& e : fs::directory_iterator(first))
    if (e.is_regular_file()) {
      const auto was = left.find(e.path().string());
      ASSERT_NE(was, left.end()) << e.path();
      EXPECT_EQ(was->second, std::make_pair(bytes(e.path().string()), e.last_write_time())) << e.path();
    }
}


// Save Project As writes the pairing file of the new name along with the
// project file, not as a copy: a keeper's file of that name is named in the
// question before a byte is written, and a save that fails part way takes
// it back as it takes back the rest, the folder typed with the name.
TEST_F(MainRoad, SavedAsOverAKeepersPairingFileAsksFirstAndAFailedSaveTakesItBack) {
  ASSERT_NO_FATAL_FAILURE(createLorisAndAnalyse());
  genetics::frmGenes* g = genesOnTab(6);
  ASSERT_TRUE(g);
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate1, 1));
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate2, 1));
  QTest::mouseClick(page->cmdAcceptMating, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 1) << ::testing::PrintToString(messages_.shown);
  ASSERT_NO_FATAL_FAILURE(saveAllThroughTheWindow());
  const std::string first = main_->project().state.projectFolder;
  ASSERT_TRUE(fs::is_regular_file(first + "/loris.prs")) << ::testing::PrintToString(messages_.shown);
  const std::string held = main_->session().lockedFile();

  // Both folders lie beside the projects' folder; a folder holding the
  // batch input's name stops the save after the project file is written.
  const std::string keeper = root_.path() + "/keeper", bare = root_.path() + "/bare";
  for (const std::string& folder : {keeper, bare}) fs::create_directories(folder + "/notes.tmp");
  ASSERT_TRUE(textio::atomicReplace(keeper + "/notes.prs", "the keeper's pairs"));
  struct Step {
    const char* what;
    const std::string& folder;
    kw::Messages::Answer answer;
    bool asked;    // the question names notes.prs
    bool failed;   // the save went ahead and failed
  } steps[] = {
      {"the keeper's file, Cancel", keeper, kw::Messages::Answer::Cancel, true, false},
      {"the keeper's file, OK", keeper, kw::Messages::Answer::Ok, true, true},
      {"no file of the name", bare, kw::Messages::Answer::Ok, false, true},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(st.folder))
      before[e.path().filename().string()] = e.is_regular_file() ? bytes(e.path().string()) : "(folder)";
    messages_.shown.clear();
    messages_.okCancel = st.answer;
    main_->menuItem("menuSaveAs")->trigger();
    auto* save = win<frmSaveFileAs>("frmSaveFileAs");
    ASSERT_TRUE(save);
    save->txtFileName->setFocus();
    save->txtFileName->selectAll();
    QTest::keyClicks(save->txtFileName, q("../../" + fs::path(st.folder).filename().string() + "/notes"));
    QTest::mouseClick(save->cmdSave, Qt::LeftButton);
    QApplication::processEvents();

    std::vector<std::string> expected;
    if (st.asked) expected.push_back("Overwrite existing file?\n" + st.folder + "/notes.prs");
    if (st.failed) {
      ASSERT_EQ(messages_.shown.size(), expected.size() + 1) << ::testing::PrintToString(messages_.shown);
      const std::string& message = messages_.shown.back();
      const std::string nothing = " Nothing was saved in " + st.folder + ".";
      EXPECT_EQ(message.substr(message.size() - std::min(message.size(), nothing.size())), nothing) << message;
      messages_.shown.pop_back();
    }
    EXPECT_EQ(messages_.shown, expected);
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(st.folder))
      after[e.path().filename().string()] = e.is_regular_file() ? bytes(e.path().string()) : "(folder)";
    EXPECT_EQ(after, before);
    EXPECT_EQ(main_->project().state.projectName, "loris");
    EXPECT_EQ(main_->project().state.projectFolder, first);
    EXPECT_EQ(main_->windowTitle(), "Kinward - loris");
    EXPECT_EQ(main_->session().lockedFile(), held);
    if (auto* open = win<frmSaveFileAs>("frmSaveFileAs"); open && open->isVisible()) open->cmdCancel->click();
    QApplication::processEvents();
  }
  EXPECT_TRUE(fs::is_regular_file(first + "/loris.prs"));
}

// The two boxes that carry the decisions into the age structure, ticked on
// the pairing and removal screens before a mating and a removal: saved,
// closed and opened again, both are still ticked, and the demography's age
// tables hold the offspring and the removal exactly as they did.
TEST_F(MainRoad, AgeStructureBoxesAndTheirAgeTablesComeBackWithTheProject) {
  ASSERT_NO_FATAL_FAILURE(createLorisAndAnalyse());
  auto* demog = dynamic_cast<demography::DemogWorkspace*>(main_->session().workspaces().demography);
  ASSERT_TRUE(demog);

  genetics::frmGenes* g = genesOnTab(6);
  ASSERT_TRUE(g);
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  QTest::mouseClick(page->chkOffspring, Qt::LeftButton);
  ASSERT_TRUE(page->chkOffspring->isChecked());
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate1, 1));
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSMate2, 1));
  QTest::mouseClick(page->cmdAcceptMating, Qt::LeftButton);
  ASSERT_EQ(g->listOffspring->count(), 1) << ::testing::PrintToString(messages_.shown);
  const std::set<std::string> parents = {cell(g->VSMate1, 1, 0), cell(g->VSMate2, 1, 0)};

  g = genesOnTab(7);
  ASSERT_TRUE(g);
  auto* cullPage = g->Picture1[6]->findChild<pairing::CullPage*>();
  ASSERT_TRUE(cullPage);
  ASSERT_TRUE(cullPage->chkCull->isVisible());
  QTest::mouseClick(cullPage->chkCull, Qt::LeftButton);
  ASSERT_TRUE(cullPage->chkCull->isChecked());
  const genetics::AgeStructure beforeRemoval = demog->model().state().ages;
  int cullRow = 0;
  while (cullRow < g->VSCullCurrent->rowCount() && parents.count(cell(g->VSCullCurrent, cullRow, 0))) ++cullRow;
  ASSERT_NO_FATAL_FAILURE(clickRow(g->VSCullCurrent, cullRow));
  QTest::mouseClick(cullPage->cmdCull, Qt::LeftButton);
  ASSERT_EQ(g->listCulled->count(), 1) << ::testing::PrintToString(messages_.shown);
  const genetics::AgeStructure decided = demog->model().state().ages;
  const Shown shown = capture(*main_, *g);

  ASSERT_NO_FATAL_FAILURE(saveAllThroughTheWindow());
  const std::string path = file(".kwf");
  ASSERT_TRUE(fs::is_regular_file(path)) << ::testing::PrintToString(messages_.shown);
  const std::string kwf = bytes(path);

  // Quit and start again: a new main window opens the project.
  main_->session().closeProject();
  delete main_.data();
  QApplication::processEvents();
  main_ = kwtest::startComposedProgram(messages_);
  genes_ = dynamic_cast<genetics::GenesWorkspace*>(main_->session().workspaces().genetics);
  demog = dynamic_cast<demography::DemogWorkspace*>(main_->session().workspaces().demography);
  ASSERT_TRUE(genes_ && demog);
  ASSERT_EQ(main_->session().openProject(path), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(analysed());

  // (The genetics window and its pages are made afresh for the opened project.)
  g = genesOnTab(6);
  ASSERT_TRUE(g);
  page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->chkOffspring->isChecked());
  g = genesOnTab(7);
  ASSERT_TRUE(g);
  cullPage = g->Picture1[6]->findChild<pairing::CullPage*>();
  ASSERT_TRUE(cullPage);
  EXPECT_TRUE(cullPage->chkCull->isVisible());
  EXPECT_TRUE(cullPage->chkCull->isChecked());
  const genetics::AgeStructure& reopened = demog->model().state().ages;
  EXPECT_EQ(reopened.AxMale, decided.AxMale);
  EXPECT_EQ(reopened.AxFemale, decided.AxFemale);
  EXPECT_EQ(reopened.AxMaleChange, decided.AxMaleChange);
  EXPECT_EQ(reopened.AxFemaleChange, decided.AxFemaleChange);
  const Shown again = capture(*main_, *g);
  for (const auto& [name, text] : shown.labels) EXPECT_EQ(again.labels.at(name), text) << name;

  main_->menuItem("menuSave")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(bytes(path), kwf);

  // The box on show does its work: cleared, it puts the removal back.
  QTest::mouseClick(cullPage->chkCull, Qt::LeftButton);
  ASSERT_FALSE(cullPage->chkCull->isChecked());
  const genetics::AgeStructure& putBack = demog->model().state().ages;
  EXPECT_EQ(putBack.AxMale, beforeRemoval.AxMale);
  EXPECT_EQ(putBack.AxFemale, beforeRemoval.AxFemale);
}

}  // namespace
