// The whole way in the program: a Graph menu item reaches its producer
// through the main window, the options dialog previews the graph, Plot
// shows the graph window, and its report button puts the graph into the
// report as a picture; and the pop-up's send travels on the main window's
// timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "GraphView.h"
#include "graphs/Graphs.h"
#include "graphs/GraphsInstall.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "graphs/frmRightClick.h"
#include "reports/ReportInserter.h"
#include "reports/ReportsInstall.h"
#include "reports/frmViewer.h"
#include "report_pictures.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"

namespace {

// Stands in for the program's messages: shown texts are kept in order and every question is
// answered No.
class Recorded : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::No; }
  std::vector<std::string> shown;
};

// Starts the main window with the report and graph parts installed and keeps the Graphs object
// they return. WA_DeleteOnClose is turned off so the window is deleted only by the destructor. A
// no-op end-program hook keeps it from stopping the test run.
struct Program {
  Program() {
    main = StartUp([this](MDIForm1& m) {
      reports::installReports(m);
      graphs = &graphs::installGraphs(m);
    });
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setMessages(&messages);
    main->setEndProgram([] {});
    QApplication::processEvents();
  }
  ~Program() {
    delete main.data();
    QApplication::processEvents();
  }
  // The report viewer's text area, where pictures sent from graphs are counted.
  QTextEdit* report() { return qobject_cast<frmViewer*>(main->window("frmViewer"))->rtfReport; }

  QPointer<MDIForm1> main;
  graphs::Graphs* graphs = nullptr;
  Recorded messages;
};

// The "plotGD" producer is replaced by one that records its argument and plots four values. The
// last value is spare, so the setup preview shows 3 points.
TEST(GraphPath, AGraphMenuItemEndsAsAPictureInTheReport) {
  Program p;
  std::vector<int> args;
  p.graphs->setProducer("plotGD", [&](int arg) {
    args.push_back(arg);
    p.graphs->store().graphLabels = {"1995", "1996", "1997", ""};
    p.graphs->plotGraph(graphs::kLine, "Gene Diversity", "GD", "Year", true,
                        {graphs::GraphSet{{0.97f, 0.96f, 0.955f, 0}, ""}});
  });
  p.main->showProjectCommands();
  p.main->menuItem("menuPlotGD")->trigger();
  ASSERT_EQ(args.size(), 1u);
  frmGraphSetup* d = p.main->findChild<frmGraphSetup*>("frmGraphSetup");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->Graph1->drawn().numPoints(), 3);

  d->cmdPlot->click();
  frmGraph* w = p.main->findChild<frmGraph*>("frmGraph");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Graph1->drawn().graphTitle, "Gene Diversity");

  // Pressing the graph window's report button must add exactly one picture and end the report with
  // a newline followed by U+FFFC, Qt's object replacement character for the embedded image.
  const int before = kwtest::pictures(*p.report());
  w->btnGraph->click();
  EXPECT_EQ(kwtest::pictures(*p.report()), before + 1);
  EXPECT_TRUE(p.report()->toPlainText().endsWith(QString("\n") + QChar(0xFFFC)));

  // A routine nobody draws yet does nothing.
  p.main->menuItem("menuCensusTotal")->trigger();
  // The census item must not reach the replaced plotGD producer, so the argument list still has
  // one entry.
  EXPECT_EQ(args.size(), 1u);
}

// Clicking the pop-up label does not send at once. It starts the main window's 200 ms timer, and
// the picture appears only after the timer fires, within 3000 ms. After that the timer must be
// stopped and the pop-up gone.
TEST(GraphPath, ThePopUpsSendWaitsForTheMainWindowsTimer) {
  Program p;
  graph::GraphView view;
  view.settings().setNumPoints(2);
  view.setDrawMode(graph::kDraw);
  p.graphs->ShowRightClick(40, 80, reports::kGraph, &view, nullptr);
  frmRightClick* popUp = p.graphs->popUp();
  ASSERT_TRUE(popUp);
  const int before = kwtest::pictures(*p.report());
  QTest::mouseClick(popUp->Label1, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(p.main->Timer1->isActive());
  EXPECT_EQ(p.main->Timer1->interval(), 200);
  EXPECT_EQ(kwtest::pictures(*p.report()), before);
  QTRY_COMPARE_WITH_TIMEOUT(kwtest::pictures(*p.report()), before + 1, 3000);
  EXPECT_FALSE(p.main->Timer1->isActive());
  QTRY_VERIFY(p.graphs->popUp() == nullptr);
}

// Unloading the setup dialog must also take the graph window opened by Plot and empty the store's
// first set.
TEST(GraphPath, ClosingTheProjectsWindowsTakesTheGraphWindowsAndTheStore) {
  Program p;
  p.graphs->store().graphLabels = {"a", "b", ""};
  p.graphs->plotGraph(graphs::kBar, "T", "", "", true, {graphs::GraphSet{{1, 2, 0}, ""}});
  p.graphs->setupDialog()->cmdPlot->click();
  p.main->unloadWindow("frmGraphSetup");
  // Runs the pending deleteLater deletions so the windows are really gone before the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(p.main->findChild<frmGraphSetup*>("frmGraphSetup"), nullptr);
  EXPECT_EQ(p.graphs->graphWindow(false), nullptr);
  EXPECT_TRUE(p.graphs->store().graphSeries[0].values.empty());
}

}  // namespace
