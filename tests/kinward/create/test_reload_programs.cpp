// The reloads with programs really started: the real pedprep converting the
// loris studbook table (and failing on a damaged one), and a stand-in report
// converter that records the arguments it received.
#include <algorithm>
#include <gtest/gtest.h>

#include <QThread>
#include <filesystem>

#include "create/DemogReload.h"
#include "create/GeneticReload.h"
#include "shell/QtSeams.h"
#include "doubles.h"
#include "reload_doubles.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;
using creation::GeneticReload;

namespace {

struct RealReload {
  kwtest::TempDir d;
  kw::Project project;
  doubles::ScriptedMessages messages;
  doubles::RecordingReloadHost host;
  kw::QtProgramStarter starter;
  doubles::ManualTimer timer;
  std::string data, oldPed;
  GeneticReload reload{project, messages, host, starter, timer, kwtest::programDir()};

  RealReload() {
    data = d.path() + "/stud line";   // a blank in the path
    fs::create_directories(data);
    fs::create_directories(d.path() + "/Projects/loris");
    project.state.projectName = "loris";
    project.state.projectFolder = d.path() + "/Projects/loris";
    oldPed = d.write("stud line/loris.ped", "the earlier pedigree\r\n");
    project.state.geneticFile = oldPed;
    project.state.geneticFolder = data;
    project.flags.genesDone = true;
    host.project = &project;
  }
  // Polls as the timer would, until the wait ends.
  void waitForPedprep() {
    for (int i = 0; timer.active() && i < GeneticReload::kPollLimit; ++i) {
      QThread::msleep(GeneticReload::kPollMs / 4);
      timer.fire();
    }
  }
};

TEST(ReloadPrograms, RealPedprepConvertsTheLorisTableIntoTheProjectsPedigree) {
  RealReload r;
  fs::copy_file(kwtest::sharedData("loris/exchange.dbf"), r.data + "/exchange.dbf");
  r.host.chosen = r.data + "/exchange.dbf";
  ASSERT_EQ(r.reload.menuGenesNew(), GeneticReload::Result::Converting);
  r.waitForPedprep();
  EXPECT_FALSE(r.timer.active());
  EXPECT_TRUE(r.messages.shown.empty()) << ::testing::PrintToString(r.messages.shown);
  EXPECT_EQ(r.project.state.geneticFile, r.oldPed);   // the same name, a new content
  auto lines = textio::readLines(r.oldPed);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 363u);
  EXPECT_EQ(lines->at(1).substr(0, 24), "Number of animals:   361");
  EXPECT_EQ(r.host.genesInitSaw, r.oldPed);
  EXPECT_EQ(r.host.calls.back(), "showSelection");
  // pedprep's marker stayed in its own folder, which is gone.
  EXPECT_FALSE(fs::exists(r.data + "/pedprep.fin"));
}

TEST(ReloadPrograms, ADamagedTableLeavesTheEarlierPedigree) {
  RealReload r;
  r.d.write("stud line/exchange.dbf", "this is no dBASE table");
  r.host.chosen = r.data + "/exchange.dbf";
  ASSERT_EQ(r.reload.menuGenesNew(), GeneticReload::Result::Converting);
  r.waitForPedprep();
  EXPECT_FALSE(r.timer.active());
  ASSERT_EQ(r.messages.shown.size(), 1u);
  EXPECT_NE(r.messages.shown[0].find("There was an error attempting to create " + r.oldPed), std::string::npos);
  EXPECT_EQ(kwtest::readBytes(r.oldPed), "the earlier pedigree\r\n");
  EXPECT_EQ(r.project.state.geneticFile, r.oldPed);
  for (const std::string& c : r.host.calls) EXPECT_EQ(c.rfind("genesInit", 0), std::string::npos);
}

TEST(ReloadPrograms, TheReportConverterGetsThePathAsOneArgument) {
  kwtest::TempDir d;
  const std::string program = d.path() + "/program folder";
  fs::create_directories(program);
  fs::copy_file(KW_ARGRECORDER, program + "/numconvprn");
  fs::create_directories(d.path() + "/it's \"new\"; reports");
  const std::string female = d.write("it's \"new\"; reports/f $(touch pwned).prn", "female\r\n");
  const std::string male = d.write("it's \"new\"; reports/m loris.prn", "male\r\n");
  kw::Project project;
  doubles::ScriptedMessages messages;
  doubles::RecordingReloadHost host;
  kw::QtProgramStarter starter;
  creation::DemogReload reload(project, messages, host, starter, program);
  ASSERT_TRUE(reload.load(female, male, true));
  // One converter per report, each given its report's path as one whole
  // argument; the two run at once, so either may finish first.
  auto recorded = [&] {
    auto lines = textio::readLines(program + "/args.txt").value_or(std::vector<std::string>{});
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  for (int i = 0; i < 100 && recorded().size() < 2; ++i) QThread::msleep(50);
  std::vector<std::string> expected = {female, male};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recorded(), expected);
  EXPECT_FALSE(fs::exists(program + "/pwned"));
  EXPECT_EQ(project.state.demogFolder, d.path() + "/it's \"new\"; reports");
}

}  // namespace
