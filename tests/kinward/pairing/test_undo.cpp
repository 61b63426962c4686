// Taking decisions back: withdrawing a pair (its offspring leave the
// session, the culling file keeps only the removals in force), resetting
// the pairings, resetting the removals with a new analysis run that books
// the accepted pairs again, and the age tables through all of it, also
// across saving and opening the project. The real engine and library where
// the session's figures matter; a recording library where the order of the
// calls is the point.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "pairing/DecisionImport.h"
#include "pages_rig.h"
#include "pairing_rig.h"
#include "textio.h"

using namespace pairingtest;

namespace {

// ------------------------------------------------------------------ a recording library

struct RecordingLibrary : KinlibSession {
  std::vector<std::string> calls;
  int queries = 0;   // per-animal figures asked (a refill)
  int next = 7;      // the library's offspring counter, not the window's
  int perMating = 3;
  std::vector<std::string> made;

  std::string openwg2(const std::string&, const std::string&) override { return "Results: 4 animals processed."; }
  void close() override { calls.push_back("close"); }
  std::string vbtake1(const std::string& id) override {
    calls.push_back("vbtake1 " + id);
    return "Results: 0.9000;0.9000;5.0000;0.0000;4.0000;1.0000";
  }
  std::string vbaddn(const std::string&, const std::string&) override {
    calls.push_back("vbaddn");
    made.clear();
    for (int i = 0; i < perMating; ++i) made.push_back("H-" + std::to_string(next++));
    return "Results: 0.1250;0.8000;0.8000;4.0000;0.0000;7.0000;1.0000";
  }
  std::string vboffspring() override {
    std::string s = "Results: ";
    for (size_t i = 0; i < made.size(); ++i) s += (i ? ";" : "") + made[i];
    return s;
  }
  std::string vbadd0(const std::string&, const std::string&) override {
    calls.push_back("vbadd0");
    return "Results: 0.0625;0.9000;0.9000;5.0000;0.0000;4.0000;1.0000";
  }
  std::string tryn(const std::string&, const std::string&) override {
    calls.push_back("tryn");
    return "Results: 0.1250;0.8000;0.8000;4.0000;0.0000;5.0000;1.0000";
  }
  std::string vbcull1(const std::string&) override {
    calls.push_back("vbcull1");
    return "Results: 0.9000;0.9000;5.0000;0.0000;4.0000;1.0000";
  }
  int redrop() override {
    calls.push_back("redrop");
    return 1;
  }
  double vbgetmeankin(const std::string&) override { return ++queries, 0.1; }
  double vbgetkinvalue(const std::string&) override { return ++queries, 0.1; }
  double vbgetuniq1(const std::string&) override { return ++queries, 0.1; }
  double vbgetprloss(const std::string&) override { return ++queries, 0.1; }
};

int rowOf(const ListGrid& g, const std::string& id) {
  for (int i = 0; i < g.rowCount(); ++i)
    if (g.rows[size_t(i)][0] == id) return i;
  return -1;
}

IndividualRec animal(const std::string& id, const std::string& sex, int age) {
  IndividualRec a;
  a.ID = id;
  a.Sex = sex;
  a.Age = age;
  a.MK = 0.1f;
  return a;
}

// Two sires and two dams over a recording library, with an open session.
struct Small {
  GenesModel genes;
  GenesWindowState window;
  RecordingLibrary library;
  NoDemography demog;
  kw::OverviewLabels overview;
  Host host;
  PairingModel model{genes, window, library, demog, overview, host};

  Small() {
    genes.individuals = {IndividualRec{}, animal("A", "M", 3), animal("B", "F", 4), animal("C", "M", 5),
                         animal("D", "F", 6), IndividualRec{}};
    window.libOpen = true;
    window.sessionLitter = static_cast<int16_t>(library.perMating);
    model.fillMateGrids();
  }
  std::vector<std::string> takes() const {
    std::vector<std::string> t;
    for (const std::string& c : library.calls)
      if (c.rfind("vbtake1 ", 0) == 0) t.push_back(c.substr(8));
    return t;
  }
  int pairCount(const std::string& id) { return genes.individuals[size_t(model.indexOfID(id))].pairCount; }
};

}  // namespace

// Reset pairings withdraws the last pair first: each index still names its
// pair while the lists shrink, and each mating's offspring leave the session
// by the names the library gave them. One gene drop and one refill follow.
TEST(Withdrawal, ResetPairingsWithdrawsEveryPairFromTheLast) {
  Small s;
  PairingModel& m = s.model;
  m.addTypedMating("A", "B", 3);   // H-7, H-8, H-9
  m.addTypedPairing("C", "D");
  m.addTypedMating("C", "B", 3);   // H-10, H-11, H-12
  ASSERT_EQ(m.listOffspring.size(), 3u);
  EXPECT_EQ(s.genes.lists.pairOffspring, (IntList{3, 7, 0, 0, 3, 10}));
  m.chkOffspring_Click(true);
  const float full = s.demog.ageStructure().AxMale[0];
  EXPECT_EQ(full, 3.0f);

  // One withdrawal on its own first: its three offspring leave age class 0.
  s.library.calls.clear();
  m.removePairing(2);
  EXPECT_EQ(s.takes(), (std::vector<std::string>{"H-10", "H-11", "H-12"}));
  EXPECT_EQ(s.demog.ageStructure().AxMale[0], 1.5f);
  EXPECT_EQ(s.demog.ageStructure().AxFemaleChange[0], 1.5f);
  m.addTypedMating("C", "B", 3);   // H-13 .. H-15, pair 2 again

  s.library.calls.clear();
  s.library.queries = 0;
  m.lblResetPairings_Click();
  EXPECT_EQ(s.takes(), (std::vector<std::string>{"H-13", "H-14", "H-15", "H-7", "H-8", "H-9"}));
  // The gene drop, then the previews of the refilled lists' first rows.
  ASSERT_GE(s.library.calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(s.library.calls.end() - 3, s.library.calls.end()),
            (std::vector<std::string>{"redrop", "tryn", "vbcull1"}));
  EXPECT_EQ(s.library.queries, 4 * 4) << "one refill of the four animals";
  EXPECT_TRUE(m.listOffspring.empty());
  EXPECT_TRUE(m.offspringIds.empty());
  EXPECT_EQ(s.genes.lists.pairIDs, TextList{""});
  EXPECT_EQ(s.genes.lists.pairOffspring, IntList{0});
  EXPECT_EQ(s.window.numPairs, 0);
  EXPECT_EQ(s.window.numOffspring, 0);
  EXPECT_EQ(s.window.nextOffspring, 16) << "numbers are never used twice";
  for (const char* id : {"A", "B", "C", "D"}) EXPECT_EQ(s.pairCount(id), 0) << id;
  EXPECT_EQ(m.labels["lblNumPairs"], "# Pairs = 0");
  EXPECT_EQ(s.demog.ageStructure().AxMale[0], 0.0f)
      << "a typed mating puts nothing into the age tables, so its withdrawal takes nothing out";
  EXPECT_EQ(s.overview[kw::OverviewLabel::lblRecommend].caption, "no");
  EXPECT_EQ(s.overview[kw::OverviewLabel::lblRecommend].colour, kRed);
}

// "Remove" with no row chosen withdraws nothing but still runs the gene drop,
// refills the lists and previews their first rows; a row past the end is no
// row.
TEST(Withdrawal, RemoveWithNothingSelectedOnlyRedropsAndRefills) {
  struct Case {
    int row;
    int pairs;
    const char* recommend;
  };
  for (const Case c : {Case{-1, 1, "done!"}, Case{5, 1, "done!"}, Case{-1, 0, "no"}}) {
    Small s;
    PairingModel& m = s.model;
    if (c.pairs) {
      m.VSMate1.current = m.VSMate2.current = 0;
      m.cmdAcceptPairing_Click();
    }
    s.library.calls.clear();
    s.library.queries = 0;
    m.lblRemovePairing_Click(c.row);
    EXPECT_EQ(m.listOffspring.size(), size_t(c.pairs)) << c.row;
    EXPECT_EQ(s.window.numPairs, c.pairs) << c.row;
    EXPECT_EQ(s.library.calls, (std::vector<std::string>{"redrop", "tryn", "vbcull1"})) << c.row;
    EXPECT_GT(s.library.queries, 0) << c.row;
    EXPECT_EQ(s.overview[kw::OverviewLabel::lblRecommend].caption, c.recommend) << c.row;
  }
}

// While no session is open (a new analysis on its way) nothing reaches the
// library: no preview, decision, withdrawal, gene drop or refill. A
// withdrawal then changes the bookkeeping alone, which the next load books.
TEST(Withdrawal, WithoutASessionNothingReachesTheLibrary) {
  Small s;
  PairingModel& m = s.model;
  m.addTypedMating("A", "B", 3);
  s.window.libOpen = false;
  s.library.calls.clear();
  s.library.queries = 0;

  m.previewMating(0, 0);
  m.previewCull(0);
  m.VSMate1.current = m.VSMate2.current = 0;
  m.cmdAcceptMating_Click();
  m.cmdAcceptPairing_Click();
  m.fillCullGrid();
  m.cmdCull_Click({0});
  m.refillPairings();
  m.refillCulling();
  m.lblRemovePairing_Click(0);
  EXPECT_TRUE(s.library.calls.empty()) << s.library.calls.front();
  EXPECT_EQ(s.library.queries, 0);
  EXPECT_TRUE(s.host.messages.empty()) << s.host.messages.front();
  EXPECT_TRUE(m.listOffspring.empty());
  EXPECT_EQ(s.window.numOffspring, 0);
  EXPECT_EQ(s.genes.lists.pairIDs, TextList{""});
  EXPECT_TRUE(m.listCulled.empty());
}

// "Reset cullings" puts each removed animal back by the sex letter of its
// sex-and-age code: a male into the male tables, a female into the female
// ones, any other letter half into each; then the session closes.
TEST(ResetCullingsBySex, EachRemovalGoesBackWhereItWasTakenFrom) {
  struct Case {
    const char* sex;
    float male, female;
  };
  for (const Case c : {Case{"M", 1, 0}, Case{"m", 1, 0}, Case{"F", 0, 1}, Case{"U", 0.5f, 0.5f}}) {
    Small s;
    s.genes.individuals.insert(s.genes.individuals.end() - 1, animal("E", c.sex, 5));
    PairingModel& m = s.model;
    m.fillCullGrid();
    m.chkCull_Click(true);
    m.cmdCull_Click({rowOf(m.VSCullCurrent, "E")});
    ASSERT_EQ(m.listCulled.size(), 1u) << c.sex;
    EXPECT_EQ(m.listCulled[0].code, 5000 + c.sex[0]) << c.sex;
    const AgeStructure& a = s.demog.ageStructure();
    EXPECT_EQ(a.AxMale[5], -c.male) << c.sex;
    EXPECT_EQ(a.AxFemaleChange[5], -c.female) << c.sex;

    m.lblResetCull_Click();
    for (const auto* t : {&a.AxMale, &a.AxMaleChange, &a.AxFemale, &a.AxFemaleChange})
      EXPECT_EQ((*t)[5], 0.0f) << c.sex;
    EXPECT_TRUE(m.listCulled.empty());
    EXPECT_EQ(s.genes.lists.cullIDs, TextList{""});
    EXPECT_EQ(s.library.calls.back(), "close");
    EXPECT_FALSE(s.window.libOpen);
  }
}

// ------------------------------------------------------------------ the real engine and library

namespace {

bool waitForLoad(Rig& r) {
  QElapsedTimer t;
  t.start();
  while (r.ws->run().pending() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !r.ws->run().pending() && r.ws->window().libOpen;
}

std::vector<std::string> values(const std::string& answer) {
  return answer.size() < 8 ? std::vector<std::string>{} : genetics::splitTrim(answer.substr(8), ';');
}

// The session's N: the removal preview answers it unchanged.
double sessionN(Rig& r) {
  const auto v = values(r.library.vbcull1(r.ws->model().individuals[1].ID));
  return v.size() > 4 ? std::stod(v[4]) : -1.0;
}

// The summary strip, without the previews.
std::map<std::string, std::string> summary(const PairingModel& m) {
  std::map<std::string, std::string> s;
  for (const char* n : {"lblGenesN", "lblNumPairs", "lblGD", "lblMK", "lblMeanF", "lblfge", "lblPercentKnown"})
    s[n] = m.labels.at(n);
  return s;
}

// Rows of the removal list of this sex, the lowest mean kinship first out.
std::vector<std::string> ofSex(const PairingModel& m, const char* sex) {
  std::vector<std::string> ids;
  for (const auto& row : m.VSCullCurrent.rows)
    if (row[1] == sex && row[2] != "0.500") ids.push_back(row[0]);
  return ids;
}

// The four age tables equal those given.
void expectTables(const AgeStructure& got, const AgeStructure& want, const char* when) {
  for (auto t : {&AgeStructure::AxMale, &AgeStructure::AxFemale, &AgeStructure::AxMaleChange,
                 &AgeStructure::AxFemaleChange})
    EXPECT_EQ(got.*t, want.*t) << when;
}

// The loris population analysed with both boxes ticked, so that the
// decisions enter the age tables.
void analyseWithBothBoxes(Rig& r) {
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  r.model->chkOffspring_Click(true);
  r.model->chkCull_Click(true);
}

// Saves the project, closes it, opens it again and waits for the results.
void saveAndOpenAgain(Rig& r) {
  const std::string path = r.dir.file("pop.kwf");
  ASSERT_TRUE(r.session.saveProject(path));
  r.session.closeProject();
  ASSERT_EQ(r.session.openProject(path), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(waitForLoad(r)) << (r.messages.shown.empty() ? "" : r.messages.shown[0]);
}

// The pairs as a load lists them: booked again by identifier, a pairing
// has one blank after the semicolon where the mate lists gave it four.
std::vector<std::string> bookedAgain(std::vector<std::string> shown) {
  const std::string chosenInTheLists = ";    F = ";
  for (std::string& e : shown)
    if (const size_t at = e.find(chosenInTheLists); at != std::string::npos)
      e.replace(at, chosenInTheLists.size(), "; F = ");
  return shown;
}

// Both boxes cleared take out of the age tables exactly what went in.
void clearBothBoxes(Rig& r, const AgeStructure& before) {
  r.model->chkOffspring_Click(false);
  r.model->chkCull_Click(false);
  expectTables(r.demog.ageStructure(), before, "both boxes cleared");
}

}  // namespace

// Withdrawing a pairing asks nothing of the session; withdrawing a mating
// takes its offspring out of it, so that the session's N and the summary
// are the figures before the mating, the age tables lose what the mating
// put in, and the culling file holds the removals in force only. The
// library's next removal lands after them.
TEST(Withdrawal, AMatingLeavesTheSessionAsItWasBeforeIt) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  const std::vector<std::string> males = ofSex(m, "M");
  ASSERT_GE(males.size(), 2u);

  m.cmdCull_Click({rowOf(m.VSCullCurrent, males[0])});
  ASSERT_EQ(m.listCulled.size(), 1u);
  m.chkOffspring_Click(true);
  const AgeStructure ages = r.demog.ageStructure();
  const auto before = summary(m);
  const double n = sessionN(r);
  ASSERT_GT(n, 0);

  // A pairing: withdrawn without the library.
  m.VSMate1.current = m.VSMate2.current = 0;
  const std::string sire = m.VSMate1.rows[0][0];
  m.cmdAcceptPairing_Click();
  ASSERT_EQ(m.listOffspring.size(), 1u);
  EXPECT_EQ(r.ws->model().individuals[size_t(m.indexOfID(sire))].pairCount, 1);
  m.removePairing(0);
  EXPECT_EQ(r.ws->model().individuals[size_t(m.indexOfID(sire))].pairCount, 0);
  EXPECT_EQ(summary(m), before) << "only the pair count moved, and back";
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cullLines({males[0]}));
  EXPECT_EQ(r.session.project().labels[kw::OverviewLabel::lblRecommend].caption, "no");

  // A mating, then its withdrawal.
  m.VSMate1.current = m.VSMate2.current = 1;
  m.cmdAcceptMating_Click();
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  ASSERT_EQ(m.offspringIds.size(), 1u);
  const std::string child = m.offspringIds[0].at(0);
  EXPECT_GT(sessionN(r), n);
  EXPECT_NE(summary(m), before);
  EXPECT_EQ(r.demog.ageStructure().AxMale[0], ages.AxMale[0] + 0.5f);

  m.lblRemovePairing_Click(0);
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  EXPECT_EQ(sessionN(r), n);
  EXPECT_EQ(r.library.vbcull1(child), "Error: Animal is already dead.");
  EXPECT_EQ(summary(m), before);
  EXPECT_EQ(r.ws->window().numOffspring, 0);
  EXPECT_EQ(r.ws->window().numPairs, 0);
  EXPECT_TRUE(m.listOffspring.empty());
  EXPECT_EQ(r.demog.ageStructure().AxMale, ages.AxMale);
  EXPECT_EQ(r.demog.ageStructure().AxFemaleChange, ages.AxFemaleChange);
  EXPECT_EQ(r.ws->model().lists.cullIDs, TextList{males[0]});
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cullLines({males[0]}))
      << "the withdrawn offspring is no removal in force";

  m.cmdCull_Click({rowOf(m.VSCullCurrent, males[1])});
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cullLines({males[0], males[1]}));
}

// "Reset cullings" puts the removed animals back into the age tables they
// were taken out of (each by its sex: a male into the male tables, a female
// into the female ones), empties the culling file, closes the session and
// runs the analysis again; the load books the accepted pairs into the new
// session, so the lists, the counts, the age tables and the session agree,
// and a later withdrawal lowers the counts to 0, not below.
struct ResetCase {
  bool chkCull;
  bool selectionFlag;   // the load rebuilds the age tables from the analysed animals
};

class ResetCullings : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ResetCullings, PutsTheAnimalsBackAndBooksThePairsIntoTheNewSession) {
  const ResetCase c = GetParam();
  Rig r;
  r.ws->model().selectionFlag = c.selectionFlag;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  GenesModel& g = r.ws->model();
  const size_t animals = g.individuals.size();
  const AgeStructure base = r.demog.ageStructure();
  const double n0 = sessionN(r);

  m.chkOffspring_Click(true);
  m.VSMate1.current = m.VSMate2.current = 0;
  m.cmdAcceptMating_Click();
  m.VSMate1.current = m.VSMate2.current = 1;
  m.cmdAcceptPairing_Click();
  ASSERT_EQ(m.listOffspring.size(), 2u);
  const std::vector<std::string> pairsShown = m.listOffspring;
  const TextList pairs = g.lists.pairIDs;
  const auto withPairs = summary(m);
  const double n = sessionN(r);
  const AgeStructure withOffspring = r.demog.ageStructure();
  EXPECT_EQ(withOffspring.AxMale[0], base.AxMale[0] + 0.5f);

  m.chkCull_Click(c.chkCull);
  const std::string male = ofSex(m, "M").at(0), female = ofSex(m, "F").at(0);
  const int maleAge = g.individuals[size_t(m.indexOfID(male))].Age;
  const int femaleAge = g.individuals[size_t(m.indexOfID(female))].Age;
  m.cmdCull_Click({rowOf(m.VSCullCurrent, male), rowOf(m.VSCullCurrent, female)});
  ASSERT_EQ(m.listCulled.size(), 2u);
  const AgeStructure culled = r.demog.ageStructure();
  if (c.chkCull) {
    EXPECT_EQ(culled.AxMale[size_t(maleAge)], withOffspring.AxMale[size_t(maleAge)] - 1);
    EXPECT_EQ(culled.AxFemaleChange[size_t(femaleAge)], withOffspring.AxFemaleChange[size_t(femaleAge)] - 1);
  } else {
    EXPECT_EQ(culled.AxMale, withOffspring.AxMale);
  }

  m.lblResetCull_Click();
  // Put back at once, before the new run.
  EXPECT_EQ(r.demog.ageStructure().AxMale, withOffspring.AxMale);
  EXPECT_EQ(r.demog.ageStructure().AxFemale, withOffspring.AxFemale);
  EXPECT_EQ(r.demog.ageStructure().AxMaleChange, withOffspring.AxMaleChange);
  EXPECT_EQ(r.demog.ageStructure().AxFemaleChange, withOffspring.AxFemaleChange);
  EXPECT_TRUE(m.listCulled.empty());
  EXPECT_EQ(g.lists.cullIDs, TextList{""});
  EXPECT_FALSE(r.ws->window().libOpen);
  EXPECT_TRUE(r.ws->run().pending());
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), "") << "no undone removal stays in the culling file";

  // Between the two sessions the screens leave the library alone.
  r.library.asked.clear();
  const auto shown = m.labels;
  m.previewMating(0, 0);
  m.cmdAcceptMating_Click();
  m.refillPairings();
  EXPECT_TRUE(r.library.asked.empty());
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(m.labels, shown);

  ASSERT_TRUE(waitForLoad(r)) << (r.messages.shown.empty() ? "" : r.messages.shown[0]);
  EXPECT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  EXPECT_EQ(g.individuals.size(), animals) << "every animal is back";
  EXPECT_EQ(m.listOffspring, bookedAgain(pairsShown));
  EXPECT_EQ(g.lists.pairIDs, pairs);
  EXPECT_EQ(r.ws->window().numPairs, 2);
  EXPECT_EQ(r.ws->window().numOffspring, 1);
  ASSERT_EQ(m.offspringIds.size(), 2u);
  ASSERT_EQ(m.offspringIds[0].size(), 1u);
  EXPECT_GE(r.library.QtKinlibSession::vbgetmeankin(m.offspringIds[0][0]), 0.0) << "the new session's own offspring";
  EXPECT_EQ(summary(m), withPairs);
  EXPECT_EQ(sessionN(r), n);
  EXPECT_TRUE(m.listCulled.empty());
  EXPECT_EQ(r.demog.ageStructure().AxMale, withOffspring.AxMale) << "the offspring counted once";
  EXPECT_EQ(r.demog.ageStructure().AxFemale, withOffspring.AxFemale);
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), "");

  m.lblResetPairings_Click();
  EXPECT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  EXPECT_EQ(r.ws->window().numPairs, 0);
  EXPECT_EQ(r.ws->window().numOffspring, 0);
  EXPECT_EQ(sessionN(r), n0);
  EXPECT_EQ(r.demog.ageStructure().AxMale[0], base.AxMale[0]);
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), "");
}

INSTANTIATE_TEST_SUITE_P(Boxes, ResetCullings,
                         ::testing::Values(ResetCase{true, false}, ResetCase{false, false}, ResetCase{true, true}),
                         [](const auto& info) {
                           return std::string(info.param.chkCull ? "Ticked" : "Unticked") +
                                  (info.param.selectionFlag ? "Rebuilt" : "Kept");
                         });

// Saving and opening the project again books the saved decisions into the
// new session: the age tables the project kept already hold them as the
// boxes put them there, so they come back exactly as saved, the boxes with
// them, and a box cleared afterwards takes out exactly what went in.
TEST(Reopen, TheAgeTablesAreTheSavedOnes) {
  Rig r;
  ASSERT_NO_FATAL_FAILURE(analyseWithBothBoxes(r));
  PairingModel& m = *r.model;
  m.VSMate1.current = m.VSMate2.current = 0;
  m.cmdAcceptMating_Click();
  m.VSMate1.current = m.VSMate2.current = 1;
  m.cmdAcceptPairing_Click();
  m.cmdCull_Click({rowOf(m.VSCullCurrent, ofSex(m, "F").at(0))});
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(r.session.project().windows.chkOffspring, 1);
  EXPECT_EQ(r.session.project().windows.chkCull, 1);

  const AgeStructure saved = r.demog.ageStructure();
  const auto shown = summary(m);
  const std::vector<std::string> pairsShown = m.listOffspring;
  const std::string cul = kwtest::readBytes(r.dir.file("pop.cul"));
  const std::string path = r.dir.file("pop.kwf");
  ASSERT_TRUE(r.session.saveProject(path));
  r.session.closeProject();
  EXPECT_TRUE(m.listOffspring.empty());
  // The demography block brings the saved tables back (this demography is
  // not a workspace: its tables simply stay).
  ASSERT_EQ(r.session.openProject(path), kw::ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(waitForLoad(r)) << (r.messages.shown.empty() ? "" : r.messages.shown[0]);
  EXPECT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];

  EXPECT_TRUE(m.chkOffspring);
  EXPECT_TRUE(m.chkCull);
  EXPECT_EQ(m.listOffspring, bookedAgain(pairsShown));
  ASSERT_EQ(m.listCulled.size(), 1u);
  EXPECT_EQ(summary(m), shown);
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cul);
  expectTables(r.demog.ageStructure(), saved, "opened again");

  m.chkOffspring_Click(false);
  EXPECT_EQ(r.demog.ageStructure().AxMale[0], saved.AxMale[0] - 0.5f);
  m.chkCull_Click(false);
  m.chkCull_Click(true);
  m.chkOffspring_Click(true);
  EXPECT_EQ(r.demog.ageStructure().AxMale, saved.AxMale);
  EXPECT_EQ(r.demog.ageStructure().AxFemale, saved.AxFemale);
}

// Decisions booked by identifier under ticked boxes (a typed mating, an
// imported pairing file and culling file) enter the age tables as the others
// do, so that the tables saved follow the ledger saved: the project opened
// again takes out exactly what went in when a box is cleared.
TEST(Reopen, DecisionsByIdentifierFollowTheBoxesAcrossSaving) {
  Rig r;
  ASSERT_NO_FATAL_FAILURE(analyseWithBothBoxes(r));
  PairingModel& m = *r.model;
  const AgeStructure before = r.demog.ageStructure();
  const std::string sire = m.VSMate1.rows.at(1)[0], dam = m.VSMate2.rows.at(1)[0];
  const std::string female = ofSex(m, "F").at(0);
  const size_t age = size_t(r.ws->model().individuals[size_t(m.indexOfID(female))].Age);
  ASSERT_TRUE(m.acceptTypedMating(sire, dam));
  importPairs(m, r.dir.write("more.prs", sire + " x " + dam + " 1\r\n"));
  importCulls(m, r.dir.write("more.cul", cullLines({female})));
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  ASSERT_EQ(r.ws->window().numOffspring, 2);
  ASSERT_EQ(m.listCulled.size(), 1u);
  EXPECT_EQ(r.demog.ageStructure().AxMale[0], before.AxMale[0] + 1.0f);
  EXPECT_EQ(r.demog.ageStructure().AxFemaleChange[age], before.AxFemaleChange[age] + (age == 0 ? 0.0f : -1.0f));

  const AgeStructure saved = r.demog.ageStructure();
  ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(r));
  EXPECT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  ASSERT_EQ(r.ws->window().numOffspring, 2);
  ASSERT_EQ(m.listCulled.size(), 1u);
  expectTables(r.demog.ageStructure(), saved, "opened again");
  clearBothBoxes(r, before);
}

// A new run of the analysis while decisions stand (new data, the guided
// steps) books them into the new session, as the opening of a saved project
// does, those taken in the old session while the run is under way too: the
// lists, the summary, the age tables and the culling file are those before
// the load, and a project saved afterwards opens with what was on show, its
// boxes cleared then taking out exactly what went in.
TEST(Rerun, TheDecisionsStandInTheNewSession) {
  Rig r;
  ASSERT_NO_FATAL_FAILURE(analyseWithBothBoxes(r));
  PairingModel& m = *r.model;
  const AgeStructure before = r.demog.ageStructure();
  m.VSMate1.current = m.VSMate2.current = 0;
  m.cmdAcceptMating_Click();
  ASSERT_TRUE(r.ws->genesInit2("pop", false));
  ASSERT_TRUE(r.ws->window().libOpen) << "the old session stays until the load";
  m.cmdCull_Click({rowOf(m.VSCullCurrent, ofSex(m, "F").at(0))});
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  ASSERT_EQ(m.listCulled.size(), 1u);
  const auto shown = summary(m);
  const std::vector<std::string> pairsShown = m.listOffspring;
  const AgeStructure decided = r.demog.ageStructure();
  const std::string cul = kwtest::readBytes(r.dir.file("pop.cul"));

  ASSERT_TRUE(waitForLoad(r)) << (r.messages.shown.empty() ? "" : r.messages.shown[0]);
  EXPECT_TRUE(r.messages.shown.empty()) << r.messages.shown[0];
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(m.listOffspring, pairsShown);
  ASSERT_EQ(m.listCulled.size(), 1u);
  EXPECT_EQ(summary(m), shown);
  EXPECT_EQ(r.ws->window().numPairs, 1);
  expectTables(r.demog.ageStructure(), decided, "after the run");
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cul);

  ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(r));
  EXPECT_EQ(m.listOffspring, pairsShown);
  EXPECT_EQ(summary(m), shown);
  clearBothBoxes(r, before);
}

// The full reset of the workspace takes out of the age tables exactly what
// the decisions put there. With both boxes ticked an interactive mating and
// removal enter the tables, and so do a mating typed by identifier and an
// imported removal; the reset takes all of them back.
TEST(GenesReset, TheAgeTablesAreThoseBeforeAnyDecision) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  const AgeStructure before = r.demog.ageStructure();
  m.chkOffspring_Click(true);
  m.chkCull_Click(true);
  m.VSMate1.current = m.VSMate2.current = 0;
  m.cmdAcceptMating_Click();
  m.cmdCull_Click({rowOf(m.VSCullCurrent, ofSex(m, "M").at(0))});
  const AgeStructure interactive = r.demog.ageStructure();
  ASSERT_NE(interactive.AxMale, before.AxMale);

  ASSERT_TRUE(m.acceptTypedMating(m.VSMate1.rows.at(1)[0], m.VSMate2.rows.at(1)[0]));
  const std::string female = ofSex(m, "F").at(0);
  const size_t age = size_t(r.ws->model().individuals[size_t(m.indexOfID(female))].Age);
  importCulls(m, r.dir.write("more.cul", cullLines({female})));
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  ASSERT_EQ(r.ws->window().numOffspring, 2);
  ASSERT_EQ(m.listCulled.size(), 2u);
  ASSERT_EQ(r.demog.ageStructure().AxMale[0], interactive.AxMale[0] + 0.5f) << "booked by identifier: in the tables too";
  ASSERT_EQ(r.demog.ageStructure().AxFemale[age], interactive.AxFemale[age] - (age == 0 ? 0.5f : 1.0f));

  r.ws->genesReset();
  auto tablesAreThoseBefore = [&](const char* when) { expectTables(r.demog.ageStructure(), before, when); };
  tablesAreThoseBefore("after the reset");
  ASSERT_TRUE(waitForLoad(r)) << (r.messages.shown.empty() ? "" : r.messages.shown[0]);
  EXPECT_TRUE(m.listCulled.empty());
  EXPECT_TRUE(m.listOffspring.empty());
  tablesAreThoseBefore("after the new run's load");
}

// The three labels on the pages take the decisions back. KW_SHOTS=<folder>
// also saves a picture of each page afterwards.
TEST(UndoLabels, ClickingThemWithdrawsAndResets) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("parents")));
  ShownPages pages(*r.model);
  PairingPage& mates = pages.mates;
  CullPage& culls = pages.culls;
  auto* lblRemovePairing = mates.findChild<QLabel*>("lblRemovePairing");
  auto* lblResetPairings = mates.findChild<QLabel*>("lblResetPairings");
  auto* lblResetCull = culls.findChild<QLabel*>("lblResetCull");
  ASSERT_TRUE(lblRemovePairing && lblResetPairings && lblResetCull);
  EXPECT_EQ(lblRemovePairing->text(), "Remove");
  EXPECT_EQ(lblResetPairings->text(), "Reset pairings");
  EXPECT_EQ(lblResetCull->text(), "Reset cullings");

  for (int i = 0; i < 3; ++i) QTest::mouseClick(mates.cmdAcceptPairing, Qt::LeftButton);
  ASSERT_EQ(mates.listOffspring->count(), 3);
  mates.listOffspring->setCurrentRow(1);
  const QString last = mates.listOffspring->item(2)->text();
  QTest::mouseClick(lblRemovePairing, Qt::LeftButton);
  ASSERT_EQ(mates.listOffspring->count(), 2);
  EXPECT_EQ(mates.listOffspring->item(1)->text(), last);
  if (const char* dir = std::getenv("KW_SHOTS")) mates.grab().save(QString(dir) + "/pairing-withdrawn.png");
  QTest::mouseClick(lblResetPairings, Qt::LeftButton);
  EXPECT_EQ(mates.listOffspring->count(), 0);

  QTest::mouseClick(culls.cmdCull, Qt::LeftButton);
  ASSERT_EQ(culls.listCulled->count(), 1);
  QTest::mouseClick(lblResetCull, Qt::LeftButton);
  EXPECT_EQ(culls.listCulled->count(), 0);
  EXPECT_TRUE(r.ws->run().pending());
  ASSERT_TRUE(waitForLoad(r));
  EXPECT_EQ(r.ws->model().lists.cullIDs, TextList{""});
  culls.showModel();
  if (const char* dir = std::getenv("KW_SHOTS")) culls.grab().save(QString(dir) + "/removal-reset.png");
}

// Every trial offspring keeps its row in the library's table, withdrawn or
// not, and the table holds the analysed animals and 500 more (the program
// never asks the library for fewer). Once no row is left, Create offspring
// says so plainly with the way on, and books nothing; saving the project
// and opening it again frees the rows, books the kept decisions again, and
// the next mating is booked.
TEST(Withdrawal, OnceNoMoreOffspringFitTheKeeperIsToldHowToGoOn) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("loris")));
  PairingModel& m = *r.model;
  // A mating and a removal that stand throughout.
  m.VSMate1.current = m.VSMate2.current = 1;
  m.cmdAcceptMating_Click();
  m.cmdCull_Click({rowOf(m.VSCullCurrent, ofSex(m, "F").at(0))});
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  ASSERT_EQ(m.listOffspring.size(), 1u);
  const std::vector<std::string> kept = m.listOffspring;
  const TextList pairs = r.ws->model().lists.pairIDs;
  const auto shown = summary(m);

  int withdrawn = 0;
  for (; withdrawn < 700; ++withdrawn) {
    m.VSMate1.current = m.VSMate2.current = 0;
    m.cmdAcceptMating_Click();
    if (!r.host.messages.empty()) break;
    ASSERT_EQ(m.listOffspring.size(), 2u) << withdrawn;
    m.lblRemovePairing_Click(1);
  }
  EXPECT_EQ(withdrawn, 499) << "the kept offspring holds one row";
  EXPECT_EQ(r.host.messages, std::vector<std::string>{kNoRoomForOffspringMessage});
  EXPECT_EQ(m.listOffspring, kept) << "nothing booked";
  EXPECT_EQ(r.ws->model().lists.pairIDs, pairs);
  EXPECT_EQ(r.ws->window().numPairs, 1);
  EXPECT_EQ(r.ws->window().numOffspring, 1);
  EXPECT_EQ(summary(m), shown);

  r.host.messages.clear();
  ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(r)) << (r.messages.shown.empty() ? "" : r.messages.shown[0]);
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(m.listOffspring, kept);
  EXPECT_EQ(m.listCulled.size(), 1u);
  m.VSMate1.current = m.VSMate2.current = 0;
  m.cmdAcceptMating_Click();
  EXPECT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(m.listOffspring.size(), 2u);
}
