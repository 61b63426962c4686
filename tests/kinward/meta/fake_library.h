// A recording stand-in of the library's subpopulation calls: it issues
// handles as the library does (once each per session, at most 100), answers
// a GD that tells memberships apart, and can open a new session.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "meta/MetaModel.h"

namespace metatest {

struct Call {
  std::string what;   // "add", "modify", "stats"
  int handle = -1;
  std::vector<std::int16_t> flags;
};

class FakeLibrary : public meta::SubpopLibrary {
 public:
  std::vector<Call> calls;
  std::map<int, std::vector<std::int16_t>> held;  // handle -> membership the library holds
  int next = 0;
  std::string statsAnswer = "Results: GDt=0.5000;weightedGDw=0.5000;Fst=0.0000;MKw=0.5000;MKb=0.0000 {0.5000 0.5000}";
  std::string forcedAdd;  // answered by the next addpop instead, when set
  double gdShift = 0;     // added to every GD answered (another analysis's figures)

  std::string answer(int h, const std::vector<std::int16_t>& f) const {
    int n = 0;
    for (auto v : f) n += v != 0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Results: popIndex=%d;GD=%.4f;N=%.4f", h, n ? 1.0 - 0.5 / n + gdShift : 0.0,
                  static_cast<double>(n));
    return buf;
  }
  std::string addpop(const std::vector<std::int16_t>& f) override {
    calls.push_back({"add", next, f});
    if (!forcedAdd.empty()) {
      std::string a = forcedAdd;
      forcedAdd.clear();
      return a;
    }
    if (next >= 100) return "Error: Too many subpops.";
    held[next] = f;
    return answer(next++, f);
  }
  std::string modifypop(std::int16_t h, const std::vector<std::int16_t>& f) override {
    calls.push_back({"modify", h, f});
    if (h < 0 || h >= next)
      return "Error: " + std::to_string(h) + " is not a valid subpop index. Last subpop is " + std::to_string(next - 1);
    held[h] = f;
    return answer(h, f);
  }
  std::string getpopstats(const std::vector<std::int16_t>& f) override {
    calls.push_back({"stats", -1, f});
    return statsAnswer;
  }
  // The session is closed and opened again.
  void renew() {
    next = 0;
    held.clear();
  }
  std::vector<std::string> trace() const {
    std::vector<std::string> t;
    for (const Call& c : calls) t.push_back(c.what + " " + std::to_string(c.handle));
    return t;
  }
};

// Flags of the given individuals among n.
inline std::vector<std::int16_t> flagsOf(int n, std::initializer_list<int> ks) {
  std::vector<std::int16_t> f(static_cast<std::size_t>(n), 0);
  for (int k : ks) f[static_cast<std::size_t>(k - 1)] = 1;
  return f;
}

}  // namespace metatest
