// Reloading genetic data and demographic reports into an open project, with
// the started programs played by stand-ins and the poll ticked by hand. What
// matters most: a reload that fails leaves the project as it was, and every
// wait ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "create/DemogReload.h"
#include "create/GeneticReload.h"
#include "create/ProjectCreation.h"
#include "doubles.h"
#include "reload_doubles.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;
using creation::GeneticReload;

namespace {

// Writes a file below the folder, making its folders.
std::string put(const kwtest::TempDir& d, const std::string& rel, const std::string& bytes) {
  // The parent folders are made first, so a rel with subfolders such as "stud
  // line/loris/loris.ped" can be written. The returned full path is what tests compare against
  // project state.
  fs::create_directories(fs::path(d.file(rel)).parent_path());
  return d.write(rel, bytes);
}

// The lines end in CRLF. Date, count and body all differ between the two, so a byte comparison
// tells which pedigree is on disk.
const std::string kOldPedigree = "Analysis date: 20250101\r\nNumber of animals:     1\r\nOLD\r\n";
const std::string kNewPedigree = "Analysis date: 20260101\r\nNumber of animals:     2\r\nNEW\r\nNEW\r\n";

// An open project whose pedigree came from <data>/loris.ped, analysed.
struct GeneticFixture {
  kwtest::TempDir d;
  kw::Project project;
  doubles::ScriptedMessages messages;
  doubles::RecordingReloadHost host;
  doubles::RecordingStarter starter;
  doubles::ManualTimer timer;
  std::string program, data, oldPed;
  std::unique_ptr<GeneticReload> reload;

  // The data folder has a blank in its path. The old pedigree is written there and marked analysed
  // through genesDone, so each reload starts from a project with loaded genetic data.
  GeneticFixture() {
    program = d.path() + "/program";
    data = d.path() + "/stud line/loris";
    fs::create_directories(program);
    fs::create_directories(data);
    fs::create_directories(d.path() + "/Projects/loris");
    project.state.projectName = "loris";
    project.state.projectFolder = d.path() + "/Projects/loris";
    oldPed = put(d, "stud line/loris/loris.ped", kOldPedigree);
    project.state.geneticFile = oldPed;
    project.state.geneticFolder = data;
    project.flags.genesDone = true;
    host.project = &project;
    // The program folder given here is where the reload looks for pedprep, as the started path
    // program + "/pedprep" shows.
    reload = std::make_unique<GeneticReload>(project, messages, host, starter, timer, program);
  }
  // The stand-in pedprep: writes its marker (and the pedigree when given)
  // where the real one would.
  void pedprepWrites(const std::string& marker, const std::string& pedigree) {
    // The lambda captures by value because it runs later, at start, after this method has
    // returned. args.at(1) is the output pedigree path inside the work folder. The pedigree is
    // written before the marker, so a poll that sees the marker also finds the pedigree.
    starter.onStart = [=](const doubles::Started& s) {
      if (!pedigree.empty()) textio::atomicReplace(s.args.at(1), pedigree);
      // An empty marker writes no pedprep.fin, so the reload sees the program as unfinished.
      if (!marker.empty()) textio::atomicReplace(s.workingFolder + "/pedprep.fin", "\r\n" + marker + "\r\n");
    };
  }
  // Checks that the project still names the old pedigree in the old folder, with its bytes intact.
  // Passing false skips the window checks, for cases whose expected steps do include
  // showSelection.
  void expectUnchanged(bool windowsToo = true) const {
    EXPECT_EQ(project.state.geneticFile, oldPed);
    EXPECT_EQ(project.state.geneticFolder, data);
    EXPECT_EQ(kwtest::readBytes(oldPed), kOldPedigree);
    // With windowsToo false the loop breaks before checking any call.
    for (const std::string& c : host.calls) {
      if (!windowsToo) break;
      EXPECT_NE(c, "unloadGenesWindow");
      EXPECT_NE(c, "showSelection");
    }
  }
};

// ------------------------------------------------------------------ genetic data

TEST(GeneticReload, WithoutAnAnalysisNoFileIsAskedFor) {
  // Without an analysis the reload asks for no file. With noGenes set it goes to individual
  // creation. Otherwise it shows the selection window, reading selection data first only when the
  // lists are empty.
  struct Case {
    bool noGenes, listsEmpty;
    std::vector<std::string> steps;
  } cases[] = {
      {true, true, {"switchView genes", "showCreateIndividual"}},
      {false, true, {"switchView genes", "hideGenesWindow", "readSelectionData loris", "showSelection"}},
      {false, false, {"switchView genes", "hideGenesWindow", "showSelection"}},
  };
  for (const Case& c : cases) {
    GeneticFixture f;
    f.project.flags.genesDone = false;
    f.project.flags.noGenes = c.noGenes;
    f.host.listsEmpty = c.listsEmpty;
    EXPECT_EQ(f.reload->menuGenesNew(), GeneticReload::Result::Ended);
    EXPECT_EQ(f.host.steps(), c.steps);
    f.expectUnchanged(false);
  }
}

TEST(GeneticReload, ACancelledBoxChangesNothingBeyondTheReloadOfResults) {
  GeneticFixture f;
  // With genesReload set, the steps include genesRerun before the box. The flag is still cleared
  // although the box is cancelled.
  put(f.d, "Projects/loris/loris.tmp", "batch input");
  f.project.flags.genesReload = true;
  // nullopt is what the host returns for a cancelled box.
  f.host.chosen = std::nullopt;
  EXPECT_EQ(f.reload->menuGenesNew(), GeneticReload::Result::Ended);
  EXPECT_EQ(f.host.steps(), (std::vector<std::string>{"switchView genes", "showGenesWindow",
                                                      "genesRerun", "chooseGeneticFile"}));
  EXPECT_FALSE(f.project.flags.genesReload);
  EXPECT_EQ(f.host.boxFolder, f.data);
  f.expectUnchanged();

  // The box starts in the project folder when the genetic folder is gone.
  fs::remove_all(f.data);
  // A second run on the same fixture, now with the genetic folder deleted, shows which folder the
  // box falls back to.
  f.reload->menuGenesNew();
  EXPECT_EQ(f.host.boxFolder, f.project.state.projectFolder);
}

TEST(GeneticReload, APedigreeFileIsTakenAsItIsOrNotAtAll) {
  GeneticFixture f;
  const std::string other = put(f.d, "elsewhere/other.ped", kNewPedigree);
  // noGenes is set so the test can show that a loaded pedigree clears it.
  f.project.flags.noGenes = true;
  f.host.chosen = other;
  // A .ped file is taken directly: the result is Loaded and no program is started.
  EXPECT_EQ(f.reload->menuGenesNew(), GeneticReload::Result::Loaded);
  EXPECT_EQ(f.host.genesInitSaw, other);
  EXPECT_EQ(f.project.state.geneticFile, other);
  // The genetic folder follows the chosen file's folder, not the old data folder.
  EXPECT_EQ(f.project.state.geneticFolder, f.d.path() + "/elsewhere");
  EXPECT_FALSE(f.project.flags.noGenes);
  const std::vector<std::string> steps = f.host.steps();
  // Only the last three steps are compared; the earlier ones are the view and window steps checked
  // in other tests.
  const std::vector<std::string> tail(steps.end() - 3, steps.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"genesInit " + other, "unloadGenesWindow", "showSelection"}));
  EXPECT_TRUE(f.starter.started.empty());

  // One the workspace refuses leaves the project and the window as they were.
  GeneticFixture g;
  g.project.flags.noGenes = true;
  g.host.chosen = other;
  // The workspace refuses the pedigree, so the result is Failed, the project stays as it was and
  // noGenes stays set.
  g.host.genesInitOk = false;
  EXPECT_EQ(g.reload->menuGenesNew(), GeneticReload::Result::Failed);
  g.expectUnchanged();
  EXPECT_TRUE(g.project.flags.noGenes);
}

TEST(GeneticReload, AStudbookTableIsConvertedInAFolderOfItsOwn) {
  // Through the menu box the table is recognised whatever the case of its extension. The chooser
  // window tested further down refuses mixed case.
  for (const char* name : {"exchange.dbf", "EXCHANGE.DBF", "Exchange.Dbf"}) {
    SCOPED_TRACE(name);
    GeneticFixture f;
    const std::string table = put(f.d, std::string("stud line/new data/") + name, "table");
    f.host.chosen = table;
    f.pedprepWrites("PEDPREP is done.", kNewPedigree);
    ASSERT_EQ(f.reload->menuGenesNew(), GeneticReload::Result::Converting);
    ASSERT_EQ(f.starter.started.size(), 1u);
    const doubles::Started& s = f.starter.started[0];
    // pedprep gets the table and an output path inside its own work folder, so a failed run cannot
    // touch the data folder.
    EXPECT_EQ(s.program, f.program + "/pedprep");
    EXPECT_EQ(s.args, (std::vector<std::string>{table, s.workingFolder + "/loris.ped"}));
    EXPECT_EQ(s.workingFolder, f.reload->workFolder());
    EXPECT_EQ(f.timer.interval, GeneticReload::kPollMs);
    // Nothing of the project has changed while pedprep runs.
    EXPECT_EQ(f.project.state.geneticFile, f.oldPed);

    EXPECT_TRUE(f.timer.fire());
    EXPECT_FALSE(f.timer.active());
    // The pedigree is named after the project and lands in the folder of the table.
    const std::string ped = f.d.path() + "/stud line/new data/loris.ped";
    EXPECT_EQ(kwtest::readBytes(ped), kNewPedigree);
    EXPECT_EQ(f.project.state.geneticFile, ped);
    EXPECT_EQ(f.project.state.geneticFolder, f.d.path() + "/stud line/new data");
    EXPECT_EQ(f.host.genesInitSaw, ped);
    EXPECT_EQ(f.host.steps().back(), "showSelection");
    EXPECT_EQ(f.host.calls.back(), "showSelection");
    // The work folder is removed once the pedigree has been moved out.
    EXPECT_FALSE(fs::exists(s.workingFolder));
    EXPECT_TRUE(f.messages.shown.empty());
  }
}

TEST(GeneticReload, AFailedConversionLeavesTheProjectAsItWas) {
  // Defaults: the workspace accepts, the start succeeds, and one tick is fired before the wait
  // must have ended.
  struct Case {
    const char* name;
    std::string marker, pedigree;
    bool workspaceRefuses = false;
    bool starts = true;
    int ticks = 1;
    std::string message;   // what the user is told; empty: nothing
    bool endsAtOnce = false;   // pedprep has ended by the first poll
  };
  // "never finishes" fires kPollLimit ticks, after which the wait gives up. "ends without its
  // marker" lets the program end at once and fires one tick beyond kMarkerGraceTicks. "cannot be
  // started" fires no tick, because the timer never runs.
  Case cases[] = {
      {"pedprep reports an error", "Error: Cannot open studbook.dbf file.", "", false, true, 1, "error"},
      {"done without a pedigree", "PEDPREP is done.", "", false, true, 1, "missing"},
      {"the workspace refuses the pedigree", "PEDPREP is done.", kNewPedigree, true, true, 1, ""},
      {"pedprep never finishes", "", kNewPedigree, false, true, GeneticReload::kPollLimit, "timeout"},
      {"pedprep cannot be started", "", "", false, false, 0, "start"},
      {"pedprep ends without its marker", "", kNewPedigree, false, true,
       GeneticReload::kMarkerGraceTicks + 1, "ended", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneticFixture f;
    const std::string table = put(f.d, "stud line/loris/exchange.dbf", "table");
    f.host.chosen = table;
    f.host.genesInitOk = !c.workspaceRefuses;
    f.starter.succeed = c.starts;
    f.pedprepWrites(c.marker, c.pedigree);
    f.reload->menuGenesNew();
    // Set after the start, so pedprep was running when started and has ended by the first poll.
    if (c.endsAtOnce) f.starter.isRunning = false;
    // Read before the ticks because the folder is gone afterwards. When it is empty, the removal
    // check is skipped.
    std::string work = f.reload->workFolder();
    for (int i = 0; i < c.ticks; ++i) {
      EXPECT_TRUE(f.timer.active()) << i;
      f.timer.fire();
    }
    EXPECT_FALSE(f.timer.active());
    // Once the wait has ended, a further fire must do nothing.
    EXPECT_FALSE(f.timer.fire());
    f.expectUnchanged();
    if (!work.empty()) {
      EXPECT_FALSE(fs::exists(work));
    }
    // Every message names the intended target: loris.ped in the data folder that holds the table.
    const std::string target = f.data + "/loris.ped";
    std::string expected;
    if (c.message == "error") expected = creation::text::convertFailed(target, c.marker);
    if (c.message == "missing") expected = creation::text::convertFailed(target, "The converted file is missing.");
    if (c.message == "timeout") expected = creation::text::convertTimeout(target);
    if (c.message == "start") expected = creation::text::cannotStart(target, f.program + "/pedprep");
    if (c.message == "ended") expected = creation::text::convertFailed(target, creation::text::kConversionEnded);
    // pedprep is ended when the wait gives up on it.
    EXPECT_EQ(f.starter.stops, c.message == "timeout" ? 1 : 0);
    EXPECT_EQ(f.messages.shown, expected.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{expected});
    if (c.starts) {
      // A wait that started always ends with endConversionWait, except when the workspace refused
      // the pedigree, where the refused genesInit is the last call.
      EXPECT_EQ(f.host.calls.back(), c.workspaceRefuses ? "genesInit " + target : "endConversionWait");
    }
  }
}

TEST(GeneticReload, CancelEndsTheWaitAndAnotherReloadMayStart) {
  GeneticFixture f;
  const std::string table = put(f.d, "stud line/loris/exchange.dbf", "table");
  f.host.chosen = table;
  // With no marker and no pedigree, pedprep looks as if it runs on, so the wait stays open.
  f.pedprepWrites("", "");
  ASSERT_EQ(f.reload->menuGenesNew(), GeneticReload::Result::Converting);
  // One poll, so the wait is under way before the second click.
  f.timer.fire();
  // A second click while the wait runs starts nothing.
  EXPECT_EQ(f.reload->menuGenesNew(), GeneticReload::Result::Ended);
  EXPECT_EQ(f.starter.started.size(), 1u);
  const std::string work = f.reload->workFolder();
  // cancelWait is the callback the reload hands to the host for the wait window's cancel. It must
  // be set before it is called.
  ASSERT_TRUE(f.host.cancelWait);
  f.host.cancelWait();
  EXPECT_FALSE(f.timer.active());
  EXPECT_EQ(f.starter.stops, 1);
  EXPECT_FALSE(f.starter.isRunning);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(f.host.calls.back(), "endConversionWait");
  EXPECT_TRUE(f.messages.shown.empty());
  f.expectUnchanged();

  // After a cancel a new reload works. The table lies beside the old pedigree, so success
  // overwrites oldPed's bytes.
  f.pedprepWrites("PEDPREP is done.", kNewPedigree);
  EXPECT_EQ(f.reload->menuGenesNew(), GeneticReload::Result::Converting);
  f.timer.fire();
  EXPECT_EQ(kwtest::readBytes(f.oldPed), kNewPedigree);
}

TEST(GeneticReload, TheChooserWindowConvertsTheChosenTable) {
  // The chooser window accepts only ".dbf" or ".DBF". A missing file gives the existence message.
  // setFolder false keeps the old genetic folder as the pedigree's destination.
  struct Case {
    const char* path;
    bool setFolder;
    std::string message;
  } cases[] = {
      {"new data/exchange.DBF", true, ""},
      {"new data/exchange.dbf", false, ""},
      {"new data/exchange.Dbf", true, "Please select only files of type *.dbf!"},
      {"new data/exchange.ped", true, "Please select only files of type *.dbf!"},
      {"new data/missing.dbf", true, "Please be sure the files you have selected exist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GeneticFixture f;
    for (const char* n : {"new data/exchange.DBF", "new data/exchange.dbf", "new data/exchange.Dbf",
                          "new data/exchange.ped"})
      put(f.d, n, "table");
    f.pedprepWrites("PEDPREP is done.", kNewPedigree);
    // Returns whether the window should unload, which is true exactly when no message was shown.
    const bool unloads = f.reload->exchangeContinue(f.d.file(c.path), c.setFolder);
    EXPECT_EQ(unloads, c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(f.messages.shown, std::vector<std::string>{c.message});
      f.expectUnchanged();
      continue;
    }
    f.timer.fire();
    // Without setFolder the pedigree goes to the old data folder, although the table was read from
    // "new data".
    const std::string folder = c.setFolder ? f.d.file("new data") : f.data;
    EXPECT_EQ(f.project.state.geneticFile, folder + "/loris.ped");
    EXPECT_EQ(f.project.state.geneticFolder, folder);
    EXPECT_EQ(f.starter.started.at(0).args.at(0), f.d.file(c.path));
  }
}

// ------------------------------------------------------------------ demographic reports

TEST(DemogReload, ReportPathsAreChecked) {
  // ".prn" and ".PRN" pass, ".Prn" and ".txt" do not. An empty report counts as missing.
  kwtest::TempDir d;
  for (const char* n : {"f.prn", "m.PRN", "f.Prn", "f.txt"}) put(d, n, "report\r\n");
  put(d, "empty.prn", "");
  struct Case {
    std::string female, male;
    std::optional<std::string> message;
  } cases[] = {
      {d.file("f.prn"), d.file("m.PRN"), std::nullopt},
      {d.file("f.Prn"), d.file("m.PRN"), creation::text::kPrnOnly},
      {d.file("f.prn"), d.file("f.txt"), creation::text::kPrnOnly},
      {d.file("f.prn"), d.file("gone.prn"), creation::text::kFilesMissing},
      {d.file("empty.prn"), d.file("m.PRN"), creation::text::kFilesMissing},
      {"", "", creation::text::kPrnOnly},
  };
  // A nullopt message means the pair is accepted. Empty paths give kPrnOnly rather than
  // kFilesMissing.
  for (const Case& c : cases)
    EXPECT_EQ(creation::checkReportPaths(c.female, c.male), c.message) << c.female << " " << c.male;
}

// chkOffspring and chkCull start non-zero so the tests can see a reload reset them.
struct DemogFixture {
  kwtest::TempDir d;
  kw::Project project;
  doubles::ScriptedMessages messages;
  doubles::RecordingReloadHost host;
  doubles::RecordingStarter starter;
  std::string program, female, male;
  std::unique_ptr<creation::DemogReload> reload;
  DemogFixture() {
    program = d.path() + "/program";
    fs::create_directories(program);
    female = put(d, "new reports/floris.prn", "female report\r\n");
    male = put(d, "new reports/mloris.prn", "male report\r\n");
    project.state.demogFolder = d.path() + "/old reports";
    project.windows.chkOffspring = 1;
    project.windows.chkCull = 2;
    host.project = &project;
    reload = std::make_unique<creation::DemogReload>(project, messages, host, starter, program);
  }
};

TEST(DemogReload, ContinueStartsTheConverterOnEachReportAndLoadsBoth) {
  DemogFixture f;
  // A file named numconvprn in the program folder makes the reload run the converter. The stale
  // numconv.fin checks that old markers are cleared.
  put(f.d, "program/numconvprn", "stand-in");
  put(f.d, "program/numconv.fin", "old marker");
  std::vector<bool> markerAtStart;
  // Records whether a marker existed at each start, then writes a fresh one. The expected false,
  // false shows the reload removes the marker before each run.
  f.starter.onStart = [&](const doubles::Started&) {
    markerAtStart.push_back(fs::exists(f.program + "/numconv.fin"));
    put(f.d, "program/numconv.fin", "\r\nconverted\r\n");
  };
  EXPECT_TRUE(f.reload->load(f.female, f.male, true));
  ASSERT_EQ(f.starter.started.size(), 2u);
  // The male report is converted first, then the female one. Each run gets one argument and runs
  // in the program folder.
  EXPECT_EQ(f.starter.started[0].args, std::vector<std::string>{f.male});
  EXPECT_EQ(f.starter.started[1].args, std::vector<std::string>{f.female});
  for (const doubles::Started& s : f.starter.started) {
    EXPECT_EQ(s.program, f.program + "/numconvprn");
    EXPECT_EQ(s.workingFolder, f.program);
  }
  EXPECT_EQ(markerAtStart, (std::vector<bool>{false, false}));
  // busy and notBusy bracket only the Continue path. The Enter path further down has neither.
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"switchView demog", "busy",
                                                    "demogReload " + f.female + " " + f.male,
                                                    "notBusy"}));
  // Continue moves the demographic folder to the reports' folder and clears both window settings.
  EXPECT_EQ(f.project.state.demogFolder, f.d.path() + "/new reports");
  EXPECT_EQ(f.project.windows.chkOffspring, 0);
  EXPECT_EQ(f.project.windows.chkCull, 0);
  EXPECT_TRUE(f.messages.shown.empty());
}

TEST(DemogReload, EnterKeepsTheFolderAndThePointer) {
  DemogFixture f;   // no converter installed: the reports are still loaded
  // Enter (false) starts no converter and keeps the old folder, but chkOffspring is still cleared.
  EXPECT_TRUE(f.reload->load(f.female, f.male, false));
  EXPECT_TRUE(f.starter.started.empty());
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"switchView demog",
                                                    "demogReload " + f.female + " " + f.male}));
  EXPECT_EQ(f.project.state.demogFolder, f.d.path() + "/old reports");
  EXPECT_EQ(f.project.windows.chkOffspring, 0);
}

TEST(DemogReload, ARefusedReloadLeavesTheProjectAsItWas) {
  DemogFixture f;
  // The host refuses the reload. Folder and both settings stay as they were, and notBusy still
  // comes last, so the busy state ends on failure.
  f.host.demogOk = false;
  EXPECT_FALSE(f.reload->load(f.female, f.male, true));
  EXPECT_EQ(f.project.state.demogFolder, f.d.path() + "/old reports");
  EXPECT_EQ(f.project.windows.chkOffspring, 1);
  EXPECT_EQ(f.project.windows.chkCull, 2);
  EXPECT_EQ(f.host.calls.back(), "notBusy");

  // A refused path reaches neither the converter nor the demography.
  DemogFixture g;
  // A missing report stops the load before any host call, with the kFilesMissing message.
  EXPECT_FALSE(g.reload->load(g.female, g.d.file("new reports/none.prn"), true));
  EXPECT_EQ(g.messages.shown, std::vector<std::string>{creation::text::kFilesMissing});
  EXPECT_TRUE(g.host.calls.empty());
}

}  // namespace
