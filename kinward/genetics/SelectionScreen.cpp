/*
 * Holds the selection screen's two tables and moves rows between them. Add and remove cut the
 * chosen rows out of one table with takeRows and append them to the other with addToGrid.
 * appendPending and takePending keep the added, removed and edited identifier lists in step with
 * their counters. A move in one direction first cancels a pending move the other way for the same
 * identifier. startPending resets counters and lists, and fill loads the tables from
 * readSelectionData's result.
 */
#include "genetics/SelectionScreen.h"

#include <algorithm>

#include "genetics/DemographyLink.h"
#include "textio.h"

namespace genetics {

namespace {

bool isTrue(const std::string& s) { return s == "t" || s == "T"; }

// Only red survives a move: a blue row is passed on as "T" and arrives in the default colour.
std::string rowStatus(const SelRow& r) { return r.colour == RowColour::Red ? "F" : "T"; }

// mark is indexed through k by original row positions, while i indexes the shrinking table, so
// each original row is tested once and the taken rows keep table order. Out-of-range and repeated
// indices are ignored. Example: rows A B C D with {1,2} selected take B, then C, and leave A D.
void takeRows(std::vector<SelRow>& from, const std::vector<int>& selected, std::vector<SelRow>& taken) {
  std::vector<bool> mark(from.size(), false);
  for (int r : selected)
    if (r >= 0 && static_cast<size_t>(r) < from.size()) mark[static_cast<size_t>(r)] = true;
  // The walk does not advance after a removal, so adjacent rows are all taken.
  size_t i = 0, k = 0;
  while (i < from.size()) {
    if (!mark[k++]) {
      ++i;
      continue;
    }
    taken.push_back(from[i]);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

void appendPending(TextList& list, int16_t& count, const std::string& id) {
  // A counter below 1 discards whatever the list held and starts it as the single entry id.
  if (count < 1) list.assign(1, std::string());
  else list.emplace_back();
  list.back() = id;
  ++count;
}

bool takePending(TextList& list, int16_t& count, const std::string& id) {
  auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return false;
  // The last entry is blanked rather than erased, which leaves the one empty slot that
  // startPending's lists begin with.
  if (list.size() == 1) list[0].clear();
  else list.erase(it);
  --count;
  return true;
}

void SelectionScreen::startPending(GenesLists& lists) {
  addedCount = removedCount = editedCount = createdCount = 0;
  lists.emptyPending();
  acceptEnabled = true;
  highlight = true;
}

void SelectionScreen::fill(const SelectionLists& lists) {
  current.clear();
  out.clear();
  for (auto* pair : {&lists.current, &lists.out}) {
    std::vector<SelRow>& grid = pair == &lists.current ? current : out;
    for (const SelectionRow& r : *pair)
      grid.push_back({r.id, r.sex, std::to_string(r.age), r.location,
                      r.notSelected ? RowColour::Red : RowColour::Default});
  }
  loaded = true;
}

void SelectionScreen::addToGrid(std::vector<SelRow>& grid, const std::string& status, const std::string& id,
                                const std::string& sex, const std::string& age, const std::string& location) {
  SelRow r{id, sex, age, location.substr(0, 9), RowColour::Default};
  if (!isTrue(status)) r.colour = status == "N" ? RowColour::Blue : RowColour::Red;
  grid.push_back(std::move(r));
}

void SelectionScreen::add(const std::vector<int>& selectedRows, GenesLists& lists, bool wizardMode) {
  if (out.empty()) return;
  std::vector<SelRow> taken;
  takeRows(out, selectedRows, taken);
  for (const SelRow& r : taken) {
    addToGrid(current, rowStatus(r), r.id, r.sex, r.age, r.location);
    if (!takePending(lists.removedIDs, removedCount, r.id)) appendPending(lists.addedIDs, addedCount, r.id);
  }
  if (!wizardMode) highlight = true;
  acceptEnabled = true;
}

void SelectionScreen::remove(const std::vector<int>& selectedRows, GenesLists& lists, bool wizardMode) {
  if (current.empty()) return;
  std::vector<SelRow> taken;
  takeRows(current, selectedRows, taken);
  for (const SelRow& r : taken) {
    addToGrid(out, rowStatus(r), r.id, r.sex, r.age, r.location);
    if (takePending(lists.addedIDs, addedCount, r.id)) continue;
    appendPending(lists.removedIDs, removedCount, r.id);
    // The record of animals moved out: the first one fills slot 0.
    const bool first = lists.deselected1.size() == 1 && lists.deselected1[0].empty();
    const std::string values[] = {r.id, r.location, r.sex, r.age};
    TextList* records[] = {&lists.deselected1, &lists.deselected2, &lists.deselected3, &lists.deselected4};
    for (int k = 0; k < 4; ++k) {
      if (first) records[k]->assign(1, values[k]);
      else records[k]->push_back(values[k]);
    }
  }
  // Accept stays enabled only while some add or remove is still pending, since a remove may just
  // cancel earlier adds.
  const bool pending = removedCount != 0 || addedCount != 0;
  if (!wizardMode) highlight = pending;
  acceptEnabled = pending;
}

std::optional<std::string> SelectionScreen::editCell(bool currentTable, int row, int column,
                                                     const std::string& text, GenesLists& lists) {
  std::vector<SelRow>& grid = currentTable ? current : out;
  // An out-of-range row or an unknown column returns nullopt without changing or recording
  // anything.
  if (row < 0 || static_cast<size_t>(row) >= grid.size()) return std::nullopt;
  SelRow& r = grid[static_cast<size_t>(row)];
  switch (column) {
    case 0:
      return std::string(kStudbookNumberMessage);
    case 1: {
      static const char* letters[] = {"F", "M", "f", "m", "s", "U"};
      if (std::find(std::begin(letters), std::end(letters), text) == std::end(letters))
        return std::string("Please choose one of F, M, f, m, s or U!");
      r.sex = text;
      break;
    }
    case 2: {
      // The age is an age class of the demography's tables and a field of
      // the batch input.
      auto v = textio::parseDouble(text);
      if (!v) return std::string(kNumberMessage);
      // The value must be a whole number within the age classes: "12.0" is stored as "12", while
      // "3.5" and "-1" are refused.
      if (*v != static_cast<double>(static_cast<long long>(*v)) || *v < 0 ||
          *v > AgeStructure::kMaxAgeClass)
        return std::string("Please enter a whole number between 0 and 200!");
      r.age = std::to_string(static_cast<long long>(*v));
      break;
    }
    case 3: {
      if (text.find_first_of(";,\r\n") != std::string::npos)
        return std::string("Please enter a location without \";\" or \",\".");
      std::string t = text;
      while (!t.empty() && t.front() == ' ') t.erase(0, 1);
      r.location = t.substr(0, 9);
      break;
    }
    default:
      return std::nullopt;
  }
  // Each accepted edit appends the identifier again, so editing the same animal twice lists it
  // twice.
  appendPending(lists.editedIDs, editedCount, r.id);
  return std::nullopt;
}

std::string SelectionScreen::curPopCaption() const {
  return "Current Population (Size = " + std::to_string(current.size()) + ")";
}

std::string SelectionScreen::unselectedCaption() const {
  return "Unselected Individuals (" + std::to_string(out.size()) + ")";
}

std::string SelectionScreen::idsText(bool currentTable) const {
  std::string s;
  // Every identifier, the last one included, is followed by a Tab; an empty table gives an empty
  // text.
  for (const SelRow& r : currentTable ? current : out) s += r.id + "\t";
  return s;
}

}  // namespace genetics
