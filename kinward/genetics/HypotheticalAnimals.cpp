/*
 * Checks the entries of the creation window and turns its filled rows into new animals. checkEntry
 * refuses or normalises each typed entry by column, and idKey gives identifiers the form in which
 * they are compared, with blanks removed and letters upper-cased. createIndividuals first has the
 * grid reorder its open rows so that parents precede offspring. It then refuses rows without a
 * birth year or with a taken identifier and fills the remaining blanks with defaults. Each
 * accepted row is added to the selection screen's current table and the pending added list, then
 * marked created, with an empty row appended. Without genetic data it also tidies the current
 * table and seeds the batch input file's header.
 */
#include "genetics/HypotheticalAnimals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "textio.h"

namespace genetics {

namespace {

std::string trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

CellCheck refuse(std::string message) { return {false, {}, std::move(message)}; }

// A whole number typed into a year or age cell, as a double, so that a
// number of any size is compared with its bounds before it is converted.
std::optional<double> wholeNumber(const std::string& text, CellCheck* refused) {
  auto v = textio::parseDouble(text);
  if (!v || !std::isfinite(*v)) {
    *refused = refuse(kNumberMessage);
    return std::nullopt;
  }
  // For example, "4.0" passes as 4 and "4.5" is refused. On either refusal, `refused` holds the
  // CellCheck for the caller to return.
  if (*v != std::floor(*v)) {
    *refused = refuse("Please enter a whole number!");
    return std::nullopt;
  }
  return *v;
}

bool hasSeparator(const std::string& s) { return s.find_first_of(";,\r\n") != std::string::npos; }

// Pads on the left to five characters, so "AB" becomes "   AB". Entries of five or more characters
// are left as they are.
std::string rightAlign5(const std::string& s) {
  return s.size() >= 5 ? s : std::string(5 - s.size(), ' ') + s;
}

}  // namespace

CellCheck checkEntry(int column, const std::string& text) {
  CellCheck c{true, text, {}};
  switch (column) {
    case kColID:
    case kColSire:
    case kColDam:
      // The identifiers become fields of the batch input and elements of the
      // project file's comma-separated lists.
      if (hasSeparator(text)) return refuse("Please enter an identifier without \";\" or \",\".");
      // Separators are checked before trimming. The trimmed entry is cut to five characters, so "
      // 1234567 " is stored as "12345".
      c.text = trim(text).substr(0, 5);
      return c;
    case kColAge: {
      // An empty age is accepted here; createIndividuals derives it from the birth and death
      // years.
      if (text.empty()) return c;
      CellCheck r;
      auto v = wholeNumber(text, &r);
      if (!v) return r;
      if (*v < 0 || *v > 100) return refuse("Please enter a value between 0 and 100!");
      c.text = std::to_string(static_cast<int>(*v));
      return c;
    }
    case kColBirth:
    case kColDeath: {
      if (text.empty()) return c;
      CellCheck r;
      auto v = wholeNumber(text, &r);
      if (!v) return r;
      if (*v < 0) return refuse("Please enter a value grater than 0!");
      // 0 is the year not known; any other year goes to the batch input as
      // typed, so it must be one that the file's year field takes.
      if (*v > kMaxYear) return refuse(kYearTooLargeMessage);
      c.text = std::to_string(static_cast<int>(*v));
      return c;
    }
    case kColLocation:
      if (hasSeparator(text)) return refuse("Please enter a location without \";\" or \",\".");
      c.text = text.size() > 9 ? text.substr(0, 9) : text;
      return c;
    case kColSex:
      if (!text.empty() && text != "Male" && text != "Female" && text != "Unknown")
        return refuse("Please choose Male, Female or Unknown!");
      return c;
    case kColLiving:
      if (!text.empty() && text != "Alive" && text != "Dead") return refuse("Please choose Alive or Dead!");
      return c;
    default:
      return c;
  }
}

// For example, " ab 1" gives "AB1", so "AB1" and "ab 1" count as the same identifier.
std::string idKey(const std::string& id) {
  std::string k;
  for (char ch : id)
    if (ch != ' ') k += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return k;
}

std::set<std::string> idKeys(const std::vector<std::string>& ids) {
  std::set<std::string> keys;
  for (const std::string& id : ids) keys.insert(idKey(id));
  return keys;
}

// Each pass examines the row at `row`. If its sire or dam is the identifier of a row further down,
// that row is moved up to `row` and the same position is examined again, since the moved parent
// may have parents below it. Identifiers are compared trimmed, with case kept. For example, [C
// with sire A, A] becomes [A, C] in the first pass, and two more passes finish. A parentage loop
// keeps moving rows until the pass limit is reached.
bool CreationGrid::orderParentsFirst() {
  // Only rows not yet created take part: a created row moved by the
  // reordering would be created twice or lost.
  std::vector<size_t> open;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].created) open.push_back(i);
  std::vector<std::array<std::string, kCreateColumns>> cells;
  for (size_t i : open) cells.push_back(rows[i].cells);

  size_t row = 0;
  int passes = 0;
  while (passes < 1000 && row < cells.size()) {
    ++passes;
    bool moved = false;
    const std::string id = trim(cells[row][kColID]);
    if (!id.empty()) {
      for (int parentCol : {kColSire, kColDam}) {
        const std::string parent = trim(cells[row][static_cast<size_t>(parentCol)]);
        if (parent.empty()) continue;
        for (size_t j = row + 1; j < cells.size(); ++j) {
          if (trim(cells[j][kColID]) != parent) continue;
          auto saved = cells[j];
          cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(j));
          cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(row), saved);
          moved = true;
          break;
        }
        if (moved) break;
      }
    }
    if (!moved) ++row;
  }
  if (passes > 999) return false;
  // Rows are written back only on success and only into the open rows' own slots. Created rows
  // therefore keep their places, and a failure leaves the grid unchanged.
  for (size_t k = 0; k < open.size(); ++k) rows[open[k]].cells = cells[k];
  return true;
}

std::vector<int> CreationGrid::visibleRows() const {
  std::vector<int> v;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].created) v.push_back(static_cast<int>(i) + 1);
  return v;
}

const CreateRow* CreationGrid::findCreated(const std::string& id) const {
  for (const CreateRow& r : rows)
    if (r.created && r.cells[kColID] == id) return &r;
  return nullptr;
}

CreateResult createIndividuals(CreationGrid& grid, SelectionScreen& screen, GenesLists& lists,
                               const std::set<std::string>& studbookIds, const GenesProject& project,
                               bool noGenes) {
  CreateResult result;
  if (!grid.orderParentsFirst()) {
    result.messages.push_back(kParentageMessage);
    return result;
  }
  // The studbook's identifiers plus those of rows already created. Each row created in this call
  // is added too (see below), so a second row with the same identifier is refused.
  std::set<std::string> taken = studbookIds;
  for (const CreateRow& r : grid.rows)
    if (r.created) taken.insert(idKey(r.cells[kColID]));

  const int calcYear = project.calcDate.year;
  // The bound is fixed before the loop because each creation appends an empty row, which this call
  // must not visit.
  const size_t last = grid.rows.size();
  for (size_t i = 0; i < last; ++i) {
    CreateRow& row = grid.rows[i];
    auto& c = row.cells;
    if (row.created || c[kColID].empty()) continue;
    if (c[kColBirth].empty()) {
      result.messages.push_back(kBirthYearMissing);
      continue;
    }
    // The engine finds parents by identifier: a new animal with a studbook
    // animal's identifier would become that animal's offspring's parent.
    if (taken.count(idKey(c[kColID]))) {
      result.messages.push_back("The identifier " + c[kColID] +
                                " is already used by an animal of the studbook or a new individual.  "
                                "Please choose another identifier.");
      continue;
    }
    c[kColSire] = c[kColSire].empty() ? "   UNK" : rightAlign5(c[kColSire]);
    c[kColDam] = c[kColDam].empty() ? "   UNK" : rightAlign5(c[kColDam]);
    if (c[kColSex].empty()) c[kColSex] = "Unknown";
    if (c[kColLiving].empty()) c[kColLiving] = "Alive";
    if (c[kColAge].empty()) {
      // An unparsable year falls back to the calculation year. For example, with calculation year
      // 2024 and no death year, birth 2015 gives age 9, and birth 1900 gives 124, held to 100.
      const long long birth = textio::parseInt(c[kColBirth]).value_or(calcYear);
      const long long end = c[kColDeath].empty() ? calcYear : textio::parseInt(c[kColDeath]).value_or(calcYear);
      // A birth after the calculation year or a death before the birth is age 0.
      c[kColAge] = std::to_string(std::clamp(end - birth, 0LL, 100LL));
    }
    // The death year defaults to "0" only after the age is worked out, so that age counts up to
    // the calculation year.
    if (c[kColDeath].empty()) c[kColDeath] = "0";
    if (c[kColLocation].empty()) c[kColLocation] = "UNKNOWN";

    SelectionScreen::addToGrid(screen.current, "N", c[kColID], c[kColSex].substr(0, 1), c[kColAge],
                               c[kColLocation]);
    appendPending(lists.addedIDs, screen.addedCount, c[kColID]);
    ++screen.createdCount;
    taken.insert(idKey(c[kColID]));
    // `created` is set before emplace_back because the append may move the rows, after which `row`
    // and `c` must not be used.
    row.created = true;
    grid.rows.emplace_back();
    ++result.created;
  }
  if (result.created == 0) return result;

  result.hideWindow = true;
  if (noGenes) {
    // Identifiers are sorted in descending order, keeping the order of equal ones. Empty
    // identifiers, which sort last, are then removed.
    std::stable_sort(screen.current.begin(), screen.current.end(),
                     [](const SelRow& a, const SelRow& b) { return a.id > b.id; });
    screen.current.erase(std::remove_if(screen.current.begin(), screen.current.end(),
                                        [](const SelRow& r) { return r.id.empty(); }),
                         screen.current.end());
    // The header lines start the file only while it holds no animal: an
    // accepted earlier group of new animals stays in it.
    const std::string path = project.file(".tmp");
    auto lines = textio::readLines(path);
    bool hasAnimals = false;
    // The first two lines are the header, and any non-empty line after them counts as an animal.
    // An unreadable file counts as holding none.
    if (lines)
      for (size_t k = 2; k < lines->size(); ++k) hasAnimals = hasAnimals || !(*lines)[k].empty();
    if (!hasAnimals) {
      std::string header = textio::format("Analysis date: %02d/%02d/%04d\r\n", project.calcDate.day,
                                          project.calcDate.month, project.calcDate.year);
      header += "Number of animals:     0\r\n";
      std::string error;
      // The header replaces the whole file. A write failure is reported with the other messages,
      // while the animals stay created.
      if (!textio::atomicReplace(path, header, &error))
        result.messages.push_back("The batch input file " + path + " cannot be written: " + error);
    }
  }
  return result;
}

}  // namespace genetics
