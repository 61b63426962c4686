#include "pairing/DecisionImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "kinlib.h"
#include "pairing/PairingModel.h"
#include "textio.h"

namespace pairing {

static_assert(kMaxLibraryId == KINLIB_MAX_ID_LENGTH, "the files' identifiers are the library's");

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
std::optional<T> refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

const std::string kTooLongId = "longer than " + std::to_string(kMaxLibraryId) + " characters";

// The count at the start of the text: a decimal number, rounded to the
// nearest whole number with halves to the even one.
std::optional<std::int16_t> leadingCount(std::string_view text, std::string* why) {
  text = trim(text);
  if (text.empty()) return refuse<std::int16_t>(why, "no offspring count after the dam");
  if (text.front() == '+') text.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  if (r.ec == std::errc::invalid_argument || r.ptr == text.data() || std::isnan(v))
    return refuse<std::int16_t>(why, "the offspring count is not a number");
  const bool huge = r.ec == std::errc::result_out_of_range || std::isinf(v);
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double n = huge ? v : std::nearbyint(v);
  if (text.front() == '-' && (huge || n < 0)) return refuse<std::int16_t>(why, "negative offspring count");
  if (huge || n > INT16_MAX) return refuse<std::int16_t>(why, "offspring count above " + std::to_string(INT16_MAX));
  return static_cast<std::int16_t>(n);
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The chosen file, opened for reading when it is a regular file. The open
// does not block, so that a FIFO (or a link to one) named as the file
// cannot hang the program waiting for a writer; anything but a regular
// file is refused before a byte is read.
File openRegular(const std::string& path) {
  File none(nullptr, &std::fclose);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return none;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return none;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    return none;
  }
  return File(f, &std::fclose);
}

// A file is text when it holds no NUL and no control character but the
// blanks and line ends of text files (and the end mark of old editors).
// Reads the file to its end and leaves it there.
enum class Readable { Text, NotText, CannotRead };

Readable checkText(std::FILE* f) {
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(buf[i]);
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1a)
        return Readable::NotText;
    }
  }
  return std::ferror(f) ? Readable::CannotRead : Readable::Text;
}

// What became of a line: handed to the decision, passed over as already
// done, or skipped for the reason given.
struct LineResult {
  enum Kind { Applied, Passed, Skipped } kind;
  std::string why;
};

// Reads the file line by line, bounded, and hands each line that is not
// too long to `take`.
ImportOutcome readLines(PairingModel& model, const std::string& path,
                        const std::function<LineResult(const std::string& line)>& take) {
  ImportOutcome out;
  out.path = path;
  if (!model.sessionOpen()) {
    out.status = ImportOutcome::Status::NoSession;
    return out;
  }
  File f = openRegular(path);
  if (!f) {
    out.status = ImportOutcome::Status::CannotOpen;
    return out;
  }
  // The same open file is checked and then read, so what is read is what was checked.
  switch (checkText(f.get())) {
    case Readable::CannotRead:
      out.status = ImportOutcome::Status::CannotOpen;
      return out;
    case Readable::NotText:
      out.status = ImportOutcome::Status::NotText;
      return out;
    case Readable::Text:
      break;
  }
  if (std::fseek(f.get(), 0, SEEK_SET) != 0) {
    out.status = ImportOutcome::Status::CannotOpen;
    return out;
  }
  textio::LineReader reader(f.get(), kMaxImportLine);
  std::string line;
  for (long number = 1; reader.next(line); ++number) {
    const LineResult r = reader.truncated()
                             ? LineResult{LineResult::Skipped,
                                          "longer than " + std::to_string(kMaxImportLine) + " characters"}
                             : take(line);
    if (r.kind == LineResult::Applied) ++out.applied;
    if (r.kind == LineResult::Skipped && out.skipped++ < kMaxNamedSkips)
      out.named.push_back("line " + std::to_string(number) + ": " + r.why);
  }
  return out;
}

LineResult skip(std::string why) { return {LineResult::Skipped, std::move(why)}; }

LineResult notInTable(const std::string& who) { return skip(who + " is not in the current population"); }

}  // namespace

std::optional<std::string> parseCullLine(std::string_view line, std::string* why) {
  const std::string_view id = trim(line);
  if (id.empty()) return refuse<std::string>(why, "blank line");
  if (id.size() > kMaxLibraryId) return refuse<std::string>(why, "identifier " + kTooLongId);
  return std::string(id);
}

std::optional<PairLine> parsePairLine(std::string_view line, std::string* why) {
  if (trim(line).empty()) return refuse<PairLine>(why, "blank line");
  const size_t x = line.find(" x ");
  if (x == std::string_view::npos) return refuse<PairLine>(why, "no \" x \" between sire and dam");
  PairLine p;
  const std::string_view sire = trim(line.substr(0, x));
  const std::string_view rest = line.substr(x + 3);
  const size_t blank = rest.find(' ');
  const std::string_view dam = trim(rest.substr(0, blank));
  if (sire.empty()) return refuse<PairLine>(why, "no sire before \" x \"");
  if (dam.empty()) return refuse<PairLine>(why, "no dam after \" x \"");
  if (sire.size() > kMaxLibraryId) return refuse<PairLine>(why, "the sire's identifier is " + kTooLongId);
  if (dam.size() > kMaxLibraryId) return refuse<PairLine>(why, "the dam's identifier is " + kTooLongId);
  if (blank == std::string_view::npos) return refuse<PairLine>(why, "no offspring count after the dam");
  const std::optional<std::int16_t> count = leadingCount(rest.substr(blank + 1), why);
  if (!count) return std::nullopt;
  p.sire = sire;
  p.dam = dam;
  p.count = *count;
  return p;
}

ImportOutcome importCullingFile(PairingModel& model, const std::string& path) {
  ImportOutcome out = readLines(model, path, [&model](const std::string& line) {
    std::string why;
    const std::optional<std::string> id = parseCullLine(line, &why);
    if (!id) return skip(why);
    // Already removed (the session's own file, or a line listed twice):
    // nothing to do and nothing wrong.
    for (const CulledEntry& e : model.listCulled)
      if (e.id == *id) return LineResult{LineResult::Passed, {}};
    // Checked before the library sees it, so that nothing is half-booked.
    if (model.indexOfID(*id) < 0) return notInTable(*id);
    model.cullById(*id);
    return LineResult{LineResult::Applied, {}};
  });
  if (out.status != ImportOutcome::Status::Done) return out;
  model.followLedger();
  // The refill renews the mate lists too, so a removed animal is no longer
  // on offer there either.
  model.refillCulling();
  return out;
}

ImportOutcome importPairingFile(PairingModel& model, const std::string& path) {
  ImportOutcome out = readLines(model, path, [&model](const std::string& line) {
    std::string why;
    const std::optional<PairLine> p = parsePairLine(line, &why);
    if (!p) return skip(why);
    // Whether the two animals can be paired is the library's answer, as for
    // a typed pair: it knows the offspring booked in this session, which
    // the table does not hold. A mating is booked with exactly its count of
    // offspring or not at all.
    if (std::string refused = model.importMating(p->sire, p->dam, p->count); !refused.empty())
      return skip(refused);
    return LineResult{LineResult::Applied, {}};
  });
  if (out.status != ImportOutcome::Status::Done) return out;
  model.followLedger();
  model.refillPairings();
  return out;
}

std::string importMessage(const ImportOutcome& o) {
  switch (o.status) {
    case ImportOutcome::Status::NoSession:
      return {};
    case ImportOutcome::Status::CannotOpen:
      return "The file " + o.path + " cannot be read. Nothing was imported.";
    case ImportOutcome::Status::NotText:
      return "The file " + o.path + " is not a text file. Nothing was imported.";
    case ImportOutcome::Status::Done:
      break;
  }
  if (o.skipped == 0) return {};
  std::string m = o.skipped == 1 ? "1 line of " + textio::baseName(o.path) + " was not imported:"
                                 : std::to_string(o.skipped) + " lines of " + textio::baseName(o.path) +
                                       " were not imported:";
  for (const std::string& n : o.named) m += "\n" + n;
  if (o.skipped > static_cast<int>(o.named.size()))
    m += "\nand " + std::to_string(o.skipped - static_cast<int>(o.named.size())) + " more.";
  return m;
}

void importCulls(PairingModel& model, const std::string& path) {
  const std::string m = importMessage(importCullingFile(model, path));
  if (!m.empty()) model.host().showMessage(m);
}

void importPairs(PairingModel& model, const std::string& path) {
  const std::string m = importMessage(importPairingFile(model, path));
  if (!m.empty()) model.host().showMessage(m);
}

}  // namespace pairing
