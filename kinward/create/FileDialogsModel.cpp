/*
 * Rules for the folder and file dialogs that need no widget. createFolderLevels walks a typed name
 * level by level, advancing base. delimitedFields splits one line into comma fields. demogPreview
 * scans a report's lines for the species line, the sex line and the filter lines, and feeds the
 * filter lines through delimitedFields.
 */
#include "create/FileDialogsModel.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "create/NewProjectModel.h"
#include "shell/Helpers.h"

namespace creation {

namespace fs = std::filesystem;

bool createFolderLevels(std::string& base, const std::string& typed) {
  std::string name = typed;
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  // "/x/y" becomes "x/y/", so every level ends at a slash; an empty name becomes "/" and fails on
  // its empty first level.
  if (name.empty() || name.back() != '/') name += '/';
  int level = 0;
  std::size_t start = 0;
  for (std::size_t cut = name.find('/'); cut != std::string::npos && level < kMaxFolderLevels;
       cut = name.find('/', start), ++level) {
    std::string part = name.substr(start, cut - start);
    start = cut + 1;
    if (part.empty() || part == "." || part == "..") return false;
    std::string path = base + "/" + part;
    std::error_code ec;
    // create_directory gives false for an existing folder too, so an existing level stops the
    // walk.
    if (!fs::create_directory(path, ec)) return false;   // exists already, or refused
    base = path;
  }
  return true;
}

std::vector<std::string> delimitedFields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  const std::size_t n = line.size();
  do {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string field;
    // An unclosed quote takes the rest of the line; text between the closing quote and the next
    // comma is dropped.
    if (i < n && line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      field = line.substr(i + 1, (close == std::string::npos ? n : close) - i - 1);
      i = close == std::string::npos ? n : close + 1;
      std::size_t comma = line.find(',', i);
      i = comma == std::string::npos ? n : comma + 1;
    } else {
      std::size_t comma = line.find(',', i);
      std::size_t end = comma == std::string::npos ? n : comma;
      field = line.substr(i, end - i);
      while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
      i = comma == std::string::npos ? n : comma + 1;
      // Trace "a, b,": "a", then "b" reaches the end after its comma, so "b" and an empty field
      // are both pushed.
      if (comma != std::string::npos && i == n) {
        out.push_back(field);
        field.clear();   // a closing comma leaves one more, empty field
      }
    }
    out.push_back(field);
  } while (i < n);
  return out;
}

DemogPreview demogPreview(const std::string& path) {
  DemogPreview p;
  if (!kw::NonEmptyFileExists(path)) return p;
  std::optional<std::vector<std::string>> lines = readReportLines(path);
  if (!lines || lines->empty()) return p;
  const std::vector<std::string>& l = *lines;
  std::size_t i = 0;
  for (;;) {
    p.species = l[i];
    if (++i >= l.size()) return p;
    // The species is the line just above the first sex line at index one or later.
    if (startsWithNoCase(l[i], "fema") || startsWithNoCase(l[i], "male")) break;
  }
  p.sex = l[i];
  do {
    if (++i >= l.size()) return p;
  } while (l[i].empty() || l[i][0] != 'F');
  for (++i; i < l.size(); ++i)
    for (const std::string& f : delimitedFields(l[i])) p.filter += f + " ";
  return p;
}

}  // namespace creation
