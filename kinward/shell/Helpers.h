// Small shared procedures of the main program. Callers rely on their exact
// edge behaviour, which the comments give. Lists are zero-based vectors; an
// empty vector is a list that was never sized. Errors that the callers are
// meant to see (an index outside a list, a part that is no number, an empty
// combo text) are thrown as std::out_of_range / std::invalid_argument.
//
// Paths: the user's home folder stands for the current drive, mounted
// volumes for the other drives; FolderExists has no side effect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// ------------------------------------------------------------ files and folders

// False for an empty path; otherwise true for a regular file whose length is
// not 0. A missing, unreadable or empty file gives false. (textio::fileExists
// is the plain test for any file.)
bool NonEmptyFileExists(const std::string& path);
// The same under the name the project's procedures use for it.
inline bool FileExists(const std::string& path) { return NonEmptyFileExists(path); }
// False for an empty path; otherwise true for an existing folder.
bool FolderExists(const std::string& path);

// The folder name looked for on the mounted volumes, in the order given:
// the first <volume>/<folder> that exists, or "NONE" (also for an empty name).
std::string FindFolderVolume(const std::string& folder, const std::vector<std::string>& volumes);
// <home>/<folder> when it exists, else the first volume holding it, else "NONE".
std::string FindFolder(const std::string& folder, const std::string& home,
                       const std::vector<std::string>& volumes);
// The same with the user's home folder and the mounted volumes of this machine.
std::string FindFolder(const std::string& folder);
// Mount points under /media, /run/media and /mnt, sorted.
std::vector<std::string> MountedVolumes();

// The path up to, not including, its last '/'. Throws when there is none.
std::string FolderOf(const std::string& path);

// ------------------------------------------------------------ numbers

// The text's value when it is not empty and is a number ('.' decimal, blanks
// around it allowed), else 0. Never fails.
float ToSingle(std::string_view text);
double ToDouble(std::string_view text);

// ------------------------------------------------------------ splitting

// Splits text at each occurrence of delimiter, found by exact comparison,
// removing one character at each cut (a longer delimiter leaves its other
// characters at the start of the next part). Unless keepBlanks, the rest of
// the text loses its leading and trailing blanks before each cut: runs of a
// blank delimiter count once and a trailing delimiter gives no empty part.
// An empty text gives an empty list.
std::vector<std::string> SplitStr(std::string text, std::string_view delimiter, bool keepBlanks);
// SplitStr without blanks, each part converted; a part that is not a number
// (an empty one too) throws std::invalid_argument.
std::vector<double> SplitDbl(std::string text, std::string_view delimiter);

// ------------------------------------------------------------ list editing

// Removes element index; a one-element list becomes one element 0 (or "")
// whatever the index. Throws std::out_of_range for an index outside the list
// (an empty list included).
void RemoveInt(std::vector<std::int16_t>& list, int index);
void RemoveStr(std::vector<std::string>& list, int index);
// Removes the first element equal to value (case-sensitive): true, and a
// one-element list becomes one element "". Not found: false, no change.
bool RemoveStrValue(std::vector<std::string>& list, std::string_view value);

// The same on records compared by their ID field; a one-record list becomes
// one empty record.
template <class Rec>
bool RemoveIndividual(std::vector<Rec>& list, std::string_view id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].ID != id) continue;
    if (list.size() == 1) list[0] = Rec{};
    else list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

// A copy resized to indices 0 to upper; new elements are "" (or 0). A
// negative upper gives an empty list.
std::vector<std::string> RedimStr(const std::vector<std::string>& list, int upper);
std::vector<std::int16_t> RedimInt(const std::vector<std::int16_t>& list, int upper);

// Exchanges elements i and j; throws std::out_of_range outside the list.
template <class T>
void SwapItems(std::vector<T>& list, int i, int j) {
  using std::swap;
  swap(list.at(static_cast<std::size_t>(i)), list.at(static_cast<std::size_t>(j)));
}

// ------------------------------------------------------------ grid sorting

enum class SortOrder { Ascending, Descending };

// A click on a sortable header label: its tag "1" (read as a number) sorts
// descending and becomes "2", anything else sorts ascending and becomes "1".
struct LabelSort {
  SortOrder order;
  std::string newTag;
};
LabelSort SortByLabelStep(std::string_view tag);
// "Currently sorted by " & the label's caption & "."
std::string SortByLabelStatus(std::string_view caption);

// A click on a grid's header: descending when the text in row 1 is smaller
// than the text in the last row (by character codes, so "10" < "9"), else
// ascending, so that repeated clicks alternate.
SortOrder SortByHeaderOrder(std::string_view row1Text, std::string_view lastRowText);
// "Currently sorted by " & the column's header text (no full stop).
std::string SortByHeaderStatus(std::string_view headerText);

// The grids' generic sort of rows [firstRow, end) by column col: cells that
// read as numbers compare as numbers and come before texts, texts compare by
// character codes; equal rows keep their order.
void SortRows(std::vector<std::vector<std::string>>& rows, int col, SortOrder order, int firstRow = 1);

// ------------------------------------------------------------ minimum and maximum

std::int16_t MinInt(std::int16_t a, std::int16_t b);  // a when a < b, else b
float MinSng(float a, float b);                       // a when a <= b, else b
float MaxSng(float a, float b);                       // a when a >= b, else b

// ------------------------------------------------------------ list and combo boxes

// True when text equals one of the items exactly.
bool ComboHasText(std::string_view text, const std::vector<std::string>& items);
bool ListHasItem(const std::vector<std::string>& items, std::string_view item);
// The index of the first item whose first character code equals that of the
// text's first character, or that code minus 32; the last index when none
// does. Throws std::invalid_argument for an empty text, an empty item looked
// at or an empty list.
int ComboMatchLetter(std::string_view text, const std::vector<std::string>& items);

// ------------------------------------------------------------ texts

// n blanks; "" for n below 1.
std::string Blanks(int n);
// n's digits with zeros in front: for w from width down to 1 a "0" is added
// while 10^(w-1) > n; the first w where it is not ends the loop. So
// ZeroPad(7, 3) = "007", ZeroPad(1234, 3) = "1234" (and ZeroPad(0, 3) = "0000").
std::string ZeroPad(std::int32_t n, int width);

}  // namespace kw
