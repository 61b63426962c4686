// The batch input reader: header, animal records, placement in parents-first
// order with the founders first, and the animal table.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine.h"
#include "textio.h"

namespace kincalc {

namespace {

// atoi on a field: blanks skipped, an optional sign, digits up to the first
// other character; no digits gives 0. Held within 16 bits.
int16_t fieldInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long v = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    v = v * 10 + (s[i] - '0');
    // The running cap at 100000 keeps a long digit run from overflowing; the final clamp then fits
    // 16 bits, so "  -70000x" reads as -70000 and is returned as -32768.
    if (v > 100000) v = 100000;
  }
  if (negative) v = -v;
  return static_cast<int16_t>(std::clamp<long>(v, SHRT_MIN, SHRT_MAX));
}

// A line too short to reach column pos gives 0; otherwise the leading integer from that column on,
// clamped to the int range.
int headerInt(std::string_view line, size_t pos) {
  if (pos >= line.size()) return 0;
  long long v = textio::leadingInt(line.substr(pos));
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Removes spaces only; tabs and other blanks stay.
std::string stripBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// Copies up to n characters and terminates within dst (size n + 1 at least).
void copyText(char* dst, size_t dstSize, std::string_view src) {
  // dstSize must be at least 1; longer text is cut to dstSize - 1 characters.
  size_t n = std::min(src.size(), dstSize - 1);
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

// Splits one record line: each field is copied up to the next ';' or up to
// its width, and reading goes on one character after the copied text. A
// field longer than its width is not detected (the writer keeps the widths).
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : line_(line) {}
  // A start past the line's end gives an empty field. With width 6, "ABCDEFGH;" returns "ABCDEF"
  // and the next field starts at 'H'.
  std::string_view next(size_t width) {
    size_t start = std::min(pos_, line_.size());
    size_t end = start;
    while (end < line_.size() && line_[end] != ';' && end - start < width) ++end;
    pos_ = end + 1;
    return line_.substr(start, end - start);
  }
  // Takes the remainder as it stands, up to width characters, with no stop at ';'.
  std::string_view rest(size_t width) {
    if (pos_ >= line_.size()) return {};
    return line_.substr(pos_, std::min(width, line_.size() - pos_));
  }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

// One entry per record, indexed by input position 1..n; position 0 stands for an unknown parent.
struct InputRecords {
  std::vector<int> dam, sire;
  std::vector<char> sex, status;
  std::vector<uint8_t> living;
  std::vector<std::string> id;
  std::vector<std::string> location, localId, otherId;
  std::vector<int16_t> age, birth, exit;
  std::vector<int> tableNumber;
};

// Digit codes map to letters. Lowercase 'm' and 'f' pass through, 's' stays, and any other
// character becomes 'U', including an uppercase 'S'.
char mapSex(char c) {
  switch (c) {
    case 'M': case '1': c = 'M'; break;
    case '6': c = 'm'; break;
    case 'F': case '0': c = 'F'; break;
    case '7': c = 'f'; break;
    case '3': case '2': c = 's'; break;
    default: break;
  }
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (up != 'M' && up != 'F' && c != 's') c = 'U';
  return c;
}

}  // namespace

// Case-insensitive: an 'a' status counts as well.
bool Analysis::counted(const AnimalRecord& r) const {
  return settings.foundersCounted || std::toupper(static_cast<unsigned char>(r.status)) == 'A';
}

// The table gets n + 3 entries: entry 0 is later named WILD and entry count + 1 UNK, with rows
// 1..count between them.
void readHeader(Analysis& a, std::string_view line1, std::string_view line2) {
  a.analysisYear = headerInt(line1, 21);
  int n = headerInt(line2, 19);
  if (n <= 0 || n > kMaxAnimals)
    errexit(textio::format(kAnimalCountRefusal, n, kMaxAnimals));
  a.headerCount = n;
  allocOrFail(18, [&] { a.table.assign(static_cast<size_t>(n) + 3, AnimalRecord{}); });
  // Every identifier starts as seven blanks.
  for (auto& r : a.table) std::memcpy(r.id, "       ", 8);
  a.count = 0;
}

void readPedigree(Analysis& a, const std::function<bool(std::string&)>& nextLine) {
  say("\nReading in pedigree data ...");
  // Positions start at 1, so each array needs one slot more than the header's count.
  const int capacity = a.headerCount;
  const size_t slots = static_cast<size_t>(capacity) + 1;
  InputRecords in;
  allocOrFail(6, [&] { in.dam.assign(slots, 0); });
  allocOrFail(7, [&] { in.sire.assign(slots, 0); });
  allocOrFail(8, [&] { in.sex.assign(slots, 0); });
  allocOrFail(9, [&] { in.status.assign(slots, 0); });
  allocOrFail(10, [&] { in.living.assign(slots, 0); });
  allocOrFail(11, [&] { in.id.assign(slots, std::string()); });
  allocOrFail(13, [&] {
    in.location.assign(slots, std::string());
    in.localId.assign(slots, std::string());
    in.otherId.assign(slots, std::string());
  });
  allocOrFail(15, [&] { in.age.assign(slots, 0); });
  allocOrFail(16, [&] { in.birth.assign(slots, 0); });
  allocOrFail(17, [&] { in.exit.assign(slots, 0); });
  allocOrFail(18, [&] { in.tableNumber.assign(slots, 0); });

  // First input position of each identifier (blanks removed): the parent
  // search takes the first earlier record that matches.
  std::unordered_map<std::string, int> firstById;
  allocOrFail(11, [&] { firstById.reserve(slots); });

  std::string line;
  int n = 0;
  while (nextLine(line)) {
    // A short line, a blank one included, ends the records even when more lines follow.
    if (line.size() < 30) break;
    // Tested before the increment, so exactly capacity records are accepted.
    if (n == capacity)
      errexit(textio::format("Error: Cannot read more than %d animals: the data file holds more records than its count.",
                             capacity));
    const int p = ++n;
    FieldCursor f(line);
    std::string_view id = f.next(6);
    std::string sireField = stripBlanks(f.next(6));
    std::string damField = stripBlanks(f.next(6));
    std::string_view sexField = f.next(1);
    std::string_view livingField = f.next(1);
    std::string_view deadField = f.next(1);
    // Three six-character fields are read past and unused.
    f.next(6);
    f.next(6);
    f.next(6);
    std::string_view ageField = f.next(6);
    std::string_view birthField = f.next(6);
    std::string_view exitField = f.next(6);
    std::string_view location = f.next(9);
    std::string_view localId = f.next(6);
    std::string_view otherId = f.rest(79);

    // firstById only holds earlier records, so a parent listed after its offspring ends the run.
    // Only the first six characters of the stripped field are looked up.
    auto parent = [&](const std::string& field) -> int {
      if (field == "WILD" || field == "UNK") return 0;
      auto it = firstById.find(field.substr(0, 6));
      if (it == firstById.end()) errexit("Error: Cannot find sire or dam");
      return it->second;
    };
    in.sire[p] = parent(sireField);
    in.dam[p] = parent(damField);
    in.id[p] = std::string(id);
    // emplace keeps the first position when an identifier repeats.
    firstById.emplace(stripBlanks(id), p);

    char livingChar = livingField.empty() ? '\0' : livingField[0];
    // 'F' gives 0 and 'T' gives 1. Any other character keeps its code and so counts as living; an
    // empty field gives 0.
    in.living[p] = livingChar == 'F' ? 0 : (livingChar == 'T' ? 1 : static_cast<uint8_t>(livingChar));
    in.age[p] = fieldInt(ageField);
    if (in.living[p] == 0) in.age[p] = -1;
    in.sex[p] = sexField.empty() ? '\0' : sexField[0];
    in.birth[p] = fieldInt(birthField);
    in.exit[p] = fieldInt(exitField);
    in.location[p] = std::string(location);
    in.localId[p] = std::string(localId);
    in.otherId[p] = std::string(otherId);

    // A known dam gives 'A'. With no dam, a '?' or 'W' in the dam field makes a founder, so "WILD"
    // gives 'F', while "UNK" gives 'U' and turns on the unknowns handling.
    char status = 'A';
    if (in.dam[p] == 0) {
      if (damField.find_first_of("?W") != std::string::npos) {
        status = 'F';
      } else {
        status = 'U';
        a.unknownMode = a.settings.unknowns;
      }
    }
    // A dead flag lowercases the status, and that animal is left out of the living tallies.
    if (!deadField.empty() && deadField[0] == 'T') {
      status = static_cast<char>(std::tolower(static_cast<unsigned char>(status)));
    } else if (in.living[p]) {
      ++a.livingCount;
      if (in.dam[p] != 0) ++a.livingKnownDam;
    }
    in.status[p] = status;
  }

  // Placement: the wanted records with all their ancestors, parents first.
  std::vector<char> placed(static_cast<size_t>(n) + 1, 0);
  placed[0] = 1;
  std::vector<int> order;
  allocOrFail(19, [&] { order.reserve(static_cast<size_t>(n)); });
  std::vector<std::pair<int, int>> stack;  // (record, next step); no recursion depth limit
  for (int p = 1; p <= n; ++p) {
    if (placed[p]) continue;
    // Only these tests pick the starting records; their ancestors are placed whatever their own
    // status.
    bool wanted = a.settings.allAnimals || in.living[p] != 0;
    bool present = std::isupper(static_cast<unsigned char>(in.status[p])) ||
                   (in.birth[p] > 0 && in.exit[p] > 0) || a.settings.deadAnimals;
    if (!wanted || !present) continue;
    // An explicit stack walks sire, then dam, then the record itself. Step 0 visits the sire and
    // step 1 the dam. placed[0] is set, so parent 0 is never pushed.
    stack.push_back({p, 0});
    while (!stack.empty()) {
      auto& [q, step] = stack.back();
      if (step == 0) {
        step = 1;
        if (!placed[in.sire[q]]) {
          stack.push_back({in.sire[q], 0});
          continue;
        }
      }
      if (step == 1) {
        step = 2;
        if (!placed[in.dam[q]]) {
          stack.push_back({in.dam[q], 0});
          continue;
        }
      }
      if (!placed[q]) {
        placed[q] = 1;
        order.push_back(q);
      }
      stack.pop_back();
    }
  }
  // Founders and animals of unknown dam first, each part in placement order.
  std::stable_partition(order.begin(), order.end(), [&](int p) { return in.dam[p] == 0; });
  // tableNumber[0] stays 0, so an unknown parent maps to row 0.
  for (size_t j = 0; j < order.size(); ++j) in.tableNumber[order[j]] = static_cast<int>(j) + 1;

  a.count = static_cast<int>(order.size());
  a.founderCount = 0;
  for (int j = 1; j <= a.count; ++j) {
    const int p = order[j - 1];
    AnimalRecord& r = a.animal(j);
    r.row = static_cast<int16_t>(j);
    r.sex = mapSex(in.sex[p]);
    r.age = in.age[p];
    r.birthYear = in.birth[p];
    r.exitYear = in.exit[p];
    r.status = in.status[p];
    r.living = in.living[p];
    copyText(r.id, sizeof r.id, in.id[p].substr(0, 6));
    copyText(r.location, sizeof r.location, in.location[p]);
    copyText(r.localId, sizeof r.localId, in.localId[p]);
    copyText(r.otherId, sizeof r.otherId, in.otherId[p]);
    r.sire = static_cast<int16_t>(in.tableNumber[in.sire[p]]);
    r.dam = static_cast<int16_t>(in.tableNumber[in.dam[p]]);
    // The parent's input identifier, or WILD for row 0. A 'U' status then overrides both with UNK.
    copyText(r.sireId, sizeof r.sireId, r.sire ? in.id[in.sire[p]] : "  WILD");
    copyText(r.damId, sizeof r.damId, r.dam ? in.id[in.dam[p]] : "  WILD");
    if (std::toupper(static_cast<unsigned char>(r.status)) == 'U') {
      copyText(r.sireId, sizeof r.sireId, "   UNK");
      copyText(r.damId, sizeof r.damId, "   UNK");
    }
    // The same dam == 0 test findFounders uses, so founderCount sizes its list exactly.
    if (r.dam == 0) ++a.founderCount;
    // These rules run in order. The birth-year rule comes last, so any positive exit year set
    // above is cleared when the birth year is 0.
    if (r.living == 0) r.exitYear = kNeverPresent;
    if (std::islower(static_cast<unsigned char>(r.status))) {
      r.living = 0;
      if (r.exitYear == 0) r.exitYear = kNeverPresent;
    } else if (r.exitYear == 0 && r.birthYear > 0) {
      r.exitYear = kStillPresent;
    }
    if (r.birthYear == 0 && r.exitYear > 0) r.exitYear = 0;
  }
  // Entries 0 and count + 1 get the identifiers parents 0 and unknowns are written with.
  copyText(a.animal(0).id, sizeof a.animal(0).id, "  WILD");
  a.animal(0).row = 0;
  copyText(a.animal(a.count + 1).id, sizeof a.animal(0).id, "   UNK");
}

void readBatchInput(Analysis& a, std::string_view text) {
  std::vector<std::string> lines = textio::splitLines(text);
  // Missing header lines read as empty, which gives a count of 0, and readHeader refuses it.
  std::string l1 = lines.size() > 0 ? lines[0] : "";
  std::string l2 = lines.size() > 1 ? lines[1] : "";
  readHeader(a, l1, l2);
  size_t next = 2;
  // Supplies the lines after the two header lines, one per call, and reports false once they run
  // out.
  readPedigree(a, [&](std::string& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  });
}

void findFounders(Analysis& a) {
  allocOrFail(20, [&] {
    a.founders.clear();
    a.founders.reserve(static_cast<size_t>(a.founderCount));
    for (int i = 1; i <= a.count; ++i)
      if (a.animal(i).dam == 0) a.founders.push_back(static_cast<int16_t>(i));
    a.founderRecords.assign(a.founders.size(), FounderRecord{});
  });
}

void normaliseStatus(Analysis& a) {
  for (int i = 1; i <= a.count; ++i) {
    AnimalRecord& r = a.animal(i);
    // Uppercase status with no living flag marks the record never present. Lowercase records were
    // set in readPedigree, and the uppercasing after this test leaves no trace of the dead flag.
    if (std::isupper(static_cast<unsigned char>(r.status)) && r.living == 0) r.exitYear = kNeverPresent;
    r.status = static_cast<char>(std::toupper(static_cast<unsigned char>(r.status)));
  }
}

}  // namespace kincalc
