// The pairing and removal screens' model over the real analysis engine and
// library: the genetics workspace runs the engine on a pedigree and opens
// the session, the model fills its lists from it. Every decision is checked
// against the engine run afresh on the batch input as the decision leaves
// it (a mating adds a living offspring of unknown sex at age 0, a removal
// marks the animal dead). Each test runs in its own process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <filesystem>

#include "genetics/BatchInput.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "genetics/ResultReaders.h"
#include "pairing/PairingModel.h"
#include "shell/ProjectSession.h"
#include "shell/QtSeams.h"
#include "pairing_rig.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;
using namespace pairing;
using namespace pairingtest;

namespace {

struct Fresh {
  GenSummaryRec gen;
  std::map<std::string, IndividualRec> animals;
};

// The engine run afresh on a copy of the project's batch input changed by edit.
Fresh freshRun(const std::string& projectDir, const std::function<void(std::vector<std::string>&)>& edit) {
  kwtest::TempDir d;
  auto lines = textio::readLines(projectDir + "/pop.tmp");
  EXPECT_TRUE(lines.has_value());
  std::vector<std::string> l = *lines;
  while (!l.empty() && l.back().empty()) l.pop_back();
  edit(l);
  std::string text;
  for (const std::string& s : l) text += s + "\r\n";
  d.write("pop.tmp", text);
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(d.path()));
  p.start(QString::fromStdString(kwtest::programDir() + "/kincalc"), {"pop", "X"});
  EXPECT_TRUE(p.waitForFinished(60000));
  Fresh f;
  EXPECT_TRUE(readGenFile(d.file("pop.gen"), f.gen).ok);
  std::vector<IndividualRec> rows;
  EXPECT_TRUE(readDatFile(d.file("pop.dat"), f.gen.livingDesc, rows).ok);
  for (const IndividualRec& a : rows)
    if (!a.ID.empty()) f.animals[a.ID] = a;
  return f;
}

std::vector<std::string> fields(const std::string& line) { return genetics::splitTrim(line, ';'); }

// The batch input with the animal marked dead.
auto removal(const std::string& id) {
  return [id](std::vector<std::string>& l) {
    for (size_t i = 2; i < l.size(); ++i) {
      auto f = fields(l[i]);
      if (f.size() > 5 && f[0] == id) {
        // Fields are ";"-separated; the sixth is the death flag.
        size_t p = 0;
        for (int k = 0; k < 5; ++k) p = l[i].find(';', p) + 1;
        l[i][p] = 'T';
      }
    }
  };
}

// The batch input with one more living animal of unknown sex, born this year.
auto mating(const std::string& sire, const std::string& dam) {
  return [sire, dam](std::vector<std::string>& l) {
    std::string location = "ZOO";
    for (size_t i = 2; i < l.size(); ++i) {
      auto f = fields(l[i]);
      if (f.size() > 12 && f[0] == dam) location = f[12];
    }
    const size_t n = l.size() - 2 + 1;
    l.push_back(textio::format("%6s;%6s;%6s;2;T;F;%zu;0;0;0;2025;0;%-9s;UNK   ;", "H-new", sire.c_str(), dam.c_str(),
                               n, location.c_str()));
    l[1] = textio::format("Number of animals:%5zu", n);
  };
}

// Every summary label and every living animal's row as the fresh run gives them.
void expectAgrees(const PairingModel& m, const GenesModel& g, const Fresh& f) {
  auto shown = [&](const char* name, size_t prefix) {
    return std::stod(m.labels.at(name).substr(prefix));
  };
  EXPECT_NEAR(shown("lblGD", 5), f.gen.GD, 1.5e-4);
  EXPECT_NEAR(shown("lblMK", 5), 1.0 - f.gen.GD, 1.5e-4);
  EXPECT_NEAR(shown("lblMeanF", 5), f.gen.GV, 1.5e-4);
  EXPECT_NEAR(shown("lblfge", 6), f.gen.FGE, 0.011);
  EXPECT_NEAR(shown("lblPercentKnown", 10), f.gen.propKnown * 100.0, 0.051);
  for (size_t i = 1; i + 1 < g.individuals.size(); ++i) {
    const IndividualRec& a = g.individuals[i];
    auto it = f.animals.find(a.ID);
    ASSERT_NE(it, f.animals.end()) << a.ID;
    EXPECT_NEAR(a.MK, it->second.MK, 1.5e-4) << a.ID;
    // Without reproductive values the analysis writes no kinship value.
    if (it->second.KV >= 0) {
      EXPECT_NEAR(a.KV, it->second.KV, 1.5e-4) << a.ID;
    }
  }
  // Each listed row shows its animal's refreshed measure.
  for (const auto& row : m.VSCullCurrent.rows) {
    auto it = f.animals.find(row[0]);
    ASSERT_NE(it, f.animals.end()) << row[0];
    EXPECT_NEAR(std::stod(row[2]), it->second.MK, 1.5e-3) << row[0];
  }
}

struct Snapshot {
  std::map<std::string, std::string> labels;
  std::vector<std::vector<std::string>> cull;
  std::vector<double> values;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(Rig& r, bool withPreviews) {
  Snapshot s;
  for (const auto& [k, v] : r.model->labels)
    if (withPreviews || (k.rfind("lblMate", 0) != 0 && k.rfind("lblCull", 0) != 0)) s.labels[k] = v;
  s.cull = r.model->VSCullCurrent.rows;
  for (const IndividualRec& a : r.ws->model().individuals)
    if (!a.ID.empty())
      for (double v : {r.library.QtKinlibSession::vbgetmeankin(a.ID), r.library.QtKinlibSession::vbgetkinvalue(a.ID)})
        s.values.push_back(v);
  return s;
}

class PairingSession : public ::testing::TestWithParam<const char*> {};


}  // namespace

// Previews change nothing; a mating, a pairing and a removal each leave every
// summary label and every living animal's row as a fresh run gives them.
TEST_P(PairingSession, DecisionsAgreeWithAFreshRun) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf(GetParam()))) << (r.messages.shown.empty() ? "" : r.messages.shown[0]);
  PairingModel& m = *r.model;
  GenesModel& g = r.ws->model();
  ASSERT_GT(m.VSMate1.rowCount(), 1);
  ASSERT_GT(m.VSMate2.rowCount(), 1);
  ASSERT_GT(m.VSCullCurrent.rowCount(), 2);

  // Previews.
  const Snapshot before = snapshot(r, false);
  m.previewMating(1, 1);
  m.previewCull(1);
  m.VSMate1.current = 0;
  m.mateRowChanged();
  EXPECT_EQ(snapshot(r, false), before);
  EXPECT_NE(m.labels["lblMateGD"], "");
  EXPECT_EQ(m.labels["lblCullGD"].rfind("GD = ", 0), 0u);

  // A mating of the first sire and dam on show (sorted by identifier).
  const std::string sire = m.VSMate1.rows[0][0], dam = m.VSMate2.rows[0][0];
  Fresh f = freshRun(r.dir.path(), mating(sire, dam));
  r.library.asked.clear();
  m.cmdAcceptMating_Click();
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(r.ws->window().numPairs, 1);
  EXPECT_EQ(g.lists.pairIDs, (TextList{sire, dam}));
  ASSERT_EQ(m.offspringIds.size(), 1u);
  ASSERT_EQ(m.offspringIds[0].size(), 1u);
  EXPECT_EQ("H-" + std::to_string(g.lists.pairOffspring[1]), m.offspringIds[0][0]);
  EXPECT_GE(r.library.QtKinlibSession::vbgetmeankin(m.offspringIds[0][0]), 0.0) << "the recorded offspring is the library's own";
  EXPECT_EQ(m.listOffspring[0].rfind(sire + " & " + dam + "; F = ", 0), 0u) << m.listOffspring[0];
  EXPECT_TRUE(m.VSMate1.red[0] || m.VSMate1.rows[0][0] != sire);
  // The refresh asked exactly the four queries of every listed animal, once each.
  for (size_t i = 1; i + 1 < g.individuals.size(); ++i)
    for (const char* q : {"mk ", "kv ", "gu ", "pl "})
      EXPECT_EQ(r.library.asked[q + g.individuals[i].ID], 1) << q << g.individuals[i].ID;
  EXPECT_EQ(r.library.asked.size(), 4 * (g.individuals.size() - 2));
  // The removal list shows its new figures at its next rebuild; the table already has them.
  m.refillCulling();
  expectAgrees(m, g, f);
  EXPECT_EQ(r.session.project().labels[kw::OverviewLabel::lblRecommend].caption, "done!");

  // A pairing changes no figure.
  const Snapshot afterMating = snapshot(r, false);
  m.VSMate1.current = 1;
  m.VSMate2.current = 1;
  m.cmdAcceptPairing_Click();
  EXPECT_EQ(r.ws->window().numPairs, 2);
  EXPECT_EQ(m.labels["lblNumPairs"], "# Pairs = 2");
  Snapshot afterPairing = snapshot(r, false);
  afterPairing.labels["lblNumPairs"] = afterMating.labels.at("lblNumPairs");
  EXPECT_EQ(afterPairing.labels, afterMating.labels);
  EXPECT_EQ(m.listOffspring[1].find(";    F = "), m.listOffspring[1].find(';'));

  // A removal of the last animal of the list, against the run with both changes.
  const std::string culled = m.VSCullCurrent.rows.back()[0];
  Fresh f2 = freshRun(r.dir.path(), [&](std::vector<std::string>& l) {
    mating(sire, dam)(l);
    removal(culled)(l);
  });
  const size_t n = g.individuals.size();
  m.cmdCull_Click({m.VSCullCurrent.rowCount() - 1});
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0];
  EXPECT_EQ(g.individuals.size(), n - 1);
  EXPECT_EQ(g.lists.cullIDs, TextList{culled});
  ASSERT_EQ(m.listCulled.size(), 1u);
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cullLines({culled}));
  expectAgrees(m, g, f2);
  for (const auto& row : m.VSCullCurrent.rows) EXPECT_NE(row[0], culled);
}

INSTANTIATE_TEST_SUITE_P(Pedigrees, PairingSession, ::testing::Values("parents", "loris"));

// Refusals book nothing: an identifier without a record, a second removal of
// the same animal (the library's own message) and a pair it cannot find.
TEST(PairingRefusals, NothingIsBookedWithoutResults) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("parents")));
  PairingModel& m = *r.model;
  GenesModel& g = r.ws->model();
  const std::string cul = kwtest::readBytes(r.dir.file("pop.cul"));
  const auto labels = m.labels;
  const size_t n = g.individuals.size();

  for (const std::string id : {"H-99", "nobody", ""}) {
    m.cullById(id);
    EXPECT_EQ(g.individuals.size(), n) << id;
    EXPECT_EQ(g.lists.cullIDs, TextList{""}) << id;
    EXPECT_TRUE(m.listCulled.empty()) << id;
  }
  EXPECT_EQ(kwtest::readBytes(r.dir.file("pop.cul")), cul) << "nothing reached the library";
  EXPECT_EQ(m.labels, labels);

  m.addTypedMating("nobody", m.VSMate2.rows[0][0], 1);
  m.addTypedPairing(m.VSMate1.rows[0][0], "nobody");
  EXPECT_EQ(g.lists.pairIDs, TextList{""});
  EXPECT_TRUE(m.listOffspring.empty());
  EXPECT_EQ(r.ws->window().numPairs, 0);
  EXPECT_EQ(m.labels, labels);
  EXPECT_EQ(r.host.messages.size(), 5u);
}

// A reset of the age distribution clears the boxes; a ticked culling box
// first puts its removed animals back, so ticking it again later counts them
// once, not twice.
TEST(PairingAgeStructure, ClearingTheBoxesTakesTheirAnimalsBackOut) {
  Rig r;
  ASSERT_TRUE(r.analyse(pedigreeOf("parents")));
  PairingModel& m = *r.model;
  const AgeStructure before = r.demog.ageStructure();
  m.chkCull_Click(true);
  ASSERT_FALSE(m.VSCullCurrent.rows.empty());
  m.cmdCull_Click({0});
  ASSERT_FALSE(m.listCulled.empty());
  const AgeStructure culled = r.demog.ageStructure();
  ASSERT_NE(culled.AxMale == before.AxMale && culled.AxFemale == before.AxFemale, true);

  m.clearAgeStructureBoxes(false);   // the offspring box only
  EXPECT_TRUE(m.chkCull);
  EXPECT_EQ(r.demog.ageStructure().AxMale, culled.AxMale);
  EXPECT_EQ(r.demog.ageStructure().AxFemale, culled.AxFemale);

  m.clearAgeStructureBoxes(true);
  EXPECT_FALSE(m.chkCull);
  EXPECT_EQ(r.demog.ageStructure().AxMale, before.AxMale);
  EXPECT_EQ(r.demog.ageStructure().AxFemale, before.AxFemale);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
