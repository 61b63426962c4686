// The analysis run with real processes: small stand-in engines (shell
// scripts) for each way a run can fail or be slow, and the real engine and
// library end to end. Each test runs in its own process (the library keeps
// one session per process).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "genetics/AnalysisRun.h"
#include "genetics/BatchInput.h"
#include "genetics/GenesWorkspace.h"
#include "shell/ProjectSession.h"
#include "genetics/QtGenesServices.h"
#include "shell/QtSeams.h"
#include "pairing/PairingModel.h"
#include "real_engine_rig.h"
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
  kw::QtProgramStarter engine;
  std::unique_ptr<kw::QtPollTimer> timer;
  QtKinlibSession session;
  Host host;
  std::unique_ptr<AnalysisRun> run;

  explicit Rig(const std::string& programFolder, const std::string& name = "hand")
      : session(programFolder.empty() ? programs.path() : programFolder) {
    timer = std::make_unique<kw::QtPollTimer>();
    // No pairing screens: these runs load results and book no decisions.
    run = std::make_unique<AnalysisRun>(model, window, demog, engine, *timer, session, nullptr, host);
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
  // The engine writes its marker as soon as it is let go: only an engine
  // that closing has ended can never write it.
  r.standIn(copyHandResults() + "echo $$ > engine.pid\nwhile [ ! -e go ]; do sleep 0.05; done\n"
                                "printf '\\r\\nKINCALC is done.\\r\\n' > kincalc.fin");
  ASSERT_TRUE(r.run->genesInit2("hand", false));
  // The shell writes its number with the line's end in one go.
  auto engineId = [&] {
    std::ifstream in(r.project.file("engine.pid"));
    std::string line;
    return std::getline(in, line) && in.good() ? std::atol(line.c_str()) : 0L;
  };
  QElapsedTimer t;
  t.start();
  while (engineId() == 0 && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const pid_t engine = static_cast<pid_t>(engineId());
  ASSERT_GT(engine, 0);
  r.run->genesClose();
  r.project.write("go", "");
  EXPECT_NE(::kill(engine, 0), 0);   // gone, not merely out of sight
  QCoreApplication::processEvents();
  EXPECT_FALSE(textio::fileExists(r.project.file("kincalc.fin")));
  EXPECT_EQ(r.host.shown, 0);
  EXPECT_FALSE(r.run->pending());
}

namespace {

// The workspace with the pairing screens over it, as the program has them.
struct ProjectRig : kwtest::RealEngineRig<> {
  struct ScreensHost : pairing::PairingHost {
    std::vector<std::string> messages;
    void showMessage(const std::string& t) override { messages.push_back(t); }
  } screensHost;
  pairing::PairingModel screens{ws->model(), ws->window(), library, demog, session.project().labels, screensHost};
  ProjectRig() { ws->setPairingScreens(&screens); }
};

// The i-th living animal of the given sex in the loaded results.
std::string animal(const GenesModel& m, char sex, int i) {
  for (const IndividualRec& a : m.individuals)
    if (!a.ID.empty() && !a.Sex.empty() && a.Sex[0] == sex && a.MK < 0.5f && i-- == 0) return a.ID;
  return "";
}

}  // namespace

// Decisions saved with the project are replayed into the new session when it
// is opened again, and give exactly the population figures they gave before.
TEST(RunEndToEnd, SaveReopenAndReplayGiveIdenticalFigures) {
  ProjectRig r;
  ASSERT_TRUE(r.session.initProject("loris", r.dir.path(), ""));
  kw::ProjectState& st = r.session.project().state;
  st.geneticFile = r.dir.write("loris.ped", kwtest::readBytes(kwtest::fixture("genetics/loris/loris.ped")));
  st.calcDate = kw::Date{std::chrono::year(2025), std::chrono::December, std::chrono::day(31)};
  st.species = "Loris tardigradus";
  GenesProject gp{r.dir.path(), "loris", st.geneticFile, {2025, 12, 31}};
  ASSERT_TRUE(readExchangeWriteStudbook2(gp, "loris", r.ws->model(), r.demog).ok);
  r.ws->model().kincalcFlags = "X";

  ASSERT_TRUE(r.ws->genesInit2("loris", false));
  ASSERT_TRUE(r.wait());
  ASSERT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  ASSERT_TRUE(r.session.project().flags.genesDone);
  EXPECT_EQ(r.session.project().labels[kw::OverviewLabel::lblImportance].caption, "done!");
  const GenesModel& m = r.ws->model();
  ASSERT_EQ(m.individuals.size(), 48u);
  // The engine's kinship report: one entry per living animal, and the own
  // kinship of an animal of fully known ancestry is (1 + F) / 2.
  const KinshipViewer& kv = r.ws->run().kinship();
  ASSERT_EQ(kv.kinCount(), 46);
  EXPECT_TRUE(kv.fullGrid());
  for (const IndividualRec& a : m.individuals) {
    if (a.ID.empty()) continue;
    std::string id = a.ID;
    if (std::find(kv.ids().begin(), kv.ids().end(), id) == kv.ids().end()) id += "U";
    auto k = kv.getKinship(id, id);
    ASSERT_TRUE(k) << a.ID;
    if (a.Known == 1.0f) {
      EXPECT_NEAR(*k, (1.0 + a.F) / 2.0, 1e-4) << a.ID;
    }
  }

  const std::string culled = animal(m, 'M', 2);
  const std::string sire = animal(m, 'M', 0), dam = animal(m, 'F', 0);
  const std::string sire2 = animal(m, 'M', 1), dam2 = animal(m, 'F', 1);
  ASSERT_FALSE(culled.empty() || sire.empty() || dam.empty() || sire2.empty() || dam2.empty());
  pairing::PairingModel& d = r.screens;
  d.cullById(culled);
  d.addTypedMating(sire, dam, 1);
  d.addTypedPairing(sire2, dam2);
  ASSERT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  ASSERT_TRUE(r.screensHost.messages.empty()) << r.screensHost.messages[0];
  const genetics::Captions before = d.summaryCaptions();
  const TextList pairs = m.lists.pairIDs;
  const IntList offspring = m.lists.pairOffspring;
  const std::string cul = kwtest::readBytes(r.dir.file("loris.cul"));
  EXPECT_EQ(cul, textio::format("%6s", culled.c_str()) + "\r\n") << "one line per removal";

  const std::string path = r.session.project().projectPath(".kwf");
  ASSERT_TRUE(r.session.saveProject(path));
  EXPECT_EQ(kwtest::readBytes(r.dir.file("loris.prs")),
            sire + " x " + dam + " 1\r\n" + sire2 + " x " + dam2 + " 0\r\n");
  r.session.closeProject();
  EXPECT_FALSE(r.library.isOpen());

  ASSERT_EQ(r.session.openProject(path), kw::ProjectSession::OpenResult::Opened)
      << (r.messages.shown.empty() ? "" : r.messages.shown.back());
  ASSERT_TRUE(r.wait());
  ASSERT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  EXPECT_EQ(m.individuals.size(), 47u) << "the removal booked again takes the animal out of the table";
  EXPECT_EQ(m.lists.cullIDs, TextList{culled});
  EXPECT_EQ(m.lists.pairIDs, pairs);
  EXPECT_EQ(m.lists.pairOffspring[0], offspring[0]);
  EXPECT_TRUE(r.screensHost.messages.empty()) << r.screensHost.messages[0];
  EXPECT_EQ(d.summaryCaptions(), before);
  // The culling file holds the removal once: the replay does not append it again.
  EXPECT_EQ(kwtest::readBytes(r.dir.file("loris.cul")), cul);
  r.session.closeProject();
}

// No living animal: the real engine's files, its empty kinship block
// included, load as an empty table with the note; the founder placeholder
// line is the founder "UNK".
TEST(RunEndToEnd, NoLivingAnimalLoadsAsAnEmptyTable) {
  ProjectRig r;
  ASSERT_TRUE(r.session.initProject("nobody", r.dir.path(), ""));
  r.dir.write("nobody.tmp", kwtest::readBytes(kwtest::fixture("kincalc/files/nobody/nobody.tmp")));
  r.ws->model().kincalcFlags = "X";
  ASSERT_TRUE(r.ws->genesInit2("nobody", false));
  ASSERT_TRUE(r.wait());
  ASSERT_FALSE(r.messages.shown.empty());
  EXPECT_EQ(r.messages.shown.back(), "There are no living animals in the analysis.")
      << ::testing::PrintToString(r.messages.shown);
  const GenesModel& m = r.ws->model();
  EXPECT_EQ(m.individuals.size(), 2u);
  ASSERT_EQ(m.founders.size(), 2u);
  EXPECT_EQ(m.founders[1].ID, "UNK");
  EXPECT_EQ(r.ws->run().kinship().kinCount(), 0);
  EXPECT_TRUE(r.ws->run().display().individuals.rows.empty());
  r.session.closeProject();
}

// The library is asked nothing while no session is open, and a failed open
// leaves none open; a library that is not there is an answer, not a crash.
TEST(KinlibSessionByName, FailedOpensAndMissingLibrary) {
  kwtest::TempDir empty;
  QtKinlibSession missing(empty.path());
  std::string answer = missing.openwg2("loris", "L=1");
  EXPECT_EQ(answer.rfind("Error: ", 0), 0u) << answer;
  EXPECT_NE(answer.find("libkinlib.so"), std::string::npos) << answer;
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.vbtake1("12"), "Error: No analysis session is open.");
  missing.close();

  QtKinlibSession real(kwtest::programDir());
  std::filesystem::current_path(empty.path());
  answer = real.openwg2("loris", "L=1");  // no result files here
  EXPECT_EQ(answer.rfind("Error: ", 0), 0u) << answer;
  EXPECT_FALSE(real.isOpen());
  EXPECT_EQ(real.vbaddn("1", "2"), "Error: No analysis session is open.");
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
