// Builds batch input texts for the engine tests, field by field at the
// widths the main program writes.
#pragma once

#include <string>
#include <vector>

#include "engine.h"
#include "textio.h"

namespace kctest {

struct Rec {
  std::string id, sire = "WILD", dam = "WILD";
  char sex = 'M';
  char living = 'T';
  char dead = 'F';
  int age = 5, birth = 0, exit = 0;
  std::string location = "ZOO-A", localId = "L1", otherId = "other";
};

inline std::string line(const Rec& r) {
  return textio::format("%6s;%6s;%6s;%c;%c;%c;%6s;%6s;%6s;%6d;%6d;%6d;%-9s;%6s;%s", r.id.c_str(), r.sire.c_str(),
                        r.dam.c_str(), r.sex, r.living, r.dead, "", "", "", r.age, r.birth, r.exit,
                        r.location.c_str(), r.localId.c_str(), r.otherId.c_str());
}

// count: the header's animal count; by default the number of records.
inline constexpr int kRecordCount = -1000000;
inline std::string batch(const std::vector<Rec>& recs, int year = 2000, int count = kRecordCount) {
  std::string s = textio::format("Analysis date: 31/12/%04d\r\nNumber of animals: %5d\r\n", year,
                                 count == kRecordCount ? static_cast<int>(recs.size()) : count);
  for (const Rec& r : recs) s += line(r) + "\r\n";
  return s;
}

// An analysis of a batch text up to (not including) the kinship phase.
inline void prepare(kincalc::Analysis& a, const std::string& text) {
  kincalc::setConsole(nullptr);
  kincalc::readBatchInput(a, text);
  kincalc::findFounders(a);
  kincalc::readVxTexts(a, nullptr, nullptr);
  kincalc::normaliseStatus(a);
}

// Table number of the animal with this identifier (blanks ignored), or -1.
inline int find(const kincalc::Analysis& a, const std::string& id) {
  for (int i = 1; i <= a.count; ++i) {
    std::string s;
    for (const char* p = a.animal(i).id; *p; ++p)
      if (*p != ' ') s.push_back(*p);
    if (s == id) return i;
  }
  return -1;
}

}  // namespace kctest
