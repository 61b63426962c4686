// Saves pictures of the graph windows for a look by eye: the options
// dialog with a census preview, the graph window after Plot in each style,
// a bar graph, and the pop-up. Usage: kinward_graphs_shots <folder>.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "GraphView.h"
#include "graphs/Graphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "graphs/frmRightClick.h"
#include "shell/Messages.h"

namespace {

// Swallows every message and answers Ok to every question, so no dialog waits for a click while
// the pictures are taken.
class Quiet : public kw::Messages {
 public:
  void show(const std::string&, Icon) override {}
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? argv[1] : QDir::currentPath();
  auto settle = [&] {
    // Ten rounds of event processing let queued resizes and repaints run before a grab, so the
    // saved picture shows the settled widget.
    for (int i = 0; i < 10; ++i) app.processEvents();
  };
  auto save = [&](QWidget* w, const QString& name) {
    settle();
    // The widget is rendered off screen and written as PNG under the folder, e.g. "setup_line"
    // becomes <folder>/setup_line.png.
    w->grab().save(dir + "/" + name + ".png");
  };
  Quiet quiet;
  graphs::GraphsHost host;
  host.messages = [&]() -> kw::Messages& { return quiet; };
  graphs::Graphs g(host);

  std::vector<float> males, females, unknown;
  // Cleared first so the 31 year labels, 1990 to 2020, match the 31 points of each set.
  g.store().graphLabels.clear();
  for (int y = 0; y <= 30; ++y) {
    males.push_back(20 + 6 * std::sin(y * 0.3f) + y * 0.4f);
    females.push_back(24 + 5 * std::cos(y * 0.25f) + y * 0.5f);
    // Unknowns are 2 in years 0, 7, 14, 21 and 28 and 0 otherwise, so the third line shows
    // isolated spikes.
    unknown.push_back(y % 7 == 0 ? 2 : 0);
    g.store().graphLabels.push_back(QString::number(1990 + y));
  }
  g.plotGraph(graphs::kLine, "Census", "Number of Animals", "Year", true,
              {graphs::GraphSet{males, "Males"}, graphs::GraphSet{females, "Females"},
               graphs::GraphSet{unknown, "Unknowns"}});
  frmGraphSetup* d = g.setupDialog();
  save(d, "setup_line");
  // These clicks set the style and legend that the next picture's name records as lines with
  // symbols, legend at the bottom.
  d->optStyle[2]->click();
  d->optLegend[1]->click();
  save(d, "setup_lines_symbols_bottom");
  d->cmdPlot->click();
  frmGraph* w = g.graphWindow();
  w->resize(900, 620);
  save(w, "window_lines_symbols");
  w->resize(420, 300);
  save(w, "window_small");
  w->ssOptions->click();
  d->optGraphType[1]->click();
  d->optStyle[0]->click();
  d->optLegend[0]->click();
  d->cmdPlot->click();
  w->resize(900, 620);
  save(w, "window_bar_sets");
  w->ssOptions->click();
  d->optStyle[1]->click();
  d->optGraphType[0]->click();
  save(d, "setup_symbols");

  std::vector<float> mk;
  // The two cycles of 37 and 11 spread 300 values from 0.01 up to 0.087, giving the 20 classes
  // uneven counts.
  for (int i = 0; i < 300; ++i) mk.push_back(0.01f + 0.002f * (i % 37) + 0.0005f * (i % 11));
  g.plotHistogram(mk, 20, "Mean Kinship Histogram", "# Animals", "Mean Kinship");
  save(g.setupDialog(), "setup_histogram");

  graph::GraphView view;
  view.resize(400, 300);
  view.settings().setNumPoints(3);
  view.setDrawMode(graph::kDraw);
  // The pop-up is shown twice, once with the view in the fourth argument and once in the fifth,
  // and saved after each.
  g.ShowRightClick(200, 200, 1, &view, nullptr);
  save(g.popUp(), "popup_graph");
  g.ShowRightClick(200, 200, 99, nullptr, &view);
  save(g.popUp(), "popup_window");
  return 0;
}
