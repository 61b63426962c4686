// Command line and console of a run.
#include <cctype>
#include <climits>
#include <cstdio>

#include "engine.h"
#include "textio.h"

namespace kincalc {

namespace {

std::FILE* gConsole = stdout;

// The decimal value of an option letter: it starts two characters after the
// letter. A value that can't be read leaves the setting as it was; one out of
// the setting's range is held at the range's end.
bool optionValue(const std::string& word, size_t letter, long long lo, long long hi, long long& value) {
  size_t start = letter + 2;
  if (start > word.size()) {
    // The word goes into the marker's status line: no control characters.
    std::string shown = word;
    for (char& c : shown)
      if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    errexit(textio::format("Error: Cannot read a value after option %c in %s.",
                           std::toupper(static_cast<unsigned char>(word[letter])), shown.c_str()));
  }
  std::string_view rest(word.data() + start, word.size() - start);
  size_t i = 0;
  while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) negative = rest[i++] == '-';
  if (i >= rest.size() || !std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
  long long v = 0;
  for (; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i) {
    v = v * 10 + (rest[i] - '0');
    if (v > hi + 1LL) v = hi + 1LL;  // saturate; keeps clear of overflow
  }
  if (negative) v = -v;
  value = v < lo ? lo : (v > hi ? hi : v);
  return true;
}

}  // namespace

void setConsole(std::FILE* f) { gConsole = f; }

void say(const std::string& text) {
  if (!gConsole) return;
  std::fputs(text.c_str(), gConsole);
  std::fputc('\n', gConsole);
  std::fflush(gConsole);
}

void sayRaw(const std::string& text) {
  if (!gConsole) return;
  std::fputs(text.c_str(), gConsole);
  std::fflush(gConsole);
}

RunSettings parseCommandLine(int argc, const char* const argv[]) {
  RunSettings s;
  if (argc > 1) s.baseName = argv[1];
  // The base name names files in the working folder: one plain file name.
  if (!textio::isValidProjectName(s.baseName))
    errexit("Error: Cannot use the project name as a file name.");
  for (int w = 2; w < argc; ++w) {
    std::string word = argv[w] ? argv[w] : "";
    for (size_t p = 0; p < word.size(); ++p) {
      long long v = 0;
      switch (std::toupper(static_cast<unsigned char>(word[p]))) {
        case 'X': s.allAnimals = false; break;
        case 'D': s.deadAnimals = true; break;
        case 'F': s.foundersCounted = true; break;
        case 'M': s.mFlag = true; break;
        case 'R': s.baselineMode = 2; break;
        case 'K': s.baselineMode = 1; break;
        case 'U': s.unknowns = 1; break;
        case 'L':
          if (optionValue(word, p, SHRT_MIN, SHRT_MAX, v)) s.lValue = static_cast<int16_t>(v);
          break;
        case 'I':
          if (optionValue(word, p, INT_MIN, INT_MAX, v)) s.iterations = static_cast<int32_t>(v);
          break;
        default: break;
      }
    }
  }
  return s;
}

}  // namespace kincalc
