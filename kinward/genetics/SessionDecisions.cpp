/*
 * Applies removals, matings and pairings to the library session. When the answer is usable, it
 * records them in the model's identifier lists, the window's counters and the latest population
 * figures. Rejected or short answers leave all of that unchanged.
 */
#include "genetics/SessionDecisions.h"

#include "genetics/BatchInput.h"
#include "textio.h"

namespace genetics {

std::vector<std::string> answerValues(const std::string& answer) {
  // The answer's first eight characters are skipped before splitting; a shorter answer gives no
  // values.
  if (answer.size() < 8) return {};
  return splitTrim(std::string_view(answer).substr(8), ';');
}

int SessionDecisions::indexOfID(const std::string& id) const {
  for (size_t i = 0; i < model_.individuals.size(); ++i)
    if (!model_.individuals[i].ID.empty() && model_.individuals[i].ID == id) return static_cast<int>(i);
  return -1;
}

void SessionDecisions::cullById(const std::string& id) {
  if (id.empty()) return;
  const std::string answer = session_.vbtake1(id);
  // A failed or short answer is dropped without a message, and nothing is recorded.
  if (answer.rfind("Error", 0) == 0) return;
  auto v = answerValues(answer);
  if (v.size() < 6) return;
  figures_ = {v[0], v[1], v[2], v[3], v[4], v[5]};
  window_.fokeN = textio::parseDouble(v[4]).value_or(window_.fokeN);
  TextList& culls = model_.lists.cullIDs;
  if (culls.size() == 1 && culls[0].empty()) culls[0] = id;
  else culls.push_back(id);
  const int i = indexOfID(id);
  int code = 'U';
  if (i >= 0) {
    const IndividualRec& a = model_.individuals[size_t(i)];
    // The code packs age and sex letter: age 3 with sex "M" gives 3*1000+77 = 3077. An animal not
    // in the table gives 'U' alone, which is 85.
    code = a.Age * 1000 + (a.Sex.empty() ? 'U' : static_cast<unsigned char>(a.Sex[0]));
  }
  codes_.push_back(code);
}

void SessionDecisions::addTypedMating(const std::string& sire, const std::string& dam, int16_t litter) {
  if (litter <= 0) return addTypedPairing(sire, dam);
  if (sire.empty() || dam.empty()) return;
  const int s = indexOfID(sire), d = indexOfID(dam);
  const std::string answer = session_.vbaddn(sire, dam);
  auto v = answerValues(answer);
  if (answer.rfind("Error", 0) == 0 || v.size() < 7) {
    host_.showMessage(kStrangeErrorMessage);
    return;
  }
  if (s >= 0) ++model_.individuals[size_t(s)].pairCount;
  if (d >= 0) ++model_.individuals[size_t(d)].pairCount;
  ++window_.numPairs;
  window_.numOffspring = static_cast<int16_t>(window_.numOffspring + litter);
  TextList& ids = model_.lists.pairIDs;
  IntList& n = model_.lists.pairOffspring;
  if (ids.empty() || ids[0].empty()) {
    ids = {sire, dam};
    // The second number of each pair is the running offspring offset: with nextOffspring 4 and a
    // litter of 2, the pair records {2, 4} and the offset moves to 6.
    n = {litter, window_.nextOffspring};
  } else {
    ids.insert(ids.end(), {sire, dam});
    n.insert(n.end(), {litter, window_.nextOffspring});
  }
  window_.nextOffspring = static_cast<int16_t>(window_.nextOffspring + litter);
  // Unlike a removal, the figures are read from v[1] on, with N at v[5].
  figures_ = {v[1], v[2], v[3], v[4], v[5], v[6]};
  window_.fokeN = textio::parseDouble(v[5]).value_or(window_.fokeN);
}

void SessionDecisions::addTypedPairing(const std::string& sire, const std::string& dam) {
  if (sire.empty() || dam.empty()) return;
  const int s = indexOfID(sire), d = indexOfID(dam);
  const std::string answer = session_.vbadd0(sire, dam);
  // The answer is only checked; a pairing changes neither the figures nor fokeN.
  if (answer.rfind("Error", 0) == 0 || answerValues(answer).size() < 7) {
    host_.showMessage(kStrangeErrorMessage);
    return;
  }
  if (s >= 0) ++model_.individuals[size_t(s)].pairCount;
  if (d >= 0) ++model_.individuals[size_t(d)].pairCount;
  ++window_.numPairs;
  TextList& ids = model_.lists.pairIDs;
  IntList& n = model_.lists.pairOffspring;
  if (ids.empty() || ids[0].empty()) {
    ids = {sire, dam};
    n = {0, 0};
  } else {
    ids.insert(ids.end(), {sire, dam});
    n.insert(n.end(), {0, 0});
  }
}

void SessionDecisions::clearDecisionLists() {
  // Only the removal codes and the two counts are reset; the model's cull and pair lists stay as
  // they are.
  codes_.clear();
  window_.numPairs = 0;
  window_.numOffspring = 0;
}

}  // namespace genetics
