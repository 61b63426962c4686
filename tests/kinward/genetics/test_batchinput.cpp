/*
 * Tests how readExchangeWriteStudbook2 turns a project's pedigree file into the engine's batch
 * input: it writes the ".tmp" file in the project folder, returns the animal count, and fills the
 * model's nAdjust and the demography's age tables. Golden pedigrees are compared byte for byte
 * with stored batch inputs. Hand-written pedigrees check pseudo-founders, the age tables,
 * per-field refusals and the 32000-animal limit. Every refusal also checks that the earlier
 * ".tmp", nAdjust and the age tables stay as they were. writeToStudbook and splitTrim are tested
 * on their own, and a real studbook is checked line by line against the engine's field widths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "genetics/BatchInput.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

const CalcDate kCalc{2025, 12, 31};

// The project folder is the temporary folder, so p.file(".tmp") names the batch input written
// there. Golden pedigrees stay in the fixture folder, which is why the golden test can expect
// exactly one file in the folder.
GenesProject projectIn(const kwtest::TempDir& dir, const std::string& pedigree) {
  return GenesProject{dir.path(), "studbook", pedigree, kCalc};
}

// Builds the converter's two header lines with the count right-aligned in five characters and two
// trailing blanks; for example, pedHeader(1) gives "Number of animals:     1  ".
std::string pedHeader(int count) {
  return "Analysis date: 20251231\r\nNumber of animals: " + textio::format("%5d", count) + "  \r\n";
}

// Sums in float because an animal of sex code 2 adds a half to each table.
float sum(const AgeStructure::Table& t) { return std::accumulate(t.begin(), t.end(), 0.0f); }

}  // namespace

// ------------------------------------------------------------ golden files

struct GoldenCase {
  // name picks both the ".ped" and the ".tmp" fixture; count is the expected number of animals,
  // pseudo-founders included, and nAdjust is the model value expected after the run.
  const char* name;
  int16_t count;
  int16_t nAdjust;
};

class BatchGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(BatchGolden, PedigreeGivesTheExpectedBatchInput) {
  const GoldenCase& c = GetParam();
  kwtest::TempDir dir;
  GenesProject p = projectIn(dir, kwtest::fixture(std::string("genetics/batch/") + c.name + ".ped"));
  GenesModel model;
  NoDemography demog;
  BatchInputResult r = readExchangeWriteStudbook2(p, "studbook", model, demog);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(kwtest::readBytes(p.file(".tmp")),
            kwtest::readBytes(kwtest::fixture(std::string("genetics/batch/") + c.name + ".tmp")));
  EXPECT_EQ(r.count, c.count);
  EXPECT_EQ(model.nAdjust, c.nAdjust);
  // Only the batch input is left in the project folder: no scratch file.
  int files = 0;
  // Counts every entry in the folder; a scratch file left behind by the conversion would make this
  // more than one.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// The test name shown for each case is its fixture name.
INSTANTIATE_TEST_SUITE_P(Cases, BatchGolden,
                         ::testing::Values(GoldenCase{"parents", 18, 11}, GoldenCase{"ages", 14, 10},
                                           GoldenCase{"short", 6, 3}, GoldenCase{"long", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sire and a dam of the same identifier that has no line yet: one
// pseudo-founder each, the sire's first, and the count grows by two.
TEST(BatchInput, SameUnwrittenSireAndDamGetTwoPseudoFounders) {
  kwtest::TempDir dir;
  // The fields are: id, sire, dam, sex, selected, dead, birth date, an empty date, location and
  // local id; sire and dam are both X, and no line for X comes before A.
  GenesProject p = projectIn(
      dir, dir.write("studbook.ped", pedHeader(1) + "     A;     X;     X;1;T;F;20100101;        ;ZOO      ;L1    ;\r\n"));
  GenesModel model;
  NoDemography demog;
  BatchInputResult r = readExchangeWriteStudbook2(p, "studbook", model, demog);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.count, 3);
  auto lines = *textio::readLines(p.file(".tmp"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Number of animals:   3");
  auto f1 = splitTrim(lines[2], ';'), f2 = splitTrim(lines[3], ';'), a = splitTrim(lines[4], ';');
  EXPECT_EQ(f1[0], "X");
  EXPECT_EQ(f1[3], "1");
  EXPECT_EQ(f2[0], "X");
  EXPECT_EQ(f2[3], "0");
  EXPECT_EQ(a[0], "A");
  EXPECT_EQ(a[7], "1");
  EXPECT_EQ(a[8], "2");
}

// ------------------------------------------------------------ age distribution

TEST(BatchInput, AgeDistributionCountsSelectedLivingAnimals) {
  kwtest::TempDir dir;
  GenesProject p = projectIn(dir, kwtest::fixture("genetics/batch/ages.ped"));
  GenesModel model;
  NoDemography demog;
  // Seeds values from an earlier run, so the test fails unless the conversion clears all four
  // tables and the unknown-age counts before it counts.
  AgeStructure& a = demog.ageStructure();
  // Left-overs of an earlier run must not survive, the change tables included.
  a.AxMale[50] = 3;
  a.AxFemaleChange[2] = -1;
  a.AxMaleChange[0] = 4;
  a.unknownAgeMales = 7;
  ASSERT_TRUE(readExchangeWriteStudbook2(p, "studbook", model, demog).ok);

  AgeStructure expected;
  expected.AxMale[0] = 2;        // 182 days old, and born after the calculation date
  expected.AxFemale[1] = 1;      // 183 days old
  expected.AxFemale[99] = 1;     // over 99 years
  expected.AxMale[6] = 0.5f;     // sex code 2 counts half in each table
  expected.AxFemale[6] = 0.5f;
  expected.AxFemale[11] = 1;     // selected "t", dead "f"
  expected.AxMale[11] = 1;
  expected.unknownAgeMales = 1.5f;
  expected.unknownAgeFemales = 1.5f;
  // Dead animals (whatever their selected flag) and the animal not selected count nowhere.
  EXPECT_EQ(a.AxMale, expected.AxMale);
  EXPECT_EQ(a.AxFemale, expected.AxFemale);
  EXPECT_EQ(a.AxMaleChange, AgeStructure::Table{});
  EXPECT_EQ(a.AxFemaleChange, AgeStructure::Table{});
  EXPECT_EQ(a.unknownAgeMales, expected.unknownAgeMales);
  EXPECT_EQ(a.unknownAgeFemales, expected.unknownAgeFemales);
}

// ------------------------------------------------------------ refusals

struct RefusalCase {
  const char* what;
  std::string record;
  const char* message;
};

class BatchRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A value that would not fit the engine's field widths must never reach the
// file (it would shift every later field); the old batch input stays and the
// age tables and counts are not touched.
TEST_P(BatchRefusal, BadRecordIsRefusedAndNothingChanges) {
  const RefusalCase& c = GetParam();
  kwtest::TempDir dir;
  std::string ped = pedHeader(2) +
                    "   500;  WILD;  WILD;1;T;F;20200101;        ;ZOO-A    ;      ;\r\n" +
                    c.record + "\r\n";
  GenesProject p = projectIn(dir, dir.write("studbook.ped", ped));
  dir.write("studbook.tmp", "previous batch input\r\n");
  GenesModel model;
  // 42 and the AxFemale[3] value are markers: the refusal must leave them unchanged.
  model.nAdjust = 42;
  NoDemography demog;
  demog.ageStructure().AxFemale[3] = 2;
  BatchInputResult r = readExchangeWriteStudbook2(p, "studbook", model, demog);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("Line 4 of the pedigree file"), std::string::npos) << r.message;
  EXPECT_EQ(kwtest::readBytes(p.file(".tmp")), "previous batch input\r\n");
  EXPECT_EQ(model.nAdjust, 42);
  EXPECT_EQ(demog.ageStructure().AxFemale[3], 2);
  // Record 500 (sex 1, born 20200101) is 5.99 years old at the calculation date and would round
  // into AxMale[6]; zero there shows the valid record was not counted either.
  EXPECT_EQ(demog.ageStructure().AxMale[6], 0);
}

// Each record changes one field of a valid line. In LongPseudoFounder the sire ABCDEFG has no line
// of its own, so it would become a seven-character pseudo-founder. In LongComment the 80
// characters after the last separator go one past the 79-character limit the loris test checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRefusal,
    ::testing::Values(
        RefusalCase{"LongId", "1234567;  WILD;  WILD;1;T;F;20200101;        ;ZOO-A    ;      ;",
                    "longer than 6 characters"},
        RefusalCase{"LongPseudoFounder", "   501;ABCDEFG;   500;1;T;F;20200101;        ;ZOO-A    ;      ;",
                    "longer than 6 characters"},
        RefusalCase{"LocationWithComma", "   501;  WILD;  WILD;1;T;F;20200101;        ;ZOO,A    ;      ;",
                    "contains a \";\" or a \",\""},
        RefusalCase{"LongLocation", "   501;  WILD;  WILD;1;T;F;20200101;        ;ZOO-ABCDEF;      ;",
                    "longer than 9 characters"},
        RefusalCase{"LongLocalId", "   501;  WILD;  WILD;1;T;F;20200101;        ;ZOO-A    ;ABCDEFG;",
                    "longer than 6 characters"},
        RefusalCase{"SexLetter", "   501;  WILD;  WILD;M;T;F;20200101;        ;ZOO-A    ;      ;",
                    "is not a number"},
        RefusalCase{"SexTwoDigits", "   501;  WILD;  WILD;12;T;F;20200101;        ;ZOO-A    ;      ;",
                    "not a single digit"},
        RefusalCase{"BadBirthDate", "   501;  WILD;  WILD;1;T;F;20251340;        ;ZOO-A    ;      ;",
                    "is not a date"},
        RefusalCase{"ShortDateOut", "   501;  WILD;  WILD;1;T;T;20200101;    2025;ZOO-A    ;      ;",
                    "is not a date"},
        RefusalCase{"LongFlag", "   501;  WILD;  WILD;1;TRUE;F;20200101;        ;ZOO-A    ;      ;",
                    "not one character"},
        RefusalCase{"TooFewFields", "   501;  WILD;  WILD;1;T;F", "too few fields"},
        RefusalCase{"LongComment",
                    "   501;  WILD;  WILD;1;T;F;20200101;        ;ZOO-A    ;      ;" +
                        std::string(80, 'c'),
                    "longer than 79 characters"}),
    [](const auto& info) { return std::string(info.param.what); });

// The engine analyses at most 32000 animals, pseudo-founders included: a
// pedigree that would give more is refused before any run, in the engine's
// own words, and nothing is written or changed.
TEST(BatchInput, MoreAnimalsThanTheEngineAnalysesAreRefusedInItsWords) {
  struct Case {
    int records;
    bool unwrittenParents;   // each record's sire and dam get a pseudo-founder
    int total;               // animals of the batch input
  };
  // With unwritten parents each record adds itself plus two pseudo-founders: 10666 × 3 = 31998
  // fits, while 10667 × 3 = 32001 and 20000 × 3 = 60000 go over. Without them, 32001 records are
  // one too many.
  const Case cases[] = {{32000, false, 32000}, {32001, false, 32001}, {10666, true, 31998},
                        {10667, true, 32001},  {20000, true, 60000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + (c.unwrittenParents ? " with pseudo-founders" : ""));
    kwtest::TempDir dir;
    std::string ped = pedHeader(c.records);
    for (int i = 1; i <= c.records; ++i) {
      // "S%05d" and "D%05d" give six-character identifiers that differ for every record, so each
      // record brings two new pseudo-founders; "  WILD" gets none.
      const std::string sire = c.unwrittenParents ? textio::format("S%05d", i) : "  WILD";
      const std::string dam = c.unwrittenParents ? textio::format("D%05d", i) : "  WILD";
      ped += textio::format("%6d;%s;%s;1;T;F;20200101;        ;ZOO-A    ;      ;\r\n", i, sire.c_str(), dam.c_str());
    }
    GenesProject p = projectIn(dir, dir.write("studbook.ped", ped));
    dir.write("studbook.tmp", "previous batch input\r\n");
    GenesModel model;
    model.nAdjust = 42;
    NoDemography demog;
    BatchInputResult r = readExchangeWriteStudbook2(p, "studbook", model, demog);
    if (c.total <= 32000) {
      ASSERT_TRUE(r.ok) << r.message;
      EXPECT_EQ(r.count, c.total);
      continue;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Error: Cannot analyse " + std::to_string(c.total) +
                             " animals: the data file's count must be 1 to 32000.");
    EXPECT_EQ(kwtest::readBytes(p.file(".tmp")), "previous batch input\r\n");
    EXPECT_EQ(model.nAdjust, 42);
  }
}

// Three inputs are refused: a count left blank, a pedigree file that does not exist, and a file
// with only the date line.
TEST(BatchInput, UnfinishedOrMissingPedigreeIsReported) {
  kwtest::TempDir dir;
  GenesModel model;
  NoDemography demog;
  dir.write("studbook.tmp", "previous\r\n");
  // The converter writes a blank count until it has finished the file.
  std::string unfinished = "Analysis date: 20251231\r\nNumber of animals:        \r\n"
                           "   500;  WILD;  WILD;1;T;F;20200101;        ;ZOO-A    ;      ;\r\n";
  for (const std::string& ped : {dir.write("a.ped", unfinished), dir.file("missing.ped"),
                                 dir.write("b.ped", "Analysis date: 20251231\r\n")}) {
    BatchInputResult r = readExchangeWriteStudbook2(projectIn(dir, ped), "studbook", model, demog);
    EXPECT_FALSE(r.ok) << ped;
    EXPECT_FALSE(r.message.empty());
  }
  // None of the three refusals touched the batch input.
  EXPECT_EQ(kwtest::readBytes(dir.file("studbook.tmp")), "previous\r\n");
  // A name that is not one path component never becomes a file name.
  GenesProject p = projectIn(dir, dir.write("c.ped", pedHeader(0)));
  EXPECT_FALSE(readExchangeWriteStudbook2(p, "../outside", model, demog).ok);
  // The engine reads the analysis year from the date in line 1.
  p.calcDate = CalcDate{2025, 2, 30};
  EXPECT_FALSE(readExchangeWriteStudbook2(p, "studbook", model, demog).ok);
  EXPECT_EQ(kwtest::readBytes(dir.file("studbook.tmp")), "previous\r\n");
}

// In the expected output, the id is right-aligned to 6 characters, " T " is trimmed to "T",
// location and local id are left-aligned to 9 and 6, and fields 10 and 11 are 0. The last field
// may contain ";", unlike the id and the location.
TEST(BatchInput, WriterKeepsEveryFieldToItsWidth) {
  StudbookLine a;
  a.id = "7";
  a.sire = "  WILD";
  a.dam = "   UNK";
  a.sex = 1;
  a.selected = " T ";
  a.dead = "F";
  a.lineNo = 3;
  a.location = "ZOO";
  a.localId = "L1";
  a.otherId = "note; with separator";
  struct {
    int age;
    bool ok;
  } ages[] = {{-1, false}, {0, true}, {200, true}, {201, false}};
  for (auto c : ages) {
    std::string out = "kept";
    std::string err;
    a.age = c.age;
    // writeToStudbook appends to out; on refusal out keeps "kept" and err gives the reason.
    EXPECT_EQ(writeToStudbook(out, a, &err), c.ok) << c.age;
    if (c.ok) {
      EXPECT_EQ(out, "kept     7;  WILD;   UNK;1;T;F;3;0;0;" + std::to_string(c.age) +
                         ";0;0;ZOO      ;L1    ;note; with separator\r\n");
    } else {
      EXPECT_EQ(out, "kept");
      EXPECT_NE(err.find("outside 0 to 200"), std::string::npos);
    }
  }
  a.age = 0;
  std::string out, err;
  a.location = "ZOO;A";
  EXPECT_FALSE(writeToStudbook(out, a, &err));
  a.location = "ZOO";
  a.id = "12;4";
  EXPECT_FALSE(writeToStudbook(out, a, &err));
  // Both refusals left out empty: nothing of a refused line is appended.
  EXPECT_TRUE(out.empty());
}

TEST(BatchInput, SplitLikeTheShell) {
  // Each field loses its leading blanks but keeps trailing ones, except at the end of the whole
  // line. The empty field after the last ";" is dropped, and a blank line gives no fields.
  EXPECT_EQ(splitTrim("  a ; b;;c ;  ", ';'), (std::vector<std::string>{"a ", "b", "", "c "}));
  EXPECT_EQ(splitTrim(" x ", ';'), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(splitTrim("   ", ';').empty());
}

// ------------------------------------------------------------ real studbook

TEST(BatchInput, LorisStudbook) {
  kwtest::TempDir dir;
  GenesProject p = projectIn(dir, kwtest::fixture("genetics/loris/loris.ped"));
  GenesModel model;
  NoDemography demog;
  BatchInputResult r = readExchangeWriteStudbook2(p, "loris", model, demog);
  ASSERT_TRUE(r.ok) << r.message;
  // Every parent has a row before its offspring: no pseudo-founders.
  EXPECT_EQ(r.count, 361);
  EXPECT_EQ(model.nAdjust, 46);
  const AgeStructure& a = demog.ageStructure();
  // 23 males, 21 females and 2 of unknown sex are alive; every one has a birth date.
  EXPECT_FLOAT_EQ(sum(a.AxMale), 24.0f);
  EXPECT_FLOAT_EQ(sum(a.AxFemale), 22.0f);
  EXPECT_EQ(a.unknownAgeMales, 0);
  EXPECT_EQ(a.unknownAgeFemales, 0);

  auto lines = textio::readLines(p.file("loris", ".tmp"));
  ASSERT_TRUE(lines);
  // Two header lines plus one line per animal: 2 + 361.
  ASSERT_EQ(lines->size(), 363u);
  EXPECT_EQ((*lines)[0], "Analysis date: 31/12/2025");
  EXPECT_EQ((*lines)[1], "Number of animals:   361");
  // The empty first entry makes ids[k] the identifier on batch line k, which is how parent line
  // numbers refer to animals.
  std::vector<std::string> ids{""};
  for (size_t i = 2; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    std::vector<std::string> f;
    size_t start = 0;
    // Splits by hand on the first 14 separators rather than with splitTrim, so field padding stays
    // visible and the last field may contain ";".
    for (int k = 0; k < 14; ++k) {
      size_t semi = line.find(';', start);
      ASSERT_NE(semi, std::string::npos) << line;
      f.push_back(line.substr(start, semi - start));
      start = semi + 1;
    }
    f.push_back(line.substr(start));
    // The widths the engine reads by.
    EXPECT_EQ(f[0].size(), 6u);
    EXPECT_EQ(f[1].size(), 6u);
    EXPECT_EQ(f[2].size(), 6u);
    EXPECT_EQ(f[12].size(), 9u) << line;
    EXPECT_EQ(f[13], "UNK   ");
    EXPECT_LE(f[14].size(), 79u);
    // Field 6 is the animal's own line number, which is i − 1 because of the two header lines.
    EXPECT_EQ(f[6], std::to_string(i - 1));
    ids.push_back(f[0]);
    // Parent line numbers point at earlier lines of the same identifier.
    for (int k : {1, 2}) {
      int parentLine = std::stoi(f[6 + k]);
      if (parentLine == 0) {
        EXPECT_TRUE(f[k] == "  WILD" || f[k] == "   UNK") << line;
      } else {
        ASSERT_LT(parentLine, static_cast<int>(i) - 1);
        EXPECT_EQ(ids[static_cast<size_t>(parentLine)], f[k]);
      }
    }
  }
}
