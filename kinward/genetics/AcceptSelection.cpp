/*
 * Rewrites the batch input file for an accepted selection and records nAdjust and the selection
 * flag. acceptSelection walks the file's lines once, applying the edit, add or removal pending for
 * each animal line's identifier and counting selected living animals. It then appends the created
 * animals parents first, raises the count line and replaces the file whole. A refusal after the
 * walk restores the pending lists and counters.
 */
#include "genetics/AcceptSelection.h"

#include <algorithm>
#include <climits>
#include <map>

#include "animal_limit.h"
#include "genetics/BatchInput.h"
#include "textio.h"

namespace genetics {

namespace {

// Only "t" and "T" are true; any other text, the empty string included, is false.
bool isTrue(const std::string& s) { return s == "t" || s == "T"; }

std::string trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Every field is followed by a semicolon, the last one too, so {"A","B"} gives "A;B;".
std::string joinFields(const std::vector<std::string>& f) {
  std::string line;
  for (const std::string& v : f) line += v + ";";
  return line;
}

// The animal count of the count line, as the engine reads it.
long long countOf(const std::string& line) {
  std::vector<std::string> parts = splitTrim(line, ' ');
  // A line with fewer than four space-separated parts counts as zero animals.
  return parts.size() < 4 ? 0 : textio::leadingInt(parts[3]);
}

// The count line with the new count at the place the engine reads it.
std::string countLine(const std::string& line, int added) {
  std::vector<std::string> parts = splitTrim(line, ' ');
  if (parts.size() < 4) return line;
  const long long count = textio::leadingInt(parts[3]) + added;
  std::string text = std::to_string(count);
  // The new count is right-aligned in five columns: 120 plus 3 gives "  123". A wider count is
  // written in full.
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  parts[3] = text;
  std::string out;
  for (const std::string& p : parts) out += p + " ";
  return out;
}

}  // namespace

int sexCodeOfLetter(const std::string& letter) {
  if (letter == "F") return 0;
  if (letter == "M") return 1;
  if (letter == "s") return 2;
  if (letter == "m") return 6;
  if (letter == "f") return 7;
  return 5;
}

int sexCodeOfChoice(const std::string& choice) {
  if (choice == "Male") return 1;
  if (choice == "Female") return 0;
  return 5;
}

AcceptOutcome acceptSelection(const GenesProject& project, const std::string& name, SelectionScreen& screen,
                              const CreationGrid& grid, GenesModel& model) {
  AcceptOutcome out;
  // With nothing in the current selection, no file is touched and ok stays false.
  if (screen.current.empty()) {
    out.message = kAllUnselectedMessage;
    return out;
  }
  GenesLists& lists = model.lists;
  // Without pending changes, the file is left as it is and every row on screen counts towards
  // nAdjust.
  int nAdjust = static_cast<int>(screen.current.size());

  if (screen.addedCount > 0 || screen.removedCount > 0 || screen.editedCount > 0) {
    // A refused accept leaves the pending changes as they were, to be
    // accepted once the cause is mended.
    const GenesLists keptLists = lists;
    const int16_t keptAdded = screen.addedCount, keptRemoved = screen.removedCount, keptEdited = screen.editedCount;
    auto refuse = [&](std::string message) {
      lists = keptLists;
      screen.addedCount = keptAdded;
      screen.removedCount = keptRemoved;
      screen.editedCount = keptEdited;
      out.message = std::move(message);
      out.written = 0;
      return out;
    };
    const std::string path = project.file(name, ".tmp");
    auto lines = textio::readLines(path);
    // Nothing has been changed yet, so this early return needs no restore.
    if (!lines) {
      out.message = "The batch input file " + path + " cannot be read.";
      return out;
    }
    nAdjust = 0;
    std::vector<std::string> written;
    // First position in `written` of each identifier (trimmed).
    std::map<std::string, size_t> positions;
    auto countAnimal = [&](const std::string& selected, const std::string& dead) {
      if (isTrue(selected) && !isTrue(dead)) ++nAdjust;
    };
    int countLineAt = -1;
    for (const std::string& raw : *lines) {
      std::string line = raw;
      // The count line and the Analysis lines are copied through unchanged. Only lines of thirteen
      // or more fields are treated as animals.
      if (startsWith(line, "Number")) {
        countLineAt = static_cast<int>(written.size());
      } else if (!startsWith(line, "Analysis")) {
        std::vector<std::string> f = splitTrim(line, ';');
        if (f.size() >= 13) {
          const std::string id = f[0];
          bool rejoin = false;
          // An edit takes the sex, age and location from the screen row with the same identifier;
          // with no such row, the line keeps its fields.
          if (screen.editedCount > 0 && takePending(lists.editedIDs, screen.editedCount, id)) {
            auto row = std::find_if(screen.current.begin(), screen.current.end(),
                                    [&](const SelRow& r) { return r.id == id; });
            if (row != screen.current.end()) {
              f[3] = std::to_string(sexCodeOfLetter(row->sex));
              f[9] = row->age;
              f[12] = row->location;
              rejoin = true;
            }
          }
          if (screen.addedCount > 0 && takePending(lists.addedIDs, screen.addedCount, id)) {
            f[4] = "T";
            rejoin = true;
          }
          // The removal is applied after the addition, so an identifier pending in both ends up
          // unselected.
          if (screen.removedCount > 0 && takePending(lists.removedIDs, screen.removedCount, id)) {
            f[4] = "F";
            rejoin = true;
          }
          if (rejoin) {
            // Only a rewritten line has its location padded to nine characters; untouched lines
            // keep their text.
            if (f[12].size() < 9) f[12].append(9 - f[12].size(), ' ');
            line = joinFields(f);
          }
          // An animal counts towards nAdjust when field 4 is true and field 5, the dead flag, is
          // not.
          countAnimal(f[4], f[5]);
          // emplace keeps the first line of a repeated identifier, so parent lookups point at that
          // line.
          positions.emplace(trim(id), written.size());
        }
      }
      written.push_back(line);
    }

    // The new animals: what is still pending in addedIDs and was created in
    // the creation window. The engine looks parents up on earlier lines
    // only, so parents among them are written before their offspring.
    std::vector<const CreateRow*> pending;
    for (const std::string& id : lists.addedIDs)
      if (!id.empty())
        if (const CreateRow* r = grid.findCreated(id)) pending.push_back(r);
    // Each pass writes one animal: the first pending row whose sire and dam are not other pending
    // rows. If child Y names a pending sire X, X goes first.
    while (!pending.empty()) {
      auto isPendingId = [&](const std::string& parent, const CreateRow* self) {
        return std::any_of(pending.begin(), pending.end(), [&](const CreateRow* p) {
          return p != self && p->cells[kColID] == trim(parent);
        });
      };
      auto next = std::find_if(pending.begin(), pending.end(), [&](const CreateRow* r) {
        return !isPendingId(r->cells[kColSire], r) && !isPendingId(r->cells[kColDam], r);
      });
      // A loop in the parentage: written in creation order, the engine refuses it.
      if (next == pending.end()) next = pending.begin();
      const CreateRow& r = **next;
      const auto& c = r.cells;
      // The numbers written into a line run one below its index in written: this row's number is
      // written.size() - 1, and a parent at index 5 is given 4.
      const int own = static_cast<int>(written.size()) - 1;
      std::string line = c[kColID] + ";";
      int parentLines[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        const std::string& text = c[k == 0 ? kColSire : kColDam];
        const std::string parent = trim(text);
        auto found = positions.find(parent);
        int m = -1;
        if (found == positions.end()) {
          for (size_t q = 0; q < pending.size(); ++q)
            if (pending[q] != &r && pending[q]->cells[kColID] == parent) {
              m = static_cast<int>(q);
              break;
            }
        }
        if (found != positions.end()) {
          line += text + ";";
          parentLines[k] = static_cast<int>(found->second) - 1;
        } else if (m >= 0 && !parent.empty()) {
          line += text + ";";
          parentLines[k] = own + m;
        } else {
          line += parent == "WILD" ? "  WILD;" : "   UNK;";
        }
      }
      const std::string dead = c[kColLiving] == "Alive" ? "F" : "T";
      // The fields follow the layout read above: sex at 3, selected at 4, dead at 5, own number at
      // 6, parent lines at 7 and 8, age at 9 and location at 12.
      line += std::to_string(sexCodeOfChoice(c[kColSex])) + ";T;" + dead + ";" + std::to_string(own) + ";" +
              std::to_string(parentLines[0]) + ";" + std::to_string(parentLines[1]) + ";";
      line += c[kColAge] + ";" + c[kColBirth] + ";" + c[kColDeath] + ";" + c[kColLocation] + ";";
      line += "UNK   ;    ";
      takePending(lists.addedIDs, screen.addedCount, c[kColID]);
      countAnimal("T", dead);
      positions.emplace(c[kColID], written.size());
      written.push_back(line);
      pending.erase(next);
      ++out.written;
    }
    if (countLineAt >= 0) {
      // The engine would refuse the new animals only once it runs: refuse
      // them now, in its words, and write nothing.
      const long long count = countOf(written[size_t(countLineAt)]) + out.written;
      // The check runs only when the file has a count line. The count is clamped to INT_MAX for
      // the message's integer argument.
      if (count > kincalc::kMaxAnimals)
        return refuse(textio::format(kincalc::kAnimalCountRefusal, static_cast<int>(std::min<long long>(count, INT_MAX)),
                                     kincalc::kMaxAnimals));
      written[size_t(countLineAt)] = countLine(written[size_t(countLineAt)], out.written);
    }

    std::string content;
    for (const std::string& l : written) content += l + "\r\n";
    std::string error;
    if (!textio::atomicReplace(path, content, &error))
      return refuse("The batch input file " + path + " cannot be written: " + error);
    out.rewritten = true;
  }

  // nAdjust is clamped to 32767, the largest value of its 16-bit type.
  model.nAdjust = static_cast<int16_t>(std::min(nAdjust, 32767));
  model.selectionFlag = screen.chkSelect;
  lists.emptyPending();
  screen.addedCount = screen.removedCount = screen.editedCount = 0;
  out.ok = true;
  return out;
}

}  // namespace genetics
