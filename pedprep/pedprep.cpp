#include "pedprep.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <vector>

#include "textio.h"

namespace pedprep {

namespace {

constexpr const char* kCrLf = "\r\n";

// The columns in the order they are looked up; a missing one is reported by
// the first name of this list that the table lacks.
enum Column { Stud, Dam, Sire, Sex, Selected, BirthDate, DateOut, Dead, Comment, Location, LocalId, kColumns };
constexpr std::array<const char*, kColumns> kFieldNames = {
    "STUD_ID", "DAM_ID", "SIRE_ID", "SEX", "SELECTED", "BDATE",
    "DATEOUT", "DEAD", "COMMENT", "LOCATION", "LOCAL_ID"};

// The first n stored characters. A NUL ends the value early, as it ends a
// C string: it never reaches the text file.
std::string_view firstChars(std::string_view stored, size_t n) {
  stored = stored.substr(0, n);
  size_t z = stored.find('\0');
  return z == std::string_view::npos ? stored : stored.substr(0, z);
}

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A control character of a field is written as a blank: a CR LF in a comment
// would split the animal's line in two, and the pedigree reader counts lines.
std::string blanked(std::string_view v) {
  std::string s(v);
  for (char& c : s)
    if (isControl(c)) c = ' ';
  return s;
}

char blankedChar(char c) { return isControl(c) ? ' ' : c; }

bool isBlank(std::string_view v) { return v.find_first_not_of(' ') == std::string_view::npos; }

void appendRight(std::string& out, std::string_view v, size_t width) {
  if (v.size() < width) out.append(width - v.size(), ' ');
  out.append(v);
}

// An identifier keeps its leading blanks (right alignment); from its first
// character on, blanks and commas become "_" so that the value is one token
// for the workspace's reader. A blank value, also of a field narrower than
// six, is an unknown parent.
void appendIdentifier(std::string& out, std::string_view stored) {
  const std::string text = blanked(firstChars(stored, 6));
  std::string_view v = text;
  if (isBlank(v)) {
    out.append("   UNK");
    return;
  }
  char buf[6];
  v.copy(buf, v.size());
  for (size_t i = v.find_first_not_of(' '); i < v.size(); ++i)
    if (buf[i] == ' ' || buf[i] == ',') buf[i] = '_';
  appendRight(out, std::string_view(buf, v.size()), 6);
}

void appendLocation(std::string& out, std::string_view stored) {
  const std::string v = blanked(firstChars(stored, 9));
  if (isBlank(v))
    out.append("UNKNOWN  ");
  else
    appendRight(out, v, 9);
}

void appendLocalId(std::string& out, std::string_view stored) {
  const std::string text = blanked(firstChars(stored, 6));
  std::string_view v = text;
  if (!v.empty() && v.front() == ' ') {
    size_t first = v.find_first_not_of(' ');
    v = first == std::string_view::npos ? std::string_view() : v.substr(first);
  }
  out.append(v);
  out.append(6 - v.size(), ' ');
}

void appendRecord(std::string& out, const dbf::Table& t, const std::array<const dbf::Field*, kColumns>& c) {
  appendIdentifier(out, t.text(*c[Stud]));
  out += ';';
  appendIdentifier(out, t.text(*c[Sire]));
  out += ';';
  appendIdentifier(out, t.text(*c[Dam]));
  out += ';';
  out += blankedChar(t.firstChar(*c[Sex]));
  out += ';';
  out += blankedChar(t.firstChar(*c[Selected]));
  out += ';';
  out += blankedChar(t.firstChar(*c[Dead]));
  out += ';';
  appendRight(out, blanked(firstChars(t.text(*c[BirthDate]), 8)), 8);
  out += ';';
  appendRight(out, blanked(firstChars(t.text(*c[DateOut]), 8)), 8);
  out += ';';
  appendLocation(out, t.text(*c[Location]));
  out += ';';
  appendLocalId(out, t.text(*c[LocalId]));
  out += ';';
  out.append(blanked(firstChars(t.text(*c[Comment]), 79)));
  out.append(kCrLf);
}

// The reader of the pedigree file splits each line at ";" and takes the
// comment as the rest of the line: a ";" in any column before it would shift
// every later column of the animal, and the reader refuses a location that
// holds a ",". Such a record is refused here, naming the record and the
// field, rather than converted into a file the workspace cannot read.
// (A "," in an identifier is already written as "_".)
std::string separatorFault(const dbf::Table& t, const std::array<const dbf::Field*, kColumns>& c,
                           unsigned recordNumber) {
  struct Cut {
    Column column;
    size_t width;
    const char* separators;
  };
  static constexpr Cut kCuts[] = {{Stud, 6, ";"},      {Sire, 6, ";"},      {Dam, 6, ";"},
                                  {Sex, 1, ";"},       {Selected, 1, ";"},  {Dead, 1, ";"},
                                  {BirthDate, 8, ";"}, {DateOut, 8, ";"},   {Location, 9, ";,"},
                                  {LocalId, 6, ";"}};
  for (const Cut& cut : kCuts) {
    const std::string_view v = firstChars(t.text(*c[cut.column]), cut.width);
    const size_t at = v.find_first_of(cut.separators);
    if (at == std::string_view::npos) continue;
    return textio::format("Error: Cannot convert studbook.dbf file: record %u holds \"%c\" in %s.",
                          recordNumber, v[at], kFieldNames[cut.column]);
  }
  return {};
}

// Our replacement files start as private temporaries; the old file's
// read-only state must not carry over, or the next writer would be refused.
void makeOwnerWritable(std::FILE* f) {
  struct stat st {};
  int fd = fileno(f);
  if (::fstat(fd, &st) == 0 && !(st.st_mode & S_IWUSR)) ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
}

bool put(std::FILE* f, std::string_view s) { return std::fwrite(s.data(), 1, s.size(), f) == s.size(); }

}  // namespace

std::string cannotFindField(std::string_view name) {
  return "Error: Cannot find field " + std::string(name) + " in studbook.dbf file.";
}

Outcome convertTable(dbf::Table& table, const std::string& pedigreePath, const std::string& date) {
  // Everything that can refuse the table is settled before the pedigree file
  // is touched, so a refused table leaves an earlier pedigree file as it was.
  std::array<const dbf::Field*, kColumns> cols {};
  for (size_t i = 0; i < kColumns; ++i) {
    cols[i] = table.field(kFieldNames[i]);
    if (!cols[i]) return {1, cannotFindField(kFieldNames[i])};
  }
  if (table.recordCount() > kMaxRecords) return {1, kTooManyRecords};
  if (pedigreePath.empty()) return {1, kCannotCreate};

  const std::string line1 = "Analysis date: " + date + kCrLf;
  bool readFailed = false;
  std::string refused;
  std::vector<char> buf(1 << 16);  // outlives the stream, which closes inside the call
  bool written = textio::atomicReplaceWith(pedigreePath, [&](std::FILE* f) {
    makeOwnerWritable(f);
    std::setvbuf(f, buf.data(), _IOFBF, buf.size());
    // The provisional header, as a finished file would never show it: the
    // count line is completed only once every record is written.
    if (!put(f, line1) || !put(f, std::string("Number of animals:        ") + kCrLf)) return false;
    unsigned count = 0;
    std::string line;
    line.reserve(256);
    dbf::Step step = table.first();
    while (step == dbf::Step::Ok) {
      refused = separatorFault(table, cols, count + 1);
      if (!refused.empty()) return false;
      line.clear();
      appendRecord(line, table, cols);
      if (!put(f, line)) return false;
      step = table.next();
      ++count;
    }
    if (step == dbf::Step::Error) {
      readFailed = true;
      return false;
    }
    // The final header covers the provisional one in place: line 1 is the
    // same, and line 2 keeps two of its blanks before the line end.
    return std::fseek(f, 0, SEEK_SET) == 0 && put(f, line1) &&
           put(f, textio::format("Number of animals: %5u", count));
  });
  if (!refused.empty()) return {1, refused};
  if (readFailed) return {1, kCannotRead};
  if (!written) return {1, kCannotCreate};
  return {0, kDone};
}

// True when both paths name one existing file, by whatever path or link.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

Outcome convert(const std::string& tablePath, const std::string& pedigreePath,
                const std::string& date) {
  // Writing the pedigree over its own table would lose the studbook.
  if (!tablePath.empty() && !pedigreePath.empty() && sameFile(tablePath, pedigreePath))
    return {1, kCannotCreate};
  auto table = dbf::Table::open(tablePath);
  if (!table) return {1, kCannotOpen};
  return convertTable(*table, pedigreePath, date);
}

bool writeMarker(const std::string& path, std::string_view status) {
  return textio::atomicReplaceWith(path, [&](std::FILE* f) {
    makeOwnerWritable(f);
    return put(f, kCrLf) && put(f, status);
  });
}

int run(int argc, const char* const* argv) {
  const std::string tablePath = argc > 1 ? argv[1] : "";
  const std::string pedigreePath = argc > 2 ? argv[2] : "";
  Outcome outcome = convert(tablePath, pedigreePath, dbf::today());
  // Without its marker a run can't be told apart from one that is still
  // going, so a marker that can't be written fails the run.
  if (!writeMarker(kMarkerName, outcome.status)) return 1;
  return outcome.exitCode;
}

}  // namespace pedprep
