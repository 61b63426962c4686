#include "shell/Helpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "textio.h"

namespace kw {

namespace {

std::optional<double> number(std::string_view s) {
  auto v = textio::parseDouble(s);
  // Infinities and NaN are refused here, so no caller sees them as numbers.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// Only spaces are trimmed, not tabs.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void checkIndex(std::size_t size, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= size)
    throw std::out_of_range("index " + std::to_string(index) + " outside the list");
}

// A one-element list is emptied to one blank element whatever the index.
template <class T>
void removeAt(std::vector<T>& list, int index, const T& empty) {
  // A one-element list is blanked for any index, even one out of range; longer lists throw
  // out_of_range for a bad index.
  if (list.size() == 1) {
    list[0] = empty;
    return;
  }
  checkIndex(list.size(), index);
  list.erase(list.begin() + index);
}

template <class T>
std::vector<T> redim(const std::vector<T>& list, int upper) {
  std::vector<T> out(list);
  // upper is the last index kept: upper 3 gives size 4, a negative upper gives an empty list;
  // elements kept are unchanged, and new ones are value-initialised.
  out.resize(upper < 0 ? 0 : static_cast<std::size_t>(upper) + 1);
  return out;
}

}  // namespace

// ------------------------------------------------------------ files and folders

bool NonEmptyFileExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  // Directories and zero-length files both count as absent.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size != 0;
}

bool FolderExists(const std::string& path) { return !path.empty() && textio::folderExists(path); }

std::string FindFolderVolume(const std::string& folder, const std::vector<std::string>& volumes) {
  if (folder.empty()) return "NONE";
  for (const std::string& v : volumes) {
    // The first volume, in the order given, that holds the folder wins.
    std::string p = textio::joinPath(v, folder);
    if (FolderExists(p)) return p;
  }
  return "NONE";
}

std::string FindFolder(const std::string& folder, const std::string& home,
                       const std::vector<std::string>& volumes) {
  if (folder.empty()) return "NONE";
  std::string p = textio::joinPath(home, folder);
  // An empty home is skipped rather than joined to the folder.
  if (!home.empty() && FolderExists(p)) return p;
  return FindFolderVolume(folder, volumes);
}

std::string FindFolder(const std::string& folder) {
  // With HOME unset, only the volumes are searched.
  const char* home = std::getenv("HOME");
  return FindFolder(folder, home ? home : "", MountedVolumes());
}

std::vector<std::string> MountedVolumes() {
  std::vector<std::string> out;
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point;
    if (!(fields >> device >> point)) continue;
    // Keeps mount points (the second field of each mount line) that start with one of these roots;
    // rfind(root, 0) == 0 is a starts-with test.
    for (std::string_view root : {"/media/", "/run/media/", "/mnt/"})
      if (point.rfind(root, 0) == 0) out.push_back(point);
  }
  std::sort(out.begin(), out.end());
  // Sorted and then deduplicated, since one point can appear on several mount lines.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string FolderOf(const std::string& path) {
  std::size_t p = path.rfind('/');
  // Returns the text before the last '/', so "/file" gives an empty folder.
  if (p == std::string::npos) throw std::invalid_argument("no folder in the path " + path);
  return path.substr(0, p);
}

// ------------------------------------------------------------ numbers

double ToDouble(std::string_view text) { return number(text).value_or(0.0); }

float ToSingle(std::string_view text) {
  double v = ToDouble(text);
  // Values beyond the float range become 0 rather than infinity.
  return std::fabs(v) > std::numeric_limits<float>::max() ? 0.0f : static_cast<float>(v);
}

// ------------------------------------------------------------ splitting

std::vector<std::string> SplitStr(std::string text, std::string_view delimiter, bool keepBlanks) {
  std::vector<std::string> out;
  // The rest is a view that only moves forward: copying or erasing the front
  // of the text at every cut made a line of a few megabytes take minutes.
  std::string_view rest = text;
  while (!rest.empty()) {
    // With blanks dropped, "1, 2,3" splits into "1", "2" and "3"; blanks at the very start and end
    // are also removed, and a delimiter at the end adds no empty last part.
    if (!keepBlanks) rest = trimBlanks(rest);
    // Trimming may leave nothing: the part is then empty, as the list has
    // already grown for it. This happens only for a text of blanks alone.
    std::size_t p = rest.find(delimiter);  // an empty delimiter is found at once
    if (p == std::string_view::npos) {
      out.emplace_back(rest);
      break;
    }
    out.emplace_back(rest.substr(0, p));
    rest.remove_prefix(std::min(p + 1, rest.size()));
  }
  return out;
}

std::vector<double> SplitDbl(std::string text, std::string_view delimiter) {
  std::vector<double> out;
  for (const std::string& part : SplitStr(std::move(text), delimiter, false)) {
    auto v = number(part);
    // The first part that is not a number stops the whole split, and the exception names that
    // part.
    if (!v) throw std::invalid_argument("\"" + part + "\" is not a number");
    out.push_back(*v);
  }
  return out;
}

// ------------------------------------------------------------ list editing

void RemoveInt(std::vector<std::int16_t>& list, int index) { removeAt<std::int16_t>(list, index, 0); }

void RemoveStr(std::vector<std::string>& list, int index) { removeAt<std::string>(list, index, ""); }

bool RemoveStrValue(std::vector<std::string>& list, std::string_view value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  removeAt<std::string>(list, static_cast<int>(it - list.begin()), "");
  return true;
}

std::vector<std::string> RedimStr(const std::vector<std::string>& list, int upper) { return redim(list, upper); }

std::vector<std::int16_t> RedimInt(const std::vector<std::int16_t>& list, int upper) { return redim(list, upper); }

// ------------------------------------------------------------ grid sorting

LabelSort SortByLabelStep(std::string_view tag) {
  if (ToDouble(tag) == 1.0) return {SortOrder::Descending, "2"};
  return {SortOrder::Ascending, "1"};
}

std::string SortByLabelStatus(std::string_view caption) {
  return "Currently sorted by " + std::string(caption) + ".";
}

SortOrder SortByHeaderOrder(std::string_view row1Text, std::string_view lastRowText) {
  return row1Text < lastRowText ? SortOrder::Descending : SortOrder::Ascending;
}

std::string SortByHeaderStatus(std::string_view headerText) {
  return "Currently sorted by " + std::string(headerText);
}

void SortRows(std::vector<std::vector<std::string>>& rows, int col, SortOrder order, int firstRow) {
  // An out-of-range firstRow sorts nothing; rows before firstRow never move.
  if (firstRow < 0 || static_cast<std::size_t>(firstRow) >= rows.size()) return;
  auto cell = [col](const std::vector<std::string>& row) -> std::string_view {
    // A row too short for col compares as an empty cell.
    return col >= 0 && static_cast<std::size_t>(col) < row.size() ? std::string_view(row[static_cast<std::size_t>(col)])
                                                                   : std::string_view();
  };
  auto less = [&](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::string_view x = cell(a), y = cell(b);
    // Numbers before texts keeps the order strict whatever the cells hold.
    auto nx = number(x), ny = number(y);
    if (nx && ny) return *nx < *ny;
    // When exactly one of the two cells is numeric, the numeric cell sorts first: "10" comes
    // before "abc".
    if (nx || ny) return nx.has_value();
    return x < y;
  };
  auto begin = rows.begin() + firstRow;
  if (order == SortOrder::Ascending)
    std::stable_sort(begin, rows.end(), less);
  else
    std::stable_sort(begin, rows.end(), [&](const auto& a, const auto& b) { return less(b, a); });
}

// ------------------------------------------------------------ minimum and maximum

std::int16_t MinInt(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
float MinSng(float a, float b) { return a <= b ? a : b; }
float MaxSng(float a, float b) { return a >= b ? a : b; }

// ------------------------------------------------------------ list and combo boxes

bool ComboHasText(std::string_view text, const std::vector<std::string>& items) {
  return ListHasItem(items, text);
}

bool ListHasItem(const std::vector<std::string>& items, std::string_view item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

int ComboMatchLetter(std::string_view text, const std::vector<std::string>& items) {
  if (text.empty()) throw std::invalid_argument("the combo box's text is empty");
  if (items.empty()) throw std::invalid_argument("the combo box's list is empty");
  int code = static_cast<unsigned char>(text[0]);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].empty()) throw std::invalid_argument("an item of the combo box is empty");
    int first = static_cast<unsigned char>(items[i][0]);
    // The typed first byte matches an item starting with that byte or with the byte 32 lower, so
    // typed "a" matches items starting with "a" or "A"; with no match, the last index is returned.
    if (first == code || first == code - 32) return static_cast<int>(i);
  }
  return static_cast<int>(items.size()) - 1;
}

// ------------------------------------------------------------ texts

std::string Blanks(int n) { return n < 1 ? std::string() : std::string(static_cast<std::size_t>(n), ' '); }

std::string ZeroPad(std::int32_t n, int width) {
  std::string zeros;
  // Adds one '0' for each power 10^(w-1), from the width down, that is larger than n: n 7, width 3
  // gives "007"; n 42, width 5 gives "00042".
  for (int w = width; w >= 1; --w) {
    double power = std::pow(10.0, w - 1);
    if (!(power > n)) break;
    zeros += '0';
  }
  return zeros + std::to_string(n);
}

}  // namespace kw
