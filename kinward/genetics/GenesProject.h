// The few values of the open project that the genetics model needs, passed in
// by the caller so that the model does not depend on the shell's project state.
#pragma once

#include <string>

namespace genetics {

struct CalcDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct GenesProject {
  std::string projectFolder;
  std::string projectName;
  std::string geneticFile;   // the pedigree file
  CalcDate calcDate;

  // <projectFolder>/<projectName><ext>, e.g. file(".tmp").
  std::string file(const std::string& ext) const;
  std::string file(const std::string& name, const std::string& ext) const;
};

// Whole days since 1970-01-01 of a calendar date (proleptic Gregorian).
long long daysFromCivil(int year, int month, int day);
bool validDate(int year, int month, int day);

}  // namespace genetics
