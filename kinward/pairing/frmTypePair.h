// The typed-pair window: two boxes for a sire's and a dam's identifier, the
// what-if of their mating on every keystroke, and the two acceptances. Modal
// over the program while open; it stays open after an acceptance so that
// several pairs can be entered, and closes by its Close button, its title
// bar's or Escape, none of which accepts anything. Thin over TypedPair; a booked pair refills the mate lists
// behind it at once.
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "pairing/TypedPair.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pairing {

class PairingModel;

class frmTypePair : public QDialog {
  Q_OBJECT
 public:
  explicit frmTypePair(PairingModel& pairing, QWidget* parent = nullptr);
  // A new window, deleted when it closes, shown modally without blocking the caller.
  static frmTypePair* open(PairingModel& pairing, QWidget* parent);

  TypedPair& model() { return model_; }

  QLineEdit* Text1;
  QLineEdit* Text2;
  QPushButton* cmdAcceptMating;
  QPushButton* cmdAcceptPair;
  // The window's own way out, for a screen without a title bar to close it by.
  QPushButton* cmdClose;
  QLabel *lblMateF, *lblMateGD, *lblMateDGD, *lblMateGV, *lblMateDGV, *lblMatefge, *lblMateDfge;

 protected:
  // Escape closes (and so unloads) the window, as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showModel();
  // After a booked acceptance: the lists refilled, the previews made again.
  void showAccepted();

  PairingModel& pairing_;
  TypedPair model_;
};

}  // namespace pairing
