// The gene drop rerun: genome uniqueness and allele loss of the living
// animals, its iteration count, its seed and its baseline kinships.
#include <cmath>
#include <map>

#include "kinlib_test.h"
#include "textio.h"

namespace kltest {
namespace {

// 1, 2: living founders without living relatives. 4: living, its dam 3 dead
// and its sire WILD. 7, 8: living full sibs of dead founders 5 and 6.
std::vector<PedAnimal> small() {
  return {
      {"1", kWild, kWild, 'M', true, 6, "ZOO"},  {"2", kWild, kWild, 'F', true, 6, "ZOO"},
      {"3", kWild, kWild, 'F', false, 0, "ZOO"}, {"4", kWild, 3, 'M', true, 3, "ZOO"},
      {"5", kWild, kWild, 'M', false, 0, "ZOO"}, {"6", kWild, kWild, 'F', false, 0, "ZOO"},
      {"7", 5, 6, 'M', true, 2, "ZOO"},          {"8", 5, 6, 'F', true, 2, "ZOO"},
  };
}

const char* const kLiving[] = {"1", "2", "4", "7", "8"};

struct Drop {
  double guDesc, guAll, prLoss;
  bool operator==(const Drop& o) const { return guDesc == o.guDesc && guAll == o.guAll && prLoss == o.prLoss; }
};

std::map<std::string, Drop> values() {
  std::map<std::string, Drop> m;
  for (const char* id : kLiving) m[id] = {vbgetuniq(id), vbgetuniq1(id), vbgetprloss(id)};
  return m;
}

class Redrop : public SessionTest {
 protected:
  void TearDown() override {
    kinlib_set_random_seed(-1);
    SessionTest::TearDown();
  }
  // The values of a rerun with this seed in a session opened with options.
  std::map<std::string, Drop> run(const std::string& options, int seed) {
    EXPECT_EQ(open(options).rfind("Results: ", 0), 0u);
    kinlib_set_random_seed(seed);
    EXPECT_EQ(redrop(), 1);
    return values();
  }
};

TEST_F(Redrop, SmallPedigreeAsTheAllelesGo) {
  write(small());
  auto v = run("", 17);
  // A founder alone keeps both alleles to itself; no descendant marks them.
  for (const char* id : {"1", "2"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(v[id].guAll, 1.0);
    EXPECT_EQ(v[id].guDesc, 0.0);
    EXPECT_DOUBLE_EQ(v[id].prLoss, 0.25);  // each allele: 0.25 to the power Vx 1
  }
  // Its WILD sire gives 4 an allele of its own, and its dam's is its alone.
  EXPECT_EQ(v["4"].guAll, 1.0);
  EXPECT_EQ(v["4"].guDesc, 1.0);
  // Each allele of a full sib is the other's too half of the time.
  for (const char* id : {"7", "8"}) {
    SCOPED_TRACE(id);
    EXPECT_NEAR(v[id].guAll, 0.5, 0.04);
    EXPECT_NEAR(v[id].guDesc, 0.5, 0.04);
    EXPECT_NEAR(v[id].prLoss, 0.5 * 0.25 + 0.5 * 0.0625, 0.01);
  }
}

TEST_F(Redrop, IterationsAndSeed) {
  write(small());
  const auto base = run("", 5);
  EXPECT_EQ(run("", 5), base) << "one seed, one stream";
  EXPECT_NE(run("", 6), base);
  // No iterations, or fewer than none, run the default 1000.
  EXPECT_EQ(run("I=0", 5), base);
  EXPECT_EQ(run("I=-5", 5), base);
  EXPECT_EQ(run("I=1000", 5), base);
  // One iteration: every value counts whole alleles.
  for (const auto& [id, d] : run("I=1", 5)) {
    SCOPED_TRACE(id);
    EXPECT_EQ(d.guAll * 2, std::floor(d.guAll * 2));
    EXPECT_EQ(d.guDesc * 2, std::floor(d.guDesc * 2));
  }
  // More iterations than the drop takes at once are pooled, not cut short
  // to the default.
  const auto many = run("I=250000", 5);
  EXPECT_NE(many, base);
  for (const char* id : {"7", "8"}) {
    SCOPED_TRACE(id);
    EXPECT_NEAR(many.at(id).guAll, 0.5, 0.005);
  }
}

TEST_F(Redrop, RemovalsAndOffspringTakePart) {
  write(small());
  ASSERT_EQ(open().rfind("Results: ", 0), 0u);
  kinlib_set_random_seed(3);
  kinlib_set_message_handler([](const char*, const char*, void*) {}, nullptr);
  // With 8 gone, 7 alone carries what 5 and 6 left.
  ASSERT_EQ(str(vbtake1("8")).rfind("Results: ", 0), 0u);
  ASSERT_EQ(redrop(), 1);
  EXPECT_EQ(vbgetuniq1("7"), 1.0);
  EXPECT_EQ(vbgetuniq1("8"), 0.0) << "no longer living";
  // An offspring of 1 and 2 shares one allele with each parent.
  ASSERT_EQ(str(vbaddn("1", "2")).rfind("Results: ", 0), 0u);
  std::string h;
  for (int k = 0; k < 20000 && h.empty(); ++k)
    if (vblookupid(("H-" + std::to_string(k)).c_str()) == 9) h = "H-" + std::to_string(k);
  ASSERT_FALSE(h.empty());
  ASSERT_EQ(redrop(), 1);
  EXPECT_EQ(vbgetuniq1("1"), 0.5) << "one allele passed on, one kept";
  EXPECT_EQ(vbgetuniq1(h.c_str()), 0.0);
  EXPECT_EQ(vbgetuniq(h.c_str()), 1.0) << "no other living descendant marks its alleles";
}

// B stands in the table before its sire A, whose alleles are dropped anew
// every iteration (A has a known dam). B and C each carry one of A's alleles,
// the same one half of the time: genome uniqueness 0.75 each. Taking A's
// alleles as the previous iteration left them would make them share less.
TEST_F(Redrop, ParentsAreDroppedBeforeTheirOffspring) {
  write({{"B", 3, kWild, 'M', true, 2, "ZOO"},
         {"M", kWild, kWild, 'F', false, 0, "ZOO"},
         {"A", kWild, 2, 'M', false, 0, "ZOO"},
         {"C", kWild, 3, 'F', true, 2, "ZOO"}});
  ASSERT_EQ(open("I=20000").rfind("Results: ", 0), 0u);
  kinlib_set_random_seed(21);
  ASSERT_EQ(redrop(), 1);
  EXPECT_NEAR(vbgetuniq1("B"), 0.75, 0.02);
  EXPECT_NEAR(vbgetuniq1("C"), 0.75, 0.02);
}

TEST_F(Redrop, WithoutASessionNothingIsDone) { EXPECT_EQ(redrop(), 0); }

// ---------------------------------------------------------------- baseline kinships

TEST_F(Redrop, BaselineKinshipsRelateTheFounders) {
  write(small());
  const auto plain = run("", 9);
  struct Case {
    const char *options, *file, *text;
  } cases[] = {
      // Founders 1 and 2 related as half sibs are: kinship 0.25, relatedness 0.5.
      {"K", "kinships.txt", "2\n     1      2\n0.5 0.25\n0.25 0.5\n"},
      {"R", "relateds.txt", "2\n1 2\n1.0 0.5\n0.5 1.0\n"},
      // Founder 1 inbred (1 + F = 1.25): a relatedness with itself above 1.
      {"R", "relateds.txt", "2\n1 2\n1.25 0.5\n0.5 1.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dir_.write(c.file, c.text);
    const auto v = run(c.options, 9);
    // Each founder's alleles are the other's in half of the draws.
    for (const char* id : {"1", "2"}) {
      SCOPED_TRACE(id);
      EXPECT_NEAR(v.at(id).guAll, 0.5, 0.04);
    }
    // The other founders are unrelated and drop as before.
    EXPECT_EQ(v.at("4").guAll, 1.0);
    EXPECT_NEAR(v.at("7").guAll, plain.at("7").guAll, 0.04);
  }
}

TEST_F(Redrop, AFaultyBaselineFileIsLeftOutForTheSession) {
  write(small());
  const auto plain = run("", 11);
  const std::string good = "2\n1 2\n0.5 0.25\n0.25 0.5\n";
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
  } cases[] = {
      {"no file", nullptr},
      {"count 1", "1\n1\n0.5\n"},
      {"more than the founders", "6\n1 2 3 5 6 9\n"},
      {"an animal of known dam", "2\n1 4\n0.5 0\n0 0.5\n"},
      {"ends early", "2\n1 2\n0.5 0.25\n0.25\n"},
      {"not a number", "2\n1 2\n0.5 x\n0.25 0.5\n"},
      {"no kinship on the diagonal", "2\n1 2\n0 0.25\n0.25 0.5\n"},
      // The analysis's own checks: values within -1 .. 1, a founder's
      // kinship with itself at least 0.5.
      {"a self-kinship below 0.5", "2\n1 2\n0.3 0.25\n0.25 0.5\n"},
      {"values in percent", "2\n1 2\n50 25\n25 50\n"},
      {"a kinship below -1", "2\n1 2\n0.5 -1.5\n-1.5 0.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.file("kinships.txt").c_str());
    if (c.text) dir_.write("kinships.txt", c.text);
    EXPECT_EQ(run("K", 11), plain);
    // Once left out, it stays out even when the file is mended.
    dir_.write("kinships.txt", good);
    kinlib_set_random_seed(11);
    ASSERT_EQ(redrop(), 1);
    EXPECT_EQ(values(), plain);
  }
  // The mended file in a new session.
  EXPECT_NE(run("K", 11), plain);
}

// A relatedness file is held to a founder's relatedness with itself of
// 1 to 2 and to values within -2 .. 2.
TEST_F(Redrop, AFaultyRelatednessFileIsLeftOut) {
  write(small());
  const auto plain = run("", 13);
  for (const char* text : {"2\n1 2\n0.9 0.5\n0.5 1.0\n", "2\n1 2\n1.0 2.5\n2.5 1.0\n", "2\n1 2\n2.5 0.5\n0.5 1.0\n",
                           "2\n1 2\n50 25\n25 50\n"}) {
    SCOPED_TRACE(text);
    dir_.write("relateds.txt", text);
    EXPECT_EQ(run("R", 13), plain);
  }
  dir_.write("relateds.txt", "2\n1 2\n1.0 0.5\n0.5 1.0\n");
  EXPECT_NE(run("R", 13), plain);
}

}  // namespace
}  // namespace kltest
