/*
 * Evaluates a sire and dam typed by the user through the pairing model's session, and books the
 * pair. textChanged stores both texts and evaluates them. tryTypedPair fills the figure labels
 * from the library's answer, or clears them. accept books the stored texts only while validPair
 * holds.
 */
#include "pairing/TypedPair.h"

#include "genetics/BatchInput.h"
#include "pairing/PairingModel.h"

namespace pairing {

TypedPair::TypedPair(PairingModel& pairing) : pairing_(pairing) {
  clearEvaluation();
  // Set after clearEvaluation, so the window opens with this caption; any later clear puts back
  // "GV = ".
  labels["lblMateGV"] = "GV =";   // the window's design caption
}

void TypedPair::clearEvaluation() {
  validPair = false;
  labels = {{"lblMateF", "F = "},       {"lblMateGD", "GD = "},   {"lblMateDGD", "GD = "},
            {"lblMateGV", "GV = "},     {"lblMateDGV", "GV = "},  {"lblMatefge", "fge = "},
            {"lblMateDfge", "fge = "}};
}

void TypedPair::textChanged(const std::string& sire, const std::string& dam) {
  Text1 = sire;
  Text2 = dam;
  // An earlier evaluation belongs to other texts: without a pair the library
  // can evaluate, nothing stays acceptable.
  if (!sendableId(sire) || !sendableId(dam)) {
    clearEvaluation();
    return;
  }
  tryTypedPair(sire, dam);
}

bool TypedPair::tryTypedPair(const std::string& sire, const std::string& dam) {
  if (!sendableId(sire) || !sendableId(dam)) {
    clearEvaluation();
    return false;
  }
  const std::string answer = pairing_.session().tryn(sire, dam);
  // The answer's first eight characters are skipped before splitting on ';'. An answer shorter
  // than eight characters gives no fields, so the size check below rejects it.
  const std::vector<std::string> v =
      answer.size() >= 8 ? genetics::splitTrim(std::string_view(answer).substr(8), ';') : std::vector<std::string>{};
  // An answer that starts with "Error", or has fewer than four fields, leaves nothing acceptable.
  if (answer.rfind("Error", 0) == 0 || v.size() < 4) {
    clearEvaluation();
    return false;
  }
  validPair = true;
  labels["lblMateF"] = "F = " + v[0];
  // The remaining labels come from the fields together with the pairing model's own labels.
  mateFigures(v, pairing_.labels, labels);
  return true;
}

bool TypedPair::accept(bool withOffspring) {
  if (!validPair) {
    pairing_.host().showMessage(kInvalidPairMessage);
    return false;
  }
  // Books the texts stored by the last textChanged, which are the ones the current evaluation was
  // made of.
  return withOffspring ? pairing_.acceptTypedMating(Text1, Text2) : pairing_.acceptTypedPairing(Text1, Text2);
}

bool TypedPair::cmdAcceptMating_Click() { return accept(true); }
bool TypedPair::cmdAcceptPair_Click() { return accept(false); }

}  // namespace pairing
