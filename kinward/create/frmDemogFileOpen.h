// "Open File" for demographic reports: a pseudo-modal chooser that previews
// the clicked report's species, sex and filter conditions.
#pragma once

#include "create/FileOpenBase.h"

class frmDemogFileOpen : public creation::FileOpenBase {
  Q_OBJECT
 public:
  explicit frmDemogFileOpen(creation::DialogHost host, QWidget* parent = nullptr);
  // Shows the window and returns at once; one already open comes forward,
  // for the box it was opened for.
  static frmDemogFileOpen* ShowFileOpen(const creation::DialogHost& host, QWidget* caller,
                                        QLineEdit* target, const QString& pattern);

  QLabel* lblSpecies;
  QLabel* lblSex;
  QLabel* lblFilter;

 protected:
  void folderChanged() override;
  bool event(QEvent* e) override;

 private:
  void clearPreview();
  void preview();
};
