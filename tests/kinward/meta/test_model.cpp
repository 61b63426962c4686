// The subpopulation tree over a recording stand-in of the library: what each
// operation does to the memberships and in which order it asks the library,
// and the refusals that keep the tree and the library's handles sound.
#include <gtest/gtest.h>

#include <clocale>

#include "fake_library.h"
#include "meta/MetaModel.h"

namespace metatest {
namespace {

using meta::MetaModel;

struct Answering : kw::Messages {
  std::vector<std::string> shown, asked;
  Answer reply = Answer::No;
  void show(const std::string& t, Icon) override { shown.push_back(t); }
  Answer ask(const std::string& t, Buttons, Icon) override {
    asked.push_back(t);
    return reply;
  }
};

class MetaTree : public ::testing::Test {
 protected:
  FakeLibrary lib;
  Answering msg;
  MetaModel m{lib, msg};
  void SetUp() override { m.init("Okapi", 8, 0.9); }
  int make(const std::string& name, int parent, std::vector<int> ks) {
    auto i = m.createSubPop(name, parent, ks);
    EXPECT_TRUE(i.has_value());
    return i.value_or(-1);
  }
};

TEST(MetaNodeText, PadsTheNameAndAlignsTheCount) {
  struct Case {
    std::string name;
    int count;
    double gd;
    std::string text;
  } cases[] = {
      {"North", 7, 0.95123, "North       " "  N=7  GD=.9512"},
      {"North", 42, 0, "North      " "  N=42  GD=."},
      {"North", 100, 1, "North     " "  N=100  GD=1."},
      {"Twelve chars", 5, 0.5, "Twelve chars  " "  N=5  GD=.5"},
      {"", 0, 0.25, "            " "  N=0  GD=.25"},
  };
  for (const Case& c : cases) {
    meta::PopRec p;
    p.name = c.name;
    p.count = c.count;
    p.GD = c.gd;
    EXPECT_EQ(meta::nodeText(p), c.text) << c.name << " " << c.count;
  }
}

TEST(MetaAnswers, PopulationAnswersAreReadWholeAndErrorsRecognised) {
  auto a = meta::parsePopAnswer("Results: popIndex=12;GD=0.9512;N=17.0000");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->handle, 12);
  EXPECT_DOUBLE_EQ(a->GD, 0.9512);
  EXPECT_DOUBLE_EQ(a->N, 17);
  ASSERT_TRUE(meta::parsePopAnswer("Results: popIndex=0;GD=0,5000;N=1,0000"));
  for (const char* bad : {"Error: Too many subpops.", "\n\n\nError # 50 in memory allocation",
                          "Error: 3 is not a valid subpop index. Last subpop is 1", "Results: popIndex=0;GD=x;N=1",
                          "Results: popIndex=-1;GD=0.5;N=1", "Results: popIndex=0;GD=0.5"}) {
    EXPECT_FALSE(meta::parsePopAnswer(bad)) << bad;
  }
  EXPECT_TRUE(meta::isErrorText("\n\n\nError # 51 in memory allocation"));
  EXPECT_TRUE(meta::isErrorText("ERROR: x"));
  EXPECT_FALSE(meta::isErrorText("Results: popIndex=0;GD=0.5;N=1"));
}

// The fixed-width reading would lose the sign of a negative Fst and split a
// value of 10 or more; the comma locale must not change what is read.
TEST(MetaAnswers, StatisticsAreReadWholeUnderACommaLocale) {
  const std::string was = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no comma locale installed";
  auto s = meta::parseStats(
      "Results: GDt=0.6944;weightedGDw=0.5833;Fst=-0.1600;MKw=12.4000;MKb=0.1875 "
      "{0.6250;0.1875;0.0100 -0.1600;0.5000;0.2500 10.2500;0.0000;0.7500}",
      3);
  std::setlocale(LC_ALL, was.c_str());
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->GDt, 0.6944);
  EXPECT_DOUBLE_EQ(s->GDw, 0.5833);
  EXPECT_DOUBLE_EQ(s->Fst, -0.16);
  EXPECT_DOUBLE_EQ(s->MKw, 12.4);
  EXPECT_DOUBLE_EQ(s->MKb, 0.1875);
  ASSERT_EQ(s->matrix.size(), 3u);
  EXPECT_EQ(s->matrix[1], (std::vector<double>{-0.16, 0.5, 0.25}));
  EXPECT_EQ(s->matrix[2], (std::vector<double>{10.25, 0, 0.75}));
  // A row short or a value that is no number is no answer.
  EXPECT_FALSE(meta::parseStats("Results: GDt=1;weightedGDw=1;Fst=0;MKw=0;MKb=0 {0.5;0.1 0.2}", 2));
  EXPECT_FALSE(meta::parseStats("Results: GDt=1;weightedGDw=1;Fst=0;MKw=0;MKb=0 {0.5;x 0.2;0.5}", 2));
  EXPECT_FALSE(meta::parseStats("Error: Too many subpop flags.", 2));
}

TEST_F(MetaTree, CreateTakesTheSelectedMembersOfTheParentOnly) {
  int a = make("A", 0, {1, 2, 3});
  int b = make("B", a, {2, 3, 5});  // 5 is not in A
  EXPECT_EQ(m.pop(b).count, 2);
  EXPECT_EQ(m.memberList(b), (std::vector<int>{2, 3}));
  EXPECT_EQ(lib.calls.back().flags, flagsOf(8, {2, 3}));
  EXPECT_EQ(m.pop(a).handle, 0);
  EXPECT_EQ(m.pop(b).handle, 1);
  EXPECT_DOUBLE_EQ(m.pop(b).GD, 0.75);
  EXPECT_EQ(m.pop(b).parent, a);
  // Root never changes and is never sent.
  EXPECT_EQ(m.pop(0).count, 8);
  // An empty subpopulation is allowed.
  int e = make("", 0, {});
  EXPECT_EQ(m.pop(e).count, 0);
  EXPECT_EQ(meta::nodeText(m.pop(e)), "            " "  N=0  GD=.");
}

// The project file cannot hold a double quote in a name (the window refuses
// one as it is typed; a location that holds one is given the nearest the
// file holds); control characters and line ends it keeps.
TEST_F(MetaTree, NamesHoldOnlyWhatTheProjectFileKeeps) {
  struct Case {
    std::string given, kept;
  } cases[] = {
      {"North, \"A\"", "North, 'A'"},
      {"two\r\nlines", "two\r\nlines"},
      {"tab\there\x1a\x01\x0b", "tab\there\x1a\x01\x0b"},
      {"Zoo \xe9t\xe9", "Zoo \xe9t\xe9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    auto i = m.createSubPop(c.given, 0, {});
    ASSERT_TRUE(i);
    EXPECT_EQ(m.pop(*i).name, c.kept);
    EXPECT_EQ(m.rename(*i, "x" + c.given), "x" + c.kept);
    EXPECT_EQ(m.pop(*i).name, "x" + c.kept);
  }
  EXPECT_EQ(m.rename(0, "root"), "root");
  EXPECT_EQ(m.pop(0).name, "Okapi");
}

TEST_F(MetaTree, RemovalReachesEveryDescendantAndRefreshesEach) {
  int a = make("A", 0, {1, 2, 3, 4});
  int b = make("B", a, {1, 2});
  int c = make("C", b, {1});
  int d = make("D", a, {3});
  lib.calls.clear();
  m.removeIndividuals(a, {1, 3});
  EXPECT_EQ(lib.trace(), (std::vector<std::string>{"modify 0", "modify 1", "modify 2", "modify 3"}));
  EXPECT_EQ(m.memberList(a), (std::vector<int>{2, 4}));
  EXPECT_EQ(m.memberList(b), (std::vector<int>{2}));
  EXPECT_EQ(m.pop(c).count, 0);
  EXPECT_EQ(m.pop(d).count, 0);
  EXPECT_EQ(m.pop(0).count, 8);
}

TEST_F(MetaTree, DeleteTakesTheSubtreeRenumbersAndKeepsHandles) {
  int a = make("A", 0, {1, 2});
  int b = make("B", a, {1});
  make("C", b, {1});
  int d = make("D", 0, {3});
  int e = make("E", d, {3});
  EXPECT_EQ(m.deletePop(a), 0);
  ASSERT_EQ(m.numSubPops(), 2);
  EXPECT_EQ(m.pop(1).name, "D");
  EXPECT_EQ(m.pop(1).handle, 3);
  EXPECT_EQ(m.pop(2).parent, 1);
  EXPECT_EQ(m.deletePop(2), 1);  // E's parent D is now 1
  (void)e;
  // The library is not told, and the next subpopulation takes the next handle.
  int f = make("F", 0, {4});
  EXPECT_EQ(m.pop(f).handle, 5);
  EXPECT_EQ(m.treeOrder(), (std::vector<int>{0, 1, 2}));
}

TEST_F(MetaTree, CopyReachesTheAncestorsHighestRefreshedFirst) {
  int a = make("A", 0, {1});
  int b = make("B", a, {1});
  lib.calls.clear();
  m.copyIndividuals(b, {2, 3});
  EXPECT_EQ(lib.trace(), (std::vector<std::string>{"modify 0", "modify 1"}));
  EXPECT_EQ(m.memberList(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m.memberList(b), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(lib.held[1], flagsOf(8, {1, 2, 3}));
}

TEST_F(MetaTree, MoveAddsUpwardThenRemovesFromTheSourceSubtree) {
  int a = make("A", 0, {1, 2});
  int a1 = make("A1", a, {1, 2});
  int b = make("B", 0, {});
  int b1 = make("B1", b, {});
  lib.calls.clear();
  m.moveIndividuals(b1, a, {1});
  EXPECT_EQ(lib.trace(), (std::vector<std::string>{"modify 3", "modify 2", "modify 0", "modify 1"}));
  EXPECT_EQ(m.memberList(b1), (std::vector<int>{1}));
  EXPECT_EQ(m.memberList(b), (std::vector<int>{1}));
  EXPECT_EQ(m.memberList(a), (std::vector<int>{2}));
  EXPECT_EQ(m.memberList(a1), (std::vector<int>{2}));
}

// Moves that would lose individuals or break the tree are refused before
// anything changes, each with its reason; a move onto the source itself
// too, since the removal would reach the source's descendants.
TEST_F(MetaTree, MovesThatWouldBreakTheTreeAreRefused) {
  int a = make("A", 0, {1, 2});
  int a1 = make("A1", a, {1});
  int b = make("B", 0, {3});
  struct Case {
    int target, source;
    const char* message;
  } cases[] = {
      {b, 0, meta::kMsgTopMost},
      {a1, a, meta::kMsgIntoOwnSub},
      {a, a1, meta::kMsgToParent},
      {a, a, meta::kMsgMoveToSelf},
      {a1, a1, meta::kMsgMoveToSelf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + " <- " + std::to_string(c.source));
    const auto before = m.toSaved().savedPopMember;
    lib.calls.clear();
    msg.shown.clear();
    m.moveIndividuals(c.target, c.source, {1, 3});
    m.testMove(c.target, c.source, {1, 3});
    EXPECT_TRUE(lib.calls.empty());
    EXPECT_EQ(m.toSaved().savedPopMember, before);
    EXPECT_EQ(msg.shown, (std::vector<std::string>{c.message, c.message}));
  }
}

TEST_F(MetaTree, DropsOnAncestorsNowhereAndRootOnRootAreRefused) {
  int a = make("A", 0, {1});
  int a1 = make("A1", a, {1});
  EXPECT_FALSE(m.dropAllowed(a1, -1));
  EXPECT_TRUE(msg.shown.empty());
  EXPECT_FALSE(m.dropAllowed(a1, a));
  EXPECT_FALSE(m.dropAllowed(a1, 0));
  EXPECT_FALSE(m.dropAllowed(0, 0));
  EXPECT_EQ(msg.shown, (std::vector<std::string>{meta::kMsgToParent, meta::kMsgToParent, meta::kMsgCopyToSelfRoot}));
  EXPECT_TRUE(m.dropAllowed(a, a));
  EXPECT_TRUE(m.dropAllowed(0, a1));
  // The copy from the root to the root does nothing.
  lib.calls.clear();
  m.copyIndividuals(0, {2});
  m.testCopy(0, {2});
  EXPECT_TRUE(lib.calls.empty());
}

TEST_F(MetaTree, DecliningATrialCopyRestoresModelAndLibrary) {
  int a = make("A", 0, {1});
  int b = make("B\xe9", a, {1});  // a name's Latin-1 byte reads right in the question
  const auto before = m.toSaved().savedPopMember;
  const double gd = m.pop(b).GD;
  lib.calls.clear();
  msg.reply = kw::Messages::Answer::No;
  m.testCopy(b, {2, 3});
  EXPECT_EQ(msg.asked,
            (std::vector<std::string>{"Test Results: B\xc3\xa9: GD=0.8333, N=3.0000;  Do you wish to apply this copy?"}));
  EXPECT_EQ(m.toSaved().savedPopMember, before);
  EXPECT_EQ(m.pop(b).GD, gd);
  EXPECT_EQ(lib.held[1], flagsOf(8, {1}));
  EXPECT_EQ(lib.held[0], flagsOf(8, {1}));
}

// Accepting a trial does the plain operation, so that every ancestor still
// holds its descendants' individuals.
TEST_F(MetaTree, AcceptingATrialKeepsTheTreeConsistent) {
  int a = make("A", 0, {1, 2});
  int a1 = make("A1", a, {1, 2});
  int b = make("B", 0, {});
  int b1 = make("B1", b, {});
  msg.reply = kw::Messages::Answer::Yes;
  m.testMove(b1, a, {1});
  EXPECT_EQ(msg.asked, (std::vector<std::string>{
                           "Test results: B1: GD=0.5000, N=1.0000; A: GD=0.5000, N=1.0000;  Do you wish to apply the move?"}));
  EXPECT_EQ(m.memberList(b), (std::vector<int>{1}));
  EXPECT_EQ(m.memberList(a1), (std::vector<int>{2}));
  m.testCopy(a1, {3});
  EXPECT_EQ(m.memberList(a), (std::vector<int>{2, 3}));
  EXPECT_EQ(lib.held[0], flagsOf(8, {2, 3}));
}

TEST_F(MetaTree, TheLibraryLimitIsCheckedBeforeActing) {
  FakeLibrary big;
  MetaModel many{big, msg};
  many.init("Big", 200, 0.9);
  std::vector<std::pair<int, std::string>> rows;
  for (int k = 1; k <= 120; ++k) rows.push_back({k, "LOC" + std::to_string(k)});
  // 120 locations: one per location would pass the library's 100.
  EXPECT_TRUE(many.createPerLocation(0, rows).empty());
  EXPECT_TRUE(big.calls.empty());
  ASSERT_EQ(msg.shown.size(), 1u);
  rows.resize(100);
  EXPECT_EQ(many.createPerLocation(0, rows).size(), 100u);
  EXPECT_EQ(many.numSubPops(), 100);
  big.calls.clear();
  EXPECT_FALSE(many.createSubPop("one more", 0, {1}));
  EXPECT_TRUE(big.calls.empty());
  // Deleting does not give the library its handle back.
  many.deletePop(100);
  EXPECT_FALSE(many.createSubPop("one more", 0, {1}));
  EXPECT_TRUE(big.calls.empty());
  EXPECT_EQ(msg.shown.size(), 3u);
}

TEST_F(MetaTree, PerLocationFollowsFirstAppearanceAndLetterCase) {
  int a = make("A", 0, {1, 2, 3, 4, 5});
  auto made = m.createPerLocation(a, {{3, "PARK"}, {1, "ZOO"}, {2, "PARK"}, {4, "zoo"}});
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(m.pop(made[0]).name, "PARK");
  EXPECT_EQ(m.memberList(made[0]), (std::vector<int>{2, 3}));
  EXPECT_EQ(m.pop(made[2]).name, "zoo");
  for (int i : made) EXPECT_EQ(m.pop(i).parent, a);
  // An empty population makes nothing.
  EXPECT_TRUE(m.createPerLocation(a, {}).empty());
}

TEST_F(MetaTree, ErrorAnswersAreRecognisedAndChangeNothing) {
  make("A", 0, {1});
  lib.forcedAdd = "\n\n\nError # 50 in memory allocation";
  EXPECT_FALSE(m.createSubPop("B", 0, {2}));
  EXPECT_EQ(m.numSubPops(), 1);
  ASSERT_EQ(msg.shown.size(), 1u);
  EXPECT_EQ(msg.shown[0].rfind(meta::kMsgCalcError, 0), 0u);
  lib.statsAnswer = "Error: Too many subpop flags.";
  make("B", 0, {2});
  EXPECT_FALSE(m.compare({1, 2}));
  EXPECT_EQ(msg.shown.back(), meta::kMsgCalcError);
}

// A new library session forgets the handles: the subpopulations are added
// anew, in order, instead of two records sharing a handle.
TEST_F(MetaTree, ANewLibrarySessionAddsEverySubpopulationAnew) {
  int a = make("A", 0, {1, 2});
  make("B", a, {1});
  m.deletePop(2);
  make("C", 0, {3});
  EXPECT_EQ(m.pop(2).handle, 2);
  lib.renew();
  lib.calls.clear();
  m.followSession();
  EXPECT_EQ(lib.trace(), (std::vector<std::string>{"modify 2", "add 0", "add 1"}));
  EXPECT_EQ(m.pop(1).handle, 0);
  EXPECT_EQ(m.pop(2).handle, 1);
  EXPECT_EQ(m.handlesIssued(), 2);
  EXPECT_EQ(lib.held[1], flagsOf(8, {3}));
  // Also found by the handle a new subpopulation is given, which another
  // record holds: that handle is left unused rather than shared.
  lib.renew();
  int d = make("D", 0, {4});
  std::vector<int> handles;
  for (int i = 1; i <= m.numSubPops(); ++i) handles.push_back(m.pop(i).handle);
  EXPECT_EQ(handles, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(lib.held[3], flagsOf(8, {4}));
  (void)d;
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(MetaTree, ComparisonRowsFollowHandleOrder) {
  int a = make("A", 0, {1});
  int b = make("B", 0, {2});
  int c = make("C", a, {1});  // tree order A, C, B; handle order A, B, C
  EXPECT_EQ(m.treeOrder(), (std::vector<int>{0, a, c, b}));
  lib.statsAnswer = "Results: GDt=0.1;weightedGDw=0.2;Fst=0.3;MKw=0.4;MKb=0.5 {0.5;1;2 3;0.5;4 5;6;0.5}";
  std::vector<int> order;
  auto s = m.compare({a, c, b}, &order);
  ASSERT_TRUE(s);
  EXPECT_EQ(order, (std::vector<int>{a, b, c}));
  EXPECT_EQ(lib.calls.back().flags, (std::vector<std::int16_t>{1, 1, 1}));
  // After a deletion the flags still address the library's handles.
  m.deletePop(b);
  lib.statsAnswer = "Results: GDt=0.1;weightedGDw=0.2;Fst=0.3;MKw=0.4;MKb=0.5 {0.5;1 3;0.5}";
  ASSERT_TRUE(m.compare({1, 2}, &order));
  EXPECT_EQ(lib.calls.back().flags, (std::vector<std::int16_t>{1, 0, 1}));
  EXPECT_FALSE(m.compare({1}));
}

}  // namespace
}  // namespace metatest
