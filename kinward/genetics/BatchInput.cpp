#include "genetics/BatchInput.h"

#include <cmath>
#include <optional>
#include <unordered_map>

#include "animal_limit.h"
#include "textio.h"

namespace genetics {

namespace {

constexpr int kMaxPedigreeCount = 32767;   // the pedigree header's 16-bit count
constexpr int kMaxRealAge = 99;
constexpr int kMaxNumberField = 999999;  // six characters

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool hasLineBreak(std::string_view s) {
  return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
}

std::string rightAlign(std::string_view s, size_t width) {
  std::string out;
  if (s.size() < width) out.assign(width - s.size(), ' ');
  out.append(s);
  return out;
}

std::string leftAlign(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

bool contains(std::string_view s, std::string_view chars) {
  return s.find_first_of(chars) != std::string_view::npos;
}

// A date field of the pedigree: CCYYMMDD, or empty for a missing date.
struct PedDate {
  bool present = false;
  int year = 0;
  int month = 0;
  int day = 0;
};

std::optional<PedDate> parsePedDate(std::string_view field) {
  field = trimBlanks(field);
  PedDate d;
  if (field.empty()) return d;
  if (field.size() != 8) return std::nullopt;
  for (char c : field)
    if (c < '0' || c > '9') return std::nullopt;
  auto num = [&](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (field[i] - '0');
    return v;
  };
  d.year = num(0, 4);
  d.month = num(4, 2);
  d.day = num(6, 2);
  if (!validDate(d.year, d.month, d.day)) return std::nullopt;
  d.present = true;
  return d;
}

int clampAge(long long age) {
  if (age < 0) return 0;
  if (age > kMaxRealAge) return kMaxRealAge;
  return static_cast<int>(age);
}

bool isWildOrUnk(std::string_view parent) {
  std::string_view t = trimBlanks(parent);
  return t == "WILD" || t == "UNK";
}

// The conversion's working state: the lines written so far and the lookups
// the parent search and the pseudo-mates need.
class Conversion {
 public:
  Conversion() {
    ids_.push_back("  WILD");
    ids_.push_back("   UNK");
    pseudoMate_.assign(2, 0);
  }

  int nextLine() const { return static_cast<int>(ids_.size()) - 1; }
  int pseudoCount() const { return pseudoCount_; }
  const std::string& body() const { return body_; }
  const std::string& idOfLine(int line) const { return ids_[static_cast<size_t>(line) + 1]; }

  // Line number of the first written line whose identifier is id, -1 when none.
  int find(std::string_view id) const {
    auto it = firstLine_.find(std::string(trimBlanks(id)));
    return it == firstLine_.end() ? -1 : it->second;
  }

  bool write(const StudbookLine& line, std::string* error) {
    if (!writeToStudbook(body_, line, error)) return false;
    std::string id(trimBlanks(line.id));
    ids_.push_back(id);
    pseudoMate_.push_back(0);
    firstLine_.emplace(id, line.lineNo);
    return true;
  }

  // A line for a parent that has none of its own; returns its line number or -1.
  int writePseudo(const std::string& id, bool wildParents, int sex, const char* otherId,
                  std::string* error) {
    StudbookLine p;
    p.id = id;
    p.sire = wildParents ? "  WILD" : "   UNK";
    p.dam = p.sire;
    p.sex = sex;
    p.selected = "F";
    p.dead = "T";
    p.lineNo = nextLine();
    p.location = "UNKNOWN";
    p.localId = "UNK";
    p.otherId = otherId;
    if (!write(p, error)) return -1;
    ++pseudoCount_;
    return p.lineNo;
  }

  int pseudoMateOf(int line) const { return pseudoMate_[static_cast<size_t>(line) + 1]; }
  void setPseudoMate(int line, int mateLine) { pseudoMate_[static_cast<size_t>(line) + 1] = mateLine; }

 private:
  // Position 0 "  WILD", 1 "   UNK", position p the identifier of line p - 1.
  std::vector<std::string> ids_;
  std::vector<int> pseudoMate_;
  std::unordered_map<std::string, int> firstLine_;
  std::string body_;
  int pseudoCount_ = 0;
};

struct Parent {
  std::string text;
  int line = 0;
};

std::string lineRef(int pedLine, std::string_view id) {
  return "Line " + std::to_string(pedLine) + " of the pedigree file (animal " + std::string(id) + "): ";
}

}  // namespace

std::vector<std::string> splitTrim(std::string_view text, char delimiter) {
  std::vector<std::string> parts;
  std::string_view rest = text;
  for (;;) {
    rest = trimBlanks(rest);
    if (rest.empty()) break;
    size_t pos = rest.find(delimiter);
    if (pos == std::string_view::npos) {
      parts.emplace_back(rest);
      break;
    }
    parts.emplace_back(rest.substr(0, pos));
    rest.remove_prefix(pos + 1);
  }
  return parts;
}

bool writeToStudbook(std::string& out, const StudbookLine& a, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string_view id = trimRight(a.id), sire = trimRight(a.sire), dam = trimRight(a.dam);
  const std::pair<const char*, std::string_view> idFields[] = {
      {"identifier", id}, {"sire", sire}, {"dam", dam}};
  for (const auto& [what, v] : idFields) {
    if (v.size() > 6)
      return refuse(std::string("the ") + what + " \"" + std::string(v) +
                    "\" is longer than 6 characters.");
    if (contains(v, ";\r\n"))
      return refuse(std::string("the ") + what + " \"" + std::string(v) +
                    "\" contains a \";\" or a line break.");
  }
  if (a.sex < 0 || a.sex > 9)
    return refuse("the sex code " + std::to_string(a.sex) + " is not a single digit.");
  std::string_view selected = trimBlanks(a.selected), dead = trimBlanks(a.dead);
  if (selected.size() > 1 || contains(selected, ";\r\n"))
    return refuse("the selected flag \"" + std::string(selected) + "\" is not one character.");
  if (dead.size() > 1 || contains(dead, ";\r\n"))
    return refuse("the dead flag \"" + std::string(dead) + "\" is not one character.");
  if (!AgeStructure::validAgeClass(a.age))
    return refuse("the age " + std::to_string(a.age) + " is outside 0 to 200.");
  for (int v : {a.lineNo, a.sireLine, a.damLine})
    if (v < 0 || v > kMaxNumberField)
      return refuse("the number " + std::to_string(v) + " does not fit its field.");
  for (int v : {a.birthYear, a.yearOut})
    if (v < 0 || v > kMaxYear)
      return refuse("the year " + std::to_string(v) + " is outside 0 to " + std::to_string(kMaxYear) + ".");
  std::string_view location = trimRight(a.location), localId = trimRight(a.localId);
  if (location.size() > 9)
    return refuse("the location \"" + std::string(location) + "\" is longer than 9 characters.");
  if (contains(location, ";,\r\n"))
    return refuse("the location \"" + std::string(location) + "\" contains a \";\" or a \",\".");
  if (localId.size() > 6)
    return refuse("the local identifier \"" + std::string(localId) +
                  "\" is longer than 6 characters.");
  if (contains(localId, ";\r\n"))
    return refuse("the local identifier \"" + std::string(localId) + "\" contains a \";\".");
  if (a.otherId.size() > 79)
    return refuse("the comment is longer than 79 characters.");
  if (hasLineBreak(a.otherId)) return refuse("the comment contains a line break.");

  std::string line;
  line.reserve(120);
  line += rightAlign(id, 6);
  line += ';';
  line += rightAlign(sire, 6);
  line += ';';
  line += rightAlign(dam, 6);
  line += ';';
  line += std::to_string(a.sex);
  line += ';';
  line += selected;
  line += ';';
  line += dead;
  for (int v : {a.lineNo, a.sireLine, a.damLine, a.age, a.birthYear, a.yearOut}) {
    line += ';';
    line += std::to_string(v);
  }
  line += ';';
  line += leftAlign(location, 9);
  line += ';';
  line += leftAlign(localId, 6);
  line += ';';
  line += a.otherId.empty() ? std::string("   ") : a.otherId;
  line += "\r\n";
  out += line;
  return true;
}

namespace {

// The animal count of the pedigree's second line; nullopt when the line holds
// none. A count the converter has not filled in yet (blanks) means the file is
// still being written; an empty batch input would then look like success.
std::optional<long long> headerAnimalCount(const std::string& header2) {
  std::string_view countText = header2.size() > 18 ? std::string_view(header2).substr(18) : "";
  size_t used = 0;
  long long count = textio::leadingInt(countText, &used);
  if (used == 0 || count < 0 || count > kMaxPedigreeCount) return std::nullopt;
  return count;
}

// The comment is the rest of the line after the tenth ";", so that a ";"
// inside it (the converter writes comments unchanged) loses nothing.
std::string commentOf(const std::string& raw) {
  size_t pos = 0;
  int seen = 0;
  while (seen < 10 && (pos = raw.find(';', pos)) != std::string::npos) {
    ++seen;
    ++pos;
  }
  return seen == 10 ? std::string(trimBlanks(std::string_view(raw).substr(pos))) : std::string();
}

// One pedigree record read into its batch line (all but the line numbers and
// parents' resolution) and its dates. False with *error (naming the line) for
// a record the engine cannot take.
struct Record {
  StudbookLine line;
  Parent sire;
  Parent dam;
  PedDate birth;
  PedDate out;
  bool selected = false;
};

bool readRecord(const std::string& raw, int pedLine, Record& r, std::string* error) {
  std::vector<std::string> f = splitTrim(raw, ';');
  std::string idText = f.empty() ? std::string() : std::string(trimBlanks(f[0]));
  if (f.size() < 9) {
    *error = lineRef(pedLine, idText) + "the record has too few fields.";
    return false;
  }
  StudbookLine& a = r.line;
  a.id = idText.empty() ? std::string("   UNK") : idText;
  r.sire = Parent{std::string(trimBlanks(f[1])), 0};
  r.dam = Parent{std::string(trimBlanks(f[2])), 0};
  if (r.sire.text.empty()) r.sire.text = "   UNK";
  if (r.dam.text.empty()) r.dam.text = "   UNK";

  auto sex = textio::parseInt(f[3]);
  if (!sex) {
    *error = lineRef(pedLine, a.id) + "the sex code \"" + std::string(trimBlanks(f[3])) +
             "\" is not a number.";
    return false;
  }
  a.sex = static_cast<int>(*sex);
  if (*sex < 0 || *sex > 9) {
    *error = lineRef(pedLine, a.id) + "the sex code " + std::to_string(*sex) + " is not a single digit.";
    return false;
  }
  a.selected = std::string(trimBlanks(f[4]));
  a.dead = std::string(trimBlanks(f[5]));

  auto birth = parsePedDate(f[6]);
  auto out = parsePedDate(f[7]);
  if (!birth) {
    *error = lineRef(pedLine, a.id) + "the birth date \"" + f[6] + "\" is not a date.";
    return false;
  }
  if (!out) {
    *error = lineRef(pedLine, a.id) + "the date out \"" + f[7] + "\" is not a date.";
    return false;
  }
  r.birth = *birth;
  r.out = *out;
  r.selected = a.selected == "T" || a.selected == "t";

  a.location = trimBlanks(f[8]).empty() ? std::string("UNKNOWN") : f[8];
  std::string localRaw = f.size() > 9 ? f[9] : std::string();
  a.localId = trimBlanks(localRaw).empty() ? std::string("UNK") : localRaw;
  a.otherId = commentOf(raw);
  return true;
}

// The record's age, and the age distribution of the selected living animals
// (an animal of unknown sex counts half to each).
void takeAge(Record& r, long long calcDays, AgeStructure& ages) {
  StudbookLine& a = r.line;
  auto count = [&](float& male, float& female) {
    if (a.sex == 1) male += 1;
    else if (a.sex == 0) female += 1;
    else {
      male += 0.5f;
      female += 0.5f;
    }
  };
  if (a.dead == "T") {
    a.age = r.birth.present && r.out.present ? clampAge(r.out.year - r.birth.year) : 0;
  } else if (!r.birth.present) {
    a.age = 0;
    if (r.selected) count(ages.unknownAgeMales, ages.unknownAgeFemales);
  } else {
    long long days = calcDays - daysFromCivil(r.birth.year, r.birth.month, r.birth.day);
    a.age = clampAge(std::llround(static_cast<double>(days) / 365.25));
    if (r.selected) {
      size_t x = static_cast<size_t>(a.age);
      count(ages.AxMale[x], ages.AxFemale[x]);
    }
  }
}

// A parent's line among the lines written before the record's own
// pseudo-founders. WILD and UNK are never looked up, as the engine never
// looks them up either.
void lookUpParent(const Conversion& conv, Parent& p) { p.line = isWildOrUnk(p.text) ? -1 : conv.find(p.text); }

// A parent that was not found: WILD/UNK, else a pseudo-founder.
bool resolveParent(Conversion& conv, Parent& p, int sexCode, std::string* why) {
  if (p.line != -1) return true;
  if (contains(p.text, "?")) p.text = "  WILD";
  if (contains(p.text, "|-")) p.text = "   UNK";
  if (isWildOrUnk(p.text)) {
    p.line = 0;
    return true;
  }
  p.line = conv.writePseudo(p.text, contains(p.text, "wW?"), sexCode, "Pseudo-founder", why);
  return p.line != -1;
}

// One known parent: the missing one becomes the known parent's pseudo-mate,
// shared by all its offspring whose other parent is missing.
bool givePseudoMate(Conversion& conv, Parent& sire, Parent& dam, std::string* why) {
  if ((sire.line == 0) == (dam.line == 0)) return true;
  const bool sireMissing = sire.line == 0;
  Parent& known = sireMissing ? dam : sire;
  Parent& missing = sireMissing ? sire : dam;
  int mate = conv.pseudoMateOf(known.line);
  if (mate == 0) {
    std::string k(trimBlanks(known.text));
    std::string mateId = (k.size() <= 5 ? k : k.substr(k.size() - 5)) + "P";
    mate = conv.writePseudo(mateId, contains(missing.text, "wW?"), sireMissing ? 1 : 0,
                            "Pseudo-founder", why);
    if (mate == -1) return false;
    conv.setPseudoMate(known.line, mate);
  }
  missing.line = mate;
  missing.text = conv.idOfLine(mate);
  return true;
}

}  // namespace

BatchInputResult readExchangeWriteStudbook2(const GenesProject& project, const std::string& name,
                                            GenesModel& model, DemographyLink& demog) {
  BatchInputResult result;
  auto fail = [&](std::string message) {
    result.ok = false;
    result.message = std::move(message);
    return result;
  };
  // The inputs: a name that is one file name, a calculation date, and a
  // pedigree file with its header.
  if (!textio::isValidProjectName(name))
    return fail("The project name \"" + name + "\" cannot be used as a file name.");

  const CalcDate& cd = project.calcDate;
  if (!validDate(cd.year, cd.month, cd.day) || cd.year > 9999)
    return fail("The calculation date of the project is not a valid date.");

  auto lines = textio::readLines(project.geneticFile);
  if (!lines) return fail("The pedigree file " + project.geneticFile + " cannot be read.");
  if (lines->size() < 2)
    return fail("The pedigree file " + project.geneticFile + " has no header.");
  std::optional<long long> headerCount = headerAnimalCount((*lines)[1]);
  if (!headerCount)
    return fail("The pedigree file " + project.geneticFile +
                " is incomplete or damaged: its second line holds no animal count.");

  // The animals, each after the pseudo-founders its parents need.
  AgeStructure ages;
  int16_t nAdjust = 0;
  const long long calcDays =
      daysFromCivil(project.calcDate.year, project.calcDate.month, project.calcDate.day);
  Conversion conv;
  std::string why;
  long long recordsRead = 0;
  for (size_t li = 2; li < lines->size() && recordsRead < *headerCount; ++li, ++recordsRead) {
    const int pedLine = static_cast<int>(li) + 1;
    Record r;
    if (!readRecord((*lines)[li], pedLine, r, &why)) return fail(why);
    StudbookLine& a = r.line;
    takeAge(r, calcDays, ages);
    // Both parents are looked up first: a sire and dam of the same unwritten
    // identifier get one pseudo-founder each, sire first.
    lookUpParent(conv, r.sire);
    lookUpParent(conv, r.dam);
    if (!resolveParent(conv, r.sire, 1, &why))
      return fail(lineRef(pedLine, a.id) + "sire " + r.sire.text + ": " + why);
    if (!resolveParent(conv, r.dam, 0, &why))
      return fail(lineRef(pedLine, a.id) + "dam " + r.dam.text + ": " + why);
    if (!givePseudoMate(conv, r.sire, r.dam, &why)) return fail(lineRef(pedLine, a.id) + why);

    a.sire = r.sire.text;
    a.dam = r.dam.text;
    a.lineNo = conv.nextLine();
    a.sireLine = r.sire.line;
    a.damLine = r.dam.line;
    a.birthYear = r.birth.present ? r.birth.year : 0;
    a.yearOut = r.out.present ? r.out.year : 0;
    if (!conv.write(a, &why)) return fail(lineRef(pedLine, a.id) + why);

    if (r.selected && (a.dead == "F" || a.dead == "f")) ++nAdjust;
  }

  // The file, written whole, and the model's values only once it is. The
  // analysis engine refuses more animals than it can analyse only once it
  // runs: say so now, in its words, and write nothing. (Every record adds at
  // most three lines, so the count is bounded before this check.)
  const long long total = *headerCount + conv.pseudoCount();
  if (total > kincalc::kMaxAnimals)
    return fail(textio::format(kincalc::kAnimalCountRefusal, static_cast<int>(total), kincalc::kMaxAnimals));

  std::string content;
  content += textio::format("Analysis date: %02d/%02d/%04d\r\n", project.calcDate.day,
                            project.calcDate.month, project.calcDate.year);
  content += "Number of animals:   " + std::to_string(total) + "\r\n";
  content += conv.body();
  std::string err;
  if (!textio::atomicReplace(project.file(name, ".tmp"), content, &err))
    return fail("The batch input file " + project.file(name, ".tmp") + " cannot be written: " + err);

  model.nAdjust = nAdjust;
  demog.ageStructure() = ages;   // the change tables start again from 0
  result.ok = true;
  result.count = static_cast<int16_t>(total);
  return result;
}

}  // namespace genetics
