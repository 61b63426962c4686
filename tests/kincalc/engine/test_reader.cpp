// The batch input reader: parents, placement, statuses, sexes, years, and the
// input it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "batch.h"
#include "engine.h"

namespace {

using kctest::batch;
using kctest::find;
using kctest::prepare;
using kctest::Rec;
using kincalc::Analysis;
using kincalc::RunFailure;

// Runs prepare under the given settings and returns the RunFailure text, or an empty string when
// the input is accepted, so a test can compare refusals as plain strings.
std::string failureOf(const std::string& text, kincalc::RunSettings s = {}) {
  Analysis a;
  a.settings = s;
  try {
    prepare(a, text);
  } catch (const RunFailure& f) {
    return f.text();
  }
  return "";
}

// One record read after two wild founders (or on its own), and what its table
// record must hold.
struct RecordCase {
  // Each case names the record and the values its table entry must hold: status is the normalised
  // status letter, sireId and damId are the stored parent ids right-aligned to six characters,
  // living is compared as the stored flag, and unknownMode is the analysis-wide mode after
  // reading.
  const char* name;
  Rec rec;
  char status;
  const char* sireId;
  const char* damId;
  int living;
  int age;
  int exitYear;
  char sex;
  int unknownMode;
};

// Parameterised over kRecordCases; each case runs once as its own named test.
class RecordCases : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordCases, TableRecord) {
  const RecordCase& c = GetParam();
  // Two founders, ids 1 and 2, are placed ahead of the case record so that its parents can be
  // found earlier in the file.
  Rec sire{.id = "1", .sex = 'M', .birth = 1980};
  Rec dam{.id = "2", .sex = 'F', .birth = 1980};
  Analysis a;
  prepare(a, batch({sire, dam, c.rec}));
  // find gives a positive table index for an animal that was placed, so a result of 0 or less
  // means the record was dropped.
  int i = find(a, c.rec.id);
  ASSERT_GT(i, 0);
  const kincalc::AnimalRecord& r = a.animal(i);
  // Statuses after normalisation are upper case; the reader's case shows in
  // the living flag and the exit year.
  EXPECT_EQ(r.status, c.status);
  // Parent ids are kept in the padded six-character form, so "1" is compared as "     1".
  EXPECT_STREQ(r.sireId, c.sireId);
  EXPECT_STREQ(r.damId, c.damId);
  EXPECT_EQ(r.living, c.living);
  EXPECT_EQ(r.age, c.age);
  EXPECT_EQ(r.exitYear, c.exitYear);
  EXPECT_EQ(r.sex, c.sex);
  // The mode is a property of the whole analysis, so a single UNK dam is enough to change it.
  EXPECT_EQ(a.unknownMode, c.unknownMode);
}

// What the cases show: an UNK dam turns both parents into UNK, the status into U and the mode into
// 2, while an UNK sire with a known dam becomes WILD and the status stays A. A not-living animal
// gets age and exit year -1. A missing birth year gives exit year 0, and any other living
// character is stored as given. Sex digits map as '0'→'F', '1'→'M', '2'→'s', '5'→'U', '6'→'m',
// '7'→'f'. Age does not follow the years: born 1990 and exiting 1996 still reads 5.
const RecordCase kRecordCases[] = {
    {"BothParentsKnown", Rec{.id = "3", .sire = "1", .dam = "2", .birth = 1995}, 'A', "     1", "     2", 1, 5, 2100,
     'M', 0},
    {"WildDamIsFounder", Rec{.id = "3", .sire = "WILD", .dam = "WILD", .birth = 1995}, 'F', "  WILD", "  WILD", 1, 5,
     2100, 'M', 0},
    {"UnknownDamMakesUnk", Rec{.id = "3", .sire = "1", .dam = "UNK", .birth = 1995}, 'U', "   UNK", "   UNK", 1, 5,
     2100, 'M', 2},
    {"KnownDamUnknownSireStaysA", Rec{.id = "3", .sire = "UNK", .dam = "2", .birth = 1995}, 'A', "  WILD", "     2", 1,
     5, 2100, 'M', 0},
    {"NotLivingNotDead", Rec{.id = "3", .sire = "1", .dam = "2", .living = 'F', .birth = 1995}, 'A', "     1",
     "     2", 0, -1, -1, 'M', 0},
    {"DeadWithExitYear", Rec{.id = "3", .sire = "1", .dam = "2", .dead = 'T', .birth = 1990, .exit = 1996}, 'A',
     "     1", "     2", 0, 5, 1996, 'M', 0},
    {"NoBirthYearDropsExit", Rec{.id = "3", .sire = "1", .dam = "2", .birth = 0, .exit = 1999}, 'A', "     1",
     "     2", 1, 5, 0, 'M', 0},
    {"OtherLivingCharCountsAsLiving", Rec{.id = "3", .sire = "1", .dam = "2", .living = 'X', .birth = 1995}, 'A',
     "     1", "     2", 'X', 5, 2100, 'M', 0},
    {"SexOne", Rec{.id = "3", .sire = "1", .dam = "2", .sex = '1', .birth = 1995}, 'A', "     1", "     2", 1, 5,
     2100, 'M', 0},
    {"SexSeven", Rec{.id = "3", .sire = "1", .dam = "2", .sex = '7', .birth = 1995}, 'A', "     1", "     2", 1, 5,
     2100, 'f', 0},
    {"SexFive", Rec{.id = "3", .sire = "1", .dam = "2", .sex = '5', .birth = 1995}, 'A', "     1", "     2", 1, 5,
     2100, 'U', 0},
    {"SexZero", Rec{.id = "3", .sire = "1", .dam = "2", .sex = '0', .birth = 1995}, 'A', "     1", "     2", 1, 5,
     2100, 'F', 0},
    {"SexTwo", Rec{.id = "3", .sire = "1", .dam = "2", .sex = '2', .birth = 1995}, 'A', "     1", "     2", 1, 5,
     2100, 's', 0},
    {"SexSix", Rec{.id = "3", .sire = "1", .dam = "2", .sex = '6', .birth = 1995}, 'A', "     1", "     2", 1, 5,
     2100, 'm', 0},
    {"LowerCaseFemale", Rec{.id = "3", .sire = "1", .dam = "2", .sex = 'f', .birth = 1995}, 'A', "     1", "     2",
     1, 5, 2100, 'f', 0},
};

// The generator turns each case's name field into the test's name, so failures name the case.
INSTANTIATE_TEST_SUITE_P(Reader, RecordCases, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Setting unknowns to 1 gives mode 1 even when every parent is UNK, where the default settings
// give mode 2.
TEST(Reader, UnknownsSettingGivesModeOne) {
  kincalc::RunSettings s;
  s.unknowns = 1;
  Analysis a;
  a.settings = s;
  prepare(a, batch({Rec{.id = "1", .sire = "UNK", .dam = "UNK"}}));
  EXPECT_EQ(a.unknownMode, 1);
}

TEST(Reader, FoundersFirstThenParentsFirst) {
  // File order: a founder, a descendant, a second founder listed after the
  // descendant's own offspring's sire; founders move to the front, the rest
  // keep file order, and every parent precedes its offspring.
  Analysis a;
  // Input order is 10, 11, 12 (child of 10 and 11), 13, and 14 (child of 12 and 13).
  prepare(a, batch({Rec{.id = "10", .sex = 'M'}, Rec{.id = "11", .sex = 'F'},
                    Rec{.id = "12", .sire = "10", .dam = "11", .sex = 'M'}, Rec{.id = "13", .sex = 'F'},
                    Rec{.id = "14", .sire = "12", .dam = "13"}}));
  ASSERT_EQ(a.count, 5);
  // Founders 10, 11 and 13 take indices 1–3, then 12 and 14 follow in their file order.
  const char* expected[] = {"10", "11", "13", "12", "14"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(find(a, expected[i - 1]), i) << expected[i - 1];
  EXPECT_EQ(a.founderCount, 3);
  // The founder list holds table indices, not ids.
  EXPECT_EQ(a.founders, (std::vector<int16_t>{1, 2, 3}));
  // After reordering, 14's sire 12 sits at index 4 and its dam 13 at index 3, so parent links
  // point to new positions.
  EXPECT_EQ(a.animal(5).sire, 4);
  EXPECT_EQ(a.animal(5).dam, 3);
  // Index 0 holds the WILD entry and index count+1 the UNK entry, both padded to six characters.
  EXPECT_STREQ(a.animal(0).id, "  WILD");
  EXPECT_STREQ(a.animal(6).id, "   UNK");
  // The row field of an animal matches its table index here.
  EXPECT_EQ(a.animal(4).row, 4);
}

TEST(Reader, ParentSearchTakesFirstEarlierMatchIgnoringBlanks) {
  Analysis a;
  // Ids are matched ignoring blanks: " 7" matches both "  7" and "7", and the earlier record,
  // located at FIRST, is taken.
  prepare(a, batch({Rec{.id = "  7", .sex = 'M', .location = "FIRST"}, Rec{.id = "7", .sex = 'M', .location = "SECOND"},
                    Rec{.id = "8", .sex = 'F'}, Rec{.id = "9", .sire = " 7", .dam = "8"}}));
  const kincalc::AnimalRecord& r = a.animal(find(a, "9"));
  // Location is stored padded to nine characters.
  EXPECT_STREQ(a.animal(r.sire).location, "FIRST    ");
}

TEST(Reader, PlacementFollowsLivingAndDeadOptions) {
  // A dead animal without years, a not-living animal, and the living
  // offspring of the not-living one.
  std::string text = batch({Rec{.id = "1", .sex = 'M', .birth = 1980, .exit = 1990},
                            Rec{.id = "2", .sex = 'F', .dead = 'T', .birth = 1980},
                            Rec{.id = "3", .sex = 'F', .living = 'F', .birth = 1985},
                            Rec{.id = "4", .sire = "1", .dam = "3", .birth = 1995}});
  // all sets allAnimals and dead sets deadAnimals; placed lists, in id order, the ids that get a
  // table index.
  struct Case {
    bool all, dead;
    std::vector<std::string> placed;
  } cases[] = {
      {true, false, {"1", "3", "4"}},        // default: the dead one without years is left out
      {true, true, {"1", "2", "3", "4"}},    // D: it enters
      {false, false, {"1", "3", "4"}},       // X: living ones and their ancestors
      {false, true, {"1", "2", "3", "4"}},   // X and D: 2's input flag says living
  };
  for (const Case& c : cases) {
    kincalc::RunSettings s;
    s.allAnimals = c.all;
    s.deadAnimals = c.dead;
    Analysis a;
    a.settings = s;
    prepare(a, text);
    std::vector<std::string> placed;
    for (const char* id : {"1", "2", "3", "4"})
      if (find(a, id) > 0) placed.push_back(id);
    EXPECT_EQ(placed, c.placed) << "X=" << !c.all << " D=" << c.dead;
    // Animal 2 is dead with a birth year but no exit year; whenever it is placed it stays not
    // living with exit year -1.
    if (int dead = find(a, "2"); dead > 0) {
      // Dead without an exit year: never present.
      EXPECT_EQ(a.animal(dead).living, 0);
      EXPECT_EQ(a.animal(dead).exitYear, -1);
      EXPECT_EQ(a.animal(dead).age, 5);
    }
  }
}

TEST(Reader, ShortLineEndsTheRecords) {
  // The third argument is the declared record count, 3. A line too short to be a record ends
  // reading, so record 3 after it is never read.
  std::string text = batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}}, 2000, 3);
  text += "too short\r\n" + kctest::line(Rec{.id = "3"}) + "\r\n";
  Analysis a;
  prepare(a, text);
  // count is the number of records actually read, not the declared count.
  EXPECT_EQ(a.count, 2);
}

TEST(Reader, FieldsAndCounters) {
  Analysis a;
  prepare(a, batch({Rec{.id = "1", .sex = 'M'}, Rec{.id = "2", .sex = 'F'},
                    Rec{.id = "ABC123", .sire = "1", .dam = "2", .age = 7, .birth = 1993, .location = "LONGPLACE",
                        .localId = "LOC9", .otherId = std::string(100, 'x')},
                    Rec{.id = "4", .sire = "1", .dam = "2", .dead = 'T'}}));
  // otherId is given 100 characters and is kept at 79, localId is right-aligned to six characters,
  // and the nine-character location fits unchanged.
  const kincalc::AnimalRecord& r = a.animal(find(a, "ABC123"));
  EXPECT_STREQ(r.id, "ABC123");
  EXPECT_STREQ(r.location, "LONGPLACE");
  EXPECT_STREQ(r.localId, "  LOC9");
  EXPECT_EQ(std::strlen(r.otherId), 79u);
  EXPECT_EQ(r.age, 7);
  EXPECT_EQ(r.birthYear, 1993);
  // Animals 1, 2 and ABC123 are living; 4 is flagged dead.
  EXPECT_EQ(a.livingCount, 3);
  // Only ABC123 is living with a dam that is a real animal, since the founders' dam is WILD.
  EXPECT_EQ(a.livingKnownDam, 1);
  // batch's default analysis year is 2000.
  EXPECT_EQ(a.analysisYear, 2000);
}

TEST(Reader, RefusedInput) {
  struct Case {
    const char* name;
    std::string text;
    const char* failure;
  } cases[] = {
      {"own sire", batch({Rec{.id = "1", .sire = "1", .dam = "WILD"}}), "Error: Cannot find sire or dam"},
      {"parent listed later", batch({Rec{.id = "1", .sire = "2", .dam = "WILD"}, Rec{.id = "2"}}),
       "Error: Cannot find sire or dam"},
      {"lower-case wild", batch({Rec{.id = "1", .sire = "wild", .dam = "WILD"}}), "Error: Cannot find sire or dam"},
      {"count zero", batch({Rec{.id = "1"}}, 2000, 0),
       "Error: Cannot analyse 0 animals: the data file's count must be 1 to 32000."},
      {"count negative", batch({Rec{.id = "1"}}, 2000, -4),
       "Error: Cannot analyse -4 animals: the data file's count must be 1 to 32000."},
      {"count too large", batch({Rec{.id = "1"}}, 2000, 32001),
       "Error: Cannot analyse 32001 animals: the data file's count must be 1 to 32000."},
      {"more records than the count", batch({Rec{.id = "1"}, Rec{.id = "2"}, Rec{.id = "3"}}, 2000, 2),
       "Error: Cannot read more than 2 animals: the data file holds more records than its count."},
  };
  // An accepted input returns an empty string from failureOf, which fails the comparison.
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.text), c.failure) << c.name;
}

TEST(Reader, CountAtTheLimitIsAccepted) {
  Analysis a;
  // A declared count of 32000 sizes the table even though only one record follows.
  prepare(a, batch({Rec{.id = "1"}}, 2000, 32000));
  EXPECT_EQ(a.count, 1);
  // The table size comes from the declared count plus three extra entries: 32000 + 3 = 32003.
  EXPECT_EQ(a.table.size(), 32003u);
}

// ---------------------------------------------------------------- vx, baseline

TEST(ReproductiveValues, TablesAndLookup) {
  // The female text has 150 lines ending in CRLF, with value 0.5 + age·0.001. The male text has
  // 250 lines of 2.0 ending in LF.
  std::string female, male;
  for (int age = 0; age < 150; ++age) female += textio::format("%d %.3f\r\n", age, 0.5 + age * 0.001);
  for (int age = 0; age < 250; ++age) male += textio::format("%d %.1f\n", age, 2.0);
  Analysis a;
  a.settings.baseName = "pop";
  ASSERT_TRUE(kincalc::readVxTexts(a, &female, &male));
  // Age 149: 0.5 + 149·0.001 = 0.649.
  EXPECT_DOUBLE_EQ(a.vxFemale[149], 0.649);
  // Ages past the last female line read as 0.
  EXPECT_EQ(a.vxFemale[150], 0.0);
  EXPECT_EQ(a.vxMale[198], 2.0);
  EXPECT_EQ(a.vxMale[199], 0.0);  // a 200th value is replaced by 0

  // For 'M' and 'm' the male table is used, for 'F' and 'U' the female one (age 3 gives 0.503),
  // and 's' gets 0. Age -1 gives 0.5, and ages past the tables give 0.
  kincalc::AnimalRecord r;
  struct Case {
    char sex;
    int age;
    double vx;
  } cases[] = {{'M', 3, 2.0}, {'m', 3, 2.0}, {'F', 3, 0.503}, {'U', 3, 0.503}, {'s', 3, 0.0},
               {'M', -1, 0.5}, {'F', 250, 0.0}, {'M', 199, 0.0}};
  for (const Case& c : cases) {
    r.sex = c.sex;
    // AnimalRecord stores age as int16_t.
    r.age = static_cast<int16_t>(c.age);
    EXPECT_DOUBLE_EQ(kincalc::vxOf(a, r), c.vx) << c.sex << " " << c.age;
  }
}

TEST(ReproductiveValues, BothFilesNeeded) {
  std::string female = "0 0.5\n1 0.7\n";
  Analysis a;
  // Both texts are required; with the male text missing the read fails, and vxOf then gives 1.0.
  EXPECT_FALSE(kincalc::readVxTexts(a, &female, nullptr));
  kincalc::AnimalRecord r;
  r.sex = 'F';
  r.age = 1;
  EXPECT_EQ(kincalc::vxOf(a, r), 1.0);
  std::string empty;
  // Empty texts are accepted and leave the tables at 0.
  EXPECT_TRUE(kincalc::readVxTexts(a, &empty, &empty));
  EXPECT_EQ(a.vxFemale[0], 0.0);
}

TEST(Baseline, KinshipsAndRelatednesses) {
  std::string text = batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2"}});
  {
    Analysis a;
    prepare(a, text);
    // The text gives the founder count, the founder ids, then the matrix. Mode 1 reads kinships:
    // r(0,1) = 0.25 / √(0.5·0.5) = 0.5, and the diagonal becomes 1.
    kincalc::readBaselineText(a, "2\n 1 2\n0.5 0.25\n0.25 0.5\n", 1, "kinships.txt");
    EXPECT_DOUBLE_EQ(a.baseline.r(0, 1), 0.5);
    EXPECT_DOUBLE_EQ(a.baseline.r(1, 1), 1.0);
    // index maps a table index to a baseline position; animal 3 is not a founder and gets -1.
    EXPECT_EQ(a.baseline.index[1], 0);
    EXPECT_EQ(a.baseline.index[2], 1);
    EXPECT_EQ(a.baseline.index[3], -1);
  }
  {
    Analysis a;
    prepare(a, text);
    // Mode 2 reads relatednesses, and kinships are half of them: 0.5 gives 0.25 and 1 gives 0.5.
    kincalc::readBaselineText(a, "2 1 2 1 0.5 0.5 1", 2, "relateds.txt");
    EXPECT_DOUBLE_EQ(a.baseline.k(0, 1), 0.25);
    EXPECT_DOUBLE_EQ(a.baseline.k(1, 0), 0.25);
    EXPECT_DOUBLE_EQ(a.baseline.k(0, 0), 0.5);
  }
}

TEST(Baseline, RefusedFiles) {
  std::string text = batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2"}});
  struct Case {
    const char* file;
    const char* failure;
    // Cases read as kinships unless a third value of 2 selects relatednesses.
    int mode = 1;
  } cases[] = {
      {"1 1 0.5", "Error: Wrong number (1 out of 2) of founders in baseline file."},
      {"5 1 2 3 4 5", "Error: Wrong number (5 out of 2) of founders in baseline file."},
      {"2 1 3 0.5 0 0 0.5", "Error: Baseline animal is not a founder."},
      {"2 1 2 0.5 x 0 0.5", "Error: Problem in baseline file."},
      {"2 1 2 0.5 0.25 0.25", "Error: Problem in baseline file."},
      {"2 1 2 0 0.25 0.25 0.5", "Error: Problem in baseline file."},  // zero kinship diagonal
      // Values in percent: beyond any kinship or relatedness.
      {"2 1 2 50 25 25 50", "Error: Problem in baseline file."},
      {"2 1 2 100 50 50 100", "Error: Problem in baseline file.", 2},
      {"2 1 2 1 -2.5 -2.5 1", "Error: Problem in baseline file.", 2},
      {"2 1 2 1 2.1 2.1 1", "Error: Problem in baseline file.", 2},
      // Beyond a founder's greatest inbreeding, 1.
      {"2 1 2 1.25 0.25 0.25 0.5", "Error: Problem in baseline file."},
      {"2 1 2 2.5 0.5 0.5 1", "Error: Problem in baseline file.", 2},
      // A founder's kinship with itself is (1 + F) / 2, its relatedness with
      // itself 1 + F: anything less gives it a negative inbreeding.
      {"2 1 2 0.3 0 0 0.5", "Error: Problem in baseline file."},
      {"2 1 2 0.5 0 0 0.4999", "Error: Problem in baseline file."},
      {"2 1 2 0.9 0 0 1", "Error: Problem in baseline file.", 2},
      {"2 1 2 1 0.2 0.2 -1", "Error: Problem in baseline file.", 2},
  };
  for (const Case& c : cases) {
    Analysis a;
    prepare(a, text);
    try {
      kincalc::readBaselineText(a, c.file, c.mode, c.mode == 1 ? "kinships.txt" : "relateds.txt");
      // Reaching this line means the file was accepted when it should have been refused.
      ADD_FAILURE() << c.file;
    } catch (const RunFailure& f) {
      EXPECT_EQ(f.text(), c.failure) << c.file;
    }
  }
}

// Each file is held to what it holds: kinships, a founder's own (1 + F) / 2
// up to 1, or relatednesses, twice as large, so that an inbred founder is
// taken in either unit.
TEST(Baseline, AnInbredFounderIsTakenInEitherUnit) {
  // Founder ids 1 and 2 with one descendant, so baselines hold two founders.
  std::string text = batch({Rec{.id = "1"}, Rec{.id = "2", .sex = 'F'}, Rec{.id = "3", .sire = "1", .dam = "2"}});
  struct Case {
    const char* file;
    int mode;
    // Expected r values. For kinships, r is the kinship over the square root of the two diagonals,
    // so the first case gives 0.25 / √(0.625·0.5). Relatedness values are kept as given, so 1.25
    // stays on the diagonal, and -2 is accepted where -2.5 was refused.
    double r01, r00;
  } cases[] = {
      {"2 1 2 0.625 0.25 0.25 0.5", 1, 0.25 / std::sqrt(0.625 * 0.5), 1.0},
      {"2 1 2 1 0.5 0.5 1", 1, 0.5, 1.0},
      {"2 1 2 1.25 0.5 0.5 1", 2, 0.5, 1.25},
      {"2 1 2 2 1.5 1.5 2", 2, 1.5, 2.0},
      {"2 1 2 1 -2 -2 1", 2, -2.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Analysis a;
    prepare(a, text);
    try {
      kincalc::readBaselineText(a, c.file, c.mode, c.mode == 1 ? "kinships.txt" : "relateds.txt");
    } catch (const RunFailure& f) {
      ADD_FAILURE() << f.text();
      // continue skips the value checks once the file has been refused.
      continue;
    }
    EXPECT_DOUBLE_EQ(a.baseline.r(0, 1), c.r01);
    EXPECT_DOUBLE_EQ(a.baseline.r(0, 0), c.r00);
  }
}

// A tiny file whose count claims as many founders as the studbook holds is
// refused before its count sizes the matrices.
TEST(Baseline, ACountTheFileCannotHoldIsRefusedBeforeAnythingIsSized) {
  std::vector<Rec> founders;
  // 40 founders alternating M and F.
  for (int i = 1; i <= 40; ++i) founders.push_back(Rec{.id = std::to_string(i), .sex = i % 2 ? 'M' : 'F'});
  Analysis a;
  prepare(a, batch(founders));
  try {
    // The text holds only a count that equals the number of founders but no ids or values.
    kincalc::readBaselineText(a, "40", 1, "kinships.txt");
    ADD_FAILURE() << "accepted";
  } catch (const RunFailure& f) {
    EXPECT_EQ(f.text(), textio::format("Error: Wrong number (40 out of %d) of founders in baseline file.",
                                       a.founderCount));
  }
  // K stays empty, so the refusal comes before the matrices are sized.
  EXPECT_TRUE(a.baseline.K.empty());
}

// ---------------------------------------------------------------- options

TEST(CommandLine, OptionWords) {
  // Defaults are all animals, no dead, founders not counted, baseline 0, unknowns 2 and 1000
  // iterations. Letters work in either case, and of K and R the last one wins: KR gives 2 and RK
  // gives 1. An iteration value follows '=' or ':', an empty value keeps 1000, and an oversized
  // one is held at 2147483647.
  struct Case {
    std::vector<const char*> args;
    bool all, dead, founders;
    int baseline, unknowns, iterations;
  } cases[] = {
      {{}, true, false, false, 0, 2, 1000},
      {{"xdF"}, false, true, true, 0, 2, 1000},
      {{"KR"}, true, false, false, 2, 2, 1000},
      {{"RK"}, true, false, false, 1, 2, 1000},
      {{"X", "i=5000"}, false, false, false, 0, 2, 5000},
      {{"I:0"}, true, false, false, 0, 2, 0},
      {{"i="}, true, false, false, 0, 2, 1000},
      {{"u", "i=99999999999"}, true, false, false, 0, 1, 2147483647},
  };
  for (const Case& c : cases) {
    // argv[1] is the base name; the option words follow.
    std::vector<const char*> argv = {"kincalc", "pop"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    kincalc::RunSettings s = kincalc::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(s.baseName, "pop");
    EXPECT_EQ(s.allAnimals, c.all) << label;
    EXPECT_EQ(s.deadAnimals, c.dead) << label;
    EXPECT_EQ(s.foundersCounted, c.founders) << label;
    EXPECT_EQ(s.baselineMode, c.baseline) << label;
    EXPECT_EQ(s.unknowns, c.unknowns) << label;
    EXPECT_EQ(s.iterations, c.iterations) << label;
  }
  // A letter whose value would start past the end of its word.
  for (const char* word : {"xi", "L", "D\ni"}) {
    const char* argv[] = {"kincalc", "pop", word};
    try {
      kincalc::parseCommandLine(3, argv);
      ADD_FAILURE() << word;
    } catch (const RunFailure& f) {
      // The error text carries no newline, even for a word that holds one.
      EXPECT_EQ(f.text().find('\n'), std::string::npos) << word;
      EXPECT_EQ(f.text().rfind("Error: Cannot read a value after option ", 0), 0u) << f.text();
    }
  }
  const char* none[] = {"kincalc"};
  // With only the program name, the base name is "studbook".
  EXPECT_EQ(kincalc::parseCommandLine(1, none).baseName, "studbook");
}

}  // namespace
