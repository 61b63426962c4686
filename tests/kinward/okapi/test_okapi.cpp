// The sample okapi project that the build writes into the program folder,
// opened as the user opens it: the start screen's "Open Okapi Project", then
// File > Open Project over the open sample. Each open must reload the
// analysis that the build ran and replay the breeding decisions it made,
// without a single message and without running the engine.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <memory>

#include "composed_program.h"
#include "create/ProjectCreation.h"
#include "create/frmCreateNewProject.h"
#include "demography/DemogWorkspace.h"
#include "demography/frmDemog.h"
#include "demography/Planning.h"
#include "genetics/AnalysisRun.h"
#include "genetics/BatchInput.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/ResultReaders.h"
#include "genetics/frmGenes.h"
#include "goals/GoalsWorkspace.h"
#include "goals/frmCapacity.h"
#include "pairing/PairingPages.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "shell/Helpers.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "shell/frmPVW.h"
#include "testsupport.h"
#include "textio.h"

namespace {

namespace fs = std::filesystem;

std::string sampleFolder() { return kwtest::programDir() + "/Projects/okapi"; }

// The decisions the build made in the sample, as the screens list them: two
// removals by one press of Cull (in the list's order), then a mating of 247
// and 191 with one calf and a pairing of 194 and 236, each with the kinship
// of its pair from the studbook. Opened, the pairs are booked again by
// identifier, which lists a pairing with one blank after the semicolon.
const std::vector<std::string> kRemovals = {"243", "270"};
const std::vector<std::string> kPairs = {"247 & 191; F = 0.009", "194 & 236; F = 0.015"};
const genetics::TextList kPairIDs = {"247", "191", "194", "236"};
const genetics::IntList kPairOffspring = {1, 0, 0, 0};

std::vector<std::string> itemsOf(const QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  return items;
}

// The blank-separated values of the line after `tag` in a project file.
std::vector<std::string> savedLine(const std::string& kwf, const std::string& tag) {
  auto lines = textio::readLines(kwf);
  if (!lines) return {};
  auto at = std::find(lines->begin(), lines->end(), tag);
  if (at == lines->end() || at + 1 == lines->end()) return {};
  return genetics::splitTrim(*(at + 1), ' ');
}

// The overview panel's thirteen captions as the project file keeps them.
std::vector<std::string> savedOverview(const std::string& kwf) {
  std::vector<std::string> captions;
  auto lines = textio::readLines(kwf);
  if (!lines) return captions;
  auto at = std::find(lines->begin(), lines->end(), "VARIABLEWINDOWSTUFF");
  for (int i = 0; i < kw::kOverviewLabelCount && at != lines->end() && at + 1 != lines->end(); ++i, at += 2)
    captions.push_back(*(at + 1));
  return captions;
}

struct Recorder : kw::Messages {
  std::vector<std::string> shown;   // messages and questions, in order
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::No;
  }
};

// The living animals of the shipped pedigree, counted from its lines.
int livingInPedigree(const std::string& path) {
  auto lines = textio::readLines(path);
  if (!lines) return -1;
  int living = 0;
  for (std::size_t i = 2; i < lines->size(); ++i) {
    std::vector<std::string> f = genetics::splitTrim((*lines)[i], ';');
    if (f.size() > 5 && f[5] == "F") ++living;
  }
  return living;
}

class OkapiSampleProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(sampleFolder() + "/okapi.kwf"))
        << "the build did not write the sample project";
    // The program as the user gets it, over the built program folder (this
    // test binary does not live there).
    main_ = kwtest::startComposedProgram(messages_);
    genes_ = dynamic_cast<genetics::GenesWorkspace*>(main_->session().workspaces().genetics);
    demog_ = dynamic_cast<demography::DemogWorkspace*>(main_->session().workspaces().demography);
    ASSERT_TRUE(genes_ && demog_);
    // The start screen's "Open Okapi Project" opens the copy.
    kwtest::copyOfSample(root_);
    programFolder_ = root_.path();
    reports::fileCommands(*main_)->programFolder = programFolder_;
    QApplication::processEvents();
  }
  void TearDown() override {
    delete main_.data();
    QApplication::processEvents();
  }

  genetics::GenesWorkspace& genes() { return *genes_; }
  std::string folder() const { return programFolder_ + "/Projects/okapi"; }

  // Waits for the reload that the open started.
  bool reloaded() {
    return QTest::qWaitFor([&] { return !genes().run().pending(); }, 30000);
  }

  // The goals view by the tool bar's button; nullptr when it is not on show.
  goals::frmCapacity* goalsShown() {
    QTest::mouseClick(main_->ssGoals, Qt::LeftButton);
    auto* cap = qobject_cast<goals::frmCapacity*>(main_->window("frmCapacity", false));
    return cap && cap->isVisible() ? cap : nullptr;
  }

  // What the window and the workspace hold agrees with the engine's result
  // files of the sample, and the library session is open over them.
  void expectResultsLoaded() {
    const kw::Project& p = main_->project();
    EXPECT_EQ(main_->windowTitle(), "Kinward - okapi");
    EXPECT_EQ(p.state.projectFolder, folder());
    EXPECT_FALSE(p.flags.noDemog);
    // The studbook's own life tables over the okapi's own age structure.
    EXPECT_TRUE(p.flags.demogInitDone);
    EXPECT_TRUE(p.flags.demogDone);
    const demography::DemogState& d = demog_->model().state();
    EXPECT_EQ(d.numAgeClasses, 32);
    EXPECT_EQ(d.male.Proj.size(), 22u);
    EXPECT_TRUE(d.planImposed);
    EXPECT_EQ(p.totalN, static_cast<int>(std::nearbyint(d.male.NActual + d.female.NActual)));
    EXPECT_TRUE(p.flags.genesDone);
    EXPECT_TRUE(fs::is_regular_file(p.state.maleDemogFile)) << p.state.maleDemogFile;
    EXPECT_TRUE(fs::is_regular_file(p.state.femaleDemogFile)) << p.state.femaleDemogFile;

    genetics::GenSummaryRec fromFile;
    ASSERT_TRUE(genetics::readGenFile(folder() + "/okapi.gen", fromFile));
    const genetics::GenesModel& m = genes().model();
    EXPECT_EQ(m.genSummary.nAnimals, fromFile.nAnimals);
    EXPECT_EQ(m.genSummary.nFounders, fromFile.nFounders);
    EXPECT_FLOAT_EQ(m.genSummary.GD, fromFile.GD);
    EXPECT_FLOAT_EQ(m.genSummary.meanF, fromFile.meanF);
    EXPECT_GT(fromFile.GD, 0.5f);
    EXPECT_LT(fromFile.GD, 1.0f);

    // Every living animal of the studbook, and only those, was analysed; the
    // removed ones are gone from the table again.
    const int living = livingInPedigree(p.state.geneticFile);
    EXPECT_GT(living, 10);
    EXPECT_EQ(m.genSummary.livingDesc, living);
    const auto analysed = std::count_if(m.individuals.begin(), m.individuals.end(),
                                        [](const genetics::IndividualRec& a) { return !a.ID.empty(); });
    EXPECT_EQ(analysed, living - static_cast<long>(kRemovals.size()));
    for (const std::string& id : kRemovals)
      EXPECT_TRUE(std::none_of(m.individuals.begin(), m.individuals.end(),
                               [&id](const genetics::IndividualRec& a) { return a.ID == id; }))
          << id;
    EXPECT_GT(m.founders.size(), 1u);

    // The census saved with the sample comes back with it, up to the analysis year.
    const genetics::CensusModel& census = genes().run().census();
    EXPECT_TRUE(census.censusLoaded);
    ASSERT_GT(census.rows.size(), 10u);
    // It starts with the first okapi caught in the wild, in the year they
    // arrived (their birth dates are guesses two years earlier).
    EXPECT_EQ(census.rows.front()[0], "1955");
    EXPECT_EQ(census.rows.back()[0], "2025");
    EXPECT_EQ(census.rows.back()[1], std::to_string(living));

    EXPECT_TRUE(genes().window().libOpen);
    expectDecisionsReplayed();
    // With both age-structure boxes clear the replayed calf and removals
    // leave the saved age structure as it is.
    genetics::AgeStructure& ages = demog_->model().ageStructure();
    const std::pair<const char*, const genetics::AgeStructure::Table*> tables[] = {
        {"AxMale:", &ages.AxMale}, {"AxMaleChange:", &ages.AxMaleChange},
        {"AxFemale:", &ages.AxFemale}, {"AxFemaleChange:", &ages.AxFemaleChange}};
    for (const auto& [tag, table] : tables) {
      const std::vector<std::string> saved = savedLine(folder() + "/okapi.kwf", tag);
      ASSERT_EQ(saved.size(), size_t(d.numAgeClasses)) << tag;
      for (size_t a = 0; a < saved.size(); ++a) EXPECT_EQ((*table)[a], kw::ToSingle(saved[a])) << tag << a;
    }
    // The overview panel shows what was saved: the replay ends where the
    // decisions ended, and the removals of two closely related animals
    // raised the gene diversity above the analysis' own.
    const std::vector<std::string> overview = savedOverview(folder() + "/okapi.kwf");
    ASSERT_EQ(overview.size(), size_t(kw::kOverviewLabelCount));
    for (int i = 0; i < kw::kOverviewLabelCount; ++i) EXPECT_EQ(p.labels.at(i).caption, overview[size_t(i)]) << i;
    EXPECT_EQ(p.labels[kw::OverviewLabel::lblRecommend].caption, "done!");
    // The goal is within reach: the objective is the size needed to keep
    // 85 % of the gene diversity for a hundred years.
    EXPECT_EQ(p.labels[kw::OverviewLabel::lblPopObj].caption, "171");
    EXPECT_GT(kw::ToDouble(p.labels[kw::OverviewLabel::lblGD].caption), fromFile.GD);

    auto* rtf = main_->window("frmViewer")->findChild<QTextEdit*>("rtfReport");
    ASSERT_TRUE(rtf);
    EXPECT_TRUE(rtf->toPlainText().contains("Project: okapi\n"));
  }

  // The saved decisions are booked again, in their order, and nothing ran
  // the engine.
  void expectDecisionsReplayed() {
    const genetics::GenesModel& m = genes().model();
    EXPECT_EQ(m.lists.pairIDs, kPairIDs);
    // The calf's number is the library's, which counts on over the process.
    ASSERT_EQ(m.lists.pairOffspring.size(), 4u);
    EXPECT_EQ(m.lists.pairOffspring[0], 1);
    EXPECT_EQ(m.lists.pairOffspring[2], 0);
    EXPECT_EQ(m.lists.pairOffspring[3], 0);
    EXPECT_EQ(m.lists.cullIDs, genetics::TextList(kRemovals.begin(), kRemovals.end()));
    EXPECT_EQ(genes().window().numPairs, 2);
    EXPECT_EQ(genes().window().numOffspring, 1);

    // The marker is the reload's own, and the result files are the build's;
    // the pairing file is the one saved with the decisions.
    auto marker = textio::readLines(folder() + "/kincalc.fin");
    ASSERT_TRUE(marker && marker->size() >= 2);
    EXPECT_EQ((*marker)[1], "not rerun at startup...");
    for (const char* ext : {".gen", ".dat", ".kin"})
      EXPECT_EQ(kwtest::readBytes(folder() + "/okapi" + ext), kwtest::readBytes(sampleFolder() + "/okapi" + ext))
          << ext;
    EXPECT_EQ(kwtest::readBytes(folder() + "/okapi.prs"), "247 x 191 1\r\n194 x 236 0\r\n");
  }

  // The genetics window's summary, pairing page and removal page show the
  // replayed decisions: N is the analysed animals plus the calf less the
  // removals.
  void expectGeneticsWindowShowsDecisions() {
    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->isVisible());
    EXPECT_FALSE(genes().run().pending());
    const int living = static_cast<int>(genes().model().genSummary.livingDesc);
    EXPECT_EQ(g->lblNumPairs->text().toStdString(), "# Pairs = 2");
    EXPECT_EQ(g->lblGenesN->text().toStdString(), "Current N = " + std::to_string(living + 1 - 2));
    // The window's gene diversity to four decimals, the overview's to three.
    ASSERT_TRUE(g->lblGD->text().startsWith("GD = "));
    EXPECT_NEAR(kw::ToDouble(g->lblGD->text().mid(5).toStdString()),
                kw::ToDouble(main_->project().labels[kw::OverviewLabel::lblGD].caption), 0.00051);

    QTest::mouseClick(g->tabs, Qt::LeftButton, {}, g->tabs->tabRect(5).center());
    ASSERT_TRUE(g->Picture1[5]->isVisible());
    auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(itemsOf(page->listOffspring), kPairs);
    // The animals used in a pair show in red in the mate lists.
    for (QTableWidget* list : {page->VSMate1, page->VSMate2}) {
      ASSERT_GT(list->rowCount(), 2);
      for (int r = 0; r < list->rowCount(); ++r) {
        const std::string id = list->item(r, 0)->text().toStdString();
        const bool paired = std::find(kPairIDs.begin(), kPairIDs.end(), id) != kPairIDs.end();
        EXPECT_EQ(list->item(r, 0)->foreground().color() == Qt::red, paired) << id;
        EXPECT_EQ(std::find(kRemovals.begin(), kRemovals.end(), id), kRemovals.end()) << id;
      }
    }

    // The export's filter conditions, its first line a title.
    EXPECT_EQ(g->lblOtherInfo[0]->text().toStdString(), "Studbook: Okapi (Okapia johnstoni), a fictional sample");
    EXPECT_EQ(g->lblOtherInfo[4]->text().toStdString(), "Excluded: none");

    main_->geneticsCalls().genesSelectPanel(7);
    ASSERT_TRUE(g->Picture1[6]->isVisible());
    auto* cull = g->Picture1[6]->findChild<pairing::CullPage*>();
    ASSERT_TRUE(cull);
    EXPECT_EQ(itemsOf(cull->listCulled), kRemovals);
    EXPECT_EQ(cull->VSCullCurrent->rowCount(), living - 2);
    for (int r = 0; r < cull->VSCullCurrent->rowCount(); ++r) {
      const std::string id = cull->VSCullCurrent->item(r, 0)->text().toStdString();
      EXPECT_EQ(std::find(kRemovals.begin(), kRemovals.end(), id), kRemovals.end()) << id;
    }
  }

  Recorder messages_;
  QPointer<MDIForm1> main_;
  kwtest::TempDir root_;
  std::string programFolder_;
  genetics::GenesWorkspace* genes_ = nullptr;
  demography::DemogWorkspace* demog_ = nullptr;
};

TEST_F(OkapiSampleProject, OpensFromTheStartScreenAndFromTheFileMenuWithItsResults) {
  QWidget* intro = main_->window("frmIntro", false);
  ASSERT_TRUE(intro);
  auto* open = intro->findChild<QPushButton*>("ssOpen");
  ASSERT_TRUE(open);
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_TRUE(reloaded());
  EXPECT_EQ(main_->window("frmIntro", false), nullptr);
  EXPECT_EQ(main_->window("frmProjectFileOpen", false), nullptr);
  expectResultsLoaded();
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  expectGeneticsWindowShowsDecisions();
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();

  // Opening it again over itself closes it first (its session with it) and
  // loads it afresh; the only question is whether to save the open one. The
  // open window starts at the sample's folder, where the keeper chooses it.
  messages_.shown.clear();
  main_->menuItem("menuOpenProject")->trigger();
  auto* window = qobject_cast<frmProjectFileOpen*>(main_->window("frmProjectFileOpen", false));
  ASSERT_TRUE(window && window->isVisible());
  EXPECT_EQ(window->Dir1->path().toStdString(), folder());
  const QList<QListWidgetItem*> files = window->File1->findItems("okapi.kwf", Qt::MatchExactly);
  ASSERT_EQ(files.size(), 1);
  QTest::mouseClick(window->File1->viewport(), Qt::LeftButton, {}, window->File1->visualItemRect(files[0]).center());
  QTest::mouseClick(window->cmdOpen, Qt::LeftButton);
  ASSERT_TRUE(reloaded());
  expectResultsLoaded();
  EXPECT_EQ(messages_.shown, std::vector<std::string>{reports::kSavePriorProject});
  expectGeneticsWindowShowsDecisions();
}

// The program folder copied elsewhere: its sample opens on the copy's own
// files, every path the project names lies in the copy, and the reload
// writes its marker there; the folder it was copied from is not touched.
TEST_F(OkapiSampleProject, ACopiedProgramFolderOpensItsOwnSampleAndLeavesTheOriginalAlone) {
  const auto stamps = [](const std::string& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> seen;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) seen[e.path().string()] = {kwtest::readBytes(e.path().string()), e.last_write_time()};
    return seen;
  };
  const auto before = stamps(sampleFolder());
  QTest::mouseClick(main_->window("frmIntro", false)->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
  ASSERT_TRUE(reloaded());
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  const kw::ProjectState& s = main_->project().state;
  for (const std::string* path : std::initializer_list<const std::string*>{&s.projectFolder, &s.reportFile, &s.geneticFile, &s.maleDemogFile,
                                  &s.femaleDemogFile, &s.geneticFolder, &s.demogFolder,
                                  &demog_->model().state().currentMaleFile,
                                  &demog_->model().state().currentFemaleFile})
    EXPECT_EQ(path->rfind(folder(), 0), 0u) << *path;
  EXPECT_TRUE(fs::is_regular_file(s.geneticFile)) << s.geneticFile;
  auto marker = textio::readLines(folder() + "/kincalc.fin");
  ASSERT_TRUE(marker && marker->size() >= 2);
  EXPECT_EQ((*marker)[1], "not rerun at startup...");
  EXPECT_EQ(stamps(sampleFolder()), before);
  expectResultsLoaded();
}

// New Project over the open sample, told to close it first, with a project
// folder that does not exist and No to making it, then Cancel: the sample is
// still the open project, and Save All writes its file as before, genetic
// results and all.
TEST_F(OkapiSampleProject, AGivenUpNewProjectLeavesTheOpenProjectToBeSavedWhole) {
  // The fixture's copy of the sample, so that saving leaves the build's alone.
  const kwtest::TempDir& root = root_;
  const std::string folder = this->folder();
  const std::string asBuilt = kwtest::readBytes(folder + "/okapi.kwf");
  const std::string prsAsBuilt = kwtest::readBytes(folder + "/okapi.prs");
  const std::string culAsBuilt = kwtest::readBytes(folder + "/okapi.cul");
  ASSERT_EQ(main_->session().openProject(folder + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  reports::fileCommands(*main_)->showNewProject = [this](bool closeFirst) {
    creation::showNewProject(*main_, closeFirst);
  };
  main_->menuItem("menuSave")->trigger();
  const std::optional<std::string> saved = textio::readFile(folder + "/okapi.kwf");
  ASSERT_TRUE(saved);
  // Opened and saved, the sample's genetics is what the build wrote: the
  // replayed decisions are saved as they were made.
  const auto genesBlock = [](const std::string& bytes) {
    const std::size_t from = bytes.find("\r\nGENES:\r\n");
    return from == std::string::npos ? std::string() : bytes.substr(from, bytes.find("\r\nGOALS:", from) - from);
  };
  EXPECT_NE(genesBlock(asBuilt), "");
  EXPECT_EQ(genesBlock(*saved), genesBlock(asBuilt));
  // Nothing else of the project changes either: the growth figures that
  // opening derives again from the saved life tables are the saved ones.
  EXPECT_EQ(*saved, asBuilt);
  EXPECT_EQ(kwtest::readBytes(folder + "/okapi.prs"), prsAsBuilt);
  EXPECT_EQ(kwtest::readBytes(folder + "/okapi.cul"), culAsBuilt);

  messages_.shown.clear();
  main_->menuItem("menuNewProject")->trigger();   // No: nothing is saved
  auto* form = main_->findChild<frmCreateNewProject*>();
  ASSERT_TRUE(form);
  QPointer<frmCreateNewProject> alive = form;
  EXPECT_TRUE(form->closeProjectFirst());
  form->txtProjectName->setText("loris2");
  form->txtDirectory->setText(QString::fromStdString(root.path() + "/loris2"));
  form->chkNoDemog->setChecked(true);
  form->chkNoGenes->setChecked(true);
  QTest::mouseClick(form->cmdCreate, Qt::LeftButton);   // No to making the folder
  ASSERT_TRUE(alive);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(messages_.shown.back(), creation::text::folderMissing(root.path() + "/loris2"));
  QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
  QApplication::processEvents();

  EXPECT_EQ(main_->windowTitle(), "Kinward - okapi");
  EXPECT_TRUE(main_->project().flags.genesDone);
  EXPECT_TRUE(genes().window().libOpen);
  main_->menuItem("menuSave")->trigger();
  EXPECT_EQ(textio::readFile(folder + "/okapi.kwf"), saved);
  EXPECT_FALSE(fs::exists(root.path() + "/loris2"));
}

// The genetics window, first shown at the size it asks for, lays its first
// panel over the whole tab strip, as every later tab is laid: the panel's
// send button stands at its right edge, not in the middle.
TEST_F(OkapiSampleProject, TheGeneticsWindowFirstShownLaysItsFirstPanelAsItsTabs) {
  ASSERT_EQ(main_->session().openProject(folder() + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  QApplication::processEvents();
  auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
  ASSERT_TRUE(g);
  ASSERT_TRUE(g->Picture1[0]->isVisible());
  const QRect first = g->Picture1[0]->geometry();
  QTest::mouseClick(g->tabs, Qt::LeftButton, {}, g->tabs->tabRect(1).center());
  ASSERT_TRUE(g->Picture1[1]->isVisible());
  EXPECT_EQ(g->Picture1[1]->geometry(), first);
  QTest::mouseClick(g->tabs, Qt::LeftButton, {}, g->tabs->tabRect(0).center());
  EXPECT_EQ(g->Picture1[0]->geometry(), first);
}

// Reset cullings runs the analysis again over the same animals: the census
// saved with the project stays loaded, and the next save keeps it.
TEST_F(OkapiSampleProject, ResetCullingsKeepsTheCensusForTheNextSave) {
  ASSERT_EQ(main_->session().openProject(folder() + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  const genetics::CensusModel& census = genes().run().census();
  ASSERT_TRUE(census.censusLoaded);
  const auto rows = census.rows;
  QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
  auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
  ASSERT_TRUE(g);
  auto* cull = g->Picture1[6]->findChild<pairing::CullPage*>();
  ASSERT_TRUE(cull);
  QTest::mouseClick(cull->lblResetCull, Qt::LeftButton);
  ASSERT_TRUE(genes().run().pending());
  ASSERT_TRUE(reloaded());
  EXPECT_TRUE(census.censusLoaded);
  EXPECT_EQ(census.rows, rows);
  messages_.shown.clear();
  main_->menuItem("menuSave")->trigger();
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  EXPECT_EQ(savedLine(folder() + "/okapi.kwf", "\"CENSUS DATA\",#TRUE#"),
            std::vector<std::string>{"#TRUE#"});
}

// The sample opens with its goals solved; the Goals button shows them on the
// goals screen, and the project is then saved with its goals block, which reads back into the same screen
// values and saves the same bytes again.
TEST_F(OkapiSampleProject, TheGoalsButtonWorksOutGoalsThatAreSavedAndReadBack) {
  const std::string folder = this->folder();
  ASSERT_EQ(main_->session().openProject(folder + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  ASSERT_TRUE(main_->project().flags.genesDone && main_->project().flags.demogDone);
  // The sample comes with its goals solved.
  EXPECT_TRUE(main_->project().flags.goalsDone);
  auto* goalsWs = dynamic_cast<goals::GoalsWorkspace*>(main_->session().workspaces().goals);
  ASSERT_TRUE(goalsWs);
  EXPECT_NE(goalsWs->model().single()[goals::kNeededRow], "");
  messages_.shown.clear();
  QTest::mouseClick(main_->ssGoals, Qt::LeftButton);
  EXPECT_TRUE(main_->project().flags.goalsDone);
  const goals::Grid shown = goalsWs->model().single();
  EXPECT_NE(shown[7], "");
  main_->menuItem("menuSave")->trigger();
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  const std::string saved = kwtest::readBytes(folder + "/okapi.kwf");
  EXPECT_NE(saved.find("GOALS:\r\n#TRUE#\r\n"), std::string::npos);
  main_->session().closeProject();
  ASSERT_EQ(main_->session().openProject(folder + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  EXPECT_EQ(goalsWs->model().single(), shown);
  main_->menuItem("menuSave")->trigger();
  EXPECT_EQ(kwtest::readBytes(folder + "/okapi.kwf"), saved);
  // Data > Goals > Reset Data now has goals to reset; the grid filled afresh
  // gives the overview its desired growth rate again.
  messages_.shown.clear();
  main_->project().labels[kw::OverviewLabel::lblLamDesired].caption = "---";
  main_->menuItem("menuGoalsReset")->trigger();
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  EXPECT_EQ(main_->project().labels[kw::OverviewLabel::lblLamDesired].caption,
            goals::fixedText(goals::cellValue(goalsWs->model().single()[1]), 3));
}

// A goal no size can meet: the row solved for shows no answer, and no
// figure comes back into it, neither from a refused cell's refill nor from
// the save; the overview and the plan keep the last objective that met a
// goal, and the project opened again shows the goals view, the overview and
// the plan it was saved with.
TEST_F(OkapiSampleProject, AGoalOutOfReachIsSavedAsShownAndKeepsTheLastObjective) {
  const std::string kwf = folder() + "/okapi.kwf";
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  auto* cap = goalsShown();
  ASSERT_TRUE(cap);
  ASSERT_EQ(cap->VSCapSingle->item(goals::kNeededRow, 2)->text(), "171");
  messages_.shown.clear();
  cap->txtCapGD->setText("95");
  QTest::keyClick(cap->txtCapGD, Qt::Key_Return);
  ASSERT_TRUE(cap->lblSingleSolve->text().startsWith("Goal Not Possible")) << cap->lblSingleSolve->text().toStdString();
  // A refused cell shows the grid again: the row solved for stays empty.
  cap->VSCapSingle->item(4, 2)->setText("7");
  ASSERT_EQ(messages_.shown.size(), 1u);
  messages_.shown.clear();

  // The grid's figures, the goal, the verdict, the overview's objective and the plan.
  auto shown = [&] {
    std::vector<std::string> s;
    for (int r = 0; r < goals::kRows; ++r) s.push_back(cap->VSCapSingle->item(r, 2)->text().toStdString());
    for (QLineEdit* box : {cap->txtCapGD, cap->txtCapYears}) s.push_back(box->text().toStdString());
    for (QLabel* verdict : {cap->lblSingleSolve, cap->lblSingleSolve2}) s.push_back(verdict->text().toStdString());
    s.push_back(main_->project().labels[kw::OverviewLabel::lblPopObj].caption);
    s.push_back(textio::format("%g %g", demog_->model().planNewPopSize(), demog_->model().planLambda()));
    return s;
  };
  const std::vector<std::string> before = shown();
  EXPECT_EQ(before[goals::kNeededRow], "");
  EXPECT_EQ(before[goals::kRows + 4], "171");
  EXPECT_EQ(before[goals::kRows + 5].substr(0, 4), "171 ");

  main_->menuItem("menuSave")->trigger();
  ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  const std::string saved = kwtest::readBytes(kwf);
  // The goals block: its mark, then one line a row of the grid.
  std::size_t at = saved.find("GOALS:\r\n#TRUE#\r\n");
  ASSERT_NE(at, std::string::npos);
  for (int line = 0; line < 2 + goals::kNeededRow; ++line) at = saved.find("\r\n", at) + 2;
  EXPECT_EQ(saved.substr(at, saved.find("\r\n", at) - at), "\"\"") << "the file holds a figure the view does not show";
  main_->session().closeProject();
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  cap = goalsShown();
  ASSERT_TRUE(cap);
  EXPECT_EQ(shown(), before);
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  main_->menuItem("menuSave")->trigger();
  EXPECT_EQ(kwtest::readBytes(kwf), saved);
}

// A goal that no generation length meets leaves the generation length as it
// was: on show, in the file, and in the solves after it, so that the
// sample's own goal back answers as the sample did. The view solves the
// size needed again as it opens, from the rows it shows.
TEST_F(OkapiSampleProject, AGoalNoGenerationLengthMeetsLeavesItForTheNextSolve) {
  const std::string kwf = folder() + "/okapi.kwf";
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  auto* cap = goalsShown();
  ASSERT_TRUE(cap);
  const auto grid = [&] {
    goals::Grid g;
    for (int r = 0; r < goals::kRows; ++r) g[r] = cap->VSCapSingle->item(r, 2)->text().toStdString();
    return g;
  };
  const auto verdict = [&] {
    return cap->lblSingleSolve->text().toStdString() + " / " + cap->lblSingleSolve2->text().toStdString();
  };
  const goals::Grid asOpened = grid();
  const std::string metVerdict = verdict();
  ASSERT_EQ(asOpened[goals::kNeededRow], "171");
  ASSERT_NE(asOpened[0], "");
  const auto enterGoal = [&](const char* gd) {
    cap->txtCapGD->setText(gd);
    QTest::keyClick(cap->txtCapGD, Qt::Key_Return);
  };
  messages_.shown.clear();

  enterGoal("95");
  EXPECT_EQ(cap->VSCapSingle->item(goals::kNeededRow, 2)->text(), "");
  cap->comboSingle->setCurrentText("Generation Length");
  const std::string unmet = verdict();
  ASSERT_EQ(unmet.rfind("Goal Not Possible - Can Only Maintain ", 0), 0u) << unmet;
  EXPECT_NE(unmet.find(" / Initial GD less than 95%"), std::string::npos) << unmet;
  goals::Grid expected = asOpened;
  expected[goals::kNeededRow] = asOpened[goals::kCeilingRow];  // the ceiling, as before any other row's solve
  EXPECT_EQ(grid(), expected);
  EXPECT_EQ(main_->project().labels[kw::OverviewLabel::lblPopObj].caption, "171");
  main_->menuItem("menuSave")->trigger();
  ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  // The goals block: its mark, then one line a row of the grid.
  const std::string saved = kwtest::readBytes(kwf);
  std::size_t at = saved.find("GOALS:\r\n#TRUE#\r\n");
  ASSERT_NE(at, std::string::npos);
  at = saved.find("\r\n", at + 8) + 2;
  EXPECT_EQ(saved.substr(at, saved.find("\r\n", at) - at), "\"" + asOpened[0] + "\"");

  // Every other row in turn, at a goal out of reach too: none of them is a
  // figure taken as 0.
  for (const char* row : {"Maximum Potential Population Growth Rate", "Current Population Size", "Ratio of Ne/N",
                          "New Founders per Addition Event"}) {
    cap->comboSingle->setCurrentText(row);
    EXPECT_EQ(verdict().find("Can Only Maintain 0%"), std::string::npos) << row << ": " << verdict();
    EXPECT_EQ(grid(), expected) << row;
  }
  cap->comboSingle->setCurrentText("Population Size Needed to Meet Goals");
  EXPECT_EQ(verdict().find("Can Only Maintain 0%"), std::string::npos) << verdict();
  enterGoal("85");
  EXPECT_EQ(grid(), asOpened);
  EXPECT_EQ(verdict(), metVerdict);

  // The view opened again solves the size needed from what it shows.
  QTest::mouseClick(main_->ssClipboard, Qt::LeftButton);
  QTest::mouseClick(main_->ssGoals, Qt::LeftButton);
  EXPECT_EQ(grid(), asOpened);
  EXPECT_EQ(verdict(), metVerdict);

  // And so does the project saved after a goal out of reach, opened again.
  enterGoal("95");
  cap->comboSingle->setCurrentText("Generation Length");
  EXPECT_EQ(grid(), expected);
  main_->menuItem("menuSave")->trigger();
  ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  main_->session().closeProject();
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  cap = goalsShown();
  ASSERT_TRUE(cap);
  const goals::Grid reopened = grid();
  goals::Grid reopenedExpected = expected;
  reopenedExpected[goals::kNeededRow] = "";  // solved for again as the view opened, at 95 %
  EXPECT_EQ(reopened, reopenedExpected);
  EXPECT_EQ(verdict().rfind("Goal Not Possible - Can Only Maintain ", 0), 0u) << verdict();
  EXPECT_EQ(verdict().find("Can Only Maintain 0%"), std::string::npos) << verdict();
  enterGoal("85");
  EXPECT_EQ(grid(), asOpened);
  EXPECT_EQ(verdict(), metVerdict);
}

// Data > Demography > Reset Data works the demography out afresh from the
// reports; the project saved, opened, its demography shown as far as the
// keeper looks, and saved with nothing changed keeps the demography's blocks
// byte for byte: figures worked out again from the life tables the file
// holds to seven digits must not replace the ones it was saved with.
TEST_F(OkapiSampleProject, ItsDemographyResetSavedShownAndSavedAgainKeepsItsBytes) {
  const std::string kwf = folder() + "/okapi.kwf";
  auto demographyBlocks = [](const std::string& bytes) {
    const std::size_t from = bytes.find("CURRENTFILESMALEFEMALE:\r\n"), to = bytes.find("\r\nGENES:\r\n");
    return from == std::string::npos || to == std::string::npos ? std::string("<no blocks>")
                                                                 : bytes.substr(from, to - from);
  };
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  messages_.shown.clear();
  main_->menuItem("menuDemogResetData")->trigger();
  main_->menuItem("menuSave")->trigger();
  ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  const std::string saved = kwtest::readBytes(kwf);
  ASSERT_NE(demographyBlocks(saved), "<no blocks>");
  main_->session().closeProject();
  const struct {
    const char* name;
    bool showWindow, everyTab;
  } shown[] = {{"nothing", false, false}, {"the demography window", true, false}, {"every tab", true, true}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(textio::atomicReplace(kwf, saved));
    ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
    ASSERT_TRUE(reloaded());
    messages_.shown.clear();
    if (c.showWindow) {
      QTest::mouseClick(main_->ssDemography, Qt::LeftButton);
      auto* d = qobject_cast<demography::frmDemog*>(main_->window("frmDemog", false));
      ASSERT_TRUE(d && d->isVisible());
      for (int k = 0; c.everyTab && k < d->TabStrip1->count(); ++k) d->TabStrip1->setCurrentIndex(k);
    }
    main_->menuItem("menuSave")->trigger();
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
    EXPECT_EQ(demographyBlocks(kwtest::readBytes(kwf)), demographyBlocks(saved));
    main_->session().closeProject();
  }
}

// With the genetics done, a new population size takes the effective size
// with it, N times the analysis' Ne/N ratio, on the overview panel, into
// the save and back when the project is opened again.
TEST_F(OkapiSampleProject, AnAgeDistributionEditTakesTheEffectiveSizeWithItIntoTheSave) {
  const std::string kwf = folder() + "/okapi.kwf";
  const int neLine = static_cast<int>(kw::OverviewLabel::lblNe);
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  kw::Project& p = main_->project();
  ASSERT_TRUE(p.flags.genesDone);
  const std::string savedNe = p.labels[kw::OverviewLabel::lblNe].caption;
  const double ratio = textio::leadingDouble(genes().neRatioLine());
  ASSERT_GT(ratio, 0.0);
  QTest::mouseClick(main_->ssDemography, Qt::LeftButton);
  auto* d = qobject_cast<demography::frmDemog*>(main_->window("frmDemog", false));
  ASSERT_TRUE(d);
  messages_.shown.clear();
  const int n = p.totalN;
  const float males = demog_->model().state().ages.AxMale[3];
  d->VSAgeDist->item(3, 1)->setText(QString::number(double(males) + 9));
  ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  ASSERT_EQ(p.totalN, n + 9);
  EXPECT_EQ(p.labels[kw::OverviewLabel::lblN].caption, std::to_string(n + 9));
  const std::string ne = textio::format("%.1f", std::round((n + 9) * ratio * 10) / 10);
  ASSERT_NE(ne, savedNe);
  EXPECT_EQ(p.labels[kw::OverviewLabel::lblNe].caption, ne);
  auto* pvw = qobject_cast<frmPVW*>(main_->window("frmPVW"));
  ASSERT_TRUE(pvw);
  EXPECT_EQ(pvw->lblNe->text().toStdString(), ne);

  main_->menuItem("menuSave")->trigger();
  ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  ASSERT_EQ(savedOverview(kwf).size(), size_t(kw::kOverviewLabelCount));
  EXPECT_EQ(savedOverview(kwf)[size_t(neLine)], ne);
  // Opened again, the saved results come back beside the saved effective size.
  main_->session().closeProject();
  ASSERT_EQ(main_->session().openProject(kwf), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  EXPECT_EQ(main_->project().labels[kw::OverviewLabel::lblN].caption, std::to_string(n + 9));
  EXPECT_EQ(main_->project().labels[kw::OverviewLabel::lblNe].caption, ne);
}

// The plan the sample opens with (the goals' target, growth rate and years)
// is the one its own boxes give: the boxes used again with the values they
// show, the target typed again above all, change neither the growth rate
// nor a figure of the plan.
TEST_F(OkapiSampleProject, ItsPlanIsTheOneItsOwnBoxesGive) {
  ASSERT_EQ(main_->session().openProject(folder() + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  QTest::mouseClick(main_->ssDemography, Qt::LeftButton);
  auto* d = qobject_cast<demography::frmDemog*>(main_->window("frmDemog", false));
  ASSERT_TRUE(d);
  d->selectTab(7);
  QLineEdit* const boxes[] = {d->txtPlanPopSize, d->txtPlanNewPopSize, d->txtPlanGrowthRate, d->txtPlanYears,
                              d->txtRatioMale,   d->txtLitSize,        d->txtProbPairBreeds};
  auto shown = [&] {
    std::vector<std::string> all;
    for (QLineEdit* b : boxes) all.push_back(b->text().toStdString());
    all.push_back(d->txtPairsNeeded->text().toStdString());
    for (int r = 0; r < d->VSPlanBirths->rowCount(); ++r)
      for (int c = 1; c < 3; ++c) all.push_back(d->VSPlanBirths->item(r, c)->text().toStdString());
    return all;
  };
  const std::vector<std::string> opened = shown();
  EXPECT_EQ(d->txtPlanNewPopSize->text(), "171");
  EXPECT_EQ(d->txtPlanGrowthRate->text(), "1.019");
  // What the window shows is the plan worked out afresh from the saved values.
  const demography::PlanResult fresh = demography::planBirths(
      [&] {
        const demography::DemogState& s = demog_->model().state();
        demography::PlanInputs in;
        in.planPopSize = s.plan.planPopSize;
        in.planNewPopSize = s.plan.planNewPopSize;
        in.planLambda = s.plan.planLambda;
        in.lxMale = &s.male.LxSmooth;
        in.lxFemale = &s.female.LxSmooth;
        in.AxMale = &s.ages.AxMale;
        in.AxFemale = &s.ages.AxFemale;
        in.n = s.numAgeClasses;
        in.birthRatioMale = s.plan.birthRatioMale;
        in.litterSize = kw::ToSingle(s.plan.txtLitSize);
        in.probPairBreeds = kw::ToSingle(s.plan.txtProbPairBreeds);
        return in;
      }());
  ASSERT_TRUE(fresh.ok);
  for (int r = 0; r < d->VSPlanBirths->rowCount(); ++r) {
    EXPECT_EQ(d->VSPlanBirths->item(r, 1)->text().toStdString(), demography::fixed(fresh.births[size_t(r)], 1)) << r;
    EXPECT_EQ(d->VSPlanBirths->item(r, 2)->text().toStdString(), fresh.pairs[size_t(r)]) << r;
  }
  messages_.shown.clear();
  for (QLineEdit* b : boxes) {
    SCOPED_TRACE(b->objectName().toStdString());
    b->setText(b->text());
    QTest::keyClick(b, Qt::Key_Return);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(b, &out);
    EXPECT_EQ(shown(), opened);
  }
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
}

// The sample's report holds what the send buttons of the genetics, pairing,
// demography and goals windows sent: their texts, their tables in columns
// and their graphs as pictures, and it opens with the project.
TEST_F(OkapiSampleProject, ItsReportHoldsTextsTablesAndGraphsFromEachWorkspace) {
  ASSERT_EQ(main_->session().openProject(folder() + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  auto* rtf = main_->window("frmViewer")->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(rtf);
  const QString text = rtf->toPlainText();
  const struct {
    const char* workspace;
    const char* line;
  } kSent[] = {
      {"creation: the export's filter conditions", "Genetic filter conditions: \nStudbook: Okapi (Okapia johnstoni), a "
                                                  "fictional sample\nLocations: ALL\n"},
      {"genetics: population figures", "GD = 0.9262\n"},
      {"genetics: founder table", "\"Studbook #\"  \t\"Sex\"  \t\"Age\"  \t\"Representation\""},
      {"pairing: the pairs", "247 & 191; F = 0.009\n194 & 236; F = 0.015\n"},
      {"pairing: the removals", "243; 270; "},
      {"demography: female life table", "\"Age (x)\"  \t\"Qx\"  \t\"Px\"  \t\"lx\"  \t\"Mx\""},
      {"demography: the plan", "New Population Size: 171\n"},
      {"goals: single comparisons", "Population Size Needed to Meet Goals Needed = 171\n"},
      {"goals: multiple comparisons", "1.039  \t164  \t153  \t144  \t136  \t130  \n"},
  };
  for (const auto& sent : kSent) EXPECT_TRUE(text.contains(QString::fromUtf8(sent.line))) << sent.workspace;
  // The census graph, the age pyramid, a projection, the two single-goal
  // graphs and the multiple-goal graph.
  int pictures = 0;
  for (QTextBlock b = rtf->document()->begin(); b.isValid(); b = b.next())
    for (auto f = b.begin(); !f.atEnd(); ++f)
      if (f.fragment().charFormat().isImageFormat()) ++pictures;
  EXPECT_EQ(pictures, 6);
}

// The Individual Statistics grid shows the analysis's figures, FOKE with
// them: each animal's mean kinship x 4 x the analysis's living animals, also
// with the sample's decisions replayed at opening (which leave the lists'
// FOKE another population). A mating booked in this session leaves the
// grid as it is, and so do saving the project and opening it again.
TEST_F(OkapiSampleProject, IndividualStatisticsShowTheAnalysisFokeWhateverTheDecisions) {
  ASSERT_EQ(main_->session().openProject(folder() + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  expectDecisionsReplayed();
  auto grid = [&] {
    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
    std::vector<std::vector<std::string>> rows;
    if (!g) return rows;
    const QTableWidget* t = g->vsIndividual;
    for (int r = 0; r < t->rowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < t->columnCount(); ++c)
        rows.back().push_back(t->item(r, c) ? t->item(r, c)->text().toStdString() : std::string());
    }
    return rows;
  };
  const auto opened = grid();

  // The analysis's own figures, from its files.
  genetics::GenSummaryRec summary;
  ASSERT_TRUE(genetics::readGenFile(folder() + "/okapi.gen", summary));
  std::vector<genetics::IndividualRec> analysed;
  ASSERT_TRUE(genetics::readDatFile(folder() + "/okapi.dat", 1.0, analysed));
  std::map<std::string, float> mk;
  for (const genetics::IndividualRec& a : analysed)
    if (!a.ID.empty()) mk[a.ID] = a.MK;
  ASSERT_GT(opened.size(), 10u);
  ASSERT_EQ(opened[0].size(), 18u);
  int checked = 0;
  for (const auto& row : opened) {
    ASSERT_EQ(mk.count(row[0]), 1u) << row[0];
    if (row[14] == "---") continue;
    EXPECT_NEAR(kw::ToDouble(row[14]), mk[row[0]] * 4.0 * summary.livingDesc, 0.0051) << row[0] << " FOKE";
    ++checked;
  }
  EXPECT_GT(checked, 10);

  // A mating booked now, then the project saved and opened again.
  auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
  ASSERT_TRUE(g);
  auto* page = g->Picture1[5]->findChild<pairing::PairingPage*>();
  ASSERT_TRUE(page);
  page->VSMate1->setCurrentCell(0, 0);
  page->VSMate2->setCurrentCell(0, 0);
  QTest::mouseClick(page->cmdAcceptMating, Qt::LeftButton);
  ASSERT_EQ(genes().window().numPairs, 3);
  EXPECT_EQ(grid(), opened) << "a decision in this session";
  main_->menuItem("menuSave")->trigger();
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
  main_->session().closeProject();
  ASSERT_EQ(main_->session().openProject(folder() + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  ASSERT_EQ(genes().window().numPairs, 3);
  EXPECT_EQ(grid(), opened) << "the decisions replayed at opening";
}

// Save Project As through the Save File As window with the analysis open,
// then a removal on the culling page and the Pairwell button: the library
// writes the copy's culling file, its removals since the save added to what
// it held, and the copy's Pairwell file; the project left behind keeps every
// byte it had. A save the keeper declines moves nothing: the open project's
// files take the removal and the Pairwell file.
TEST_F(OkapiSampleProject, AfterSaveProjectAsTheLibraryWritesOnlyTheCopysFiles) {
  struct Case {
    const char* what;
    bool besideIt;   // the copy in the project's own folder
    bool declined;   // a file stands at the copy's name and the keeper keeps it
  };
  // The files of a folder and their bytes, lock files aside (the lock goes
  // with the project).
  const auto filesIn = [](const std::string& dir, const std::string& skip) {
    std::map<std::string, std::string> seen;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || e.path().extension() == ".lock" || (!skip.empty() && name.rfind(skip, 0) == 0))
        continue;
      seen[name] = kwtest::readBytes(e.path().string());
    }
    return seen;
  };
  for (const Case& c : {Case{"into another folder", false, false}, Case{"under another name beside it", true, false},
                        Case{"declined", false, true}}) {
    SCOPED_TRACE(c.what);
    kwtest::TempDir root, other;
    const std::string from = kwtest::copyOfSample(root);
    ASSERT_EQ(main_->session().openProject(from + "/okapi.kwf", true), kw::ProjectSession::OpenResult::Opened);
    ASSERT_TRUE(reloaded());
    ASSERT_TRUE(genes().window().libOpen);
    const std::string to = c.besideIt ? from : other.path();
    if (c.declined) other.write("newp.kwf", "the keeper's own");
    const auto before = filesIn(from, "newp.");
    ASSERT_EQ(before.count("okapi.cul"), 1u);
    ASSERT_EQ(before.count("okapi.kwp"), 0u);
    const std::string cul = before.at("okapi.cul");
    messages_.shown.clear();

    main_->menuItem("menuSaveAs")->trigger();
    frmSaveFileAs* w = nullptr;
    for (frmSaveFileAs* f : main_->findChildren<frmSaveFileAs*>())
      if (f->isVisible()) w = f;
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Dir1->setPath(QString::fromStdString(to)));
    w->txtFileName->setText("newp");
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QApplication::processEvents();
    if (c.declined) {
      ASSERT_EQ(messages_.shown.size(), 1u);
      EXPECT_EQ(messages_.shown[0].rfind("Overwrite existing file", 0), 0u) << messages_.shown[0];
      QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_EQ(main_->windowTitle(), "Kinward - okapi");
    } else {
      EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front();
      EXPECT_EQ(main_->windowTitle(), "Kinward - newp");
      ASSERT_EQ(kwtest::readBytes(to + "/newp.cul"), cul);
    }

    QTest::mouseClick(main_->ssGenetics, Qt::LeftButton);
    auto* g = qobject_cast<genetics::frmGenes*>(main_->window("frmGenes", false));
    ASSERT_TRUE(g);
    main_->geneticsCalls().genesSelectPanel(7);
    auto* page = g->Picture1[6]->findChild<pairing::CullPage*>();
    ASSERT_TRUE(page);
    ASSERT_GT(page->VSCullCurrent->rowCount(), 1);
    const std::string first = page->VSCullCurrent->item(0, 0)->text().toStdString();
    page->VSCullCurrent->selectRow(0);
    QTest::mouseClick(page->cmdCull, Qt::LeftButton);
    ASSERT_EQ(itemsOf(page->listCulled).back(), first);
    main_->toolbarClick("ssPairwell");
    EXPECT_EQ(messages_.shown.size(), c.declined ? 3u : 2u) << "the Pairwell button's two and no others";

    // The project whose files the library writes, and the one it must not.
    const std::string written = c.declined ? from + "/okapi" : to + "/newp";
    const std::string line = std::string(first.size() < 6 ? 6 - first.size() : 0, ' ') + first + "\r\n";
    EXPECT_EQ(kwtest::readBytes(written + ".cul"), cul + line);
    EXPECT_TRUE(fs::is_regular_file(written + ".kwp") && fs::file_size(written + ".kwp") > 100u);
    if (c.declined) {
      EXPECT_EQ(filesIn(other.path(), ""), (std::map<std::string, std::string>{{"newp.kwf", "the keeper's own"}}));
    } else {
      const auto after = filesIn(from, "newp.");
      std::vector<std::string> names, namesBefore;
      for (const auto& [name, bytes] : after) names.push_back(name);
      for (const auto& [name, bytes] : before) namesBefore.push_back(name);
      EXPECT_EQ(names, namesBefore);
      for (const auto& [name, bytes] : before)
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " of the project left behind";
    }
    main_->session().closeProject();
  }
}

// The same studbook made into the sample twice, in two program folders of
// other names and at other times, gives the build's sample byte for byte:
// the gene drop's seed is fixed, and no file names the day or the folder it
// was made in.
TEST(OkapiSampleMaking, TheSameStudbookGivesTheSameFilesInAnyFolder) {
  const auto filesOf = [](const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != "okapi.kwf.lock")
        files[fs::relative(e.path(), dir).string()] = kwtest::readBytes(e.path().string());
    return files;
  };
  const auto built = filesOf(sampleFolder());
  ASSERT_GT(built.size(), 10u);
  for (const char* name : {"first copy", "second"}) {
    kwtest::TempDir root;
    const std::string program = root.path() + "/" + name;
    fs::create_directories(program);
    for (const char* part : {"kincalc", "libkinlib.so", "libsizelib.so"})
      fs::copy_file(kwtest::programDir() + "/" + part, program + "/" + part);
    const std::string cmd = std::string("'") + KW_MAKE_OKAPI + "' '" + program + "' '" KW_OKAPI_STUDBOOK "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const auto made = filesOf(program + "/Projects/okapi");
    ASSERT_EQ(made.size(), built.size()) << name;
    for (const auto& [file, bytes] : built) {
      const auto at = made.find(file);
      ASSERT_NE(at, made.end()) << name << ": " << file;
      EXPECT_TRUE(at->second == bytes) << name << ": " << file << " differs";
    }
  }
}

}  // namespace
