// The comparison of chosen subpopulations: the five summary values of the
// group and the matrix of GD (diagonal), pairwise Fst (below) and pairwise
// mean kinship (above), as the genetics library computes them.
#pragma once

#include <QDialog>

#include "meta/MetaModel.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace meta {

class frmMetaCompare : public QDialog {
  Q_OBJECT
 public:
  explicit frmMetaCompare(QWidget* parent = nullptr);

  QListWidget* lstPops;
  QLabel* Label4;
  QLabel* lblGDt;
  QLabel* lblGDw;
  QLabel* lblFst;
  QLabel* lblMKw;
  QLabel* lblMKb;
  QTableWidget* vsPops;
  QLabel* Shape1;
  QLabel* Shape2;
  QLabel* Shape3;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* cmdClose;

  // The last comparison's summary values.
  double GDt = 0, GDw = 0, Fst = 0, MKw = 0, MKb = 0;

  // Lists every subpopulation of the model in tree order and compares the
  // first two.
  void prepCompare(MetaModel& model);
  void doCompare();

 private:
  MetaModel* model_ = nullptr;
  std::vector<int> pops_;  // the population of each list entry
};

}  // namespace meta
