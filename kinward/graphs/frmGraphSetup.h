// The options dialog "Graph Setup": previews each new graph and lets the
// user set its titles, type, legend and style before plotting it into the
// graph window. It is hidden, not closed, when the graph is plotted, so
// that the graph window's "Options..." comes back to the same settings.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace graph {
class GraphView;
}

class frmGraphSetup : public QWidget {
  Q_OBJECT
 public:
  explicit frmGraphSetup(QWidget* parent = nullptr);

  // What the dialog's buttons ask of the program: plot the preview into the
  // graph window, close the dialog (Cancel), go back to the custom builder.
  std::function<void()> onPlot;
  std::function<void()> onCancel;
  std::function<void()> onBack;

  // The labels flag of the graph previewed.
  bool useLabels = false;

  // Captures the preview's legend texts as the names the legend options
  // restore, unless names are held already; runs when the dialog becomes
  // active. forgetLegendNames drops them for a new graph.
  void captureLegendNames();
  void forgetLegendNames() { legendNames_.clear(); }
  const std::vector<QString>& legendNames() const { return legendNames_; }

  // A title typed but not yet confirmed becomes the preview's, as leaving
  // its box would make it: Plot takes the titles as they stand.
  void commitTitles();

  // Selects a graph type option without acting on it, as a producer does
  // before it draws.
  void selectGraphType(int index);

  int graphTypeIndex() const { return typeIndex_; }
  int legendIndex() const { return legendIndex_; }
  int styleIndex() const { return styleIndex_; }

  QLabel* lblPreview;
  graph::GraphView* Graph1;
  QLineEdit* txtTitle;
  QLineEdit* txtLeftTitle;
  QLineEdit* txtBottomTitle;
  std::array<QRadioButton*, 2> optGraphType;
  std::array<QRadioButton*, 3> optLegend;
  std::array<QRadioButton*, 3> optStyle;
  QPushButton* cmdPlot;
  QPushButton* cmdCancel;
  QPushButton* cmdBack;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void graphTypeClicked(int index);
  void legendClicked(int index);
  void styleClicked(int index);
  // The title box's text so far becomes the preview's title.
  void applyTitle(QLineEdit* box);
  void redraw();

  std::vector<QString> legendNames_;
  int typeIndex_ = 0;
  int legendIndex_ = 0;
  int styleIndex_ = 0;
};
