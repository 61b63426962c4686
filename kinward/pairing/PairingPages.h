// The pairing page and the removal page of the genetics window: the lists,
// their heading labels and sort indicators, the preview box, the decision
// buttons and check boxes, and the lists of accepted pairs and removals.
// Thin: each control shows what PairingModel holds and passes its events
// on; the genetics window places the two pages on its panels.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace pairing {

class PairingModel;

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

 private:
  PairingModel& model_;
  bool showing_ = false;
};

}  // namespace pairing
