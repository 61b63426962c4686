// Programs really started: the arguments a started program receives, and one
// whole creation with the real pedprep converting the loris studbook table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <filesystem>

#include "create/ProjectCreation.h"
#include "shell/QtSeams.h"
#include "doubles.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;
using creation::ProjectCreation;

namespace {

// The recorder's file exists from its opening on and is whole only once the
// program has ended: the end is what is waited for (30 s at most).
bool ended(kw::QtProgramStarter& starter) {
  // Polls every 50 ms. 600 polls × 50 ms make the 30 000 ms bound, and the loop stops at the first
  // poll that finds the program no longer running.
  for (int i = 0; i < 600 && starter.running(); ++i) QThread::msleep(50);
  return !starter.running();
}

TEST(StartingPrograms, ArgumentsArriveWholeInTheGivenFolder) {
  kwtest::TempDir d;
  const std::string work = d.path() + "/work folder";
  fs::create_directory(work);
  // The arguments hold blanks, quotes, a semicolon, a tilde and a command substitution. Any of
  // these passed through a shell would be split or run, and the checks on args.txt and on pwned
  // would show it.
  const std::vector<std::string> args = {"/a b/it's \"x\"; rm -rf ~", "$(touch pwned)", "plain"};
  kw::QtProgramStarter starter;
  ASSERT_TRUE(starter.start(KW_ARGRECORDER, args, work));
  ASSERT_TRUE(ended(starter));
  // The recorder writes one line per argument, so three arguments that arrive unchanged give
  // exactly these three newline-ended lines.
  EXPECT_EQ(kwtest::readBytes(work + "/args.txt"), args[0] + "\n" + args[1] + "\n" + args[2] + "\n");
  EXPECT_FALSE(fs::exists(work + "/pwned"));
  // A program path that names nothing must make start report false.
  EXPECT_FALSE(starter.start(d.path() + "/no such program", {}, work));
}

TEST(StartingPrograms, RealPedprepConvertsTheLorisTableAndTheWaitFinishesTheProject) {
  kwtest::TempDir d;
  const std::string data = d.path() + "/stud line";   // a blank in the path
  fs::create_directories(data);
  // The table is copied so that pedprep's loris.ped is written beside the copy in the temporary
  // folder, not among the shared data.
  fs::copy_file(kwtest::sharedData("loris/exchange.dbf"), data + "/exchange.dbf");
  fs::create_directories(d.path() + "/Projects");

  kw::Project project;
  doubles::ScriptedMessages messages;
  doubles::RecordingHost host;
  host.project = &project;
  kw::QtProgramStarter starter;
  doubles::ManualTimer timer;
  doubles::FixedClock clock;
  // The starter here is real, but the timer and clock are doubles, so the poll advances only when
  // the test fires the timer.
  ProjectCreation creation(project, messages, host, host, starter, timer, clock,
                           {kwtest::programDir(), QLocale(QLocale::English, QLocale::UnitedStates)});
  creation::NewProjectEntries e;
  e.name = "loris";
  e.folder = d.path() + "/Projects/loris";
  e.date = "12/31/2025";
  e.male = kwtest::sharedData("loris/mloris.prn");
  e.female = kwtest::sharedData("loris/floris.prn");
  e.geneticFile = data + "/exchange.dbf";
  // Converting means pedprep has been started and the creation now waits on the timer.
  ASSERT_EQ(creation.create(e), ProjectCreation::Result::Converting);

  int ticks = 0;
  // Each tick sleeps kPollMs for real and then fires the timer by hand, up to kPollLimit ticks.
  // The loop ends as soon as the creation stops its timer.
  while (timer.active() && ticks < ProjectCreation::kPollLimit) {
    QThread::msleep(ProjectCreation::kPollMs);
    timer.fire();
    ++ticks;
  }
  EXPECT_FALSE(timer.active());
  ASSERT_EQ(host.calls.back(), "notBusy") << ::testing::PrintToString(messages.shown);
  EXPECT_EQ(host.steps().back(), "unloadCreationWindow");
  const std::string ped = data + "/loris.ped";
  EXPECT_EQ(project.state.geneticFile, ped);
  auto lines = textio::readLines(ped);
  ASSERT_TRUE(lines);
  // The second line carries the animal count. The 363 lines fit two header lines plus one line per
  // animal, the same layout as the pedigrees in the reload tests.
  EXPECT_EQ(lines->at(1).substr(0, 24), "Number of animals:   361");
  EXPECT_EQ(lines->size(), 363u);
  EXPECT_NE(host.report.find("Genetic data from: " + ped + "\n"), std::string::npos);
}

}  // namespace
