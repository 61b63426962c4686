/*
 * Builds paths of project files and does calendar arithmetic on calculation dates: whole days
 * since 1970-01-01, and whether a date exists.
 */
#include "genetics/GenesProject.h"

#include "textio.h"

namespace genetics {

std::string GenesProject::file(const std::string& ext) const {
  return file(projectName, ext);
}

std::string GenesProject::file(const std::string& name, const std::string& ext) const {
  return textio::joinPath(projectFolder, name + ext);
}

long long daysFromCivil(int year, int month, int day) {
  // The year is counted from March, so the leap day ends it. For 1970-01-01 the steps give y=1969,
  // era 4, yoe 369, doy 306, doe 135080, and 584388+135080-719468 = 0.
  long long y = year - (month <= 2 ? 1 : 0);
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long mp = (month + 9) % 12;
  long long doy = (153 * mp + 2) / 5 + day - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool validDate(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

}  // namespace genetics
