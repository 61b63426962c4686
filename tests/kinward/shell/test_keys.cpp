// The keys of a keeper who works by keyboard alone, sent to the real windows
// of the program as main() composes it, over the okapi sample: a tab chosen
// by the arrow keys shows its page as a click does; Tab and Shift+Tab leave
// every table, the arrow keys move within it; Return presses the focused
// button and Escape cancels or closes, in the windows outside the dialogs
// too, while Return and Escape in a cell being edited and Return in the
// report keep their meaning; a window that opens takes the keyboard, and the
// control with the focus wears a plain frame.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "composed_program.h"
#include "focus_marks.h"
#include "create/MainWindowHost.h"
#include "create/frmCreateNewProject.h"
#include "create/frmDemogFileOpen.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenes.h"
#include "graphs/Graphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphCustom.h"
#include "reports/FileCommands.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "shell/QtMessages.h"
#include "shell/ShellActions.h"
#include "shell/frmIntro.h"
#include "testsupport.h"

namespace {

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::No;
  }
};

// The program over a copy of the built program folder, with the okapi
// sample open unless asked otherwise.
struct Program {
  Recorder messages;
  kwtest::TempDir root;
  QPointer<MDIForm1> main;
  bool opened = false;
  explicit Program(bool open = true) {
    main = kwtest::startComposedProgram(messages);
    kwtest::copyOfSample(root);
    reports::fileCommands(*main)->programFolder = root.path();
    main->activateWindow();
    (void)QTest::qWaitForWindowActive(main);
    if (open)
      opened = main->session().openProject(root.path() + "/Projects/okapi/okapi.kwf") ==
                   kw::ProjectSession::OpenResult::Opened &&
               reloaded();
    QApplication::processEvents();
  }
  ~Program() {
    delete main.data();
    QApplication::processEvents();
  }
  bool reloaded() {
    auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
    return genes && QTest::qWaitFor([&] { return !genes->run().pending(); }, 30000);
  }
  // A window of the program, loaded and shown as its command shows it, and
  // made the active one.
  QWidget* show(const char* name) {
    QWidget* w = main->window(name);
    if (!w) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      sub->show();
      w->show();
      main->mdiArea()->setActiveSubWindow(sub);
    } else {
      w->show();
      w->activateWindow();
      (void)QTest::qWaitForWindowActive(w);
    }
    QApplication::processEvents();
    return w;
  }
};

QWidget* focused() { return QApplication::focusWidget(); }

bool within(const QWidget* w, const QWidget* box) { return w && box && (w == box || box->isAncestorOf(w)); }

// A key as the keyboard sends it: to the control that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* f = focused();
  ASSERT_TRUE(f) << "nothing has the focus";
  QTest::keyClick(f, key, mods);
  QApplication::processEvents();
}
void pressTab() { press(Qt::Key_Tab); }
void pressShiftTab() { press(Qt::Key_Backtab, Qt::ShiftModifier); }

void give(QWidget* w) {
  w->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
}

// The Tab presses, at most `most`, that take the focus to target.
bool reachedByTab(QWidget* target, int most = 30) {
  for (int i = 0; i < most; ++i) {
    pressTab();
    if (within(focused(), target)) return true;
  }
  return false;
}

void clickTab(QTabBar* bar, int index) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  QApplication::processEvents();
  QApplication::processEvents();
}

int tabIndex(QTabBar* bar, const QString& caption) {
  for (int t = 0; t < bar->count(); ++t)
    if (bar->tabText(t) == caption) return t;
  return -1;
}

// The named control that is on show (a window may hold hidden namesakes).
template <class W>
W* onShow(QWidget* w, const char* name) {
  for (W* c : w->findChildren<W*>(name))
    if (c->isVisible()) return c;
  return nullptr;
}

// ------------------------------------------------------------ tab strips

// The panels of the window's panel array on show.
std::vector<std::string> panelsShown(QWidget* w) {
  static const QRegularExpression panel("^Picture1\\(\\d+\\)$");
  std::vector<std::string> names;
  for (QWidget* p : w->findChildren<QWidget*>(panel))
    if (p->isVisible()) names.push_back(p->objectName().toStdString());
  return names;
}

struct Strip {
  const char* window;
  const char* bar;
};
const Strip kStrips[] = {{"frmGenes", "tabs"}, {"frmDemog", "TabStrip1"}};

TEST(KeysTabStrips, ATabChosenByTheArrowKeysShowsItsPageAsAClickDoes) {
  Program program;
  ASSERT_TRUE(program.opened);
  for (const Strip& s : kStrips) {
    SCOPED_TRACE(s.window);
    QWidget* w = program.show(s.window);
    ASSERT_TRUE(w);
    auto* bar = w->findChild<QTabBar*>(s.bar);
    ASSERT_TRUE(bar);
    for (int t = 1; t < bar->count(); ++t) {
      SCOPED_TRACE(bar->tabText(t).toStdString());
      clickTab(bar, t);
      const std::vector<std::string> byClick = panelsShown(w);
      EXPECT_EQ(byClick.size(), 1u);
      // From the tab before it, by the keyboard, and back by the keyboard.
      clickTab(bar, t - 1);
      const std::vector<std::string> before = panelsShown(w);
      give(bar);
      press(Qt::Key_Right);
      EXPECT_EQ(bar->currentIndex(), t);
      EXPECT_EQ(panelsShown(w), byClick);
      press(Qt::Key_Left);
      EXPECT_EQ(bar->currentIndex(), t - 1);
      EXPECT_EQ(panelsShown(w), before);
    }
  }
}

// ------------------------------------------------------------ tables

// A page of a window: the window, with the tab of its strip (or the button)
// that brings the page up.
struct Page {
  std::string window;
  std::string bar;     // empty: no tab to choose
  QString tab;
  const char* button;  // clicked first, or null
};

std::vector<Page> pagesWithTables(Program& program) {
  std::vector<Page> pages;
  for (const Strip& s : kStrips) {
    QWidget* w = program.show(s.window);
    auto* bar = w ? w->findChild<QTabBar*>(s.bar) : nullptr;
    if (!bar) continue;
    for (int t = 0; t < bar->count(); ++t) pages.push_back({s.window, s.bar, bar->tabText(t), nullptr});
  }
  for (const char* w : {"frmSelection", "frmCapacity", "frmMeta", "frmCreateIndividual"})
    pages.push_back({w, "", "", nullptr});
  pages.push_back({"frmCapacity", "", "", "ssMulti"});
  return pages;
}

QWidget* bringUp(Program& program, const Page& p) {
  QWidget* w = program.show(p.window.c_str());
  if (!w) return nullptr;
  if (!p.bar.empty()) {
    auto* bar = w->findChild<QTabBar*>(QString::fromStdString(p.bar));
    if (!bar) return nullptr;
    clickTab(bar, tabIndex(bar, p.tab));
  }
  if (p.button) {
    auto* b = onShow<QPushButton>(w, p.button);
    if (!b) return nullptr;
    b->click();
    QApplication::processEvents();
  }
  return w;
}

// The tables on show that take the focus by Tab.
std::vector<QAbstractItemView*> tablesOnShow(QWidget* w) {
  std::vector<QAbstractItemView*> tables;
  for (QAbstractItemView* t : w->findChildren<QAbstractItemView*>())
    if (t->isVisible() && t->isEnabled() && (t->focusPolicy() & Qt::TabFocus) && t->window() == w->window())
      tables.push_back(t);
  return tables;
}

void focusTable(QAbstractItemView* t) {
  give(t);
  QAbstractItemModel* m = t->model();
  if (!t->currentIndex().isValid() && m && m->rowCount(t->rootIndex()) > 0)
    t->setCurrentIndex(m->index(0, 0, t->rootIndex()));
}

TEST(KeysTables, TabAndShiftTabLeaveEveryTableAndTheArrowKeysMoveWithinIt) {
  Program program;
  ASSERT_TRUE(program.opened);
  int tried = 0;
  for (const Page& p : pagesWithTables(program)) {
    SCOPED_TRACE(p.window + " " + p.tab.toStdString() + (p.button ? p.button : ""));
    QWidget* w = bringUp(program, p);
    ASSERT_TRUE(w);
    for (QAbstractItemView* t : tablesOnShow(w)) {
      SCOPED_TRACE(t->objectName().toStdString());
      ++tried;
      focusTable(t);
      ASSERT_TRUE(within(focused(), t));
      pressTab();
      EXPECT_FALSE(within(focused(), t)) << "Tab stays in the table";
      focusTable(t);
      pressShiftTab();
      EXPECT_FALSE(within(focused(), t)) << "Shift+Tab stays in the table";
      QAbstractItemModel* m = t->model();
      if (m && m->rowCount(t->rootIndex()) >= 2) {
        focusTable(t);
        t->setCurrentIndex(m->index(0, t->currentIndex().column(), t->rootIndex()));
        press(Qt::Key_Down);
        EXPECT_TRUE(within(focused(), t));
        EXPECT_EQ(t->currentIndex().row(), 1);
      }
    }
  }
  // The pairing page's two tables, the selection's, the demography's grids
  // and the goals' at least.
  EXPECT_GE(tried, 12);
}

// The controls that the keeper could not reach: the dam table and
// Create Pair from the sire table, the goal boxes from the goals grid.
TEST(KeysTables, TabReachesTheControlsBeyondATable) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* genes = bringUp(program, {"frmGenes", "tabs", "Pairings", nullptr});
  ASSERT_TRUE(genes);
  auto* sires = onShow<QTableWidget>(genes, "VSMate1");
  auto* dams = onShow<QTableWidget>(genes, "VSMate2");
  auto* createPair = onShow<QPushButton>(genes, "cmdAcceptPairing");
  ASSERT_TRUE(sires && dams && createPair);
  focusTable(sires);
  EXPECT_TRUE(reachedByTab(dams));
  EXPECT_TRUE(reachedByTab(createPair));
  focusTable(dams);
  pressShiftTab();
  EXPECT_TRUE(within(focused(), sires));

  QWidget* goals = program.show("frmCapacity");
  ASSERT_TRUE(goals);
  auto* grid = onShow<QTableWidget>(goals, "VSCapSingle");
  auto* goal = onShow<QLineEdit>(goals, "txtCapGD");
  ASSERT_TRUE(grid && goal);
  focusTable(grid);
  EXPECT_TRUE(reachedByTab(goal));
}

// A cell being edited keeps its meaning for Return and Escape; Tab keeps the
// edit, as a click elsewhere does, and leaves the table.
TEST(KeysTables, ACellBeingEditedKeepsItsEditOnTabAndItsReturnAndEscape) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* w = program.show("frmCapacity");
  ASSERT_TRUE(w);
  auto* t = onShow<QTableWidget>(w, "VSCapSingle");
  ASSERT_TRUE(t);
  const auto target = t->findItems("Target Population Size", Qt::MatchExactly);
  ASSERT_EQ(target.size(), 1);
  const int row = target.front()->row();
  const auto value = [&] { return t->item(row, 2)->text(); };
  const QString before = value();
  const auto edit = [&](const char* text) {
    give(t);
    t->setCurrentCell(row, 2);
    t->editItem(t->item(row, 2));
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(editor && within(editor, t)) << "no editor";
    editor->selectAll();
    QTest::keyClicks(editor, text);
  };

  // Escape drops the edit and nothing else.
  ASSERT_NO_FATAL_FAILURE(edit("999"));
  press(Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible()) << "Escape in a cell closed the window";
  EXPECT_EQ(value(), before);
  EXPECT_TRUE(within(focused(), t));
  // Return takes it and stays in the table.
  ASSERT_NO_FATAL_FAILURE(edit("220"));
  press(Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(value(), "220");
  EXPECT_TRUE(within(focused(), t));
  EXPECT_TRUE(w->isVisible());
  // Tab takes it and leaves.
  ASSERT_NO_FATAL_FAILURE(edit("230"));
  pressTab();
  EXPECT_EQ(value(), "230");
  EXPECT_FALSE(within(focused(), t));
  EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
}

// ------------------------------------------------------------ Return

// A window with its page on show, and a button on it.
struct Button {
  const char* name;
  std::function<QWidget*(Program&)> open;
  const char* button;
};

QWidget* genesPage(Program& p, const char* tab) { return bringUp(p, {"frmGenes", "tabs", tab, nullptr}); }

QWidget* graphWindow(Program& p) {
  auto* graphs = p.main->findChild<graphs::Graphs*>();
  if (!graphs) return nullptr;
  QWidget* w = graphs->graphWindow();
  w->show();
  w->activateWindow();
  (void)QTest::qWaitForWindowActive(w);
  return w;
}

QWidget* saveWindow(Program& p) {
  QWidget* w = frmSaveFileAs::ShowFileSave(*p.main, "Kinward File", "*.kwf", "okapi",
                                           QString::fromStdString(p.root.path()), false, {});
  (void)QTest::qWaitForWindowActive(w);
  return w;
}

QWidget* openWindow(Program& p) {
  QWidget* w = frmProjectFileOpen::ShowFileChoose(*p.main, p.root.path());
  (void)QTest::qWaitForWindowActive(w);
  return w;
}

// A file dialog of its own whose buttons leave Return to the boxes.
QWidget* demogFileWindow(Program& p) {
  auto* w = new frmDemogFileOpen(creation::dialogHostOf(*p.main), p.main);
  w->show();
  (void)QTest::qWaitForWindowActive(w);
  return w;
}

const Button kButtons[] = {
    {"CreatePair", [](Program& p) { return genesPage(p, "Pairings"); }, "cmdAcceptPairing"},
    {"CreateOffspring", [](Program& p) { return genesPage(p, "Pairings"); }, "cmdAcceptMating"},
    {"Cull", [](Program& p) { return genesPage(p, "Culling"); }, "cmdCull"},
    {"SendPopStats", [](Program& p) { return genesPage(p, "Population Statistics"); }, "btnPopStats"},
    {"AcceptSelection", [](Program& p) { return p.show("frmSelection"); }, "cmdAcceptSelect"},
    {"GoalsSendToReport", [](Program& p) { return p.show("frmCapacity"); }, "btnCapSingle"},
    {"GraphOptions", graphWindow, "ssOptions"},
    {"GraphClose", graphWindow, "SSClose"},
    {"SaveAsCancel", saveWindow, "cmdCancel"},
    {"OpenProjectCancel", openWindow, "cmdCancel"},
    {"DemogFileCancel", demogFileWindow, "cmdCancel"},
};

class KeysReturn : public ::testing::TestWithParam<Button> {};

TEST_P(KeysReturn, PressesTheFocusedButton) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* w = GetParam().open(program);
  ASSERT_TRUE(w);
  auto* button = onShow<QAbstractButton>(w, GetParam().button);
  ASSERT_TRUE(button);
  give(button);
  ASSERT_EQ(focused(), button);
  QSignalSpy pressed(button, &QAbstractButton::clicked);
  press(Qt::Key_Return);
  EXPECT_EQ(pressed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysReturn, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<Button>& info) { return std::string(info.param.name); });

// The start screen, before any project: Return on "Open Okapi Project" opens
// the sample, and Escape leaves the screen (which has no close box) alone.
TEST(KeysStartScreen, ReturnOpensTheSampleAndEscapeLeavesTheScreen) {
  Program program(false);
  auto* intro = qobject_cast<frmIntro*>(program.main->window("frmIntro", false));
  ASSERT_TRUE(intro);
  give(intro->ssOpen);
  ASSERT_EQ(focused(), intro->ssOpen);
  press(Qt::Key_Escape);
  EXPECT_TRUE(program.main->window("frmIntro", false));
  EXPECT_TRUE(program.main->isVisible());
  give(intro->ssOpen);
  press(Qt::Key_Return);
  EXPECT_TRUE(program.reloaded());
  EXPECT_EQ(program.main->windowTitle(), "Kinward - okapi");
}

// Return in the report is a new paragraph, as ever.
TEST(KeysReturnInText, MakesANewParagraphInTheReport) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* viewer = program.show("frmViewer");
  ASSERT_TRUE(viewer);
  auto* report = viewer->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(report);
  give(report);
  const int blocks = report->document()->blockCount();
  press(Qt::Key_Return);
  EXPECT_EQ(report->document()->blockCount(), blocks + 1);
  EXPECT_TRUE(viewer->isVisible());
}

// ------------------------------------------------------------ Escape

struct Closing {
  const char* name;
  std::function<QWidget*(Program&)> open;
};

const Closing kClosing[] = {
    {"GraphWindow", graphWindow},
    {"SaveFileAs", saveWindow},
    {"OpenProjectFile", openWindow},
    {"CreateIndividual", [](Program& p) { return p.show("frmCreateIndividual"); }},
    {"GraphBuilder", [](Program& p) { return p.show("frmGraphCustom"); }},
    {"Help", [](Program& p) { return p.show("frmHelp"); }},
};

class KeysEscape : public ::testing::TestWithParam<Closing> {};

TEST_P(KeysEscape, ClosesOrCancelsTheWindow) {
  Program program;
  ASSERT_TRUE(program.opened);
  QPointer<QWidget> w = GetParam().open(program);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->isVisible());
  // The focus where the window puts it, else on its first control.
  if (!within(focused(), w))
    for (QWidget* c : w->findChildren<QWidget*>())
      if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
        give(c);
        break;
      }
  ASSERT_TRUE(within(focused(), w));
  press(Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(!w || !w->isVisible());
  // A window that behaves as a modal one leaves the dialog stack.
  EXPECT_EQ(program.main->dialogStack().top(), -1);
  EXPECT_TRUE(program.main->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysEscape, ::testing::ValuesIn(kClosing),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the keyboard handed back

// A window that goes away hands the keyboard back to the window it belongs
// to, as a window manager does: without one the keeper was left with no
// window to type into.
struct Leaving {
  const char* name;
  std::function<QWidget*(Program&)> open;
  const char* button;  // the button pressed with Return, or null for Escape
};

QWidget* aboutBox(Program& p) { return p.show("frmAbout"); }

// The graph's options, as a producer shows them.
QWidget* graphOptions(Program& p) {
  auto* graphs = p.main->findChild<graphs::Graphs*>();
  if (!graphs) return nullptr;
  graphs->store().graphLabels = {"1995", "1996", "1997", ""};
  graphs->plotGraph(graphs::kLine, "Census", "Animals", "Year", true,
                    {graphs::GraphSet{{10, 12, 15, 0}, "Males"}});
  QWidget* w = graphs->setupDialog(false);
  if (w) (void)QTest::qWaitForWindowActive(w);
  return w;
}

const Leaving kLeaving[] = {
    {"GraphWindowByEscape", graphWindow, nullptr},
    {"GraphWindowByClose", graphWindow, "SSClose"},
    {"GraphOptionsByCancel", graphOptions, "cmdCancel"},
    {"AboutByEscape", aboutBox, nullptr},
    {"AboutByClose", aboutBox, "SSCommand1"},
    {"SaveFileAsByCancel", saveWindow, "cmdCancel"},
    {"HelpByEscape", [](Program& p) { return p.show("frmHelp"); }, nullptr},
    {"HelpByClose", [](Program& p) { return p.show("frmHelp"); }, "ssClose"},
    {"GraphBuilderByCancel", [](Program& p) { return p.show("frmGraphCustom"); }, "cmdCancel"},
};

class KeysHandBack : public ::testing::TestWithParam<Leaving> {};

TEST_P(KeysHandBack, TheMainWindowHasTheKeyboardOnceTheWindowHasGone) {
  Program program;
  ASSERT_TRUE(program.opened);
  QPointer<QWidget> w = GetParam().open(program);
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  if (GetParam().button) {
    auto* button = onShow<QAbstractButton>(w, GetParam().button);
    ASSERT_TRUE(button);
    give(button);
    press(Qt::Key_Return);
  } else {
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_Escape);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == program.main; }, 2000))
      << "the keyboard is with " << (QApplication::activeWindow() ? "another window" : "no window");
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysHandBack, ::testing::ValuesIn(kLeaving),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

// A message that Save File As raises, answered, hands the keyboard back to
// Save File As, where the keeper goes on.
TEST(KeysHandBack, AMessageAnsweredHandsTheKeyboardBackToTheWindowThatRaisedIt) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* save = saveWindow(program);
  ASSERT_TRUE(save && QTest::qWaitForWindowActive(save));
  QtMessages boxes(program.main);
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    if (qobject_cast<QMessageBox*>(box)) QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
  });
  boxes.show("Please enter a valid file name or click Cancel!");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == save; }, 2000))
      << "the keyboard is with " << (QApplication::activeWindow() ? "another window" : "no window");
  EXPECT_TRUE(save->isVisible());
}

}  // namespace

// The windows of the client area's views stay on Escape, which has nothing
// there to cancel: closed, a view would leave the client area empty.
TEST(KeysEscapeInViews, LeavesTheViewsOnShow) {
  Program program;
  ASSERT_TRUE(program.opened);
  const Page views[] = {{"frmGenes", "tabs", "Pairings", nullptr},
                        {"frmGenes", "tabs", "Culling", nullptr},
                        {"frmSelection", "", "", nullptr},
                        {"frmDemog", "", "", nullptr},
                        {"frmCapacity", "", "", nullptr},
                        {"frmMeta", "", "", nullptr},
                        {"frmViewer", "", "", nullptr}};
  for (const Page& p : views) {
    SCOPED_TRACE(p.window + " " + p.tab.toStdString());
    QPointer<QWidget> w = bringUp(program, p);
    ASSERT_TRUE(w);
    const std::vector<QAbstractItemView*> tables = tablesOnShow(w);
    if (!tables.empty())
      focusTable(tables.front());
    else
      give(w);
    ASSERT_TRUE(within(focused(), w));
    press(Qt::Key_Escape);
    EXPECT_TRUE(w && w->isVisible());
  }
}

namespace {

// ------------------------------------------------------------ the focus mark

// The control, painted with the focus and without it, wears a frame in its
// text colour with the focus alone, whatever gave it the focus.
void expectPlainMark(QWidget* control, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(control);
  give(control);
  ASSERT_TRUE(within(focused(), control)) << "no focus";
  const QImage focusedPicture = control->grab().toImage();
  focused()->clearFocus();
  QApplication::processEvents();
  const QImage plain = control->grab().toImage();
  QRect frame;
  EXPECT_TRUE(kwtest::framedIn(focusedPicture, plain, control->palette().color(QPalette::WindowText), &frame))
      << "marked in the text colour: " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
      << frame.height() << " of " << control->width() << "x" << control->height();
  if (const char* dir = std::getenv("KW_SHOTS")) {
    const QString name = QString::fromStdString(what).replace(' ', '-');
    focusedPicture.save(QString(dir) + "/focus-" + name + ".png");
    plain.save(QString(dir) + "/plain-" + name + ".png");
  }
}

struct ControlKind {
  const char* what;
  std::function<QWidget*(QWidget* window)> make;
};

const ControlKind kControlKinds[] = {
    {"command button", [](QWidget* w) { return new QPushButton("Create", w); }},
    {"tool button", [](QWidget* w) {
       auto* b = new QToolButton(w);
       b->setText("Options");
       return b;
     }},
    {"check box", [](QWidget* w) { return new QCheckBox("Sort", w); }},
    {"option button", [](QWidget* w) { return new QRadioButton("Line", w); }},
    {"option button without caption", [](QWidget* w) { return new QRadioButton(w); }},
    {"tab strip", [](QWidget* w) {
       auto* bar = new QTabBar(w);
       for (const char* t : {"Pairings", "Culling", "Census"}) bar->addTab(t);
       return bar;
     }},
    {"table cell", [](QWidget* w) {
       auto* t = new QTableWidget(3, 3, w);
       for (int r = 0; r < 3; ++r)
         for (int c = 0; c < 3; ++c) t->setItem(r, c, new QTableWidgetItem(QString::number(r * 3 + c)));
       t->setCurrentCell(1, 1);
       return t;
     }},
    {"list line", [](QWidget* w) {
       auto* l = new QListWidget(w);
       l->addItems({"okapi", "projects", "reports"});
       l->setCurrentRow(1);
       return l;
     }},
    {"text box", [](QWidget* w) { return new QLineEdit("okapi", w); }},
    {"combo box", [](QWidget* w) {
       auto* c = new QComboBox(w);
       c->addItems({"c: /home", "d: /media"});
       return c;
     }},
    {"spin box", [](QWidget* w) { return new QSpinBox(w); }},
};

// Every kind of control, wherever it stands: the style's own marks were a
// faint line, a pale fill or nothing.
TEST(KeysFocusMark, EveryKindOfControlWearsAFrameInItsTextColour) {
  Program program(false);
  for (const ControlKind& kind : kControlKinds) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QWidget* control = kind.make(&window);
    column->addWidget(control);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    expectPlainMark(control, kind.what);
  }
}

// The controls of the program's windows where the mark was hard to see or
// missing: the tab strips, a table's cell, Graph Setup's first stops and the
// caution box's OK.
TEST(KeysFocusMark, TheProgramsWindowsMarkTheFocusPlainly) {
  Program program;
  ASSERT_TRUE(program.opened);
  for (const Strip& s : kStrips) {
    QWidget* w = program.show(s.window);
    ASSERT_TRUE(w);
    expectPlainMark(w->findChild<QTabBar*>(s.bar), s.window + std::string(" tabs"));
  }
  QWidget* genes = bringUp(program, {"frmGenes", "tabs", "Pairings", nullptr});
  ASSERT_TRUE(genes);
  auto* sires = onShow<QTableWidget>(genes, "VSMate1");
  ASSERT_TRUE(sires);
  focusTable(sires);
  expectPlainMark(sires, "sire table");

  QWidget* setup = graphOptions(program);
  ASSERT_TRUE(setup);
  give(setup->findChild<QPushButton*>("cmdCancel"));
  pressTab();
  QWidget* first = focused();
  pressTab();
  QWidget* second = focused();
  ASSERT_TRUE(within(first, setup) && within(second, setup));
  expectPlainMark(first, "Graph Setup first stop");
  expectPlainMark(second, "Graph Setup second stop");
  setup->close();

  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = true;
    expectPlainMark(box->button(QMessageBox::Ok), "caution box OK");
    box->accept();
  });
  QtMessages(program.main).show(actions::kTimeWindowCaution);
  EXPECT_TRUE(seen);
}

// ------------------------------------------------------------ windows that take the keyboard

// A window of its own, opened by its command while the keeper works in the
// main window, takes the keyboard: the focus is on one of its controls and
// the keys the keyboard sends reach it, and Tab stays in it rather than
// walking the main window's windows behind it. (The offscreen platform gives
// a new window the keyboard as a window manager does; that the program asks
// for it where no window manager gives it is seen on a display without one.)
struct Opened {
  const char* name;
  std::function<void(Program&)> open;  // as the command opens it
  std::function<QWidget*(Program&)> window;
};

std::function<void(Program&)> byMenu(const char* item) {
  return [item](Program& p) {
    QAction* a = p.main->menuItem(item);
    ASSERT_TRUE(a && a->isEnabled()) << item;
    a->trigger();
  };
}

QWidget* openedWindow(Program& p, const char* name) {
  QWidget* w = p.main->window(name, false);
  if (!w) w = p.main->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  return w && w->isVisible() ? w : nullptr;
}

const Opened kOpened[] = {
    {"Help", byMenu("menuHelpFile"), [](Program& p) { return openedWindow(p, "frmHelp"); }},
    {"CustomGraph", byMenu("menuCustom"), [](Program& p) { return openedWindow(p, "frmGraphCustom"); }},
    {"NewProject", byMenu("menuNewProject"), [](Program& p) { return openedWindow(p, "frmCreateNewProject"); }},
    {"OpenProject", byMenu("menuOpenProject"), [](Program& p) { return openedWindow(p, "frmProjectFileOpen"); }},
    {"SaveProjectAs", [](Program& p) { reports::fileCommands(*p.main)->saveProjectAs(); },
     [](Program& p) { return openedWindow(p, "frmSaveFileAs"); }},
    {"GraphSetup",
     [](Program& p) {
       auto* graphs = p.main->findChild<graphs::Graphs*>();
       graphs->store().graphLabels = {"1995", "1996", ""};
       graphs->plotGraph(graphs::kLine, "Census", "Animals", "Year", true, {graphs::GraphSet{{10, 12, 0}, "Males"}});
     },
     [](Program& p) { return p.main->findChild<graphs::Graphs*>()->setupDialog(false); }},
    // Back from Graph Setup shows the builder as Graph Setup goes.
    {"GraphBuilderByBack",
     [](Program& p) {
       auto* builder = qobject_cast<frmGraphCustom*>(p.show("frmGraphCustom"));
       ASSERT_TRUE(builder);
       builder->List1->setCurrentRow(0);
       builder->cmdNext->click();
       QWidget* setup = p.main->findChild<graphs::Graphs*>()->setupDialog(false);
       ASSERT_TRUE(setup && QTest::qWaitForWindowActive(setup));
       setup->findChild<QPushButton*>("cmdBack")->click();
     },
     [](Program& p) { return openedWindow(p, "frmGraphCustom"); }},
};

class KeysOpening : public ::testing::TestWithParam<Opened> {};

TEST_P(KeysOpening, TheWindowTakesTheKeyboard) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* goals = program.show("frmCapacity");
  ASSERT_TRUE(goals);
  auto* goal = onShow<QLineEdit>(goals, "txtCapGD");
  ASSERT_TRUE(goal);
  give(goal);
  const Opened& o = GetParam();
  ASSERT_NO_FATAL_FAILURE(o.open(program));
  QPointer<QWidget> w;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (w = o.window(program)) && w->isVisible(); }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000))
      << "the keyboard is with " << (QApplication::activeWindow() ? "another window" : "no window");
  EXPECT_TRUE(within(focused(), w)) << "the focus is outside the window";
  // Tab as the keyboard sends it, to the window that has the keyboard.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(within(focused(), w)) << "Tab " << i + 1 << " left the window";
  }
  if (w) w->close();
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysOpening, ::testing::ValuesIn(kOpened),
                         [](const ::testing::TestParamInfo<Opened>& info) { return std::string(info.param.name); });

// New Project opens at its first box, and Tab goes round the controls the
// keeper sees: after Cancel comes the first box again.
TEST(KeysNewProject, OpensAtItsFirstBoxAndTabGoesRoundTheControlsOnShow) {
  Program program(false);
  program.main->menuItem("menuNewProject")->trigger();
  QPointer<frmCreateNewProject> w;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (w = program.main->findChild<frmCreateNewProject*>()) && w->isActiveWindow(); }, 2000));
  EXPECT_EQ(focused(), w->txtProjectName);
  give(w->cmdCancel);
  pressTab();
  EXPECT_EQ(focused(), w->txtProjectName) << "after Cancel";
  give(w->txtProjectName);
  for (int i = 0; i < 40; ++i) {
    pressTab();
    QWidget* f = focused();
    ASSERT_TRUE(within(f, w));
    EXPECT_FALSE(f->visibleRegion().isEmpty()) << f->objectName().toStdString() << " is out of sight";
    EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(f) && !qobject_cast<QAbstractItemView*>(f))
        << f->objectName().toStdString() << " shows no mark";
    if (f == w->txtProjectName) break;
  }
  EXPECT_EQ(focused(), w->txtProjectName);
  w->close();
}

// Open Project File goes up a folder by Backspace and Alt+Up, from the
// folder list and from the file list, and shows the folder it came out of
// as the current line; Return opens a folder, and the list shows its
// current line there.
TEST(KeysOpenProjectFile, GoesUpAFolderByKeyAndShowsWhereTheFocusIs) {
  Program program;
  ASSERT_TRUE(program.opened);
  auto* w = qobject_cast<frmProjectFileOpen*>(openWindow(program));
  ASSERT_TRUE(w);
  const QString projects = QString::fromStdString(program.root.path()) + "/Projects";
  const QString okapi = projects + "/okapi";
  ASSERT_EQ(w->Dir1->path(), okapi);
  give(w->Dir1);
  press(Qt::Key_Backspace);
  EXPECT_EQ(w->Dir1->path(), projects);
  EXPECT_EQ(focused(), w->Dir1);
  ASSERT_TRUE(w->Dir1->currentItem());
  EXPECT_EQ(w->Dir1->currentItem()->text().trimmed(), "okapi") << "the folder left";
  press(Qt::Key_Return);
  EXPECT_EQ(w->Dir1->path(), okapi);
  EXPECT_EQ(focused(), w->Dir1);
  EXPECT_TRUE(w->Dir1->currentIndex().isValid()) << "no line shows the focus";
  press(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(w->Dir1->path(), projects);
  press(Qt::Key_Return);
  ASSERT_EQ(w->Dir1->path(), okapi);
  give(w->File1);
  press(Qt::Key_Backspace);
  EXPECT_EQ(w->Dir1->path(), projects);
  EXPECT_EQ(w->File1->folder(), projects);
  give(w->File1);
  press(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(w->Dir1->path(), QString::fromStdString(program.root.path()));
}

}  // namespace
