#include "demography/ReportReader.h"

#include <cctype>
#include <cmath>

#include "shell/Helpers.h"
#include "textio.h"

namespace demography {

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x); }

bool startsNoCase(const std::string& line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(key[i])))
      return false;
  return true;
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The file's lines up to a character 26, which ends the file.
std::vector<std::string> linesOf(const std::string& bytes) {
  const std::size_t eof = bytes.find('\x1a');
  return textio::splitLines(std::string_view(bytes).substr(0, eof));
}

struct Fault {
  std::string what;
};

class Lines {
 public:
  explicit Lines(const std::string& bytes) : lines_(linesOf(bytes)) {}
  bool atEnd() const { return i_ >= lines_.size(); }
  int number() const { return static_cast<int>(i_) + 1; }
  const std::string& next(const char* whatIsMissing) {
    if (atEnd()) throw Fault{std::string("the file ends before ") + whatIsMissing};
    return lines_[i_++];
  }
  const std::string& previous() const { return lines_[i_ - 2]; }
  std::size_t index() const { return i_; }
  const std::vector<std::string>& all() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::size_t i_ = 0;
};

float number(const std::string& field, int lineNo) {
  auto v = textio::parseDouble(field);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 3.0e38)
    throw Fault{"line " + std::to_string(lineNo) + " holds \"" + field + "\" where a number belongs"};
  return static_cast<float>(*v);
}

void skipToColumnTitles(Lines& lines) {
  for (;;) {
    const std::string& line = lines.next("its column-title line (\"Number Alive ...\")");
    if (startsNoCase(line, "Number")) return;
  }
}

// Data rows by position: up to nine rows hold the age class as two fields.
void readRows(Lines& lines, SexReport& s) {
  lines.next("its data rows");   // the line after the column titles
  for (int k = 0;; ++k) {
    const int lineNo = lines.number();
    const std::string& line = lines.next("the blank line that closes its data rows");
    if (blank(line)) {
      s.rows = k < 9 ? 10 : k;
      return;
    }
    if (k >= kMaxReportRows)
      throw Fault{"it has more than " + std::to_string(kMaxReportRows) + " data rows"};
    const std::vector<std::string> f = kw::SplitStr(line, " ", false);
    const std::size_t need = k < 9 ? 7 : 6;
    if (f.size() < need)
      throw Fault{"data row " + std::to_string(k) + " (line " + std::to_string(lineNo) + ") has " +
                  std::to_string(f.size()) + " fields where " + std::to_string(need) + " are needed"};
    const std::size_t qs = k < 9 ? 5 : 4;
    s.Ax[at(k)] = number(f[0], lineNo);
    s.Qx[at(k)] = number(f[1], lineNo);
    s.Mx[at(k)] = number(f[2], lineNo);
    s.QxSample[at(k)] = number(f[qs], lineNo);
    s.MxSample[at(k)] = number(f[qs + 1], lineNo);
  }
}

// Items as the delimited item input reads them: an item ends at a comma or
// the line end, leading blanks are dropped, quotes are taken off.
std::vector<std::string> itemsOf(const std::string& line) {
  std::vector<std::string> items;
  std::size_t i = 0;
  while (i <= line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      item = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
      const std::size_t comma = line.find(',', i);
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

void readFemale(const std::string& bytes, DemogReport& r) {
  Lines lines(bytes);
  lines.next("its title line");
  r.commonName = lines.next("the common name");
  for (;;) {
    const std::string& line = lines.next("the sex line (\"female\")");
    if (startsNoCase(line, "female")) break;
  }
  r.species = lines.previous();
  for (;;) {
    const std::string& line = lines.next("its column-title line (\"Number Alive ...\")");
    if (startsNoCase(line, "Number")) break;
    if (startsNoCase(line, "Data expo")) r.dataExported = line;
    else if (startsNoCase(line, "Data comp")) r.compiledBy = line;
    else if (startsNoCase(line, "Data curr")) r.dataCurrent = line;
    else if (startsNoCase(line, "Scope of ")) r.scopeOfData = line;
  }
  readRows(lines, r.female);
  bool first = true;
  r.filterConditions.clear();
  while (!lines.atEnd()) {
    const std::string& line = lines.next("");
    if (line.empty()) continue;
    for (const std::string& item : itemsOf(line)) {
      if (first) {
        first = false;
        continue;
      }
      r.filterConditions += item + "  ";
    }
  }
}

void readMale(const std::string& bytes, DemogReport& r) {
  Lines lines(bytes);
  skipToColumnTitles(lines);
  readRows(lines, r.male);
}

void zeroFrom(SexReport& s, int from, int to) {
  for (int x = from; x <= to && x <= kMaxAgeClass; ++x) {
    s.Ax[at(x)] = s.Qx[at(x)] = s.Mx[at(x)] = s.QxSample[at(x)] = s.MxSample[at(x)] = 0.0f;
  }
}

}  // namespace

std::optional<DemogReport> parseDemogReports(const std::string& femaleBytes, const std::string& maleBytes,
                                             std::string* error) {
  DemogReport r;
  const char* which = "female";
  try {
    readFemale(femaleBytes, r);
    which = "male";
    readMale(maleBytes, r);
  } catch (const Fault& f) {
    if (error) *error = std::string("The ") + which + " demographic data file cannot be used: " + f.what + ".";
    return std::nullopt;
  }
  const int f = r.female.rows, m = r.male.rows;
  if (m > f) zeroFrom(r.female, f, m);
  if (m < f) zeroFrom(r.male, m, f);
  r.numAgeClasses = std::max(f, m);
  return r;
}

std::optional<DemogReport> readDemogReports(const std::string& femalePath, const std::string& malePath,
                                            std::string* error) {
  auto female = textio::readFile(femalePath);
  auto male = textio::readFile(malePath);
  for (auto [bytes, path] : {std::pair{&female, &femalePath}, std::pair{&male, &malePath}}) {
    if (!*bytes) {
      if (error) *error = "The demographic data file " + *path + " cannot be read.";
      return std::nullopt;
    }
  }
  auto r = parseDemogReports(*female, *male, error);
  if (!r && error) {
    const bool femaleFault = error->rfind("The female", 0) == 0;
    *error += "\n" + (femaleFault ? femalePath : malePath);
  }
  return r;
}

Summary30 parseSummary30(const std::string& bytes) {
  Summary30 s;
  for (const std::string& line : textio::splitLines(bytes)) {
    if (blank(line)) continue;
    const std::vector<std::string> f = kw::SplitStr(line, " ", false);
    if (f.empty()) continue;
    if (f[0] == "30")
      for (std::size_t i = 3; i < f.size(); ++i) s.mort30d += f[i] + " ";
    // The count comes in parentheses; a field too short to hold them gives nothing.
    auto inner = [](const std::string& t) { return t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string(); };
    if (f.size() >= 4 && f[1] == "births:") s.currentBirths = inner(f[3]);
    if (f.size() >= 4 && f[1] == "deaths:") s.currentDeaths = inner(f[3]);
  }
  return s;
}

Summary30 readSummary30(const std::string& geneticFolder) {
  if (geneticFolder.empty()) return {};
  auto path = textio::findNoCase(geneticFolder, "exch30d.txt");
  if (!path || !kw::FileExists(*path)) return {};
  auto bytes = textio::readFile(*path);
  return bytes ? parseSummary30(*bytes) : Summary30{};
}

}  // namespace demography
