// The session opened on kincalc's own result files, against fresh kincalc runs.
//
// Every decision is checked against kincalc run anew on the pedigree as the
// decision leaves it: a pairing adds the offspring to the batch input as a
// living animal of unknown sex and age 0; a removal marks the animal dead.
// The preview must agree too, and must change nothing.
#include <unistd.h>
#include <sys/wait.h>

#include <cmath>
#include <map>

#include "kinlib_test.h"
#include "textio.h"

namespace kltest {
namespace {

// Values read back from one kincalc run: the population summary from pop.gen and, for each living
// animal, mean kinship, kinship value and gene drop figures from pop.dat. Every number stays 0
// when the files are missing or too short.
struct KincalcResult {
  double GD = 0, FGE = 0, GV = 0, meanF = 0, N = 0, meanKnown = 0;
  std::map<std::string, std::pair<double, double>> mkkv;  // living ID -> MK, KV
  struct Drop {
    double guAll, guDesc, prLoss;  // guDesc -1 for an animal of unknown dam
  };
  // Filled only from pop.dat lines of at least 16 fields, so it stays empty for a run whose lines
  // lack the gene drop columns.
  std::map<std::string, Drop> drop;  // living ID -> its gene drop values
};

// kincalc is expected beside the test program; the fixtures skip their tests when no executable is
// found at this path.
std::string kincalcPath() { return kwtest::programDir() + "/kincalc"; }

// Renders a pedigree as kincalc batch input with CRLF line ends: two header lines, then one
// semicolon line per animal in pedigree order. Parent numbers in ped are 1-based positions and are
// written as the parents' IDs.
std::string batchText(const std::vector<PedAnimal>& ped) {
  std::string s = "Analysis date: 31/12/2000\r\n";
  s += textio::format("Number of animals:%6zu\r\n", ped.size());
  // A parent number of 0 or below is written as UNK when the animal's dam is kUnk and as WILD
  // otherwise, so a kWild sire of an animal with an unknown dam also reads as UNK.
  auto parent = [&](int p, bool unk) {
    return p > 0 ? ped[static_cast<size_t>(p - 1)].id : std::string(unk ? "UNK" : "WILD");
  };
  for (const PedAnimal& a : ped) {
    bool unk = a.dam == kUnk;
    // Living animals get a birth year reckoned back from their age; dead ones share one fixed
    // birth year and a fixed death year.
    int birth = a.living ? 2000 - a.age : 1985;
    // Fields in order: ID, sire, dam, sex, living T/F, dead as its opposite, three placeholder
    // fields, age (0 for the dead), birth year, death year (0 for the living), location, then the
    // fixed "L1" and "other".
    s += textio::format("%6s;%6s;%6s;%c;%c;%c;     x;     x;     x;%6d;%6d;%6d;%s;%6s;%s\r\n", a.id.c_str(),
                        parent(a.sire, unk).c_str(), parent(a.dam, unk).c_str(), a.sex, a.living ? 'T' : 'F',
                        a.living ? 'F' : 'T', a.living ? a.age : 0, birth, a.living ? 0 : 1995,
                        a.location.c_str(), "L1", "other");
  }
  return s;
}

// Runs kincalc on the batch input text in dir; false when it did not finish well.
bool runKincalcOn(const std::string& dir, const std::string& batch, const std::string& options,
                  const std::vector<double>& vf, const std::vector<double>& vm) {
  // A file that cannot be opened is skipped silently; kincalc then fails to write its done marker,
  // and that is what gets reported.
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  // kincalc runs on the base name "pop", so its input must be pop.tmp and its results appear as
  // pop.gen and pop.dat. The reproductive-value files are written only when vf is non-empty, and
  // vm is then written alongside it.
  write("pop.tmp", batch);
  if (!vf.empty()) {
    write("pop.fvx", vxText(vf));
    write("pop.mvx", vxText(vm));
  }
  // The child moves into dir so kincalc reads and writes there, sends stdout to /dev/null, and
  // exits with 127 if chdir or exec fails.
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    execl(kincalcPath().c_str(), "kincalc", "pop", options.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Success needs a zero exit status and a second line of kincalc.fin reading exactly "KINCALC is
  // done."; otherwise a test failure is added showing that line or "no marker", and false lets
  // callers stop with ASSERT_TRUE.
  auto fin = textio::readLines(dir + "/kincalc.fin");
  bool done = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fin && fin->size() >= 2 &&
              (*fin)[1] == "KINCALC is done.";
  if (!done) ADD_FAILURE() << "kincalc: " << (fin && fin->size() >= 2 ? (*fin)[1] : "no marker");
  return done;
}

// Renders ped with batchText and runs kincalc on the result.
bool runKincalc(const std::string& dir, const std::vector<PedAnimal>& ped, const std::string& options,
                const std::vector<double>& vf, const std::vector<double>& vm) {
  return runKincalcOn(dir, batchText(ped), options, vf, vm);
}

KincalcResult readResults(const std::string& dir) {
  KincalcResult r;
  auto gen = textio::readLines(dir + "/pop.gen");
  EXPECT_TRUE(gen && gen->size() >= 22);
  if (!gen || gen->size() < 22) return r;
  auto first = [&](size_t line) { return textio::leadingDouble((*gen)[line - 1]); };
  r.meanKnown = first(3);
  r.N = first(8);
  r.GD = first(10);
  r.FGE = first(11);
  r.GV = first(13);
  r.meanF = first(14);
  auto dat = textio::readLines(dir + "/pop.dat");
  EXPECT_TRUE(dat.has_value());
  // Each pop.dat line is split on ';'. Lines of fewer than 13 fields are skipped; the ID is field
  // 0 with spaces removed, MK and KV are fields 11 and 12, and the gene drop values are fields 13
  // to 15.
  for (const std::string& line : dat ? *dat : std::vector<std::string>{}) {
    std::vector<std::string> f;
    size_t p = 0;
    for (;;) {
      size_t e = line.find(';', p);
      // When no ';' remains, the last piece runs to the end of the line.
      f.push_back(line.substr(p, e == std::string::npos ? std::string::npos : e - p));
      if (e == std::string::npos) break;
      p = e + 1;
    }
    if (f.size() < 13) continue;
    std::string id;
    for (char c : f[0])
      if (c != ' ') id.push_back(c);
    r.mkkv[id] = {textio::leadingDouble(f[11]), textio::leadingDouble(f[12])};
    if (f.size() >= 16)
      r.drop[id] = {textio::leadingDouble(f[13]), textio::leadingDouble(f[14]), textio::leadingDouble(f[15])};
  }
  return r;
}

// One decision: kind 'P' pairs a with b, kind 'T' removes a. An ID written "#n" names the n-th
// offspring made so far in the same list, counting from 1.
struct Op {
  char kind;
  std::string a, b;
};

// kinlib is opened with kinlibOptions and kincalc run with kincalcOptions, which add X to the same
// letters. vx adds the reproductive-value files to every run; compareKnown gates the comparison of
// mean known ancestry.
struct Scenario {
  const char* name;
  std::vector<PedAnimal> ped;
  const char* kincalcOptions;
  const char* kinlibOptions;
  bool vx = false;
  bool compareKnown = true;
  std::vector<Op> ops;
};

// Only animal "4" is dead; "3" and "5" have UNK parents.
std::vector<PedAnimal> halfKnown() {
  // Founders of unknown parentage among known ones. Parents are positions:
  // 6 is "10", 7 "11", 8 "12", 9 "13".
  return {
      {"1", kWild, kWild, 'M', true, 12, "ZOO"},  {"2", kWild, kWild, 'F', true, 11, "ZOO"},
      {"3", kUnk, kUnk, 'M', true, 12, "PARK"},   {"4", kWild, kWild, 'F', false, 0, "PARK"},
      {"5", kUnk, kUnk, 'F', true, 10, "PARK"},   {"10", 1, 2, 'M', true, 6, "ZOO"},
      {"11", 3, 4, 'F', true, 6, "PARK"},         {"12", 3, 5, 'M', true, 5, "PARK"},
      {"13", 1, 5, 'F', true, 5, "ZOO"},          {"20", 6, 7, 'M', true, 2, "ZOO"},
      {"21", 8, 9, 'F', true, 2, "PARK"},       {"22", 6, 9, 'F', true, 1, "ZOO"},
  };
}

// The "#n" references in each op list depend on the pairings listed before them: in familyOps,
// "#2" and "#1" are the offspring of the first two pairings.
std::vector<Scenario> scenarios() {
  const std::vector<Op> familyOps = {{'P', "12", "13"}, {'P', "21", "ab1"}, {'T', "13", ""},
                                     {'P', "#2", "#1"}, {'T', "#1", ""},    {'P', "12", "4"}};
  const std::vector<Op> halfOps = {{'P', "20", "21"}, {'P', "12", "22"}, {'T', "11", ""},
                                   {'P', "#1", "13"}, {'T', "3", ""},    {'T', "#2", ""}};
  const std::vector<Op> unknownOps = {{'P', "3", "5"}, {'P', "#1", "13"}, {'P', "20", "#1"}, {'T', "#1", ""}};
  return {
      {"family", family(), "X", "", false, true, familyOps},
      {"family, founders counted", family(), "XF", "F", false, true, familyOps},
      {"family, reproductive values", family(), "X", "", true, true, familyOps},
      {"half-known ancestry", halfKnown(), "X", "", false, true, halfOps},
      {"half-known ancestry, reproductive values", halfKnown(), "X", "", true, true, halfOps},
      {"half-known ancestry, unknowns as founders", halfKnown(), "XU", "U", false, true, halfOps},
      // Weighted, an offspring of two parents of unknown ancestry knows nothing
      // either; the analysis treats it as any such animal.
      {"half-known ancestry, offspring of unknowns", halfKnown(), "X", "", false, true, unknownOps},
      {"half-known ancestry, offspring of unknowns, reproductive values", halfKnown(), "X", "", true, true,
       unknownOps},
      {"half-known ancestry, unknowns as founders, founders counted", halfKnown(), "XUF", "UF", false, true,
       halfOps},
  };
}

// Parameterised by scenario index; the range is fixed at instantiation from scenarios().size().
class WithKincalc : public SessionTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (access(kincalcPath().c_str(), X_OK) != 0) GTEST_SKIP() << "kincalc is not built";
  }
  // Finds the ID the session gave to the animal in table row `row` by probing "H-0" to "H-19999"
  // with vblookupid, and returns "?" when none matches.
  std::string offspringId(int row) {
    for (int n = 0; n < 20000; ++n) {
      std::string id = "H-" + std::to_string(n);
      if (vblookupid(id.c_str()) == row) return id;
    }
    return "?";
  }
  // Records MK and KV of every living animal in ped, offspring included once they are appended, so
  // that a preview can be shown to have left them unchanged.
  std::map<std::string, std::pair<double, double>> snapshot(const std::vector<PedAnimal>& ped) {
    std::map<std::string, std::pair<double, double>> m;
    for (const PedAnimal& p : ped)
      if (p.living) m[p.id] = {vbgetmeankin(p.id.c_str()), vbgetkinvalue(p.id.c_str())};
    return m;
  }
};

// Female and male reproductive values, 14 each, written as pop.fvx and pop.mvx in the vx
// scenarios.
const std::vector<double> kVf = {0.2, 0.5, 0.9, 1.2, 1.1, 1.0, 0.9, 0.7, 0.5, 0.3, 0.2, 0.1, 0.05, 0.02};
const std::vector<double> kVm = {0.3, 0.6, 1.0, 1.3, 1.3, 1.2, 1.0, 0.8, 0.6, 0.4, 0.2, 0.1, 0.05, 0.02};

// Both sides print four decimals, so one unit in the last place is agreement.
constexpr double kTol = 1e-4 + 1e-9;

// Each step builds the next pedigree, runs kincalc afresh on it, checks the preview (tryn or
// vbcull1) against that run and against an unchanged snapshot, then checks the committing call
// (vbaddn or vbtake1) and every living animal's MK.
TEST_P(WithKincalc, DecisionsAgreeWithAFreshRun) {
  const Scenario sc = scenarios()[GetParam()];
  SCOPED_TRACE(sc.name);
  std::vector<PedAnimal> ped = sc.ped;
  const std::vector<double> vf = sc.vx ? kVf : std::vector<double>{};
  const std::vector<double> vm = sc.vx ? kVm : std::vector<double>{};
  ASSERT_TRUE(runKincalc(dir_.path(), ped, sc.kincalcOptions, vf, vm));
  ASSERT_EQ(open(sc.kinlibOptions).rfind("Results: ", 0), 0u);
  // N is the population size before the current step: previews must still report it, while
  // committing calls report the fresh run's N.
  double N = readResults(dir_.path()).N;
  const double N0 = N;
  std::vector<std::string> offspring;
  // "#n" maps to offspring[n - 1]; at() throws if fewer offspring exist yet.
  auto idOf = [&](const std::string& s) { return s[0] == '#' ? offspring.at(std::stoul(s.substr(1)) - 1) : s; };
  // Returns the 1-based pedigree position used as a parent number, or 0 after adding a failure.
  auto indexOf = [&](const std::string& id) {
    for (size_t i = 0; i < ped.size(); ++i)
      if (ped[i].id == id) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no animal " << id;
    return 0;
  };
  // KV is compared only in the vx scenarios; MK always is.
  auto expectAnimals = [&](const KincalcResult& r) {
    for (const PedAnimal& p : ped) {
      if (!p.living) continue;
      SCOPED_TRACE("animal " + p.id);
      auto it = r.mkkv.find(p.id);
      ASSERT_NE(it, r.mkkv.end());
      EXPECT_NEAR(vbgetmeankin(p.id.c_str()), it->second.first, 1e-4);
      if (sc.vx) {
        EXPECT_NEAR(vbgetkinvalue(p.id.c_str()), it->second.second, 1e-4);
      }
    }
  };

  for (size_t step = 0; step < sc.ops.size(); ++step) {
    const Op& op = sc.ops[step];
    const std::string a = idOf(op.a);
    SCOPED_TRACE(textio::format("step %zu: %c %s %s", step + 1, op.kind, a.c_str(), op.b.c_str()));
    const auto before = snapshot(ped);
    std::vector<PedAnimal> next = ped;
    kwtest::TempDir fresh;
    if (op.kind == 'P') {
      const std::string b = idOf(op.b);
      const int s = indexOf(a), d = indexOf(b);
      // The offspring gets unknown sex, age 0 and the dam's location, with its parents given as
      // pedigree positions.
      next.push_back({"H-new", s, d, 'U', true, 0, ped[static_cast<size_t>(d - 1)].location});
      ASSERT_TRUE(runKincalc(fresh.path(), next, sc.kincalcOptions, vf, vm));
      const KincalcResult r = readResults(fresh.path());
      // The session's mean inbreeding starts from the summary's four decimals.
      const double fTol = kTol + 5e-5 * N0 / r.N;

      // tryn yields seven values. Index 0 is compared only with the addition's index 0, while
      // index 5 is checked against the old N.
      auto t = values(str(tryn(a.c_str(), b.c_str())));
      ASSERT_EQ(t.size(), 7u);
      EXPECT_NEAR(t[1], r.GD, kTol);
      EXPECT_NEAR(t[2], r.GV, kTol);
      EXPECT_NEAR(t[3], r.FGE, 0.005 + 1e-9);  // the summary has two decimals
      EXPECT_NEAR(t[4], r.meanF, fTol);
      EXPECT_NEAR(t[5], N, kTol);
      if (sc.compareKnown) { EXPECT_NEAR(t[6], r.meanKnown, kTol); }
      EXPECT_EQ(snapshot(ped), before) << "the preview changed the session";

      auto v = values(str(vbaddn(a.c_str(), b.c_str())));
      ASSERT_EQ(v.size(), 7u);
      EXPECT_EQ(v[0], t[0]);
      EXPECT_NEAR(v[1], r.GD, kTol);
      EXPECT_NEAR(v[2], r.GV, kTol);
      EXPECT_NEAR(v[3], r.FGE, 0.005 + 1e-9);
      EXPECT_NEAR(v[4], r.meanF, fTol);
      EXPECT_NEAR(v[5], r.N, kTol);
      if (sc.compareKnown) { EXPECT_NEAR(v[6], r.meanKnown, kTol); }
      // The offspring's row is ped.size() + 1 because table rows follow pedigree order. The
      // session's ID for it replaces "H-new" in next, so later steps and fresh runs use that ID.
      std::string id = offspringId(static_cast<int>(ped.size()) + 1);
      offspring.push_back(id);
      next.back().id = id;
      ped = next;
      // kincalc's run names the offspring "H-new".
      KincalcResult named = r;
      // The fresh run's values for "H-new" are copied under the session's ID so that expectAnimals
      // finds the offspring.
      if (named.mkkv.count("H-new")) named.mkkv[id] = named.mkkv["H-new"];
      N = r.N;
      expectAnimals(named);
    } else {
      // A removal only marks the animal dead in the fresh input; it stays in the pedigree as an
      // ancestor.
      next[static_cast<size_t>(indexOf(a) - 1)].living = false;
      ASSERT_TRUE(runKincalc(fresh.path(), next, sc.kincalcOptions, vf, vm));
      const KincalcResult r = readResults(fresh.path());
      // Taking the maximum with 1 keeps the tolerance finite if a removal leaves N at zero.
      const double fTol = kTol + 5e-5 * N0 / std::max(r.N, 1.0);

      // The removal preview yields six values; index 4 is still the old N.
      auto c = values(str(vbcull1(a.c_str())));
      ASSERT_EQ(c.size(), 6u);
      EXPECT_NEAR(c[0], r.GD, kTol);
      EXPECT_NEAR(c[1], r.GV, kTol);
      EXPECT_NEAR(c[2], r.FGE, 0.005 + 1e-9);
      EXPECT_NEAR(c[3], r.meanF, fTol);
      EXPECT_NEAR(c[4], N, kTol);
      if (sc.compareKnown) { EXPECT_NEAR(c[5], r.meanKnown, kTol); }
      EXPECT_EQ(snapshot(ped), before) << "the preview changed the session";

      auto v = values(str(vbtake1(a.c_str())));
      ASSERT_EQ(v.size(), 6u);
      // The committed removal must match its preview in every field but index 4, which becomes the
      // fresh run's N.
      for (size_t f : {0u, 1u, 2u, 3u, 5u}) EXPECT_NEAR(v[f], c[f], kTol) << "field " << f + 1;
      EXPECT_NEAR(v[4], r.N, kTol);
      ped = next;
      N = r.N;
      expectAnimals(r);
    }
  }
}

// One test instance per entry of scenarios().
INSTANTIATE_TEST_SUITE_P(Pedigrees, WithKincalc, ::testing::Range<size_t>(0, scenarios().size()));

// Pairings with a parent from outside the studbook. The analysis reads an
// UNK sire of a known dam as a WILD one, the siblings of a litter share
// nothing through a WILD sire (each is an unrelated animal), and an animal
// of a WILD or UNK dam is a founder: the preview and the addition must give
// what a fresh run gives on the pedigree with the litter added.
class OutsideParents : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (access(kincalcPath().c_str(), X_OK) != 0) GTEST_SKIP() << "kincalc is not built";
  }
};

// Each case gets its own directory, moves into it, opens the session there with openwg2 on "pop"
// and closes it at the end; after all cases the fixture's directory becomes current again.
TEST_F(OutsideParents, PreviewAndAdditionAgreeWithAFreshRun) {
  struct Case {
    const char* name;
    std::vector<PedAnimal> ped;
    const char* kincalcOptions;
    const char* kinlibOptions;
    const char* sire;
    const char* dam;
    int litter;
  } cases[] = {
      {"WILD sire, litter of two", family(), "X", "L=2", "WILD", "13", 2},
      {"WILD sire, litter of three, founders counted", family(), "XF", "FL=3", "WILD", "ab1", 3},
      {"UNK sire", family(), "X", "", "UNK", "13", 1},
      {"UNK sire, litter of two", family(), "X", "L=2", "UNK", "ab1", 2},
      {"WILD sire, half-known ancestry, litter of two", halfKnown(), "X", "L=2", "WILD", "22", 2},
      {"UNK sire, half-known ancestry", halfKnown(), "X", "", "UNK", "21", 1},
      // An animal of an outside dam is a founder in the analysis, whatever
      // its sire.
      {"WILD dam", family(), "X", "", "12", "WILD", 1},
      {"UNK dam", family(), "X", "", "12", "UNK", 1},
      {"WILD dam, half-known ancestry, founders counted", halfKnown(), "XF", "F", "20", "WILD", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kwtest::TempDir d;
    ASSERT_EQ(chdir(d.path().c_str()), 0);
    ASSERT_TRUE(runKincalc(d.path(), c.ped, c.kincalcOptions, {}, {}));
    ASSERT_EQ(str(openwg2("pop", c.kinlibOptions)).rfind("Results: ", 0), 0u);
    std::vector<PedAnimal> next = c.ped;
    // A sire or dam named WILD or UNK matches no ID and stays 0. The dam then becomes kUnk or
    // kWild by its name, while a 0 sire always becomes kWild, so an UNK sire of a known dam goes
    // to kincalc as WILD.
    int dam = 0, sire = 0;
    for (size_t i = 0; i < c.ped.size(); ++i) {
      if (c.ped[i].id == c.dam) dam = static_cast<int>(i) + 1;
      if (c.ped[i].id == c.sire) sire = static_cast<int>(i) + 1;
    }
    if (dam == 0) dam = std::string(c.dam) == "UNK" ? kUnk : kWild;
    // Adds c.litter offspring named "H-0", "H-1" and so on, the count matching the L= option of
    // the case where one is given.
    for (int k = 0; k < c.litter; ++k)
      next.push_back({"H-" + std::to_string(k), sire ? sire : kWild, dam, 'U', true, 0, "ZOO"});
    kwtest::TempDir fresh;
    ASSERT_TRUE(runKincalc(fresh.path(), next, c.kincalcOptions, {}, {}));
    const KincalcResult r = readResults(fresh.path());

    // Previews here are compared on GD, FGE and known ancestry; the addition is also compared on
    // N.
    auto t = values(str(tryn(c.sire, c.dam)));
    ASSERT_EQ(t.size(), 7u);
    EXPECT_NEAR(t[1], r.GD, kTol);
    EXPECT_NEAR(t[3], r.FGE, 0.005 + 1e-9);
    EXPECT_NEAR(t[6], r.meanKnown, kTol);
    auto v = values(str(vbaddn(c.sire, c.dam)));
    ASSERT_EQ(v.size(), 7u);
    EXPECT_NEAR(v[1], r.GD, kTol);
    EXPECT_NEAR(v[3], r.FGE, 0.005 + 1e-9);
    EXPECT_NEAR(v[5], r.N, kTol);
    EXPECT_NEAR(v[6], r.meanKnown, kTol);
    closewg2();
  }
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
}

// The gene drop rerun after decisions, against kincalc's own drop run afresh
// on the pedigree as the decisions left it. Both simulate, 5000 iterations
// each: they agree within that noise (a standard deviation of about 0.01 for
// the difference of two runs).
struct DropScenario {
  // bigChange asks the test to show that the decisions moved some animal's genome uniqueness by
  // more than 0.3.
  const char* name;
  std::vector<PedAnimal> ped;
  bool vx;
  std::vector<Op> ops;
  bool bigChange;  // the decisions move some genome uniqueness far
};

std::vector<PedAnimal> sibs() {
  // 7 and 8: full sibs of dead founders; 4: a WILD sire and a dead dam.
  return {
      {"1", kWild, kWild, 'M', true, 6, "ZOO"},  {"2", kWild, kWild, 'F', true, 6, "ZOO"},
      {"3", kWild, kWild, 'F', false, 0, "ZOO"}, {"4", kWild, 3, 'M', true, 3, "ZOO"},
      {"5", kWild, kWild, 'M', false, 0, "ZOO"}, {"6", kWild, kWild, 'F', false, 0, "ZOO"},
      {"7", 5, 6, 'M', true, 2, "ZOO"},          {"8", 5, 6, 'F', true, 2, "ZOO"},
  };
}

std::vector<DropScenario> dropScenarios() {
  return {
      {"full sibs, one removed, then a pairing", sibs(), true, {{'T', "8", ""}, {'P', "7", "2"}}, true},
      {"family", family(), false, {{'T', "1", ""}, {'P', "21", "13"}}, false},
      {"half-known ancestry", halfKnown(), true, {{'T', "13", ""}, {'P', "20", "21"}}, false},
  };
}

// Reuses the kincalc skip in SetUp and offspringId.
class RedropWithKincalc : public WithKincalc {};

TEST_P(RedropWithKincalc, AgreesWithAFreshRun) {
  const DropScenario sc = dropScenarios()[GetParam()];
  SCOPED_TRACE(sc.name);
  std::vector<PedAnimal> ped = sc.ped;
  const std::vector<double> vf = sc.vx ? kVf : std::vector<double>{};
  const std::vector<double> vm = sc.vx ? kVm : std::vector<double>{};
  // The first run is kept so that the shift in genome uniqueness across the decisions can be
  // measured.
  ASSERT_TRUE(runKincalc(dir_.path(), ped, "XI=5000", vf, vm));
  const KincalcResult first = readResults(dir_.path());
  ASSERT_EQ(open("I=5000").rfind("Results: ", 0), 0u);
  kinlib_set_message_handler([](const char*, const char*, void*) {}, nullptr);
  // In the fresh input offspring are named "H" plus their 1-based row; the session names them
  // itself, and offspringId recovers that name.
  std::map<std::string, std::string> kinlibId;  // ID in the fresh run -> ID in the session
  for (const Op& op : sc.ops) {
    auto indexOf = [&](const std::string& id) {
      for (size_t i = 0; i < ped.size(); ++i)
        if (ped[i].id == id) return static_cast<int>(i) + 1;
      return 0;
    };
    if (op.kind == 'T') {
      ASSERT_EQ(str(vbtake1(op.a.c_str())).rfind("Results: ", 0), 0u);
      ped[static_cast<size_t>(indexOf(op.a) - 1)].living = false;
    } else {
      ASSERT_EQ(str(vbaddn(op.a.c_str(), op.b.c_str())).rfind("Results: ", 0), 0u);
      const int s = indexOf(op.a), d = indexOf(op.b);
      const std::string id = "H" + std::to_string(ped.size() + 1);
      kinlibId[id] = offspringId(static_cast<int>(ped.size()) + 1);
      ped.push_back({id, s, d, 'U', true, 0, ped[static_cast<size_t>(d - 1)].location});
    }
  }
  // The gene drop is rerun once, after all decisions are applied.
  ASSERT_EQ(redrop(), 1);
  kwtest::TempDir fresh;
  ASSERT_TRUE(runKincalc(fresh.path(), ped, "XI=5000", vf, vm));
  const KincalcResult r = readResults(fresh.path());

  double change = 0;
  for (const PedAnimal& p : ped) {
    if (!p.living) continue;
    SCOPED_TRACE("animal " + p.id);
    const auto it = r.drop.find(p.id);
    ASSERT_NE(it, r.drop.end());
    const std::string id = kinlibId.count(p.id) ? kinlibId[p.id] : p.id;
    EXPECT_NEAR(vbgetuniq1(id.c_str()), it->second.guAll, 0.05);
    EXPECT_NEAR(vbgetprloss(id.c_str()), it->second.prLoss, 0.05);
    // Descendant uniqueness is compared only for animals of a known dam, because kincalc writes -1
    // for the rest.
    if (p.dam > 0) {
      EXPECT_NEAR(vbgetuniq(id.c_str()), it->second.guDesc, 0.05);
    }
    // change is the largest shift in total uniqueness between the first and final fresh runs, over
    // animals present in both; offspring are absent from the first run and do not count.
    if (first.drop.count(p.id)) change = std::max(change, std::fabs(first.drop.at(p.id).guAll - it->second.guAll));
  }
  if (sc.bigChange) {
    EXPECT_GT(change, 0.3) << "the decisions should have changed genome uniqueness";
  }
}

INSTANTIATE_TEST_SUITE_P(Pedigrees, RedropWithKincalc, ::testing::Range<size_t>(0, dropScenarios().size()));

// The real loris studbook (361 animals, 46 living, some of unknown
// parentage): the batch input is changed line by line as the decisions are
// made, and every answer is checked against kincalc run on it afresh.
class Studbook : public WithKincalc {};

// One batch input line split at ';'. Field 0 is the padded ID, 4 the living flag, 5 the dead flag
// and 12 the location.
struct BatchLine {
  std::vector<std::string> fields;
  std::string id() const {
    std::string s;
    for (char c : fields[0])
      if (c != ' ') s.push_back(c);
    return s;
  }
};

// Rebuilds the batch input from the original first header line and a recounted animal line,
// joining the fields back with ';'.
std::string batchOf(const std::vector<std::string>& head, const std::vector<BatchLine>& lines) {
  std::string s = head[0] + "\r\n" + textio::format("Number of animals:%5zu\r\n", lines.size());
  for (const BatchLine& l : lines) {
    for (size_t k = 0; k < l.fields.size(); ++k) s += (k ? ";" : "") + l.fields[k];
    s += "\r\n";
  }
  return s;
}

TEST_P(Studbook, DecisionsAgreeWithAFreshRun) {
  // Parameter 1 adds the reproductive-value files to every run.
  const bool vx = GetParam() == 1;
  const std::vector<double> vf = vx ? kVf : std::vector<double>{};
  const std::vector<double> vm = vx ? kVm : std::vector<double>{};
  auto all = textio::readLines(kwtest::fixture("kincalc/loris/loris.tmp"));
  ASSERT_TRUE(all && all->size() > 2);
  const std::vector<std::string> head(all->begin(), all->begin() + 2);
  std::vector<BatchLine> lines;
  for (size_t k = 2; k < all->size(); ++k) {
    // The animal list ends at the first line shorter than 30 characters. Each line splits into 14
    // fields at ';' plus the remainder, so every line needs at least 14 separators.
    if ((*all)[k].size() < 30) break;
    BatchLine l;
    size_t p = 0;
    for (int f = 0; f < 14; ++f) {
      size_t e = (*all)[k].find(';', p);
      l.fields.push_back((*all)[k].substr(p, e - p));
      p = e + 1;
    }
    l.fields.push_back((*all)[k].substr(p));
    lines.push_back(l);
  }
  // An animal counts as living when its living flag is T and its dead flag is not T.
  auto livingIds = [&] {
    std::vector<std::string> ids;
    for (const BatchLine& l : lines)
      if (l.fields[4] == "T" && l.fields[5] != "T") ids.push_back(l.id());
    return ids;
  };

  ASSERT_TRUE(runKincalcOn(dir_.path(), batchOf(head, lines), "X", vf, vm));
  ASSERT_EQ(open().rfind("Results: ", 0), 0u);
  // Option X leaves out dead animals that no living one descends from, so the
  // table is shorter than the batch input; its size shows in the UNK number.
  int rows = vblookupid("UNK") - 501;
  double N = readResults(dir_.path()).N;
  const double N0 = N;
  std::vector<std::string> offspring;
  const std::vector<Op> ops = {{'P', "2653", "2654"}, {'P', "2689", "2713"}, {'T', "2637", ""},
                               {'T', "2622", ""},     {'P', "2727", "2719"}, {'T', "#1", ""},
                               {'P', "#2", "2708"},   {'T', "2735", ""}};
  for (size_t step = 0; step < ops.size(); ++step) {
    const Op& op = ops[step];
    auto idOf = [&](const std::string& s) { return s[0] == '#' ? offspring.at(std::stoul(s.substr(1)) - 1) : s; };
    const std::string a = idOf(op.a);
    SCOPED_TRACE(textio::format("step %zu: %c %s %s", step + 1, op.kind, a.c_str(), op.b.c_str()));
    std::vector<BatchLine> next = lines;
    kwtest::TempDir fresh;
    if (op.kind == 'P') {
      const std::string b = idOf(op.b);
      std::string loc;
      for (const BatchLine& l : lines)
        if (l.id() == b) loc = l.fields[12];
      // The hypothetical offspring line: ID "H-new", sire a, dam b, sex U, living, not dead, blank
      // placeholders, age 0, a birth year, death 0, the dam's location, a blank field and "hyp".
      next.push_back({{"H-new", a, b, "U", "T", "F", "", "", "", "0", "2025", "0", loc, "", "hyp"}});
      ASSERT_TRUE(runKincalcOn(fresh.path(), batchOf(head, next), "X", vf, vm));
      const KincalcResult r = readResults(fresh.path());
      const double fTol = kTol + 5e-5 * N0 / r.N;
      auto t = values(str(tryn(a.c_str(), b.c_str())));
      ASSERT_EQ(t.size(), 7u);
      EXPECT_NEAR(t[1], r.GD, kTol);
      EXPECT_NEAR(t[2], r.GV, kTol);
      EXPECT_NEAR(t[3], r.FGE, 0.005 + 1e-9);
      EXPECT_NEAR(t[4], r.meanF, fTol);
      EXPECT_NEAR(t[5], N, kTol);
      EXPECT_NEAR(t[6], r.meanKnown, kTol);
      auto v = values(str(vbaddn(a.c_str(), b.c_str())));
      ASSERT_EQ(v.size(), 7u);
      EXPECT_EQ(v[0], t[0]);
      EXPECT_NEAR(v[1], r.GD, kTol);
      EXPECT_NEAR(v[2], r.GV, kTol);
      EXPECT_NEAR(v[3], r.FGE, 0.005 + 1e-9);
      EXPECT_NEAR(v[4], r.meanF, fTol);
      EXPECT_NEAR(v[5], r.N, kTol);
      EXPECT_NEAR(v[6], r.meanKnown, kTol);
      // rows is advanced first, so each new offspring takes the table row after the previous one.
      std::string id = offspringId(++rows);
      offspring.push_back(id);
      next.back().fields[0] = id;
      N = r.N;
      lines = next;
      for (const std::string& x : livingIds()) {
        SCOPED_TRACE("animal " + x);
        // The newest offspring carries the session's ID here but is named "H-new" in the fresh
        // run.
        auto it = r.mkkv.find(x == id ? "H-new" : x);
        ASSERT_NE(it, r.mkkv.end());
        EXPECT_NEAR(vbgetmeankin(x.c_str()), it->second.first, 1e-4);
      }
    } else {
      // A removal flips the living flag to F and the dead flag to T.
      for (BatchLine& l : next)
        if (l.id() == a) {
          l.fields[4] = "F";
          l.fields[5] = "T";
        }
      ASSERT_TRUE(runKincalcOn(fresh.path(), batchOf(head, next), "X", vf, vm));
      const KincalcResult r = readResults(fresh.path());
      const double fTol = kTol + 5e-5 * N0 / r.N;
      auto c = values(str(vbcull1(a.c_str())));
      ASSERT_EQ(c.size(), 6u);
      EXPECT_NEAR(c[0], r.GD, kTol);
      EXPECT_NEAR(c[1], r.GV, kTol);
      EXPECT_NEAR(c[2], r.FGE, 0.005 + 1e-9);
      EXPECT_NEAR(c[3], r.meanF, fTol);
      EXPECT_NEAR(c[4], N, kTol);
      EXPECT_NEAR(c[5], r.meanKnown, kTol);
      auto v = values(str(vbtake1(a.c_str())));
      ASSERT_EQ(v.size(), 6u);
      for (size_t f : {0u, 1u, 2u, 3u, 5u}) EXPECT_NEAR(v[f], c[f], kTol) << "field " << f + 1;
      EXPECT_NEAR(v[4], r.N, kTol);
      N = r.N;
      lines = next;
      for (const std::string& x : livingIds()) {
        SCOPED_TRACE("animal " + x);
        auto it = r.mkkv.find(x);
        ASSERT_NE(it, r.mkkv.end());
        EXPECT_NEAR(vbgetmeankin(x.c_str()), it->second.first, 1e-4);
      }
    }
  }
}

// Runs once without and once with reproductive values.
INSTANTIATE_TEST_SUITE_P(Loris, Studbook, ::testing::Values(0, 1));

}  // namespace
}  // namespace kltest
