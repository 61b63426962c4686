// The pairing and removal screens as plain data: the sire, dam and current
// population lists with their measures, colours and header sorts; the
// previews of a mating and of a removal against the summary on show;
// accepted matings and pairings, removals, and the refresh of the lists from
// the library session after each decision.
//
// Every decision is booked (ledger, lists, counts, age structure, summary
// and overview) only when the library answered "Results: " and raised no
// message of its own during the call; anything else changes nothing here,
// and the offspring a mating made before a refusal leave the session again.
// A mating saved with the project or read from a pairing file is booked
// with exactly its count of offspring, or refused with a message.
// The windows show what this model holds and call its handlers; the analysis
// run calls it through PairingScreens.
//
// The demography's age tables hold the decisions as the two boxes ask: the
// booked offspring in age class 0 while "Include offspring" is ticked, the
// booked removals taken out while "Apply cullings" is ticked. The model
// keeps what it has put into the tables, so that a replay, a new load or an
// undo moves exactly the difference and nothing is counted twice.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "genetics/AnalysisRun.h"
#include "genetics/DemographyLink.h"
#include "genetics/GenesRecords.h"
#include "shell/Project.h"

namespace pairing {

using genetics::GenesModel;
using genetics::GenesWindowState;
using genetics::KinlibSession;
using genetics::DemographyLink;

inline constexpr std::int32_t kRed = 255;
inline constexpr std::int32_t kGreen = 49152;

inline constexpr const char* kTrynErrorMessage =
    "There is a strange error! Function tryn() in kinlib returned an error.";
inline constexpr const char* kCull1ErrorMessage =
    "There is a strange error! Function cull1() in kinlib returned an error.";
inline constexpr const char* kAcceptErrorMessage = "There is a strange error!!";
// The library's answer when its table has no row left for an offspring: it
// holds the analysed animals and a fixed number of offspring more, and an
// offspring keeps its row after it is withdrawn, until the session closes.
inline constexpr const char* kTableFullAnswer = "Error: Cannot select any more pairs.";
inline constexpr const char* kNoRoomForOffspringMessage =
    "No more trial offspring fit in this analysis: each offspring created since the analysis was run "
    "keeps its place, also after it is withdrawn. Save the project and open it again to free those "
    "places; your pairs and removals are then booked again. Data > Genetics > Reset Data also frees "
    "them, but runs the analysis afresh without any pairs or removals.";
inline constexpr const char* kCulledTooManyMessage = "You have culled too many animals!";
inline constexpr const char* kNoRecordMessage = "There is no animal with the identifier ";

// The measures of the mate lists, in menu order.
inline const std::vector<std::string>& measures() {
  static const std::vector<std::string> m = {"mk", "kv", "GU", "P(Lost)", "FOKE", "Rel mk"};
  return m;
}

// A list without heading rows: row 0 is the first animal.
struct ListGrid {
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> red;   // the whole row's text in red
  int current = -1;        // -1 when the list is empty
  int rowCount() const { return static_cast<int>(rows.size()); }
  void clear() {
    rows.clear();
    red.clear();
    current = -1;
  }
};

// A heading label over a list's column: its caption and the direction of
// the last sort by it ("0" never, "1" ascending, "2" descending).
struct Heading {
  std::string caption;
  std::string tag = "0";
};

struct CulledEntry {
  std::string id;
  int code = 0;   // age class x 1000 + the sex letter's code; -1 without a record
};

// What the screens tell the rest of the program.
class PairingHost {
 public:
  virtual ~PairingHost() = default;
  virtual void showMessage(const std::string& text) = 0;
  // The summary labels, the overview panel or the lists changed.
  virtual void changed() {}
};

class PairingModel : public genetics::PairingScreens {
 public:
  PairingModel(GenesModel& model, GenesWindowState& window, KinlibSession& session, DemographyLink& demog,
               kw::OverviewLabels& overview, PairingHost& host);

  // ---- PairingScreens (the analysis run)
  void fillMateLists() override;
  void fillCullList() override;
  void refillCulling() override;
  void refillPairings() override;
  void cullById(const std::string& id) override;
  // A saved or imported mating: exactly `litter` offspring (0: a pairing),
  // or nothing and a message saying why (litterProblem, or the library's
  // refusal).
  void addTypedMating(const std::string& sire, const std::string& dam, int16_t litter) override;
  void addTypedPairing(const std::string& sire, const std::string& dam) override;
  // The typed-pair window's acceptances: the pair by identifier with the
  // session's litter (a litter size of 0 in the options gives a pairing), or
  // as a pairing only. Like the
  // replay they neither refill the lists, nor preview, nor touch the
  // overview's recommendation; the age tables follow the ledger as the boxes
  // ask. False when nothing was booked.
  bool acceptTypedMating(const std::string& sire, const std::string& dam);
  bool acceptTypedPairing(const std::string& sire, const std::string& dam);
  // A line of a pairing file, booked as addTypedMating books it, but a
  // refusal (the count, the library's answer) comes back in words instead
  // of a message box of its own, so that the import tells the keeper once,
  // naming the line. Empty when the pair was booked.
  std::string importMating(const std::string& sire, const std::string& dam, int16_t litter);
  int culledCount() const override { return static_cast<int>(listCulled.size()); }
  std::vector<int> cullSexAgeCodes() const override;
  void clearDecisionLists() override;
  bool releaseAges() override;
  genetics::Captions summaryCaptions() const override;
  void closeScreens() override;
  void previewFirstRows() override;
  void attachRun(genetics::AnalysisRun& run) override { run_ = &run; }
  void replayDone() override;

  // The project's copy of the two age-structure boxes, which the project
  // file keeps: a click stores the box there, and each load takes the boxes
  // from there.
  void keepBoxesIn(kw::FrameWindowValues& windows) { boxes_ = &windows; }

  // ---- the lists
  void fillMateGrids();
  void fillCullGrid();
  // A click on heading `index` of the sire list (list 1), the dam list (2) or
  // the removal list (3).
  void headingClick(int list, int index);
  // The main window's measure menus: the measure heads both mate lists, the
  // lists are sorted by it on the refresh that follows.
  void chooseMeasure(const std::string& measure);
  // The position of the first record with exactly this identifier, -1 when none.
  int indexOfID(const std::string& id) const;
  // Why a mating by identifier with `count` offspring cannot be booked in
  // the open session (out of range, or not a whole number of the session's
  // litters); empty when it can.
  std::string litterProblem(int16_t count) const;
  // A library session is open to take decisions.
  bool sessionOpen() const { return window_.libOpen; }
  // Where the screens' messages go.
  PairingHost& host() { return host_; }

  // ---- previews (the lists' row changes)
  void mateRowChanged();
  void cullRowChanged();
  void previewMating(int sireRow, int damRow);
  void previewCull(int row);

  // ---- decisions
  void cmdAcceptMating_Click();
  void cmdAcceptPairing_Click();
  bool acceptMating(int sireRow, int damRow);
  bool acceptPairing(int sireRow, int damRow);
  // Removes the animals of the given rows of the removal list, in list order.
  void cmdCull_Click(const std::vector<int>& selectedRows);
  bool cullRow(int row);
  void chkOffspring_Click(bool ticked);
  void chkCull_Click(bool ticked);
  // Brings the age tables to what the ledger and the boxes ask, telling the
  // demography when anything moved. Decisions booked by identifier need it
  // as much as the others: a project saved with tables that do not follow
  // its ledger cannot tell, once opened again, what its tables hold.
  void followLedger();
  // The demography's reset of its age distribution clears the offspring box
  // (and, with alsoCullings, the culling box); a ticked box first takes its
  // animals back out, so a later tick never counts them twice.
  void clearAgeStructureBoxes(bool alsoCullings);

  // ---- withdrawals and undo
  // Withdraws accepted pair `index` (below 0: nothing): its offspring leave
  // the session, its entries leave the ledger and the lists.
  void removePairing(int index);
  // "Remove": the pair on the selected row (-1 for none), then a new gene
  // drop and the mate lists refilled.
  void lblRemovePairing_Click(int selectedRow);
  // "Reset pairings": every pair, last first, then as "Remove".
  void lblResetPairings_Click();
  // "Reset cullings": the removed animals go back into the age tables, the
  // session closes and the analysis runs again; its load books the accepted
  // pairs into the new session.
  void lblResetCull_Click();

  // ---- what the windows show
  ListGrid VSMate1, VSMate2, VSCullCurrent;
  std::vector<Heading> lblMate1, lblMate2, lblCullCurrent;
  std::string lblMate1Sorted = "Currently sorted by Studbk. #";
  std::string lblMate2Sorted = "Currently sorted by Studbk. #";
  std::string lblCullCurrentSorted = "Unsorted";
  // Summary and preview labels by name ("lblGD", "lblMateDGD", ...).
  std::map<std::string, std::string> labels;
  std::vector<std::string> listOffspring;
  // The entry of listOffspring the keeper has highlighted, -1 for none. It
  // stays on its pair while pairs are added or others withdrawn; a load,
  // which books the pairs afresh, starts without one.
  int listOffspringChosen = -1;
  std::vector<CulledEntry> listCulled;
  bool chkOffspring = false;
  bool chkCull = false;

  // The offspring IDs of each accepted pair (empty for a pairing), parallel to listOffspring.
  std::vector<std::vector<std::string>> offspringIds;

  // The animals the previews were last asked for (also when the library
  // refused): the sire and dam of the mating preview and the animal of the
  // removal preview; empty before any. The pages preview again when the
  // rows they highlight hold other animals.
  std::string previewedSire, previewedDam, previewedCull;

  // What the screens' own windows (typed pairs, animal information) reach.
  KinlibSession& session() { return session_; }
  const GenesModel& genes() const { return model_; }

 private:
  bool ready() const;
  // The preview labels as the screens show them before any preview.
  void designLabels();
  // The library's answer to a decision, when it may be booked: "Results: "
  // and no message raised during the call.
  bool booked(const std::string& answer, long alertsBefore) const;
  std::string cellText(const genetics::IndividualRec& a, const std::string& measure, float maxMK) const;
  float largestMK() const;
  void refreshTable();
  // The table from the session, and both pages' lists rebuilt and re-sorted.
  void refill();
  void resort(ListGrid& grid, std::vector<Heading>& headings, std::string& indicator);
  void sortByLabel(ListGrid& grid, Heading& heading, int column, std::string& indicator);
  float shown(const std::string& name, size_t prefix) const;
  // What a pair is booked with: no offspring (a pairing), the offspring the
  // session adds per mating (an acceptance on screen), or exactly `count`
  // (a saved or imported mating).
  enum class Offspring { None, SessionLitter, Exactly };
  // How the pair was named: chosen in the mate lists, or by its identifiers
  // (typed, imported, booked again on a load). The listed row of a pairing
  // tells the two apart.
  enum class Named { InTheLists, ById };
  // refusal: where a refusal's words go instead of a message box (null:
  // the box is shown).
  bool bookMating(const std::string& sire, const std::string& dam, Offspring kind, int16_t count = 0,
                  Named named = Named::ById, std::string* refusal = nullptr);
  bool typedMating(const std::string& sire, const std::string& dam, int16_t litter,
                   std::string* refusal = nullptr);
  // The offspring the last vbaddn made, by name; nullopt when the library cannot say.
  std::optional<std::vector<std::string>> offspringMade();
  // Offspring made by a booking that failed leave the session again.
  void takeBack(const std::vector<std::string>& ids);
  bool bookRemoval(const std::string& id);
  // The summary strip and the overview's GD after an applied decision.
  void populationSummary(const std::string& gd, const std::string& gv, const std::string& fge,
                         const std::string& known, const std::string& n);
  void removalSummary(const std::vector<std::string>& v);
  void offspringToAges(float count);
  void changeAges(int code, float sign);
  // Brings the age tables to what the ledger and the boxes ask; true when
  // anything moved (the caller tells the demography).
  bool settleOffspring();
  bool settleCulls();
  bool settleAges();
  // The removals taken out of the tables go back where they came from.
  void cullsBackToAges();
  // What the tables of an opened project hold: its saved decisions, as its
  // saved boxes put them there.
  void savedAges();
  void takeBoxes();
  void storeBox(bool offspring);
  void rewriteCullingFile();
  // After pairs were withdrawn: a new gene drop, the mate lists refilled and
  // previewed again (nothing without a session).
  void afterWithdrawals();

  GenesModel& model_;
  GenesWindowState& window_;
  KinlibSession& session_;
  DemographyLink& demog_;
  kw::OverviewLabels& overview_;
  PairingHost& host_;
  genetics::AnalysisRun* run_ = nullptr;
  kw::FrameWindowValues* boxes_ = nullptr;
  // What the age tables hold of the decisions: offspring in age class 0,
  // and the sex-and-age codes of the removals taken out.
  float agesOffspring_ = 0;
  std::vector<int> agesCulls_;
  // The next load follows "Reset cullings": the tables are this session's.
  bool replayAfterReset_ = false;
};

// "0.000"-style text of a value: exactly `decimals` decimals, no "-0".
std::string fixed(double value, int decimals);
// A difference as the previews show it: computed in single precision and
// rounded to the shown decimals, halves to the even digit.
std::string difference(float now, float shown, int decimals);

// An identifier the library can be handed: not empty and no longer than the
// library's IDs. Typed and imported texts are checked with it before any
// call, so that nothing the library cannot hold ever reaches it.
bool sendableId(const std::string& id);

// A mating preview's population figures from the library's seven values:
// "lblMateGD", "lblMateGV", "lblMatefge" and their changes "lblMateDGD",
// "lblMateDGV", "lblMateDfge" against the summary captions on show ("lblGD",
// "lblMeanF", "lblfge"; a caption without a number counts as 0).
void mateFigures(const std::vector<std::string>& values, const std::map<std::string, std::string>& summary,
                 std::map<std::string, std::string>& into);

}  // namespace pairing
