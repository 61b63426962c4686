// The genetics workspace inside the shell's project session: the block is
// staged while a project is opened, a damaged block is refused with a
// message and changes nothing, an opened project's results are reloaded, and
// closing ends the run.
#include <gtest/gtest.h>

#include "genetics/AnalysisRun.h"
#include "genetics/GenesWorkspace.h"
#include "hand_rig.h"
#include "seam_doubles.h"
#include "shell/ProjectSession.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

struct Session : KinlibSession {
  bool open = false;
  int closes = 0;
  std::string openwg2(const std::string&, const std::string&) override {
    open = true;
    return "Results: 3 animals processed.";
  }
  void close() override {
    ++closes;
    open = false;
  }
  std::string vbtake1(const std::string&) override { return "Results: 0.7;0.7;1.5;0.01;2;0.8"; }
  std::string vbaddn(const std::string&, const std::string&) override { return "Results: 0.1;0.7;0.7;1.6;0.02;4;0.8"; }
  std::string vbadd0(const std::string&, const std::string&) override { return "Results: 0;0.7;0.7;1.6;0.02;4;0.8"; }
};

// The opened project's batch input is there too.
struct Rig : kwtest::HandResultsRig<Session> {
  Rig() {
    dir.write("hand.tmp", "batch input\r\n");
  }
};

}  // namespace

TEST(GenesWorkspace, SavedProjectOpensStagedReloadsAndReplays) {
  Rig r;
  r.session.project().flags.genesDone = true;
  GenesModel& m = r.ws.model();
  m.lists.pairIDs = {"101", "12"};
  m.lists.pairOffspring = {0, 0};
  m.lists.cullIDs = {"120"};
  m.kincalcFlags = "FX";
  r.ws.options().txtLitter = "2";
  r.ws.run().census().censusLoaded = true;
  r.ws.run().census().rows = {{"1990", "1", "1", "0", "0", "1", "0", "0"}};
  const std::string path = r.session.project().projectPath(".kwf");
  ASSERT_TRUE(r.session.saveProject(path));
  EXPECT_EQ(kwtest::readBytes(r.dir.file("hand.prs")), "101 x 12 0\r\n");
  r.session.closeProject();
  EXPECT_EQ(m.lists.pairIDs, TextList{""});

  ASSERT_EQ(r.session.openProject(path), kw::ProjectSession::OpenResult::Opened) << r.messages.shown.back();
  // The block was read and the results are being reloaded without the engine.
  EXPECT_EQ(m.kincalcFlags, "FX");
  EXPECT_EQ(m.litterSize, 2);
  EXPECT_TRUE(r.ws.options().chkFounders);
  EXPECT_TRUE(r.ws.run().census().censusLoaded);
  EXPECT_EQ(r.ws.run().census().rows.size(), 1u);
  EXPECT_TRUE(r.ws.window().replayPending);
  EXPECT_FALSE(r.session.project().flags.genesReload);
  EXPECT_TRUE(r.ws.run().pending());
  EXPECT_FALSE(r.engine.isRunning);
  r.ws.tick();
  EXPECT_FALSE(r.ws.run().pending());
  EXPECT_EQ(m.lists.pairIDs, (TextList{"101", "12"}));
  EXPECT_EQ(m.lists.cullIDs, TextList{"120"});
  // Booked again by the pairing screens.
  EXPECT_FALSE(r.ws.window().replayPending);
  ASSERT_EQ(r.screens.listCulled.size(), 1u);
  EXPECT_EQ(r.screens.listCulled[0].id, "120");
  ASSERT_EQ(r.screens.listOffspring.size(), 1u);
  EXPECT_EQ(r.screens.listOffspring[0].rfind("101 & 12;", 0), 0u) << r.screens.listOffspring[0];
  EXPECT_TRUE(r.library.open);
  EXPECT_EQ(r.session.project().labels[kw::OverviewLabel::lblImportance].caption, "done!");
  // Reloading the saved results keeps the census saved with them, to be saved again.
  EXPECT_TRUE(r.ws.run().census().censusLoaded);
  EXPECT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];

  // A new analysis marks the census as not loaded.
  ASSERT_TRUE(r.ws.genesInit2("hand", false));
  r.dir.write(kMarkerName, "\r\nKINCALC is done.\r\n");
  r.engine.isRunning = false;
  r.ws.tick();
  EXPECT_FALSE(r.ws.run().pending());
  EXPECT_FALSE(r.ws.run().census().censusLoaded);
}

TEST(GenesWorkspace, ADamagedBlockIsRefusedWithAMessageAndChangesNothing) {
  Rig r;
  r.session.project().flags.genesDone = true;
  r.ws.model().lists.pairIDs = {"101", "12"};
  r.ws.model().lists.pairOffspring = {1, 0};
  const std::string path = r.session.project().projectPath(".kwf");
  ASSERT_TRUE(r.session.saveProject(path));
  std::string bytes = kwtest::readBytes(path);
  bytes.replace(bytes.find("\"litsize\",\"1\""), 13, "\"litsize\",\"\"");
  const std::string damaged = r.dir.write("damaged.kwf", bytes);

  ASSERT_EQ(r.session.openProject(damaged), kw::ProjectSession::OpenResult::Damaged);
  ASSERT_EQ(r.messages.shown.size(), 1u);
  EXPECT_NE(r.messages.shown[0].find("litter size"), std::string::npos) << r.messages.shown[0];
  EXPECT_EQ(r.ws.model().lists.pairIDs, (TextList{"101", "12"}));
  EXPECT_FALSE(r.ws.window().replayPending);
  EXPECT_FALSE(r.ws.run().pending());
}

TEST(GenesWorkspace, ClosingTheProjectEndsTheRunAndTheSession) {
  Rig r;
  ASSERT_TRUE(r.ws.genesInit2("hand", false));
  EXPECT_TRUE(r.session.project().flags.genesDone);
  r.ws.window().nextOffspring = 4;
  r.session.closeProject();
  EXPECT_FALSE(r.ws.run().pending());
  EXPECT_FALSE(r.timer.on);
  EXPECT_GE(r.engine.stops, 1);
  EXPECT_FALSE(r.engine.isRunning);
  // The library goes on numbering offspring in this process.
  EXPECT_EQ(r.ws.window().nextOffspring, 4);
  r.dir.write("kincalc.fin", "\r\nKINCALC is done.\r\n");
  r.ws.tick();
  EXPECT_EQ(r.ws.model().individuals.size(), 0u);
}
