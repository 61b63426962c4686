// The Pairwell file: its exact layout, its pair values against a fresh
// analysis and against the pairing what-if, and how it ends when it cannot
// be finished.
#include <sys/stat.h>

#include "kinlib_test.h"
#include "textio.h"

namespace kltest {
namespace {

using Pairwell = SessionTest;

std::vector<std::string> fileLines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t p = 0;
  for (;;) {
    size_t e = bytes.find("\r\n", p);
    out.push_back(bytes.substr(p, e == std::string::npos ? std::string::npos : e - p));
    if (e == std::string::npos) break;
    p = e + 2;
  }
  return out;
}

std::vector<double> numbers(const std::string& line) {
  std::vector<double> out;
  size_t p = 0;
  while (p < line.size()) {
    size_t used = 0;
    double v = textio::leadingDouble(std::string_view(line).substr(p), &used);
    if (used == 0) break;
    out.push_back(v);
    p += used;
  }
  return out;
}

// Worked by hand (unweighted, founders counted; kinships 0.5 with oneself,
// 0.25 between 7 and each parent): 2MK of 100 and 12 is (1 + 0.5) / 4, of 7
// (1 + 0.5 + 0.5) / 4, of 5 1 / 4; GD = 1 - 0.75 / 4 = 0.8125. An offspring
// of 12 and 7 (F 0.25) has kinships 0.125, 0.375, 0.375, 0 and 0.625 with
// itself: GD = 1 - (3 + 1.75 + 0.625) / 25 = 0.785; one of 12 and 100 gives
// 1 - (3 + 1.5 + 0.5) / 25 = 0.8. The dead 9 is not listed; 7 comes before
// 100.
TEST_F(Pairwell, GoldenFile) {
  write({{"100", kWild, kWild, 'M', true, 5, "ZOO"},
         {"12", kWild, kWild, 'F', true, 4, "PARK"},
         {"5", kWild, kWild, 'U', true, 2, "ZOO"},
         {"7", 1, 2, 'M', true, 1, "ZOO"},
         {"9", kWild, kWild, 'F', false, 0, "ZOO"}},
        {false, true});
  ASSERT_EQ(open("UF").rfind("Results: ", 0), 0u);
  EXPECT_EQ(str(Varnel()), "Pairwell files are ready");
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.kwp")), kwtest::readBytes(kwtest::fixture("kinlib/pairwell/small.kwp")));
}

// Inbreeding, unknown ancestry, several of each sex. Every proportion known
// has at most four decimals, so the summary's N is exact and the what-if
// must meet a fresh analysis to the file's six decimals, litters of several
// full sibs included.
std::vector<PedAnimal> herd() {
  return {
      {"1", kWild, kWild, 'M', false, 0, "A"},  {"2", kWild, kWild, 'F', false, 0, "A"},
      {"3", kUnk, kUnk, 'M', true, 9, "B"},     {"4", kWild, kWild, 'F', true, 9, "B"},
      {"10", 1, 2, 'M', true, 6, "A"},          {"11", 1, 2, 'F', true, 6, "A"},
      {"12", 3, 4, 'F', true, 5, "B"},          {"20", 5, 6, 'M', true, 2, "A"},
      {"21", 5, 7, 'F', true, 2, "B"},          {"22", 3, 11, 'M', true, 1, "B"},
      {"30", 8, 9, 'F', true, 0, "A"},          {"31", 10, 6, 'M', true, 0, "A"},
  };
}

const std::vector<double> kVf = {0.2, 0.5, 0.9, 1.2, 1.1, 1.0, 0.9, 0.7, 0.5, 0.3, 0.2, 0.1};
const std::vector<double> kVm = {0.3, 0.6, 1.0, 1.3, 1.3, 1.2, 1.0, 0.8, 0.6, 0.4, 0.2, 0.1};

TEST_F(Pairwell, PairsAgreeWithAFreshAnalysis) {
  struct Case {
    const char* options;
    Options opt;
    bool vx;
    int litter;
  } cases[] = {
      {"", {true, false}, false, 1}, {"U", {false, false}, false, 1}, {"F", {true, true}, false, 1},
      {"", {true, false}, true, 1},  {"UF", {false, true}, true, 1},  {"L=2", {true, false}, true, 2},
      {"UL=3", {false, false}, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(textio::format("options \"%s\"%s", c.options, c.vx ? ", reproductive values" : ""));
    const std::vector<double> vf = c.vx ? kVf : std::vector<double>{}, vm = c.vx ? kVm : std::vector<double>{};
    for (const char* f : {"pop.fvx", "pop.mvx"}) std::remove(dir_.file(f).c_str());
    const Analysis a = write(herd(), c.opt, vf, vm);
    ASSERT_EQ(open(c.options).rfind("Results: ", 0), 0u);
    ASSERT_EQ(str(Varnel()), "Pairwell files are ready");
    const std::vector<std::string> lines = fileLines(kwtest::readBytes(dir_.file("pop.kwp")));
    ASSERT_EQ(lines.size(), 1 + 1 + 5 + 1 + 5 + 1 + 0 + 1 + 25u);
    EXPECT_EQ(lines[0].substr(0, 32), "Males 5 Females 5 Unknown Sex 0 ");
    const std::vector<double> head = numbers(lines[0].substr(lines[0].find("GD ") + 3));
    ASSERT_EQ(head.size(), 1u);
    EXPECT_NEAR(head[0], a.gen.GD, 0.5e-4 + 1e-12);
    if (c.vx) {
      EXPECT_NEAR(numbers(lines[0].substr(lines[0].find("GV ") + 3))[0], a.gen.GV, 0.5e-4 + 1e-12);
    } else {
      EXPECT_EQ(lines[0].substr(lines[0].size() - 10), " GV -1.000");
    }
    const double gv0 = c.vx ? numbers(lines[0].substr(lines[0].find("GV ") + 3))[0] : 0.0;
    EXPECT_EQ(lines[1], "Male MKs");
    EXPECT_EQ(lines[7], "Female MKs");
    EXPECT_EQ(lines[13], "Unknown sex MKs");
    EXPECT_EQ(lines[14], "DeltaGD    f");

    // Animal lines: ID, location, age, MK, F, known (and KV).
    const std::vector<int> males = {3, 5, 8, 10, 12}, females = {4, 6, 7, 9, 11};  // table rows, by ID
    const std::vector<std::string> maleIds = {"3", "10", "20", "22", "31"}, femaleIds = {"4", "11", "12", "21", "30"};
    for (size_t k = 0; k < 5; ++k) {
      for (bool male : {true, false}) {
        const int row = male ? males[k] : females[k];
        const DinRecord& r = a.records[static_cast<size_t>(row - 1)];
        std::string want = textio::format("%6s %s %d %f %f %f", r.id.c_str(), r.location.c_str(), r.age,
                                          r.twoMK * 0.5, r.F, r.known);
        if (c.vx) want += textio::format(" %f", r.twoKV * 0.5);
        EXPECT_EQ(lines[(male ? 2 : 8) + k], want);
      }
    }

    // Pair lines: males in order, for each the females in order.
    size_t line = 15;
    for (size_t m = 0; m < 5; ++m)
      for (size_t f = 0; f < 5; ++f, ++line) {
        SCOPED_TRACE(maleIds[m] + " x " + femaleIds[f]);
        std::vector<PedAnimal> ped = herd();
        for (int k = 0; k < c.litter; ++k) ped.push_back({"H" + std::to_string(k), males[m], females[f], 'U', true, 0, "A"});
        const Analysis after = analyse(ped, c.opt, vf, vm);
        const std::vector<double> v = numbers(lines[line]);
        ASSERT_EQ(v.size(), c.vx ? 3u : 2u) << lines[line];
        EXPECT_NEAR(v[0] + head[0], after.gen.GD, 1e-6);
        EXPECT_NEAR(v[1], after.records.back().F, 0.5e-6 + 1e-12);
        if (c.vx) {
          EXPECT_NEAR(v[2] + gv0, after.gen.GV, 1e-6);
        }
      }
  }
}

// With two offspring per pairing, after removals and an added offspring,
// every pair line says what the what-if of that pair says.
TEST_F(Pairwell, PairsAgreeWithTheWhatIfAfterDecisions) {
  for (bool vx : {false, true}) {
    SCOPED_TRACE(vx ? "reproductive values" : "none");
    write(herd(), {}, vx ? kVf : std::vector<double>{}, vx ? kVm : std::vector<double>{});
    ASSERT_EQ(open("L=2").rfind("Results: ", 0), 0u);
    kinlib_set_message_handler([](const char*, const char*, void*) {}, nullptr);
    ASSERT_EQ(str(vbtake1("21")).rfind("Results: ", 0), 0u);
    ASSERT_EQ(str(vbaddn("10", "30")).rfind("Results: ", 0), 0u);
    ASSERT_EQ(str(vbtake1("22")).rfind("Results: ", 0), 0u);
    ASSERT_EQ(str(Varnel()), "Pairwell files are ready");
    const std::vector<std::string> lines = fileLines(kwtest::readBytes(dir_.file("pop.kwp")));
    ASSERT_EQ(lines[0].substr(0, 32), "Males 4 Females 4 Unknown Sex 2 ");
    const double gd0 = numbers(lines[0].substr(lines[0].find("GD ") + 3))[0];
    const double gv0 = vx ? numbers(lines[0].substr(lines[0].find("GV ") + 3))[0] : 0.0;
    const std::vector<const char*> males = {"3", "10", "20", "31"}, females = {"4", "11", "12", "30"};
    size_t line = 1 + 1 + 4 + 1 + 4 + 1 + 2 + 1;
    ASSERT_EQ(lines.size(), line + 16);
    for (const char* m : males)
      for (const char* f : females) {
        SCOPED_TRACE(std::string(m) + " x " + f);
        const std::vector<double> t = values(str(tryn(f, m)));
        ASSERT_EQ(t.size(), 7u);
        const std::vector<double> v = numbers(lines[line++]);
        ASSERT_EQ(v.size(), vx ? 3u : 2u);
        // The what-if and the header write four decimals, the pair line six.
        EXPECT_NEAR(v[0] + gd0, t[1], 1e-4 + 0.5e-6 + 1e-9);
        EXPECT_NEAR(v[1], t[0], 0.5e-4 + 0.5e-6 + 1e-9);
        if (vx) {
          EXPECT_NEAR(v[2] + gv0, t[2], 1e-4 + 0.5e-6 + 1e-9);
        }
      }
  }
}

TEST_F(Pairwell, OrderOfIdsAndAHerdWithoutMales) {
  write({{"100", kWild, kWild, 'F', true, 3, "ZOO"},
         {"ab1", kWild, kWild, 'F', true, 3, "ZOO"},
         {"12", kWild, kWild, 'F', true, 3, "ZOO"},
         {"7", kWild, kWild, 'F', true, 3, "ZOO"},
         {"1234567", kWild, kWild, 's', true, 3, "ZOO"}},
        {true, true});
  ASSERT_EQ(open("F").rfind("Results: ", 0), 0u);
  ASSERT_EQ(str(Varnel()), "Pairwell files are ready");
  const std::string bytes = kwtest::readBytes(dir_.file("pop.kwp"));
  const std::vector<std::string> lines = fileLines(bytes);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].substr(0, 32), "Males 0 Females 4 Unknown Sex 1 ");
  EXPECT_EQ(lines[1], "Male MKs");
  EXPECT_EQ(lines[2], "Female MKs");
  // Right-aligned and compared byte by byte: numeric order for numbers.
  EXPECT_EQ(lines[3].substr(0, 7), "     7 ");
  EXPECT_EQ(lines[4].substr(0, 7), "    12 ");
  EXPECT_EQ(lines[5].substr(0, 7), "   100 ");
  EXPECT_EQ(lines[6].substr(0, 7), "   ab1 ");
  EXPECT_EQ(lines[7], "Unknown sex MKs");
  EXPECT_EQ(lines[8].substr(0, 8), "1234567 ");
  // No pair lines, and no line end after the last line.
  EXPECT_EQ(bytes.substr(bytes.size() - 14), "\r\nDeltaGD    f");
}

TEST_F(Pairwell, TheSessionGoesOnAsBefore) {
  write(family());
  ASSERT_EQ(open().rfind("Results: ", 0), 0u);
  kinlib_set_message_handler([](const char*, const char*, void*) {}, nullptr);
  ASSERT_EQ(str(vbtake1("13")).rfind("Results: ", 0), 0u);
  ASSERT_EQ(str(vbaddn("12", "ab1")).rfind("Results: ", 0), 0u);
  const std::string offspring = str(vboffspring()).substr(9);
  const int row = vblookupid("ab1");
  const std::string what = str(tryn("ab1", "21"));
  ASSERT_EQ(str(Varnel()), "Pairwell files are ready");
  const std::string first = kwtest::readBytes(dir_.file("pop.kwp"));
  // Removed and dead animals are not listed; the offspring is, of unknown sex.
  const std::vector<std::string> lines = fileLines(first);
  EXPECT_EQ(lines[0].substr(0, 32), "Males 3 Females 3 Unknown Sex 1 ");
  EXPECT_EQ(first.find("    13 "), std::string::npos);
  EXPECT_EQ(first.find("    20 "), std::string::npos);
  ASSERT_EQ(lines.size(), 1 + 1 + 3 + 1 + 3 + 1 + 1 + 1 + 9u);
  EXPECT_EQ(lines[9], "Unknown sex MKs");
  EXPECT_EQ(lines[10].substr(0, 6), textio::format("%6s", offspring.c_str()));
  EXPECT_EQ(lines[10].substr(6, 8), " ZOO -1 ") << "the dam's location, no age yet";
  // IDs are found as before, and the what-if answers as before.
  EXPECT_EQ(vblookupid("ab1"), row);
  EXPECT_EQ(vblookupid("  AB1"), row);
  EXPECT_EQ(str(tryn("ab1", "21")), what);
  // Written again, the same file replaces it.
  ASSERT_EQ(str(Varnel()), "Pairwell files are ready");
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.kwp")), first);
}

TEST_F(Pairwell, AParentOutsideTheMatrixEndsTheFileThere) {
  Analysis a = analyse(family(), {});
  // 13 (table row 6) loses its matrix row.
  const size_t k = static_cast<size_t>(std::find(a.matrixAnimals.begin(), a.matrixAnimals.end(), 6) -
                                       a.matrixAnimals.begin()) + 1;
  ASSERT_LE(k, a.matrixAnimals.size());
  a.matrixAnimals.erase(a.matrixAnimals.begin() + static_cast<long>(k - 1));
  a.cells.erase(a.cells.begin() + static_cast<long>(k));
  for (size_t r = k; r < a.cells.size(); ++r) a.cells[r].erase(a.cells[r].begin() + static_cast<long>(k));
  writeSession(dir_.path(), "pop", a);
  ASSERT_EQ(open().rfind("Results: ", 0), 0u);
  EXPECT_EQ(str(Varnel()), "Error: A parent is missing from kinship matrix.");
  // Males 1, 12, 21; females 2, 4, 13, ab1: the pairs of 1 with 2 and 4
  // were written.
  const std::vector<std::string> lines = fileLines(kwtest::readBytes(dir_.file("pop.kwp")));
  ASSERT_EQ(lines.size(), 1 + 1 + 3 + 1 + 4 + 1 + 1 + 2u);
  EXPECT_EQ(lines[lines.size() - 3], "DeltaGD    f");
  const std::vector<double> t = values(str(tryn("4", "1")));
  ASSERT_EQ(t.size(), 7u);
  EXPECT_NEAR(numbers(lines.back())[1], t[0], 0.5e-4 + 1e-6);
}

TEST_F(Pairwell, AFileThatCannotBeMade) {
  write(family());
  ASSERT_EQ(open().rfind("Results: ", 0), 0u);
  ASSERT_EQ(mkdir(dir_.file("pop.kwp").c_str(), 0755), 0);
  EXPECT_EQ(str(Varnel()), "Error: Cannot create Pairwell file.");
}

// A link at the file's name is replaced, never written through.
TEST_F(Pairwell, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  write(family());
  ASSERT_EQ(open().rfind("Results: ", 0), 0u);
  kwtest::TempDir outside;
  const std::string target = outside.write("profile", "keep");
  ASSERT_EQ(symlink(target.c_str(), dir_.file("pop.kwp").c_str()), 0);
  ASSERT_EQ(str(Varnel()), "Pairwell files are ready");
  EXPECT_EQ(kwtest::readBytes(target), "keep");
  struct stat st;
  ASSERT_EQ(lstat(dir_.file("pop.kwp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.kwp")).rfind("Males 3 Females 4", 0), 0u);
}

TEST_F(Pairwell, WithoutASession) { EXPECT_EQ(str(Varnel()), "Error: No analysis session is open."); }

}  // namespace
}  // namespace kltest
