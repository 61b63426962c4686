// The graph pop-up: the small menu that a right click on a graph of the
// demography or goals views opens, or the pop-up keys on such a graph, with
// " Send To Report", " Larger Version" and " Help". It has the keyboard while
// it is open: Up and Down move the highlight the mouse paints, Return does
// what a click on the highlighted item does, and Escape closes it. It closes
// itself when it loses the focus.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;

namespace graph {
class GraphView;
}

class frmRightClick : public QWidget {
  Q_OBJECT
 public:
  explicit frmRightClick(QWidget* parent = nullptr);

  // What is sent: the graph for every kind but 99, the window to capture for
  // kind 99, and the report kind. Either may be gone by the time it is sent.
  QPointer<graph::GraphView> var1;
  QPointer<QWidget> var2;
  std::int16_t setType = 0;

  // Stores what is sent and colours " Larger Version", which only a graph
  // (kind 1) can show.
  void setSource(std::int16_t kind, graph::GraphView* obj1, QWidget* obj2);

  std::function<void()> onSendToReport;
  std::function<void()> onLargerVersion;

  QLabel* Label1;  // " Send To Report"
  QLabel* Label2;  // " Larger Version"
  QLabel* Label3;  // " Help"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void paintLabels(QLabel* hovered);
  void choose(QLabel* label);
  QColor largerColour_;
  QLabel* highlighted_ = nullptr;
};
