// The data the genetics workspace shares between its own parts and with the
// rest of the program: the result records loaded from the analysis engine's
// files, the lists of decisions and selection edits, the option letters, and
// the window-level state of the genetics window that several parts touch.
// Plain data; the parts that fill and read each item own the behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace genetics {

using TextList = std::vector<std::string>;
using IntList = std::vector<int16_t>;

// One line of the animal statistics file (<project>.dat).
struct IndividualRec {
  std::string ID;
  std::string Sire;
  std::string Dam;
  std::string Sex;
  int16_t Age = 0;
  std::string Location;
  std::string LocalID;
  float Vx = 0;
  float Gen = 0;
  float Known = 0;
  int16_t Kids = 0;
  float F = 0;
  float MK = 0;
  float KV = 0;
  float GUAll = 0;
  float GUDesc = 0;
  float PrLoss = 0;
  float FOKE = 0;
  int16_t pairCount = 0;
  std::string OtherID;
};

// One line of the founder statistics file (<project>.fdr).
struct FounderRec {
  std::string ID;
  std::string LD;
  std::string Sex;
  float Contrib = 0;
  float Repres = 0;
  float Retent = 0;
  float PotRet = 0;
  int16_t Desc = 0;
};

// The genetic summary file (<project>.gen).
struct GenSummaryRec {
  int16_t nAnimals = 0;
  float propKnown = 0;
  int16_t nFounders = 0;
  int16_t nPotFounders = 0;
  float livingDesc = 0;
  float GD = 0;
  float FGE = 0;
  float FGS = 0;
  float GV = 0;
  float meanF = 0;
  std::string NeMeanLine;
  std::string NeCurrentLine;
  std::string NeRatioLine;
  float potGD = 0;
  float potFGE = 0;
  float potFGS = 0;
};

// The annual tally file (<project>.his): six parallel arrays, one element per year line.
struct HistoryRec {
  std::vector<int16_t> year;
  std::vector<int16_t> founders;
  std::vector<float> livingDesc;
  std::vector<float> FGE;
  std::vector<float> GD;
  std::vector<float> meanF;
};

// The workspace's lists. None of them is ever without elements: the empty
// list is one element holding the empty text (or 0), because the project
// file and the replay test the first element for emptiness.
struct GenesLists {
  TextList pairIDs{""};
  IntList pairOffspring{0};
  TextList cullIDs{""};
  TextList addedIDs{""};
  TextList removedIDs{""};
  TextList editedIDs{""};
  TextList deselected1{""};
  TextList deselected2{""};
  TextList deselected3{""};
  TextList deselected4{""};

  // Accepted pairs and removals.
  void emptyDecisions();
  // Selection edits not yet written to the batch input.
  void emptyPending();
  // The animals moved out in the selection screen.
  void emptyDeselected();
};

// Process-wide state of the workspace (it outlives the genetics window).
struct GenesModel {
  // Record 0 and the last record are always empty; animals are 1 .. size()-2.
  std::vector<IndividualRec> individuals;
  // Record 0 is empty; founders are 1 .. size()-1.
  std::vector<FounderRec> founders;
  GenSummaryRec genSummary;
  HistoryRec history;
  GenesLists lists;

  std::string kincalcFlags;   // option letters of the analysis engine
  std::string kinlibFlags;    // option letters of the library session; empty means "L=1"
  int16_t litterSize = 1;     // hypothetical offspring per accepted mating
  int16_t nAdjust = 0;        // selected living animals counted in the batch input
  bool selectionFlag = false; // rebuild the age structure from the analysed animals
};

// State of the genetics window that more than one part reads or writes. The
// window keeps it when it is hidden and shown again.
struct GenesWindowState {
  bool libOpen = false;
  bool rerunLoad = false;
  bool replayPending = false;
  bool pairsSaved = false;
  bool cullsSaved = false;
  double fokeN = -1.0;
  bool fokeNReset = false;
  int16_t currentTab = 1;
  bool fillingMateLists = false;
  bool fillingCullList = false;
  std::string studbookName;
  int16_t numPairs = 0;
  int16_t numOffspring = 0;
  int16_t nextOffspring = 0;
  // The offspring the open library session adds per mating (its option L).
  int16_t sessionLitter = 1;
};

}  // namespace genetics
