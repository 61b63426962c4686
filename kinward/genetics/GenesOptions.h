// The genetics options: the controls of the options window turned into the
// option letters of the analysis engine (kincalcFlags) and of the library
// session (kinlibFlags), and the litter size of an accepted mating; and the
// letters turned back into the controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "genetics/GenesRecords.h"

namespace genetics {

inline constexpr const char* kGenedropMessage =
    "Please enter a number between 1 and 30000 for the gene drop simulation to run.";
// A library session has room for 500 hypothetical offspring in all (its
// animal table's headroom), so no larger litter can ever be booked: the
// library would add what fits and refuse the rest.
inline constexpr int16_t kMaxLitterSize = 500;
inline constexpr const char* kLitterMessage =
    "Please enter a whole number between 1 and 500 for the litter size.";

// The states of the options window's controls that feed the letters.
struct OptionControls {
  bool chkFounders = false;
  bool chkNonSel = false;
  bool chkPairDead = false;
  bool chkInputRelat = false;
  bool chkInputKin = false;
  bool chkUNKWILD = false;
  bool chkGenedrop = false;
  std::string txtGenedrop;
  std::string txtLitter = "1";
};

struct OptionFlags {
  std::string kincalcFlags;
  std::string kinlibFlags;
  int16_t litterSize = 1;
};

// The gene-drop iteration count of the text: a number from 1 to 30000, its
// whole part taken; nullopt otherwise.
std::optional<int> genedropIterations(std::string_view text);

// Whether a saved gene-drop text is one the options can hold: a count
// genedropIterations takes, or nothing. With the box cleared OK accepts any
// text but keeps only a count; the rest means nothing and could not all be
// written back as typed.
bool keepsGenedropText(std::string_view text);

// The litter size of the text: a whole number from 1 to kMaxLitterSize;
// nullopt otherwise (the library and the pairing screens must agree on it).
std::optional<int16_t> parseLitterSize(std::string_view text);

// The offspring a library session opened with these option letters adds per
// mating, read as the library reads them: the whole number that starts two
// characters after the last L (either case), 1 without an L. Nullopt where
// the library refuses the letters (an L without a 16-bit number).
std::optional<int16_t> offspringPerMating(std::string_view options);

// Letters F, U, X, D, R, K (in that order), then "l=" and the litter, then
// "i=" and the iterations. Nullopt, with *message, when a text is refused.
std::optional<OptionFlags> composeFlags(const OptionControls& c, std::string* message);

// The window's load: check boxes from the letters, the litter text from
// "l=" in kinlibFlags, the gene drop from "i" in kincalcFlags. Controls the
// letters say nothing about keep their current state.
OptionControls controlsFromFlags(const std::string& kincalcFlags, const std::string& kinlibFlags,
                                 OptionControls current);

// Whether saved letters are letters this program composes, so that nothing
// else reaches the engine's command line or the library.
bool validKincalcFlags(std::string_view flags);
bool validKinlibFlags(std::string_view flags);

struct OptionsAccept {
  bool accepted = false;   // false: show message, the window stays open
  std::string message;
  bool rerun = false;      // the letters changed while an analysis exists
  OptionControls kept;     // when accepted: the controls to keep
};

// The OK button: checks the texts, composes the letters into model and says
// whether the analysis has to run again. Accepted, the texts are kept as the
// numbers used ("007" as "7", a gene drop of 250.7 as "250"), and a cleared
// gene-drop box's text only when it is a count. A refused text changes
// nothing: the model keeps its letters and the caller its former controls.
OptionsAccept acceptOptions(const OptionControls& c, GenesModel& model, bool genesDone);

}  // namespace genetics
