/*
 * Writes the demography's reproductive value tables as text. vxText gives each float the shortest
 * decimal text that reads back as the same float. writeTable writes "<index> <value>" lines ending
 * in CRLF, replacing the old file atomically, or deletes the file when the table is empty. writeVx
 * checks the project name, then writes both sexes' files.
 */
#include "genetics/ReproValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "textio.h"

namespace genetics {

std::string vxText(float value) {
  // -0.0f compares equal to 0.0f, so negative zero is also written "0".
  if (value == 0.0f || !std::isfinite(value)) return "0";
  // Fewest significant digits (up to seven) that give back the same single.
  std::string sci;
  int digits = 1;
  // Tries 1 to 7 significant digits. For 0.1f, "%.0e" gives "1e-01", which reads back as 0.1f, so
  // the loop stops at one digit.
  for (; digits <= 7; ++digits) {
    sci = textio::format("%.*e", digits - 1, static_cast<double>(value));
    auto back = textio::parseDouble(sci);
    if (back && static_cast<float>(*back) == value) break;
  }
  // No length up to seven round-trips, so seven digits are used anyway (comma operator).
  if (digits > 7) digits = 7, sci = textio::format("%.6e", static_cast<double>(value));

  // sci is "-d.ddde+XX": split it into sign, digit string and exponent.
  bool negative = sci[0] == '-';
  std::string_view s(sci);
  if (negative) s.remove_prefix(1);
  size_t e = s.find('e');
  std::string mant;
  for (char c : s.substr(0, e))
    if (c != '.') mant.push_back(c);
  int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();

  std::string out = negative ? "-" : "";
  // Scientific form for very small or large exponents, with at least two exponent digits: 1.0e7f
  // becomes "1E+07" and 1.5e-5f becomes "1.5E-05".
  if (exponent < -4 || exponent >= 7) {
    out += mant.substr(0, 1);
    if (mant.size() > 1) out += "." + mant.substr(1);
    out += textio::format("E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
  }
  if (exponent >= 0) {
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    // Digits before the point; for 1500f the digits "15" with exponent 3 are padded to "1500", and
    // 2.5f gives "2.5".
    if (mant.size() <= intDigits) {
      out += mant + std::string(intDigits - mant.size(), '0');
    } else {
      out += mant.substr(0, intDigits) + "." + mant.substr(intDigits);
    }
  } else {
    // Negative exponent: 0.0012f has digits "12" and exponent -3, giving "0." + "00" + "12" =
    // "0.0012".
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mant;
  }
  return out;
}

namespace {

bool writeTable(const std::string& path, const std::vector<float>& table, std::string* error) {
  if (table.empty()) {
    // The result of remove is ignored, so an absent file also counts as success.
    std::remove(path.c_str());
    return true;
  }
  std::string content;
  for (size_t k = 0; k < table.size(); ++k)
    content += std::to_string(k) + " " + vxText(table[k]) + "\r\n";
  return textio::atomicReplace(path, content, error);
}

}  // namespace

bool writeVx(const GenesProject& project, const DemographyLink& demog, std::string* error) {
  if (!textio::isValidProjectName(project.projectName)) {
    if (error) *error = "The project name \"" + project.projectName + "\" cannot be used as a file name.";
    return false;
  }
  // Both files are always attempted: ok keeps the first result, and a second failure overwrites
  // *error.
  bool ok = writeTable(project.file(".fvx"), demog.VxFemale(), error);
  return writeTable(project.file(".mvx"), demog.VxMale(), error) && ok;
}

}  // namespace genetics
