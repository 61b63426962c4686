// Pairs given by identifier over the real engine and library: the typed-pair
// window's evaluation and acceptances, and the operations that the replay,
// the pairing-file import and that window share. Each test runs in its own
// process (the library keeps one session per process).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "kinlib.h"
#include "pairing/TypedPair.h"
#include "pairing_rig.h"
#include "shell/Helpers.h"

using namespace pairingtest;

namespace {

const std::string kOverLong(KINLIB_MAX_ID_LENGTH + 1, '1');

// The figures shown after an evaluation: what the library's what-if answers,
// against the summary captions on show.
void expectEvaluated(const TypedPair& t, const PairingModel& m, const std::string& answer) {
  const auto v = genetics::splitTrim(std::string_view(answer).substr(8), ';');
  ASSERT_EQ(v.size(), 7u) << answer;
  EXPECT_TRUE(t.validPair);
  EXPECT_EQ(t.labels.at("lblMateF"), "F = " + v[0]) << "as the library wrote it";
  EXPECT_EQ(t.labels.at("lblMateGD"), "GD = " + fixed(kw::ToDouble(v[1]), 4));
  EXPECT_EQ(t.labels.at("lblMateGV"), "GV = " + fixed(kw::ToDouble(v[2]), 4));
  EXPECT_EQ(t.labels.at("lblMatefge"), "fge = " + fixed(kw::ToDouble(v[3]), 2));
  auto shown = [&](const char* name, size_t prefix) { return kw::ToSingle(m.labels.at(name).substr(prefix)); };
  EXPECT_EQ(t.labels.at("lblMateDGD"), "GD = " + difference(kw::ToSingle(v[1]), shown("lblGD", 5), 4));
  EXPECT_EQ(t.labels.at("lblMateDGV"), "GV = " + difference(kw::ToSingle(v[2]), shown("lblMeanF", 5), 4));
  EXPECT_EQ(t.labels.at("lblMateDfge"), "fge = " + difference(kw::ToSingle(v[3]), shown("lblfge", 6), 2));
}

void expectBare(const TypedPair& t) {
  EXPECT_FALSE(t.validPair);
  const std::map<std::string, std::string> bare = {
      {"lblMateF", "F = "},   {"lblMateGD", "GD = "},  {"lblMateDGD", "GD = "}, {"lblMateGV", "GV = "},
      {"lblMateDGV", "GV = "}, {"lblMatefge", "fge = "}, {"lblMateDfge", "fge = "}};
  EXPECT_EQ(t.labels, bare);
}

}  // namespace

// Typing evaluates the pair on every change once both boxes hold text; a
// partial identifier fails quietly; emptying a box, or an identifier longer
// than the library's, clears the evaluation without asking the library, so
// the accept actions refuse instead of handing it on.
TEST(TypedPair, EvaluatesEachChangeAndAcceptsOnlyAnEvaluatedPair) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("parents")));
  PairingModel& m = *r.model;
  const std::string sire = m.VSMate1.rows[0][0], dam = m.VSMate2.rows[0][0];
  TypedPair t(m);
  EXPECT_FALSE(t.validPair);
  EXPECT_EQ(t.labels.at("lblMateGV"), "GV =");

  r.library.pairs.clear();
  t.textChanged(sire, "");
  EXPECT_TRUE(r.library.pairs.empty()) << "a sire alone evaluates nothing";
  t.textChanged(sire, dam.substr(0, 1));
  EXPECT_EQ(r.library.pairs, std::vector<std::string>{"tryn " + sire + "," + dam.substr(0, 1)});
  expectBare(t);
  t.textChanged(sire, dam);
  expectEvaluated(t, m, r.library.QtKinlibSession::tryn(sire, dam));
  EXPECT_TRUE(r.host.messages.empty()) << "an evaluation shows no message";

  const TextList none{""};
  for (auto [s, d] : {std::pair{std::string(), dam}, {sire, std::string()}, {kOverLong, dam}, {sire, kOverLong}}) {
    t.textChanged(sire, dam);
    ASSERT_TRUE(t.validPair);
    r.library.pairs.clear();
    t.textChanged(s, d);
    EXPECT_TRUE(r.library.pairs.empty()) << "'" << s << "' & '" << d << "' reached the library";
    expectBare(t);
    r.host.messages.clear();
    EXPECT_FALSE(t.cmdAcceptMating_Click());
    EXPECT_FALSE(t.cmdAcceptPair_Click());
    EXPECT_EQ(r.host.messages, (std::vector<std::string>(2, kInvalidPairMessage)));
    EXPECT_TRUE(r.library.pairs.empty());
    EXPECT_EQ(r.ws->model().lists.pairIDs, none);
    EXPECT_TRUE(m.listOffspring.empty());
  }
}

// Create offspring books the typed mating (twice for two clicks), Pair only a
// pairing, and with a litter size of 0 Create offspring books a pairing. The
// summary and the list of pairs change and are shown; the mate lists are not
// refilled, and a new evaluation measures against the changed summary.
TEST(TypedPair, AcceptancesBookThePairWithoutRefillingTheLists) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("parents")));
  PairingModel& m = *r.model;
  GenesModel& g = r.ws->model();
  const std::string sire = m.VSMate1.rows[0][0], dam = m.VSMate2.rows[0][0];
  const ListGrid sires = m.VSMate1, dams = m.VSMate2;
  const AgeStructure ages = r.demog.ageStructure();
  const auto recommend = r.session.project().labels[kw::OverviewLabel::lblRecommend];
  const std::string gd = m.labels.at("lblGD");
  TypedPair t(m);
  t.textChanged(sire, dam);
  ASSERT_TRUE(t.validPair);

  r.host.changes = 0;
  ASSERT_TRUE(t.cmdAcceptMating_Click());
  ASSERT_TRUE(t.cmdAcceptMating_Click());
  ASSERT_TRUE(t.cmdAcceptPair_Click());
  g.litterSize = 0;
  ASSERT_TRUE(t.cmdAcceptMating_Click());
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(r.host.changes, 4) << "each acceptance is shown";

  ASSERT_EQ(m.listOffspring.size(), 4u);
  // A pairing by identifier is listed as a mating is, one blank after the
  // semicolon (a pairing chosen in the mate lists has four).
  const std::string pairing = sire + " & " + dam + "; F = ";
  EXPECT_EQ(m.listOffspring[0].rfind(sire + " & " + dam + "; F = ", 0), 0u) << m.listOffspring[0];
  EXPECT_EQ(m.listOffspring[1].rfind(sire + " & " + dam + "; F = ", 0), 0u) << m.listOffspring[1];
  EXPECT_EQ(m.listOffspring[2].rfind(pairing, 0), 0u) << m.listOffspring[2];
  EXPECT_EQ(m.listOffspring[3].rfind(pairing, 0), 0u) << m.listOffspring[3];
  EXPECT_EQ(g.lists.pairIDs, (TextList{sire, dam, sire, dam, sire, dam, sire, dam}));
  EXPECT_EQ(g.lists.pairOffspring[0], 1);
  EXPECT_EQ(g.lists.pairOffspring[2], 1);
  EXPECT_EQ(g.lists.pairOffspring[3], g.lists.pairOffspring[1] + 1);
  EXPECT_EQ(std::vector<int16_t>(g.lists.pairOffspring.begin() + 4, g.lists.pairOffspring.end()),
            (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(r.ws->window().numPairs, 4);
  EXPECT_EQ(r.ws->window().numOffspring, 2);
  EXPECT_EQ(m.labels.at("lblNumPairs"), "# Pairs = 4");
  EXPECT_NE(m.labels.at("lblGD"), gd);
  EXPECT_EQ(g.individuals[size_t(m.indexOfID(sire))].pairCount, 4);

  // Nothing else of a decision from the lists happens.
  EXPECT_EQ(m.VSMate1.rows, sires.rows);
  EXPECT_EQ(m.VSMate1.red, sires.red);
  EXPECT_EQ(m.VSMate2.red, dams.red);
  EXPECT_EQ(r.demog.ageStructure().AxMale, ages.AxMale);
  EXPECT_EQ(r.demog.ageStructure().AxFemale, ages.AxFemale);
  EXPECT_EQ(r.session.project().labels[kw::OverviewLabel::lblRecommend].caption, recommend.caption);

  // The next change evaluates against the summary as it now stands.
  t.textChanged(sire + " ", dam);
  expectEvaluated(t, m, r.library.QtKinlibSession::tryn(sire + " ", dam));
}

// The operations by identifier: a litter of 0 is a pairing, any other count
// books exactly that many offspring (the session's own number per mating,
// as often as it takes), and a count that is no whole number of the
// session's litters is refused with a message and books nothing; a pair the
// library refuses, and identifiers it cannot take, book nothing.
class TypedMating : public ::testing::TestWithParam<int> {};

TEST_P(TypedMating, LitterCountsAndRefusals) {
  const int perMating = GetParam();
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("parents"), "L=" + std::to_string(perMating)));
  PairingModel& m = *r.model;
  GenesModel& g = r.ws->model();
  GenesWindowState& w = r.ws->window();
  const std::string sire = m.VSMate1.rows[0][0], dam = m.VSMate2.rows[0][0];

  size_t booked = 0;
  int16_t offspring = 0;
  for (const int16_t litter : {int16_t(1), int16_t(0), int16_t(3), int16_t(6)}) {
    SCOPED_TRACE("litter " + std::to_string(litter));
    const int16_t next = w.nextOffspring;
    const std::string gd = m.labels.at("lblGD");
    const TextList pairs = g.lists.pairIDs;
    r.library.pairs.clear();
    r.host.messages.clear();
    m.addTypedMating(sire, dam, litter);
    if (litter % perMating != 0) {
      EXPECT_EQ(r.host.messages, std::vector<std::string>{"The mating " + sire + " x " + dam + " was not booked: " +
                                                          std::to_string(litter) +
                                                          " offspring, which is not a whole number of litters of " +
                                                          std::to_string(perMating) + "."});
      EXPECT_TRUE(r.library.pairs.empty()) << "nothing reaches the library";
      EXPECT_EQ(m.listOffspring.size(), booked);
      EXPECT_EQ(g.lists.pairIDs, pairs);
      EXPECT_EQ(m.labels.at("lblGD"), gd);
      continue;
    }
    ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
    EXPECT_EQ(r.library.pairs.size(), size_t(litter == 0 ? 1 : litter / perMating));
    ++booked;
    ASSERT_EQ(m.listOffspring.size(), booked);
    const size_t k = booked - 1;
    const std::string row = sire + " & " + dam + (litter > 1 ? " x " + std::to_string(litter) : "") + "; F = ";
    EXPECT_EQ(m.listOffspring[k].rfind(row, 0), 0u) << m.listOffspring[k];
    ASSERT_EQ(g.lists.pairOffspring.size(), 2 * booked);
    EXPECT_EQ(g.lists.pairOffspring[2 * k], litter);
    EXPECT_EQ(g.lists.pairOffspring[2 * k + 1], litter > 0 ? next : 0);
    ASSERT_EQ(m.offspringIds[k].size(), size_t(litter));
    if (litter > 0) {
      EXPECT_EQ(m.offspringIds[k][0], "H-" + std::to_string(g.lists.pairOffspring[2 * k + 1]));
    }
    offspring = int16_t(offspring + litter);
    EXPECT_EQ(w.numOffspring, offspring);
    EXPECT_EQ(w.nextOffspring, next + litter);
    EXPECT_EQ(m.labels.at("lblGD") == gd, litter == 0) << "only a mating changes the figures";
  }
  r.host.messages.clear();
  ASSERT_EQ(m.listOffspring.size(), perMating == 1 ? 4u : 3u);
  EXPECT_EQ(w.numPairs, int16_t(booked));

  // Refusals: the library's ("There is a strange error!!") and, without a
  // call, identifiers it cannot take.
  const auto labels = m.labels;
  const TextList pairs = g.lists.pairIDs;
  const IntList counts = g.lists.pairOffspring;
  const int16_t next = w.nextOffspring;
  r.library.pairs.clear();
  m.addTypedMating("nobody", dam, int16_t(perMating));
  m.addTypedPairing(sire, "nobody");
  EXPECT_EQ(r.host.messages, (std::vector<std::string>(2, kAcceptErrorMessage)));
  EXPECT_EQ(r.library.pairs.size(), 2u);
  r.library.pairs.clear();
  for (auto [s, d] : {std::pair{std::string(), dam}, {sire, std::string()}, {kOverLong, dam}, {sire, kOverLong}}) {
    m.addTypedMating(s, d, 1);
    m.addTypedMating(s, d, 0);
    m.addTypedPairing(s, d);
    EXPECT_FALSE(m.acceptTypedMating(s, d));
    EXPECT_FALSE(m.acceptTypedPairing(s, d));
  }
  EXPECT_TRUE(r.library.pairs.empty()) << r.library.pairs[0];
  EXPECT_EQ(r.host.messages.size(), 2u) << "the caller says what it refused";
  EXPECT_EQ(m.listOffspring.size(), booked);
  EXPECT_EQ(g.lists.pairIDs, pairs);
  EXPECT_EQ(g.lists.pairOffspring, counts);
  EXPECT_EQ(w.numPairs, int16_t(booked));
  EXPECT_EQ(w.nextOffspring, next);
  EXPECT_EQ(m.labels, labels);
}

INSTANTIATE_TEST_SUITE_P(OffspringPerMating, TypedMating, ::testing::Values(1, 3));

// The population figures of a library answer (all but the pair's F).
std::vector<double> figures(const std::string& answer) {
  std::vector<double> v;
  const auto parts = genetics::splitTrim(std::string_view(answer).substr(8), ';');
  for (size_t i = 1; i < parts.size(); ++i) v.push_back(kw::ToDouble(parts[i]));
  return v;
}

// A mating the session can hold only in part (600 offspring per mating, room
// for 500) is refused whole, with the message that no more offspring fit:
// the offspring made before the refusal leave the session again, so its
// figures, the lists and the culling file are those before the attempt, and
// the next mating's preview is measured against them.
TEST(Booking, AMatingRefusedPartWayLeavesTheSessionAsItWas) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("parents"), "L=600"));
  PairingModel& m = *r.model;
  const GenesModel& g = r.ws->model();
  const std::string sire = m.VSMate1.rows[0][0], dam = m.VSMate2.rows[0][0];
  const std::vector<double> before = figures(r.library.QtKinlibSession::vbadd0(sire, dam));
  ASSERT_EQ(before.size(), 6u);
  const double mk = r.library.QtKinlibSession::vbgetmeankin(sire);
  const std::string cul = kwtest::readBytes(r.dir.file("pop.cul"));

  m.VSMate1.current = m.VSMate2.current = 0;
  m.cmdAcceptMating_Click();
  EXPECT_EQ(r.host.messages, std::vector<std::string>{kNoRoomForOffspringMessage});
  EXPECT_TRUE(m.listOffspring.empty());
  EXPECT_EQ(g.lists.pairIDs, TextList{""});
  EXPECT_EQ(r.ws->window().numOffspring, 0);

  const std::vector<double> after = figures(r.library.QtKinlibSession::vbadd0(sire, dam));
  ASSERT_EQ(after.size(), before.size());
  // N exactly; the others as the session recomputes them from the figures
  // the engine wrote with four (fge: two) decimals.
  EXPECT_EQ(after[4], before[4]) << "N";
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 0.005) << "figure " << i;
  EXPECT_NEAR(r.library.QtKinlibSession::vbgetmeankin(sire), mk, 1e-9);
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cul) << "the offspring taken back are no removals";
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
