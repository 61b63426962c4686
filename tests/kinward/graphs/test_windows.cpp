// The options dialog, the graph window and the graph pop-up, driven through
// their controls: the live preview, Plot, Options..., Cancel, sending to the
// report, printing, and the pop-up's commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <set>

#include "GraphView.h"
#include "graphs/Graphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphSetup.h"
#include "graphs/frmRightClick.h"
#include "reports/ReportInserter.h"
#include "shell/Messages.h"
#include "report_pictures.h"
#include "testsupport.h"

namespace {

using graphs::GraphSet;

// A messages object that keeps every text shown, in order, and answers every question Ok, so any
// confirmation the graph side asks for goes ahead.
class Recorded : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
  std::vector<std::string> shown;
};

using kwtest::pictures;

// The same graph, whichever set is current.
bool sameGraph(const graph::Graph& a, graph::Graph b) {
  // b is taken by value so its current set can be made a's before the comparison; two graphs that
  // differ only in which set is current then still compare equal.
  b.setThisSet(a.thisSet());
  return a == b;
}

void settle() {
  // Five rounds of event handling rather than one, so that events posted while earlier ones are
  // handled also get their turn; it does not wait until the queue is empty.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The graph side on its own: windows without an owner, a report box of
// the test's own, messages and the timer recorded.
struct Side {
  // The host's callbacks all capture this, so they write into this Side's own counters and fields.
  // The Graphs object built from the host is owned here and reset in the destructor, so the
  // callbacks never outlive the Side.
  Side() {
    graphs::GraphsHost host;
    host.messages = [this]() -> kw::Messages& { return messages; };
    // Each call counts one print box. An empty printTo answers as a cancelled box. Otherwise the
    // printer writes a PDF to printTo, in the orientation that landscape chooses.
    host.askPrinter = [this](QPrinter& p) {
      ++printBoxes;
      if (printTo.empty()) return false;
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(printTo));
      p.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
      return true;
    };
    host.startReportTimer = [this] { ++timerStarts; };
    host.showCustomBuilder = [this] { ++builderShown; };
    host.unloadCustomBuilder = [this] { ++builderUnloaded; };
    graphs = std::make_unique<graphs::Graphs>(std::move(host));
    // Report pictures go to this Side's own text box, not to any main window's report.
    reports::setReportLocator([this] { return &report; });
  }
  // The locator is cleared first, then the dialog and the window are unloaded while graphs still
  // exists, and only then is graphs reset. The closing settle handles whatever the unloading left
  // queued before the next Side is built.
  ~Side() {
    reports::setReportLocator({});
    graphs->unloadSetup();
    graphs->unloadGraphWindow();
    graphs.reset();
    settle();
  }
  // The tests expect nullptr from here once the dialog has been unloaded by Cancel, Escape, its
  // close box or Back.
  frmGraphSetup* dialog() { return graphs->setupDialog(false); }
  // The dialog on show as the active window, for the keys.
  frmGraphSetup* activeDialog() {
    frmGraphSetup* d = dialog();
    if (!d) return nullptr;
    d->show();
    d->activateWindow();
    // On a timeout the dialog is not returned, so a test's ASSERT_TRUE stops it before keys are
    // sent to a window that is not active.
    return QTest::qWaitForWindowActive(d) ? d : nullptr;
  }
  frmGraph* window() { return graphs->graphWindow(false); }
  // Two named sets of five values (a spare sixth each) over five years.
  void plotCensus(int type = graphs::kLine) {
    // Six labels to match the six values of each set, of which only five are plotted. Labels are
    // read from 1, so label(3) is "1997".
    graphs->store().graphLabels = {"1995", "1996", "1997", "1998", "1999", ""};
    graphs->plotGraph(type, "Census", "Animals", "Year", true,
                      {GraphSet{{10, 12, 15, 14, 18, 0}, "Males"}, GraphSet{{9, 11, 13, 16, 17, 0}, "Females"}});
  }

  // A custom graph of one set plotted against x positions.
  void plotSquares() {
    graphs->store().graphSeries = {GraphSet{{1, 4, 9, 0}, "Squares"}};
    graphs->store().graphXValues = {1, 2, 3, 0};
    // useXValues is set only around plotCustom and cleared after it, so a standard graph plotted
    // later uses labels again; ACustomGraphShowsBackAndPlotsItsXPositions relies on this.
    graphs->store().useXValues = true;
    graphs->plotCustom("Custom", "y", "x", false);
    graphs->store().useXValues = false;
  }

  Recorded messages;
  QTextEdit report;
  std::unique_ptr<graphs::Graphs> graphs;
  // Each counter is raised by exactly one host callback: the print box, the report timer, and
  // showing or unloading the custom builder.
  int printBoxes = 0, timerStarts = 0, builderShown = 0, builderUnloaded = 0;
  // An empty path makes the print box answer as cancelled.
  std::string printTo;
  bool landscape = false;
};

TEST(OptionsDialog, APlottedGraphIsPreviewedWithItsTitlesAndTypeSelected) {
  Side s;
  s.plotCensus(graphs::kBar);
  frmGraphSetup* d = s.dialog();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->txtTitle->text(), "Census");
  EXPECT_EQ(d->txtLeftTitle->text(), "Animals");
  EXPECT_EQ(d->txtBottomTitle->text(), "Year");
  // optGraphType[1] is the bar type, the one plotCensus(graphs::kBar) asks for.
  EXPECT_TRUE(d->optGraphType[1]->isChecked());
  EXPECT_FALSE(d->cmdBack->isVisible());
  // numPoints is 5, not 6, because the spare sixth value of each set is left out.
  const graph::Graph& shown = d->Graph1->drawn();
  EXPECT_EQ(shown.graphType, graph::kBarGraph);
  EXPECT_EQ(shown.numPoints(), 5);
  EXPECT_EQ(shown.label(3), "1997");
  EXPECT_EQ(d->legendNames(), (std::vector<QString>{"Males", "Females"}));
}

TEST(OptionsDialog, EachOptionChangesThePreviewAtOnce) {
  Side s;
  s.plotCensus();
  frmGraphSetup* d = s.dialog();
  // The reference is taken once and read again after each click, so every option has to change the
  // very graph object that drawn() returns.
  const graph::Graph& shown = d->Graph1->drawn();

  d->optGraphType[1]->click();
  EXPECT_EQ(shown.graphType, graph::kBarGraph);
  d->optGraphType[0]->click();
  EXPECT_EQ(shown.graphType, graph::kLineGraph);

  d->optStyle[2]->click();
  EXPECT_EQ(shown.style, graph::kStyleLinesAndSymbols);
  EXPECT_EQ(shown.marker(1), 0);
  EXPECT_EQ(shown.marker(2), 1);
  d->optStyle[1]->click();
  EXPECT_EQ(shown.style, graph::kStyleSymbols);
  d->optStyle[0]->click();
  EXPECT_EQ(shown.style, graph::kStyleLines);

  d->optLegend[1]->click();
  EXPECT_EQ(shown.legendPosition, graph::kLegendBottom);
  EXPECT_EQ(shown.legendTextOf(2), "Females");
  d->optLegend[2]->click();
  EXPECT_FALSE(shown.hasLegend());
  // Back to "Right": the names the graph had when it was first shown.
  d->optLegend[0]->click();
  EXPECT_EQ(shown.legendPosition, graph::kLegendRight);
  EXPECT_EQ(shown.legendTextOf(1), "Males");
  EXPECT_EQ(shown.legendTextOf(2), "Females");
  // Choosing Right again also brings legendIndex back to 0.
  EXPECT_EQ(d->legendIndex(), 0);
}

TEST(OptionsDialog, ATitleShowsWordByWordAndWholeWhenTheBoxIsLeft) {
  Side s;
  s.plotCensus();
  frmGraphSetup* d = s.dialog();
  d->activateWindow();
  d->txtTitle->setFocus();
  d->txtTitle->clear();
  QTest::keyClicks(d->txtTitle, "Gene diversity");
  // "diversity" has been typed, but no blank or Return has followed it yet, so the preview still
  // shows only the words before the last blank.
  EXPECT_EQ(d->Graph1->drawn().graphTitle, "Gene") << "the first word, when the blank was typed";
  EXPECT_EQ(d->txtTitle->text(), "Gene diversity");
  QTest::keyClick(d->txtTitle, Qt::Key_Return);
  EXPECT_EQ(d->Graph1->drawn().graphTitle, "Gene diversity");

  d->txtLeftTitle->setFocus();
  d->txtLeftTitle->clear();
  QTest::keyClicks(d->txtLeftTitle, "GD");
  // Letters alone, with no blank or Return, leave the preview's left title as it was plotted.
  EXPECT_EQ(d->Graph1->drawn().leftTitle, "Animals");
  // Leaving the box: here, Plot takes the title as it stands.
  d->cmdPlot->click();
  EXPECT_EQ(s.window()->Graph1->drawn().leftTitle, "GD");
}

TEST(OptionsDialog, PlotCopiesThePreviewAndOptionsComesBackToIt) {
  Side s;
  s.plotCensus();
  frmGraphSetup* d = s.dialog();
  d->optGraphType[1]->click();
  d->optStyle[2]->click();
  d->optLegend[1]->click();
  d->cmdPlot->click();

  frmGraph* w = s.window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(d->isVisible()) << "hidden, not closed";
  const graph::Graph& plotted = w->Graph1->drawn();
  // The window's graph equals the dialog's settings apart from the current set; the next check
  // shows that the window's current set is 1.
  EXPECT_TRUE(sameGraph(plotted, d->Graph1->settings()));
  EXPECT_EQ(plotted.thisSet(), 1);
  EXPECT_EQ(plotted.graphType, graph::kBarGraph);
  EXPECT_EQ(plotted.legendPosition, graph::kLegendBottom);
  // The second set (Females), read without its spare sixth value.
  EXPECT_EQ(plotted.values(2), (std::vector<double>{9, 11, 13, 16, 17}));
  EXPECT_EQ(plotted.label(5), "1999");

  // Options hides the window and shows the same dialog object again, with the options last plotted
  // still chosen.
  w->ssOptions->click();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(s.dialog(), d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->optStyle[2]->isChecked());
  EXPECT_TRUE(sameGraph(d->Graph1->drawn(), plotted));

  // Plot again replaces the window's graph.
  d->optGraphType[0]->click();
  d->cmdPlot->click();
  EXPECT_EQ(s.window(), w);
  EXPECT_EQ(w->Graph1->drawn().graphType, graph::kLineGraph);
}

TEST(OptionsDialog, CancelDiscardsTheGraphAndTheNextOneStartsAfresh) {
  Side s;
  s.plotCensus();
  s.dialog()->optGraphType[1]->click();
  s.dialog()->cmdPlot->click();
  ASSERT_TRUE(s.window());
  s.window()->ssOptions->click();
  s.dialog()->optLegend[2]->click();
  s.dialog()->cmdCancel->click();
  // The unloading finishes only once the queued events are handled, so the checks below come after
  // settle.
  settle();
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.window(), nullptr) << "the graph window goes with the dialog";
  // What Cancel leaves in the store: one series with no values.
  ASSERT_EQ(s.graphs->store().graphSeries.size(), 1u);
  EXPECT_TRUE(s.graphs->store().graphSeries[0].values.empty());

  // A new graph: a fresh preview of its own, its own legend names, nothing
  // of the cancelled one.
  s.graphs->store().graphLabels = {"a", "b", "c"};
  s.graphs->plotGraph(graphs::kLine, "GD", "", "", true,
                      {GraphSet{{1, 2, 0}, "Actual"}, GraphSet{{2, 3, 0}, "Model"}});
  frmGraphSetup* d = s.dialog();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->optLegend[0]->isChecked());
  EXPECT_EQ(d->Graph1->drawn().legendTextOf(2), "Model");
  EXPECT_EQ(d->legendNames(), (std::vector<QString>{"Actual", "Model"}));
}

// Enter in a title box shows the title typed so far, as a blank does, and
// nothing more: it used to press Plot too, and the keeper who pressed it to
// see a title lost the dialog.
TEST(OptionsDialog, EnterInATitleBoxShowsTheTitleAndKeepsTheDialog) {
  // Pointers to members let a single loop body drive each title box and read the matching title
  // field of the drawn graph.
  const struct {
    QLineEdit* frmGraphSetup::*box;
    QString graph::Graph::*title;
  } cases[] = {
      {&frmGraphSetup::txtTitle, &graph::Graph::graphTitle},
      {&frmGraphSetup::txtLeftTitle, &graph::Graph::leftTitle},
      {&frmGraphSetup::txtBottomTitle, &graph::Graph::bottomTitle},
  };
  for (const auto& c : cases) {
    // A fresh Side for each case, so each box starts from the plotted census and not from what an
    // earlier case typed.
    Side s;
    s.plotCensus();
    frmGraphSetup* d = s.activeDialog();
    ASSERT_TRUE(d);
    QLineEdit* box = d->*c.box;
    SCOPED_TRACE(box->objectName().toStdString());
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, "Okapi");
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    EXPECT_EQ(d->Graph1->drawn().*c.title, "Okapi");
    EXPECT_EQ(box->text(), "Okapi");
    EXPECT_TRUE(d->isVisible()) << "the dialog stays";
    EXPECT_EQ(s.window(), nullptr) << "nothing plotted";
    // The focus stays in the box, so the user can go on typing the title.
    EXPECT_EQ(QApplication::focusWidget(), box);
    // The keypad's Enter the same; the title typed on goes on from there.
    QTest::keyClicks(box, " births");
    EXPECT_EQ(d->Graph1->drawn().*c.title, "Okapi") << "the blank shows the title before it";
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(d->Graph1->drawn().*c.title, "Okapi births");
    EXPECT_EQ(box->text(), "Okapi births");
    EXPECT_EQ(s.window(), nullptr);
  }
}

// The keeper who cannot reach the buttons with the mouse reaches them with
// the keys of a dialog: Tab gets to Plot and Cancel, Return presses the
// button that has the focus, and Escape cancels.
TEST(OptionsDialog, ReturnPressesTheFocusedButtonEscapeCancelsAndTabReachesTheButtons) {
  const struct {
    const char* what;
    bool custom;  // << Back shows only for a custom graph
    QPushButton* frmGraphSetup::*button;
    // A check for each button that tells whether its press took effect. Plot shows the window and
    // hides the dialog. Cancel unloads the dialog without showing the builder. Back unloads it and
    // shows the builder once.
    std::function<bool(Side&)> pressed;
  } cases[] = {
      {"Plot", false, &frmGraphSetup::cmdPlot,
       [](Side& s) { return s.window() && s.window()->isVisible() && !s.dialog()->isVisible(); }},
      {"Cancel", false, &frmGraphSetup::cmdCancel,
       [](Side& s) { return !s.dialog() && s.builderShown == 0; }},
      {"Back", true, &frmGraphSetup::cmdBack, [](Side& s) { return !s.dialog() && s.builderShown == 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Side s;
    if (c.custom)
      s.plotSquares();
    else
      s.plotCensus();
    frmGraphSetup* d = s.activeDialog();
    ASSERT_TRUE(d);
    QPushButton* button = d->*c.button;
    // Back is visible only for the custom graph, which is why that case plots squares.
    ASSERT_TRUE(button->isVisible());
    d->txtTitle->setFocus();
    std::set<QWidget*> reached;
    // Twenty Tab presses are the budget within which the button has to receive the focus at least
    // once; every widget that gets the focus along the way is collected.
    for (int i = 0; i < 20; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(reached.count(button));

    // The focus is put on the button directly, so Return goes to that button and not to whatever
    // the Tab presses left focused.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    settle();
    EXPECT_TRUE(c.pressed(s));
  }

  Side s;
  s.plotCensus();
  frmGraphSetup* d = s.activeDialog();
  ASSERT_TRUE(d);
  // Escape pressed from a radio button, with no button focused, still cancels the dialog.
  d->optLegend[0]->setFocus();
  QTest::keyClick(d->optLegend[0], Qt::Key_Escape);
  settle();
  EXPECT_EQ(s.dialog(), nullptr) << "Escape cancels";
  EXPECT_EQ(s.window(), nullptr);
}

TEST(OptionsDialog, ClosingTheDialogAnyWayEmptiesTheStore) {
  Side s;
  s.plotCensus();
  // After Plot the dialog is hidden; closing it through its close box still unloads both windows
  // and empties the store.
  s.dialog()->cmdPlot->click();
  s.dialog()->close();  // its close box
  settle();
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.window(), nullptr);
  EXPECT_TRUE(s.graphs->store().graphSeries[0].values.empty());
}

TEST(OptionsDialog, AGraphThatCannotBeDrawnIsNotOffered) {
  Side s;
  s.graphs->store().graphLabels = {"only one"};
  // A single label against three values: the message is shown, and the dialog is made but left
  // hidden.
  s.graphs->plotGraph(graphs::kLine, "T", "", "", true, {GraphSet{{1, 2, 3, 0}, ""}});
  EXPECT_EQ(s.messages.shown, std::vector<std::string>{graphs::kInsufficientToView});
  ASSERT_TRUE(s.dialog());
  EXPECT_FALSE(s.dialog()->isVisible());

  s.messages.shown.clear();
  // Twenty classes over three zero values: a different message from the one above.
  s.graphs->plotHistogram({0, 0, 0}, 20, "Mean Kinship Histogram", "# Animals", "Mean Kinship");
  EXPECT_EQ(s.messages.shown, std::vector<std::string>{graphs::kInsufficientToDraw});
}

TEST(OptionsDialog, AHistogramIsASingleSetOfClassBarsInOneColour) {
  Side s;
  // Four values into 20 classes: one set of 20 points, with a single value counted in class 13,
  // and every bar given the colour that colour(7) reports.
  s.graphs->plotHistogram({0.02f, 0.11f, 0.37f, 0.50f}, 20, "Mean Kinship Histogram", "# Animals",
                          "Mean Kinship");
  frmGraphSetup* d = s.dialog();
  ASSERT_TRUE(d && d->isVisible());
  const graph::Graph& g = d->Graph1->drawn();
  EXPECT_EQ(g.graphType, graph::kBarGraph);
  EXPECT_EQ(g.numSets(), 1);
  EXPECT_EQ(g.numPoints(), 20);
  EXPECT_EQ(g.value(1, 13), 1);
  EXPECT_EQ(g.colour(7), 9);
  EXPECT_TRUE(d->optGraphType[1]->isChecked());
}

TEST(OptionsDialog, ACustomGraphShowsBackAndPlotsItsXPositions) {
  Side s;
  s.plotSquares();
  frmGraphSetup* d = s.dialog();
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_TRUE(d->cmdBack->isVisible());
  d->cmdPlot->click();
  EXPECT_TRUE(s.window()->Graph1->drawn().usesXPositions());
  // The third x position is 3, the third value of graphXValues.
  EXPECT_EQ(s.window()->Graph1->drawn().xPosition(3), 3);

  // A standard graph after it: labels, not x positions.
  s.plotCensus();
  s.dialog()->cmdPlot->click();
  EXPECT_FALSE(s.window()->Graph1->drawn().usesXPositions());
  EXPECT_EQ(s.window()->Graph1->drawn().label(1), "1995");

  s.window()->ssOptions->click();
  s.dialog()->cmdBack->click();
  settle();
  EXPECT_EQ(s.builderShown, 1);
  EXPECT_EQ(s.dialog(), nullptr);
}

TEST(GraphWindow, SendsItsGraphToTheReportAsAPictureOnWhite) {
  Side s;
  s.plotCensus();
  s.dialog()->cmdPlot->click();
  frmGraph* w = s.window();
  // The window's graph is given a background of its own, to show that the report picture is still
  // drawn on white and that the window's setting is left unchanged.
  w->Graph1->settings().background = 7;  // a grey background of its own
  w->Graph1->setDrawMode(graph::kDraw);
  w->btnGraph->click();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(pictures(s.report), 1);
  // A line break, then the object replacement character that QTextDocument uses in plain text for
  // an inserted image.
  EXPECT_EQ(s.report.toPlainText(), "\n\uFFFC");
  EXPECT_EQ(w->Graph1->drawn().background, 7) << "the window keeps its own background";
  // The menu item sends a second picture the same way as the button.
  w->menuSendToReport->trigger();
  EXPECT_EQ(pictures(s.report), 2);

  // The picture itself: white, at the report's size.
  QTextCursor c(s.report.document());
  c.movePosition(QTextCursor::End);
  // Selecting the last character, the picture, so that its char format can be read as an image
  // format.
  c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
  const QTextImageFormat img = c.charFormat().toImageFormat();
  const QImage picture = s.report.document()->resource(QTextDocument::ImageResource, img.name()).value<QImage>();
  ASSERT_FALSE(picture.isNull());
  // A pixel near the corner, where the white background shows.
  EXPECT_EQ(picture.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(img.width(), reports::kReportGraphWidth);
}

TEST(GraphWindow, PrintAsksFirstAndPrintsOnTheChosenOrientation) {
  Side s;
  s.plotCensus();
  s.dialog()->cmdPlot->click();
  frmGraph* w = s.window();
  // printTo is still empty, so the print box answers as cancelled.
  w->menuPrint->trigger();
  EXPECT_EQ(s.printBoxes, 1);
  EXPECT_TRUE(w->Graph1->settings().printSettings.empty()) << "cancelled: nothing else happens";

  kwtest::TempDir dir;
  s.printTo = dir.file("graph.pdf");
  s.landscape = true;
  w->menuPrint->trigger();
  // Landscape, chosen in the box, is kept in the graph's print settings as 1.
  EXPECT_EQ(w->Graph1->settings().printSettings.at(graph::kPrintOrientation), 1);
  EXPECT_EQ(w->Graph1->control().drawMode(), graph::kDrawPrint);
  const std::string pdf = kwtest::readBytes(s.printTo);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  // More than the four-byte header, so something was written after it.
  EXPECT_GT(pdf.size(), 2000u);
}

TEST(GraphWindow, CloseButtonUnloadsAllThreeAndTheMenuOnlyTheWindow) {
  Side s;
  s.plotCensus();
  s.dialog()->cmdPlot->click();
  // The menu's Close unloads only the window; the dialog stays and the builder is not unloaded.
  s.window()->menuClose->trigger();
  settle();
  EXPECT_EQ(s.window(), nullptr);
  ASSERT_TRUE(s.dialog());
  EXPECT_EQ(s.builderUnloaded, 0);

  s.dialog()->cmdPlot->click();
  // The close button unloads the window and the dialog, and asks the host once to unload the
  // builder.
  s.window()->SSClose->click();
  settle();
  EXPECT_EQ(s.window(), nullptr);
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.builderUnloaded, 1);
}

// The graph window's menu opens from the keyboard as the main window's do:
// with Alt and its letter, and with F10; the arrows and Return then choose
// an item (here Close, the last).
TEST(GraphWindow, ItsMenuOpensWithAltAndItsLetterAndWithF10) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } cases[] = {{"Alt+G", Qt::Key_G, Qt::AltModifier}, {"F10", Qt::Key_F10, Qt::NoModifier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Side s;
    s.plotCensus();
    s.dialog()->cmdPlot->click();
    frmGraph* w = s.window();
    ASSERT_TRUE(w && w->isVisible());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The focus sits inside the graph window, so the key reaches that window's menu bar.
    w->SSClose->setFocus();
    QTest::keyClick(w->SSClose, c.key, c.mods);
    // The menu can open after the key event returns, so the test waits up to two seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->menuGraph->isVisible(); }, 2000));
    EXPECT_EQ(w->menuBar->activeAction(), w->menuGraph->menuAction());
    // Up from the menu as it first opens lands on Close, the last item, as the next check
    // requires.
    QTest::keyClick(w->menuGraph, Qt::Key_Up);
    EXPECT_EQ(w->menuGraph->activeAction(), w->menuClose);
    QTest::keyClick(w->menuGraph, Qt::Key_Return);
    settle();
    EXPECT_EQ(s.window(), nullptr) << "Close was chosen";
    ASSERT_TRUE(s.dialog());
  }
}

void clickLabel(QLabel* label) {
  // The pop-up's commands are labels, so a click inside the label at (5, 5) is enough to run one.
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(GraphPopUp, SendToReportGoesThroughTheTimerAndLandsAsAPicture) {
  Side s;
  graph::GraphView view;
  view.settings().setNumPoints(3);
  view.settings().graphTitle = "Lx";
  view.setDrawMode(graph::kDraw);
  s.graphs->ShowRightClick(100, 200, reports::kGraph, &view, nullptr);
  frmRightClick* p = s.graphs->popUp();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->Label1->text(), " Send To Report");
  // Asked at (100, 200), the pop-up sits with its left edge at x 100 and its bottom edge at 220,
  // 20 below the y that was asked.
  EXPECT_EQ(p->y() + p->height(), 220);
  EXPECT_EQ(p->x(), 100);

  clickLabel(p->Label1);
  EXPECT_FALSE(p->isVisible());
  // Send to Report only hides the pop-up and starts the timer once; the picture arrives when
  // relayToReport runs, which is called directly here because the host's timer only counts.
  EXPECT_EQ(s.timerStarts, 1);
  EXPECT_EQ(pictures(s.report), 0) << "not before the timer";
  s.graphs->relayToReport();
  settle();
  EXPECT_EQ(pictures(s.report), 1);
  EXPECT_EQ(s.graphs->popUp(), nullptr);
}

// A right click near the screen's corner: the menu stays whole on the screen.
TEST(GraphPopUp, StaysOnTheScreenNearItsEdge) {
  Side s;
  graph::GraphView view;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The point asked for is 5 inside the right edge and 200 below the screen's bottom, so the
  // pop-up has to be moved for its whole frame to fit in the available area.
  s.graphs->ShowRightClick(screen.right() - 5, screen.bottom() + 200, reports::kGraph, &view, nullptr);
  frmRightClick* p = s.graphs->popUp();
  ASSERT_TRUE(p);
  EXPECT_TRUE(screen.contains(p->frameGeometry()))
      << p->frameGeometry().x() << "," << p->frameGeometry().y() << " " << p->width() << "x" << p->height();
  // Closed, with its events handled, before the Side is torn down.
  p->close();
  settle();
}

TEST(GraphPopUp, LargerVersionShowsAGraphAndIsGreyAndIdleForAWindowPicture) {
  Side s;
  QLabel pyramid("age pyramid");
  s.graphs->ShowRightClick(10, 50, reports::kWindow, nullptr, &pyramid);
  frmRightClick* p = s.graphs->popUp();
  // A window picture greys out Larger Version (#808080 in its style sheet), and clicking it does
  // nothing.
  EXPECT_TRUE(p->Label2->styleSheet().contains("#808080"));
  clickLabel(p->Label2);
  EXPECT_TRUE(p->isVisible()) << "a window picture has no larger version";
  EXPECT_EQ(s.window(), nullptr);

  // The window picture goes to the report the same way.
  clickLabel(p->Label1);
  s.graphs->relayToReport();
  EXPECT_EQ(pictures(s.report), 1);

  graph::GraphView view;
  view.settings().graphTitle = "Projection";
  view.settings().setNumPoints(4);
  view.settings().setLegendTextOf(1, "Males");
  view.setDrawMode(graph::kDraw);
  // A graph view does have a larger version: clicking it opens the graph window with the view's
  // title and legend, and the pop-up goes away.
  s.graphs->ShowRightClick(10, 50, reports::kGraph, &view, nullptr);
  p = s.graphs->popUp();
  EXPECT_FALSE(p->Label2->styleSheet().contains("#808080"));
  clickLabel(p->Label2);
  settle();
  ASSERT_TRUE(s.window());
  EXPECT_TRUE(s.window()->isVisible());
  EXPECT_EQ(s.window()->Graph1->drawn().graphTitle, "Projection");
  EXPECT_EQ(s.window()->Graph1->drawn().legendTextOf(1), "Males");
  EXPECT_EQ(s.graphs->popUp(), nullptr);
}

TEST(GraphPopUp, AGraphClosedBeforeTheTimerSendsNothingAndFailsNothing) {
  Side s;
  // On the heap, so the view can be deleted between the Send to Report click and relayToReport.
  auto* view = new graph::GraphView;
  view->setDrawMode(graph::kDraw);
  s.graphs->ShowRightClick(10, 50, reports::kGraph, view, nullptr);
  clickLabel(s.graphs->popUp()->Label1);
  delete view;
  s.graphs->relayToReport();
  EXPECT_EQ(pictures(s.report), 0);
  EXPECT_EQ(s.graphs->popUp(), nullptr);
}

}  // namespace
