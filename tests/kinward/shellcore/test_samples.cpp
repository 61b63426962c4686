// The sample demographic reports carried in the program: their exact bytes,
// writing them on demand, and the checks every demographic report meets when
// a project is created from it, when the demographic chooser previews it and
// when the demography reads it. The checks are run on the real loris reports
// too, so that they are known to accept what the studbook program exports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "fakes.h"
#include "shell/Helpers.h"
#include "shell/ProjectFileStream.h"
#include "shell/Resources.h"
#include "testsupport.h"
#include "textio.h"

namespace {

std::string lower(std::string s, std::size_t n) {
  s = s.substr(0, n);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool blankLine(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// What project creation collects from the male report for the report header:
// the lines after the sex line up to and including the "Scope" line.
std::string studbookInfo(const std::string& maleBytes) {
  kw::ProjectFileReader r(maleBytes);
  while (lower(r.readLine(), 4) != "male") {}
  std::string info, line;
  do {
    line = r.readLine();
    info += line + "\n";
  } while (lower(line, 5) != "scope");
  return info;
}

// What the demographic chooser previews.
struct Preview {
  std::string species, sex, filter;
};
Preview preview(const std::string& bytes) {
  kw::ProjectFileReader r(bytes);
  Preview p;
  std::string current = r.readLine(), next;
  for (;;) {
    p.species = current;
    next = r.readLine();
    std::string four = lower(next, 4);
    if (four == "fema" || four == "male") break;
    current = next;
  }
  p.sex = next;
  while (r.readLine().rfind('F', 0) != 0) {}
  while (!r.atEnd()) p.filter += r.readTextField() + " ";
  return p;
}

// What the demography's reader takes from a report.
struct Report {
  std::string commonName, species, compiledBy, filterConditions;
  std::vector<std::vector<double>> rows;   // Number Alive, Qx, Mx, Sample Qx, Sample Mx
  int rowCount = 0;
};
Report readReport(const std::string& bytes, bool female) {
  kw::ProjectFileReader r(bytes);
  Report rep;
  std::string line;
  if (female) {
    r.readLine();
    rep.commonName = r.readLine();
    std::string before = rep.commonName;
    while (lower(line = r.readLine(), 6) != "female") before = line;
    rep.species = before;
  }
  while (lower(line = r.readLine(), 6) != "number")
    if (lower(line, 9) == "data comp") rep.compiledBy = line;
  r.readLine();
  for (int k = 0;; ++k) {
    line = r.readLine();
    if (blankLine(line)) {
      rep.rowCount = k < 9 ? 10 : k;
      break;
    }
    auto parts = kw::SplitStr(line, " ", false);
    std::vector<int> at = k < 9 ? std::vector<int>{0, 1, 2, 5, 6} : std::vector<int>{0, 1, 2, 4, 5};
    std::vector<double> row;
    for (int i : at) {
      auto v = textio::parseDouble(parts.at(static_cast<std::size_t>(i)));
      EXPECT_TRUE(v.has_value()) << line;
      row.push_back(v.value_or(-1));
    }
    rep.rows.push_back(row);
  }
  if (female) {
    r.readTextField();
    while (!r.atEnd()) rep.filterConditions += r.readTextField() + "  ";
  }
  return rep;
}

std::string sample(int number) {
  auto b = kw::resourceBytes(number);
  EXPECT_TRUE(b.has_value());
  return b.value_or("");
}

}  // namespace

TEST(SampleReports, BytesAsSpecified) {
  std::string f = sample(kw::kFemaleSampleReport), m = sample(kw::kMaleSampleReport);
  auto fl = textio::splitLines(f.substr(0, f.find('\x1a')));
  auto ml = textio::splitLines(m.substr(0, m.find('\x1a')));
  ASSERT_EQ(fl.size(), 34u);  // 9 header lines, 21 rows, the blank line and 3 filter lines
  EXPECT_EQ(fl[0], "Studbook Data for:        (Check after data for filter conditions.) ");
  EXPECT_EQ(fl[1], "TEST DATA SPECIES");
  EXPECT_EQ(fl[2], "female");
  EXPECT_EQ(ml[2], "male");
  EXPECT_EQ(fl[3], "Data exported on:  24 May 2000");
  EXPECT_EQ(fl[4].rfind("Data compiled by: ", 0), 0u);
  EXPECT_EQ(fl[5], "Data current thru:   7 Jan 2000");
  EXPECT_EQ(fl[6], "Scope of data: World captive population");
  EXPECT_EQ(fl[7], "Number Alive / Qx / Mx / Age Class  / Sample Size (Qx) / Sample Size (Mx) /");
  EXPECT_EQ(fl[8], "");
  EXPECT_EQ(fl[9], "    5.000   0.500   0.000   0- 1   66.3   51.6");
  EXPECT_EQ(fl[19], "    0.000   0.000   0.000  10-11   23.8   22.9");
  EXPECT_EQ(fl[29], "    0.000   0.000   0.000  20-21    0.0    0.0");
  EXPECT_EQ(fl[30], "    ");
  EXPECT_EQ(fl[31], "Filter conditions in effect: ");
  EXPECT_EQ(fl[32], " Locations: N.AMERICA/");
  EXPECT_EQ(fl[33], " Dates: During 01/01/1960 <= date .and. date <= 23/05/2000");
  // Every line ends in CR LF; the file ends with Ctrl-Z, the female one with two zero bytes after it.
  EXPECT_EQ(f.substr(f.size() - 5), std::string("\r\n\x1a\0\0", 5));
  EXPECT_EQ(m.substr(m.size() - 3), "\r\n\x1a");
  EXPECT_EQ(std::count(f.begin(), f.end(), '\n'), std::count(f.begin(), f.end(), '\r'));
  // Apart from the sex line and the female file's ending, the two are alike.
  EXPECT_EQ(std::vector<std::string>(fl.begin() + 3, fl.end()), std::vector<std::string>(ml.begin() + 3, ml.end()));
}

TEST(SampleReports, PassTheChecksOfADemographicReport) {
  std::string f = sample(kw::kFemaleSampleReport), m = sample(kw::kMaleSampleReport);
  EXPECT_EQ(studbookInfo(m),
            "Data exported on:  24 May 2000\n" + textio::splitLines(m)[4] +
                "\nData current thru:   7 Jan 2000\nScope of data: World captive population\n");
  for (const auto& [bytes, sex] : {std::pair{f, "female"}, std::pair{m, "male"}}) {
    Preview p = preview(bytes);
    EXPECT_EQ(p.species, "TEST DATA SPECIES");
    EXPECT_EQ(p.sex, sex);
    EXPECT_EQ(p.filter, "Locations: N.AMERICA/ Dates: During 01/01/1960 <= date .and. date <= 23/05/2000 ");
  }
  Report fr = readReport(f, true), mr = readReport(m, false);
  EXPECT_EQ(fr.commonName, "TEST DATA SPECIES");
  EXPECT_EQ(fr.species, "TEST DATA SPECIES");
  EXPECT_EQ(fr.filterConditions,
            "Locations: N.AMERICA/  Dates: During 01/01/1960 <= date .and. date <= 23/05/2000  ");
  EXPECT_EQ(fr.rowCount, 21);
  EXPECT_EQ(mr.rowCount, 21);
  EXPECT_EQ(fr.rows, mr.rows);
  const std::vector<std::vector<double>> expected{
      {5, 0.5, 0, 66.3, 51.6}, {5, 0.1, 0, 45.6, 45.6}, {4, 0.1, 0, 41.9, 40.9}, {4, 0.1, 0.5, 36.8, 36.8},
      {3, 0.1, 0.5, 34.9, 34.9}, {3, 0.1, 0.5, 34.9, 34.9}, {2, 0.1, 0.5, 33.9, 33.5}, {2, 0.1, 0.5, 29.7, 29.7},
      {1, 0.1, 0.5, 30.1, 29.6}, {1, 0.1, 0.5, 27.6, 27.4}, {0, 0, 0, 23.8, 22.9}};
  for (std::size_t k = 0; k < fr.rows.size(); ++k)
    EXPECT_EQ(fr.rows[k], k < expected.size() ? expected[k] : std::vector<double>(5, 0.0)) << "class " << k;
}

// The same checks accept the real exported reports, so they test what matters.
TEST(SampleReports, ChecksAcceptTheRealLorisReports) {
  std::string f = kwtest::readBytes(kwtest::sharedData("loris/floris.prn"));
  std::string m = kwtest::readBytes(kwtest::sharedData("loris/mloris.prn"));
  EXPECT_EQ(studbookInfo(m).rfind("Data exported on:  31 Dec 2025\n", 0), 0u);
  Preview p = preview(f);
  EXPECT_EQ(p.species, "Nycticebus pygmaeus");
  EXPECT_EQ(p.sex, "female");
  EXPECT_EQ(p.filter.rfind("Locations: ALL/ Dates: During", 0), 0u) << p.filter;
  Report fr = readReport(f, true), mr = readReport(m, false);
  EXPECT_EQ(fr.commonName, "PYGMY SLOW LORIS");
  EXPECT_EQ(fr.species, "Nycticebus pygmaeus");
  EXPECT_GT(fr.rowCount, 9);
  EXPECT_GT(mr.rowCount, 9);
}

TEST(SampleReports, WrittenOnDemandReplacingLongerFiles) {
  kwtest::TempDir dir;
  std::string female = dir.write("Fdefault.prn", std::string(10000, 'x'));
  std::string male = dir.file("Mdefault.prn");
  fakes::RecordingMessages messages;
  EXPECT_TRUE(kw::SaveTkResFiles(female, male, messages));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(kwtest::readBytes(female), sample(kw::kFemaleSampleReport));
  EXPECT_EQ(kwtest::readBytes(male), sample(kw::kMaleSampleReport));
  EXPECT_EQ(kw::SaveResFile(999, dir.file("x")), 326);
  EXPECT_FALSE(kw::FileExists(dir.file("x")));
}

TEST(SampleReports, UnwritableFemaleSampleGivesOneMessageAndNoMaleSample) {
  kwtest::TempDir dir;
  std::string male = dir.file("Mdefault.prn");
  fakes::RecordingMessages messages;
  EXPECT_FALSE(kw::SaveTkResFiles(dir.file("no/such/folder/Fdefault.prn"), male, messages));
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{
                "ERROR: SaveTkResFiles() has encountered an unexpected error saving a file to disk"});
  EXPECT_FALSE(kw::FileExists(male));
  EXPECT_NE(kw::SaveResFile(kw::kFemaleSampleReport, dir.file("no/such/folder/F.prn")), 0);
}

// ------------------------------------------------------------ the help document

TEST(HelpDocument, WrittenAtStartIntoAHelpFolderMadeForIt) {
  kwtest::TempDir dir;
  fakes::RecordingMessages messages;
  // An older, longer document is replaced whole.
  EXPECT_TRUE(kw::SaveTkResFilesHelp(dir.path(), messages));
  dir.write("help/kwhelp.rtf", std::string(1 << 20, 'x'));
  EXPECT_TRUE(kw::SaveTkResFilesHelp(dir.path(), messages));
  EXPECT_TRUE(messages.shown.empty());
  const std::string written = kwtest::readBytes(kw::helpDocumentPath(dir.path()));
  EXPECT_EQ(written, *kw::resourceBytes(kw::kHelpDocument));
  EXPECT_EQ(written.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(kw::helpDocumentPath(dir.path()), dir.path() + "/help/kwhelp.rtf");
}

TEST(HelpDocument, AFolderThatCannotBeMadeOrWrittenGivesTheMessageOnce) {
  const std::string message =
      "ERROR: SaveTkResFilesHelp() has encountered an unexpected error saving a file to disk";
  kwtest::TempDir blockedFolder, blockedFile;
  blockedFolder.write("help", "a file where the folder should be");
  // A folder where the document should be: it cannot be replaced by a file.
  std::filesystem::create_directories(blockedFile.file("help/kwhelp.rtf"));
  for (const kwtest::TempDir* dir : {&blockedFolder, &blockedFile}) {
    fakes::RecordingMessages messages;
    EXPECT_FALSE(kw::SaveTkResFilesHelp(dir->path(), messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{message});
  }
}
