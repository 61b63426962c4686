/*
 * Parses the female and male life-table reports into one DemogReport, and the 30-day summary into
 * three texts. A Lines cursor hands out each file's lines and throws a Fault when a line is
 * missing or too long, and number and inRange throw on values that are unreadable or out of range.
 * parseDemogReports catches any Fault and returns nothing, so a half-read report never reaches the
 * caller. The female file is read first and supplies the header texts and filter conditions; one
 * running count of living animals spans both files, and afterwards the sex with fewer rows is
 * padded with zeros to the other's count.
 */
#include "demography/ReportReader.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "shell/Helpers.h"
#include "textio.h"

namespace demography {

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x); }

// Case-insensitive prefix test; a line shorter than the key never matches.
bool startsNoCase(const std::string& line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(key[i])))
      return false;
  return true;
}

// Only spaces and tabs count, so an empty line is blank as well.
bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The file's lines up to a character 26, which ends the file.
std::vector<std::string> linesOf(const std::string& bytes) {
  // With no character 26, find gives npos and substr keeps the whole text.
  const std::size_t eof = bytes.find('\x1a');
  return textio::splitLines(std::string_view(bytes).substr(0, eof));
}

// Every reading step throws this, and only parseDemogReports catches it.
struct Fault {
  std::string what;
};

std::string tooLong(int lineNo) {
  return "line " + std::to_string(lineNo) + " is longer than " + std::to_string(kMaxReportLine) + " characters";
}

class Lines {
 public:
  explicit Lines(const std::string& bytes) : lines_(linesOf(bytes)) {}
  bool atEnd() const { return i_ >= lines_.size(); }
  int number() const { return static_cast<int>(i_) + 1; }
  // The message names what the layout expected at this point when the file has already run out.
  const std::string& next(const char* whatIsMissing) {
    if (atEnd()) throw Fault{std::string("the file ends before ") + whatIsMissing};
    const std::string& line = lines_[i_++];
    // i_ has already moved on, so it is now the 1-based number of the line just read.
    if (line.size() > kMaxReportLine) throw Fault{tooLong(static_cast<int>(i_))};
    return line;
  }
  // Needs at least two lines read: it returns the line before the one last handed out.
  const std::string& previous() const { return lines_[i_ - 2]; }
  std::size_t index() const { return i_; }
  const std::vector<std::string>& all() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::size_t i_ = 0;
};

float number(const std::string& field, int lineNo) {
  auto v = textio::parseDouble(field);
  // Values past 3.0e38 are refused before narrowing, which keeps every stored number well inside
  // float's range.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 3.0e38)
    throw Fault{"line " + std::to_string(lineNo) + " holds \"" + field + "\" where a number belongs"};
  return static_cast<float>(*v);
}

// A column's value within its range. A negative count or a probability above
// 1 would be shown and carried on as a result (a negative population, a
// growth rate from a death rate below 0), so the whole report is refused.
struct Column {
  const char* name;
  double lowest, highest;   // highest infinite: no upper end
};
constexpr double kNoEnd = std::numeric_limits<double>::infinity();
constexpr Column kNumberAlive{"Number Alive", 0, kMaxLivingAnimals};
constexpr Column kQx{"Qx", 0, 1};
constexpr Column kMx{"Mx", 0, kNoEnd};
constexpr Column kQxSample{"Sample Size (Qx)", 0, kNoEnd};
constexpr Column kMxSample{"Sample Size (Mx)", 0, kNoEnd};

float inRange(const std::string& field, int lineNo, const Column& c) {
  const float v = number(field, lineNo);
  // Both ends are inclusive, so a Qx of exactly 0 or 1 passes.
  if (v >= c.lowest && v <= c.highest) return v;
  const std::string range = c.highest == kNoEnd ? "be " + general(c.lowest) + " or more"
                                                : "lie between " + general(c.lowest) + " and " + general(c.highest);
  throw Fault{"line " + std::to_string(lineNo) + " holds " + c.name + " \"" + field + "\", which must " + range};
}

// Used for the male file, whose header lines are not kept.
void skipToColumnTitles(Lines& lines) {
  for (;;) {
    const std::string& line = lines.next("its column-title line (\"Number Alive ...\")");
    if (startsNoCase(line, "Number")) return;
  }
}

// Data rows by position: up to nine rows hold the age class as two fields.
// living counts the Number Alive of every row read so far, both files.
void readRows(Lines& lines, SexReport& s, double& living) {
  // The line after the column titles is skipped whatever it holds.
  lines.next("its data rows");   // the line after the column titles
  for (int k = 0;; ++k) {
    // Taken before next(), so it is the number of the line about to be read.
    const int lineNo = lines.number();
    const std::string& line = lines.next("the blank line that closes its data rows");
    if (blank(line)) {
      // k rows were read. Fewer than nine count as ten, the classes past k keeping the tables'
      // zero start; exactly nine rows stay nine.
      s.rows = k < 9 ? 10 : k;
      return;
    }
    // The limit is checked only when a further non-blank row appears, so exactly kMaxReportRows
    // rows are accepted.
    if (k >= kMaxReportRows)
      throw Fault{"it has more than " + std::to_string(kMaxReportRows) + " data rows"};
    const std::vector<std::string> f = kw::SplitStr(line, " ", false);
    // In the first nine rows the age class takes two fields, so those rows need one field more and
    // their sample sizes sit one field later.
    const std::size_t need = k < 9 ? 7 : 6;
    if (f.size() < need)
      throw Fault{"data row " + std::to_string(k) + " (line " + std::to_string(lineNo) + ") has " +
                  std::to_string(f.size()) + " fields where " + std::to_string(need) + " are needed"};
    const std::size_t qs = k < 9 ? 5 : 4;
    s.Ax[at(k)] = inRange(f[0], lineNo, kNumberAlive);
    s.Qx[at(k)] = inRange(f[1], lineNo, kQx);
    s.Mx[at(k)] = inRange(f[2], lineNo, kMx);
    s.QxSample[at(k)] = inRange(f[qs], lineNo, kQxSample);
    s.MxSample[at(k)] = inRange(f[qs + 1], lineNo, kMxSample);
    // The count runs across both files, so the male rows are checked against what the female file
    // has already brought.
    living += s.Ax[at(k)];
    if (living > kMaxLivingAnimals)
      throw Fault{"line " + std::to_string(lineNo) + " holds Number Alive \"" + f[0] +
                  "\", which takes the living animals of both files past " + general(kMaxLivingAnimals)};
  }
}

// Items as the delimited item input reads them: an item ends at a comma or
// the line end, leading blanks are dropped, quotes are taken off.
std::vector<std::string> itemsOf(const std::string& line) {
  std::vector<std::string> items;
  std::size_t i = 0;
  // i runs up to line.size() inclusive, so an empty line, or one ending in a comma, still yields a
  // last empty item.
  while (i <= line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string item;
    // A quoted item runs to the next quote, commas included; text after the closing quote up to
    // the next comma is dropped.
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      item = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
      const std::size_t comma = line.find(',', i);
      // Setting i to line.size() + 1 ends the loop after this item when no comma follows.
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    } else {
      const std::size_t comma = line.find(',', i);
      item = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
      while (!item.empty() && item.back() == ' ') item.pop_back();
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    }
    items.push_back(item);
  }
  return items;
}

void readFemale(const std::string& bytes, DemogReport& r, double& living) {
  Lines lines(bytes);
  lines.next("its title line");
  r.commonName = lines.next("the common name");
  for (;;) {
    const std::string& line = lines.next("the sex line (\"female\")");
    if (startsNoCase(line, "female")) break;
  }
  // The species is the line just before the sex line.
  r.species = lines.previous();
  for (;;) {
    const std::string& line = lines.next("its column-title line (\"Number Alive ...\")");
    if (startsNoCase(line, "Number")) break;
    // Header keys are matched on their first nine characters; a repeated key keeps its last line.
    if (startsNoCase(line, "Data expo")) r.dataExported = line;
    else if (startsNoCase(line, "Data comp")) r.compiledBy = line;
    else if (startsNoCase(line, "Data curr")) r.dataCurrent = line;
    else if (startsNoCase(line, "Scope of ")) r.scopeOfData = line;
  }
  readRows(lines, r.female, living);
  // The first item after the data rows is skipped, and every later one, blank ones included, is
  // appended.
  bool first = true;
  r.filterConditions.clear();
  while (!lines.atEnd()) {
    // A blank line is an item too: an empty condition.
    const std::string& line = lines.next("");
    for (const std::string& item : itemsOf(line)) {
      if (first) {
        first = false;
        continue;
      }
      r.filterConditions += item + "  ";
    }
  }
}

void readMale(const std::string& bytes, DemogReport& r, double& living) {
  Lines lines(bytes);
  skipToColumnTitles(lines);
  readRows(lines, r.male, living);
}

// Clears classes from to to inclusive, stopping at kMaxAgeClass.
void zeroFrom(SexReport& s, int from, int to) {
  for (int x = from; x <= to && x <= kMaxAgeClass; ++x) {
    s.Ax[at(x)] = s.Qx[at(x)] = s.Mx[at(x)] = s.QxSample[at(x)] = s.MxSample[at(x)] = 0.0f;
  }
}

}  // namespace

std::optional<DemogReport> parseDemogReports(const std::string& femaleBytes, const std::string& maleBytes,
                                             std::string* error) {
  DemogReport r;
  // which names the file being read when a Fault is thrown, so the message blames the right one.
  const char* which = "female";
  double living = 0;
  try {
    readFemale(femaleBytes, r, living);
    which = "male";
    readMale(maleBytes, r, living);
  } catch (const Fault& f) {
    if (error) *error = std::string("The ") + which + " demographic data file cannot be used: " + f.what + ".";
    return std::nullopt;
  }
  const int f = r.female.rows, m = r.male.rows;
  // For example, 12 female rows and 15 male rows zero the female classes 12 to 15 and make
  // numAgeClasses 15.
  if (m > f) zeroFrom(r.female, f, m);
  if (m < f) zeroFrom(r.male, m, f);
  r.numAgeClasses = std::max(f, m);
  return r;
}

std::optional<DemogReport> readDemogReports(const std::string& femalePath, const std::string& malePath,
                                            std::string* error) {
  auto female = textio::readFile(femalePath);
  auto male = textio::readFile(malePath);
  // Both files are read before either is checked, and the first that could not be read is the one
  // named.
  for (auto [bytes, path] : {std::pair{&female, &femalePath}, std::pair{&male, &malePath}}) {
    if (!*bytes) {
      if (error) *error = "The demographic data file " + *path + " cannot be read.";
      return std::nullopt;
    }
  }
  auto r = parseDemogReports(*female, *male, error);
  if (!r && error) {
    // The message from parseDemogReports begins with "The female" or "The male", and that picks
    // the path added beneath it.
    const bool femaleFault = error->rfind("The female", 0) == 0;
    *error += "\n" + (femaleFault ? femalePath : malePath);
  }
  return r;
}

Summary30 parseSummary30(const std::string& bytes, std::string* error) {
  Summary30 s;
  int lineNo = 0;
  for (const std::string& line : textio::splitLines(bytes)) {
    ++lineNo;
    if (line.size() > kMaxReportLine) {
      if (error) *error = tooLong(lineNo);
      return {};
    }
    if (blank(line)) continue;
    const std::vector<std::string> f = kw::SplitStr(line, " ", false);
    if (f.empty()) continue;
    // A line whose first field is "30" adds its fields from the fourth on, each followed by a
    // blank; several such lines run together.
    if (f[0] == "30")
      for (std::size_t i = 3; i < f.size(); ++i) s.mort30d += f[i] + " ";
    // The count comes in parentheses; a field too short to hold them gives nothing.
    auto inner = [](const std::string& t) { return t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string(); };
    // The second field picks the text, and a later matching line replaces an earlier one; a fourth
    // field "(12)" gives "12".
    if (f.size() >= 4 && f[1] == "births:") s.currentBirths = inner(f[3]);
    if (f.size() >= 4 && f[1] == "deaths:") s.currentDeaths = inner(f[3]);
  }
  return s;
}

Summary30 readSummary30(const std::string& geneticFolder, std::string* error) {
  // A missing folder, a missing file or an unreadable file gives empty texts and leaves *error
  // alone.
  if (geneticFolder.empty()) return {};
  auto path = textio::findNoCase(geneticFolder, "exch30d.txt");
  if (!path || !kw::FileExists(*path)) return {};
  auto bytes = textio::readFile(*path);
  if (!bytes) return {};
  std::string fault;
  Summary30 s = parseSummary30(*bytes, &fault);
  // After a refusal s is already empty, so the caller gets empty texts together with the message.
  if (!fault.empty() && error) *error = "The 30-day summary file cannot be used: " + fault + ".\n" + *path;
  return s;
}

}  // namespace demography
