// The metapopulation block through the shell's project file: open, save and
// open again give the same bytes, before and after the window's first
// loading, and a block that does not fit the analysis is kept, not dropped.
#include <gtest/gtest.h>

#include "project_rig.h"

namespace metatest {
namespace {

using Rig = ProjectRig;

// Names with blanks, commas and a quote; an empty subpopulation; a grandchild.
std::string madeProject(Rig& rig) {
  rig.ws.load("cycle", 5, 0.9);
  rig.live.flags.metaDone = true;
  meta::MetaModel& m = rig.ws.model();
  auto a = m.createSubPop("North, A", 0, {1, 2, 3});
  auto b = m.createSubPop("", 0, {});
  auto c = m.createSubPop("say \"hi\"", *a, {2});
  EXPECT_TRUE(a && b && c);
  return rig.save();
}

TEST(MetaBlock, RoundTripGivesTheSameBytesBeforeAndAfterLoading) {
  Rig first;
  const std::string bytes = madeProject(first);
  EXPECT_NE(bytes.find("\"popindex name parent-index\",3,\"say 'hi'\",1\r\n"), std::string::npos);

  Rig second;
  second.open(bytes);
  // Saved before the window was loaded: the subpopulations stay.
  EXPECT_EQ(second.save(), bytes);
  second.open(second.save());
  second.ws.load("cycle", 5, 0.9);
  second.live.flags.metaDone = true;
  EXPECT_TRUE(second.msg.shown.empty());
  const meta::MetaModel& m = second.ws.model();
  ASSERT_EQ(m.numSubPops(), 3);
  EXPECT_EQ(m.pop(1).name, "North, A");
  EXPECT_EQ(m.pop(2).count, 0);
  EXPECT_EQ(m.pop(3).parent, 1);
  EXPECT_EQ(m.memberList(3), (std::vector<int>{2}));
  // Fresh handles of this session, and the library's GD.
  EXPECT_EQ(m.pop(3).handle, 2);
  EXPECT_DOUBLE_EQ(m.pop(1).GD, 0.8333);
  EXPECT_EQ(second.lib.held[0], flagsOf(5, {1, 2, 3}));
  EXPECT_EQ(second.save(), bytes);
}

TEST(MetaBlock, NoSubpopulationNoBlock) {
  Rig rig;
  rig.ws.load("cycle", 5, 0.9);
  rig.live.flags.metaDone = true;
  const std::string bytes = rig.save();
  EXPECT_EQ(bytes.substr(bytes.size() - 9), "#FALSE#\r\n");
}

// The analysis now lists another number of individuals: the positions would
// name other animals. The block is refused with a message and kept.
TEST(MetaBlock, ABlockForAnotherAnalysisIsRefusedAndKept) {
  Rig first;
  const std::string bytes = madeProject(first);
  Rig rig;
  rig.open(bytes);
  rig.ws.load("cycle", 6, 0.9);
  rig.live.flags.metaDone = true;
  ASSERT_EQ(rig.msg.shown.size(), 1u);
  EXPECT_NE(rig.msg.shown[0].find("made for 5 individuals"), std::string::npos);
  EXPECT_EQ(rig.ws.model().numSubPops(), 0);
  EXPECT_TRUE(rig.lib.calls.empty());
  EXPECT_EQ(rig.save(), bytes);
}

// A parent index naming no earlier subpopulation has no node to attach to.
TEST(MetaBlock, ABlockWithAForwardParentIsRefusedAndKept) {
  Rig first;
  std::string bytes = madeProject(first);
  const std::string rec = "\"popindex name parent-index\",3,\"say 'hi'\",1\r\n";
  bytes.replace(bytes.find(rec), rec.size(), "\"popindex name parent-index\",3,\"say 'hi'\",3\r\n");
  Rig rig;
  rig.open(bytes);
  rig.ws.load("cycle", 5, 0.9);
  ASSERT_EQ(rig.msg.shown.size(), 1u);
  EXPECT_EQ(rig.ws.model().numSubPops(), 0);
  EXPECT_EQ(rig.save(), bytes);
}

// A block the reader cannot take is kept by the shell as it stood; the
// workspace then has nothing of its own to write and leaves it there.
TEST(MetaBlock, ADamagedBlockIsWrittenBackAsItStood) {
  Rig first;
  std::string bytes = madeProject(first);
  const std::size_t at = bytes.rfind("#TRUE#\r\n");
  bytes.replace(at, 6, "#MAYBE");
  Rig rig;
  rig.open(bytes);
  EXPECT_FALSE(rig.live.unreadMetaBlock.empty());
  EXPECT_FALSE(rig.ws.kept());
  EXPECT_EQ(rig.save(), bytes);
  rig.ws.load("cycle", 5, 0.9);
  EXPECT_EQ(rig.ws.model().numSubPops(), 0);
  EXPECT_EQ(rig.save(), bytes);
}

// The genetic analysis changed under an open view: its subpopulations are
// put aside for the file and the view starts again from the new analysis.
TEST(MetaBlock, AChangedAnalysisPutsTheSubpopulationsAside) {
  Rig rig;
  const std::string bytes = madeProject(rig);
  rig.ws.follow("cycle", 7, 0.8);
  EXPECT_EQ(rig.ws.model().indCount(), 7);
  EXPECT_EQ(rig.ws.model().numSubPops(), 0);
  ASSERT_EQ(rig.msg.shown.size(), 1u);
  EXPECT_EQ(rig.save(), bytes);
  rig.ws.close();
  EXPECT_FALSE(rig.ws.writesBlock(rig.live));
}

}  // namespace
}  // namespace metatest
