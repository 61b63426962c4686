// The name of a new subpopulation.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace meta {

class frmSubPopName : public QDialog {
  Q_OBJECT
 public:
  explicit frmSubPopName(QWidget* parent = nullptr);
  QLabel* lbl1;
  QLineEdit* Text1;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  bool cancelActions = false;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace meta
