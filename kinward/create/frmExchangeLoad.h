// "Genetic Information File": the studbook-table chooser. Continue (or Enter
// in the path box) has the chosen table converted into the project's
// pedigree and taken as its genetic data. Pseudo-modal.
#pragma once

#include <QDialog>
#include <functional>

#include "create/FormSupport.h"
#include "create/GeneticReload.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmExchangeLoad : public QDialog {
  Q_OBJECT
 public:
  // `host`: as the demographic reports' window's.
  frmExchangeLoad(creation::GeneticReload& reload, const creation::DialogHost& host,
                  QWidget* parent = nullptr);

  // The Browse button's chooser; by default the plain file dialog.
  std::function<void(QLineEdit* box)> browse;

  QLineEdit* txtFName;
  QPushButton* cmdBrowse;
  QPushButton* cmdContinue;
  QPushButton* cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void next(bool setFolder);
  creation::GeneticReload& reload_;
};
