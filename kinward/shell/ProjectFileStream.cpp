/*
 * Writes and reads the project file's text. ProjectFileWriter builds the output in a buffer as
 * plain lines, blank-padded numbers, and comma-separated item lines. ProjectFileReader takes the
 * whole file, stops at the first Ctrl-Z that starts no escape, and reads whole lines or fields. It
 * counts lines so that each ProjectFileError names the line it came from. Line ends and Ctrl-Z
 * inside text are escaped on writing and restored on reading.
 */
#include "shell/ProjectFileStream.h"

#include <cmath>
#include <limits>

#include "textio.h"

namespace kw {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The bytes a text cannot hold as they are: a line end would split the
// line, and Ctrl-Z would end the file for the reader. Each is written as
// Ctrl-Z and the letter of its control key (LF as Ctrl-Z "J"). No file that
// the reader ever accepted holds a Ctrl-Z before its end, so the escape
// gives no earlier file a new meaning.
constexpr char kEscape = '\x1a';
bool needsEscape(char c) { return c == '\n' || c == '\r' || c == kEscape; }
bool isEscapeLetter(char c) { return c >= '@' && c <= '_'; }

// An escaped byte becomes Ctrl-Z followed by the byte plus '@': LF (10) gives 'J', CR gives 'M'
// and Ctrl-Z gives 'Z'. In a quoted field a double quote becomes a single quote, because
// readRawField ends a quoted field at the first '"'.
std::string cleanLineText(std::string_view text, bool quoted) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (needsEscape(c)) {
      s += kEscape;
      s += static_cast<char>(c + '@');
    } else if (quoted && c == '"') {
      s += '\'';
    } else {
      s += c;
    }
  }
  return s;
}

// A Ctrl-Z with no escape letter after it, or one at the very end, is kept as it stands. The
// change of quotes is not undone.
std::string unescapeText(std::string s) {
  if (s.find(kEscape) == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == kEscape && i + 1 < s.size() && isEscapeLetter(s[i + 1])) out += static_cast<char>(s[++i] - '@');
    else out += s[i];
  }
  return out;
}

// Text that parses to an infinity or NaN is refused like text that does not parse, so every number
// reader sees finite values only.
std::optional<double> toNumber(std::string_view s) {
  auto v = textio::parseDouble(s);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::string twoDigits(unsigned v) { return textio::format("%02u", v); }

}  // namespace

// For example, "2.5" reads as 2 and "3.5" as 4 in the whole-number readers.
double roundHalfEven(double v) { return std::nearbyint(v); }  // default mode: to nearest, ties to even

// ------------------------------------------------------------------ writer

// A value that is not a finite number would make the whole file unreadable,
// so it is written as 0; "-0" is written as 0 too.
std::string ProjectFileWriter::singleText(float v) {
  // -0.0 compares equal to 0.0, so it is caught here too. %.7g then writes 0.1f as "0.1".
  if (v == 0.0f || !std::isfinite(v)) v = 0.0f;
  return textio::format("%.7g", static_cast<double>(v));
}

std::string ProjectFileWriter::besidePath(const std::string& path) const {
  // Only the last name of the path is kept and joined to besideFolder; without a besideFolder the
  // path comes back unchanged.
  return besideFolder.empty() ? path : textio::joinPath(besideFolder, textio::baseName(path));
}

std::string ProjectFileWriter::doubleText(double v) {
  if (v == 0.0 || !std::isfinite(v)) v = 0.0;
  return textio::format("%.15g", v);
}

std::string ProjectFileWriter::dateText(Date d) {
  return textio::format("#%04d-", static_cast<int>(d.year())) + twoDigits(unsigned(d.month())) + "-" +
         twoDigits(unsigned(d.day())) + "#";
}

void ProjectFileWriter::line(std::string_view text) {
  out_ += cleanLineText(text, false);
  endLine();
}

void ProjectFileWriter::raw(std::string_view bytes) { out_ += bytes; }

void ProjectFileWriter::number(long long v) {
  // A number that is not negative gets a blank where its minus sign would stand, and every number
  // gets a trailing blank: 5 is written " 5 " and -5 as "-5 ".
  out_ += textio::format(v < 0 ? "%lld " : " %lld ", v);
  endLine();
}

void ProjectFileWriter::number(float v) {
  std::string t = singleText(v);
  out_ += (t[0] == '-' ? "" : " ") + t + " ";
  endLine();
}

void ProjectFileWriter::number(double v) {
  std::string t = doubleText(v);
  out_ += (t[0] == '-' ? "" : " ") + t + " ";
  endLine();
}

// Writes one line whose fields readRawField splits again. Strings are quoted, Booleans are written
// as #TRUE# or #FALSE#, and numbers carry none of number()'s padding.
void ProjectFileWriter::items(std::initializer_list<Item> items) {
  bool first = true;
  for (const Item& it : items) {
    if (!first) out_ += ',';
    first = false;
    std::visit(
        [this](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) out_ += '"' + cleanLineText(v, true) + '"';
          else if constexpr (std::is_same_v<T, bool>) out_ += v ? "#TRUE#" : "#FALSE#";
          else if constexpr (std::is_same_v<T, long long>) out_ += textio::format("%lld", v);
          else if constexpr (std::is_same_v<T, float>) out_ += singleText(v);
          else if constexpr (std::is_same_v<T, double>) out_ += doubleText(v);
          else out_ += dateText(v);
        },
        it.value());
  }
  endLine();
}

// ------------------------------------------------------------------ reader

ProjectFileReader::ProjectFileReader(std::string bytes) : bytes_(std::move(bytes)) {
  // A Ctrl-Z followed by a letter from '@' to '_' is an escape and the search resumes two bytes
  // on, so an escaped line end is not taken for the file's end. Without a lone Ctrl-Z the whole
  // buffer is read.
  std::size_t z = bytes_.find(kEscape);
  while (z != std::string::npos && z + 1 < bytes_.size() && isEscapeLetter(bytes_[z + 1]))
    z = bytes_.find(kEscape, z + 2);
  end_ = z == std::string::npos ? bytes_.size() : z;
}

std::string ProjectFileReader::rawBytes(std::size_t from) const {
  // Everything from the ending Ctrl-Z on is left out; an offset at or past end_ gives an empty
  // string.
  return from < end_ ? bytes_.substr(from, end_ - from) : std::string();
}

bool ProjectFileReader::onlyBlanksLeft() const {
  for (std::size_t i = pos_; i < end_; ++i)
    if (!isBlank(bytes_[i]) && bytes_[i] != '\r' && bytes_[i] != '\n') return false;
  return true;
}

void ProjectFileReader::skipToLineStart() {
  // After a field read that stopped partway along a line, the rest of that line is read and
  // dropped.
  if (!atEnd() && !atLineStart()) readLine();
}

void ProjectFileReader::fail(const std::string& what) const { throw ProjectFileError(line_, what); }

bool ProjectFileReader::atLineStart() const { return pos_ == 0 || bytes_[pos_ - 1] == '\n'; }

bool ProjectFileReader::atLineEnd() const {
  if (pos_ >= end_) return false;
  if (bytes_[pos_] == '\n') return true;
  // A CR counts as a line end only before an LF or at end_; elsewhere it is text.
  return bytes_[pos_] == '\r' && (pos_ + 1 >= end_ || bytes_[pos_ + 1] == '\n');
}

void ProjectFileReader::skipLineEnd() {
  if (pos_ < end_ && bytes_[pos_] == '\r') ++pos_;
  if (pos_ < end_ && bytes_[pos_] == '\n') ++pos_;
  ++line_;
}

std::string ProjectFileReader::readLine() {
  if (atEnd()) fail("the file ends early");
  std::size_t nl = bytes_.find('\n', pos_);
  // A last line without an LF ends at end_. pos_ then stays at end_, so the next read fails with
  // "the file ends early".
  std::size_t stop = (nl == std::string::npos || nl > end_) ? end_ : nl;
  std::string s = bytes_.substr(pos_, stop - pos_);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  pos_ = stop < end_ ? stop + 1 : end_;
  ++line_;
  return unescapeText(std::move(s));
}

float ProjectFileReader::ReadSingle() {
  int at = line_;
  auto v = toNumber(readLine());
  if (!v) throw ProjectFileError(at, "a number was expected");
  // Checking against float's largest value before narrowing makes "1e39" an error rather than an
  // infinity.
  if (std::fabs(*v) > std::numeric_limits<float>::max())
    throw ProjectFileError(at, "the number is out of range");
  return static_cast<float>(*v);
}

double ProjectFileReader::readDoubleLine() {
  int at = line_;
  auto v = toNumber(readLine());
  if (!v) throw ProjectFileError(at, "a number was expected");
  return *v;
}

std::int32_t ProjectFileReader::readInt32Line() {
  int at = line_;
  auto v = toNumber(readLine());
  if (!v) throw ProjectFileError(at, "a whole number was expected");
  double r = roundHalfEven(*v);
  // Rounding comes before the range check, so "2147483647.4" reads as INT32_MAX while "2147483648"
  // throws.
  if (r < INT32_MIN || r > INT32_MAX) throw ProjectFileError(at, "the number is out of range");
  return static_cast<std::int32_t>(r);
}

// The n blank-separated values go into a vector of n+1 entries whose last stays 0. n is checked
// before the vector is allocated. Values after the nth are ignored, and fewer than n throw.
std::vector<float> ProjectFileReader::ReadSingles(int n, int maxCount) {
  int at = line_;
  if (n < 0 || n > maxCount) fail("a count of values is out of range");
  std::string s = readLine();
  std::vector<float> out(static_cast<std::size_t>(n) + 1, 0.0f);
  std::size_t p = 0;
  for (int k = 0; k < n; ++k) {
    while (p < s.size() && s[p] == ' ') ++p;
    if (p >= s.size()) throw ProjectFileError(at, "the line holds fewer values than expected");
    std::size_t q = s.find(' ', p);
    if (q == std::string::npos) q = s.size();
    auto v = toNumber(std::string_view(s).substr(p, q - p));
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
      throw ProjectFileError(at, "a value is not a number");
    out[static_cast<std::size_t>(k)] = static_cast<float>(*v);
    p = q;
  }
  return out;
}

// Leading blanks are skipped. An empty line gives an empty unquoted field and uses up its line
// end; blanks alone up to end_ give an empty field without failing. An unquoted field loses its
// trailing blanks. A comma leaves the reader on the same line, and a line end moves it to the
// next.
ProjectFileReader::RawField ProjectFileReader::readRawField() {
  if (atEnd()) fail("the file ends early");
  while (pos_ < end_ && isBlank(bytes_[pos_])) ++pos_;
  RawField f{{}, false};
  if (pos_ >= end_) return f;
  if (atLineEnd()) {
    skipLineEnd();
    return f;
  }
  if (bytes_[pos_] == '"') {
    f.quoted = true;
    ++pos_;
    std::size_t start = pos_;
    while (pos_ < end_ && bytes_[pos_] != '"' && !atLineEnd()) ++pos_;
    f.text = bytes_.substr(start, pos_ - start);
    if (pos_ < end_ && bytes_[pos_] == '"') ++pos_;
    // Whatever stands between the closing quote and the delimiter is dropped.
    while (pos_ < end_ && bytes_[pos_] != ',' && !atLineEnd()) ++pos_;
  } else {
    std::size_t start = pos_;
    while (pos_ < end_ && bytes_[pos_] != ',' && !atLineEnd()) ++pos_;
    f.text = bytes_.substr(start, pos_ - start);
    while (!f.text.empty() && isBlank(f.text.back())) f.text.pop_back();
  }
  if (pos_ < end_ && bytes_[pos_] == ',') ++pos_;
  else if (atLineEnd()) skipLineEnd();
  return f;
}

std::string ProjectFileReader::readTextField() { return unescapeText(readRawField().text); }

bool ProjectFileReader::readBoolField() {
  int at = line_;
  RawField f = readRawField();
  // A quoted "#TRUE#" is refused; items() never quotes a Boolean.
  if (!f.quoted) {
    if (f.text == "#TRUE#") return true;
    if (f.text == "#FALSE#") return false;
  }
  throw ProjectFileError(at, "#TRUE# or #FALSE# was expected");
}

double ProjectFileReader::readNumberField() {
  int at = line_;
  auto v = toNumber(readRawField().text);
  if (!v) throw ProjectFileError(at, "a number was expected");
  return *v;
}

float ProjectFileReader::readSingleField() {
  int at = line_;
  double v = readNumberField();
  if (std::fabs(v) > std::numeric_limits<float>::max())
    throw ProjectFileError(at, "the number is out of range");
  return static_cast<float>(v);
}

std::int16_t ProjectFileReader::readInt16Field() {
  int at = line_;
  double r = roundHalfEven(readNumberField());
  if (r < INT16_MIN || r > INT16_MAX) throw ProjectFileError(at, "the number is out of range");
  return static_cast<std::int16_t>(r);
}

std::int32_t ProjectFileReader::readInt32Field() {
  int at = line_;
  double r = roundHalfEven(readNumberField());
  if (r < INT32_MIN || r > INT32_MAX) throw ProjectFileError(at, "the number is out of range");
  return static_cast<std::int32_t>(r);
}

std::int32_t ProjectFileReader::readCountField(std::int32_t minValue, std::int32_t maxValue) {
  int at = line_;
  std::int32_t n = readInt32Field();
  // For example, readCountField(0, 2) takes "2.5" as 2, but "3" throws.
  if (n < minValue || n > maxValue) throw ProjectFileError(at, "a count is out of range");
  return n;
}

Date ProjectFileReader::readDateField() {
  int at = line_;
  RawField f = readRawField();
  const std::string& t = f.text;
  auto digits = [&](std::size_t from, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  int y = 0, m = 0, d = 0;
  // With the length fixed at 12, the digit checks stay within t. A 30th of February passes this
  // shape test but fails ok().
  if (f.quoted || t.size() != 12 || t[0] != '#' || t[5] != '-' || t[8] != '-' || t[11] != '#' ||
      !digits(1, 4, y) || !digits(6, 2, m) || !digits(9, 2, d))
    throw ProjectFileError(at, "a date #yyyy-mm-dd# was expected");
  Date date{std::chrono::year(y), std::chrono::month(unsigned(m)), std::chrono::day(unsigned(d))};
  if (!date.ok()) throw ProjectFileError(at, "the date is not valid");
  return date;
}

}  // namespace kw
