// Text files as the system writes and reads them: CR LF line ends, numbers with
// '.' whatever the process locale, atomic replacement of files that hold the
// user's work, and the program folder.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textio {

// ---------------------------------------------------------------- numbers

// printf-style formatting in the C locale, whatever setlocale() the process
// made. Supports every printf conversion (%.4lf, %9.4f, %hd, %.15g, ...).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list ap);

// fprintf in the C locale. Returns false when the write failed.
bool fprintC(std::FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Parses a whole number text (leading and trailing blanks allowed). Nothing
// else may follow the number. Returns nullopt on anything else.
std::optional<double> parseDouble(std::string_view s);
std::optional<long long> parseInt(std::string_view s);

// Parses the longest leading number of s after blanks, like atof/atoi but
// always with '.'; *used receives the characters consumed (0 when none).
double leadingDouble(std::string_view s, size_t* used = nullptr);
long long leadingInt(std::string_view s, size_t* used = nullptr);

// ---------------------------------------------------------------- lines

enum class LineStyle {
  EndWithCrLf,    // "a\r\nb\r\n"
  BreakBefore,    // "\r\na\r\nb": the break comes before each line, no final end
};

// Writes lines to an open stdio stream (the caller owns the stream).
class LineWriter {
 public:
  explicit LineWriter(std::FILE* f, LineStyle style = LineStyle::EndWithCrLf)
      : f_(f), style_(style) {}
  void line(std::string_view text);
  void linef(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Text with no line break at all (for lines built in several steps).
  void raw(std::string_view text);
  void rawf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Ends the current line in the writer's style (CR LF after, or before next).
  void endLine();
  bool ok() const { return ok_ && f_ != nullptr; }

 private:
  std::FILE* f_;
  LineStyle style_;
  bool ok_ = true;
};

// Builds text in memory with the same two styles.
class LineBuffer {
 public:
  explicit LineBuffer(LineStyle style = LineStyle::EndWithCrLf) : style_(style) {}
  void line(std::string_view text);
  void linef(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  const std::string& str() const { return s_; }

 private:
  LineStyle style_;
  std::string s_;
};

// Reads lines from a stream, accepting CR LF and LF; one trailing CR is
// stripped. A final line without an end is still a line.
// With maxLength, a line keeps only its first maxLength characters and the
// rest is read past, so that a file of outside origin (one huge line, no
// line end at all) costs no more memory than one short line; truncated()
// tells whether the line last read was cut.
class LineReader {
 public:
  explicit LineReader(std::FILE* f, size_t maxLength = std::string::npos) : f_(f), max_(maxLength) {}
  bool next(std::string& line);
  bool truncated() const { return truncated_; }

 private:
  std::FILE* f_;
  size_t max_;
  bool truncated_ = false;
};

// Splits text into lines by the same rules.
std::vector<std::string> splitLines(std::string_view text);

// Whole-file helpers. readFile returns nullopt when the file can't be opened.
std::optional<std::string> readFile(const std::string& path);
std::optional<std::vector<std::string>> readLines(const std::string& path);

// ---------------------------------------------------------------- files

// Replaces path's content atomically: writes a temporary file in the same
// folder, flushes it, then renames it over path. When anything fails the old
// file is left as it was and the temporary file is removed.
bool atomicReplace(const std::string& path, std::string_view content,
                   std::string* error = nullptr);

// Whether fd, an open file, still stands at name in the folder dir (a
// descriptor, or AT_FDCWD with a path), the name not followed: another
// program may have removed it, or put another in its place, since it was
// opened.
bool standsAt(int fd, int dir, const std::string& name);

// Whether s is the six letters or digits that mkstemp and mkdtemp put in
// place of their template's XXXXXX.
bool isMkstempSuffix(std::string_view s);

// Removes what replacements of path that were cut short (a killed program)
// left beside it: regular files named "." + path's name + ".kinward-tmp-" +
// six letters or digits, the temporary files atomicReplace makes. Nothing else in the
// folder is touched, and neither is a temporary that is being written now
// (its writer holds it locked, where the file system locks files); an entry
// of such a name that is no regular file (a device, a pipe, a link) is not
// even opened. Returns how many were removed.
int removeLeftoverTemps(const std::string& path);
// The same for each of names (file names in folder), in one look at it.
int removeLeftoverTemps(const std::string& folder, const std::vector<std::string>& names);

// The same, with the content produced by a writer callback on the temporary
// file's stream; a false return from the callback abandons the replacement.
template <class F>
bool atomicReplaceWith(const std::string& path, F&& write, std::string* error = nullptr);

namespace detail {
struct TempFile {
  std::string tempPath;
  std::FILE* f = nullptr;
};
bool openTemp(const std::string& path, TempFile& t, std::string* error);
bool commitTemp(const std::string& path, TempFile& t, std::string* error);
void abandonTemp(TempFile& t);
}  // namespace detail

template <class F>
bool atomicReplaceWith(const std::string& path, F&& write, std::string* error) {
  detail::TempFile t;
  if (!detail::openTemp(path, t, error)) return false;
  bool ok = false;
  try {
    ok = write(t.f);
  } catch (...) {
    detail::abandonTemp(t);
    throw;
  }
  if (!ok) {
    if (error) *error = "writing " + path + " failed";
    detail::abandonTemp(t);
    return false;
  }
  return detail::commitTemp(path, t, error);
}

// ---------------------------------------------------------------- paths

// The folder of the running executable, without a trailing '/'.
std::string programFolder();

// Joins two path parts with exactly one '/'.
std::string joinPath(std::string_view a, std::string_view b);
// The last component ("a/b/c.txt" -> "c.txt") and the rest ("a/b").
std::string baseName(std::string_view path);
std::string dirName(std::string_view path);
// Replaces or adds the extension: withExtension("x/okapi.ped", ".txt").
std::string withExtension(std::string_view path, std::string_view ext);

// Finds a file in folder whose name matches name without regard to case
// (files named by the outside studbook program). Returns the full path of an
// exact match first, else of the first case-insensitive match, else nullopt.
std::optional<std::string> findNoCase(const std::string& folder, std::string_view name);

// A project name is a single path component: not empty, at most 75 bytes, no
// '/', no control character, not "." or "..".
bool isValidProjectName(std::string_view name);

// base itself when nothing (not even a link) has that name, else base with
// the first number from 2 on that makes a free name: where a file is kept
// beside another without replacing anything.
std::string unusedName(const std::string& base);

bool fileExists(const std::string& path);      // a regular file (any size)
bool folderExists(const std::string& path);    // a directory; no side effect

}  // namespace textio
