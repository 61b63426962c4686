// The pairing page and the removal page of the genetics window: the lists,
// their heading labels and sort indicators, the preview box, the decision
// buttons and check boxes, and the lists of accepted pairs and removals.
// Thin: each control shows what PairingModel holds and passes its events
// on; the genetics window places the two pages on its panels.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace pairing {

class PairingModel;

// The open box of the file imports, starting in folder (empty: the box's
// own choice) with filter; nullopt when cancelled. A test may answer it.
using ImportFileChooser = std::function<std::optional<std::string>(const std::string& folder, const QString& filter)>;

class PairingPage : public QWidget {
  Q_OBJECT
 public:
  explicit PairingPage(PairingModel& model, QWidget* parent = nullptr);
  // Shows the model's lists and labels again.
  void showModel();

  QTableWidget* VSMate1;
  QTableWidget* VSMate2;
  std::vector<QLabel*> lblMate1, lblMate2;   // headings over the columns
  QLabel* lblMate1Sorted;
  QLabel* lblMate2Sorted;
  QLabel *lblMateF, *lblMateKnown, *lblMateDKnown, *lblMateGD, *lblMateDGD, *lblMateGV, *lblMateDGV,
      *lblMatefge, *lblMateDfge;
  QPushButton* cmdAcceptMating;
  QPushButton* cmdAcceptPairing;
  QCheckBox* chkOffspring;
  QListWidget* listOffspring;
  QLabel* lblImportPair;
  QLabel* lblRemovePairing;   // "Remove": the chosen pair
  QLabel* lblResetPairings;   // every pair

  ImportFileChooser chooseFile;
  // Where the open box starts when the folder exists.
  std::function<std::string()> projectFolder;
  QLabel* lblTypePair;   // opens the typed-pair window

 private:
  PairingModel& model_;
  bool showing_ = false;
};

class CullPage : public QWidget {
  Q_OBJECT
 public:
  explicit CullPage(PairingModel& model, QWidget* parent = nullptr);
  void showModel();

  QTableWidget* VSCullCurrent;
  std::vector<QLabel*> lblCullCurrent;
  QLabel* lblCullCurrentSorted;
  QLabel *lblCullKnown, *lblCullDKnown, *lblCullGD, *lblCullDGD, *lblCullGV, *lblCullDGV, *lblCullFGE,
      *lblCullDFGE;
  QPushButton* cmdCull;
  QCheckBox* chkCull;
  QListWidget* listCulled;
  QLabel* lblImportCulls;
  QLabel* lblResetCull;       // every removal, with a new analysis

  ImportFileChooser chooseFile;
  std::function<std::string()> projectFolder;

 private:
  PairingModel& model_;
  bool showing_ = false;
};

}  // namespace pairing
