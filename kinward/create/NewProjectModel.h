// The new-project window's rules that need no widget: what it proposes while
// the user types a name, what it reads from a demographic report for its
// labels, and the calculation date's text.
#pragma once

#include <QDate>
#include <QLocale>
#include <optional>
#include <string>
#include <vector>

namespace creation {

// The calculation date as the user's short-date format shows it, always with
// four digits of the year so that no century is guessed when it is read back.
QString shortDatePattern(const QLocale& locale);
std::string dateText(const QDate& date, const QLocale& locale);
// The date typed in that format; nullopt when it is not a valid date.
std::optional<QDate> parseDateText(const std::string& text, const QLocale& locale);
// The time in the locale's long format, without the time zone.
std::string longTimeText(const QTime& time, const QLocale& locale);

// What a change of the project name puts into the boxes; a box left nullopt
// keeps its text. An empty text empties the box.
struct Proposals {
  std::optional<std::string> directory;
  std::optional<std::string> male;
  std::optional<std::string> female;
  std::optional<std::string> geneticFile;
};

// The proposals for `name`: the project folder below <programFolder>/Projects
// and the input files that the studbook program leaves in
// <dataFolder>/<name>/ (found without regard to case, present and not empty).
// Names that can't be a project name (device names aux and con, or a name
// with '/' that would reach outside the data folder) change nothing.
// The guided form (guided) proposes for aux and con too and looks for the
// genetic data file without the eight-character name.
Proposals propose(const std::string& name, const std::string& dataFolder,
                  const std::string& programFolder, bool noDemog, bool noGenes,
                  bool guided = false);

// The report proposals alone (when "no demographic data" is unticked).
Proposals proposeReports(const std::string& name, const std::string& dataFolder);
// The genetic data file: <name>.ped, then (with tryEight, for names of nine
// characters or more) the first eight characters with ".ped", then
// exchange.dbf; "" when none is there. Unticking "no genetic data" proposes
// without the eight-character name.
std::optional<std::string> proposeGeneticFile(const std::string& name,
                                              const std::string& dataFolder, bool tryEight = true);

// The outcome of reading a demographic report for the window's labels; a
// label left nullopt keeps its text.
struct ReportScan {
  std::optional<std::string> species;
  std::optional<std::string> filter;
  bool resetDate = false;   // the calculation date goes back to today
};

// Reads the report at path: the species is the line just above the first
// line that begins with marker ("female" or "male", without regard to case),
// the filter conditions every line after the next line that begins with a
// capital "F", each followed by a blank. A missing or empty file empties
// both labels; a report that ends early leaves them as far as it got.
ReportScan scanReport(const std::string& path, const std::string& marker);

// The lines of a text file as the studbook program's reports hold them:
// CR LF or LF, and nothing after an end-of-file character (code 26).
std::optional<std::vector<std::string>> readReportLines(const std::string& path);

// True when text begins with prefix, compared without regard to case.
bool startsWithNoCase(const std::string& text, const std::string& prefix);

}  // namespace creation
