// The graph side of the program: the graph store, the producers' entries
// (plotGraph, plotHistogram, plotCumulative, plotCustom) that preview a
// graph in the options dialog, the options dialog and the graph window with
// their commands, and the graph pop-up with its way to the report.
//
// The windows are loaded on first use and belong to the owner the host
// names (the main window), so the shell's unloading of windows reaches
// them; unloading the options dialog, however it happens, empties the
// graph store and unloads the graph window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphs/GraphDrawing.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "graphs/frmRightClick.h"

class QPrinter;
class QWidget;
class frmGraph;
class frmGraphSetup;
class frmRightClick;

namespace graph {
class GraphView;
}

namespace graphs {

// What the graph windows need of the program around them.
struct GraphsHost {
  QWidget* owner = nullptr;       // owns the windows
  QWidget* clientArea = nullptr;  // the pop-up's positions are measured in it
  std::function<kw::Messages&()> messages;
  // The print box; false when cancelled.
  std::function<bool(QPrinter&)> askPrinter;
  // Starts the main window's 200 ms timer, whose tick calls relayToReport.
  std::function<void()> startReportTimer;
  // The custom graph builder's window, shown by "<< Back" and unloaded by
  // the graph window's Close button.
  std::function<void()> showCustomBuilder;
  std::function<void()> unloadCustomBuilder;
};

class Graphs : public QObject {
  Q_OBJECT
 public:
  explicit Graphs(GraphsHost host, QObject* parent = nullptr);
  ~Graphs() override;

  GraphStore& store() { return store_; }
  // A producer's message box (OK only).
  void showMessage(const std::string& text);

  // A standard graph: the titles into the dialog's boxes, the series into
  // the store, the preview drawn, and the dialog shown when it could be.
  void plotGraph(int graphType, const QString& title, const QString& leftTitle, const QString& bottomTitle,
                 bool useLabels, std::vector<GraphSet> series);
  // One set of class counts as a bar graph with class labels; a message and
  // nothing drawn when the values have no classes.
  void plotHistogram(const std::vector<float>& values, int classes, const QString& title,
                     const QString& leftTitle, const QString& bottomTitle);
  void plotCumulative(const std::vector<float>& values, int classes, const QString& title,
                      const QString& leftTitle, const QString& bottomTitle);
  // What the custom builder has put into the store, previewed as a line
  // graph with "<< Back" shown.
  void plotCustom(const QString& title, const QString& leftTitle, const QString& bottomTitle, bool useLabels);

  // The windows; loaded when asked to, else null when not loaded.
  frmGraphSetup* setupDialog(bool load = true);
  frmGraph* graphWindow(bool load = true);
  frmRightClick* popUp() const { return popUp_; }
  void unloadSetup();
  void unloadGraphWindow();

  // Opens the pop-up for a graph (kind 1, obj1 the graph) or a window
  // picture (kind 99, obj2 the window) at x, y of the client area, in
  // pixels: its left edge at x, its bottom 20 pixels below y.
  void ShowRightClick(int x, int y, std::int16_t kind, graph::GraphView* obj1, QWidget* obj2);
  // The main window's timer tick after " Send To Report": sends what the
  // pop-up holds to the report and unloads the pop-up.
  void relayToReport();

  // The Graph menu's routines: each routine's producer, registered by the
  // part of the program that draws it; a routine without one does nothing.
  using Producer = std::function<void(int arg)>;
  void setProducer(const QString& routine, Producer producer);
  void graphRequested(const QString& routine, int arg);

 private:
  // A histogram's or cumulative plot's classes as a bar graph, or the
  // message when there are none.
  void plotClasses(const std::optional<Classes>& classes, const QString& title, const QString& leftTitle,
                   const QString& bottomTitle);
  void plot();
  void showOptions();
  void sendWindowToReport();
  void closeAll();
  void largerVersion();
  void setupGone();

  GraphsHost host_;
  GraphStore store_;
  QPointer<frmGraphSetup> setup_;
  QPointer<frmGraph> window_;
  QPointer<frmRightClick> popUp_;
  std::map<QString, Producer> producers_;
};

}  // namespace graphs
