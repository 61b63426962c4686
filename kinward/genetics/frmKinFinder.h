// The Kinship Finder: two lists of the animals of the full kinship grid and
// the kinship of the two chosen, read from the grid.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace genetics {

class frmKinFinder : public QDialog {
  Q_OBJECT
 public:
  explicit frmKinFinder(QWidget* parent = nullptr);

  // The lists from the grid's identifiers (row 0), the first of each chosen.
  void fill(QTableWidget* grid);

  QListWidget* listInd1;
  QListWidget* listInd2;
  QLabel* lblKinFound;
  QPushButton* Command1;

 private:
  void chosen();
  QTableWidget* grid_ = nullptr;
};

}  // namespace genetics
