/*
 * Reads the engine's kinship report, a square matrix printed in blocks of at most
 * kKinColumnsPerBlock columns, and answers the kinship of two animals from it. setUp checks the
 * whole layout. Below kKinGridLimit animals it keeps the matrix as text in grid_, whose row 0 and
 * column 0 hold the identifiers. Otherwise it keeps only the identifiers and the path, and
 * getKinship reopens the file to read the one line it needs. All reading goes through KinLines,
 * which bounds the line length.
 */
#include "genetics/KinshipViewer.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "genetics/BatchInput.h"
#include "textio.h"

namespace genetics {

namespace {

// The engine analyses at most 32000 animals.
constexpr int kMaxKinAnimals = 32000;
// A report line is an identifier and seven values; anything far longer is not one.
constexpr size_t kMaxKinLine = 4096;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// Reads the report line by line with a bound on the line length.
class KinLines {
 public:
  explicit KinLines(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {}
  bool isOpen() const { return f_ != nullptr; }
  int lineNo() const { return lineNo_; }
  bool tooLong() const { return tooLong_; }

  // False at the end of the file or on an over-long line.
  bool next(std::string& line) {
    line.clear();
    if (!f_ || tooLong_) return false;
    int c;
    bool any = false;
    while ((c = std::fgetc(f_.get())) != EOF) {
      any = true;
      if (c == '\n') break;
      if (line.size() >= kMaxKinLine) {
        tooLong_ = true;
        return false;
      }
      line.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lineNo_;
    return true;
  }
  bool skip(long long n) {
    std::string s;
    for (long long i = 0; i < n; ++i)
      if (!next(s)) return false;
    return true;
  }

 private:
  std::unique_ptr<std::FILE, FileCloser> f_;
  int lineNo_ = 0;
  bool tooLong_ = false;
};

bool blankLine(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

kw::Result refuse(const std::string& path, int lineNo, const std::string& why) {
  kw::Result r;
  r.ok = false;
  r.message = "The kinship report " + textio::baseName(path) + " cannot be read" +
              (lineNo > 0 ? " (line " + std::to_string(lineNo) + ")" : std::string()) + ": " + why + ".";
  return r;
}

// A value beyond ±10 is refused just like non-numeric text, so "12.5" gives nullopt.
std::optional<float> value(const std::string& text) {
  auto v = textio::parseDouble(text);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 10.0) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace

// Seven lines precede the first block's rows. Counting stops at the first blank line, at the end
// of the file, or one row past kMaxKinAnimals, so a longer report gives 32001. Returns nullopt
// when the file is missing or shorter than seven lines.
std::optional<int> countKinAnimals(const std::string& path) {
  KinLines in(path);
  if (!in.isOpen() || !in.skip(7)) return std::nullopt;
  int n = 0;
  std::string line;
  while (n <= kMaxKinAnimals && in.next(line) && !blankLine(line)) ++n;
  return n;
}

void KinshipViewer::clear() {
  path_.clear();
  ids_.clear();
  grid_.clear();
}

// Shading comes in bands of five. Columns 5 to 9, 15 to 19 and so on are shaded below the heading
// row, and the same numbered rows are shaded right of the heading column. For example, row 3,
// column 7 is shaded, while row 0 and column 0 never are.
bool KinshipViewer::shaded(int row, int column) {
  return (column % 10 >= 5 && row >= 1) || (row % 10 >= 5 && column >= 1);
}

kw::Result KinshipViewer::setUp(const std::string& path) {
  clear();
  KinLines in(path);
  if (!in.isOpen()) return refuse(path, 0, "the file is missing");
  std::string line;
  // Every failure clears the viewer. If reading stopped on an over-long line, that cause replaces
  // `why`, and the line reported is the one after the last line read.
  auto bad = [&](const std::string& why) {
    clear();
    return refuse(path, in.tooLong() ? in.lineNo() + 1 : in.lineNo(),
                  in.tooLong() ? "a line is far too long" : why);
  };
  if (!in.skip(4)) return bad("the preamble is missing");

  // The first block names every animal: its rows, in the report's order.
  std::vector<std::string> ids;
  std::vector<std::vector<std::string>> firstRows;
  std::vector<std::string> firstHeading;
  // Of the two lines after the preamble, the second is the heading. The line after the heading is
  // skipped as the block's blank line.
  if (!in.next(line) || !in.next(line)) return bad("the first block is missing");
  firstHeading = splitTrim(line, ' ');
  if (!in.next(line)) return bad("the first block is missing");
  bool blankRead = false;   // the empty line that ends the first block
  // blankRead records that the first block's closing blank line was consumed, so the second block
  // does not ask for another.
  while (in.next(line)) {
    if (blankLine(line)) {
      blankRead = true;
      break;
    }
    if (ids.size() >= static_cast<size_t>(kMaxKinAnimals)) return bad("the report holds too many animals");
    auto f = splitTrim(line, ' ');
    ids.push_back(f.empty() ? std::string() : f[0]);
    firstRows.push_back(std::move(f));
  }
  if (in.tooLong()) return bad("");
  const int n = static_cast<int>(ids.size());
  if (n == 0) {
    // A run without a living animal writes one block naming nobody: there is
    // nothing to show, which is no fault of the file.
    if (firstHeading.empty()) {
      clear();
      return {};
    }
    return bad("it lists no animal");
  }
  const size_t w0 = static_cast<size_t>(std::min(n, kKinColumnsPerBlock));
  if (firstHeading.size() != w0) return bad("the first heading does not match the rows");
  for (size_t c = 0; c < w0; ++c)
    if (firstHeading[c] != ids[c]) return bad("the first heading does not match the rows");

  // Only the row lengths are checked here. The values are checked when getKinship reads them.
  if (n >= kKinGridLimit) {
    // Only the identifiers are kept; the values are read when asked for.
    for (const auto& r : firstRows)
      if (r.size() != w0 + 1) return bad("a row of the first block has the wrong number of values");
    ids_ = std::move(ids);
    path_ = path;
    return {};
  }

  std::vector<std::vector<std::string>> grid(static_cast<size_t>(n) + 1,
                                             std::vector<std::string>(static_cast<size_t>(n) + 1));
  for (int i = 0; i < n; ++i) grid[0][size_t(i) + 1] = grid[size_t(i) + 1][0] = ids[size_t(i)];
  int done = 0;   // columns filled so far
  bool first = true;
  // The first pass reuses the block read above. Each later block is read where the previous one
  // ended, and its width is what is left (n - done), up to a block's width.
  while (done < n) {
    std::vector<std::string> heading;
    std::vector<std::vector<std::string>> rows;
    if (first) {
      heading = std::move(firstHeading);
      rows = std::move(firstRows);
    } else {
      // Each later block: an empty line, the heading, an empty line, N rows.
      if (!blankRead && (!in.next(line) || !blankLine(line))) return bad("the report ends early");
      blankRead = false;
      if (!in.next(line)) return bad("the report ends early");
      heading = splitTrim(line, ' ');
      if (!in.next(line) || !blankLine(line)) return bad("a block is not laid out as expected");
      for (int r = 0; r < n; ++r) {
        if (!in.next(line)) return bad("the report ends early");
        rows.push_back(splitTrim(line, ' '));
      }
    }
    const size_t w = static_cast<size_t>(std::min(n - done, kKinColumnsPerBlock));
    if (heading.size() != w) return bad("a heading has the wrong number of animals");
    for (size_t c = 0; c < w; ++c)
      if (heading[c] != ids[size_t(done) + c]) return bad("a heading does not match the rows");
    for (int r = 0; r < n; ++r) {
      const auto& f = rows[size_t(r)];
      if (f.size() != w + 1 || f[0] != ids[size_t(r)]) return bad("a row does not match the first block");
      for (size_t c = 0; c < w; ++c) {
        if (!value(f[c + 1])) return bad("a kinship is not a number");
        grid[size_t(r) + 1][size_t(done) + c + 1] = f[c + 1];
      }
    }
    done += static_cast<int>(w);
    first = false;
  }
  // The members are set only once the whole report has passed, so a failed setUp leaves the viewer
  // empty.
  ids_ = std::move(ids);
  grid_ = std::move(grid);
  path_ = path;
  return {};
}

std::optional<int> KinshipViewer::position(const std::string& id) const {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<float> KinshipViewer::getKinship(const std::string& id1, const std::string& id2,
                                               std::string* error) const {
  auto fail = [&](const std::string& why) -> std::optional<float> {
    if (error) *error = why;
    return std::nullopt;
  };
  auto p1 = position(id1), p2 = position(id2);
  if (!p1 || !p2) return fail("The animal " + (p1 ? id2 : id1) + " is not in the kinship report.");
  if (!grid_.empty()) return value(grid_[size_t(*p1) + 1][size_t(*p2) + 1]);

  // The matrix is symmetric: read the smaller position's column in the row of
  // the larger, from the block that holds that column.
  const int a = std::min(*p1, *p2), b = std::max(*p1, *p2);
  const int n = kinCount();
  const int block = a / kKinColumnsPerBlock;
  const size_t col = static_cast<size_t>(a % kKinColumnsPerBlock);
  KinLines in(path_);
  std::string line;
  const char* changed = "The kinship report has changed since it was loaded.";
  if (!in.isOpen() || !in.skip(4 + static_cast<long long>(block) * (n + 3)) || !in.next(line) ||
      !in.next(line))
    return fail(changed);
  auto heading = splitTrim(line, ' ');
  // The heading and row identifiers are compared with those loaded, so a rewritten report is
  // refused rather than read at the wrong place.
  if (heading.size() <= col || heading[col] != ids_[size_t(a)] || !in.skip(1 + b) || !in.next(line))
    return fail(changed);
  auto f = splitTrim(line, ' ');
  if (f.size() <= col + 1 || f[0] != ids_[size_t(b)]) return fail(changed);
  auto v = value(f[col + 1]);
  if (!v) return fail(changed);
  return v;
}

std::string KinshipViewer::kinshipCaption(int index1, int index2) const {
  const int n = kinCount();
  // An index out of range, or a kinship that cannot be read, leaves only "Kinship = ". Otherwise
  // the kinship follows with four decimals.
  if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n) return "Kinship = ";
  auto k = getKinship(ids_[size_t(index1)], ids_[size_t(index2)]);
  return "Kinship = " + (k ? formatFixed(*k, 4) : std::string());
}

}  // namespace genetics
