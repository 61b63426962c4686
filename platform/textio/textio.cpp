/*
 * Collects the program's text and file helpers. Numbers are formatted in the C locale whatever the
 * process locale is, and parsed either as whole strings or as leading prefixes. Line writers and
 * readers work with CRLF line ends, and whole files can be read at once. A file is replaced
 * through a locked temporary beside it, in the order openTemp, writing, then commitTemp or
 * abandonTemp. removeLeftoverTemps finds such temporaries by name and removes only those no living
 * program holds locked. Path helpers work on '/'-separated strings.
 */
#include "textio.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

namespace textio {

namespace {

// One C locale object for the process; uselocale() switches only the calling
// thread, so the process locale that the widget program sets stays untouched.
locale_t cLocale() {
  // Made once, on first use, and never freed; the initialisation of a function-local static is
  // thread-safe.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Switches the calling thread to the C locale for its lifetime and back when destroyed, so '.'
// stays the decimal point in formatted numbers.
class CLocaleScope {
 public:
  CLocaleScope() : old_(uselocale(cLocale())) {}
  ~CLocaleScope() { uselocale(old_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t old_;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips spaces, tabs, CRs and LFs from both ends.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (isBlank(s.front()) || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- numbers

std::string vformat(const char* fmt, va_list ap) {
  // Formats into a stack buffer first, and returns an empty string on a formatting error. Only
  // output of 256 bytes or more is formatted again, into a string of exact length. That second
  // pass needs the copy ap2, since the first vsnprintf used up ap. For example, 300 characters
  // give n = 300 and a 301-byte string, resized to 300 to drop the terminator.
  CLocaleScope scope;
  char buf[256];
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  if (n < 0) {
    va_end(ap2);
    return {};
  }
  if (static_cast<size_t>(n) < sizeof buf) {
    va_end(ap2);
    return std::string(buf, static_cast<size_t>(n));
  }
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(s.data(), s.size(), fmt, ap2);
  va_end(ap2);
  s.resize(static_cast<size_t>(n));
  return s;
}

std::string format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  return s;
}

bool fprintC(std::FILE* f, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  // False for a null file or a short write.
  return f && std::fwrite(s.data(), 1, s.size(), f) == s.size();
}

// The whole trimmed string must be one number. A leading '+' is removed because from_chars refuses
// it. " +2.5 " gives 2.5; "2.5x", an empty string or a value out of range gives nullopt.
std::optional<double> parseDouble(std::string_view s) {
  s = trimBlanks(s);
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// The same rules for integers: " 12 " gives 12, while "12.0" and values past long long give
// nullopt.
std::optional<long long> parseInt(std::string_view s) {
  s = trimBlanks(s);
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Reads a number at the start after spaces and tabs, not line ends. *used counts the bytes taken,
// the blanks included: " 3.5kg" gives 3.5 with used 4. No number at the start gives 0 with used 0.
double leadingDouble(std::string_view s, size_t* used) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  size_t start = i;
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0;
  auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  // A '-' straight after an accepted '+' is refused, so "+-3" reads as no number.
  if (r.ec == std::errc::invalid_argument || (i == start + 1 && i < s.size() && s[i] == '-')) {
    if (used) *used = 0;
    return 0.0;
  }
  if (used) *used = static_cast<size_t>(r.ptr - s.data());
  return v;
}

// Works like leadingDouble. A value out of range is clamped by its sign, and used still covers all
// its digits: "99999999999999999999" gives LLONG_MAX.
long long leadingInt(std::string_view s, size_t* used) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  size_t start = i;
  if (i < s.size() && s[i] == '+') ++i;
  long long v = 0;
  auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (r.ec == std::errc::invalid_argument || (i == start + 1 && i < s.size() && s[i] == '-')) {
    if (used) *used = 0;
    return 0;
  }
  if (r.ec == std::errc::result_out_of_range) v = (i < s.size() && s[i] == '-') ? LLONG_MIN : LLONG_MAX;
  if (used) *used = static_cast<size_t>(r.ptr - s.data());
  return v;
}

// ---------------------------------------------------------------- lines

void LineWriter::raw(std::string_view text) {
  // Any failure, a missing file included, sets ok_ to false, and nothing here sets it back, so a
  // caller can check once at the end.
  if (!f_) {
    ok_ = false;
    return;
  }
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f_) != text.size()) ok_ = false;
}

void LineWriter::rawf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  raw(s);
}

void LineWriter::endLine() {
  // Only EndWithCrLf writes a line end here; line() places it itself.
  if (style_ == LineStyle::EndWithCrLf) raw("\r\n");
}

void LineWriter::line(std::string_view text) {
  // With BreakBefore every line is preceded by CRLF, so the output starts with a line end and has
  // none after its last line. Otherwise each line ends with CRLF.
  if (style_ == LineStyle::BreakBefore) {
    raw("\r\n");
    raw(text);
  } else {
    raw(text);
    raw("\r\n");
  }
}

void LineWriter::linef(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  line(s);
}

// The same line layout as LineWriter::line, built into a string.
void LineBuffer::line(std::string_view text) {
  if (style_ == LineStyle::BreakBefore) {
    s_ += "\r\n";
    s_ += text;
  } else {
    s_ += text;
    s_ += "\r\n";
  }
}

void LineBuffer::linef(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  line(s);
}

// Reads up to an LF. A CR is dropped only directly before the LF or at the end of the file; other
// CRs are kept as data. Characters past max_ are consumed but not stored, and truncated_ is set.
// Returns false only at the end of the file with nothing read, so a last line without an LF is
// still returned. With max 2, "ab\r\n" gives "ab" and is not taken as cut.
bool LineReader::next(std::string& line) {
  line.clear();
  truncated_ = false;
  if (!f_) return false;
  auto keep = [&](char c) {
    if (line.size() < max_) line.push_back(c);
    else truncated_ = true;
  };
  int c;
  bool any = false;
  // A CR is held back until the next character shows whether it ends the
  // line, so that a line of exactly maxLength characters is not taken as cut.
  bool cr = false;
  while ((c = std::getc(f_)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (cr) keep('\r');
    cr = c == '\r';
    if (!cr) keep(static_cast<char>(c));
  }
  return any;
}

// Splits at LF and drops one CR before it. A final LF adds no empty last line, and empty text
// gives no lines: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view l = text.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    out.emplace_back(l);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

// Reads in 64 KB chunks. A read error discards what was read and gives nullopt; an empty file
// gives an empty string.
std::optional<std::string> readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string s;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return std::nullopt;
  return s;
}

std::optional<std::vector<std::string>> readLines(const std::string& path) {
  auto s = readFile(path);
  if (!s) return std::nullopt;
  return splitLines(*s);
}

// ---------------------------------------------------------------- files

namespace {

// Marks the temporaries as this program's own: a keeper's hidden file
// (".okapi.kwf.backup") never looks like one.
constexpr const char* kTempMark = ".kinward-tmp-";

}  // namespace

// True when the open file still has a link and the name in dir, with no link followed, refers to
// the same inode. A file unlinked, or replaced at the name since it was opened, gives false. dir
// may be AT_FDCWD.
bool standsAt(int fd, int dir, const std::string& name) {
  struct stat held {}, there {};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
         ::fstatat(dir, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
}

// Six ASCII letters or digits, the characters mkstemp puts in place of "XXXXXX".
bool isMkstempSuffix(std::string_view s) {
  return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

namespace detail {

// The temporary is named '.', the base name, kTempMark, then six mkstemp characters, in the
// target's folder. That keeps commitTemp's rename within one file system. There are up to 8
// attempts when a made file was removed before it was locked; a failing mkstemp ends them at once.
bool openTemp(const std::string& path, TempFile& t, std::string* error) {
  std::string dir = dirName(path);
  std::string tmpl = joinPath(dir.empty() ? "." : dir, "." + baseName(path) + kTempMark + "XXXXXX");
  std::vector<char> buf;
  int fd = -1;
  // The temporary is locked while it is written, so that removeLeftoverTemps
  // (in another program, beside a file of a name that several projects
  // share) takes it for no leftover.
  for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
    buf.assign(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    fd = mkstemp(buf.data());
    if (fd < 0) break;
    // Where the file system locks nothing, the temporary goes unlocked.
    ::flock(fd, LOCK_EX);
    // A leftover temporary's remover may have taken it between its making
    // and its lock.
    if (!standsAt(fd, AT_FDCWD, buf.data())) {
      ::close(fd);
      fd = -1;
      // Gives the error message a reason after every attempt lost its file.
      errno = EBUSY;
    }
  }
  if (fd < 0) {
    if (error) *error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  // Keep the permissions an existing file had; a new one gets the usual 0644.
  struct stat st {};
  mode_t mode = 0644;
  // Keeps only the permission bits of the existing file.
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 0777;
  ::fchmod(fd, mode);
  t.tempPath = buf.data();
  // The stream takes over the descriptor. If it cannot be made, the descriptor is closed and the
  // temporary removed.
  t.f = fdopen(fd, "wb");
  if (!t.f) {
    ::close(fd);
    ::unlink(t.tempPath.c_str());
    if (error) *error = "cannot open a temporary file beside " + path;
    return false;
  }
  return true;
}

bool commitTemp(const std::string& path, TempFile& t, std::string* error) {
  // The flush, the error check and fsync come before the rename, so the new contents are on disk
  // before the name points to them. If any of them fails, the temporary is removed and the file at
  // path is left as it was.
  bool ok = std::fflush(t.f) == 0 && std::ferror(t.f) == 0 && ::fsync(fileno(t.f)) == 0;
  // The lock is held through the rename (by a second descriptor of the
  // same open file), so that the temporary is never taken for a leftover.
  const int held = ::dup(fileno(t.f));
  ok = (std::fclose(t.f) == 0) && ok;
  t.f = nullptr;
  if (!ok) {
    if (error) *error = "writing " + path + " failed: " + std::strerror(errno);
    ::unlink(t.tempPath.c_str());
    if (held >= 0) ::close(held);
    return false;
  }
  const bool renamed = std::rename(t.tempPath.c_str(), path.c_str()) == 0;
  // Saved before close, which may change errno.
  const int saved = errno;
  if (held >= 0) ::close(held);
  if (!renamed) {
    if (error) *error = "cannot replace " + path + ": " + std::strerror(saved);
    ::unlink(t.tempPath.c_str());
    return false;
  }
  return true;
}

// Skips a null stream. Closing releases the lock before the temporary is removed.
void abandonTemp(TempFile& t) {
  if (t.f) std::fclose(t.f);
  t.f = nullptr;
  if (!t.tempPath.empty()) ::unlink(t.tempPath.c_str());
}

}  // namespace detail

bool atomicReplace(const std::string& path, std::string_view content, std::string* error) {
  return atomicReplaceWith(
      path,
      [&](std::FILE* f) {
        // Empty content writes nothing and still counts as success.
        return content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
      },
      error);
}

int removeLeftoverTemps(const std::string& path) { return removeLeftoverTemps(dirName(path), {baseName(path)}); }

// Collects matching names first, then judges each one. A file is removed only if it is regular,
// the opened file is the one examined, no one else holds its lock, and it still stands at its
// name. Only temporaries of the given names are touched. Returns how many were removed; a folder
// that cannot be opened gives 0.
int removeLeftoverTemps(const std::string& dir, const std::vector<std::string>& names) {
  const std::string folder = dir.empty() ? "." : dir;
  const std::string_view mark(kTempMark);
  // The name of the file a temporary of ours was to replace: "." + that
  // name + the mark + mkstemp's six letters or digits.
  auto replacedBy = [&](std::string_view name) -> std::optional<std::string_view> {
    // For "." + "a.kwf" + kTempMark + "Xy12Ab" this returns "a.kwf". A name with nothing between
    // the dot and the mark gives nullopt.
    if (name.size() < 1 + mark.size() + 6 || name.front() != '.' || !isMkstempSuffix(name.substr(name.size() - 6)))
      return std::nullopt;
    const std::string_view rest = name.substr(1, name.size() - 7);
    if (rest.size() <= mark.size() || rest.substr(rest.size() - mark.size()) != mark) return std::nullopt;
    return rest.substr(0, rest.size() - mark.size());
  };
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  std::vector<std::string> leftovers;
  // fdopendir takes over its descriptor and closedir closes it, so a duplicate is listed and dirFd
  // stays open for fstatat and openat.
  if (const int listed = ::dup(dirFd); listed >= 0) {
    if (DIR* d = ::fdopendir(listed)) {
      while (dirent* e = ::readdir(d)) {
        const std::optional<std::string_view> of = replacedBy(e->d_name);
        if (of && std::find(names.begin(), names.end(), *of) != names.end()) leftovers.push_back(e->d_name);
      }
      ::closedir(d);
    } else {
      ::close(listed);
    }
  }
  int removed = 0;
  for (const std::string& name : leftovers) {
    // Only a regular file can be a temporary of ours. Anything else of that
    // name (a device, a pipe, a socket, a link, a folder) is judged without
    // being opened or followed, since opening some of them acts, and left.
    struct stat seen {};
    if (::fstatat(dirFd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) continue;
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // What was opened is the file judged, not one put at the name since;
    // and one that a living program holds locked is still being written.
    struct stat st {};
    const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == seen.st_dev &&
                      st.st_ino == seen.st_ino;
    // A lock refused for any reason but EWOULDBLOCK, as on a file system without locks, counts as
    // free, like openTemp's unlocked temporaries there.
    const bool free = same && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
    // The lock is held through the unlink; closing the descriptor releases it.
    if (free && standsAt(fd, dirFd, name) && ::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
    ::close(fd);
  }
  ::close(dirFd);
  return removed;
}

// ---------------------------------------------------------------- paths

std::string programFolder() {
  char buf[4096];
  // readlink does not add a terminator, so one byte is kept for it; on failure the current folder
  // is used.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  return dirName(buf);
}

// "a/" + "/b" gives "a/b", "/" + "b" gives "/b", and when either part is empty the other is
// returned unchanged.
std::string joinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string s(a);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  if (s != "/") s += '/';
  s += b;
  return s;
}

// Trailing slashes are ignored: "a/b/" gives "b", and "name" gives "name".
std::string baseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t p = path.rfind('/');
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// "a/b" gives "a", "/a" gives "/", and "a" gives an empty string.
std::string dirName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t p = path.rfind('/');
  if (p == std::string_view::npos) return {};
  if (p == 0) return "/";
  return std::string(path.substr(0, p));
}

// Only a dot after the last slash counts, and ext brings its own dot: "a.rtf" with ".txt" gives
// "a.txt", and "dir.v2/file" gives "dir.v2/file.txt".
std::string withExtension(std::string_view path, std::string_view ext) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    path = path.substr(0, dot);
  return std::string(path) + std::string(ext);
}

// Tries the exact name first. Otherwise it takes the first regular file, in readdir order, whose
// name matches when ASCII case is ignored.
std::optional<std::string> findNoCase(const std::string& folder, std::string_view name) {
  std::string dir = folder.empty() ? "." : folder;
  std::string exact = joinPath(dir, name);
  if (fileExists(exact)) return exact;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  std::string want(name);
  while (dirent* e = ::readdir(d)) {
    if (strcasecmp(e->d_name, want.c_str()) == 0) {
      std::string p = joinPath(dir, e->d_name);
      if (fileExists(p)) {
        found = p;
        break;
      }
    }
  }
  ::closedir(d);
  return found;
}

bool isValidProjectName(std::string_view name) {
  // At most 75 bytes; a slash, control bytes and DEL are refused, and so are "." and "..".
  if (name.empty() || name.size() > 75) return false;
  if (name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string unusedName(const std::string& base) {
  std::string name = base;
  struct stat st {};
  // Tries base, then base2, base3 and so on, so with "proj" and "proj2" taken the result is
  // "proj3". lstat also counts a dangling link as taken.
  for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + std::to_string(n);
  return name;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  // Follows links and accepts only regular files.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace textio
