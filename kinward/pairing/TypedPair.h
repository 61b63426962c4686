// The typed-pair window as plain data: the sire's and the dam's identifiers
// as the user types them, the what-if of their mating against the genetics
// window's summary on show (evaluated on every change, changing nothing in
// the session), and the acceptance of the pair as a mating or a pairing only
// through the pairing screens.
//
// An evaluation holds for the texts it was made of: emptying a box, or a text
// longer than the library's IDs, clears it, so an acceptance only ever hands
// on a pair the library has just evaluated.
#pragma once

#include <map>
#include <string>

namespace pairing {

class PairingModel;

inline constexpr const char* kInvalidPairMessage = "Please select a valid pairing!";

class TypedPair {
 public:
  explicit TypedPair(PairingModel& pairing);

  // Text1 (sire) or Text2 (dam) changed: the pair is evaluated when both
  // hold an identifier the library can take, else the evaluation is cleared.
  void textChanged(const std::string& sire, const std::string& dam);
  // The what-if of the pair; true when the library evaluated it.
  bool tryTypedPair(const std::string& sire, const std::string& dam);
  // "Create offspring" (and Enter in either box), "Pair only": the pair on
  // show is accepted when it was evaluated, else the user is told. True when
  // a pair was booked.
  bool cmdAcceptMating_Click();
  bool cmdAcceptPair_Click();

  std::string Text1, Text2;
  bool validPair = false;
  // "lblMateF", "lblMateGD", "lblMateDGD", "lblMateGV", "lblMateDGV",
  // "lblMatefge", "lblMateDfge".
  std::map<std::string, std::string> labels;

 private:
  void clearEvaluation();
  bool accept(bool withOffspring);

  PairingModel& pairing_;
};

}  // namespace pairing
