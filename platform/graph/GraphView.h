// A graph on screen: the window side of a graph::Control. It shows the
// picture last drawn (nothing before the first draw), redrawn at the
// window's size, and prints through the same drawing.
#pragma once

#include <QWidget>

#include "graph.h"

class QPrinter;

namespace graph {

class GraphView : public QWidget {
  Q_OBJECT
 public:
  explicit GraphView(QWidget* parent = nullptr);

  Control& control() { return control_; }
  const Control& control() const { return control_; }
  Graph& settings() { return control_.settings(); }
  const Graph& drawn() const { return control_.drawn(); }
  void setDrawMode(int mode) { control_.setDrawMode(mode); }

  // Where draw mode 5 prints; without one it prints nothing.
  void setPrinter(QPrinter* printer) { printer_ = printer; }

  QSize sizeHint() const override { return {480, 320}; }

 signals:
  // A right-button click on the graph, at pos in the graph's coordinates.
  void rightClicked(QPoint pos);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Control control_;
  QPrinter* printer_ = nullptr;
};

// Prints g on one page: landscape when its print setting 11 is 1, portrait
// otherwise, the graph across the page's width.
void print(const Graph& g, QPrinter& printer);

}  // namespace graph
