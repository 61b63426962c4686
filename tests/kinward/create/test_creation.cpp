// The Create button from the entries to a set-up project: the refusals, the
// folders and files it writes, the programs it starts, the wait for pedprep
// and the header it leaves in the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "create/NewProjectModel.h"
#include "create/ProjectCreation.h"
#include "doubles.h"
#include "shell/Project.h"
#include "shell/Resources.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;
using creation::NewProjectEntries;
using creation::ProjectCreation;
using Result = creation::ProjectCreation::Result;
namespace text = creation::text;

namespace {

// Makes any missing parent folders first, then writes in binary mode so "\r\n" line ends reach
// disk unchanged; the pedigree headers and .fin markers these tests write depend on those bytes.
void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// overwrite_existing lets a test copy onto a file that SetUp or an earlier step already placed,
// rather than have copy_file throw.
void copyFile(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Sets the modification time to secondsAgo before the file clock's now. The tests pass 3600, which
// makes a pedigree file or table an hour older than the files SetUp copied; the creation compares
// those ages when it decides whether a table is newer.
void setAge(const std::string& path, int secondsAgo) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// Linear search that checks only presence in host.calls or steps; tests that care about order
// compare whole vectors instead.
bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Members are initialised in declaration order, so root must come before program and studline, and
// creation must come last because it is built from references to the project and all the doubles.
class Creation : public ::testing::Test {
 protected:
  kwtest::TempDir root;
  // The program folder holds Projects and is where the tests look for pedprep and the report
  // converters: program + "/pedprep", "/mnumconv" and "/fnumconv".
  std::string program = root.path() + "/program";
  std::string studline = root.path() + "/studline/okapi";
  kw::Project project;
  doubles::ScriptedMessages messages;
  doubles::RecordingHost host;
  doubles::RecordingStarter starter;
  doubles::ManualTimer timer;
  doubles::FixedClock clock;
  // The US English locale decides the form the date entry is read in, which is why the fixture's
  // refusal text names m/d/yyyy.
  ProjectCreation creation{project, messages, host, host, starter, timer, clock,
                           {program, QLocale(QLocale::English, QLocale::UnitedStates)}};

  // The doubles' host is pointed at the fixture's project before any create call.
  void SetUp() override {
    host.project = &project;
    // Projects is made beforehand because only the last level of a missing project folder is made;
    // without it, every creation would fail as an invalid folder.
    fs::create_directories(program + "/Projects");
    copyFile(kwtest::sharedData("loris/mloris.prn"), studline + "/mokapi.prn");
    copyFile(kwtest::sharedData("loris/floris.prn"), studline + "/fokapi.prn");
    copyFile(kwtest::sharedData("loris/exchange.dbf"), studline + "/exchange.dbf");
    // exchange.txt sits beside exchange.dbf as the table's filter conditions file, and
    // exchange.dbf is an older copy than nothing else at this point.
    copyFile(kwtest::fixture("create/exchange.txt"), studline + "/exchange.txt");
  }

  // A fully valid set of entries: real male and female reports and a .dbf table. Unless a test
  // changes them, create goes on to start pedprep and returns Converting. The folder does not
  // exist yet, so the folder question is asked; tests that script no answers still expect that
  // folder to be made.
  NewProjectEntries entries() const {
    NewProjectEntries e;
    e.name = "okapi";
    e.folder = program + "/Projects/okapi";
    e.date = "3/5/2026";
    e.comments = "first try";
    e.female = studline + "/fokapi.prn";
    e.male = studline + "/mokapi.prn";
    e.geneticFile = studline + "/exchange.dbf";
    return e;
  }

  // Both no-data flags set and every file entry emptied, so the creation finishes at once with the
  // sample reports and starts no pedprep.
  NewProjectEntries withoutData() const {
    NewProjectEntries e = entries();
    e.noDemog = e.noGenes = true;
    e.female = e.male = e.geneticFile = "";
    return e;
  }

  // The messages after the question that makes the project folder.
  std::vector<std::string> notices() const {
    // rfind with position 0 only matches at the start, so this is a starts-with test. It drops
    // each message that begins "The folder " and keeps the rest in order.
    std::vector<std::string> v;
    for (const std::string& m : messages.shown)
      if (m.rfind("The folder ", 0) != 0) v.push_back(m);
    return v;
  }

  // A pedigree file older than the exchange table beside it.
  void setUpPed(const std::string& ped) {
    // The header claims zero animals, and the hour of age puts the file behind the exchange.dbf
    // that SetUp copied, so the creation asks whether to keep it.
    writeFile(ped, "Analysis date: 20260305\r\nNumber of animals:     0\r\n");
    setAge(ped, 3600);
  }

  // What pedprep leaves when it is done, in the folder it was started in.
  void finishPedprep(const std::string& status = "PEDPREP is done.") {
    // An ASSERT inside a void helper only leaves the helper. The test itself continues after
    // recording the failure.
    ASSERT_FALSE(starter.started.empty());
    // Uses the latest start, whose second argument is the pedigree output path (the arguments are
    // table, then pedigree file).
    const doubles::Started& s = starter.started.back();
    // Only the success status gets a complete pedigree file, with a count of 1 and one record. On
    // a failure status the earlier file is left untouched, as a failed pedprep would leave it.
    if (status == "PEDPREP is done.")
      writeFile(s.args.at(1), "Analysis date: 20260305\r\nNumber of animals:     1\r\n  1;\r\n");
    // The marker holds a blank first line and the status on the second, in the working folder
    // pedprep was started in.
    writeFile(s.workingFolder + "/pedprep.fin", "\r\n" + status);
  }
};

// ------------------------------------------------------------ refusals

// The date refused under the fixture's US English, on its clock's day.
const std::string kDateRefusedUS =
    "Please enter the date in the format of mm/dd/yyyy!\n"
    "The date may also be typed as this box shows it: m/d/yyyy, such as 3/5/2026.";

// The refusal names the form the date box itself shows in the keeper's
// locale, which need not be mm/dd/yyyy at all.
TEST(DateRefusal, NamesTheFormTheBoxShows) {
  // Each locale is paired with the form its date box shows, written out with the fixture's day in
  // that form.
  const struct {
    QLocale locale;
    const char* form;
  } cases[] = {
      {QLocale::c(), "d mmm yyyy, such as 5 Mar 2026"},
      {QLocale(QLocale::German, QLocale::Germany), "dd.mm.yyyy, such as 05.03.2026"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/mm/yyyy, such as 05/03/2026"},
  };
  // SCOPED_TRACE labels any failure with the locale name, since the cases share one loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    // The message is kDateFormat, then a second line naming the locale's own form. So even the C
    // locale's day-month-name form is spelled out.
    EXPECT_EQ(text::dateRefused(c.locale, QDate(2026, 3, 5)),
              text::kDateFormat + "\nThe date may also be typed as this box shows it: " + c.form + ".");
    // What the message names, the date box takes.
    EXPECT_EQ(creation::parseDateText(creation::dateText(QDate(2026, 3, 5), c.locale), c.locale), QDate(2026, 3, 5));
  }
}

// Each case changes one entry of the valid set. The creation must return StayOpen with exactly
// that one message, make no host call, and leave the project folder unmade. This shows every check
// here runs before the folder question and before the window is hidden.
TEST_F(Creation, RefusedEntriesKeepTheWindowAndTouchNothing) {
  struct Case {
    const char* what;
    std::function<void(NewProjectEntries&, const std::string&)> change;
    std::string message;
  };
  // The cases cover a slash, "..", and a 76-byte name, all given kInvalidName. A report that is
  // absent gets the same kDemogFiles as one that exists but is empty. exchange.txt exists but is
  // not a table, so it gets kGeneticType rather than kGeneticFile.
  const std::vector<Case> cases = {
      {"empty name", [](auto& e, auto&) { e.name = ""; }, text::kEnterName},
      {"name with a slash", [](auto& e, auto&) { e.name = "../okapi"; }, text::kInvalidName},
      {"name ..", [](auto& e, auto&) { e.name = ".."; }, text::kInvalidName},
      {"name of 76 bytes", [](auto& e, auto&) { e.name = std::string(76, 'a'); }, text::kInvalidName},
      {"no male report", [](auto& e, auto& s) { e.male = s + "/none.prn"; }, text::kDemogFiles},
      {"empty female report", [](auto& e, auto& s) { e.female = s + "/empty.prn"; }, text::kDemogFiles},
      {"no genetic file", [](auto& e, auto& s) { e.geneticFile = s + "/none.dbf"; }, text::kGeneticFile},
      {"genetic file of another type", [](auto& e, auto& s) { e.geneticFile = s + "/exchange.txt"; },
       text::kGeneticType},
      {"date not a date", [](auto& e, auto&) { e.date = "13/45/2026"; }, kDateRefusedUS},
      {"date empty", [](auto& e, auto&) { e.date = ""; }, kDateRefusedUS},
  };
  // Written once before the loop. The none.prn and none.dbf files the cases name are never
  // created.
  writeFile(studline + "/empty.prn", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages are cleared per case so the single-message comparison sees only this case's
    // refusal.
    messages.shown.clear();
    NewProjectEntries e = entries();
    c.change(e, studline);
    EXPECT_EQ(creation.create(e), Result::StayOpen);
    EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(fs::exists(program + "/Projects/okapi"));
  }
  // Checked once after the loop: across all ten refusals no program was started.
  EXPECT_TRUE(starter.started.empty());
}

// The folder exists before create. A first No brings the new-name request and StayOpen; a second
// call with the answer list used up goes ahead and finishes in the same folder.
TEST_F(Creation, ExistingFolderIsReusedOnlyWhenTheUserSaysSo) {
  fs::create_directories(program + "/Projects/okapi");
  NewProjectEntries e = withoutData();
  e.folder += "/";   // typed with a closing separator
  messages.answers = {kw::Messages::Answer::No};
  EXPECT_EQ(creation.create(e), Result::StayOpen);
  // create takes the entries by reference and strips the closing separator from the folder in
  // place.
  EXPECT_EQ(e.folder, program + "/Projects/okapi");
  EXPECT_EQ(messages.shown, (std::vector<std::string>{
                                text::projectExists(program + "/Projects/okapi"), text::kNewName}));
  // Refusing the existing folder happens before the window is hidden, so the host sees nothing.
  EXPECT_TRUE(host.calls.empty());

  messages.shown.clear();
  EXPECT_EQ(creation.create(e), Result::Finished);   // Yes this time
  EXPECT_EQ(messages.shown.front(), text::projectExists(program + "/Projects/okapi"));
}

// No to the folder question leaves the folder unmade but, unlike the refusals, after the window
// was hidden and the wait shown. So the result is Reshown and the host steps show the window
// coming back.
TEST_F(Creation, MissingFolderIsMadeOnYesAndNoShowsTheWindowAgain) {
  NewProjectEntries e = withoutData();
  messages.answers = {kw::Messages::Answer::No};
  EXPECT_EQ(creation.create(e), Result::Reshown);
  EXPECT_EQ(messages.shown, std::vector<std::string>{text::folderMissing(e.folder)});
  EXPECT_FALSE(fs::exists(e.folder));
  EXPECT_EQ(host.steps(), (std::vector<std::string>{"hideCreationWindow",
                                                    "showWait " + text::kWait, "unloadWait",
                                                    "showCreationWindowAgain"}));
  // Reset so the second call is judged on its own: with no scripted answer the folder is made and
  // the creation finishes.
  host.calls.clear();
  messages.shown.clear();
  EXPECT_EQ(creation.create(e), Result::Finished);
  EXPECT_TRUE(fs::is_directory(e.folder));
}

// A missing parent makes folder creation fail. That is reported with kInvalidFolder after the
// window was hidden, so it ends as Reshown.
TEST_F(Creation, AFolderThatCannotBeMadeShowsTheMessageAndTheWindowAgain) {
  NewProjectEntries e = withoutData();
  e.folder = program + "/no/such/parent/okapi";   // only the last level is made
  EXPECT_EQ(creation.create(e), Result::Reshown);
  EXPECT_EQ(messages.shown.back(), text::kInvalidFolder);
  EXPECT_EQ(host.steps().back(), "showCreationWindowAgain");
}

// The report has no scope line. That is found only after hiding, unlike the empty-report refusal,
// so it reuses kInvalidFolder, brings the window back, and starts no pedprep.
TEST_F(Creation, AMaleReportWithoutStudbookLinesFailsAfterHidingAndComesBack) {
  writeFile(studline + "/mbad.prn", "Studbook Data for: X\r\nX\r\nmale\r\nno scope line here\r\n");
  NewProjectEntries e = entries();
  e.male = studline + "/mbad.prn";
  EXPECT_EQ(creation.create(e), Result::Reshown);
  EXPECT_EQ(messages.shown.back(), text::kInvalidFolder);
  EXPECT_EQ(host.steps().back(), "showCreationWindowAgain");
  EXPECT_TRUE(starter.started.empty());
}

// A creation that does not finish leaves the program as it was before the
// window: the open project keeps every value (a save would otherwise write a
// project naming a pedigree file that was never made), the start screen stays
// and nothing is closed. The one that finishes afterwards closes the open
// project then, and carries none of its texts over.
TEST_F(Creation, AnUnfinishedCreationLeavesTheOpenProjectAsItWas) {
  // Each case names the entry change, the setup before create, and the steps after it, so one loop
  // can check the same invariants for every way a creation can stop short.
  struct Case {
    const char* what;
    std::function<void(NewProjectEntries&)> change;
    std::function<void()> before;   // the answers and programs of the case
    std::function<void()> after;    // the wait's part, when it has one
  };
  // The lambdas capture the fixture by reference through t so they can reach its members and
  // helpers.
  auto& t = *this;
  const std::vector<Case> cases = {
      {"No to making the folder", [](auto&) {}, [&t] { t.messages.answers = {kw::Messages::Answer::No}; },
       [] {}},
      {"a folder that cannot be made", [&t](auto& e) { e.folder = t.program + "/no/such/okapi"; },
       [] {}, [] {}},
      {"a male report without studbook lines",
       [&t](auto& e) {
         writeFile(t.studline + "/mbad.prn", "X\r\nmale\r\nno scope\r\n");
         e.male = t.studline + "/mbad.prn";
       },
       [] {}, [] {}},
      {"pedprep cannot start", [](auto&) {}, [&t] { t.starter.succeed = false; }, [] {}},
      {"pedprep refuses the table", [](auto&) {}, [] {},
       [&t] {
         t.finishPedprep("Error: Cannot open exchange.dbf file.");
         t.timer.fire();
       }},
      {"pedprep never finishes", [](auto&) {}, [] {},
       [&t] {
         // Fires until the timer stops itself; the wait gives up on its own after a fixed number
         // of ticks, so the loop ends.
         while (t.timer.fire()) {
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh project filled with distinct old values and genesDone set, so
    // any overwrite or reset would show.
    project = kw::Project{};
    kw::ProjectState& old = project.state;
    old.projectName = "okapi0";
    old.projectFolder = program + "/Projects/okapi0";
    old.commonName = "Okapi";
    old.species = "Okapia johnstoni";
    old.geneticFile = program + "/Projects/okapi0/okapi0.ped";
    old.maleDemogFile = program + "/Projects/okapi0/Mdefault.prn";
    old.calcDate = kw::Date(std::chrono::year(2020), std::chrono::May, std::chrono::day(1));
    project.flags.genesDone = true;
    // Copied after filling, so the comparisons below check against the values as they stood before
    // create.
    const kw::Project before = project;
    host.calls.clear();
    messages.answers.clear();
    // Each case resets the shared doubles, and closeProjectFirst is set again in case a previous
    // case cleared it.
    starter.succeed = true;
    creation.closeProjectFirst = true;
    NewProjectEntries e = entries();
    e.folder = program + "/Projects/okapi";
    // Removed per case so the folder question comes back; the "No" case relies on it.
    fs::remove_all(e.folder);
    c.change(e);
    c.before();
    creation.create(e);
    c.after();
    // Every case must leave the timer stopped and end by showing the creation window again.
    EXPECT_FALSE(timer.active());
    EXPECT_EQ(host.steps().back(), "showCreationWindowAgain");
    for (const char* never : {"closeProject", "unloadStartScreen", "initProject"})
      EXPECT_FALSE(contains(host.calls, never)) << never;
    // The flag survives every unfinished creation, so the retry still closes the old project.
    EXPECT_TRUE(creation.closeProjectFirst);
    const kw::ProjectState& now = project.state;
    EXPECT_EQ(now.projectName, before.state.projectName);
    EXPECT_EQ(now.commonName, before.state.commonName);
    EXPECT_EQ(now.species, before.state.species);
    EXPECT_EQ(now.geneticFile, before.state.geneticFile);
    EXPECT_EQ(now.maleDemogFile, before.state.maleDemogFile);
    EXPECT_EQ(now.geneticFolder, before.state.geneticFolder);
    EXPECT_EQ(now.calcDate, before.state.calcDate);
    EXPECT_EQ(project.flags.noDemog, before.flags.noDemog);
    EXPECT_EQ(project.flags.noGenes, before.flags.noGenes);
    EXPECT_TRUE(project.flags.genesDone);
  }

  // Tried again, the creation finishes: only now is the open project closed,
  // and the new one has none of its names.
  host.calls.clear();
  messages.answers.clear();
  starter.succeed = true;
  // Retried without data, so it finishes at once and is the first run to reach closeProject.
  NewProjectEntries e = withoutData();
  ASSERT_EQ(creation.create(e), Result::Finished);
  // The count shows closeProject ran exactly once, on this finishing run and not in any of the
  // unfinished cases above.
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "closeProject"), 1);
  // Cleared once used, so a later creation does not close the project it just made.
  EXPECT_FALSE(creation.closeProjectFirst);
  EXPECT_EQ(project.state.projectName, "okapi");
  // The old project's common name, species and genetic file are not carried into the new one.
  EXPECT_EQ(project.state.commonName, "");
  EXPECT_EQ(project.state.species, "");
  EXPECT_EQ(project.state.geneticFile, "");
}

// Finishing with closeProjectFirst set calls closeProject and then clears the flag, so only the
// first finishing creation closes anything.
TEST_F(Creation, OpenProjectIsClosedFirstWhenAskedAndOnlyOnce) {
  creation.closeProjectFirst = true;
  NewProjectEntries e = withoutData();
  ASSERT_EQ(creation.create(e), Result::Finished);
  EXPECT_TRUE(contains(host.calls, "closeProject"));
  EXPECT_FALSE(creation.closeProjectFirst);
}

// ------------------------------------------------------------ finished at once

TEST_F(Creation, WithoutAnyDataTheSampleReportsGoIntoTheProjectFolder) {
  NewProjectEntries e = withoutData();
  // This stale value must be replaced by an empty genetic file, since the new project has no
  // genes.
  project.state.geneticFile = "/old/project/old.ped";   // left by the project open before
  ASSERT_EQ(creation.create(e), Result::Finished);
  const std::string folder = program + "/Projects/okapi";
  const std::string male = folder + "/Mdefault.prn", female = folder + "/Fdefault.prn";
  // The sample reports are written from built-in resource bytes, under the fixed names
  // Mdefault.prn and Fdefault.prn in the project folder.
  EXPECT_EQ(kwtest::readBytes(male), *kw::resourceBytes(kw::kMaleSampleReport));
  EXPECT_EQ(kwtest::readBytes(female), *kw::resourceBytes(kw::kFemaleSampleReport));
  // After the folder question, the only notice is the one naming both sample reports.
  EXPECT_EQ(notices(), std::vector<std::string>{text::samplesCreated(male, female)});

  EXPECT_TRUE(project.flags.noDemog);
  EXPECT_TRUE(project.flags.noGenes);
  EXPECT_EQ(project.state.geneticFolder, folder);
  EXPECT_EQ(project.state.demogFolder, folder);
  EXPECT_EQ(project.state.maleDemogFile, male);
  EXPECT_EQ(project.state.geneticFile, "");
  EXPECT_EQ(project.state.calcDate, kw::Date(std::chrono::year(2026), std::chrono::March, std::chrono::day(5)));
  EXPECT_EQ(host.initName, "okapi");
  EXPECT_EQ(host.initFolder, folder);
  EXPECT_EQ(host.initComments, "first try");
  // The order of an immediate finish: hide and wait, then drop the start screen, then init and
  // load data. Only after that are the creation window and wait unloaded, the viewer set up, and
  // the report header appended last.
  EXPECT_EQ(host.steps(),
            (std::vector<std::string>{
                "hideCreationWindow", "showWait " + text::kWait, "unloadStartScreen", "initProject",
                "setToolbarHeight", "demogInit " + female + " " + male, "demogInit1a", "writeVx",
                "kincalcFlags X", "unloadCreationWindow", "showProjectCommands", "unloadWait",
                "hideViewerAndOverview", "fitReportViewer", "showViewer", "appendToReport"}));
  EXPECT_TRUE(starter.started.empty());   // no converter is installed
  // With no table the genetic filter stays empty.
  EXPECT_EQ(creation.geneticFilter(), "");
}

// Files named mnumconv and fnumconv in the program folder are enough for them to be started.
TEST_F(Creation, InstalledConvertersGetTheReportsAndTheirOldMarkersGo) {
  writeFile(program + "/mnumconv", "stand-in");
  writeFile(program + "/fnumconv", "stand-in");
  writeFile(program + "/mnumconv.fin", "\r\nold");
  // Leftover .fin markers are written here to check that the creation deletes them.
  writeFile(program + "/fnumconv.fin", "\r\nold");
  NewProjectEntries e = withoutData();
  ASSERT_EQ(creation.create(e), Result::Finished);
  const std::string folder = program + "/Projects/okapi";
  // One start per sample report, male first, each taking its report path as the single argument
  // and the program folder as working folder.
  ASSERT_EQ(starter.started.size(), 2u);
  EXPECT_EQ(starter.started[0].program, program + "/mnumconv");
  EXPECT_EQ(starter.started[0].args, std::vector<std::string>{folder + "/Mdefault.prn"});
  EXPECT_EQ(starter.started[0].workingFolder, program);
  EXPECT_EQ(starter.started[1].program, program + "/fnumconv");
  EXPECT_EQ(starter.started[1].args, std::vector<std::string>{folder + "/Fdefault.prn"});
  EXPECT_FALSE(fs::exists(program + "/mnumconv.fin"));
  EXPECT_FALSE(fs::exists(program + "/fnumconv.fin"));
}

// The time and date come from the fixed clock, written in the fixture's US English locale. The
// male report is named before the female one, and the genetic line stays empty.
TEST_F(Creation, ReportHeaderOfACreationFinishedAtOnce) {
  NewProjectEntries e = withoutData();
  ASSERT_EQ(creation.create(e), Result::Finished);
  const std::string f = program + "/Projects/okapi";
  // The report file is named after the project and sits in its folder.
  EXPECT_EQ(project.state.reportFile, f + "/okapi.rtf");
  EXPECT_EQ(host.report,
            "\n\nProject: okapi\nReport compiled under Kinward, version 1.201\n"
            "10:15:00 AM, 3/5/2026\n\nComments: first try\n\n"
            "Date to be used for calculations: 3/5/2026\n\n"
            "Demographic data from: " + f + "/Mdefault.prn and " + f + "/Fdefault.prn\n\n"
            "Genetic data from: \n\n"
            "Studbook information: \nData exported on:  24 May 2000\n"
            "Data compiled by: Sample Studbook Keeper\nData current thru:   7 Jan 2000\n"
            "Scope of data: World captive population\n\n"
            "Demographic filter conditions:\ndemog filter \n\n"
            "Genetic filter conditions: \n\n");
}

// A pedigree file is used as it stands when no table beside it is newer: either the table is an
// hour older, or there is no table at all.
TEST_F(Creation, PedigreeFileWithOlderOrNoExchangeTableFinishesAtOnce) {
  const std::string ped = studline + "/okapi.ped";
  writeFile(ped, "Analysis date: 20260305\r\nNumber of animals:     0\r\n");
  // The first pass makes the project folder, so on the second pass the existing-folder message may
  // come first. That is what the notices check allows.
  for (bool withTable : {true, false}) {
    SCOPED_TRACE(withTable);
    if (withTable) setAge(studline + "/exchange.dbf", 3600);
    else fs::remove(studline + "/exchange.dbf");
    host.calls.clear();
    messages.shown.clear();
    NewProjectEntries e = entries();
    e.geneticFile = ped;
    ASSERT_EQ(creation.create(e), Result::Finished);
    // Either there are no notices, or the first one is only the existing-folder message.
    EXPECT_TRUE(notices().empty() || notices().front() == text::projectExists(e.folder));
    // The pedigree file is loaded directly and nothing is converted.
    EXPECT_TRUE(contains(host.calls, "genesInit " + ped));
    EXPECT_TRUE(starter.started.empty());
  }
}

// The pedigree file is an hour older than the table. The first Yes makes the folder and the second
// keeps the older pedigree file anyway.
TEST_F(Creation, NewerExchangeTableAsksAndYesKeepsThePedigreeFile) {
  const std::string ped = studline + "/okapi.ped";
  writeFile(ped, "Analysis date: 20260305\r\nNumber of animals:     0\r\n");
  setAge(ped, 3600);
  NewProjectEntries e = entries();
  e.geneticFile = ped;
  // Two answers, in the order the questions come: folder first, then the newer-table question.
  messages.answers = {kw::Messages::Answer::Yes, kw::Messages::Answer::Yes};
  ASSERT_EQ(creation.create(e), Result::Finished);
  EXPECT_EQ(notices(), std::vector<std::string>{text::exchangeNewer()});
  EXPECT_EQ(project.state.geneticFile, ped);
  EXPECT_TRUE(starter.started.empty());
}

// Answering No to the newer-table question converts the table into the pedigree file's own path
// rather than a new name, and the result is Converting.
TEST_F(Creation, NewerExchangeTableAndNoConvertsItBesideThePedigreeFile) {
  const std::string ped = studline + "/okapi.ped";
  const std::string old = "Analysis date: 20200101\r\nNumber of animals:     0\r\n";
  writeFile(ped, old);
  setAge(ped, 3600);
  NewProjectEntries e = entries();
  e.geneticFile = ped;
  messages.answers = {kw::Messages::Answer::Yes, kw::Messages::Answer::No};
  ASSERT_EQ(creation.create(e), Result::Converting);
  EXPECT_EQ(notices(), std::vector<std::string>{text::exchangeNewer()});
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(starter.started[0].program, program + "/pedprep");
  // The arguments are the table, then the output pedigree path beside it.
  EXPECT_EQ(starter.started[0].args,
            (std::vector<std::string>{studline + "/exchange.dbf", studline + "/okapi.ped"}));
  // The earlier pedigree file stays until pedprep replaces it whole.
  EXPECT_EQ(kwtest::readBytes(ped), old);
  // The staged entries hold the pedigree path. The project itself is only given it once the wait
  // finishes, as the unfinished-creation test shows.
  EXPECT_EQ(creation.staged().geneticFile, ped);
}

// ------------------------------------------------------------ filter conditions

TEST_F(Creation, ExchangeFilterConditionsAreReadAndCopiedBesideTheData) {
  // The filter conditions come from exchange.txt beside the table, with its first line dropped and
  // CRLF turned into "\n". The whole file is also copied beside the pedigree output under the
  // project's name.
  NewProjectEntries e = entries();
  ASSERT_EQ(creation.create(e), Result::Converting);
  EXPECT_EQ(creation.geneticFilter(),
            " Locations: ALL/\n Dates: During 01/01/1966 <= date .and. date <= 31/12/2025\n");
  // The copy is compared byte for byte with a fixture of what it should hold.
  EXPECT_EQ(kwtest::readBytes(studline + "/okapi.txt"),
            kwtest::readBytes(kwtest::fixture("create/exchange-copy.txt")));
  // A later project that uses this pedigree file reads the copy as its own
  // filter conditions file and skips its first line.
  EXPECT_EQ(creation.studbookInfo(),
            "Data exported on:  31 Dec 2025\n"
            "Data compiled by: Kinward test data, derived from zoolabs inst/extdata/studbook.tsv (GPL-3)\n"
            "Data current thru:  31 Dec 2025\n"
            "Scope of data: All captive animals in studbook.tsv except hypothetical parents\n");
}

// A text file named after the table, differing only in case, is read as the filter, with its first
// line dropped. Because it is not the exchange.txt name, no project-named copy is made.
TEST_F(Creation, AFilterFileNamedAfterTheTableIsReadButNotCopied) {
  copyFile(studline + "/exchange.dbf", studline + "/studbook.dbf");
  writeFile(studline + "/STUDBOOK.TXT", "first line dropped\r\nOnly: this\r\n");
  NewProjectEntries e = entries();
  e.geneticFile = studline + "/studbook.dbf";
  ASSERT_EQ(creation.create(e), Result::Converting);
  EXPECT_EQ(creation.geneticFilter(), "Only: this\n");
  EXPECT_FALSE(fs::exists(studline + "/okapi.txt"));
}

TEST_F(Creation, NoCopyWhereTheDataSitInTheProjectFolder) {
  // There <name>.txt is the batch analysis's pedigree drawing file.
  const std::string folder = program + "/Projects/okapi";
  // The table and its filter file sit in the project folder itself, which therefore already exists
  // before create.
  copyFile(studline + "/exchange.dbf", folder + "/exchange.dbf");
  copyFile(kwtest::fixture("create/exchange.txt"), folder + "/exchange.txt");
  NewProjectEntries e = entries();
  e.geneticFile = folder + "/exchange.dbf";
  ASSERT_EQ(creation.create(e), Result::Converting);
  // The filter is still read, only the copy is skipped.
  EXPECT_FALSE(creation.geneticFilter().empty());
  EXPECT_FALSE(fs::exists(folder + "/okapi.txt"));
}

// ------------------------------------------------------------ pedprep and the wait

TEST_F(Creation, PathsWithBlanksQuotesAndSemicolonsReachPedprepWhole) {
  // The path holds blanks, quotes, an apostrophe and a semicolon.
  const std::string odd = root.path() + "/stud line/it's \"x\"; rm -rf ~";
  copyFile(kwtest::sharedData("loris/exchange.dbf"), odd + "/exchange.dbf");
  NewProjectEntries e = withoutData();
  e.noGenes = false;
  e.geneticFile = odd + "/exchange.dbf";
  ASSERT_EQ(creation.create(e), Result::Converting);
  ASSERT_EQ(starter.started.size(), 1u);
  // The paths arrive as separate, unaltered list elements rather than one command line, so none of
  // these characters is reinterpreted.
  EXPECT_EQ(starter.started[0].args,
            (std::vector<std::string>{odd + "/exchange.dbf", odd + "/okapi.ped"}));
}

// create arms a 100 ms timer and makes an empty working folder for pedprep.
TEST_F(Creation, TheWaitPollsEveryTenthOfASecondAndIgnoresAHalfWrittenFile) {
  NewProjectEntries e = entries();
  ASSERT_EQ(creation.create(e), Result::Converting);
  EXPECT_EQ(timer.interval, 100);
  const std::string ped = studline + "/okapi.ped";
  const std::string work = starter.started.at(0).workingFolder;
  EXPECT_TRUE(fs::is_directory(work));
  EXPECT_TRUE(fs::is_empty(work));
  // pedprep's first header lines are on disk, its count not yet.
  writeFile(ped, "Analysis date: 20260305\r\nNumber of animals:        \r\n  1;\r\n");
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(timer.fire());
  EXPECT_TRUE(timer.active());
  EXPECT_FALSE(contains(host.calls, "initProject"));
  // Each fire adds one to the tick count.
  EXPECT_EQ(creation.tickCount(), 10);

  host.calls.clear();
  // With the full file and the success marker in place, the next tick ends the wait and removes
  // the working folder.
  finishPedprep();
  ASSERT_TRUE(timer.fire());
  EXPECT_FALSE(timer.active());
  EXPECT_FALSE(fs::exists(work));
  // Unlike the immediate finish, the delayed one shows the project commands straight after init,
  // loads the genes after the demography, and unloads the creation window last.
  EXPECT_EQ(host.steps(),
            (std::vector<std::string>{"unloadStartScreen", "initProject", "setToolbarHeight",
                                      "showProjectCommands",
                                      "demogInit " + e.female + " " + e.male, "genesInit " + ped,
                                      "demogInit1a", "writeVx", "kincalcFlags X", "unloadWait",
                                      "fitReportViewer", "showViewer", "appendToReport",
                                      "unloadCreationWindow"}));
  // The final call, notBusy, is one that steps() leaves out of its list.
  EXPECT_EQ(host.calls.back(), "notBusy");
  EXPECT_EQ(project.state.geneticFile, ped);
}

TEST_F(Creation, ReportHeaderOfACreationFinishedByTheWait) {
  NewProjectEntries e = entries();
  // Empty comments still give a "Comments: " line.
  e.comments = "";
  // The value set on the host does not appear, because this header carries no demographic filter
  // line at all.
  host.filter = "never shown";
  ASSERT_EQ(creation.create(e), Result::Converting);
  finishPedprep();
  ASSERT_TRUE(timer.fire());
  // Here the studbook information and genetic filter come from the table's filter file, and the
  // genetic data line names the converted pedigree file.
  EXPECT_EQ(host.report,
            "\n\nProject: okapi\nReport compiled under Kinward, version 1.201\n"
            "10:15:00 AM, 3/5/2026\n\nComments: \n\n"
            "Date to be used for calculations: 3/5/2026\n\n"
            "Demographic data from: " + e.male + " and " + e.female + "\n\n"
            "Genetic data from: " + studline + "/okapi.ped\n\n"
            "Studbook information: \nData exported on:  31 Dec 2025\n"
            "Data compiled by: Kinward test data, derived from zoolabs inst/extdata/studbook.tsv (GPL-3)\n"
            "Data current thru:  31 Dec 2025\n"
            "Scope of data: All captive animals in studbook.tsv except hypothetical parents\n\n"
            "Genetic filter conditions: \n Locations: ALL/\n"
            " Dates: During 01/01/1966 <= date .and. date <= 31/12/2025\n\n");
}

TEST_F(Creation, AFailureStatusEndsTheWaitAtOnce) {
  NewProjectEntries e = entries();
  ASSERT_EQ(creation.create(e), Result::Converting);
  // One idle tick before the marker, so the failure is seen on the second tick, which leaves the
  // count at 2.
  ASSERT_TRUE(timer.fire());
  host.calls.clear();
  finishPedprep("Error: Cannot open studbook.dbf file.");
  ASSERT_TRUE(timer.fire());
  EXPECT_FALSE(timer.active());
  EXPECT_EQ(creation.tickCount(), 2);
  // The failure message names the pedigree path and quotes pedprep's status line verbatim.
  EXPECT_EQ(messages.shown.back(),
            text::convertFailed(studline + "/okapi.ped", "Error: Cannot open studbook.dbf file."));
  // Only the wait is unloaded and the window shown again; no project step runs.
  EXPECT_EQ(host.steps(), (std::vector<std::string>{"unloadWait", "showCreationWindowAgain"}));
}

TEST_F(Creation, TheWaitGivesUpAtTheFiftiethTickAndACreationAfterStartsAtZero) {
  NewProjectEntries e = entries();
  ASSERT_EQ(creation.create(e), Result::Converting);
  // Ticks 1 to 49 keep waiting, even with no marker at all.
  for (int i = 1; i < 50; ++i) ASSERT_TRUE(timer.fire());
  EXPECT_TRUE(timer.active());
  const std::size_t before = messages.shown.size();
  // The 50th tick stops the timer and adds exactly one message, which blames spaces in the table's
  // path.
  ASSERT_TRUE(timer.fire());   // the 50th
  EXPECT_FALSE(timer.active());
  ASSERT_EQ(messages.shown.size(), before + 1);
  EXPECT_EQ(messages.shown.back(),
            "There was an error attempting to create " + studline +
                "/okapi.ped.  Make sure that there are no spaces in the file path containing "
                "exchange.dbf!");
  EXPECT_EQ(host.steps().back(), "showCreationWindowAgain");
  EXPECT_FALSE(contains(host.calls, "initProject"));

  // The window came back; the user tries again.
  ASSERT_EQ(creation.create(e), Result::Converting);
  EXPECT_EQ(creation.tickCount(), 0);
  EXPECT_EQ(timer.starts, 2);
  ASSERT_TRUE(timer.fire());
  EXPECT_EQ(creation.tickCount(), 1);
}

TEST_F(Creation, APedprepThatCannotStartShowsTheWindowAgain) {
  // Makes the starter double report a failed start.
  starter.succeed = false;
  NewProjectEntries e = entries();
  EXPECT_EQ(creation.create(e), Result::Reshown);
  EXPECT_FALSE(timer.active());
  EXPECT_EQ(messages.shown.back(),
            text::cannotStart(studline + "/okapi.ped", program + "/pedprep"));
  // The working folder made for the start is removed again after the failure.
  EXPECT_FALSE(fs::exists(starter.started.at(0).workingFolder));
}

// While a conversion is pending, another create does nothing: no host call, no second pedprep,
// just StayOpen.
TEST_F(Creation, ASecondCreateWhileWaitingIsIgnored) {
  NewProjectEntries e = entries();
  ASSERT_EQ(creation.create(e), Result::Converting);
  host.calls.clear();
  EXPECT_EQ(creation.create(e), Result::StayOpen);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(starter.started.size(), 1u);
}

}  // namespace

// ------------------------------------------------------------ the guided form

// The guided form runs the same creation with its own differences: its window
// stays on screen for every early end and is hidden, with the wait shown, only
// when the creation goes on to a conversion or to the finish; it starts no
// report converter, closes no project and names the table in its question.
TEST_F(Creation, TheGuidedCreationDiffersFromThePlainOneOnlyWhereItShould) {
  // Each case gives one entry change, the scripted answers, the expected result, the last message,
  // and whether the window was hidden.
  struct Case {
    const char* what;
    std::function<void(NewProjectEntries&)> change;
    std::deque<kw::Messages::Answer> answers;
    Result result;
    std::string lastMessage;   // "" when none is shown
    bool hidden;               // the window hidden and the wait shown
  };
  auto& t = *this;
  const std::string ped = studline + "/okapi.ped";
  const std::string folder = program + "/Projects/okapi";
  // Captures ped by value so every case that uses the lambda writes the same older pedigree file.
  auto withPed = [&t, ped](NewProjectEntries& e) {
    t.setUpPed(ped);
    e.geneticFile = ped;
  };
  using A = kw::Messages::Answer;
  const std::vector<Case> cases = {
      {"empty name", [](auto& e) { e.name = ""; }, {}, Result::StayOpen, text::kEnterName, false},
      {"No to making the folder", [](auto&) {}, {A::No}, Result::StayOpen,
       text::folderMissing(folder), false},
      {"a folder that cannot be made", [&t](auto& e) { e.folder = t.program + "/no/such/okapi"; }, {},
       Result::StayOpen, text::kInvalidFolderGuided, false},
      {"a male report without studbook lines",
       [&t](auto& e) {
         writeFile(t.studline + "/mbad.prn", "Studbook Data for: X\r\nX\r\nmale\r\nno scope\r\n");
         e.male = t.studline + "/mbad.prn";
       },
       {}, Result::StayOpen, text::kInvalidFolderGuided, false},
      {"a genetic file of another type",
       [&t](auto& e) { e.geneticFile = t.studline + "/exchange.txt"; }, {}, Result::StayOpen,
       text::kGeneticType, false},
      {"no data: finished at once", [&t](auto& e) { e = t.withoutData(); }, {}, Result::Finished,
       text::samplesCreated(folder + "/Mdefault.prn", folder + "/Fdefault.prn"), true},
      {"a studbook table: converted", [](auto&) {}, {}, Result::Converting, text::folderMissing(folder),
       true},
      {"a newer table, Yes: the pedigree file", withPed, {A::Yes, A::Yes}, Result::Finished,
       text::exchangeNewerGuided(studline), true},
      {"a newer table, No: the table converted", withPed, {A::Yes, A::No}, Result::Converting,
       text::exchangeNewerGuided(studline), true},
  };
  // The converters are installed so that, if the guided form started them, the check that only
  // pedprep is started would fail.
  writeFile(program + "/mnumconv", "stand-in");
  writeFile(program + "/fnumconv", "stand-in");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    // A new creation per case, so the guided and closeProjectFirst flags and any pending wait
    // start fresh.
    ProjectCreation guided{project, messages, host, host, starter, timer, clock,
                           {program, QLocale(QLocale::English, QLocale::UnitedStates)}};
    guided.guided = true;
    guided.closeProjectFirst = true;
    host.calls.clear();
    host.report.clear();
    messages.shown.clear();
    starter.started.clear();
    messages.answers = c.answers;
    NewProjectEntries e = entries();
    c.change(e);
    EXPECT_EQ(guided.create(e), c.result);
    // Compares the last message, or "" when no message is shown.
    EXPECT_EQ(messages.shown.empty() ? "" : messages.shown.back(), c.lastMessage);
    const std::vector<std::string> steps = host.steps();
    // Once the entries pass their checks (all cases but the empty name and
    // the file type) the start screen goes first, once, whatever follows.
    const bool checked = c.lastMessage != text::kEnterName && c.lastMessage != text::kGeneticType;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "unloadStartScreen"), checked ? 1 : 0);
    // Once past the checks, the start screen goes first and exactly once, even where the creation
    // then stops with StayOpen.
    EXPECT_EQ(!steps.empty() && steps[0] == "unloadStartScreen", checked);
    if (c.hidden) {
      ASSERT_GE(steps.size(), 3u);
      // Nothing of the project is touched before the window goes.
      EXPECT_EQ(steps[1], "hideCreationWindow");
      EXPECT_EQ(steps[2], "showWait " + text::kWait);
    } else {
      EXPECT_FALSE(contains(steps, "hideCreationWindow"));
      EXPECT_FALSE(contains(steps, "showCreationWindowAgain"));
    }
    // Despite closeProjectFirst being set, the guided form closes nothing in any case.
    EXPECT_FALSE(contains(steps, "closeProject"));
    // Any start is pedprep: the installed report converters are skipped.
    for (const doubles::Started& s : starter.started) EXPECT_EQ(s.program, program + "/pedprep");
    if (c.result == Result::Finished) {
      // A finished guided report carries an Additional genetic information line, even when empty.
      EXPECT_NE(host.report.find("\nAdditional genetic information: \n"), std::string::npos);
    }
    if (c.result == Result::Converting) {
      // Completes pedprep's run and fires one tick to reach the delayed finish.
      finishPedprep();
      ASSERT_TRUE(timer.fire());
      EXPECT_TRUE(contains(host.steps(), "unloadCreationWindow"));
      // The delayed finish gives back only the commands the guided pages
      // lead to.
      EXPECT_TRUE(contains(host.steps(), "showGuidedProjectCommands"));
      EXPECT_FALSE(contains(host.steps(), "showProjectCommands"));
      // The guided header puts the table's filter under Additional genetic information and drops
      // the demographic filter line.
      EXPECT_NE(host.report.find("\nAdditional genetic information: \n Locations"),
                std::string::npos);
      EXPECT_EQ(host.report.find("Demographic filter conditions"), std::string::npos);
    }
  }
}

// A guided creation that fails once the window has gone shows it again, and
// the open project keeps its values.
TEST_F(Creation, AGuidedConversionThatFailsShowsTheWindowAgainAndKeepsTheProject) {
  // Set on the fixture's creation, so unlike the loop above the failure comes through the wait.
  creation.guided = true;
  project.state.projectName = "open";
  project.state.geneticFile = "/open/open.ped";
  NewProjectEntries e = entries();
  ASSERT_EQ(creation.create(e), Result::Converting);
  // A failure status after the window was hidden ends in showCreationWindowAgain. The open
  // project's name and genetic file are kept and no project is initialised.
  finishPedprep("Error: Cannot open exchange.dbf file.");
  ASSERT_TRUE(timer.fire());
  EXPECT_EQ(host.steps().back(), "showCreationWindowAgain");
  EXPECT_EQ(project.state.projectName, "open");
  EXPECT_EQ(project.state.geneticFile, "/open/open.ped");
  EXPECT_FALSE(contains(host.calls, "initProject"));
}
