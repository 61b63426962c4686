// Appends graphs, grids, texts and window pictures to the end of the report
// document. SendToReport is the one entry point every send-to-report button,
// menu item and pop-up item goes through; nothing already in the document is
// ever changed.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <variant>

#include "graph.h"
#include "reports/ReportText.h"

class QTextEdit;
class QWidget;

namespace reports {

// What is sent: a text, a grid, or a graph, either the graph itself (drawn
// for the report on a white background) or a ready picture of one.
struct ReportSource {
  ReportSource() = default;
  ReportSource(const QString& text) : value(text) {}
  ReportSource(const char* text) : value(QString::fromUtf8(text)) {}
  ReportSource(const GridSource& grid) : value(&grid) {}
  ReportSource(const QImage& graph) : value(graph) {}
  ReportSource(graph::Control& graph) : value(&graph) {}
  std::variant<std::monostate, QString, const GridSource*, QImage, graph::Control*> value;
};

// The size a graph is given in the report, in pixels at the screen's
// resolution; the picture holds twice as many for print.
inline constexpr int kReportGraphWidth = 620;
inline constexpr int kReportGraphHeight = 400;

// The kinds of insert.
inline constexpr std::int16_t kGraph = 1;
inline constexpr std::int16_t kGrid = 2;
inline constexpr std::int16_t kText = 3;
inline constexpr std::int16_t kVSGrid = 4;
inline constexpr std::int16_t kWindow = 99;

// Where the inserters find the report document (the viewer's rtfReport).
// The program sets it when it installs the viewer; tests set their own.
void setReportLocator(std::function<QTextEdit*()> locator);
QTextEdit* reportBox();

// The shared append step: a line feed and the text at the end of the
// document. A font size above 0 gives the new text that size and leaves the
// caret's size as it was before; 0 or less keeps the size in force at the
// end. The report's caret ends after the new text.
bool appendText(QTextEdit* report, const QString& text, int fontSize);

// A line feed and the picture at the end of the document; the clipboard is
// emptied first and then holds the picture. A null picture appends only the
// line feed.
bool appendPicture(QTextEdit* report, const QImage& picture);

}  // namespace reports

bool ReportGraph(const QImage& graph, QTextEdit* report);
// The graph drawn with its current settings on a white background; the
// graph keeps its own background and is drawn again with it.
bool ReportGraph(graph::Control& graph, QTextEdit* report);
bool ReportGrid(const reports::GridSource* grid, QTextEdit* report, std::int16_t fontSize);
bool ReportText(const QString& text, QTextEdit* report, std::int16_t fontSize);
bool ReportVSGrid(const reports::GridSource* grid, QTextEdit* report, std::int16_t rowCount,
                  std::int16_t fontSize);
bool ReportWindow(QWidget* window, QTextEdit* report);

// True when the inserter of the kind ran to its end; false for a kind that
// has none or a source it cannot use.
bool SendToReport(const reports::ReportSource& source, std::int16_t kind, QWidget* window,
                  std::int16_t rowCount, std::int16_t fontSize);

// x plus the left edge of every widget in the list, in list order (AddTops:
// the same with the top edges): the graph pop-up's place in the coordinates
// of the main window's client area.
int AddLefts(int x, std::initializer_list<const QWidget*> objects);
int AddTops(int y, std::initializer_list<const QWidget*> objects);
