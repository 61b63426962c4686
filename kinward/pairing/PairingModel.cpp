/*
 * Keeps the state of the pairing and removal screens over the genetics workspace's records and
 * library session. That state covers the two mate lists (males and unknowns, females and
 * unknowns), the removal list and their sort headings, the preview and summary label texts, and
 * the decision ledgers listOffspring, offspringIds and listCulled. These ledgers are kept beside
 * the workspace's pairIDs, pairOffspring and cullIDs. A booking goes through the session;
 * refreshTable then reads each animal's figures back and refill rebuilds and re-sorts the lists,
 * with host_.changed redrawing. agesOffspring_ and agesCulls_ record what the age tables currently
 * hold, so settling moves only differences.
 */
#include "pairing/PairingModel.h"

#include <algorithm>
#include <cmath>

#include "genetics/BatchInput.h"
#include "genetics/GenesOptions.h"
#include "genetics/ResultReaders.h"
#include "kinlib.h"
#include "shell/Helpers.h"
#include "textio.h"

namespace pairing {

using genetics::IndividualRec;

std::string fixed(double value, int decimals) { return genetics::formatFixed(value, decimals); }

// Rounding before formatting puts halves on the even digit. Example: now 0.625 and shown 0.5 with
// 2 decimals give 0.125, which scales to 12.5, rounds to 12 and prints 0.12.
std::string difference(float now, float shown, int decimals) {
  const float scale = static_cast<float>(std::pow(10.0, decimals));
  // nearbyint rounds halves to the even digit in the default rounding mode.
  const float rounded = std::nearbyint((now - shown) * scale) / scale;
  return fixed(rounded, decimals);
}

// An identifier reaches the library only when it is non-empty and fits its KINLIB_MAX_ID_LENGTH
// room.
bool sendableId(const std::string& id) { return !id.empty() && id.size() <= KINLIB_MAX_ID_LENGTH; }

namespace {

// Reads the number after a fixed-length caption prefix, e.g. prefix 5 skips "GD = " in "GD =
// 0.9512". A missing label, or one no longer than its prefix, counts as 0.
float captionValue(const std::map<std::string, std::string>& captions, const std::string& name, size_t prefix) {
  auto it = captions.find(name);
  if (it == captions.end() || it->second.size() <= prefix) return 0.0f;
  return kw::ToSingle(std::string_view(it->second).substr(prefix));
}

}  // namespace

// Takes a trial answer's values (1 GD, 2 GV, 3 fge) and writes each figure and its change against
// the summary captions. summary and into may be the same map, as previewMating passes, because the
// summary labels read (lblGD, lblMeanF, lblfge) are never written here.
void mateFigures(const std::vector<std::string>& v, const std::map<std::string, std::string>& summary,
                 std::map<std::string, std::string>& into) {
  // Fewer than four values leaves every mate label as it was.
  if (v.size() < 4) return;
  into["lblMateGD"] = "GD = " + fixed(kw::ToDouble(v[1]), 4);
  into["lblMateDGD"] = "GD = " + difference(kw::ToSingle(v[1]), captionValue(summary, "lblGD", 5), 4);
  into["lblMateGV"] = "GV = " + fixed(kw::ToDouble(v[2]), 4);
  // The GV change is measured against lblMeanF, the caption that populationSummary writes as "GV =
  // ".
  into["lblMateDGV"] = "GV = " + difference(kw::ToSingle(v[2]), captionValue(summary, "lblMeanF", 5), 4);
  into["lblMatefge"] = "fge = " + fixed(kw::ToDouble(v[3]), 2);
  into["lblMateDfge"] = "fge = " + difference(kw::ToSingle(v[3]), captionValue(summary, "lblfge", 6), 2);
}

namespace {

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The values after "Results:", split at ";" and trimmed.
std::vector<std::string> answerValues(const std::string& answer) {
  // Eight is the length of "Results:". The blank after it is removed by the trim of each value.
  if (answer.size() < 8) return {};
  return genetics::splitTrim(std::string_view(answer).substr(8), ';');
}

std::vector<Heading> headings(std::initializer_list<const char*> captions) {
  std::vector<Heading> h;
  // Every heading starts with tag "0", the same tag closeScreens restores for a fresh project.
  for (const char* c : captions) h.push_back({c, "0"});
  return h;
}

bool isMale(char c) { return c == 'M' || c == 'm'; }
bool isFemale(char c) { return c == 'F' || c == 'f'; }
bool isUnknown(char c) { return c == 'U' || c == 'u'; }

// The sex-and-age code of a removal: age class x 1000 + the sex letter's code.
int cullCode(const IndividualRec& a) {
  // Example: age 3 with sex "F" gives 3 × 1000 + 70 = 3070, which changeAges splits back into 3
  // and 'F'. An empty sex gives age × 1000 alone, and changeAges spreads that over both sexes.
  return a.Age * 1000 + (a.Sex.empty() ? 0 : static_cast<unsigned char>(a.Sex[0]));
}

}  // namespace

PairingModel::PairingModel(GenesModel& model, GenesWindowState& window, KinlibSession& session,
                           DemographyLink& demog, kw::OverviewLabels& overview, PairingHost& host)
    : model_(model), window_(window), session_(session), demog_(demog), overview_(overview), host_(host) {
  // Both mate lists share one heading layout. Column 1 is the ranking measure, renamed by
  // chooseMeasure.
  lblMate1 = headings({"Studbk. #", "mk", "%Known", "age", "location"});
  lblMate2 = lblMate1;
  lblCullCurrent = headings(
      {"Studbk. #", "Sex", "mk", "kv", "GU", "P(Lost)", "FOKE", "Rel mk", "%Known", "Age", "Location"});
  designLabels();
}

void PairingModel::designLabels() {
  // The summary captions are cleared as well; they stay empty until fillMateLists or a booking
  // writes them again.
  labels.clear();
  for (const char* n : {"lblMateF", "lblMateKnown", "lblMateDKnown", "lblMateGD", "lblMateDGD", "lblMateGV",
                        "lblMateDGV", "lblMatefge", "lblMateDfge"})
    labels[n] = "";
  labels["lblCullKnown"] = labels["lblCullDKnown"] = "% Known =";
  labels["lblCullGD"] = labels["lblCullDGD"] = "GD =";
  labels["lblCullGV"] = labels["lblCullDGV"] = "GV =";
  labels["lblCullFGE"] = labels["lblCullDFGE"] = "fge =";
  previewedSire.clear();
  previewedDam.clear();
  previewedCull.clear();
}

// Two records are the loader's empty first and last slots alone, so the model can be ready with no
// animal to list.
bool PairingModel::ready() const { return window_.libOpen && model_.individuals.size() >= 2; }

bool PairingModel::booked(const std::string& answer, long alertsBefore) const {
  // Callers read alertCount just before the library call. An alert raised during the call means
  // the library showed its own message, so the answer is not taken as a booking.
  return startsWith(answer, "Results: ") && session_.alertCount() == alertsBefore;
}

int PairingModel::indexOfID(const std::string& id) const {
  for (size_t i = 0; i < model_.individuals.size(); ++i)
    if (model_.individuals[i].ID == id && !(i == 0 && id.empty())) return static_cast<int>(i);
  return -1;
}

// ------------------------------------------------------------------ lists

float PairingModel::largestMK() const {
  // Zero when there are no animals or all have MK 0; the lists then show NA for Rel mk.
  float m = 0;
  for (size_t i = 1; i + 1 < model_.individuals.size(); ++i) m = std::max(m, model_.individuals[i].MK);
  return m;
}

std::string PairingModel::cellText(const IndividualRec& a, const std::string& measure, float maxMK) const {
  if (measure == "mk") return fixed(a.MK, 3);
  if (measure == "kv") return fixed(a.KV, 3);
  if (measure == "GU") return fixed(a.GUAll, 3);
  if (measure == "P(Lost)") return fixed(a.PrLoss, 3);
  if (measure == "FOKE") return fixed(a.FOKE, 2);
  if (measure == "Rel mk") return maxMK == 0 ? "NA" : fixed(a.MK / maxMK, 3);
  // A measure not listed gives an empty cell.
  return "";
}

void PairingModel::fillMateGrids() {
  const std::string measure = lblMate1[1].caption;
  // The largest MK is needed only for Rel mk, so any other measure skips the pass over the
  // records.
  const float maxMK = measure == "Rel mk" ? largestMK() : 0.0f;
  // While set, mateRowChanged previews nothing, so row changes caused by the rebuild do not reach
  // the library.
  window_.fillingMateLists = true;
  VSMate1.clear();
  VSMate2.clear();
  for (size_t i = 1; i + 1 < model_.individuals.size(); ++i) {
    const IndividualRec& a = model_.individuals[i];
    const char sex = a.Sex.empty() ? ' ' : a.Sex[0];
    std::string value = cellText(a, measure, maxMK);
    // An animal with MK exactly 0.5 shows "---" for every measure but mk itself.
    if (a.MK == 0.5f && measure != "mk") value = "---";
    // An unknown-sex animal's age gets a U in front, e.g. "U2".
    const std::string age = isUnknown(sex) ? "U" + std::to_string(a.Age) : std::to_string(a.Age);
    const std::vector<std::string> row = {a.ID, value, fixed(a.Known * 100.0, 1), age, a.Location};
    // An unknown-sex animal goes into both lists, so it can be chosen as sire or as dam. Red marks
    // an animal already in a booked pair.
    if (isMale(sex) || isUnknown(sex)) {
      VSMate1.rows.push_back(row);
      VSMate1.red.push_back(a.pairCount > 0);
    }
    if (isFemale(sex) || isUnknown(sex)) {
      VSMate2.rows.push_back(row);
      VSMate2.red.push_back(a.pairCount > 0);
    }
  }
  // Each current row goes back to the first, or to -1 for an empty list, as previewMating's bounds
  // checks expect.
  for (ListGrid* g : {&VSMate1, &VSMate2}) g->current = g->rows.empty() ? -1 : 0;
  window_.fillingMateLists = false;
}

void PairingModel::fillCullGrid() {
  const float maxMK = largestMK();
  window_.fillingCullList = true;
  VSCullCurrent.clear();
  for (size_t i = 1; i + 1 < model_.individuals.size(); ++i) {
    const IndividualRec& a = model_.individuals[i];
    std::vector<std::string> row = {a.ID, a.Sex, fixed(a.MK, 3)};
    // At MK 0.5 or more, the five figures from kv to Rel mk are each shown as "---+".
    if (a.MK >= 0.5f) {
      row.insert(row.end(), 5, "---+");
    } else {
      row.insert(row.end(), {fixed(a.KV, 3), fixed(a.GUAll, 3), fixed(a.PrLoss, 3), fixed(a.FOKE, 2),
                             maxMK == 0 ? std::string("NA") : fixed(a.MK / maxMK, 3)});
    }
    row.insert(row.end(), {fixed(a.Known * 100.0, 1), std::to_string(a.Age), a.Location});
    VSCullCurrent.rows.push_back(std::move(row));
    // The removal list never marks a row red, but red is kept the same length as rows because
    // sortByLabel reads both by index.
    VSCullCurrent.red.push_back(false);
  }
  VSCullCurrent.current = VSCullCurrent.rows.empty() ? -1 : 0;
  window_.fillingCullList = false;
}

// Sorts one grid by one column with the shared sort helpers. SortByLabelStep turns the heading's
// tag into an order and the tag to leave behind, and SortByLabelStatus writes the indicator. Only
// the cell and each row's original index are sorted. Rows and red flags are then moved by that
// index, e.g. keys sorted as rows 2, 0, 1 rebuild the grid as rows 2, 0, 1 with their own colours.
void PairingModel::sortByLabel(ListGrid& grid, Heading& heading, int column, std::string& indicator) {
  const kw::LabelSort step = kw::SortByLabelStep(heading.tag);
  // Rows move whole, with their colour: sort them with their old position.
  std::vector<std::vector<std::string>> rows = grid.rows;
  for (size_t i = 0; i < rows.size(); ++i) rows[i].push_back(std::to_string(i));
  std::vector<std::vector<std::string>> keyed;
  keyed.reserve(rows.size());
  for (auto& r : rows) {
    // size − 1 leaves out the index just appended. A column past the row's own cells sorts as
    // empty.
    std::vector<std::string> k = {column < static_cast<int>(r.size()) - 1 ? r[size_t(column)] : std::string()};
    k.push_back(r.back());
    keyed.push_back(std::move(k));
  }
  kw::SortRows(keyed, 0, step.order, 0);
  ListGrid sorted;
  for (const auto& k : keyed) {
    // The original index travels as text in the key's second cell and is parsed back here.
    const size_t from = std::stoul(k[1]);
    sorted.rows.push_back(std::move(grid.rows[from]));
    sorted.red.push_back(grid.red[from]);
  }
  // After any sort the current row is the first again.
  sorted.current = sorted.rows.empty() ? -1 : 0;
  grid = std::move(sorted);
  heading.tag = step.newTag;
  indicator = kw::SortByLabelStatus(heading.caption);
}

void PairingModel::headingClick(int list, int index) {
  // Lists 1 and 2 are the mate lists; any other number means the removal list.
  ListGrid& g = list == 1 ? VSMate1 : list == 2 ? VSMate2 : VSCullCurrent;
  std::vector<Heading>& h = list == 1 ? lblMate1 : list == 2 ? lblMate2 : lblCullCurrent;
  std::string& ind = list == 1 ? lblMate1Sorted : list == 2 ? lblMate2Sorted : lblCullCurrentSorted;
  // An empty list or a heading index outside the list's headings sorts nothing and redraws
  // nothing.
  if (g.rows.empty() || index < 0 || index >= static_cast<int>(h.size())) return;
  sortByLabel(g, h[size_t(index)], index, ind);
  host_.changed();
}

// Finds the first heading whose caption occurs anywhere in the indicator text and sorts by it
// again. Before sortByLabel steps the tag, the tag is set to "1" when it was "2" and to "2"
// otherwise. An indicator naming no caption leaves the grid in fill order.
void PairingModel::resort(ListGrid& grid, std::vector<Heading>& headings, std::string& indicator) {
  for (size_t i = 0; i < headings.size(); ++i) {
    if (indicator.find(headings[i].caption) == std::string::npos) continue;
    if (grid.rows.empty()) return;
    headings[i].tag = headings[i].tag == "2" ? "1" : "2";
    sortByLabel(grid, headings[i], static_cast<int>(i), indicator);
    return;
  }
}

// Rebuilds the screens after a load. The boxes' ticks are read first, the counters and ledgers are
// emptied, the summary captions are written from the loaded summary, and the mate lists are
// filled, sorted by identifier and previewed at their first pair.
void PairingModel::fillMateLists() {
  takeBoxes();
  if (model_.selectionFlag) {
    // The load rebuilt the age tables from the analysed animals.
    agesOffspring_ = 0;
    agesCulls_.clear();
  } else if (window_.replayPending && !replayAfterReset_) {
    savedAges();
  }
  window_.numPairs = 0;
  window_.numOffspring = 0;
  // A load starts the decisions afresh; the replay books the saved ones again.
  listOffspring.clear();
  listOffspringChosen = -1;
  offspringIds.clear();
  listCulled.clear();
  genetics::SummaryCounts counts{0, model_.nAdjust, 0, 0};
  const genetics::Captions c = genetics::fillSummaryLabels(model_.genSummary, counts);
  for (const char* n : {"lblGenesN", "lblNumPairs", "lblGD", "lblMK", "lblMeanF", "lblfge", "lblPercentKnown"})
    labels[n] = c.at(n);
  fillMateGrids();
  if (!VSMate1.rows.empty()) sortByLabel(VSMate1, lblMate1[0], 0, lblMate1Sorted);
  if (!VSMate2.rows.empty()) sortByLabel(VSMate2, lblMate2[0], 0, lblMate2Sorted);
  // The first pair is previewed only when there is both a sire and a dam to try.
  if (!VSMate1.rows.empty() && !VSMate2.rows.empty()) previewMating(0, 0);
  // Decisions that no replay books again leave the age tables now.
  if (!window_.replayPending && settleAges()) demog_.ageDistChanged();
  host_.changed();
}

void PairingModel::fillCullList() {
  fillCullGrid();
  if (!VSCullCurrent.rows.empty()) {
    sortByLabel(VSCullCurrent, lblCullCurrent[0], 0, lblCullCurrentSorted);
    previewCull(0);
  }
  host_.changed();
}

void PairingModel::chooseMeasure(const std::string& measure) {
  // The indicator is set to the new measure so that the resort in refill finds and sorts by it.
  lblMate1[1].caption = lblMate2[1].caption = measure;
  lblMate1Sorted = lblMate2Sorted = kw::SortByLabelStatus(measure);
  refillPairings();
}

// ------------------------------------------------------------------ refresh

void PairingModel::refreshTable() {
  // Reads each real animal's mean kinship, kinship value, uniqueness and loss probability back
  // from the session. FOKE is derived as MK × 4 × fokeN, e.g. MK 0.05 with fokeN 50 gives 10.
  for (size_t i = 1; i + 1 < model_.individuals.size(); ++i) {
    IndividualRec& a = model_.individuals[i];
    a.MK = static_cast<float>(session_.vbgetmeankin(a.ID));
    a.KV = static_cast<float>(session_.vbgetkinvalue(a.ID));
    a.GUAll = static_cast<float>(session_.vbgetuniq1(a.ID));
    a.PrLoss = static_cast<float>(session_.vbgetprloss(a.ID));
    a.FOKE = static_cast<float>(a.MK * 4 * window_.fokeN);
  }
}

// Both entry points run the same full refill of all three lists.
void PairingModel::refillCulling() { refill(); }

void PairingModel::refillPairings() { refill(); }

void PairingModel::refill() {
  // Without an open session and loaded records, the lists keep what they show.
  if (!ready()) return;
  refreshTable();
  // Both pages show the refreshed figures: a page left with the figures of
  // an earlier decision would show kinships the session no longer has, and
  // the lists of a project opened again (its removals replayed before its
  // pairs) would differ from those on show when it was saved.
  fillCullGrid();
  // Each fill rebuilds rows in record order, so the sort on show is applied again after it.
  resort(VSCullCurrent, lblCullCurrent, lblCullCurrentSorted);
  fillMateGrids();
  resort(VSMate1, lblMate1, lblMate1Sorted);
  resort(VSMate2, lblMate2, lblMate2Sorted);
  host_.changed();
}

// ------------------------------------------------------------------ previews

float PairingModel::shown(const std::string& name, size_t prefix) const {
  return captionValue(labels, name, prefix);
}

void PairingModel::mateRowChanged() {
  // Nothing is previewed while a fill is under way or the session is closed.
  if (!window_.libOpen || window_.fillingMateLists) return;
  if (VSMate1.current < 0 || VSMate2.current < 0) return;
  previewMating(VSMate1.current, VSMate2.current);
}

void PairingModel::cullRowChanged() {
  if (!window_.libOpen || window_.fillingCullList || VSCullCurrent.current < 0) return;
  previewCull(VSCullCurrent.current);
}

void PairingModel::previewMating(int sireRow, int damRow) {
  if (!window_.libOpen) return;
  if (sireRow < 0 || sireRow >= VSMate1.rowCount() || damRow < 0 || damRow >= VSMate2.rowCount()) return;
  // Column 0 of every list holds the identifier.
  previewedSire = VSMate1.rows[size_t(sireRow)][0];
  previewedDam = VSMate2.rows[size_t(damRow)][0];
  const std::string answer = session_.tryn(previewedSire, previewedDam);
  const auto v = answerValues(answer);
  // An Error answer, or one with fewer than seven values, shows the message and leaves the earlier
  // preview texts in place.
  if (startsWith(answer, "Error") || v.size() < 7) {
    host_.showMessage(kTrynErrorMessage);
    return;
  }
  const float known = kw::ToSingle(v[6]) * 100.0f;
  labels["lblMateF"] = "F = " + v[0];
  labels["lblMateKnown"] = "% Known = " + fixed(kw::ToDouble(v[6]) * 100.0, 1);
  // The prefix 10 skips "% Known = " in the summary caption.
  labels["lblMateDKnown"] = "% Known = " + difference(known, shown("lblPercentKnown", 10), 1);
  mateFigures(v, labels, labels);
  host_.changed();
}

void PairingModel::previewCull(int row) {
  if (!window_.libOpen) return;
  if (row < 0 || row >= VSCullCurrent.rowCount()) return;
  previewedCull = VSCullCurrent.rows[size_t(row)][0];
  // A trial removal. The values used are 0 GD, 1 GV, 2 fge and 5 proportion known.
  const std::string answer = session_.vbcull1(previewedCull);
  const auto v = answerValues(answer);
  if (startsWith(answer, "Error") || v.size() < 6) {
    host_.showMessage(kCull1ErrorMessage);
    return;
  }
  labels["lblCullKnown"] = "% Known = " + fixed(kw::ToDouble(v[5]) * 100.0, 1);
  labels["lblCullDKnown"] = "% Known = " + difference(kw::ToSingle(v[5]) * 100.0f, shown("lblPercentKnown", 10), 1);
  labels["lblCullGD"] = "GD = " + fixed(kw::ToDouble(v[0]), 4);
  labels["lblCullDGD"] = "GD = " + difference(kw::ToSingle(v[0]), shown("lblGD", 5), 4);
  labels["lblCullGV"] = "GV = " + fixed(kw::ToDouble(v[1]), 4);
  labels["lblCullDGV"] = "GV = " + difference(kw::ToSingle(v[1]), shown("lblMeanF", 5), 4);
  labels["lblCullFGE"] = "fge = " + fixed(kw::ToDouble(v[2]), 2);
  // Prefix 6 skips "fge = ", e.g. "fge = 12.34" gives 12.34.
  labels["lblCullDFGE"] = "fge = " + difference(kw::ToSingle(v[2]), shown("lblfge", 6), 2);
  host_.changed();
}

// ------------------------------------------------------------------ matings and pairings

std::string PairingModel::litterProblem(int16_t count) const {
  // The checks run in order: negative, above kMaxLitterSize, no session litter, not a multiple.
  // Example: with a session litter of 2, a count of 5 leaves 1 and is refused, while 4 passes and
  // bookMating calls vbaddn twice.
  if (count < 0) return "a negative offspring count";
  if (count > genetics::kMaxLitterSize)
    return "more than " + std::to_string(genetics::kMaxLitterSize) + " offspring";
  const int per = window_.sessionLitter;
  if (per <= 0) return "the library session adds no offspring to a mating";
  if (count % per != 0)
    return std::to_string(count) + " offspring, which is not a whole number of litters of " + std::to_string(per);
  return {};
}

std::optional<std::vector<std::string>> PairingModel::offspringMade() {
  // Reads the names the session gave the last addition's offspring. An answer that is not Results
  // gives nullopt, which is distinct from an empty list. Empty items from the split are dropped.
  const std::string made = session_.vboffspring();
  if (!startsWith(made, "Results: ")) return std::nullopt;
  std::vector<std::string> ids = answerValues(made);
  std::erase(ids, std::string());
  return ids;
}

void PairingModel::takeBack(const std::vector<std::string>& ids) {
  // Nothing made means nothing to take back, so no file write and no new gene drop.
  if (ids.empty()) return;
  for (const std::string& id : ids) session_.vbtake1(id);
  // The culling file holds the removals in force, not these offspring.
  rewriteCullingFile();
  // The addition also changed their parents' genome uniqueness and allele
  // loss, which taking the offspring out does not undo: a new gene drop, as
  // after a withdrawal, and the lists show the session as it is again.
  session_.redrop();
  refill();
}

namespace {

// A refused pair in the words of a list of refusals: what the library's
// answer means for the keeper.
std::string refusalWords(const std::string& sire, const std::string& dam, const std::string& answer) {
  // The full answer is matched first, so kTableFullAnswer gets its own words even if it starts
  // "Error: ".
  if (answer == kTableFullAnswer) return "no more trial offspring fit in this analysis";
  if (startsWith(answer, "Error: Cannot find parent"))
    return "sire " + sire + " or dam " + dam + " is not an animal of this analysis";
  if (startsWith(answer, "Error: ")) return "the library refused the pair: " + answer.substr(7);
  return "the library refused the pair";
}

}  // namespace

// Books one pair through the library. When refusal is given, a failure's reason goes into it in
// list words; without it, the host shows the message. On success listOffspring, offspringIds and
// the workspace's pair lists each grow by one pair in the same order, the workspace lists taking
// two slots; removePairing relies on that order.
bool PairingModel::bookMating(const std::string& sire, const std::string& dam, Offspring kind, int16_t count,
                              Named named, std::string* refusal) {
  auto refuse = [&](const std::string& answer, const char* message) {
    if (refusal) *refusal = refusalWords(sire, dam, answer);
    else host_.showMessage(message);
    return false;
  };
  // Without a session (a new analysis on its way) nothing reaches the library.
  if (!sendableId(sire) || !sendableId(dam) || !window_.libOpen) return false;
  const bool withOffspring = kind != Offspring::None;
  std::string answer;
  // The offspring the library made for this pair, by the names it gave
  // them. A booking books all of them or none: a refusal part of the way
  // (the session's table full) takes back those already made, so that the
  // session never holds offspring the ledger does not.
  std::vector<std::string> ids;
  if (!withOffspring) {
    const long alerts = session_.alertCount();
    answer = session_.vbadd0(sire, dam);
    // A pairing answer must also carry seven values, since v[0], the F, is read below.
    if (!booked(answer, alerts) || answerValues(answer).size() < 7) return refuse(answer, kAcceptErrorMessage);
  } else {
    // The library adds its own number per mating (window_.sessionLitter);
    // an exact count is a whole number of such litters (litterProblem).
    const int per = window_.sessionLitter;
    // Exactly makes count/per calls, e.g. 6 offspring with a litter of 3 is two calls.
    // SessionLitter makes one call. Exactly only comes from typedMating, after litterProblem has
    // refused a session litter of 0.
    const int calls = kind == Offspring::Exactly && per > 0 ? count / per : 1;
    for (int k = 0; k < calls; ++k) {
      const long alerts = session_.alertCount();
      answer = session_.vbaddn(sire, dam);
      const std::optional<std::vector<std::string>> made = offspringMade();
      if (made) ids.insert(ids.end(), made->begin(), made->end());
      // A call is whole only when it named offspring and, for Exactly, exactly per of them. A
      // failed call takes back every offspring of this booking, those of earlier calls included.
      const bool whole = made && !made->empty() && (kind != Offspring::Exactly || int(made->size()) == per);
      if (!booked(answer, alerts) || answerValues(answer).size() < 7 || !whole) {
        takeBack(ids);
        return refuse(answer, answer == kTableFullAnswer ? kNoRoomForOffspringMessage : kAcceptErrorMessage);
      }
    }
  }
  const auto v = answerValues(answer);
  // litter counts the offspring named over all calls; for a pairing it is 0.
  const int16_t litter = static_cast<int16_t>(ids.size());
  int16_t first = 0;
  if (!ids.empty()) {
    // The first offspring's number is read after the first two characters of its name and clamped
    // to 0..32767. Text with no digits there gives 0.
    const long n = std::strtol(ids[0].c_str() + std::min<size_t>(2, ids[0].size()), nullptr, 10);
    first = static_cast<int16_t>(std::clamp<long>(n, 0, INT16_MAX));
  }
  for (const std::string& id : {sire, dam}) {
    const int i = indexOfID(id);
    // An identifier not in the table, such as an offspring booked this session, gets no pair
    // count.
    if (i >= 0) ++model_.individuals[size_t(i)].pairCount;
  }
  const std::string F = fixed(kw::ToDouble(v[0]), 3);
  // Example: "A1 & B2 x 3; F = 0.125". A mating with one offspring leaves out the " x n".
  if (withOffspring)
    listOffspring.push_back(sire + " & " + dam + (litter > 1 ? " x " + std::to_string(litter) : "") + "; F = " + F);
  else
    listOffspring.push_back(sire + " & " + dam + (named == Named::InTheLists ? ";    F = " : "; F = ") + F);
  offspringIds.push_back(ids);
  ++window_.numPairs;
  genetics::TextList& pairs = model_.lists.pairIDs;
  genetics::IntList& counts = model_.lists.pairOffspring;
  // A workspace list holding only its empty placeholder is replaced, not appended to, so the first
  // pair sits at slots 0 and 1. pairOffspring holds each pair's litter, then its first number.
  if (pairs.empty() || pairs[0].empty()) {
    pairs = {sire, dam};
    counts = {litter, first};
  } else {
    pairs.insert(pairs.end(), {sire, dam});
    counts.insert(counts.end(), {litter, first});
  }
  labels["lblNumPairs"] = "# Pairs = " + std::to_string(window_.numPairs);
  if (withOffspring) {
    window_.numOffspring = static_cast<int16_t>(window_.numOffspring + litter);
    // nextOffspring keeps the highest first + litter seen, e.g. first 12 with 3 offspring raises
    // it to at least 15.
    window_.nextOffspring = static_cast<int16_t>(std::max<int>(window_.nextOffspring, first + litter));
    // A mating's answer: F, GD, GV, FGE, mean F, N, known.
    populationSummary(v[1], v[2], v[3], v[6], v[5]);
  }
  return true;
}

bool PairingModel::acceptMating(int sireRow, int damRow) {
  if (sireRow < 0 || sireRow >= VSMate1.rowCount() || damRow < 0 || damRow >= VSMate2.rowCount()) return false;
  if (!bookMating(VSMate1.rows[size_t(sireRow)][0], VSMate2.rows[size_t(damRow)][0], Offspring::SessionLitter, 0,
                  Named::InTheLists))
    return false;
  // The refill shows the new kinships, and the red marks of the two parents.
  refillPairings();
  return true;
}

bool PairingModel::acceptPairing(int sireRow, int damRow) {
  if (sireRow < 0 || sireRow >= VSMate1.rowCount() || damRow < 0 || damRow >= VSMate2.rowCount()) return false;
  if (!bookMating(VSMate1.rows[size_t(sireRow)][0], VSMate2.rows[size_t(damRow)][0], Offspring::None, 0,
                  Named::InTheLists))
    return false;
  refillPairings();
  return true;
}

void PairingModel::cmdAcceptMating_Click() {
  if (VSMate1.rows.empty() || VSMate2.rows.empty()) return;
  // A refused mating books nothing, so nothing else follows it either.
  if (!acceptMating(VSMate1.current, VSMate2.current)) return;
  // The offspring change the figures of the removal preview too.
  previewFirstRows();
  // With the offspring box ticked, the new offspring enter the age tables at once.
  if (chkOffspring) {
    settleOffspring();
    demog_.ageDistChanged();
  }
  overview_[kw::OverviewLabel::lblRecommend] = {"done!", kGreen};
  host_.changed();
}

void PairingModel::cmdAcceptPairing_Click() {
  if (VSMate1.rows.empty() || VSMate2.rows.empty()) return;
  if (!acceptPairing(VSMate1.current, VSMate2.current)) return;
  // Only the mating preview is redone after a pairing.
  previewMating(0, 0);
  overview_[kw::OverviewLabel::lblRecommend] = {"done!", kGreen};
  host_.changed();
}

// A litter of 0 is a pairing (a pairing file's count of 0). Any other count
// is booked exactly, offspring for offspring: a saved or imported mating
// that the session cannot repeat with its own litter size is refused, never
// booked with another number of offspring.
bool PairingModel::typedMating(const std::string& sire, const std::string& dam, int16_t litter,
                               std::string* refusal) {
  if (litter == 0) return bookMating(sire, dam, Offspring::None, 0, Named::ById, refusal);
  // A failure here leaves refusal empty, which importMating turns into "the pair was not booked".
  if (!sendableId(sire) || !sendableId(dam) || !window_.libOpen) return false;
  const std::string why = litterProblem(litter);
  if (!why.empty()) {
    if (refusal) *refusal = why;
    else host_.showMessage("The mating " + sire + " x " + dam + " was not booked: " + why + ".");
    return false;
  }
  return bookMating(sire, dam, Offspring::Exactly, litter, Named::ById, refusal);
}

std::string PairingModel::importMating(const std::string& sire, const std::string& dam, int16_t litter) {
  std::string refusal;
  if (typedMating(sire, dam, litter, &refusal)) return {};
  return refusal.empty() ? "the pair was not booked" : refusal;
}

void PairingModel::addTypedMating(const std::string& sire, const std::string& dam, int16_t litter) {
  // No refusal string is passed, so any refusal is shown to the user by the host.
  typedMating(sire, dam, litter);
}

void PairingModel::addTypedPairing(const std::string& sire, const std::string& dam) {
  bookMating(sire, dam, Offspring::None);
}

// The typed-pair window accepts a mating as the mate lists do: the
// session's own litter (a litter size of 0 makes it a pairing).
bool PairingModel::acceptTypedMating(const std::string& sire, const std::string& dam) {
  // A litter size of 0 books a pairing; anything else books one call of the session's own litter.
  if (!bookMating(sire, dam, model_.litterSize == 0 ? Offspring::None : Offspring::SessionLitter)) return false;
  // followLedger puts the new offspring into the age tables only when the box is ticked. The lists
  // are not refilled here.
  followLedger();
  host_.changed();
  return true;
}

bool PairingModel::acceptTypedPairing(const std::string& sire, const std::string& dam) {
  if (!bookMating(sire, dam, Offspring::None)) return false;
  followLedger();
  host_.changed();
  return true;
}

void PairingModel::chkOffspring_Click(bool ticked) {
  chkOffspring = ticked;
  // The tick is stored with the project's boxes before the tables are settled to it.
  storeBox(true);
  settleOffspring();
  demog_.ageDistChanged();
}

// ------------------------------------------------------------------ removals

// Offspring are newborns of unknown sex: half of each in age class 0 of
// either table.
void PairingModel::offspringToAges(float count) {
  // Each offspring counts as half male and half female: 3 offspring add 1.5 to each sex's class 0
  // and to its change column. A negative count takes them out.
  const float half = count * 0.5f;
  genetics::AgeStructure& a = demog_.ageStructure();
  a.AxMale[0] += half;
  a.AxMaleChange[0] += half;
  a.AxFemale[0] += half;
  a.AxFemaleChange[0] += half;
}

void PairingModel::changeAges(int code, float sign) {
  // Splits a cullCode, e.g. 3070 gives age 3 and sex 'F'.
  const int age = code / 1000;
  const char sex = static_cast<char>(code - age * 1000);
  // An age class the tables do not hold cannot be changed.
  if (!genetics::AgeStructure::validAgeClass(age)) return;
  genetics::AgeStructure& a = demog_.ageStructure();
  const size_t i = static_cast<size_t>(age);
  if (isMale(sex)) {
    a.AxMale[i] += sign;
    a.AxMaleChange[i] += sign;
  } else if (isFemale(sex)) {
    a.AxFemale[i] += sign;
    a.AxFemaleChange[i] += sign;
  } else {
    // An unknown or empty sex changes both sexes by half.
    for (auto* t : {&a.AxMale, &a.AxMaleChange, &a.AxFemale, &a.AxFemaleChange}) (*t)[i] += sign * 0.5f;
  }
}

void PairingModel::populationSummary(const std::string& gd, const std::string& gv, const std::string& fge,
                                     const std::string& known, const std::string& n) {
  const double d = kw::ToDouble(gd);
  // Current N is the booked offspring plus nAdjust minus culledCount().
  labels["lblGenesN"] = "Current N = " + std::to_string(window_.numOffspring + model_.nAdjust - culledCount());
  labels["lblGD"] = "GD = " + fixed(d, 4);
  overview_[kw::OverviewLabel::lblGD].caption = fixed(d, 3);
  // MK is shown as 1 − GD, e.g. GD 0.9512 gives MK 0.0488. The overview panel gets GD to three
  // decimals.
  labels["lblMK"] = "MK = " + fixed(1.0 - d, 4);
  labels["lblMeanF"] = "GV = " + fixed(kw::ToDouble(gv), 4);
  labels["lblfge"] = "fge = " + fixed(kw::ToDouble(fge), 2);
  labels["lblPercentKnown"] = "% Known = " + fixed(kw::ToDouble(known) * 100.0, 1);
  // fokeN, the answer's N, is what refreshTable multiplies into every FOKE.
  window_.fokeN = kw::ToDouble(n);
}

void PairingModel::removalSummary(const std::vector<std::string>& v) {
  // A removal's answer: GD, GV, FGE, mean F, N, known.
  labels["lblNumPairs"] = "# Pairs = " + std::to_string(window_.numPairs);
  // Callers pass at least six values, as v[5] is read.
  populationSummary(v[0], v[1], v[2], v[5], v[4]);
}

bool PairingModel::bookRemoval(const std::string& id) {
  // Only an animal of the table is removed: a stray identifier (a withdrawn
  // offspring, another population's file) would book a removal of nothing.
  if (!window_.libOpen) return false;
  const int i = id.empty() ? -1 : indexOfID(id);
  if (i < 0) {
    host_.showMessage(kNoRecordMessage + id + ".");
    return false;
  }
  const long alerts = session_.alertCount();
  const std::string answer = session_.vbtake1(id);
  // Any Error answer shows kCulledTooManyMessage and books nothing.
  if (startsWith(answer, "Error")) {
    host_.showMessage(kCulledTooManyMessage);
    return false;
  }
  const auto v = answerValues(answer);
  // The library has shown its own message: nothing was removed.
  if (!booked(answer, alerts) || v.size() < 6) return false;
  // The code is taken before the record is erased. Erasing shifts later records down, so grid rows
  // no longer line up with table indexes until the next refill.
  listCulled.push_back({id, cullCode(model_.individuals[size_t(i)])});
  removalSummary(v);
  model_.individuals.erase(model_.individuals.begin() + i);
  genetics::TextList& culls = model_.lists.cullIDs;
  // The empty placeholder is replaced by the first removal.
  if (!culls.empty() && culls[0].empty()) culls[0] = id;
  else culls.push_back(id);
  return true;
}

bool PairingModel::cullRow(int row) {
  if (row < 0 || row >= VSCullCurrent.rowCount()) return false;
  return bookRemoval(VSCullCurrent.rows[size_t(row)][0]);
}

void PairingModel::cullById(const std::string& id) { bookRemoval(id); }

void PairingModel::cmdCull_Click(const std::vector<int>& selectedRows) {
  if (VSCullCurrent.rows.empty()) return;
  // Sorted and deduplicated, so each row is tried once. The grid is not rebuilt until every
  // removal is done, so each row still names the animal it named when selected.
  std::vector<int> rows = selectedRows;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  bool any = false;
  for (int r : rows) {
    if (r < 0 || r >= VSCullCurrent.rowCount()) continue;
    // A refused removal is skipped and the rest are still tried.
    if (!cullRow(r)) continue;
    any = true;
    // Only a booked removal leaves the age structure.
    if (chkCull) {
      settleCulls();
      demog_.ageDistChanged();
    }
  }
  if (!any) return;
  // One refill after all the removals, not one per animal.
  refillCulling();
  // The lists start at their first rows again; so do the previews, measured
  // against the summary without the removed animals.
  previewFirstRows();
  if (listOffspring.empty()) overview_[kw::OverviewLabel::lblRecommend] = {"no", kRed};
  host_.changed();
}

void PairingModel::clearAgeStructureBoxes(bool alsoCullings) {
  bool cleared = false;
  // Each untick takes that box's decisions back out of the age tables.
  if (chkOffspring) {
    chkOffspring_Click(false);
    cleared = true;
  }
  if (alsoCullings && chkCull) {
    chkCull_Click(false);
    cleared = true;
  }
  if (cleared) host_.changed();
}

void PairingModel::chkCull_Click(bool ticked) {
  chkCull = ticked;
  storeBox(false);
  settleCulls();
  demog_.ageDistChanged();
}

std::vector<int> PairingModel::cullSexAgeCodes() const {
  std::vector<int> codes;
  for (const CulledEntry& e : listCulled) codes.push_back(e.code);
  return codes;
}

genetics::Captions PairingModel::summaryCaptions() const {
  genetics::Captions c;
  // Only labels that exist are copied, so a caption never written is left out.
  for (const char* n : {"lblGenesN", "lblNumPairs", "lblGD", "lblMK", "lblMeanF", "lblfge", "lblPercentKnown"})
    if (auto it = labels.find(n); it != labels.end()) c[n] = it->second;
  return c;
}

void PairingModel::previewFirstRows() {
  previewMating(0, 0);
  previewCull(0);
  host_.changed();
}

void PairingModel::closeScreens() {
  // The next project's lists start as the first load of a new window
  // starts them: ascending by identifier, nothing previewed or decided.
  for (ListGrid* g : {&VSMate1, &VSMate2, &VSCullCurrent}) g->clear();
  for (auto* h : {&lblMate1, &lblMate2, &lblCullCurrent})
    for (Heading& heading : *h) heading.tag = "0";
  lblMate1Sorted = lblMate2Sorted = "Currently sorted by Studbk. #";
  lblCullCurrentSorted = "Unsorted";
  designLabels();
  listOffspring.clear();
  listOffspringChosen = -1;
  listCulled.clear();
  offspringIds.clear();
  // The next project's age tables hold none of this one's decisions.
  agesOffspring_ = 0;
  agesCulls_.clear();
  // A fresh project's saved decisions are again taken as already in the age tables when its replay
  // runs.
  replayAfterReset_ = false;
  host_.changed();
}

void PairingModel::clearDecisionLists() {
  listCulled.clear();
  listOffspring.clear();
  listOffspringChosen = -1;
  offspringIds.clear();
  window_.numPairs = 0;
  window_.numOffspring = 0;
  // Whoever empties the lists has the age tables without the decisions.
  agesOffspring_ = 0;
  agesCulls_.clear();
  replayAfterReset_ = false;
}

// ------------------------------------------------------------------ age tables

bool PairingModel::settleOffspring() {
  // The target is numOffspring when ticked and 0 otherwise, and only the difference moves.
  // Example: 4 in the tables and 6 booked adds 2, which is 1 per sex.
  const float target = chkOffspring ? static_cast<float>(std::max<int>(window_.numOffspring, 0)) : 0.0f;
  if (target == agesOffspring_) return false;
  offspringToAges(target - agesOffspring_);
  agesOffspring_ = target;
  return true;
}

bool PairingModel::settleCulls() {
  std::vector<int> target;
  if (chkCull)
    for (const CulledEntry& e : listCulled)
      if (e.code >= 0) target.push_back(e.code);
  // Out now but not asked: back in. Asked but not out: taken out.
  std::vector<int> back = agesCulls_, out;
  // Codes are matched as a multiset: two removals coded 3070 need two matches. Example: with
  // {3070, 2077} in the tables and {3070, 1070} asked, 2077 goes back in and 1070 comes out.
  for (int c : target) {
    auto it = std::find(back.begin(), back.end(), c);
    if (it != back.end()) back.erase(it);
    else out.push_back(c);
  }
  for (int c : back) changeAges(c, 1.0f);
  for (int c : out) changeAges(c, -1.0f);
  agesCulls_ = std::move(target);
  return !back.empty() || !out.empty();
}

bool PairingModel::settleAges() {
  // Both run before the results are combined; writing settleOffspring() || settleCulls() would
  // skip the culls whenever the offspring changed.
  const bool offspring = settleOffspring();
  const bool culls = settleCulls();
  return offspring || culls;
}

void PairingModel::cullsBackToAges() {
  for (int c : agesCulls_) changeAges(c, 1.0f);
  agesCulls_.clear();
}

bool PairingModel::releaseAges() {
  // Takes out exactly what was put in, so the tables hold none of this model's decisions
  // afterwards.
  if (agesOffspring_ != 0) offspringToAges(-agesOffspring_);
  agesOffspring_ = 0;
  cullsBackToAges();
  return true;
}

void PairingModel::savedAges() {
  agesOffspring_ = 0;
  agesCulls_.clear();
  const genetics::GenesLists& l = model_.lists;
  // Sums each pair's offspring count from the even slots, the odd ones holding first numbers. A
  // negative count adds nothing.
  if (chkOffspring && window_.pairsSaved && !l.pairIDs.empty() && !l.pairIDs[0].empty())
    for (size_t i = 0; i < l.pairOffspring.size(); i += 2) agesOffspring_ += std::max<int16_t>(l.pairOffspring[i], 0);
  // Saved removals are looked up in the loaded table for their codes. An identifier not in the
  // table is left out.
  if (chkCull && window_.cullsSaved && !l.cullIDs.empty() && !l.cullIDs[0].empty())
    for (const std::string& id : l.cullIDs) {
      const int i = indexOfID(id);
      if (i >= 0 && cullCode(model_.individuals[size_t(i)]) >= 0)
        agesCulls_.push_back(cullCode(model_.individuals[size_t(i)]));
    }
}

void PairingModel::takeBoxes() {
  if (!boxes_) return;
  // 1 means ticked. Without stored boxes, the ticks stay as they were.
  chkOffspring = boxes_->chkOffspring == 1;
  chkCull = boxes_->chkCull == 1;
}

void PairingModel::storeBox(bool offspring) {
  if (!boxes_) return;
  if (offspring) boxes_->chkOffspring = chkOffspring ? 1 : 0;
  else boxes_->chkCull = chkCull ? 1 : 0;
}

void PairingModel::followLedger() {
  if (settleAges()) demog_.ageDistChanged();
}

void PairingModel::replayDone() {
  replayAfterReset_ = false;
  followLedger();
  host_.changed();
}

// ------------------------------------------------------------------ withdrawals and undo

void PairingModel::rewriteCullingFile() {
  // Without a run there is no culling file to write.
  if (!run_) return;
  std::string error;
  if (!run_->writeCullingLedger(&error))
    host_.showMessage("The culling file " + run_->cullingFile() + " could not be written: " + error + ".");
}

// Withdraws pair k of listOffspring. Its workspace slots are 2k and 2k+1, e.g. the pair at index 2
// uses pairIDs 4 and 5 and pairOffspring 4 (count) and 5 (first number). An index out of range
// only updates the recommendation and redraws.
void PairingModel::removePairing(int index) {
  genetics::TextList& pairs = model_.lists.pairIDs;
  genetics::IntList& counts = model_.lists.pairOffspring;
  const size_t k = static_cast<size_t>(std::max(index, 0));
  if (index >= 0 && k < listOffspring.size() && 2 * k + 1 < pairs.size()) {
    for (const std::string& id : {pairs[2 * k], pairs[2 * k + 1]}) {
      const int i = indexOfID(id);
      if (i >= 0 && model_.individuals[size_t(i)].pairCount > 0) --model_.individuals[size_t(i)].pairCount;
    }
    const int16_t count = 2 * k < counts.size() ? counts[2 * k] : int16_t(0);
    // The offspring the library made for this pair, by the names it gave
    // them: a number worked out from the pair's first offspring could name
    // another pair's offspring, or an animal the session never had.
    const std::vector<std::string> ids = k < offspringIds.size() ? offspringIds[k] : std::vector<std::string>{};
    pairs.erase(pairs.begin() + std::ptrdiff_t(2 * k), pairs.begin() + std::ptrdiff_t(2 * k + 2));
    if (2 * k + 1 < counts.size())
      counts.erase(counts.begin() + std::ptrdiff_t(2 * k), counts.begin() + std::ptrdiff_t(2 * k + 2));
    // The empty placeholders are restored, so the next booking replaces them instead of appending.
    if (pairs.empty()) pairs = {""};
    if (counts.empty()) counts = {0};
    window_.numPairs = static_cast<int16_t>(std::max(window_.numPairs - 1, 0));
    labels["lblNumPairs"] = "# Pairs = " + std::to_string(window_.numPairs);
    if (count > 0) {
      window_.numOffspring = static_cast<int16_t>(std::max(window_.numOffspring - count, 0));
      std::string answer;
      // Without a session the next load books the remaining pairs afresh.
      if (window_.libOpen)
        for (const std::string& id : ids) answer = session_.vbtake1(id);
      const auto v = answerValues(answer);
      if (startsWith(answer, "Results: ") && v.size() >= 6) removalSummary(v);
      if (chkOffspring) {
        settleOffspring();
        demog_.ageDistChanged();
      }
      // The culling file holds the removals in force, not the offspring.
      if (window_.libOpen && !ids.empty()) rewriteCullingFile();
    }
    listOffspring.erase(listOffspring.begin() + std::ptrdiff_t(k));
    if (k < offspringIds.size()) offspringIds.erase(offspringIds.begin() + std::ptrdiff_t(k));
    // The chosen entry is cleared when it was this one, and moves up one when it came after it.
    if (listOffspringChosen == index) listOffspringChosen = -1;
    else if (listOffspringChosen > index) --listOffspringChosen;
  }
  if (listOffspring.empty()) overview_[kw::OverviewLabel::lblRecommend] = {"no", kRed};
  host_.changed();
}

void PairingModel::afterWithdrawals() {
  if (!ready()) return;
  // A new gene drop without the withdrawn offspring, then the lists show the session as it now is.
  session_.redrop();
  refillPairings();
  // Against the summary without the withdrawn offspring.
  previewFirstRows();
}

void PairingModel::lblRemovePairing_Click(int selectedRow) {
  removePairing(selectedRow);
  afterWithdrawals();
}

void PairingModel::lblResetPairings_Click() {
  // Withdrawn from last to first, so each index still names the same pair when it is reached.
  for (int i = static_cast<int>(listOffspring.size()) - 1; i >= 0; --i) removePairing(i);
  afterWithdrawals();
}

void PairingModel::lblResetCull_Click() {
  // A second run would start over the first one's files.
  if (run_ && run_->pending()) {
    host_.showMessage(genetics::kRunPendingMessage);
    return;
  }
  // The removed animals go back into the tables they were taken out of.
  cullsBackToAges();
  // The empty placeholder stands for no removals, as bookRemoval expects.
  model_.lists.cullIDs = {""};
  demog_.ageDistChanged();
  listCulled.clear();
  // Stops fillMateLists from taking the saved decisions as already in the age tables, since they
  // were just put back.
  replayAfterReset_ = true;
  if (run_) {
    run_->rerunWithoutRemovals();
  } else {
    // Without a run, the session is closed; nothing reaches the library until a new load opens it
    // again.
    session_.close();
    window_.libOpen = false;
  }
  host_.changed();
}

}  // namespace pairing
