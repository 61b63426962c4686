// The demographic data files and the 30-day summary.
#include <gtest/gtest.h>

#include "demogtest.h"
#include "demography/ReportReader.h"

using namespace demography;
using namespace demogtest;

namespace {

// The sample files give 21 rows for each sex, so numAgeClasses is 21 and neither sex is padded.
TEST(Reports, SampleReportsGiveTwentyOneIdenticalClassesAndTheirTexts) {
  std::string error;
  auto r = readDemogReports(sampleFemale(), sampleMale(), &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->numAgeClasses, 21);
  EXPECT_EQ(r->commonName, "TEST DATA SPECIES");
  EXPECT_EQ(r->species, "TEST DATA SPECIES");
  EXPECT_EQ(r->filterConditions,
            "Locations: N.AMERICA/  Dates: During 01/01/1960 <= date .and. date <= 23/05/2000  ");
  EXPECT_EQ(r->dataExported, "Data exported on:  24 May 2000");
  EXPECT_EQ(r->scopeOfData, "Scope of data: World captive population");
  for (const SexReport* s : {&r->female, &r->male}) {
    EXPECT_EQ(s->rows, 21);
    EXPECT_FLOAT_EQ(s->Ax[0], 5);
    EXPECT_FLOAT_EQ(s->Qx[0], 0.5f);
    EXPECT_FLOAT_EQ(s->Mx[3], 0.5f);
    EXPECT_FLOAT_EQ(s->QxSample[0], 66.3f);
    // Rows 8 and 9 split the age class into different numbers of fields, so the sample sizes must
    // be found in both layouts.
    EXPECT_FLOAT_EQ(s->MxSample[8], 29.6f);   // row 8: age class in two fields
    EXPECT_FLOAT_EQ(s->QxSample[9], 27.6f);   // row 9: in one
    EXPECT_FLOAT_EQ(s->MxSample[10], 22.9f);
    // Row 11's Mx sample size reads as 0.
    EXPECT_FLOAT_EQ(s->MxSample[11], 0);
  }
}

TEST(Reports, LorisReportsTakeSpeciesFromTheLineBeforeTheSexLine) {
  std::string error;
  // The species name is taken from the line just before the sex line, and the common name from the
  // line before that.
  auto r = readDemogReports(kwtest::sharedData("loris/floris.prn"), kwtest::sharedData("loris/mloris.prn"), &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->commonName, "PYGMY SLOW LORIS");
  EXPECT_EQ(r->species, "Nycticebus pygmaeus");
  EXPECT_EQ(r->filterConditions, "Locations: ALL/  Dates: During 01/01/1966 <= date .and. date <= 31/12/2025  ");
}

TEST(Reports, RowCountsAndEqualisingTheSexes) {
  struct Case {
    const char* what;
    int femaleRows, maleRows;
    int n, femaleCount, maleCount;
  };
  // numAgeClasses is the larger of the two row counts. Nine rows stay nine, but a five-row file is
  // counted as ten rows.
  const Case cases[] = {
      {"longer female file", 25, 21, 25, 25, 21},
      {"longer male file", 12, 30, 30, 12, 30},
      {"nine rows", 9, 9, 9, 9, 9},
      {"five rows count as ten", 5, 12, 12, 10, 12},
      {"two hundred rows", 200, 12, 200, 200, 12},
  };
  for (const Case& c : cases) {
    std::string error;
    auto r = parseDemogReports(report("female", rows(c.femaleRows, 2)), report("male", rows(c.maleRows, 3)), &error);
    ASSERT_TRUE(r) << c.what << ": " << error;
    EXPECT_EQ(r->numAgeClasses, c.n) << c.what;
    EXPECT_EQ(r->female.rows, c.femaleCount) << c.what;
    EXPECT_EQ(r->male.rows, c.maleCount) << c.what;
    // The padded classes of the shorter sex are empty.
    for (int x = std::min(c.femaleRows, c.maleRows); x < c.n; ++x) {
      const SexReport& shorter = c.femaleRows < c.maleRows ? r->female : r->male;
      EXPECT_EQ(shorter.Ax[static_cast<std::size_t>(x)], 0) << c.what << " class " << x;
      EXPECT_EQ(shorter.Qx[static_cast<std::size_t>(x)], 0) << c.what << " class " << x;
    }
  }
}

TEST(Reports, HeaderLinesAnyCaseLaterWinsAndTheSexLineFurtherDown) {
  // The sex line stands fourth here, after the common name and the species. Header labels match in
  // any case, and of the two export lines the later one is kept.
  const std::string female =
      "title\r\nCommon\r\nGenus species\r\nFEMALE\r\nDATA EXPORTED ON: 1 May\r\nData exported on: 2 May\r\n"
      "DATA COMPILED BY: me\r\nSCOPE OF DATA: all\r\nother line\r\nNUMBER ALIVE\r\n\r\n" +
      rows(9)[0] + "\r\n\r\n";
  std::string error;
  auto r = parseDemogReports(female, report("male", rows(9)), &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->commonName, "Common");
  EXPECT_EQ(r->species, "Genus species");
  EXPECT_EQ(r->dataExported, "Data exported on: 2 May");
  EXPECT_EQ(r->compiledBy, "DATA COMPILED BY: me");
  EXPECT_EQ(r->scopeOfData, "SCOPE OF DATA: all");
  // Only one data row follows, yet the female row count is 10.
  EXPECT_EQ(r->female.rows, 10);
  // Nothing follows the rows' closing blank line, so there are no filter conditions.
  EXPECT_EQ(r->filterConditions, "");
}

TEST(Reports, QuotedAndCommaSeparatedFilterItems) {
  std::string error;
  // The first item after the closing line ("skipped") is dropped. The quoted item keeps its comma,
  // items are trimmed and each is followed by two spaces. Character 26 ends the conditions, so
  // "tail, more" is never read.
  auto r = parseDemogReports(report("female", rows(9), "\r\nskipped, \"a, b\",c\r\n d \r\n\x1a tail, more\r\n"),
                             report("male", rows(9)), &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->filterConditions, "a, b  c  d  ");
}

// An item ends at a comma or a line end, so a blank line among the
// conditions is an empty condition, and one right after the rows' closing
// line is the item skipped.
TEST(Reports, ABlankLineAmongTheFilterConditionsIsAnEmptyCondition) {
  struct Case {
    const char* after;
    const char* want;
  };
  // In the first case, after the skipped heading, " a", the empty line and " b" each give their
  // trimmed text plus two spaces. In the second, the blank line right after the closing line is
  // the skipped item. In the third, a line of spaces trims to one empty item.
  const Case cases[] = {
      {"\r\nFilter conditions in effect: \r\n a\r\n\r\n b\r\n\x1a", "a    b  "},
      {"\r\n\r\n a\r\n b\r\n\x1a", "a  b  "},
      {"\r\nFilter conditions in effect: \r\n    \r\n\x1a", "  "},
  };
  for (const Case& c : cases) {
    std::string error;
    auto r = parseDemogReports(report("female", rows(9), c.after), report("male", rows(9)), &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->filterConditions, c.want) << ::testing::PrintToString(std::string(c.after));
  }
}

TEST(Reports, MalformedReportsAreRefusedWithAMessage) {
  std::vector<std::string> tooMany = rows(201);
  std::vector<std::string> shortEarly = rows(12);
  // Among the first nine rows the age class "3- 4" takes two fields, so this row has six fields
  // but still lacks a sample size.
  shortEarly[3] = "    1.000   0.100   0.500   3- 4   36.8";   // six fields in rows 0 to 8
  std::vector<std::string> shortLate = rows(12);
  // Past row 8 the age class is a single field, so this row of four fields lacks both sample
  // sizes.
  shortLate[10] = "    1.000   0.100   0.500  10-11";
  std::vector<std::string> text = rows(12);
  text[4] = "    1.000   abc   0.500   4- 5   36.8   36.8";
  std::vector<std::string> nan = rows(12);
  // A value that reads as not-a-number is refused like text, and the message quotes it.
  nan[4] = "    1.000   nan   0.500   4- 5   36.8   36.8";
  const std::string ok = report("male", rows(12));
  struct Case {
    const char* what;
    std::string female, male;
    const char* expected;
  };
  // Each expected text need only appear somewhere in the error message.
  const Case cases[] = {
      {"no sex line", "title\r\ncommon\r\nspecies\r\nNumber\r\n\r\n" + rows(9)[0] + "\r\n\r\n", ok, "sex line"},
      {"no column titles", "t\r\nc\r\nfemale\r\nData exported\r\n", ok, "column-title"},
      {"male without column titles", report("female", rows(12)), "t\r\nc\r\nmale\r\n", "column-title"},
      {"end before the closing blank line", report("female", rows(12), ""), ok, "blank line"},
      {"character 26 before the closing blank line", report("female", rows(12), "\x1a\r\n\r\n"), ok, "blank line"},
      {"short row among the first nine", report("female", shortEarly), ok, "data row 3"},
      {"short row after the ninth", report("female", shortLate), ok, "data row 10"},
      {"text where a number belongs", report("female", text), ok, "\"abc\""},
      {"not a number", report("female", nan), ok, "\"nan\""},
      {"more than 200 rows", report("female", tooMany), ok, "more than 200"},
      {"male with too many rows", report("female", rows(12)), report("male", tooMany), "male"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseDemogReports(c.female, c.male, &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

// A line no export holds is refused wherever it stands, before it is split
// or stored: a row of a few megabytes took minutes to split, and a header
// line of that size reached the labels and the project file whole.
TEST(Reports, LinesLongerThanAnyReportNeedsAreRefusedNamingTheLine) {
  const std::string longText(kMaxReportLine + 1, 'x');
  std::vector<std::string> longRow = rows(12);
  longRow[5] = "    1.000   0.200   0.500   5- 6   10.0   10.0" + std::string(kMaxReportLine, ' ');
  const std::string longFilter = "    \r\nFilter conditions in effect: \r\n" + longText + "\r\n";
  // Line numbers: title 1, common name 2, species 3, sex 4, two header
  // lines, column titles 7, a blank line, the rows from line 9.
  struct Case {
    const char* what;
    std::string female, male;
    const char* expected;
  };
  const Case cases[] = {
      {"species line", "t\r\nc\r\n" + longText + "\r\nfemale\r\nNumber\r\n\r\n" + rows(9)[0] + "\r\n\r\n",
       report("male", rows(9)), "The female demographic data file cannot be used: line 3 is longer than 4096"},
      {"data row", report("female", longRow), report("male", rows(9)),
       "The female demographic data file cannot be used: line 14 is longer than 4096"},
      {"filter conditions", report("female", rows(12), longFilter), report("male", rows(9)),
       "The female demographic data file cannot be used: line 23 is longer than 4096"},
      {"male header", report("female", rows(9)), "t\r\n" + longText + "\r\nmale\r\nNumber\r\n\r\n",
       "The male demographic data file cannot be used: line 2 is longer than 4096"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseDemogReports(c.female, c.male, &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
  // A line of exactly the limit is still a line.
  const std::string atLimit = "Data exported on: " + std::string(kMaxReportLine - 18, 'x');
  std::string female = report("female", rows(9));
  // 29 is the length of "Data exported on:  1 Jan 2020", the export line that report writes.
  female.replace(female.find("Data exported on:  1 Jan 2020"), 29, atLimit);
  std::string error;
  auto r = parseDemogReports(female, report("male", rows(9)), &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->dataExported, atLimit);

  // The file itself is named with the fault.
  kwtest::TempDir dir;
  const std::string f = dir.write("f.prn", report("female", longRow));
  const std::string m = dir.write("m.prn", report("male", rows(9)));
  EXPECT_FALSE(readDemogReports(f, m, &error));
  // readDemogReports ends its message with a newline and the path of the faulty file.
  EXPECT_NE(error.find("line 14 is longer than 4096 characters.\n" + f), std::string::npos) << error;
}

// A report is refused whole for a value no population has: a negative count
// gave a negative N and negative births needed, 3e38 animals showed as 32767,
// a Qx of -0.9 changed lambda. The message names the line and the value.
TEST(Reports, ValuesOutsideTheirRangesAreRefusedNamingTheLineAndValue) {
  // Row 4 of the female file stands on line 13, row 2 of the male file on 11.
  auto femaleWith = [](double alive, double qx, double mx, double sq, double sm) {
    std::vector<std::string> r = rows(12);
    r[4] = row(4, alive, qx, mx, sq, sm);
    return report("female", r);
  };
  // The second argument of rows gives each row's Number Alive, so this is 12 rows of 1000.
  std::vector<std::string> crowded = rows(12, 1000);   // 12000 in each file
  crowded[11] = row(11, 10000, 0.2, 0.5, 10, 10);
  struct Case {
    const char* what;
    std::string female, male;
    const char* expected;
  };
  const std::string ok = report("male", rows(12));
  const Case cases[] = {
      {"negative Number Alive", femaleWith(-500, 0.2, 0.5, 10, 10), ok,
       "female demographic data file cannot be used: line 13 holds Number Alive \"-500.000\", which must lie between "
       "0 and 32767."},
      {"Number Alive of 3e38", femaleWith(3e38, 0.2, 0.5, 10, 10), ok, "line 13 holds Number Alive \""},
      {"negative Qx", femaleWith(1, -0.9, 0.5, 10, 10), ok,
       "line 13 holds Qx \"-0.900\", which must lie between 0 and 1."},
      {"Qx above 1", femaleWith(1, 1.5, 0.5, 10, 10), ok, "line 13 holds Qx \"1.500\""},
      {"negative Mx", femaleWith(1, 0.2, -0.5, 10, 10), ok, "line 13 holds Mx \"-0.500\", which must be 0 or more."},
      {"negative Qx sample", femaleWith(1, 0.2, 0.5, -1, 10), ok, "line 13 holds Sample Size (Qx) \"-1.0\""},
      {"negative Mx sample", femaleWith(1, 0.2, 0.5, 10, -1), ok, "line 13 holds Sample Size (Mx) \"-1.0\""},
      {"male file", report("female", rows(12)), report("male", {row(0, 1, 0.2, 0, 10, 10), row(1, 1, 0.2, 0, 10, 10),
                                                                 row(2, -1, 0.2, 0.5, 10, 10)}),
       "male demographic data file cannot be used: line 11 holds Number Alive \"-1.000\""},
      {"living animals of both files past the 16-bit total", report("female", rows(12, 1000)),
       report("male", crowded),
       "male demographic data file cannot be used: line 20 holds Number Alive \"10000.000\", which takes the living "
       "animals of both files past 32767."},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseDemogReports(c.female, c.male, &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
  // The ends of each range are values like any other.
  std::string error;
  // A Qx of exactly 1 and zeros for the count, Mx and both sample sizes are accepted, as is a male
  // count of 32767 - 12.
  auto r = parseDemogReports(femaleWith(0, 1, 0, 0, 0), report("male", {row(0, 32767 - 12, 0, 0, 0, 0)}), &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->female.Qx[4], 1.0f);
  EXPECT_EQ(r->male.Ax[0], 32755.0f);
}

TEST(Reports, ThirtyDaySummaryLines) {
  const Summary30 s = parseSummary30(
      "\r\n30 a b c d\r\nx births: y (12)\r\n30 deaths: z (3) e\r\nx births: y\r\nnot 30 at all\r\n");
  // Only lines starting with "30" feed mort30d, each from its fourth field on, with every field
  // followed by a space: "c d " and then "(3) e ".
  EXPECT_EQ(s.mort30d, "c d (3) e ");
  // The count is the parenthesised fourth field of a births line with the parentheses removed. The
  // later births line, which has no fourth field, leaves 12 in place.
  EXPECT_EQ(s.currentBirths, "12");
  EXPECT_EQ(s.currentDeaths, "3");
  // A fourth field without parentheses gives no count.
  const Summary30 odd = parseSummary30("a births: b x\r\n");
  EXPECT_EQ(odd.currentBirths, "");
}

// A 30-day summary line of a few megabytes froze the program while it was
// split; a line longer than any summary needs refuses the summary.
TEST(Reports, ThirtyDaySummaryWithALineTooLongIsRefusedNamingFileAndLine) {
  const std::string bytes = "30 day mortality: 12.5%\r\n30 " + std::string(4 * 1024 * 1024, '1') + "\r\n";
  std::string error;
  const Summary30 s = parseSummary30(bytes, &error);
  EXPECT_EQ(s.mort30d, "");
  // parseSummary30 names only the line. readSummary30 adds the file prefix and, after a newline,
  // the path.
  EXPECT_EQ(error, "line 2 is longer than 4096 characters");
  kwtest::TempDir dir;
  const std::string path = dir.write("exch30d.txt", bytes);
  error.clear();
  // A refused summary yields an empty mort30d.
  EXPECT_EQ(readSummary30(dir.path(), &error).mort30d, "");
  EXPECT_EQ(error, "The 30-day summary file cannot be used: line 2 is longer than 4096 characters.\n" + path);
  // A summary that is in order leaves no message.
  dir.write("exch30d.txt", "30 day mortality: 12.5%\r\n");
  error.clear();
  EXPECT_EQ(readSummary30(dir.path(), &error).mort30d, "12.5% ");
  EXPECT_EQ(error, "");
}

TEST(Reports, ThirtyDaySummaryFoundInAnyCaseOrAbsent) {
  kwtest::TempDir dir;
  // A missing summary file gives empty fields rather than an error.
  EXPECT_EQ(readSummary30(dir.path()).mort30d, "");
  // The file name is matched in any case.
  dir.write("EXCH30D.TXT", "30 day mortality: 12.5%\r\n");
  EXPECT_EQ(readSummary30(dir.path()).mort30d, "12.5% ");
  kwtest::TempDir empty;
  empty.write("exch30d.txt", "");
  // An empty file also gives an empty mortality line.
  EXPECT_EQ(readSummary30(empty.path()).mort30d, "");
}

}  // namespace
