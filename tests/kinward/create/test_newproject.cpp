// The new-project window's proposals and report scan, the calculation
// date's text and the report header's three forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "create/NewProjectModel.h"
#include "create/ReportHeader.h"
#include "shell/Resources.h"
#include "testsupport.h"

namespace fs = std::filesystem;
using namespace creation;

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fixed US locale, so the date texts below do not depend on the machine running them.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);

// ------------------------------------------------------------ proposals

class Proposing : public ::testing::Test {
 protected:
  kwtest::TempDir root;
  std::string data = root.path() + "/studline";
  std::string program = root.path() + "/program";
};

// The two booleans after the folders are the no-demographic-data and no-genetic-data boxes. The
// pedigree file is preferred when present and not empty, then the exchange table; with neither,
// the proposal is an empty string, which is set and so empties the box.
TEST_F(Proposing, OkapiProposesItsReportsAndPedigreeFilePresentAndNotEmpty) {
  writeFile(data + "/okapi/mokapi.prn", "m");
  writeFile(data + "/okapi/fokapi.prn", "f");
  writeFile(data + "/okapi/okapi.ped", "p");
  writeFile(data + "/okapi/exchange.dbf", "d");
  Proposals p = propose("okapi", data, program, false, false);
  EXPECT_EQ(p.directory, program + "/Projects/okapi");
  EXPECT_EQ(p.male, data + "/okapi/mokapi.prn");
  EXPECT_EQ(p.female, data + "/okapi/fokapi.prn");
  EXPECT_EQ(p.geneticFile, data + "/okapi/okapi.ped");

  writeFile(data + "/okapi/okapi.ped", "");   // empty: as good as missing
  EXPECT_EQ(propose("okapi", data, program, false, false).geneticFile, data + "/okapi/exchange.dbf");
  fs::remove(data + "/okapi/exchange.dbf");
  fs::remove(data + "/okapi/fokapi.prn");
  p = propose("okapi", data, program, false, false);
  EXPECT_EQ(p.geneticFile, "");
  EXPECT_EQ(p.female, "");
}

// Files are found whatever the case of their names, and the proposal keeps each name as it is on
// disk.
TEST_F(Proposing, TheStudbookProgramsFileNamesAreFoundWhateverTheirCase) {
  writeFile(data + "/okapi/MOKAPI.PRN", "m");
  writeFile(data + "/okapi/Exchange.DBF", "d");
  Proposals p = propose("okapi", data, program, false, false);
  EXPECT_EQ(p.male, data + "/okapi/MOKAPI.PRN");
  EXPECT_EQ(p.geneticFile, data + "/okapi/Exchange.DBF");
}

// For the ten-letter name, the reports use m or f plus the first seven letters, and the pedigree
// file the first eight.
TEST_F(Proposing, LongNamesUseSevenCharactersForReportsAndTryEightForThePedigree) {
  writeFile(data + "/blackbuck1/mblackbu.prn", "m");
  writeFile(data + "/blackbuck1/fblackbu.prn", "f");
  writeFile(data + "/blackbuck1/blackbuc.ped", "p");
  Proposals p = propose("blackbuck1", data, program, false, false);
  EXPECT_EQ(p.male, data + "/blackbuck1/mblackbu.prn");
  EXPECT_EQ(p.female, data + "/blackbuck1/fblackbu.prn");
  EXPECT_EQ(p.geneticFile, data + "/blackbuck1/blackbuc.ped");
  // Eight characters are tried only from nine on.
  writeFile(data + "/blackbuc/blackbuc.ped", "p");
  EXPECT_EQ(propose("blackbuc", data, program, false, false).geneticFile,
            data + "/blackbuc/blackbuc.ped");
}

// Device names in any case, and names with a separator or "..", leave every proposal unset.
TEST_F(Proposing, NamesThatChangeNothing) {
  for (const char* name : {"aux", "CON", "Aux", "../okapi", "a/b", ".."}) {
    SCOPED_TRACE(name);
    Proposals p = propose(name, data, program, false, false);
    EXPECT_FALSE(p.directory || p.male || p.female || p.geneticFile);
  }
}

// The guided form proposes for the device names too, but still nothing for a
// name that would reach outside the data folder, and looks for the pedigree
// file under the whole name and then the exchange table only.
TEST_F(Proposing, TheGuidedFormsProposals) {
  writeFile(data + "/aux/maux.prn", "m");
  writeFile(data + "/aux/exchange.dbf", "d");
  Proposals p = propose("aux", data, program, false, false, true);
  EXPECT_EQ(p.directory, program + "/Projects/aux");
  EXPECT_EQ(p.male, data + "/aux/maux.prn");
  EXPECT_EQ(p.geneticFile, data + "/aux/exchange.dbf");
  for (const char* name : {"../okapi", "a/b", ".."}) {
    SCOPED_TRACE(name);
    p = propose(name, data, program, false, false, true);
    EXPECT_FALSE(p.directory || p.male || p.female || p.geneticFile);
  }
  writeFile(data + "/blackbuck1/blackbuc.ped", "p");
  writeFile(data + "/blackbuck1/exchange.dbf", "d");
  // For the same folder, the guided form proposes the exchange table, whereas the plain form
  // proposes the eight-letter pedigree file.
  EXPECT_EQ(propose("blackbuck1", data, program, false, false, true).geneticFile,
            data + "/blackbuck1/exchange.dbf");
  EXPECT_EQ(propose("blackbuck1", data, program, false, false).geneticFile,
            data + "/blackbuck1/blackbuc.ped");
}

// With both boxes ticked only the folder is proposed. The data folder "NONE" gives set but empty
// proposals, which empty the report and table boxes.
TEST_F(Proposing, TickedBoxesKeepTheirFilesAndNoDataFolderProposesNothing) {
  writeFile(data + "/okapi/mokapi.prn", "m");
  Proposals p = propose("okapi", data, program, true, true);
  EXPECT_EQ(p.directory, program + "/Projects/okapi");
  EXPECT_FALSE(p.male || p.female || p.geneticFile);
  p = propose("okapi", "NONE", program, false, false);
  EXPECT_EQ(p.male, "");
  EXPECT_EQ(p.geneticFile, "");
}

// ------------------------------------------------------------ report scan

TEST(ReportScanning, TheSampleFemaleReportGivesSpeciesAndFilterConditions) {
  kwtest::TempDir d;
  std::string f = d.write("Fdefault.prn", *kw::resourceBytes(kw::kFemaleSampleReport));
  // The second argument is the marker line scanScan looks for; resetDate says the calculation date
  // goes back to today, as it does after a successful scan.
  ReportScan s = scanReport(f, "female");
  EXPECT_EQ(s.species, "TEST DATA SPECIES");
  // The end-of-file character closing the report is no part of the text.
  EXPECT_EQ(s.filter,
            " Locations: N.AMERICA/  Dates: During 01/01/1960 <= date .and. date <= 23/05/2000 ");
  EXPECT_TRUE(s.resetDate);
}

TEST(ReportScanning, RealLorisReportsUseTheLineJustAboveTheMarker) {
  // The species is the line just above the "male" marker.
  ReportScan m = scanReport(kwtest::sharedData("loris/mloris.prn"), "male");
  EXPECT_EQ(m.species, "Nycticebus pygmaeus");
  EXPECT_EQ(m.filter, " Locations: ALL/  Dates: During 01/01/1966 <= date .and. date <= 31/12/2025 ");
}

TEST(ReportScanning, ReportsThatEndEarlyOrAreMissing) {
  kwtest::TempDir d;
  struct Case {
    const char* what;
    std::string bytes;   // "" for no file
    std::optional<std::string> species, filter;
    bool resetDate;
  };
  // Without a marker, the last line read is the species, there is no filter and the date is left
  // alone. With a marker but no F line, the filter stays unset. A missing file sets both to empty
  // strings and still resets the date.
  const std::vector<Case> cases = {
      // A male report in the female box: no "female" line.
      {"no marker", "Studbook Data for: X\r\nLORIS\r\nmale\r\nScope: all\r\n", "Scope: all",
       std::nullopt, false},
      {"marker but no F line", "head\r\nLORIS\r\nFemale\r\nno filter here\r\n", "LORIS",
       std::nullopt, true},
      // The marker line itself is not taken for the "F" line.
      {"marker in capitals", "head\r\nLORIS\r\nFEMALES\r\nx\r\nFilter:\r\na\r\nb\r\n", "LORIS",
       "a b ", true},
      {"small f does not start the filter", "h\r\nS\r\nfemale\r\nfilter:\r\nF\r\nz\r\n", "S", "z ",
       true},
      {"missing", "", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = c.bytes.empty() ? d.file("none.prn") : d.write("r.prn", c.bytes);
    ReportScan s = scanReport(path, "female");
    EXPECT_EQ(s.species, c.species);
    EXPECT_EQ(s.filter, c.filter);
    EXPECT_EQ(s.resetDate, c.resetDate);
  }
}

// ------------------------------------------------------------ dates

TEST(CalculationDate, ShortFormatWithTheWholeYear) {
  // The short form carries the whole year. Parsing trims spaces, and refuses an impossible day
  // such as February 30 as well as plain words.
  EXPECT_EQ(dateText(QDate(2026, 3, 5), kUS), "3/5/2026");
  EXPECT_EQ(parseDateText("03/05/2026", kUS), QDate(2026, 3, 5));
  EXPECT_EQ(parseDateText(" 12/31/1999 ", kUS), QDate(1999, 12, 31));
  EXPECT_EQ(parseDateText("2/30/2026", kUS), std::nullopt);
  EXPECT_EQ(parseDateText("tomorrow", kUS), std::nullopt);
  QLocale de(QLocale::German, QLocale::Germany);
  // A German short date parses back to the same day, so dateText and parseDateText agree outside
  // the US locale.
  EXPECT_EQ(parseDateText(dateText(QDate(2026, 3, 5), de), de), QDate(2026, 3, 5));
  EXPECT_EQ(longTimeText(QTime(10, 15, 0), kUS), "10:15:00 AM");
}

// A date typed in the user's own short or long form, or ISO, is accepted;
// the refusal's own form serves under any locale.
TEST(CalculationDate, TheUsersShortAndLongFormsAndIso) {
  const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
  const QLocale de(QLocale::German, QLocale::Germany);
  const QLocale c = QLocale::c();
  struct Case {
    QLocale locale;
    const char* typed;
    std::optional<QDate> date;
  };
  // Two-digit years land in 2024 for "24" and 1999 for "99". The British entries read day first,
  // the German one needs its year, and the C locale takes month/day/year and ISO.
  const Case cases[] = {
      {kUS, "3/5/24", QDate(2024, 3, 5)},
      {kUS, "3/5/2024", QDate(2024, 3, 5)},
      {kUS, "Tuesday, March 5, 2024", QDate(2024, 3, 5)},
      {kUS, "2024-03-05", QDate(2024, 3, 5)},
      {kUS, "12/31/99", QDate(1999, 12, 31)},
      {gb, "3/5/2024", QDate(2024, 5, 3)},
      {gb, "03/05/2024", QDate(2024, 5, 3)},
      {gb, "Tuesday, 5 March 2024", QDate(2024, 3, 5)},
      {de, "5.3.2024", QDate(2024, 3, 5)},
      {de, "05.03.24", QDate(2024, 3, 5)},
      {de, "2024-03-05", QDate(2024, 3, 5)},
      {c, "03/05/2024", QDate(2024, 3, 5)},
      {c, "2024-03-05", QDate(2024, 3, 5)},
      {kUS, "2/30/2026", std::nullopt},
      {gb, "31/31/2024", std::nullopt},
      {de, "5.3.", std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.locale.name().toStdString() + " " + k.typed);
    EXPECT_EQ(parseDateText(k.typed, k.locale), k.date);
  }
}

// ------------------------------------------------------------ report header

TEST(ReportHeaderForms, TheThreeFormsDifferOnlyAtTheirEnd) {
  HeaderValues v;
  v.projectName = "okapi";
  v.time = "10:15:00 AM";
  v.date = "3/5/2026";
  v.comments = "c";
  v.calcDate = "3/1/2026";
  v.maleDemogFile = "/s/m.prn";
  v.femaleDemogFile = "/s/f.prn";
  v.geneticFile = "/s/okapi.ped";
  v.studbookInfo = "Data exported on: x\nScope of data: y\n";
  v.demogFilter = "D: 1  ";
  v.geneticFilter = "G: 2\n";
  // The three forms share everything up to and including the studbook information.
  const std::string common =
      "Project: okapi\nReport compiled under Kinward, version 1.201\n10:15:00 AM, 3/5/2026\n"
      "\nComments: c\n\nDate to be used for calculations: 3/1/2026\n"
      "\nDemographic data from: /s/m.prn and /s/f.prn\n\nGenetic data from: /s/okapi.ped\n"
      "\nStudbook information: \nData exported on: x\nScope of data: y\n";
  // Immediate adds the demographic filter, its trailing spaces kept, and then the genetic filter;
  // Delayed drops the demographic part; Guided retitles the genetic part. Each form ends with one
  // extra blank line.
  EXPECT_EQ(reportHeader(v, HeaderForm::Immediate),
            common + "\nDemographic filter conditions:\nD: 1  \n\nGenetic filter conditions: \nG: 2\n\n");
  EXPECT_EQ(reportHeader(v, HeaderForm::Delayed), common + "\nGenetic filter conditions: \nG: 2\n\n");
  EXPECT_EQ(reportHeader(v, HeaderForm::Guided),
            common + "\nAdditional genetic information: \nG: 2\n\n");
  // The insertion is the guided header preceded by two line breaks, which separate it from the
  // text it is inserted after.
  EXPECT_EQ(reportHeaderInsertion(v, HeaderForm::Guided),
            "\n\n" + reportHeader(v, HeaderForm::Guided));
}

}  // namespace
