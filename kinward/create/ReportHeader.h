// The header that the last step of a project's creation appends to its
// report: plain text, lines separated by a line feed.
#pragma once

#include <string>

namespace creation {

enum class HeaderForm {
  Immediate,   // the creation finished at once
  Delayed,     // finished by the wait for the converted pedigree file
  Guided,      // the guided creation, either way
};

struct HeaderValues {
  std::string projectName;
  std::string time;          // the moment of creation, the locale's long time
  std::string date;          // and short date
  std::string comments;
  std::string calcDate;
  std::string maleDemogFile;
  std::string femaleDemogFile;
  std::string geneticFile;
  std::string studbookInfo;  // each line ended by a line feed
  std::string demogFilter;
  std::string geneticFilter; // each line ended by a line feed
};

std::string reportHeader(const HeaderValues& v, HeaderForm form);

// What the report receives: the header set off from the text before it by a
// blank line.
inline std::string reportHeaderInsertion(const HeaderValues& v, HeaderForm form) {
  return "\n\n" + reportHeader(v, form);
}

}  // namespace creation
