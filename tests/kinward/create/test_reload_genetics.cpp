// Reloading genetic data into a project with the real genetics workspace and
// the real pedprep: a new studbook table rebuilds the batch input, and a
// pedigree or table that cannot be taken leaves the pedigree, the batch
// input and the decisions' files of the earlier analysis as they were.
#include <gtest/gtest.h>

#include <QThread>
#include <filesystem>

#include "create/GeneticReload.h"
#include "shell/QtSeams.h"
#include "doubles.h"
#include "genetics/GenesWorkspace.h"
#include "reload_doubles.h"
#include "seam_doubles.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;
using creation::GeneticReload;

namespace {

using Engine = kwtest::ScriptedStarter;
using Timer = kwtest::ManualTimer;
struct Library : genetics::KinlibSession {
  std::string openwg2(const std::string&, const std::string&) override { return "Results: 0"; }
  void close() override {}
  std::string vbtake1(const std::string&) override { return "Error: none"; }
  std::string vbaddn(const std::string&, const std::string&) override { return "Error: none"; }
  std::string vbadd0(const std::string&, const std::string&) override { return "Error: none"; }
};

// The reload's host with the workspace's own set-up behind genesInit.
struct WorkspaceHost : doubles::RecordingReloadHost {
  genetics::GenesWorkspace* ws = nullptr;
  bool genesInit(const std::string& file) override {
    doubles::RecordingReloadHost::genesInit(file);
    return ws->takeNewData(file).ok;
  }
};

struct Rig {
  kwtest::TempDir d;
  kw::Project project;
  doubles::ScriptedMessages messages;
  WorkspaceHost host;
  kw::QtProgramStarter starter;
  doubles::ManualTimer timer;
  Engine engine;
  Timer engineTimer;
  Library library;
  genetics::NoDemography demog;
  std::unique_ptr<genetics::GenesWorkspace> ws;
  std::unique_ptr<GeneticReload> reload;
  std::string data, folder;

  Rig() {
    data = d.path() + "/stud line";
    folder = d.path() + "/Projects/loris";
    fs::create_directories(data);
    fs::create_directories(folder);
    fs::copy_file(kwtest::sharedData("loris/exchange.dbf"), data + "/exchange.dbf");
    project.state.projectName = "loris";
    project.state.projectFolder = folder;
    project.state.calcDate = kw::Date{std::chrono::year(2025), std::chrono::month(12), std::chrono::day(31)};
    project.state.geneticFolder = data;
    project.flags.genesDone = true;
    ws = std::make_unique<genetics::GenesWorkspace>(
        project, messages, genetics::GenesServices{&engine, &engineTimer, &library, &demog},
        kwtest::programDir());
    host.ws = ws.get();
    host.project = &project;
    reload = std::make_unique<GeneticReload>(project, messages, host, starter, timer, kwtest::programDir());
  }
  void waitForPedprep() {
    for (int i = 0; timer.active() && i < GeneticReload::kPollLimit; ++i) {
      QThread::msleep(GeneticReload::kPollMs / 4);
      timer.fire();
    }
  }
};

TEST(ReloadIntoTheWorkspace, ANewTableRebuildsTheBatchInputAndAFailedOneChangesNothing) {
  Rig r;
  r.host.chosen = r.data + "/exchange.dbf";
  ASSERT_EQ(r.reload->menuGenesNew(), GeneticReload::Result::Converting);
  r.waitForPedprep();
  ASSERT_TRUE(r.messages.shown.empty()) << ::testing::PrintToString(r.messages.shown);
  const std::string ped = r.data + "/loris.ped";
  const std::string tmp = r.folder + "/loris.tmp";
  EXPECT_EQ(r.project.state.geneticFile, ped);
  auto batch = textio::readLines(tmp);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->size(), 363u);
  EXPECT_EQ(r.host.calls.back(), "showSelection");

  // The earlier analysis's decisions, and what a failure must leave alone.
  r.d.write("Projects/loris/loris.cul", "   101\r\n");
  r.d.write("Projects/loris/loris.prs", "pairs\r\n");
  const std::string batchBefore = kwtest::readBytes(tmp);
  const std::string pedBefore = kwtest::readBytes(ped);
  auto expectUnchanged = [&] {
    EXPECT_EQ(r.project.state.geneticFile, ped);
    EXPECT_EQ(r.project.state.geneticFolder, r.data);
    EXPECT_EQ(kwtest::readBytes(tmp), batchBefore);
    EXPECT_EQ(kwtest::readBytes(ped), pedBefore);
    EXPECT_TRUE(fs::exists(r.folder + "/loris.cul"));
    EXPECT_TRUE(fs::exists(r.folder + "/loris.prs"));
  };

  // A pedigree file the workspace cannot read.
  r.messages.shown.clear();
  fs::create_directories(r.d.path() + "/other");
  r.host.chosen = r.d.write("other/loris.ped", "Analysis date: 20260101\r\nNumber of animals:\r\n");
  EXPECT_EQ(r.reload->menuGenesNew(), GeneticReload::Result::Failed);
  EXPECT_EQ(r.messages.shown.size(), 1u);
  expectUnchanged();

  // A table pedprep converts but whose pedigree the workspace refuses: the
  // earlier pedigree comes back.
  r.messages.shown.clear();
  r.project.state.calcDate = kw::Date{std::chrono::year(2025), std::chrono::month(2), std::chrono::day(30)};
  r.host.chosen = r.data + "/exchange.dbf";
  ASSERT_EQ(r.reload->menuGenesNew(), GeneticReload::Result::Converting);
  r.waitForPedprep();
  EXPECT_EQ(r.messages.shown.size(), 1u);
  expectUnchanged();

  // A damaged table.
  r.messages.shown.clear();
  r.project.state.calcDate = kw::Date{std::chrono::year(2025), std::chrono::month(12), std::chrono::day(31)};
  r.d.write("other/exchange.dbf", "no table");
  r.host.chosen = r.d.path() + "/other/exchange.dbf";
  ASSERT_EQ(r.reload->menuGenesNew(), GeneticReload::Result::Converting);
  r.waitForPedprep();
  EXPECT_EQ(r.messages.shown.size(), 1u);
  expectUnchanged();
}

TEST(ReloadIntoTheWorkspace, AnAnalysisUnderWayOnTheOldDataEndsOnlyWhenNewDataAreTaken) {
  Rig r;
  r.host.chosen = r.data + "/exchange.dbf";
  r.reload->menuGenesNew();
  r.waitForPedprep();
  ASSERT_TRUE(fs::exists(r.folder + "/loris.tmp"));
  ASSERT_TRUE(r.ws->genesInit2("loris", false));
  ASSERT_TRUE(r.ws->run().pending());

  // A refused pedigree leaves the run going.
  fs::create_directories(r.d.path() + "/other");
  r.host.chosen = r.d.write("other/loris.ped", "not a pedigree");
  EXPECT_EQ(r.reload->menuGenesNew(), GeneticReload::Result::Failed);
  EXPECT_TRUE(r.ws->run().pending());
  EXPECT_TRUE(r.engine.isRunning);

  // New data taken: the old run's results can never load over them.
  r.host.chosen = r.data + "/loris.ped";
  EXPECT_EQ(r.reload->menuGenesNew(), GeneticReload::Result::Loaded);
  EXPECT_FALSE(r.ws->run().pending());
  EXPECT_FALSE(r.engine.isRunning);
  EXPECT_FALSE(r.engineTimer.on);
}

}  // namespace
