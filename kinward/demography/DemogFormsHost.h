// What the demography windows need of the program around them, passed in by
// the code that builds them (the main window's in the program, a recording
// stand-in in tests): the report, the overview panel and the hourglass.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>

class QWidget;

namespace graph {
class GraphView;
}
namespace reports {
class GridSource;
}

namespace demography {

class DemogFormsHost {
 public:
  virtual ~DemogFormsHost() = default;
  // Appends to the report: a text, a grid (cells followed by a tab, rows by
  // a line feed) or a picture.
  virtual void sendText(const QString& text, std::int16_t fontSize) = 0;
  virtual void sendGrid(const reports::GridSource& grid) = 0;
  virtual void sendGraph(const QImage& picture) = 0;
  // The overview panel shows the project's labels as they now are.
  virtual void overviewChanged() = 0;
  virtual void setBusy(bool busy) = 0;
  // The window is first shown without a set-up: a project whose demography
  // was set up before gets its view restored; true when it was.
  virtual bool restoreView() { return false; }
  // The graph pop-up for a right click at pos of `at`: kind 1 sends the
  // graph, kind 99 a picture of the window `picture`.
  virtual void graphPopUp(QWidget* /*at*/, QPoint /*pos*/, int /*kind*/, graph::GraphView* /*graph*/,
                          QWidget* /*picture*/) {}
};

}  // namespace demography
