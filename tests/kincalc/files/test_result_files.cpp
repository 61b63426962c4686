// kincalc's result files, byte for byte, from whole runs of the program on
// small pedigrees whose every value was worked out by hand (the fixtures'
// make_expected.py holds the reasoning and the layouts).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "failure.h"
#include "output_file.h"
#include "testsupport.h"
#include "textio.h"

namespace {

namespace fs = std::filesystem;

// Runs kincalc in folder with the arguments (already quoted as needed);
// answers its exit code.
int runKincalc(const std::string& folder, const std::string& args, const std::string& env = "") {
  const std::string cmd = "cd '" + folder + "' && " + env + " '" + kwtest::programDir() +
                          "/kincalc' " + args + " > console.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Copies a fixture case's input files (<case>.*) into folder.
void copyInputs(const std::string& name, const std::string& folder) {
  for (const auto& e : fs::directory_iterator(kwtest::fixture("kincalc/files/" + name)))
    if (e.is_regular_file())
      fs::copy_file(e.path(), fs::path(folder) / e.path().filename());
}

std::string marker(const kwtest::TempDir& dir) { return kwtest::readBytes(dir.file("kincalc.fin")); }

struct GoldenCase {
  const char* name;     // fixture folder and base name
  const char* args;     // option words after the base name
  const char* env;      // environment for the run
  std::vector<std::string> files;  // expected/<file> against <base><ext>
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name << " " << c.args; }

const char* kAllFiles[] = {".gen", ".dat", ".fdr", ".txt", ".inb", ".kin",
                           ".xin", ".his", ".rep", ".bin"};

class GoldenFiles : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFiles, EveryFileMatchesByteForByte) {
  const GoldenCase& c = GetParam();
  kwtest::TempDir dir;
  copyInputs(c.name, dir.path());
  ASSERT_EQ(runKincalc(dir.path(), std::string(c.name) + " " + c.args, c.env), 0)
      << kwtest::readBytes(dir.file("console.txt"));
  EXPECT_EQ(marker(dir), "\r\nKINCALC is done.\r\n");
  for (const std::string& f : c.files) {
    const std::string expected =
        kwtest::readBytes(kwtest::fixture("kincalc/files/" + std::string(c.name) + "/expected/" + f));
    const std::string produced = kwtest::readBytes(dir.file(std::string(c.name) + f.substr(f.find('.'))));
    EXPECT_EQ(produced, expected) << f;
  }
}

std::vector<std::string> all(const std::string& base) {
  std::vector<std::string> v;
  for (const char* e : kAllFiles) v.push_back(base + e);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Pedigrees, GoldenFiles,
    testing::Values(
        // Dead founders and their one living calf.
        GoldenCase{"trio", "", "", all("trio")},
        // All living, reproductive values, two locations.
        GoldenCase{"family", "", "", all("family")},
        // Option U without any UNK parent: the living descendants line counts.
        GoldenCase{"family", "U", "", {"family_u.gen"}},
        // Numbers keep '.' under a locale whose decimal separator is ','.
        GoldenCase{"family", "", "LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8",
                   {"family.txt", "family.dat", "family.gen"}},
        // Nine living founders: the kinship report's columns split 7 + 2,
        // an empty living list and every ratio without a denominator.
        GoldenCase{"founders", "", "", all("founders")},
        // A sire of unknown ancestry: weighting by known ancestry, the
        // unknown founder left out, its allele not counted.
        GoldenCase{"unk", "", "", all("unk")},
        // Nobody living: the stand-in lines of the animal and founder files.
        GoldenCase{"nobody", "", "", {"nobody.dat", "nobody.fdr"}}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
      std::string n = info.param.name;
      if (*info.param.args) n += std::string("_") + info.param.args;
      if (*info.param.env) n += "_comma_locale";
      return n;
    });

// ------------------------------------------------------------ binary files

int16_t i16(const std::string& b, size_t at) {
  int16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
int32_t i32(const std::string& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
double f64(const std::string& b, size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}
std::string text(const std::string& b, size_t at) { return std::string(b.c_str() + at); }

TEST(AnimalRecordFile, FieldsSitAtTheirOffsets) {
  kwtest::TempDir dir;
  copyInputs("family", dir.path());
  ASSERT_EQ(runKincalc(dir.path(), "family"), 0);
  const std::string b = kwtest::readBytes(dir.file("family.din"));
  ASSERT_EQ(b.size(), 2u + 3u * 216u);
  EXPECT_EQ(i16(b, 0), 3);
  struct Expect {
    const char *id, *sire, *dam, *location, *localId, *otherId;
    char sex, status;
    int living, age, damIndex, sireIndex, number, birth, exit, progeny;
    double known, generation, F, mk2, kv2, guDesc, guAll, prLoss;
  };
  // S1 and D1 each pass one allele to K1, the only 'A' animal: half of each
  // founder's alleles carry K1's descendant mark (GU desc 0.5 in the record,
  // though the text files print -1 for founders).
  const Expect e[] = {
      {"S1", "WILD", "WILD", "ZOO", "L01", "sire", 'M', 'F', 1, 10, 0, 0, 1, 1990, 2100, 1,
       1.0, 0.0, 0.0, 0.5, 0.5, 0.5, 0.5, 0.375},
      {"D1", "WILD", "WILD", "PARK", "L02", "dam", 'F', 'F', 1, 9, 0, 0, 2, 1991, 2100, 1,
       1.0, 0.0, 0.0, 0.5, 0.5, 0.5, 0.5, 0.1875},
      {"K1", "S1", "D1", "ZOO", "L03", "calf", 'F', 'A', 1, 2, 2, 1, 3, 1998, 2100, 0,
       1.0, 1.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.1875}};
  auto stripped = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  for (int k = 0; k < 3; ++k) {
    const size_t r = 2 + 216u * k;
    SCOPED_TRACE(e[k].id);
    EXPECT_EQ(stripped(text(b, r + 0)), e[k].id);
    EXPECT_EQ(stripped(text(b, r + 8)), e[k].sire);
    EXPECT_EQ(stripped(text(b, r + 16)), e[k].dam);
    EXPECT_EQ(text(b, r + 24), e[k].location);
    EXPECT_EQ(stripped(text(b, r + 34)), e[k].localId);
    EXPECT_EQ(text(b, r + 42), e[k].otherId);
    EXPECT_EQ(b[r + 122], e[k].sex);
    EXPECT_EQ(b[r + 123], e[k].status);
    EXPECT_EQ(b[r + 124], e[k].living);
    EXPECT_EQ(i16(b, r + 126), e[k].age);
    EXPECT_EQ(i16(b, r + 128), e[k].damIndex);
    EXPECT_EQ(i16(b, r + 130), e[k].sireIndex);
    EXPECT_EQ(i16(b, r + 132), e[k].number);
    EXPECT_EQ(i16(b, r + 134), e[k].birth);
    EXPECT_EQ(i16(b, r + 136), e[k].exit);
    EXPECT_DOUBLE_EQ(f64(b, r + 144), e[k].known);
    EXPECT_DOUBLE_EQ(f64(b, r + 152), e[k].generation);
    EXPECT_EQ(i16(b, r + 160), e[k].progeny);
    EXPECT_DOUBLE_EQ(f64(b, r + 168), e[k].F);
    EXPECT_DOUBLE_EQ(f64(b, r + 176), e[k].mk2);
    EXPECT_DOUBLE_EQ(f64(b, r + 184), e[k].kv2);
    EXPECT_DOUBLE_EQ(f64(b, r + 192), e[k].guDesc);
    EXPECT_DOUBLE_EQ(f64(b, r + 200), e[k].guAll);
    EXPECT_DOUBLE_EQ(f64(b, r + 208), e[k].prLoss);
    // The bytes the layout leaves unused are zero, so runs are reproducible.
    for (size_t u : {r + 41, r + 125, r + 138, r + 139, r + 140, r + 141, r + 142, r + 143,
                     r + 162, r + 163, r + 164, r + 165, r + 166, r + 167})
      EXPECT_EQ(b[u], 0) << "byte " << u - r;
    const size_t idEnd = r + std::strlen(b.c_str() + r);
    for (size_t p = idEnd; p < r + 8; ++p) EXPECT_EQ(b[p], 0) << "ID byte " << p - r;
  }
}

// With option X the matrix is compacted after the last animal: the dead
// non-founder C leaves it, so the matrix file holds M = 4 animals, sized
// 2 + M x 2 + 4 x M(M+1)/2 bytes, each row led by its table number.
TEST(KinshipMatrixFile, HoldsTheCompactedMatrix) {
  kwtest::TempDir dir;
  dir.write("line.tmp",
            "Analysis date: 31/12/2000\r\nNumber of animals:     5\r\n"
            "     A;  WILD;  WILD;M;T;T;     x;     x;     x;    20;  1980;  1995;ZOO;     1;a\r\n"
            "     B;  WILD;  WILD;F;T;T;     x;     x;     x;    20;  1980;  1995;ZOO;     2;b\r\n"
            "     C;     A;     B;M;T;T;     x;     x;     x;    10;  1990;  1999;ZOO;     3;c\r\n"
            "     E;  WILD;  WILD;F;T;F;     x;     x;     x;     9;  1991;     0;ZOO;     4;e\r\n"
            "     D;     C;     E;F;T;F;     x;     x;     x;     2;  1998;     0;ZOO;     5;d\r\n");
  ASSERT_EQ(runKincalc(dir.path(), "line X"), 0) << kwtest::readBytes(dir.file("console.txt"));
  const std::string b = kwtest::readBytes(dir.file("line.bin"));
  const int M = 4;
  ASSERT_EQ(b.size(), 2u + 2u * M + 4u * M * (M + 1) / 2);
  EXPECT_EQ(i16(b, 0), M);
  // Table order: founders A, B, E first (1..3), then C (4, released), D (5).
  const int numbers[] = {1, 2, 3, 5};
  size_t at = 2;
  std::vector<std::vector<int32_t>> rows;
  for (int c = 0; c < M; ++c) {
    EXPECT_EQ(i16(b, at), numbers[c]);
    at += 2;
    rows.emplace_back();
    for (int d = 0; d <= c; ++d, at += 4) rows.back().push_back(i32(b, at));
  }
  EXPECT_EQ(rows[3], (std::vector<int32_t>{250000, 250000, 500000, 1000000}));
  EXPECT_EQ(rows[1], (std::vector<int32_t>{0, 1000000}));
}

// ------------------------------------------------------------ sound behaviour

// A calf of a known dam and a WILD sire carries an allele of its own from
// its sire's side; were its first allele left unset, it would share its
// dam's allele half the time and the drop's gene diversity would fall to
// 0.25. The kinship matrix treats the sire as an unrelated founder: 0.5.
TEST(GeneDropRun, WildSireWithKnownDamConvergesToTheKinshipValue) {
  kwtest::TempDir dir;
  dir.write("wild.tmp",
            "Analysis date: 31/12/2000\r\nNumber of animals:     2\r\n"
            "     D;  WILD;  WILD;F;T;T;     x;     x;     x;    20;  1980;  1999;ZOO;     1;d\r\n"
            "     X;  WILD;     D;M;T;F;     x;     x;     x;     5;  1995;     0;ZOO;     2;x\r\n");
  ASSERT_EQ(runKincalc(dir.path(), "wild i=500"), 0);
  const auto lines = textio::splitLines(kwtest::readBytes(dir.file("wild.gen")));
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[9], "    0.5000 (0.5000) Gene Diversity");
  EXPECT_EQ(lines[10], "      1.00 (  1.00) Founder Genome Equivalents");
  EXPECT_EQ(lines[11], "      1.00 Founder Genomes Surviving");
  EXPECT_EQ(lines[5], "    1 Founders");
}

// KINCALC_SEED fixes the gene drop: two runs under one seed write the same
// files, a run under another seed draws other alleles. A value that is no
// 16-bit whole number leaves the clock's seed (the run still succeeds).
TEST(GeneDropRun, KincalcSeedFixesTheDropAndNothingElseDoes) {
  const std::string pedigree =
      "Analysis date: 31/12/2000\r\nNumber of animals:     6\r\n"
      "     A;  WILD;  WILD;M;T;T;     x;     x;     x;    20;  1980;  1999;ZOO;     1;a\r\n"
      "     B;  WILD;  WILD;F;T;T;     x;     x;     x;    20;  1980;  1999;ZOO;     2;b\r\n"
      "     C;     A;     B;M;T;F;     x;     x;     x;     9;  1991;     0;ZOO;     3;c\r\n"
      "     D;     A;     B;F;T;F;     x;     x;     x;     8;  1992;     0;ZOO;     4;d\r\n"
      "     E;     C;     D;F;T;F;     x;     x;     x;     3;  1997;     0;ZOO;     5;e\r\n"
      "     F;     C;     D;M;T;F;     x;     x;     x;     2;  1998;     0;ZOO;     6;f\r\n";
  const auto run = [&](const std::string& seed) {
    kwtest::TempDir dir;
    dir.write("drop.tmp", pedigree);
    EXPECT_EQ(runKincalc(dir.path(), "drop i=20", "KINCALC_SEED=" + seed), 0) << seed;
    return kwtest::readBytes(dir.file("drop.gen")) + kwtest::readBytes(dir.file("drop.fdr")) +
           kwtest::readBytes(dir.file("drop.dat"));
  };
  const std::string first = run("7");
  EXPECT_EQ(run("7"), first);
  EXPECT_EQ(run("+7"), first);
  EXPECT_NE(run("8"), first);
  for (const char* ignored : {"x", "7x", "40000", "''"}) EXPECT_FALSE(run(ignored).empty()) << ignored;
}

TEST(ResultFiles, UncreatableTallyFileFailsTheRun) {
  kwtest::TempDir dir;
  copyInputs("trio", dir.path());
  fs::create_directory(dir.file("trio.his"));  // can't be opened as a file
  EXPECT_EQ(runKincalc(dir.path(), "trio"), 1);
  EXPECT_EQ(marker(dir), "\r\nError: Cannot create file studbook.his\r\n");
}

TEST(ResultFiles, UncreatableMainFileNamesStudbook) {
  kwtest::TempDir dir;
  copyInputs("trio", dir.path());
  fs::create_directory(dir.file("trio.fdr"));
  EXPECT_EQ(runKincalc(dir.path(), "trio"), 1);
  EXPECT_EQ(marker(dir), "\r\nError: Cannot create file studbook.fdr\r\n");
}

TEST(ResultFiles, UncreatableAnimalRecordFileFailsTheRun) {
  kwtest::TempDir dir;
  copyInputs("trio", dir.path());
  fs::create_directory(dir.file("trio.din"));
  EXPECT_EQ(runKincalc(dir.path(), "trio"), 1);
  EXPECT_EQ(marker(dir), "\r\nError: Cannot create .din file.\r\n");
}

// Runs the engine in a child process in folder with the new file of every
// name ending in ext written to /dev/full: the disk fills up part way
// through that file.
int runWithFullDisk(const std::string& folder, const std::string& ext) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(99);
    if (!freopen("console.txt", "w", stdout)) _exit(98);
    kincalc::redirectOutputForTests(ext, "/dev/full");
    const char* argv[] = {"kincalc", "trio", nullptr};
    _exit(kincalc::runKincalc(2, argv));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every allocation fails with a code of its own, the report lists' too.
TEST(ResultFiles, ReportListsFailWithTheirOwnMemoryCodes) {
  for (int code : {21, 22, 27}) {
    kwtest::TempDir dir;
    copyInputs("trio", dir.path());
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(99);
      if (!freopen("console.txt", "w", stdout)) _exit(98);
      kincalc::failingAllocationForTests = code;
      const char* argv[] = {"kincalc", "trio", nullptr};
      _exit(kincalc::runKincalc(2, argv));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << code;
    EXPECT_EQ(marker(dir), "\r\nError #" + std::to_string(code) + " in memory allocation\r\n");
  }
}

// A disk that fills up while a result file is written: the short file, and
// the earlier run's file of that name, are gone rather than left for the
// main program and the library to read as this run's results.
TEST(ResultFiles, ShortResultFileIsRemovedAndFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const struct {
    const char* ext;
    const char* failure;
  } cases[] = {
      {".gen", "Error: Cannot create file studbook.gen"},
      {".dat", "Error: Cannot create file studbook.dat"},
      {".fdr", "Error: Cannot create file studbook.fdr"},
      {".txt", "Error: Cannot create file studbook.txt"},
      {".inb", "Error: Cannot create output file studbook.inb."},
      {".kin", "Error: Cannot create output file studbook.kin."},
      {".bin", "Error: Cannot create .bin file."},
      {".his", "Error: Cannot create file studbook.his"},
      {".xin", "Error: Cannot create output file studbook.xin"},
      {".rep", "Error: Cannot create file studbook.rep"},
      {".din", "Error: Cannot create .din file."},
  };
  for (const auto& c : cases) {
    kwtest::TempDir dir;
    copyInputs("trio", dir.path());
    const std::string file = dir.write(std::string("trio") + c.ext, "an earlier run's file");
    EXPECT_EQ(runWithFullDisk(dir.path(), c.ext), 1) << c.ext;
    EXPECT_EQ(marker(dir), std::string("\r\n") + c.failure + "\r\n") << c.ext;
    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << c.ext;
    for (auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().filename().string()[0], '.') << c.ext << ": " << e.path();
  }
}

// The matrix reports are written while the gene drop runs beside them. One
// that fails ends the run with its own failure, as it did before the drop
// started: the reports after it and every file the drop feeds stay
// unwritten, and nothing of the earlier run stands under their names.
TEST(ResultFiles, ReportFailingBesideTheGeneDropEndsTheRunBeforeTheDropsFiles) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const struct {
    const char* ext;
    const char* failure;
    std::vector<const char*> written, unwritten;
  } cases[] = {
      {".kin", "Error: Cannot create output file studbook.kin.", {".inb"},
       {".bin", ".his", ".xin", ".rep", ".din", ".gen", ".fdr", ".dat", ".txt"}},
      {".rep", "Error: Cannot create file studbook.rep", {".inb", ".kin", ".bin", ".his", ".xin"},
       {".din", ".gen", ".fdr", ".dat", ".txt"}},
  };
  for (const auto& c : cases) {
    kwtest::TempDir dir;
    copyInputs("trio", dir.path());
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(99);
      if (!freopen("console.txt", "w", stdout)) _exit(98);
      kincalc::redirectOutputForTests(c.ext, "/dev/full");
      // Many iterations: the drop is still running when the report fails.
      const char* argv[] = {"kincalc", "trio", "I=100000", nullptr};
      _exit(kincalc::runKincalc(3, argv));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.ext;
    EXPECT_EQ(marker(dir), std::string("\r\n") + c.failure + "\r\n") << c.ext;
    for (const char* e : c.written) EXPECT_TRUE(fs::exists(dir.file(std::string("trio") + e))) << c.ext << " " << e;
    for (const char* e : c.unwritten) EXPECT_FALSE(fs::exists(dir.file(std::string("trio") + e))) << c.ext << " " << e;
    EXPECT_EQ(kwtest::readBytes(dir.file("console.txt")).find("Writing genetic results"), std::string::npos) << c.ext;
  }
}

// Every ratio of the founders-only run lacks a denominator (no counted
// animal, no breeders, no generation, an empty living list).
TEST(ResultFiles, NoFileCarriesNanOrInf) {
  kwtest::TempDir dir;
  copyInputs("founders", dir.path());
  ASSERT_EQ(runKincalc(dir.path(), "founders F"), 0);
  ASSERT_EQ(runKincalc(dir.path(), "founders"), 0);
  for (const char* ext : {".gen", ".dat", ".fdr", ".txt", ".inb", ".kin", ".xin", ".his", ".rep"}) {
    std::string s = kwtest::readBytes(dir.file(std::string("founders") + ext));
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(s.find("nan"), std::string::npos) << ext;
    EXPECT_EQ(s.find("inf"), std::string::npos) << ext;
  }
}

TEST(ResultFiles, OutOfRangeIterationsUseAThousand) {
  kwtest::TempDir dir;
  copyInputs("trio", dir.path());
  ASSERT_EQ(runKincalc(dir.path(), "trio i=200000"), 0);
  const std::string console = kwtest::readBytes(dir.file("console.txt"));
  EXPECT_NE(console.find("\nNumber of iterations must be between 0 and 100 000.   Program will use 1000."),
            std::string::npos);
  EXPECT_NE(console.find("\n   iteration 1000"), std::string::npos);
  EXPECT_EQ(console.find("\n   iteration 1010"), std::string::npos);
}

}  // namespace
