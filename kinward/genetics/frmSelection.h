// The animal selection window: the current population and the living animals
// left out of it, moved between the two tables, corrected, extended with new
// hypothetical animals and accepted. The tables and the pending changes are
// the workspace's (SelectionScreen); the window shows and edits them.
#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

namespace genetics {

class GenesFormsHost;
class GenesWorkspace;

class frmSelection : public QWidget {
  Q_OBJECT
 public:
  frmSelection(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent = nullptr);

  // The tables from the workspace's selection screen.
  void refresh();
  // Accept: the changes into the batch input, then the analysis.
  void acceptIt();

  // Tall enough for the instructions wrapped at the window's least width.
  QSize minimumSizeHint() const override;

  QWidget* Picture1;
  QTableWidget* VSCullCurrent;
  QTableWidget* VSCullOut;
  std::array<QLabel*, 4> lblCullCurrent{};
  std::array<QLabel*, 4> lblCullOut{};
  QLabel* lblCullCurrentSorted;
  QLabel* lblCullOutSorted;
  QLabel* lblCurPopSize;
  QLabel* lblUnselected;
  QCheckBox* chkSelect;
  QPushButton* cmdRemove;
  QPushButton* cmdAdd;
  QPushButton* SSCommand1;
  QPushButton* cmdAcceptSelect;
  QFrame* shapeAcceptSelectLight;
  QToolButton* btnCullCurrent;
  QToolButton* btnCullOut;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void fillTable(QTableWidget* grid, bool current);
  void cellEdited(QTableWidgetItem* item);
  void sortBy(bool current, int column);
  void refreshCaptions();
  std::vector<int> selectedRows(QTableWidget* grid) const;

  GenesWorkspace& ws_;
  GenesFormsHost& host_;
  bool filling_ = false;
};

}  // namespace genetics
