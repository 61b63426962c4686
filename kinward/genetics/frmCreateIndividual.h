// The window where hypothetical animals are typed in and created: each one
// becomes a blue row of the selection's current population, written into the
// batch input when the selection is accepted. The grid's rows are the
// workspace's (CreationGrid), so closing the window loses none.
#pragma once

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace genetics {

class GenesFormsHost;
class GenesWorkspace;

class frmCreateIndividual : public QWidget {
  Q_OBJECT
 public:
  frmCreateIndividual(GenesWorkspace& workspace, GenesFormsHost& host, QWidget* parent = nullptr);

  void refresh();

  QTableWidget* VSCreateNew;
  QPushButton* cmdCreate;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void create();

  GenesWorkspace& ws_;
  GenesFormsHost& host_;
  bool filling_ = false;
  bool reopening_ = false;   // a refused entry waits to be put back in its cell
};

}  // namespace genetics
