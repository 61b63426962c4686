// The analysis run driven tick by tick with stand-ins for the engine, the
// timer, the library and the window: reloads, failures, the pending guard,
// closing, the session and the replay of saved decisions into the pairing
// screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "genetics/AnalysisRun.h"
#include "genetics/GenesOptions.h"
#include "pairing/PairingModel.h"
#include "seam_doubles.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

using FakeEngine = kwtest::ScriptedStarter;
using FakeTimer = kwtest::ManualTimer;

// Records every decision; refuses any call but openwg2/close while no
// session is open. A mating adds the offspring per mating of the options.
struct FakeSession : KinlibSession {
  bool open = false;
  std::string openAnswer = "Results: 3 animals processed.";
  std::vector<std::string> calls;
  int perMating = 1;
  int next = 0;
  std::vector<std::string> made;
  std::string openwg2(const std::string& name, const std::string& options) override {
    EXPECT_FALSE(open) << "a session was opened over an open one";
    calls.push_back("openwg2 " + name + " " + options);
    open = openAnswer.rfind("Results: ", 0) == 0;
    perMating = offspringPerMating(options).value_or(0);
    return openAnswer;
  }
  std::string vboffspring() override {
    std::string s = "Results: ";
    for (size_t i = 0; i < made.size(); ++i) s += (i ? ";" : "") + made[i];
    return s;
  }
  void close() override {
    calls.push_back("closewg2");
    open = false;
  }
  std::string vbtake1(const std::string& id) override {
    EXPECT_TRUE(open);
    calls.push_back("vbtake1 " + id);
    return "Results: 0.7000;0.7000;1.50;0.0100;2.0000;0.8000";
  }
  std::string vbaddn(const std::string& s, const std::string& d) override {
    EXPECT_TRUE(open);
    calls.push_back("vbaddn " + s + " " + d);
    made.clear();
    for (int i = 0; i < perMating; ++i) made.push_back("H-" + std::to_string(next++));
    return "Results: 0.1250;0.7100;0.7100;1.60;0.0200;4.0000;0.8100";
  }
  std::string vbadd0(const std::string& s, const std::string& d) override {
    EXPECT_TRUE(open);
    calls.push_back("vbadd0 " + s + " " + d);
    return "Results: 0.0000;0.7100;0.7100;1.60;0.0200;4.0000;0.8100";
  }
  // The screens' previews, not recorded.
  std::string tryn(const std::string&, const std::string&) override {
    return "Results: 0.1250;0.7100;0.7100;1.60;0.0200;4.0000;0.8100";
  }
  std::string vbcull1(const std::string&) override { return "Results: 0.7000;0.7000;1.50;0.0100;2.0000;0.8000"; }
  std::string moveAnswer = "Results: ";
  std::filesystem::path movedIn;   // the current folder when the session was moved
  std::string moveSession(const std::string& name) override {
    EXPECT_TRUE(open);
    calls.push_back("move " + name);
    movedIn = std::filesystem::current_path();
    return moveAnswer.rfind("Results: ", 0) == 0 ? moveAnswer + name : moveAnswer;
  }
  int callsOf(const std::string& what) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(what + " ", 0) == 0; }));
  }
};

struct FakeHost : GenesRunHost {
  std::vector<std::string> messages;
  std::vector<std::string> progress;
  int shown = 0;
  bool lastShowWindow = false;
  int selections = 0;
  int resets = 0;
  // The pointer asked for, each time with whether `batchInput` was there yet.
  std::vector<std::string> pointer;
  std::string batchInput;
  void setBusy(bool b) override {
    pointer.push_back(std::string(b ? "hourglass" : "arrow") +
                      (!batchInput.empty() && textio::fileExists(batchInput) ? " (batch input written)" : ""));
  }
  void showMessage(const std::string& t) override { messages.push_back(t); }
  void showProgress(const std::string& l) override { progress.push_back(l); }
  void resetWindow() override { ++resets; }
  void backToSelection(const SetupResult&) override { ++selections; }
  void resultsShown(const GenesDisplay&, bool showWindow) override {
    ++shown;
    lastShowWindow = showWindow;
  }
};

// What the pairing screens tell the user.
struct ScreensHost : pairing::PairingHost {
  std::vector<std::string> messages;
  void showMessage(const std::string& t) override { messages.push_back(t); }
};

struct Fixture {
  kwtest::TempDir dir;
  GenesModel model;
  GenesWindowState window;
  NoDemography demog;
  FakeEngine engine;
  FakeTimer timer;
  FakeSession session;
  FakeHost host;
  kw::OverviewLabels overview;
  ScreensHost screensHost;
  pairing::PairingModel screens{model, window, session, demog, overview, screensHost};
  AnalysisRun run{model, window, demog, engine, timer, session, &screens, host};

  Fixture() {
    RunProject& p = run.project();
    p.project = {dir.path(), "hand", kwtest::fixture("genetics/batch/parents.ped"), {2025, 12, 31}};
    p.species = "Loris tardigradus";
    p.programFolder = "/opt/kw";
    for (const char* ext : {".his", ".gen", ".dat", ".fdr", ".inb", ".kin"})
      dir.write(std::string("hand") + ext, kwtest::readBytes(kwtest::fixture(std::string("genetics/results/hand") + ext)));
  }
  void marker(const std::string& status) { dir.write("kincalc.fin", "\r\n" + status + "\r\n"); }
  bool loaded() const { return model.individuals.size() == 5; }
};

}  // namespace

TEST(AnalysisRun, ReloadOfASavedProjectLoadsOnTheFirstTickHiddenAndReplaysRemovalsFirst) {
  Fixture f;
  f.model.lists.cullIDs = {"120"};
  f.model.lists.pairIDs = {"101", "12", "101", "120"};
  f.model.lists.pairOffspring = {2, 0, 0, 0};
  f.window.replayPending = f.window.pairsSaved = f.window.cullsSaved = true;
  f.model.kinlibFlags = "l=2";
  f.model.litterSize = 2;

  ASSERT_TRUE(f.run.genesInit2("hand", true));
  EXPECT_EQ(f.engine.starts, 0);
  EXPECT_EQ(kwtest::readBytes(f.dir.file("kincalc.fin")), "\r\nnot rerun at startup...\r\n");
  EXPECT_TRUE(f.timer.active());
  EXPECT_EQ(f.timer.interval, 100);
  EXPECT_TRUE(f.run.project().genesDone);
  f.run.tick();
  EXPECT_FALSE(f.timer.active());
  ASSERT_EQ(f.model.individuals.size(), 4u) << "loaded, and the removal booked again took 120 out";
  EXPECT_EQ(f.host.shown, 1);
  EXPECT_FALSE(f.host.lastShowWindow);
  EXPECT_EQ(f.session.calls, (std::vector<std::string>{"openwg2 hand l=2", "vbtake1 120",
                                                         "vbaddn 101 12", "vbadd0 101 120"}));
  EXPECT_EQ(f.model.litterSize, 2);  // options given: the litter stays
  // The lists hold exactly what the session accepted.
  EXPECT_EQ(f.model.lists.cullIDs, TextList{"120"});
  EXPECT_EQ(f.model.lists.pairIDs, (TextList{"101", "12", "101", "120"}));
  EXPECT_EQ(f.model.lists.pairOffspring, (IntList{2, 0, 0, 0}));
  EXPECT_FALSE(f.window.replayPending);
  EXPECT_EQ(f.run.display().barCaption, "Genetic Analyses for Loris tardigradus");
  EXPECT_EQ(f.run.display().captions.at("lblGD"), "GD = 0.7500");
  EXPECT_EQ(f.run.kinship().kinCount(), 3);

  // A later load (after a reset) replays nothing and closes the session first.
  f.session.calls.clear();
  f.run.genesReset(false, false);
  EXPECT_EQ(f.engine.starts, 1);
  f.marker("KINCALC is done.");
  f.engine.isRunning = false;
  f.run.tick();
  EXPECT_EQ(f.session.calls, (std::vector<std::string>{"closewg2", "openwg2 hand l=2"}));
  EXPECT_EQ(f.model.lists.pairIDs, TextList{""});
}

// A saved mating is booked again with exactly its saved count of offspring,
// whatever the litter size is now, or refused with a message and left out:
// never booked with another number of offspring.
TEST(AnalysisRun, ReplayBooksExactlyTheSavedOffspringOrRefusesThePair) {
  struct Case {
    const char* flags;
    int16_t saved;
    int matings;            // vbaddn calls
    const char* refusal;    // the screens' message, when the pair is left out
  };
  const Case cases[] = {
      {"", 1, 1, nullptr},
      {"", 3, 3, nullptr},
      {"l=3", 3, 1, nullptr},
      {"l=2", 4, 2, nullptr},
      {"l=3", 1, 0, "The mating 101 x 12 was not booked: 1 offspring, which is not a whole number of litters of 3."},
      {"l=2", 3, 0, "The mating 101 x 12 was not booked: 3 offspring, which is not a whole number of litters of 2."},
      {"", 600, 0, "The mating 101 x 12 was not booked: more than 500 offspring."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + " " + std::to_string(c.saved));
    Fixture f;
    f.model.lists.pairIDs = {"101", "12", "101", "120"};
    f.model.lists.pairOffspring = {c.saved, 0, 0, 0};
    f.window.replayPending = f.window.pairsSaved = true;
    f.model.kinlibFlags = c.flags;
    ASSERT_TRUE(f.run.genesInit2("hand", true));
    f.run.tick();
    ASSERT_TRUE(f.window.libOpen);
    EXPECT_EQ(f.session.callsOf("vbaddn"), c.matings);
    EXPECT_EQ(f.session.callsOf("vbadd0"), 1) << "the pairing after it is booked either way";
    if (c.refusal) {
      EXPECT_EQ(f.screensHost.messages, std::vector<std::string>{c.refusal});
      EXPECT_EQ(f.model.lists.pairIDs, (TextList{"101", "120"}));
      EXPECT_EQ(f.model.lists.pairOffspring, (IntList{0, 0}));
      EXPECT_EQ(f.window.numOffspring, 0);
    } else {
      EXPECT_TRUE(f.screensHost.messages.empty()) << f.screensHost.messages[0];
      EXPECT_EQ(f.model.lists.pairIDs, (TextList{"101", "12", "101", "120"}));
      EXPECT_EQ(f.model.lists.pairOffspring, (IntList{c.saved, 0, 0, 0}));
      EXPECT_EQ(f.window.numOffspring, c.saved);
      ASSERT_EQ(f.screens.offspringIds.size(), 2u);
      EXPECT_EQ(f.screens.offspringIds[0].size(), size_t(c.saved));
    }
  }
}

TEST(AnalysisRun, StartsTheEngineFromTheProgramFolderWithAnArgumentList) {
  Fixture f;
  f.model.kincalcFlags = "XFi=500";
  ASSERT_TRUE(f.run.genesInit2("other name", false));
  EXPECT_EQ(f.engine.program, "/opt/kw/kincalc");
  EXPECT_EQ(f.engine.args, (std::vector<std::string>{"hand", "XFi=500"}));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(f.dir.path()));
  // Its progress lines reach the user while it runs; no marker, no load.
  f.engine.output = {"", "Calculating kinship matrix ...", "   1 percent of animals added"};
  for (int i = 0; i < 100; ++i) f.run.tick();
  EXPECT_EQ(f.host.progress, (std::vector<std::string>{"Calculating kinship matrix ...",
                                                        "   1 percent of animals added"}));
  EXPECT_TRUE(f.run.pending());
  EXPECT_TRUE(f.host.messages.empty());
  // Empty library options open the session with "L=1" and a litter of 1.
  f.model.litterSize = 3;
  f.marker("KINCALC is done.");
  f.engine.isRunning = false;
  f.run.tick();
  EXPECT_TRUE(f.loaded());
  EXPECT_TRUE(f.host.lastShowWindow);
  EXPECT_EQ(f.session.calls.front(), "openwg2 hand L=1");
  EXPECT_EQ(f.model.litterSize, 1);
}

// Every way a run can fail gives the user the message, loads nothing and
// returns to the selection.
TEST(AnalysisRun, FailedRunsLoadNothing) {
  struct Case {
    const char* name;
    const char* status;   // nullptr: no marker
    bool startOk;
  };
  const Case cases[] = {
      {"status with Cannot", "Error: Cannot create file studbook.gen", true},
      {"status without Cannot", "Error # 5 in memory allocation", true},
      {"no marker after the end", nullptr, true},
      {"never starting", nullptr, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.engine.succeed = c.startOk;
    f.window.fokeN = 12;
    f.run.genesInit2("hand", false);
    f.engine.isRunning = false;
    if (c.status) f.marker(c.status);
    for (int i = 0; i <= kMarkerGraceTicks + 1; ++i) f.run.tick();
    EXPECT_FALSE(f.loaded()) << c.name;
    EXPECT_FALSE(f.run.pending()) << c.name;
    EXPECT_FALSE(f.timer.active()) << c.name;
    ASSERT_EQ(f.host.messages.size(), 1u) << c.name;
    EXPECT_NE(f.host.messages[0].find(c.startOk ? kCalcErrorMessage : "could not be started"),
              std::string::npos) << c.name;
    EXPECT_EQ(f.host.selections, 1) << c.name;
    EXPECT_EQ(f.window.fokeN, -1.0) << c.name;
    EXPECT_TRUE(f.session.calls.empty()) << c.name;
    EXPECT_TRUE(f.run.project().genesDone) << c.name;
  }
}

// The set-up shows the hourglass while it writes the batch input and reads the
// selection lists, however it ends, and puts the arrow back; within a run,
// which shows the hourglass already, it leaves the pointer to the run.
TEST(AnalysisRun, TheSetUpShowsTheHourglassWhileItWorks) {
  {
    Fixture f;
    f.host.batchInput = f.dir.file("hand.tmp");
    ASSERT_TRUE(f.run.setUp().ok);
    EXPECT_EQ(f.host.pointer, (std::vector<std::string>{"hourglass", "arrow (batch input written)"}));
  }
  {
    Fixture f;
    f.run.project().project.geneticFile = f.dir.file("none.ped");
    EXPECT_FALSE(f.run.setUp().ok);
    EXPECT_EQ(f.host.pointer, (std::vector<std::string>{"hourglass", "arrow"}));
  }
  {
    // A failed run goes back to the selection through the set-up.
    Fixture f;
    f.run.genesInit2("hand", false);
    f.engine.isRunning = false;
    f.marker("Error: Cannot create file hand.gen");
    f.host.batchInput = f.dir.file("hand.tmp");
    f.run.tick();
    ASSERT_EQ(f.host.selections, 1);
    EXPECT_EQ(f.host.pointer,
              (std::vector<std::string>{"hourglass", "arrow", "hourglass", "arrow (batch input written)"}));
  }
  {
    Fixture f;
    ASSERT_TRUE(f.run.genesInit2("hand", false));
    ASSERT_TRUE(f.run.setUp().ok);
    EXPECT_EQ(f.host.pointer, std::vector<std::string>{"hourglass"});
  }
}

TEST(AnalysisRun, HalfWrittenMarkerIsWaitedFor) {
  Fixture f;
  f.run.genesInit2("hand", false);
  f.dir.write("kincalc.fin", "\r\nKINCALC is");
  f.run.tick();
  EXPECT_TRUE(f.run.pending());
  f.marker("KINCALC is done.");
  f.run.tick();
  EXPECT_TRUE(f.loaded());
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(AnalysisRun, ASecondStartWhileARunIsPendingIsRefused) {
  Fixture f;
  ASSERT_TRUE(f.run.genesInit2("hand", false));
  f.dir.write("kincalc.fin", "\r\n");  // the engine's marker begins to appear
  EXPECT_FALSE(f.run.genesInit2("hand", false));
  EXPECT_EQ(f.engine.starts, 1);
  EXPECT_EQ(f.host.messages, std::vector<std::string>{kRunPendingMessage});
  EXPECT_TRUE(textio::fileExists(f.dir.file("kincalc.fin")));
  f.run.genesReset(false, false);  // a reset would start another run
  EXPECT_EQ(f.engine.starts, 1);
}

TEST(AnalysisRun, ClosingStopsThePollAndTheEngineSoALateMarkerNeverLoads) {
  Fixture f;
  f.run.genesInit2("hand", false);
  f.run.genesClose();
  EXPECT_EQ(f.engine.stops, 1);
  EXPECT_FALSE(f.timer.active());
  f.marker("KINCALC is done.");
  f.run.tick();
  EXPECT_FALSE(f.loaded());
  EXPECT_TRUE(f.session.calls.empty());
}

TEST(AnalysisRun, AFailedSessionOpenIsReportedAndNothingCallsTheLibrary) {
  Fixture f;
  f.session.openAnswer = "Error: Cannot open kinfile.";
  f.model.lists.cullIDs = {"120"};
  f.window.replayPending = f.window.cullsSaved = true;
  f.run.genesInit2("hand", true);
  f.run.tick();
  EXPECT_TRUE(f.loaded());
  EXPECT_FALSE(f.window.libOpen);
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_NE(f.host.messages[0].find("Error: Cannot open kinfile."), std::string::npos);
  EXPECT_EQ(f.session.calls, std::vector<std::string>{"openwg2 hand L=1"});
  // The saved removals wait for a load that opens a session.
  EXPECT_TRUE(f.window.replayPending);
  EXPECT_EQ(f.model.lists.cullIDs, TextList{"120"});
  // Reset and close do not call into a library without a session.
  f.run.genesClose();
  EXPECT_EQ(f.session.calls.size(), 1u);
}

// The project saved elsewhere takes the open session along: the library
// goes on in the copy's folder under the copy's name, or, where it cannot,
// the session is closed with a message, so that nothing more reaches the
// project left behind.
TEST(AnalysisRun, AMovedProjectTakesItsSessionAlongOrClosesIt) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "moved");
    Fixture f;
    f.run.genesInit2("hand", true);
    f.run.tick();
    ASSERT_TRUE(f.window.libOpen);
    f.session.calls.clear();
    if (refused) f.session.moveAnswer = "Error: Cannot open culling file.";
    kwtest::TempDir copy;
    f.run.project().project.projectFolder = copy.path();
    f.run.project().project.projectName = "newp";
    f.run.projectMoved();
    EXPECT_TRUE(std::filesystem::equivalent(f.session.movedIn, copy.path()));
    if (!refused) {
      EXPECT_EQ(f.session.calls, std::vector<std::string>{"move newp"});
      EXPECT_TRUE(f.window.libOpen);
      EXPECT_TRUE(f.host.messages.empty()) << f.host.messages.front();
    } else {
      EXPECT_EQ(f.session.calls, (std::vector<std::string>{"move newp", "closewg2"}));
      EXPECT_FALSE(f.window.libOpen);
      ASSERT_EQ(f.host.messages.size(), 1u);
      EXPECT_NE(f.host.messages[0].find(copy.path() + ": Error: Cannot open culling file."), std::string::npos)
          << f.host.messages[0];
    }
    // Without a session there is nothing to take along.
    f.session.calls.clear();
    f.run.genesClose();
    f.session.calls.clear();
    f.run.projectMoved();
    EXPECT_TRUE(f.session.calls.empty());
  }
}

// The pairing screens put the booked offspring and removals into the age
// tables as the boxes ask; the reset takes out exactly that.
TEST(AnalysisRun, ResetPutsOffspringAndRemovalsBackAndRemovesTheDecisionFiles) {
  Fixture f;
  f.run.genesInit2("hand", true);
  f.run.tick();
  AgeStructure& a = f.demog.ageStructure();
  a.AxMale[0] = a.AxFemale[0] = a.AxMaleChange[0] = a.AxFemaleChange[0] = 5;
  a.AxFemale[4] = a.AxFemaleChange[4] = 1;   // 12, a female of age 4
  f.screens.chkOffspring_Click(true);
  f.screens.chkCull_Click(true);
  f.screens.cullById("12");
  f.screens.addTypedMating("101", "120", 3);
  f.screens.followLedger();
  ASSERT_EQ(f.window.numOffspring, 3);
  ASSERT_FLOAT_EQ(a.AxMale[0], 6.5f);
  ASSERT_FLOAT_EQ(a.AxFemale[4], 0.0f);
  f.dir.write("hand.cul", "    12\r\n");
  f.dir.write("hand.prs", "101 x 120 3\r\n");
  f.run.genesReset(true, true);
  EXPECT_FLOAT_EQ(a.AxMale[0], 5.0f);
  EXPECT_FLOAT_EQ(a.AxFemaleChange[0], 5.0f);
  EXPECT_FLOAT_EQ(a.AxFemale[4], 1.0f);
  EXPECT_FLOAT_EQ(a.AxFemaleChange[4], 1.0f);
  EXPECT_FLOAT_EQ(a.AxMale[4], 0.0f);
  EXPECT_EQ(f.model.lists.cullIDs, TextList{""});
  EXPECT_EQ(f.model.lists.pairIDs, TextList{""});
  EXPECT_FALSE(textio::fileExists(f.dir.file("hand.cul")));
  EXPECT_FALSE(textio::fileExists(f.dir.file("hand.prs")));
  EXPECT_FALSE(f.window.libOpen);
  EXPECT_TRUE(f.window.fokeNReset);
  EXPECT_EQ(f.engine.starts, 1);
}

TEST(AnalysisRun, NoLivingAnimalIsAnEmptyTableWithAMessage) {
  Fixture f;
  f.dir.write("hand.dat", kwtest::readBytes(kwtest::fixture("genetics/results/none.dat")));
  f.run.genesInit2("hand", true);
  f.run.tick();
  EXPECT_EQ(f.model.individuals.size(), 2u);
  EXPECT_TRUE(f.run.display().individuals.rows.empty());
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"There are no living animals in the analysis."});
}

TEST(AnalysisRun, SelectionRebuildsTheAgeTablesAndSkipsAgesOutsideThem) {
  Fixture f;
  std::string dat = kwtest::readBytes(kwtest::fixture("genetics/results/hand.dat"));
  dat.replace(dat.find("  2;  1.00; UNKNOWN"), 3, "999");
  f.dir.write("hand.dat", dat);
  f.model.selectionFlag = true;
  AgeStructure& a = f.demog.ageStructure();
  a.AxMale[16] = 4;
  f.run.genesInit2("hand", true);
  f.run.tick();
  ASSERT_TRUE(f.loaded());
  EXPECT_FLOAT_EQ(a.AxMale[16], 1.0f);
  EXPECT_FLOAT_EQ(a.AxMaleChange[16], -3.0f);
  EXPECT_FLOAT_EQ(a.AxFemale[4], 1.0f);
  float total = 0;
  for (float v : a.AxFemale) total += v;
  EXPECT_FLOAT_EQ(total, 1.0f);  // the animal of age 999 is in no age class
}

TEST(AnalysisRun, ABadResultFileOnReloadKeepsTheSavedDecisions) {
  Fixture f;
  f.dir.write("hand.gen", "\r\n3 animals\r\n");
  f.model.lists.pairIDs = {"101", "12"};
  f.model.lists.pairOffspring = {1, 0};
  f.window.replayPending = f.window.pairsSaved = true;
  f.run.genesInit2("hand", true);
  f.run.tick();
  EXPECT_FALSE(f.loaded());
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_NE(f.host.messages[0].find("hand.gen"), std::string::npos);
  EXPECT_EQ(f.host.selections, 0);
  EXPECT_EQ(f.model.lists.pairIDs, (TextList{"101", "12"}));
  EXPECT_TRUE(f.session.calls.empty());
}

// A completion marker that cannot be deleted (a folder where nothing can be
// written, or something else in its place) stops the run before anything
// starts: an old marker would pass the last run's results for this one's.
// The message says what was not done, a reload of the saved results or a
// new analysis.
TEST(AnalysisRun, AMarkerThatCannotBeDeletedStopsTheRunAndSaysWhatWasNotDone) {
  for (const bool reload : {true, false}) {
    SCOPED_TRACE(reload ? "reload" : "new run");
    Fixture f;
    const std::string marker = f.dir.file("kincalc.fin");
    std::filesystem::create_directory(marker);
    f.dir.write("kincalc.fin/inside", "x");
    EXPECT_FALSE(f.run.genesInit2("hand", reload));
    EXPECT_FALSE(f.run.pending());
    EXPECT_EQ(f.engine.starts, 0);
    EXPECT_EQ(f.host.messages,
              std::vector<std::string>{"The old completion marker " + marker + " cannot be deleted; " +
                                       (reload ? "the saved results were not loaded." : "the analysis was not started.")});
    EXPECT_EQ(f.host.selections, 0);
  }
}

TEST(AnalysisRun, MarkerStatusRules) {
  EXPECT_EQ(markerStatus("\r\nKINCALC is done.\r\n", false), "KINCALC is done.");
  EXPECT_EQ(markerStatus("\nKINCALC is done.", false), std::nullopt);
  EXPECT_EQ(markerStatus("\nKINCALC is done.", true), "KINCALC is done.");
  EXPECT_EQ(markerStatus("\r\n", true), std::nullopt);
  EXPECT_TRUE(statusFailed("Error: Cannot create file studbook.gen"));
  EXPECT_TRUE(statusFailed("Error # 5 in memory allocation"));
  EXPECT_TRUE(statusFailed("Warning: Cannot read"));
  EXPECT_FALSE(statusFailed("KINCALC is done."));
  EXPECT_FALSE(statusFailed("not rerun at startup..."));
}
