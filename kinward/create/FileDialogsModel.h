// The rules of the folder and file dialogs that need no widget: creating
// nested folders from one typed name, and the preview of a demographic
// report in the demographic file chooser.
#pragma once

#include <string>
#include <vector>

namespace creation {

// The most levels one typed name creates; further levels are ignored.
inline constexpr int kMaxFolderLevels = 8;

inline const std::string kCreateFolderFailed = "Please enter a valid folder name or click cancel!";

// Creates the folders named by typed (levels separated by '/', one leading
// '/' ignored) below base, level by level; base follows each level created,
// so after a failure it names the deepest folder made. False when a level is
// empty, exists already or cannot be made.
bool createFolderLevels(std::string& base, const std::string& typed);

struct DemogPreview {
  std::string species;
  std::string sex;
  std::string filter;
};

// The species line (the line above the first line after the first that
// begins with "fema" or "male", without regard to case), that sex line, and
// the fields after the next line beginning with a capital "F", each followed
// by a blank. A missing or empty file gives three empty texts; a report that
// ends early gives what was found before its end.
DemogPreview demogPreview(const std::string& path);

// The delimited fields of one line as the program's field input reads them:
// a field ends at a comma or the line's end, blanks before it are skipped, a
// field in double quotes loses them.
std::vector<std::string> delimitedFields(const std::string& line);

}  // namespace creation
