// The graph window "Graph": the plotted graph, with printing, sending it to
// the report and going back to the options dialog.
#pragma once

#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;

namespace graph {
class GraphView;
}

class frmGraph : public QWidget {
  Q_OBJECT
 public:
  explicit frmGraph(QWidget* parent = nullptr);

  // What the window's commands ask of the program.
  std::function<void()> onOptions;        // "Options..." and the menu's Options
  std::function<void()> onSendToReport;   // the report button and the menu's Send To Report
  std::function<void()> onCloseAll;       // the Close button
  // The print box; false when the user cancels. It may set the printer up.
  std::function<bool(QPrinter&)> askPrinter;

  // The menu's Print: the print box, then the graph on the page orientation
  // chosen there. Nothing happens when the box is cancelled.
  void print();

  QFrame* picGraph1;
  graph::GraphView* Graph1;
  QPushButton* btnGraph;
  QPushButton* ssOptions;
  QPushButton* SSClose;
  QLabel* lblOptions;
  QMenuBar* menuBar;
  QMenu* menuGraph;
  QAction* menuOptions;
  QAction* menuSendToReport;
  QAction* menuPrint;
  QAction* menuClose;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layOut();
};
