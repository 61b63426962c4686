/*
 * Turns the options window's control states into the option letters of the analysis engine and of
 * the library, and turns saved letters back into controls. composeFlags checks the gene-drop and
 * litter texts first and builds letters only when both pass. acceptOptions wraps it, writes the
 * letters into the model and rewrites the texts as the numbers used. controlsFromFlags reverses
 * the mapping when a project loads. validKincalcFlags and validKinlibFlags accept only the letter
 * order composeFlags emits, with the same number ranges.
 */
#include "genetics/GenesOptions.h"

#include <climits>
#include <cmath>
#include <regex>

#include "textio.h"

namespace genetics {

std::optional<int> genedropIterations(std::string_view text) {
  auto v = textio::parseDouble(text);
  // NaN compares false against both bounds, so isfinite is what refuses it. The range test runs
  // before the floor, so 0.9 is refused while 30000.9 passes and becomes 30000.
  if (!v || !std::isfinite(*v) || *v < 1 || *v > 30000) return std::nullopt;
  return static_cast<int>(std::floor(*v));
}

// An empty text counts as kept, so a cleared box comes back empty.
bool keepsGenedropText(std::string_view text) { return text.empty() || genedropIterations(text).has_value(); }

std::optional<int16_t> parseLitterSize(std::string_view text) {
  auto v = textio::parseInt(text);
  if (!v || *v < 1 || *v > kMaxLitterSize) return std::nullopt;
  return static_cast<int16_t>(*v);
}

std::optional<int16_t> offspringPerMating(std::string_view options) {
  int16_t n = 1;
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i] != 'L' && options[i] != 'l') continue;
    // The number begins two characters after the L, skipping the one right after it. An L with at
    // most one character after it is refused.
    if (i + 2 >= options.size()) return std::nullopt;
    std::string_view rest = options.substr(i + 2);
    // Leading white space is skipped, so "L= 3" reads as 3.
    while (!rest.empty() && std::string_view(" \t\r\n\v\f").find(rest.front()) != std::string_view::npos)
      rest.remove_prefix(1);
    size_t used = 0;
    const long long v = textio::leadingInt(rest, &used);
    // Here used is 0 when no digit follows. The bounds keep the cast to int16_t exact. Each later
    // L overrides an earlier one, so "L=2L=4" gives 4.
    if (used == 0 || v < INT16_MIN || v > INT16_MAX) return std::nullopt;
    n = static_cast<int16_t>(v);
  }
  return n;
}

std::optional<OptionFlags> composeFlags(const OptionControls& c, std::string* message) {
  std::optional<int> iterations;
  // The gene-drop text is checked only when its box is ticked, and before the litter. When both
  // texts are bad, the gene-drop message is the one shown.
  if (c.chkGenedrop) {
    iterations = genedropIterations(c.txtGenedrop);
    if (!iterations) {
      if (message) *message = kGenedropMessage;
      return std::nullopt;
    }
  }
  auto litter = parseLitterSize(c.txtLitter);
  if (!litter) {
    if (message) *message = kLitterMessage;
    return std::nullopt;
  }

  OptionFlags f;
  auto both = [&](const char* letter) {
    f.kincalcFlags += letter;
    f.kinlibFlags += letter;
  };
  if (c.chkFounders) both("F");
  if (c.chkUNKWILD) both("U");
  // X is added when the non-selected box is unticked, and only to kincalcFlags. The library
  // letters never carry X.
  if (!c.chkNonSel) f.kincalcFlags += "X";
  if (c.chkPairDead) both("D");
  if (c.chkInputRelat) both("R");
  if (c.chkInputKin) both("K");
  // The litter goes only into kinlibFlags, and only when it is not 1, so a default litter leaves
  // the library letters without it.
  if (*litter != 1) f.kinlibFlags += "l=" + std::to_string(*litter);
  f.litterSize = *litter;
  // For example, founders ticked, non-selected unticked, litter 2 and gene drop 100 give
  // kincalcFlags "FXi=100" and kinlibFlags "Fl=2i=100".
  if (iterations) both(("i=" + std::to_string(*iterations)).c_str());
  return f;
}

OptionControls controlsFromFlags(const std::string& kincalcFlags, const std::string& kinlibFlags,
                                 OptionControls c) {
  // Only kincalcFlags is searched. Its numeric part holds only digits and '=', so a matching
  // letter is a set flag.
  auto has = [&](const char* s) { return kincalcFlags.find(s) != std::string::npos; };
  c.chkFounders = has("F");
  c.chkUNKWILD = has("U");
  c.chkNonSel = !has("X");
  c.chkPairDead = has("D");
  c.chkInputRelat = has("R");
  c.chkInputKin = has("K");
  // The litter text changes only when kinlibFlags has an 'l'. Without "l=" and digits after it,
  // the text becomes empty; for example, "Fl=12" gives "12".
  if (kinlibFlags.find('l') != std::string::npos) {
    size_t at = kinlibFlags.find("l=");
    size_t used = 0;
    long long v = at == std::string::npos ? 0 : textio::leadingInt(std::string_view(kinlibFlags).substr(at + 2), &used);
    c.txtLitter = used ? std::to_string(v) : std::string();
  }
  if (has("i")) {
    c.chkGenedrop = true;
    // In kincalcFlags the only '=' is the one after i, so "FXi=250" gives "250". The library's own
    // "i=" is not read.
    size_t eq = kincalcFlags.find('=');
    c.txtGenedrop = eq == std::string::npos ? std::string() : kincalcFlags.substr(eq + 1);
  }
  return c;
}

namespace {

bool inRange(const std::string& digits, long long lo, long long hi) {
  auto v = textio::parseInt(digits);
  return v && *v >= lo && *v <= hi;
}

}  // namespace

bool validKincalcFlags(std::string_view flags) {
  // regex_match must cover the whole text, so the letters must come in this order. Five digits can
  // still give 0 or more than 30000, which inRange then refuses, as with "i=00000".
  static const std::regex re("F?U?X?D?R?K?(?:i=([0-9]{1,5}))?");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(flags.begin(), flags.end(), m, re)) return false;
  return !m[1].matched || inRange(m[1].str(), 1, 30000);
}

bool validKinlibFlags(std::string_view flags) {
  // The library letters take the litter before the iterations and have no X.
  static const std::regex re("F?U?D?R?K?(?:l=([0-9]{1,5}))?(?:i=([0-9]{1,5}))?");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(flags.begin(), flags.end(), m, re)) return false;
  if (m[1].matched && !inRange(m[1].str(), 1, kMaxLitterSize)) return false;
  return !m[2].matched || inRange(m[2].str(), 1, 30000);
}

OptionsAccept acceptOptions(const OptionControls& c, GenesModel& model, bool genesDone) {
  OptionsAccept r;
  auto f = composeFlags(c, &r.message);
  if (!f) return r;
  // The comparison uses the model's letters before they are overwritten below. A litter change
  // alters kinlibFlags, so it counts as a change.
  const bool changed = f->kincalcFlags != model.kincalcFlags || f->kinlibFlags != model.kinlibFlags;
  model.kincalcFlags = f->kincalcFlags;
  model.kinlibFlags = f->kinlibFlags;
  model.litterSize = f->litterSize;
  // The boxes keep the numbers as they are used, so that the window shows
  // what runs and the project file gives back the same texts; a cleared
  // gene-drop box keeps a count it holds, and nothing for any other text.
  r.kept = c;
  r.kept.txtLitter = std::to_string(f->litterSize);
  const auto iterations = genedropIterations(c.txtGenedrop);
  r.kept.txtGenedrop = iterations ? std::to_string(*iterations) : std::string();
  r.accepted = true;
  // A rerun is asked for only when the letters changed and results already exist.
  r.rerun = changed && genesDone;
  return r;
}

}  // namespace genetics
