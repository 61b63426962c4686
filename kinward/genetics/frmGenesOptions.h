// The genetics options window: how the analysis and the library session
// compute, turned into their option letters on OK, with a new analysis when
// the letters changed after one exists. The controls' states live in the
// workspace, so the window may be unloaded at any time.
#pragma once

#include <QDialog>

#include "genetics/GenesOptions.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace genetics {

class GenesFormsHost;
class GenesWorkspace;

class frmGenesOptions : public QDialog {
  Q_OBJECT
 public:
  frmGenesOptions(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent = nullptr);

  QCheckBox* chkFounders;
  QCheckBox* chkNonSel;
  QCheckBox* chkPairDead;
  QCheckBox* chkInputRelat;
  QCheckBox* chkInputKin;
  QCheckBox* chkUNKWILD;
  QCheckBox* chkGenedrop;
  QLineEdit* txtGenedrop;
  QLineEdit* txtLitter;
  QCheckBox* chkNoUpdate;
  QCheckBox* chkPairwell;
  QPushButton* Command1;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void loadControls();
  OptionControls shownControls() const;
  void okClicked();

  GenesWorkspace& ws_;
  GenesFormsHost& host_;
};

}  // namespace genetics
