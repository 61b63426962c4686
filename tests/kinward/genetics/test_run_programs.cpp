// The analysis run with real processes: small stand-in engines (shell
// scripts) for each way a run can fail or be slow, and the real engine and
// library end to end. Each test runs in its own process (the library keeps
// one session per process).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "genetics/AnalysisRun.h"
#include "genetics/QtGenesServices.h"
#include "genetics/SessionDecisions.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

struct Host : GenesRunHost {
  std::vector<std::string> messages;
  std::vector<std::string> progress;
  int shown = 0;
  int selections = 0;
  void showMessage(const std::string& t) override { messages.push_back(t); }
  void showProgress(const std::string& l) override { progress.push_back(l); }
  void backToSelection(const SetupResult&) override { ++selections; }
  void resultsShown(const GenesDisplay&, bool) override { ++shown; }
};

struct Rig {
  kwtest::TempDir project;
  kwtest::TempDir programs;
  GenesModel model;
  GenesWindowState window;
  NoDemography demog;
  QtEngineProcess engine;
  std::unique_ptr<QtPollTimer> timer;
  QtKinlibSession session;
  Host host;
  SessionDecisions decisions{model, window, session, host};
  std::unique_ptr<AnalysisRun> run;

  explicit Rig(const std::string& programFolder, const std::string& name = "hand")
      : session(programFolder.empty() ? programs.path() : programFolder) {
    timer = std::make_unique<QtPollTimer>([this] { run->tick(); });
    run = std::make_unique<AnalysisRun>(model, window, demog, engine, *timer, session, decisions, host);
    RunProject& p = run->project();
    p.project = {project.path(), name, kwtest::fixture("genetics/batch/parents.ped"), {2025, 12, 31}};
    p.programFolder = programFolder.empty() ? programs.path() : programFolder;
  }

  // A stand-in engine: a shell script named kincalc in the program folder.
  void standIn(const std::string& body) {
    std::string path = programs.write("kincalc", "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  // Runs the event loop until the run is no longer pending (at most 30 s).
  bool wait() {
    QElapsedTimer t;
    t.start();
    while (run->pending() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !run->pending();
  }
};

std::string copyHandResults() {
  std::string s;
  for (const char* ext : {".his", ".gen", ".dat", ".fdr", ".inb", ".kin"})
    s += "cp '" + kwtest::fixture(std::string("genetics/results/hand") + ext) + "' ./hand" + ext + "\n";
  return s;
}

}  // namespace

TEST(RunWithStandInEngine, StatusWithoutCannotFails) {
  Rig r("");
  r.standIn(copyHandResults() + "printf '\\r\\nError # 5 in memory allocation\\r\\n' > kincalc.fin");
  ASSERT_TRUE(r.run->genesInit2("hand", false));
  ASSERT_TRUE(r.wait());
  EXPECT_EQ(r.host.shown, 0);
  EXPECT_EQ(r.host.messages, std::vector<std::string>{kCalcErrorMessage});
  EXPECT_EQ(r.host.selections, 1);
}

TEST(RunWithStandInEngine, EndingWithoutMarkerFails) {
  Rig r("");
  r.standIn(copyHandResults() + "echo 'Reading in pedigree data ...'\nexit 3");
  ASSERT_TRUE(r.run->genesInit2("hand", false));
  ASSERT_TRUE(r.wait());
  EXPECT_EQ(r.host.shown, 0);
  EXPECT_EQ(r.host.messages, std::vector<std::string>{kCalcErrorMessage});
  EXPECT_EQ(r.host.progress, std::vector<std::string>{"Reading in pedigree data ..."});
}

TEST(RunWithStandInEngine, AnEngineThatCannotStartFails) {
  Rig r("");  // the program folder holds no engine
  EXPECT_FALSE(r.run->genesInit2("hand", false));
  EXPECT_FALSE(r.run->pending());
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_NE(r.host.messages[0].find("could not be started"), std::string::npos);
  EXPECT_EQ(r.host.shown, 0);
}

TEST(RunWithStandInEngine, ASlowWriterIsWaitedForAndItsProgressShown) {
  Rig r("");
  r.standIn(copyHandResults() +
            "echo 'Calculating kinship matrix ...'\n"
            "printf '\\r\\n' > kincalc.fin\nsleep 1\n"
            "printf 'KINCALC is done.\\r\\n' >> kincalc.fin\nsleep 1\necho 'late line'");
  ASSERT_TRUE(r.run->genesInit2("hand", false));
  ASSERT_TRUE(r.wait());
  EXPECT_EQ(r.host.shown, 1);
  // The results load; only the library (absent from this program folder) is missing.
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_NE(r.host.messages[0].find("libkinlib.so cannot be loaded"), std::string::npos) << r.host.messages[0];
  ASSERT_FALSE(r.host.progress.empty());
  EXPECT_EQ(r.host.progress[0], "Calculating kinship matrix ...");
  r.run->genesClose();  // ends the engine, still sleeping
}

TEST(RunWithStandInEngine, ClosingEndsARunningEngine) {
  Rig r("");
  r.standIn(copyHandResults() + "sleep 2\nprintf '\\r\\nKINCALC is done.\\r\\n' > kincalc.fin");
  ASSERT_TRUE(r.run->genesInit2("hand", false));
  r.run->genesClose();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(textio::fileExists(r.project.file("kincalc.fin")));
  EXPECT_EQ(r.host.shown, 0);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
