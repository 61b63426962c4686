// Pairings and removals against a fresh analysis of the changed pedigree.
//
// The session updates mean kinship, gene diversity and the rest incrementally
// after every decision; a fresh analysis of the pedigree with the offspring
// added (or the animal removed) recomputes them from the whole matrix. Each
// scenario runs a sequence of decisions and, at every step, checks
// - the preview (tryn, vbcull1) against the fresh analysis, and that it
//   changed nothing;
// - the applied decision (vbaddn, vbtake1) against it, field by field;
// - every living animal's mean kinship and kinship value against it.
#include <cmath>
#include <map>

#include "kinlib_test.h"
#include "textio.h"

namespace kltest {
namespace {

struct Op {
  char kind;  // 'P' pair (sire, dam), 'T' take
  std::string a, b;
};

struct Scenario {
  const char* name;
  std::vector<PedAnimal> ped;
  Options opt;
  const char* options;
  int offspring = 1;  // option L
  std::vector<double> vf, vm;
  bool deadOutOfMatrix = false;
  // Without weighting by known ancestry the analysis's mean known counts
  // animals, not their known ancestry, so the two cannot be compared.
  bool compareKnown = true;
  std::vector<Op> ops;
};

// A deterministic studbook of founders and four overlapping generations;
// every third founder has an unknown dam when unknowns is set.
std::vector<PedAnimal> studbook(bool unknowns) {
  std::vector<PedAnimal> p;
  uint32_t x = 12345;
  auto next = [&](uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  for (int f = 0; f < 6; ++f)
    p.push_back({std::to_string(100 + f), kWild, (unknowns && f % 3 == 2) ? kUnk : kWild,
                 f % 2 ? 'F' : 'M', f != 1, 12, "ZOO"});
  for (int k = 0; k < 22; ++k) {
    std::vector<int> males, females;
    for (size_t i = 0; i < p.size(); ++i) (p[i].sex == 'M' ? males : females).push_back(static_cast<int>(i) + 1);
    int s = males[next(static_cast<uint32_t>(males.size()))];
    int d = females[next(static_cast<uint32_t>(females.size()))];
    p.push_back({std::to_string(200 + k), s, d, k % 2 ? 'F' : 'M', k % 5 != 1, static_cast<int>(1 + next(9)),
                 k % 3 ? "ZOO" : "PARK"});
  }
  return p;
}

std::vector<Scenario> scenarios() {
  std::vector<double> vf = {0.2, 0.5, 0.9, 1.2, 1.1, 1.0, 0.9, 0.7, 0.5, 0.3, 0.2, 0.1, 0.05, 0.02};
  std::vector<double> vm = {0.3, 0.6, 1.0, 1.3, 1.3, 1.2, 1.0, 0.8, 0.6, 0.4, 0.2, 0.1, 0.05, 0.02};
  const std::vector<Op> familyOps = {{'P', "12", "13"}, {'P', "21", "ab1"}, {'T', "13", ""},
                                     {'P', "#2", "#1"}, {'T', "#1", ""},    {'T', "1", ""},
                                     {'P', "12", "4"}};
  const std::vector<Op> studbookOps = {{'P', "220", "215"}, {'P', "100", "219"}, {'T', "218", ""},
                                       {'T', "102", ""},    {'P', "#1", "219"},  {'T', "203", ""},
                                       {'P', "#2", "#3"},   {'T', "#2", ""},     {'P', "214", "105"}};
  return {
      {"family", family(), {}, "", 1, {}, {}, false, true, familyOps},
      {"family, founders counted", family(), {true, true}, "F", 1, {}, {}, false, true, familyOps},
      {"family, dead out of the matrix", family(), {}, "X", 1, {}, {}, true, true, familyOps},
      {"family, litters of two", family(), {}, "L=2", 2, {}, {}, false, true,
       {{'P', "12", "13"}, {'P', "21", "ab1"}, {'T', "13", ""}, {'P', "#4", "#1"}}},
      {"family, reproductive values", family(), {}, "", 1, vf, vm, false, true, familyOps},
      {"studbook", studbook(false), {}, "", 1, {}, {}, false, true, studbookOps},
      {"studbook, unknown ancestry weighted", studbook(true), {}, "", 1, {}, {}, false, true, studbookOps},
      {"studbook, unknown ancestry unweighted", studbook(true), {false, false}, "U", 1, {}, {}, false, false,
       studbookOps},
      {"studbook, unknown ancestry, reproductive values, founders counted", studbook(true),
       {true, true}, "F", 1, vf, vm, false, true, studbookOps},
  };
}

class Reference : public SessionTest, public ::testing::WithParamInterface<size_t> {
 protected:
  // IDs of the living animals and the session's mean kinship and kinship value.
  std::map<std::string, std::pair<double, double>> snapshot(const std::vector<PedAnimal>& ped) {
    std::map<std::string, std::pair<double, double>> m;
    for (const PedAnimal& p : ped)
      if (p.living) m[p.id] = {vbgetmeankin(p.id.c_str()), vbgetkinvalue(p.id.c_str())};
    return m;
  }
  // The ID of the offspring in table row `row`: the counter belongs to the
  // process, so it is found rather than assumed.
  std::string offspringId(int row) {
    for (int n = 0; n < 20000; ++n) {
      std::string id = "H-" + std::to_string(n);
      if (vblookupid(id.c_str()) == row) return id;
    }
    ADD_FAILURE() << "no offspring in row " << row;
    return "?";
  }
  void expectAnimals(const std::vector<PedAnimal>& ped, const Analysis& ref, bool vx) {
    for (size_t i = 0; i < ped.size(); ++i) {
      if (!ped[i].living) continue;
      SCOPED_TRACE("animal " + ped[i].id);
      EXPECT_NEAR(vbgetmeankin(ped[i].id.c_str()), ref.twoMK[i + 1] * 0.5, 1e-4);
      if (vx) { EXPECT_NEAR(vbgetkinvalue(ped[i].id.c_str()), ref.twoKV[i + 1] * 0.5, 1e-4); }
    }
  }
};

TEST_P(Reference, DecisionsAgreeWithAFreshAnalysis) {
  const Scenario sc = scenarios()[GetParam()];
  SCOPED_TRACE(sc.name);
  std::vector<PedAnimal> ped = sc.ped;
  Analysis start = write(ped, sc.opt, sc.vf, sc.vm, sc.deadOutOfMatrix);
  ASSERT_EQ(open(sc.options).rfind("Results: ", 0), 0u);
  const bool vx = !sc.vf.empty();
  const double N0 = start.gen.N;
  std::vector<std::string> offspring;  // "#1", "#2", ... in order of addition
  auto idOf = [&](const std::string& s) { return s[0] == '#' ? offspring.at(std::stoul(s.substr(1)) - 1) : s; };
  auto indexOf = [&](const std::string& id) {
    for (size_t i = 0; i < ped.size(); ++i)
      if (ped[i].id == id) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no animal " << id;
    return 0;
  };
  double N = N0;
  for (size_t step = 0; step < sc.ops.size(); ++step) {
    const Op& op = sc.ops[step];
    const std::string a = idOf(op.a);
    SCOPED_TRACE(textio::format("step %zu: %c %s %s", step + 1, op.kind, a.c_str(), op.b.c_str()));
    const auto before = snapshot(ped);
    std::vector<PedAnimal> next = ped;
    if (op.kind == 'P') {
      const std::string b = idOf(op.b);
      const int s = indexOf(a), d = indexOf(b);
      for (int k = 0; k < sc.offspring; ++k)
        next.push_back({"new" + std::to_string(k), s, d, 'U', true, 0, ped[static_cast<size_t>(d - 1)].location});
      const Analysis ref = analyse(next, sc.opt, sc.vf, sc.vm);
      const GenValues& g = ref.gen;
      // The session's mean inbreeding starts from the summary's four decimals.
      const double fTol = 5e-5 + 5e-5 * N0 / g.N;
      const double F = ref.records.back().F;

      auto t = values(str(tryn(a.c_str(), b.c_str())));
      ASSERT_EQ(t.size(), 7u);
      EXPECT_NEAR(t[0], F, 1e-4);
      EXPECT_NEAR(t[1], g.GD, 1e-4);
      EXPECT_NEAR(t[2], g.GV, 1e-4);
      EXPECT_NEAR(t[3], g.FGE, 1e-4);
      EXPECT_NEAR(t[4], g.meanF, fTol);
      EXPECT_NEAR(t[5], N, 1e-4);
      if (sc.compareKnown) { EXPECT_NEAR(t[6], g.meanKnown, 1e-4); }
      EXPECT_EQ(snapshot(ped), before) << "the preview changed the session";

      auto v = values(str(vbaddn(a.c_str(), b.c_str())));
      ASSERT_EQ(v.size(), 7u);
      EXPECT_NEAR(v[0], F, 1e-4);
      EXPECT_NEAR(v[1], g.GD, 1e-4);
      EXPECT_NEAR(v[2], g.GV, 1e-4);
      EXPECT_NEAR(v[3], g.FGE, 1e-4);
      EXPECT_NEAR(v[4], g.meanF, fTol);
      EXPECT_NEAR(v[5], g.N, 1e-4);
      if (sc.compareKnown) { EXPECT_NEAR(v[6], g.meanKnown, 1e-4); }
      // With one offspring the preview and the addition agree but for N.
      if (sc.offspring == 1) {
        for (size_t f : {0u, 1u, 2u, 3u, 4u, 6u}) EXPECT_NEAR(t[f], v[f], 1e-4) << "field " << f + 1;
      }
      for (int k = 0; k < sc.offspring; ++k) {
        std::string id = offspringId(static_cast<int>(ped.size()) + 1);
        offspring.push_back(id);
        next[ped.size()].id = id;
        ped.push_back(next[ped.size()]);
      }
      N = g.N;
      expectAnimals(ped, ref, vx);
    } else {
      const int i = indexOf(a);
      next[static_cast<size_t>(i - 1)].living = false;
      const Analysis ref = analyse(next, sc.opt, sc.vf, sc.vm);
      const GenValues& g = ref.gen;
      const double fTol = 5e-5 + 5e-5 * N0 / std::max(g.N, 1.0);

      auto c = values(str(vbcull1(a.c_str())));
      ASSERT_EQ(c.size(), 6u);
      EXPECT_NEAR(c[0], g.GD, 1e-4);
      EXPECT_NEAR(c[1], g.GV, 1e-4);
      EXPECT_NEAR(c[2], g.FGE, 1e-4);
      EXPECT_NEAR(c[3], g.meanF, fTol);
      EXPECT_NEAR(c[4], N, 1e-4);
      if (sc.compareKnown) { EXPECT_NEAR(c[5], g.meanKnown, 1e-4); }
      EXPECT_EQ(snapshot(ped), before) << "the preview changed the session";

      auto v = values(str(vbtake1(a.c_str())));
      ASSERT_EQ(v.size(), 6u);
      EXPECT_NEAR(v[0], g.GD, 1e-4);
      EXPECT_NEAR(v[1], g.GV, 1e-4);
      EXPECT_NEAR(v[2], g.FGE, 1e-4);
      EXPECT_NEAR(v[3], g.meanF, fTol);
      EXPECT_NEAR(v[4], g.N, 1e-4);
      if (sc.compareKnown) { EXPECT_NEAR(v[5], g.meanKnown, 1e-4); }
      // The preview and the removal agree but for N.
      for (size_t f : {0u, 1u, 2u, 3u, 5u}) EXPECT_NEAR(c[f], v[f], 1e-4) << "field " << f + 1;
      ped = next;
      N = g.N;
      expectAnimals(ped, ref, vx);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Reference, ::testing::Range<size_t>(0, scenarios().size()));

}  // namespace
}  // namespace kltest
