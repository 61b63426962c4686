// The goals screen: the single comparisons (one parameter solved for) and
// the multiple comparisons (the population size needed over two other
// parameters), each with its grid, goal boxes, graph and report button.
// The screen shows what the goals model holds; its watchers (the choice
// boxes, the goal boxes, the grids) act only while the screen is shown.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

#include "goals/GoalsModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;

namespace graph {
class GraphView;
}
namespace kw {
class Messages;
}
namespace reports {
class GridSource;
}

namespace goals {

// What the screen needs of the program around it.
struct GoalsHost {
  std::function<kw::Messages&()> messages;
  std::function<GoalsInputs()> inputs;
  std::function<std::string()> species;
  // The current size of the reproductive plan, and the plan handed to it.
  std::function<double()> planPopSize;
  std::function<void(const PlanHandOff&)> handPlan;
  // The overview panel's desired growth rate and population objective.
  std::function<void(const std::string& lambda, const std::string& popObj)> overview;
  // The overview panel's desired growth rate alone, once the grid is filled.
  std::function<void(const std::string& lambda)> desiredGrowth;
  std::function<void(const QString&)> sendText;
  std::function<void(const reports::GridSource&)> sendGrid;
  std::function<void(const QImage&)> sendGraph;
  // The graph pop-up for a right-button click at pos on the graph.
  std::function<void(graph::GraphView* graph, QPoint pos)> graphPopUp;
};

class frmCapacity : public QWidget {
  Q_OBJECT
 public:
  frmCapacity(GoalsModel& model, GoalsHost host, QWidget* parent = nullptr);

  // Rows 0 to 6 afresh from demography and genetics, then the multiple panel.
  void prepSingle();
  // The grids and boxes from the model (after a project was opened or closed).
  void refresh();
  // The single panel's row solve; what the keeper sees afterwards.
  void solveRow(int row);
  void showMultiple();
  void showSingle();

  QLabel* lblBar;
  QPushButton *ssSingle, *ssMulti;
  QStackedWidget* panels;
  QWidget *picSingle, *picMultiple;
  QTableWidget* VSCapSingle;
  QRadioButton *optCapSingle0, *optCapSingle1;
  QLineEdit *txtCapGD, *txtCapYears, *txtCapGDDuring, *txtCapYearsDuring;
  QComboBox* comboSingle;
  QLabel *lblSingleSolve, *lblSingleSolve2;
  graph::GraphView *GraphSingle, *GraphSingleGD;
  QPushButton* btnCapSingle;
  QTableWidget* VSCapMulti1;
  QRadioButton *optCapMulti0, *optCapMulti1;
  QLineEdit *txtMultiGD, *txtMultiYears, *txtMultiGDDuring, *txtMultiYearsDuring;
  QPushButton* lblMultiSolve;
  QComboBox *comboCols, *comboRows;
  QTableWidget* VSCapacity;
  graph::GraphView* Graph1;
  QPushButton* btnCapMulti;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void buildSingle();
  void buildMultiple();
  void fillGrid(QTableWidget* grid, const Grid& values, const std::array<const char*, kRows>& labels);
  void fillTable();
  void colourSingle(int solvedRow);
  void colourMulti();
  void drawSingleSeries(const SingleOutcome& o);
  void drawMultiGraph();
  void singleEdited(QTableWidgetItem* item);
  void multiEdited(QTableWidgetItem* item);
  void tableEdited(QTableWidgetItem* item);
  void goalBoxDone(QLineEdit* box, bool multi, bool gd);
  // The model's goal text behind a goal box.
  std::string& goalText(QLineEdit* box);
  // An edit that would leave a row of the grid outside its domain, or whose
  // linked size row could not be worked out (`unlinked` its message): the grid
  // shows the model's values again and the keeper is told; true when refused.
  bool refuseCells(QTableWidget* grid, int row, const Grid& edited, const char* unlinked);
  void resolveMulti();
  void syncSingleGoal();
  void syncMultiGoal();
  void refreshEditable();
  void singleReport();
  void multiReport();
  int solveForRow() const;

  GoalsModel& model_;
  GoalsHost host_;
  bool active_ = false;  // the watchers act only while the screen is shown
  bool filling_ = false;
};

}  // namespace goals
