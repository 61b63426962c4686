// The name of a new subpopulation. OK takes only a name the project file
// can hold; any other is refused with a message naming what it cannot.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "shell/Messages.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace meta {

class frmSubPopName : public QDialog {
  Q_OBJECT
 public:
  explicit frmSubPopName(QWidget* parent = nullptr, kw::Messages* messages = nullptr);
  // Shows the dialog modally: the name typed, as the project file's bytes,
  // or nothing when cancelled.
  static std::optional<std::string> askName(QWidget* parent, kw::Messages& messages);
  QLabel* lbl1;
  QLineEdit* Text1;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  bool cancelActions = false;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ok();
  kw::Messages* messages_;
};

}  // namespace meta
