// "Demographic Information Files": the window that takes a new pair of
// demographic reports into the open project. It previews each report's
// species and filter conditions whenever it becomes active, and Continue
// (or Enter in a path box) has the reports loaded. Pseudo-modal.
#pragma once

#include <QDialog>
#include <functional>

#include "create/DemogReload.h"
#include "create/FormSupport.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmprnLoad : public QDialog {
  Q_OBJECT
 public:
  // `host`: the main window's messages, dialog stack and project folder, for
  // this window and its chooser (left empty in a test of the window alone).
  frmprnLoad(creation::DemogReload& reload, const creation::DialogHost& host,
             QWidget* parent = nullptr);

  // The Browse buttons' chooser; by default the demographic file dialog,
  // which writes the chosen path into the box.
  std::function<void(QLineEdit* box)> browse;

  QLineEdit* txtFemale;
  QPushButton* cmdBrowseFemale;
  QLabel* lblFemaleSpecies;
  QLabel* lblFemaleFilter;
  QLineEdit* txtMale;
  QPushButton* cmdBrowseMale;
  QLabel* lblMaleSpecies;
  QLabel* lblMaleFilter;
  QPushButton* cmdContinue;
  QPushButton* cmdCancel;

  // The preview of both reports (the window's activation).
  void preview();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void browseFor(QLineEdit* box);
  void load(bool setFolder);

  creation::DemogReload& reload_;
};
