/*
 * Builds the selection screen's two lists from the semicolon-separated batch input file. Each data
 * line is split, checked and routed by its selected and dead flags into the current population,
 * the left-out list or nowhere. Each kept line becomes one row through addSelectionRow, and its
 * raw sex code is then replaced by its letter. Any error stops the read with both lists emptied.
 */
#include "genetics/SelectionLists.h"

#include "genetics/BatchInput.h"
#include "genetics/DemographyLink.h"
#include "textio.h"

namespace genetics {

namespace {

// Only spaces are stripped; tabs and other whitespace stay.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

bool isTrue(std::string_view flag) { return flag == "T" || flag == "t"; }

}  // namespace

const char* sexLetter(std::string_view code) {
  if (code == "0") return "F";
  if (code == "1") return "M";
  if (code == "2" || code == "3") return "s";
  if (code == "6") return "m";
  if (code == "7") return "f";
  return "U";
}

void addSelectionRow(std::vector<SelectionRow>& grid, std::string_view selected, std::string id,
                     std::string sexCode, int16_t age, std::string location) {
  SelectionRow row;
  row.id = std::move(id);
  row.sex = std::move(sexCode);
  row.age = age;
  row.location = std::move(location);
  row.notSelected = !isTrue(selected);
  grid.push_back(std::move(row));
}

bool readSelectionData(const GenesProject& project, const std::string& name, SelectionLists& lists,
                       std::string* error) {
  lists.current.clear();
  lists.out.clear();
  // Every failure empties both lists again, so rows read before a bad line never survive it.
  auto fail = [&](const std::string& why) {
    lists.current.clear();
    lists.out.clear();
    if (error) *error = why;
    return false;
  };
  if (!textio::isValidProjectName(name))
    return fail("The project name \"" + name + "\" cannot be used as a file name.");
  const std::string path = project.file(name, ".tmp");
  auto lines = textio::readLines(path);
  if (!lines) return fail("The batch input file " + path + " cannot be read.");

  for (size_t li = 2; li < lines->size(); ++li) {
    std::vector<std::string> f = splitTrim((*lines)[li], ';');
    if (f.empty()) continue;
    if (f.size() < 13)
      return fail("Line " + std::to_string(li + 1) + " of the batch input file " + path +
                  " has too few fields.");
    for (size_t i = 1; i < 13; ++i) f[i] = trimmed(f[i]);
    const std::string& selected = f[4];
    const std::string& dead = f[5];
    std::vector<SelectionRow>* grid = nullptr;
    // A dead animal is skipped whatever its selected flag. A living unselected one goes to out,
    // where its row is always marked not selected. A living selected one goes to current.
    if (!isTrue(selected) && !isTrue(dead)) grid = &lists.out;
    else if (isTrue(dead)) continue;
    else grid = &lists.current;

    // The age later indexes the age tables, so it must be an age class.
    auto age = textio::parseInt(f[9]);
    if (!age || !AgeStructure::validAgeClass(*age))
      return fail("Line " + std::to_string(li + 1) + " of the batch input file " + path +
                  " has the age \"" + f[9] + "\", which is not a whole number from 0 to 200.");
    addSelectionRow(*grid, selected, trimmed(f[0]), f[3], static_cast<int16_t>(*age), f[12]);
    grid->back().sex = sexLetter(f[3]);
  }
  return true;
}

}  // namespace genetics
