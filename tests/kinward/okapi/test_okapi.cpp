// The sample okapi project that the build writes into the program folder,
// opened as the user opens it: the start screen's "Open Okapi Project", then
// File > Open Project over the open sample. Each open must reload the
// analysis that the build ran, without a single message.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "create/ProjectCreation.h"
#include "create/frmCreateNewProject.h"
#include "demography/DemogWorkspace.h"
#include "demography/DemographyInstall.h"
#include "genetics/AnalysisRun.h"
#include "genetics/BatchInput.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "shell/QtSeams.h"
#include "genetics/ResultReaders.h"
#include "reports/FileCommands.h"
#include "reports/ReportsInstall.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "program/Composition.h"
#include "testsupport.h"
#include "textio.h"

namespace {

namespace fs = std::filesystem;

std::string sampleFolder() { return kwtest::programDir() + "/Projects/okapi"; }

struct Recorder : kw::Messages {
  std::vector<std::string> shown;   // messages and questions, in order
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::No;
  }
};

// The genetics workspace as installGenetics puts it into the main window,
// but over the build's program folder: this test binary does not live
// there, and the engine and the library are found beside the program.
struct Genetics : QObject {
  Genetics(MDIForm1& main, kw::Messages& messages, genetics::DemographyLink* demog)
      : QObject(&main), library(kwtest::programDir()) {
    workspace = std::make_unique<genetics::GenesWorkspace>(
        main.session().project(), messages,
        genetics::GenesServices{&engine, &timer, &library, demog}, kwtest::programDir());
    library.setMessageHandler([&messages](const std::string& t) {
      messages.show(t, kw::Messages::Icon::Critical);
    });
    main.session().workspaces().genetics = workspace.get();
  }
  ~Genetics() override { workspace->genesClose(); }

  kw::QtProgramStarter engine;
  genetics::QtKinlibSession library;
  kw::QtPollTimer timer;
  std::unique_ptr<genetics::GenesWorkspace> workspace;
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
    main_ = StartUp([this](MDIForm1& m) {
      reports::installReports(m);
      creation::CreationWorkspaces& created = creation::installProjectCreation(m);
      demog_ = &demography::installDemography(m);
      joinCreation(created, demog_, nullptr);
      genes_ = new Genetics(m, messages_, &demog_->model());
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

  genetics::GenesWorkspace& genes() { return *genes_->workspace; }

  // Waits for the reload that the open started.
  bool reloaded() {
    return QTest::qWaitFor([&] { return !genes().run().pending(); }, 30000);
  }

  // What the window and the workspace hold agrees with the engine's result
  // files of the sample, and the library session is open over them.
  void expectResultsLoaded() {
    const kw::Project& p = main_->project();
    EXPECT_EQ(main_->windowTitle(), "Kinward - okapi");
    EXPECT_EQ(p.state.projectFolder, sampleFolder());
    EXPECT_TRUE(p.flags.noDemog);
    // The sample reports' life tables over the okapi's own age structure.
    EXPECT_TRUE(p.flags.demogInitDone);
    EXPECT_TRUE(p.flags.demogDone);
    const demography::DemogState& d = demog_->model().state();
    EXPECT_EQ(d.numAgeClasses, 21);
    EXPECT_EQ(d.male.Proj.size(), 22u);
    EXPECT_TRUE(d.planImposed);
    EXPECT_EQ(p.totalN, static_cast<int>(std::nearbyint(d.male.NActual + d.female.NActual)));
    EXPECT_TRUE(p.flags.genesDone);
    EXPECT_TRUE(fs::is_regular_file(p.state.maleDemogFile)) << p.state.maleDemogFile;
    EXPECT_TRUE(fs::is_regular_file(p.state.femaleDemogFile)) << p.state.femaleDemogFile;

    genetics::GenSummaryRec fromFile;
    ASSERT_TRUE(genetics::readGenFile(sampleFolder() + "/okapi.gen", fromFile));
    const genetics::GenesModel& m = genes().model();
    EXPECT_EQ(m.genSummary.nAnimals, fromFile.nAnimals);
    EXPECT_EQ(m.genSummary.nFounders, fromFile.nFounders);
    EXPECT_FLOAT_EQ(m.genSummary.GD, fromFile.GD);
    EXPECT_FLOAT_EQ(m.genSummary.meanF, fromFile.meanF);
    EXPECT_GT(fromFile.GD, 0.5f);
    EXPECT_LT(fromFile.GD, 1.0f);

    // Every living animal of the studbook, and only those, is in the analysis.
    const int living = livingInPedigree(p.state.geneticFile);
    EXPECT_GT(living, 10);
    const auto analysed = std::count_if(m.individuals.begin(), m.individuals.end(),
                                        [](const genetics::IndividualRec& a) { return !a.ID.empty(); });
    EXPECT_EQ(analysed, living);
    EXPECT_GT(m.founders.size(), 1u);

    // The census saved with the sample comes back with it, up to the analysis year.
    const genetics::CensusModel& census = genes().run().census();
    EXPECT_TRUE(census.censusLoaded);
    ASSERT_GT(census.rows.size(), 10u);
    EXPECT_EQ(census.rows.back()[0], "2025");
    EXPECT_EQ(census.rows.back()[1], std::to_string(living));

    EXPECT_EQ(p.labels[kw::OverviewLabel::lblGD].caption, genetics::formatFixed(fromFile.GD, 3));
    EXPECT_EQ(p.labels[kw::OverviewLabel::lblImportance].caption, "done!");
    EXPECT_TRUE(genes().window().libOpen);

    auto* rtf = main_->window("frmViewer")->findChild<QTextEdit*>("rtfReport");
    ASSERT_TRUE(rtf);
    EXPECT_TRUE(rtf->toPlainText().contains("Project: okapi\n"));
  }

  Recorder messages_;
  QPointer<MDIForm1> main_;
  Genetics* genes_ = nullptr;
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

  // Opening it again over itself closes it first (its session with it) and
  // loads it afresh; the only question is whether to save the open one.
  messages_.shown.clear();
  main_->menuItem("menuOpenProject")->trigger();
  ASSERT_TRUE(reloaded());
  expectResultsLoaded();
  EXPECT_EQ(messages_.shown, std::vector<std::string>{reports::kSavePriorProject});
}

// New Project over the open sample, told to close it first, with a project
// folder that does not exist and No to making it, then Cancel: the sample is
// still the open project, and Save All writes its file as before, genetic
// results and all.
TEST_F(OkapiSampleProject, AGivenUpNewProjectLeavesTheOpenProjectToBeSavedWhole) {
  // A copy of the sample in a folder of its own, so that saving leaves the
  // build's sample alone.
  kwtest::TempDir root;
  const std::string folder = root.path() + "/okapi";
  fs::copy(sampleFolder(), folder, fs::copy_options::recursive);
  // Another test process may hold the build's sample open: its lock must not
  // come along, or the copy would look held by that process.
  fs::remove(folder + "/okapi.kwf.lock");
  std::string bytes = *textio::readFile(folder + "/okapi.kwf");
  for (std::size_t at; (at = bytes.find(sampleFolder())) != std::string::npos;)
    bytes.replace(at, sampleFolder().size(), folder);
  ASSERT_TRUE(textio::atomicReplace(folder + "/okapi.kwf", bytes));
  ASSERT_EQ(main_->session().openProject(folder + "/okapi.kwf"), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(reloaded());
  reports::fileCommands(*main_)->showNewProject = [this](bool closeFirst) {
    creation::showNewProject(*main_, closeFirst);
  };
  main_->menuItem("menuSave")->trigger();
  const std::optional<std::string> saved = textio::readFile(folder + "/okapi.kwf");
  ASSERT_TRUE(saved);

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

}  // namespace
