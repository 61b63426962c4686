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
#include <QButtonGroup>
#include <QLabel>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QGuiApplication>
#include <QPlainTextEdit>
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
#include "genetics/frmSelection.h"
#include "graphs/Graphs.h"
#include "graphs/frmGraph.h"
#include "graphs/frmGraphCustom.h"
#include "graphs/frmRightClick.h"
#include "pairing/frmMatingInfo.h"
#include "reports/FileCommands.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "shell/GridSort.h"
#include "shell/LinkLabel.h"
#include "shell/MDIForm1.h"
#include "shell/QtMessages.h"
#include "shell/ShellActions.h"
#include "shell/frmIntro.h"
#include "report_pictures.h"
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
  // Back over the dam table's column headings to the sire table.
  for (int i = 0; i < 6 && !within(focused(), sires); ++i) pressShiftTab();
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

// ------------------------------------------------------------ pop-ups by key

namespace {

// The pop-up that has the keyboard, or null.
template <class W>
W* withTheKeyboard() {
  return qobject_cast<W*>(focused());
}

// A list of the pairing screens, a key that opens the pop-up there and one
// that closes it again.
struct InfoCase {
  const char* tab;
  const char* table;
  Qt::Key open;
  Qt::KeyboardModifiers mods;
  Qt::Key close;
};
const InfoCase kInfoCases[] = {
    {"Pairings", "VSMate1", Qt::Key_Menu, Qt::NoModifier, Qt::Key_Escape},
    {"Pairings", "VSMate1", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Space},
    {"Pairings", "VSMate1", Qt::Key_Return, Qt::NoModifier, Qt::Key_Tab},
    {"Pairings", "VSMate2", Qt::Key_Menu, Qt::NoModifier, Qt::Key_Down},
    {"Pairings", "VSMate2", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Escape},
    {"Pairings", "VSMate2", Qt::Key_Return, Qt::NoModifier, Qt::Key_Return},
    {"Culling", "VSCullCurrent", Qt::Key_Menu, Qt::NoModifier, Qt::Key_A},
    {"Culling", "VSCullCurrent", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Escape},
    {"Culling", "VSCullCurrent", Qt::Key_Return, Qt::NoModifier, Qt::Key_Escape},
};

}  // namespace

// From the focused line of a list, the context-menu key, Shift+F10 and Return
// show that line's animal in the pop-up, which has the keyboard; a key closes
// it and gives the keyboard back to the list.
TEST(KeysAnimalInfo, TheKeysShowTheFocusedLinesAnimalAndAKeyHidesIt) {
  Program program;
  ASSERT_TRUE(program.opened);
  for (const InfoCase& c : kInfoCases) {
    SCOPED_TRACE(std::string(c.table) + " " + QKeySequence(c.open | c.mods).toString().toStdString());
    QWidget* genes = bringUp(program, {"frmGenes", "tabs", c.tab, nullptr});
    ASSERT_TRUE(genes);
    auto* table = onShow<QTableWidget>(genes, c.table);
    ASSERT_TRUE(table && table->rowCount() > 3);
    focusTable(table);
    table->setCurrentCell(0, 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(table->currentRow(), 2);
    const QString id = table->item(2, 0)->text();
    press(c.open, c.mods);
    ASSERT_TRUE(QTest::qWaitFor([] { return withTheKeyboard<pairing::frmMatingInfo>() != nullptr; }, 2000))
        << "the pop-up has not the keyboard";
    QPointer<pairing::frmMatingInfo> info = withTheKeyboard<pairing::frmMatingInfo>();
    EXPECT_EQ(info->windowTitle(), "Info For Animal " + id);
    EXPECT_TRUE(info->lblInfo->text().startsWith("ID = " + id + ";"));
    press(c.close);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !info || !info->isVisible(); }, 2000)) << "still open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == table; }, 2000)) << "the list has not the keyboard back";
    EXPECT_EQ(table->currentRow(), 2);
  }
}

// A question asked while the pop-up has the keyboard (a command of the menu
// bar, whose keys reach the window under it) belongs to the window under the
// pop-up: the pop-up goes as the question takes the keyboard, and the
// question stays on show until it is answered.
TEST(KeysAnimalInfo, AQuestionAskedOverThePopUpOutlivesIt) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* genes = bringUp(program, {"frmGenes", "tabs", "Pairings", nullptr});
  ASSERT_TRUE(genes);
  auto* table = onShow<QTableWidget>(genes, "VSMate1");
  ASSERT_TRUE(table && table->rowCount() > 0);
  focusTable(table);
  press(Qt::Key_Menu);
  ASSERT_TRUE(QTest::qWaitFor([] { return withTheKeyboard<pairing::frmMatingInfo>() != nullptr; }, 2000))
      << "the pop-up has not the keyboard";
  QPointer<pairing::frmMatingInfo> info = withTheKeyboard<pairing::frmMatingInfo>();
  ASSERT_EQ(QApplication::activeWindow(), info.data());

  bool answered = false;
  QTimer::singleShot(0, [&] {
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !info; }, 2000)) << "the pop-up stays with the question";
    if (!box || !box->isVisible()) return;
    answered = true;
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), Qt::Key_Return);
  });
  QtMessages boxes(program.main);
  EXPECT_EQ(boxes.ask("Save changes?", kw::Messages::Buttons::YesNoCancel), kw::Messages::Answer::Yes);
  EXPECT_TRUE(answered) << "the question went before it was answered";
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == program.main; }, 2000))
      << "the keyboard is with " << (QApplication::activeWindow() ? "another window" : "no window");
}

namespace {

// A graph with the pop-up, and the page it is on.
struct GraphCase {
  Page page;
  const char* graph;
};
const GraphCase kGraphCases[] = {
    {{"frmCapacity", "", "", "ssMulti"}, "Graph1"},
    {{"frmDemog", "TabStrip1", "Age Distribution", nullptr}, "picAgeGraph"},
    {{"frmDemog", "TabStrip1", "Female Projections", nullptr}, "graphProjectFemale"},
    {{"frmDemog", "TabStrip1", "Total Projections", nullptr}, "graphProjectTotal"},
};

// What w's window shows round w, one frame's width beyond it.
QImage around(QWidget* w) {
  return w->parentWidget()->grab(w->geometry().adjusted(-2, -2, 2, 2)).toImage();
}

}  // namespace

// Tab reaches each graph that has the pop-up, which then wears the focus
// frame (round it: a picture of the graph is the same as without it). The
// context-menu key and Shift+F10 open the pop-up, which takes the keyboard:
// Escape closes it, Down and Return send the graph to the report, and the
// graph has the keyboard again.
TEST(KeysGraphPopUp, TabReachesTheGraphAndItsPopUpIsUsedByKeys) {
  Program program;
  ASSERT_TRUE(program.opened);
  auto* graphs = program.main->findChild<graphs::Graphs*>();
  auto* report = program.show("frmViewer")->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(graphs && report);
  for (const GraphCase& c : kGraphCases) {
    QWidget* w = bringUp(program, c.page);
    ASSERT_TRUE(w) << c.graph;
    auto* graph = onShow<QWidget>(w, c.graph);
    ASSERT_TRUE(graph) << c.graph;
    for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
      SCOPED_TRACE(std::string(c.graph) + " " + QKeySequence(key | mods).toString().toStdString());
      std::vector<QAbstractItemView*> tables = tablesOnShow(w);
      ASSERT_FALSE(tables.empty());
      focusTable(tables.front());
      const QImage unfocused = graph->grab().toImage();
      const QImage plain = around(graph);
      ASSERT_TRUE(reachedByTab(graph, 60)) << "Tab does not reach the graph";
      EXPECT_GE(kwtest::plainlyChanged(around(graph), plain), 2 * (graph->width() + graph->height()))
          << "no plain focus frame";
      EXPECT_EQ(graph->grab().toImage(), unfocused) << "the frame is in the graph's picture";

      press(key, mods);
      QPointer<frmRightClick> popUp = graphs->popUp();
      ASSERT_TRUE(popUp && popUp->isVisible());
      EXPECT_EQ(focused(), popUp.data()) << "the pop-up has not the keyboard";
      press(Qt::Key_Escape);
      EXPECT_TRUE(!popUp || !popUp->isVisible());
      EXPECT_EQ(focused(), graph);

      press(key, mods);
      popUp = graphs->popUp();
      ASSERT_TRUE(popUp && popUp->isVisible());
      const int before = kwtest::pictures(*report);
      press(Qt::Key_Down);
      EXPECT_TRUE(popUp->Label1->styleSheet().contains(QColor(0, 0, 128).name())) << "Send To Report not highlighted";
      press(Qt::Key_Return);
      EXPECT_FALSE(popUp->isVisible());
      EXPECT_EQ(focused(), graph);
      EXPECT_TRUE(QTest::qWaitFor([&] { return kwtest::pictures(*report) == before + 1; }, 3000)) << "nothing sent";
      EXPECT_TRUE(QTest::qWaitFor([&] { return graphs->popUp() == nullptr; }, 2000));
    }
  }
}

// ------------------------------------------------------------ links

namespace {

std::string nameOf(const QWidget* w) { return w ? w->objectName().toStdString() : std::string("(nothing)"); }

// The stops within box that Tab walks through from the control that has the
// focus, in order, until Tab has gone `presses` times or is back where it
// began or has reached stop.
std::vector<std::string> walkedWithin(QWidget* box, int presses, const QWidget* stop = nullptr) {
  std::vector<std::string> names;
  const QWidget* start = focused();
  for (int i = 0; i < presses; ++i) {
    pressTab();
    if (focused() == start || (stop && within(focused(), stop))) break;
    if (within(focused(), box)) names.push_back(nameOf(focused()));
  }
  return names;
}

// Where the program stands: the view, the window made active there with the
// panel it shows, and the last message.
std::string whereItLeads(Program& program) {
  (void)program.reloaded();
  QApplication::processEvents();
  std::string at = program.main->currentView();
  if (QMdiSubWindow* sub = program.main->mdiArea()->activeSubWindow(); sub && sub->widget()) {
    at += " " + nameOf(sub->widget());
    for (const std::string& p : panelsShown(sub->widget())) at += " " + p;
  }
  if (!program.messages.shown.empty()) at += " \"" + program.messages.shown.back() + "\"";
  return at;
}

const char* const kDescriptors[] = {
    "lblNLabel",   "lblLamHistLabel",    "lblGenTimeLabel", "lblAgeDistLabel",      "lblGDLabel",
    "lblInbreedingLabel", "lblImportanceLabel", "lblNeLabel", "lblMKLabel", "lblLamDesiredLabel",
    "lblPopObjLabel", "lblBirthsNeededLabel", "lblRecommendLabel"};

}  // namespace

// The overview panel: out of the report by Ctrl+Tab, Tab walks the thirteen
// descriptors from the top; Return or Space on one leads where a click on it
// leads.
TEST(KeysOverviewPanel, TabWalksTheDescriptorsAndAKeyLeadsWhereAClickLeads) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* viewer = program.show("frmViewer");
  ASSERT_TRUE(viewer);
  QWidget* panel = program.main->window("frmPVW", false);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->isVisible()) << program.main->currentView();
  auto* report = viewer->findChild<QTextEdit*>("rtfReport");
  give(report);
  press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_FALSE(within(focused(), report)) << "Ctrl+Tab stays in the report";
  std::vector<std::string> walked;
  if (within(focused(), panel)) walked.push_back(nameOf(focused()));
  const std::vector<std::string> onwards = walkedWithin(panel, 40, report);
  walked.insert(walked.end(), onwards.begin(), onwards.end());
  EXPECT_EQ(walked, std::vector<std::string>(std::begin(kDescriptors), std::end(kDescriptors)));

  int n = 0;
  for (const char* name : kDescriptors) {
    SCOPED_TRACE(name);
    const auto toReport = [&] {
      program.main->switchView("report");
      program.show("frmViewer");
      program.messages.shown.clear();
      QApplication::processEvents();
      return program.main->window("frmPVW", false)->findChild<QLabel*>(name);
    };
    QLabel* d = toReport();
    ASSERT_TRUE(d && d->isVisible());
    QTest::mouseClick(d, Qt::LeftButton);
    const std::string byClick = whereItLeads(program);
    EXPECT_NE(byClick, "report") << "a click leads nowhere";
    d = toReport();
    ASSERT_TRUE(d && d->isVisible());
    give(d);
    ASSERT_EQ(focused(), d);
    press(n++ % 2 ? Qt::Key_Space : Qt::Key_Return);
    EXPECT_EQ(whereItLeads(program), byClick);
  }
  program.main->switchView("report");
  program.show("frmViewer");
  give(program.main->window("frmPVW", false)->findChild<QLabel*>("lblNLabel"));
  press(Qt::Key_Return);
  EXPECT_EQ(program.main->currentView(), "demog");
  QWidget* demog = program.main->window("frmDemog", false);
  ASSERT_TRUE(demog && demog->isVisible());
  EXPECT_EQ(demog->findChild<QTabBar*>("TabStrip1")->tabText(demog->findChild<QTabBar*>("TabStrip1")->currentIndex()),
            "Age Distribution");
}

namespace {

// A page's links in the order Tab reaches them, starting from a control of
// the page.
struct LinkWalk {
  const char* name;
  Page page;
  const char* from;
  std::vector<std::string> links;
};

const LinkWalk kLinkWalks[] = {
    {"Pairing", {"frmGenes", "tabs", "Pairings", nullptr}, "VSMate2",
     {"lblImportPair", "lblTypePair", "lblRemovePairing", "lblResetPairings"}},
    {"Culling", {"frmGenes", "tabs", "Culling", nullptr}, "VSCullCurrent", {"lblImportCulls", "lblResetCull"}},
    {"KinshipMatrix", {"frmGenes", "tabs", "Kinship Matrix", nullptr}, "gridKinship", {"lblKinFinder"}},
    {"MaleLifeTable", {"frmDemog", "TabStrip1", "Male Life Table", nullptr}, "TabStrip1", {"lblSmoothMale"}},
    {"FemaleLifeTable", {"frmDemog", "TabStrip1", "Female Life Table", nullptr}, "TabStrip1", {"lblSmoothFemale"}},
    {"AgeDistribution", {"frmDemog", "TabStrip1", "Age Distribution", nullptr}, "TabStrip1", {"lblResetAgeDist"}},
    {"MaleProjections", {"frmDemog", "TabStrip1", "Male Projections", nullptr}, "txtNumYearsMale",
     {"lblChangeNumYearsMale"}},
    {"Viewer", {"frmViewer", "", "", nullptr}, "rtfReport", {"imgFullScreenBttn"}},
};

class KeysLinks : public ::testing::TestWithParam<LinkWalk> {};

// Once round the window from the page's control: its links come in the
// order the keeper reads them, each once.
TEST_P(KeysLinks, TabReachesEachLinkInReadingOrder) {
  Program program;
  ASSERT_TRUE(program.opened);
  const LinkWalk& c = GetParam();
  QWidget* w = bringUp(program, c.page);
  ASSERT_TRUE(w);
  auto* from = onShow<QWidget>(w, c.from);
  ASSERT_TRUE(from);
  give(from);
  // The report takes Tab as text: it is left by Ctrl+Tab.
  if (qobject_cast<QTextEdit*>(from)) press(Qt::Key_Tab, Qt::ControlModifier);
  std::vector<std::string> links;
  for (int i = 0; i < 120; ++i) {
    pressTab();
    // Every stop is in sight.
    ASSERT_TRUE(focused() && focused()->isVisible()) << nameOf(focused());
    if (within(focused(), from)) break;
    if (qobject_cast<kw::LinkLabel*>(focused()) && within(focused(), w) &&
        std::find(c.links.begin(), c.links.end(), nameOf(focused())) != c.links.end())
      links.push_back(nameOf(focused()));
  }
  EXPECT_TRUE(within(focused(), from)) << "Tab never came back";
  EXPECT_EQ(links, c.links);
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysLinks, ::testing::ValuesIn(kLinkWalks),
                         [](const ::testing::TestParamInfo<LinkWalk>& info) { return std::string(info.param.name); });

// A link used by key: what is to be seen before and after.
struct LinkUse {
  const char* name;
  Page page;
  const char* link;
  Qt::Key key;
  std::function<std::string(QWidget*)> seen;  // of the window
  std::function<void(QWidget*)> before;       // sets the window up, or null
};

std::string textOf(QWidget* w, const char* name) {
  auto* l = onShow<QLabel>(w, name);
  return l ? l->text().toStdString() : "(none)";
}

std::string gridOf(QWidget* w, const char* name) {
  auto* t = onShow<QTableWidget>(w, name);
  if (!t) return "(none)";
  std::string s = std::to_string(t->rowCount()) + "x" + std::to_string(t->columnCount());
  for (int r = 0; r < std::min(t->rowCount(), 3); ++r)
    for (int k = 0; k < t->columnCount(); ++k)
      s += " " + (t->item(r, k) ? t->item(r, k)->text().toStdString() : "");
  return s;
}

// Two pairs booked.
void bookPairs(QWidget* genes) {
  auto* sires = onShow<QTableWidget>(genes, "VSMate1");
  auto* dams = onShow<QTableWidget>(genes, "VSMate2");
  auto* create = onShow<QPushButton>(genes, "cmdAcceptPairing");
  for (int sire : {0, 1}) {
    sires->setCurrentCell(sire, 0);
    dams->setCurrentCell(0, 0);
    create->click();
    QApplication::processEvents();
  }
}

std::vector<std::string> entriesOf(QListWidget* l) {
  std::vector<std::string> e;
  for (int i = 0; i < l->count(); ++i) e.push_back(l->item(i)->text().toStdString());
  return e;
}

const LinkUse kLinkUses[] = {
    {"SmoothMale", {"frmDemog", "TabStrip1", "Male Life Table", nullptr}, "lblSmoothMale", Qt::Key_Space,
     [](QWidget* w) { return textOf(w, "lblTimesSmoothedMale"); }, nullptr},
    {"SmoothFemale", {"frmDemog", "TabStrip1", "Female Life Table", nullptr}, "lblSmoothFemale", Qt::Key_Return,
     [](QWidget* w) { return textOf(w, "lblTimesSmoothedFemale"); }, nullptr},
    {"ResetAgeDistributions", {"frmDemog", "TabStrip1", "Age Distribution", nullptr}, "lblResetAgeDist",
     Qt::Key_Return, [](QWidget* w) { return gridOf(w, "VSAgeDist"); },
     [](QWidget* w) {
       auto* t = onShow<QTableWidget>(w, "VSAgeDist");
       t->item(0, 1)->setText(QString::number(t->item(0, 1)->text().toInt() + 5));
     }},
    {"ChangeNumYears", {"frmDemog", "TabStrip1", "Male Projections", nullptr}, "lblChangeNumYearsMale", Qt::Key_Space,
     [](QWidget* w) { return gridOf(w, "VSMaleProject"); },
     [](QWidget* w) { onShow<QLineEdit>(w, "txtNumYearsMale")->setText("4"); }},
    {"ResetPairings", {"frmGenes", "tabs", "Pairings", nullptr}, "lblResetPairings", Qt::Key_Space,
     [](QWidget* w) { return std::to_string(onShow<QListWidget>(w, "listOffspring")->count()); }, bookPairs},
    {"FullScreen", {"frmViewer", "", "", nullptr}, "imgFullScreenBttn", Qt::Key_Return,
     [](QWidget* w) { return std::to_string(w->width()); }, nullptr},
};

class KeysLinkUse : public ::testing::TestWithParam<LinkUse> {};

// Return or Space on the link does what a click on it does: the window
// after the key is the window after a click, and not the one before.
TEST_P(KeysLinkUse, AKeyDoesWhatAClickDoes) {
  const LinkUse& c = GetParam();
  std::string before, byClick;
  {
    Program program;
    ASSERT_TRUE(program.opened);
    QWidget* w = bringUp(program, c.page);
    ASSERT_TRUE(w);
    if (c.before) c.before(w);
    QApplication::processEvents();
    before = c.seen(w);
    auto* link = onShow<kw::LinkLabel>(w, c.link);
    ASSERT_TRUE(link);
    give(link);
    QTest::mouseClick(link, Qt::LeftButton);
    QApplication::processEvents();
    byClick = c.seen(w);
  }
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* w = bringUp(program, c.page);
  ASSERT_TRUE(w);
  if (c.before) c.before(w);
  QApplication::processEvents();
  EXPECT_EQ(c.seen(w), before);
  auto* link = onShow<kw::LinkLabel>(w, c.link);
  ASSERT_TRUE(link);
  give(link);
  ASSERT_EQ(focused(), link);
  press(c.key);
  EXPECT_EQ(c.seen(w), byClick);
  EXPECT_NE(byClick, before) << "the link did nothing";
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysLinkUse, ::testing::ValuesIn(kLinkUses),
                         [](const ::testing::TestParamInfo<LinkUse>& info) { return std::string(info.param.name); });

}  // namespace

// With a pair highlighted in Pairs Selected by the arrow keys, Tab goes on
// to Remove, and Return there withdraws that pair and no other.
TEST(KeysLinkUse, TabToRemoveAndReturnWithdrawsTheHighlightedPair) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* genes = bringUp(program, {"frmGenes", "tabs", "Pairings", nullptr});
  ASSERT_TRUE(genes);
  auto* sires = onShow<QTableWidget>(genes, "VSMate1");
  auto* dams = onShow<QTableWidget>(genes, "VSMate2");
  auto* list = onShow<QListWidget>(genes, "listOffspring");
  ASSERT_TRUE(sires && dams && list);
  for (int sire : {0, 1, 2}) {
    sires->setCurrentCell(sire, 0);
    dams->setCurrentCell(0, 0);
    onShow<QPushButton>(genes, "cmdAcceptPairing")->click();
    QApplication::processEvents();
  }
  // The sample comes with pairs of its own.
  const std::vector<std::string> booked = entriesOf(list);
  ASSERT_GE(booked.size(), 3u);
  give(list);
  list->clearSelection();
  list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  press(Qt::Key_Down);
  ASSERT_EQ(list->selectedItems().size(), 1);
  ASSERT_EQ(list->row(list->selectedItems().front()), 1);
  pressTab();
  ASSERT_EQ(nameOf(focused()), "lblRemovePairing");
  press(Qt::Key_Return);
  std::vector<std::string> left = booked;
  left.erase(left.begin() + 1);
  EXPECT_EQ(entriesOf(list), left);
  EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
}

// The size buttons by key: the focus passes to the button that takes the
// used one's place, so Return at once undoes it; the one underneath is no
// stop. The report, not the button before it, has the keyboard first; the
// overview panel under the viewer in full screen is no stop either.
TEST(KeysLinkUse, TheViewersSizeButtonsHandTheFocusOn) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* viewer = program.show("frmViewer");
  ASSERT_TRUE(viewer);
  auto* full = viewer->findChild<kw::LinkLabel*>("imgFullScreenBttn");
  auto* smaller = viewer->findChild<kw::LinkLabel*>("imgSmallerBttn");
  ASSERT_TRUE(full && smaller);
  // The viewer comes up with the keyboard in the report, not on the button.
  EXPECT_EQ(focused(), viewer->findChild<QTextEdit*>("rtfReport")) << nameOf(focused());
  give(full);
  pressShiftTab();
  EXPECT_NE(focused(), smaller) << "Shift+Tab stopped on the covered button";
  give(full);
  press(Qt::Key_Return);
  EXPECT_EQ(program.main->project().viewerState, "maximized");
  EXPECT_EQ(focused(), smaller);
  // The overview panel lies under the whole viewer now: out of the round.
  QWidget* panel = program.main->window("frmPVW", false);
  ASSERT_TRUE(panel && panel->isVisible());
  auto* report = viewer->findChild<QTextEdit*>("rtfReport");
  give(report);
  press(Qt::Key_Tab, Qt::ControlModifier);
  for (int i = 0; i < 40 && !within(focused(), report); ++i) {
    EXPECT_FALSE(within(focused(), panel)) << nameOf(focused());
    pressTab();
  }
  EXPECT_TRUE(within(focused(), report)) << "Tab never came back";
  give(smaller);
  press(Qt::Key_Space);
  EXPECT_EQ(program.main->project().viewerState, "normal");
  EXPECT_EQ(focused(), full);
}

namespace {

struct SortedTable {
  const char* name;
  Page page;
  const char* table;
};

const SortedTable kSortedTables[] = {
    {"Sires", {"frmGenes", "tabs", "Pairings", nullptr}, "VSMate1"},
    {"Dams", {"frmGenes", "tabs", "Pairings", nullptr}, "VSMate2"},
    {"Culling", {"frmGenes", "tabs", "Culling", nullptr}, "VSCullCurrent"},
    {"SelectionCurrent", {"frmSelection", "", "", nullptr}, "VSCullCurrent"},
    {"SelectionOut", {"frmSelection", "", "", nullptr}, "VSCullOut"},
};

std::vector<std::string> firstColumn(QTableWidget* t) {
  std::vector<std::string> ids;
  for (int r = 0; r < t->rowCount(); ++r) ids.push_back(t->item(r, 0) ? t->item(r, 0)->text().toStdString() : "");
  return ids;
}

class KeysSortHeading : public ::testing::TestWithParam<SortedTable> {};

// Shift+Tab from a table reaches a column heading above it; Space there
// sorts the table as a click on the heading does (each use turns the order
// round: two keys and a click leave it as one key does).
TEST_P(KeysSortHeading, SpaceOnAHeadingSortsAsAClickDoes) {
  Program program;
  ASSERT_TRUE(program.opened);
  QWidget* w = bringUp(program, GetParam().page);
  ASSERT_TRUE(w);
  auto* table = onShow<QTableWidget>(w, GetParam().table);
  ASSERT_TRUE(table);
  if (auto* selection = qobject_cast<genetics::frmSelection*>(w)) {
    // The selection as a new analysis starts it, with animals on both sides.
    program.main->geneticsCalls().readSelectionData();
    selection->refresh();
    selection->VSCullCurrent->selectRow(0);
    selection->VSCullCurrent->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 0), true);
    selection->cmdRemove->click();
    QApplication::processEvents();
  }
  ASSERT_GE(table->rowCount(), 2);
  focusTable(table);
  pressShiftTab();
  auto* heading = qobject_cast<kw::LinkLabel*>(focused());
  ASSERT_TRUE(heading) << nameOf(focused()) << " is no heading";
  EXPECT_TRUE(within(heading, w));
  EXPECT_LE(heading->mapTo(w, QPoint(0, heading->height())).y(), table->mapTo(w, QPoint(0, 0)).y())
      << "the heading stands above the table";
  press(Qt::Key_Space);
  const std::vector<std::string> once = firstColumn(table);
  press(Qt::Key_Space);
  const std::vector<std::string> twice = firstColumn(table);
  QTest::mouseClick(heading, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(firstColumn(table), once);
  EXPECT_NE(once, twice) << "the second key did not turn the order round";
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysSortHeading, ::testing::ValuesIn(kSortedTables),
                         [](const ::testing::TestParamInfo<SortedTable>& info) { return std::string(info.param.name); });

}  // namespace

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
    // A page that covers all of the style's frame but its outer pixel, and
    // shows at most a caret or nothing.
    {"text box of many lines", [](QWidget* w) {
       auto* t = new QTextEdit(w);
       t->setPlainText("Kinship is the probability that two alleles are identical by descent.");
       return t;
     }},
    {"read-only text box", [](QWidget* w) {
       auto* t = new QPlainTextEdit("To cite Kinward, use the following format:", w);
       t->setReadOnly(true);
       return t;
     }},
    {"empty list", [](QWidget* w) { return new QListWidget(w); }},
    {"empty table", [](QWidget* w) { return new QTableWidget(0, 4, w); }},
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

// Escape closes the open menu and leaves the keys in the menu bar, whose
// style highlights a title only while its menu is open: the title wears the
// frame, and loses it as the keys leave the bar.
TEST(KeysFocusMark, TheMenuBarThatKeepsTheKeysFramesItsTitle) {
  Program program;
  ASSERT_TRUE(program.opened);
  QMenuBar* bar = program.main->menuBar();
  QWidget* before = focused();
  ASSERT_TRUE(before && before->window() == program.main);
  const QImage plain = bar->grab().toImage();
  QAction* first = bar->actions().value(0);
  ASSERT_TRUE(first && first->menu());
  press(Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == bar; }, 2000));
  QRect frame;
  EXPECT_TRUE(kwtest::framedIn(bar->grab().toImage(), plain, bar->palette().color(QPalette::WindowText), &frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  EXPECT_TRUE(bar->actionGeometry(first).contains(frame.center())) << "not round the menu's title";
  press(Qt::Key_Escape);
  EXPECT_EQ(focused(), before);
  EXPECT_FALSE(kwtest::framedIn(bar->grab().toImage(), plain, bar->palette().color(QPalette::WindowText)));
}

// ------------------------------------------------------------ option buttons

// The arrow keys choose the option they bring the frame to, in a button
// group as among options side by side, also from an option not chosen (Tab
// brings the frame to the first of a group whatever is chosen); from the
// chosen one the style already chose.
TEST(KeysOptionButtons, TheArrowKeysChooseTheOptionTheyComeTo) {
  Program program(false);
  for (const bool grouped : {true, false}) {
    SCOPED_TRACE(grouped ? "button group" : "side by side");
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* group = new QButtonGroup(&window);
    std::vector<QRadioButton*> options;
    for (const char* caption : {"Right", "Bottom", "None"}) {
      options.push_back(new QRadioButton(caption, &window));
      column->addWidget(options.back());
      if (grouped) group->addButton(options.back());
    }
    QSignalSpy clicks(options[1], &QAbstractButton::clicked);
    options[2]->setChecked(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    give(options[0]);
    for (const auto& [key, to] : {std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Down, 2}, std::pair{Qt::Key_Up, 1},
                                  std::pair{Qt::Key_Up, 0}}) {
      press(key);
      EXPECT_EQ(focused(), options[static_cast<size_t>(to)]);
      EXPECT_TRUE(options[static_cast<size_t>(to)]->isChecked()) << options[static_cast<size_t>(to)]->text().toStdString();
    }
    EXPECT_EQ(clicks.count(), 2) << "chosen as a click chooses";
  }
}

// ------------------------------------------------------------ Alt with a letter

// A box of each kind that takes typed text or chooses by it, with the
// value it shows.
struct AltBox {
  const char* what;
  std::function<QWidget*(QWidget* window)> make;  // the control that gets the keys
  std::function<QString(QWidget* control)> value;
};

const AltBox kAltBoxes[] = {
    {"text box", [](QWidget* w) -> QWidget* { return new QLineEdit("okapi", w); },
     [](QWidget* c) { return static_cast<QLineEdit*>(c)->text(); }},
    {"text box of many lines",
     [](QWidget* w) -> QWidget* {
       auto* text = new QTextEdit(w);
       text->setPlainText("okapi");
       return text;
     },
     [](QWidget* c) { return static_cast<QTextEdit*>(c)->toPlainText(); }},
    {"editable combo box",
     [](QWidget* w) -> QWidget* {
       auto* combo = new QComboBox(w);
       combo->setEditable(true);
       combo->setEditText("okapi");
       return combo;
     },
     [](QWidget* c) { return static_cast<QComboBox*>(c)->currentText(); }},
    // Chooses the entry that starts with a letter typed.
    {"combo box",
     [](QWidget* w) -> QWidget* {
       auto* combo = new QComboBox(w);
       combo->addItems({"okapi", "quagga", QString::fromUtf8("\xc5\x82o\xc5\x9b")});
       return combo;
     },
     [](QWidget* c) { return static_cast<QComboBox*>(c)->currentText(); }},
    // The cell's editor, whose edit a mnemonic that takes the keys keeps.
    {"cell being edited",
     [](QWidget* w) -> QWidget* {
       auto* table = new QTableWidget(1, 1, w);
       table->setItem(0, 0, new QTableWidgetItem("okapi"));
       return table;
     },
     [](QWidget* c) {
       auto* editor = qobject_cast<QLineEdit*>(focused());
       return editor && c->isAncestorOf(editor) ? editor->text() : static_cast<QTableWidget*>(c)->item(0, 0)->text();
     }},
};

struct AltKey {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  const char* text;  // as the keyboard gives it
  bool typed;        // the box takes it as text
  bool clicked;      // the window's button takes it
  bool menu;         // the window's menu opens
};

const AltKey kAltKeys[] = {
    {"Alt with a letter nothing has", Qt::Key_Q, Qt::AltModifier, "q", false, false, false},
    {"Alt+Shift with a letter nothing has", Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier, "Q", false, false, false},
    {"Alt with the button's letter", Qt::Key_G, Qt::AltModifier, "g", false, true, false},
    {"Alt with the menu's letter", Qt::Key_F, Qt::AltModifier, "f", false, false, true},
    // AltGr types its letters: it comes as Ctrl+Alt on some desktops, and
    // on X as the group switch, with Alt's mask where the keyboard shares it.
    {"AltGr as Ctrl+Alt", Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, "\xc5\x82", true, false, false},
    {"AltGr as the group switch with Alt", Qt::Key_L, Qt::GroupSwitchModifier | Qt::AltModifier, "\xc5\x82", true,
     false, false},
};

// Alt with a letter is for the menus' and the controls' letters; where no
// menu and no control of the window has it, it does nothing. A box once took
// the letter the key carries as typed.
TEST(KeysAltLetter, TypesIntoNoBoxAndReachesTheMenusAndControlsThatHaveIt) {
  Program program(false);
  for (const AltBox& box : kAltBoxes) {
    for (const AltKey& k : kAltKeys) {
      SCOPED_TRACE(std::string(box.what) + ", " + k.what);
      QWidget window;
      auto* column = new QVBoxLayout(&window);
      auto* bar = new QMenuBar(&window);
      QMenu* file = bar->addMenu("&File");
      QAction* save = file->addAction("&Save");
      QSignalSpy saved(save, &QAction::triggered);
      column->setMenuBar(bar);
      QWidget* control = box.make(&window);
      column->addWidget(control);
      auto* go = new QPushButton("&Go", &window);
      column->addWidget(go);
      QSignalSpy clicks(go, &QAbstractButton::clicked);
      window.show();
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      give(control);
      if (auto* table = qobject_cast<QTableWidget*>(control)) {
        table->setCurrentCell(0, 0);
        table->editItem(table->item(0, 0));
        QApplication::processEvents();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(focused())) << "no cell editor";
      }
      const QString before = box.value(control);
      QTest::sendKeyEvent(QTest::Click, focused(), k.key, QString::fromUtf8(k.text), k.mods);
      QApplication::processEvents();
      EXPECT_EQ(QTest::qWaitFor([&] { return clicks.count() > 0; }, k.clicked ? 1000 : 200), k.clicked);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      EXPECT_EQ(menu == file, k.menu);
      // The open menu's entries take their letters with Alt still held.
      if (menu) QTest::sendKeyEvent(QTest::Click, menu, Qt::Key_S, "s", Qt::AltModifier);
      EXPECT_EQ(saved.count(), k.menu ? 1 : 0);
      if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
      EXPECT_EQ(box.value(control) != before, k.typed) << box.value(control).toStdString();
    }
  }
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

// ------------------------------------------------------------ the main road

namespace {

// The control on show in w named `name`, once Tab, pressed at most `most`
// times, has taken the focus to it; else null.
template <class W = QWidget>
W* tabTo(QWidget* w, const char* name, int most = 80) {
  W* target = w ? onShow<W>(w, name) : nullptr;
  return target && reachedByTab(target, most) ? target : nullptr;
}

// The tab strip that has the focus turned by the arrow keys to its tab with
// the caption, the way the keeper sees it lie; false if it has no such tab.
bool arrowToTab(QTabBar* bar, const QString& caption) {
  const int target = tabIndex(bar, caption);
  if (target < 0) return false;
  for (int i = 0; i < bar->count() && bar->currentIndex() != target; ++i)
    press(bar->currentIndex() < target ? Qt::Key_Right : Qt::Key_Left);
  return bar->currentIndex() == target;
}

}  // namespace

// Open Okapi Project on the start screen shows the file box and opens the
// sample at once, before the windowing system has answered the box's ask
// for the keyboard as it was shown. The keyboard that comes for the box
// after it has gone goes on to the main window, where the report is: left
// in the hidden box, the keys were on its drive list, out of sight, until
// the box was deleted, in the program's own time.
TEST(KeysMainRoad, TheKeysThatComeForTheFileBoxGoneGoToTheMainWindow) {
  Program program(false);
  auto* intro = qobject_cast<frmIntro*>(program.main->window("frmIntro", false));
  ASSERT_TRUE(intro);
  ASSERT_TRUE(within(focused(), intro->ssOpen) || reachedByTab(intro->ssOpen));
  // One pass of the event loop: the answer comes, the box's deletion not yet.
  press(Qt::Key_Return);
  ASSERT_EQ(program.main->windowTitle(), "Kinward - okapi");
  QWidget* f = focused();
  ASSERT_TRUE(f) << "nothing has the keys";
  EXPECT_EQ(f->window(), program.main.data()) << nameOf(f) << " in " << nameOf(f->window());
  EXPECT_TRUE(f->isVisible()) << nameOf(f);
  ASSERT_TRUE(program.reloaded());
  EXPECT_EQ(nameOf(focused()), "rtfReport");
}

// A keeper who has only the keyboard goes the main road from the start
// screen: the demography view from the overview panel, a life table
// smoothed, a pair booked and withdrawn again, an animal's information, and
// the goals graph sent to the report by its pop-up. Every step is a key sent
// to the control that has the focus.
TEST(KeysMainRoad, AKeeperWalksTheMainRoadByKeysAlone) {
  Program program(false);
  auto* intro = qobject_cast<frmIntro*>(program.main->window("frmIntro", false));
  ASSERT_TRUE(intro);
  ASSERT_TRUE(focused()) << "the start screen has not the keyboard";
  ASSERT_TRUE(within(focused(), intro->ssOpen) || reachedByTab(intro->ssOpen));
  press(Qt::Key_Return);
  ASSERT_TRUE(program.reloaded());
  ASSERT_EQ(program.main->windowTitle(), "Kinward - okapi");

  // Out of the report, the first descriptor leads to the demography view.
  QWidget* viewer = program.main->window("frmViewer", false);
  ASSERT_TRUE(viewer && viewer->isVisible());
  auto* report = viewer->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(report);
  ASSERT_EQ(focused(), report) << nameOf(focused());
  press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(nameOf(focused()), "lblNLabel");
  press(Qt::Key_Return);
  ASSERT_EQ(program.main->currentView(), "demog");
  QWidget* demog = program.main->window("frmDemog", false);
  ASSERT_TRUE(demog && demog->isVisible());

  // The male life table smoothed once.
  auto* strip = tabTo<QTabBar>(demog, "TabStrip1");
  ASSERT_TRUE(strip) << nameOf(focused());
  ASSERT_TRUE(arrowToTab(strip, "Male Life Table"));
  EXPECT_EQ(textOf(demog, "lblTimesSmoothedMale"), "0x");
  ASSERT_TRUE(tabTo(demog, "lblSmoothMale")) << nameOf(focused());
  press(Qt::Key_Return);
  EXPECT_EQ(textOf(demog, "lblTimesSmoothedMale"), "1x");

  // The pairing page, by the tool bar's Genetics.
  ASSERT_TRUE(tabTo(program.main, "ssGenetics", 120)) << nameOf(focused());
  press(Qt::Key_Return);
  ASSERT_TRUE(program.reloaded());
  auto* genes = qobject_cast<genetics::frmGenes*>(program.main->window("frmGenes", false));
  ASSERT_TRUE(genes && genes->isVisible());
  auto* tabs = tabTo<QTabBar>(genes, "tabs");
  ASSERT_TRUE(tabs) << nameOf(focused());
  ASSERT_TRUE(arrowToTab(tabs, "Pairings"));
  auto* list = onShow<QListWidget>(genes, "listOffspring");
  ASSERT_TRUE(list);
  const std::vector<std::string> booked = entriesOf(list);
  EXPECT_EQ(textOf(genes, "lblNumPairs"), "# Pairs = " + std::to_string(booked.size()));

  // A pair of the third sire and the second dam.
  auto* sires = tabTo<QTableWidget>(genes, "VSMate1");
  ASSERT_TRUE(sires) << nameOf(focused());
  press(Qt::Key_Home, Qt::ControlModifier);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  ASSERT_EQ(sires->currentRow(), 2);
  const QString sire = sires->item(2, 0)->text();
  auto* dams = tabTo<QTableWidget>(genes, "VSMate2");
  ASSERT_TRUE(dams) << nameOf(focused());
  press(Qt::Key_Home, Qt::ControlModifier);
  press(Qt::Key_Down);
  ASSERT_EQ(dams->currentRow(), 1);
  const QString dam = dams->item(1, 0)->text();
  ASSERT_TRUE(tabTo(genes, "cmdAcceptPairing")) << nameOf(focused());
  press(Qt::Key_Return);
  ASSERT_EQ(list->count(), int(booked.size()) + 1);
  const QString pair = list->item(list->count() - 1)->text();
  EXPECT_TRUE(pair.startsWith(sire + " & " + dam)) << pair.toStdString();
  EXPECT_EQ(textOf(genes, "lblNumPairs"), "# Pairs = " + std::to_string(booked.size() + 1));

  // Highlighted in Pairs Selected and withdrawn by Remove.
  ASSERT_TRUE(tabTo(genes, "listOffspring")) << nameOf(focused());
  press(Qt::Key_End);
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems().front()->text(), pair);
  pressTab();
  ASSERT_EQ(nameOf(focused()), "lblRemovePairing");
  press(Qt::Key_Return);
  EXPECT_EQ(entriesOf(list), booked);
  EXPECT_EQ(textOf(genes, "lblNumPairs"), "# Pairs = " + std::to_string(booked.size()));

  // The focused sire's information, closed by Escape.
  ASSERT_TRUE(tabTo(genes, "VSMate1")) << nameOf(focused());
  const QString animal = sires->item(sires->currentRow(), 0)->text();
  press(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return withTheKeyboard<pairing::frmMatingInfo>() != nullptr; }, 2000))
      << "the pop-up has not the keyboard";
  QPointer<pairing::frmMatingInfo> info = withTheKeyboard<pairing::frmMatingInfo>();
  EXPECT_EQ(info->windowTitle(), "Info For Animal " + animal);
  press(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !info || !info->isVisible(); }, 2000)) << "still open";
  EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == sires; }, 2000));

  // The goals' multiple comparisons graph sent to the report.
  ASSERT_TRUE(tabTo(program.main, "ssGoals", 120)) << nameOf(focused());
  press(Qt::Key_Return);
  QWidget* goals = program.main->window("frmCapacity", false);
  ASSERT_TRUE(goals && goals->isVisible());
  ASSERT_TRUE(tabTo(goals, "ssMulti")) << nameOf(focused());
  press(Qt::Key_Return);
  ASSERT_TRUE(tabTo(goals, "Graph1")) << nameOf(focused());
  auto* graphs = program.main->findChild<graphs::Graphs*>();
  ASSERT_TRUE(graphs);
  const int before = kwtest::pictures(*report);
  press(Qt::Key_F10, Qt::ShiftModifier);
  QPointer<frmRightClick> popUp = graphs->popUp();
  ASSERT_TRUE(popUp && popUp->isVisible());
  press(Qt::Key_Down);
  EXPECT_EQ(popUp->Label1->text(), " Send To Report");
  EXPECT_TRUE(popUp->Label1->styleSheet().contains(QColor(0, 0, 128).name())) << "Send To Report not highlighted";
  press(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return kwtest::pictures(*report) == before + 1; }, 3000)) << "nothing sent";
  EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
}

// ------------------------------------------------------------ sorting by a heading row

namespace {

struct HeadingRowGrid {
  const char* tab;
  const char* grid;
  const char* indicator;
};
const HeadingRowGrid kHeadingRowGrids[] = {{"Founder Statistics", "VSFounderStats", "lblFounderStatsSorted"},
                                           {"Individual Statistics", "vsIndividual", "lblIndividualStatsSorted"},
                                           {"Inbreeding", "VSInbreeding", "lblInbreedingSorted"}};

std::vector<QString> columnOf(const QTableWidget* t, int column) {
  std::vector<QString> cells;
  for (int r = 0; r < t->rowCount(); ++r) cells.push_back(t->item(r, column) ? t->item(r, column)->text() : QString());
  return cells;
}

// Presses the pop-up key in the focused grid and, once its menu is up,
// notes what it offers and sends it `answer`.
QStringList sortMenuAnswered(Qt::Key answer, QString& highlighted) {
  QStringList offered;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions()) offered << a->text();
    if (menu->activeAction()) highlighted = menu->activeAction()->text();
    QTest::keyClick(menu, answer);
  });
  press(Qt::Key_F10, Qt::ShiftModifier);
  return offered;
}

}  // namespace

// The result tables sort on a click on their heading row, which takes no
// focus: Shift+F10 offers their columns, the current one highlighted, and
// the one chosen sorts as the click does; Escape sorts nothing.
TEST(KeysSortHeadingRow, ShiftF10OffersTheColumnsAndTheOneChosenSortsAsAClickDoes) {
  Program program;
  ASSERT_TRUE(program.opened);
  for (const HeadingRowGrid& g : kHeadingRowGrids) {
    SCOPED_TRACE(g.grid);
    QWidget* genes = bringUp(program, {"frmGenes", "tabs", g.tab, nullptr});
    ASSERT_TRUE(genes);
    auto* grid = onShow<QTableWidget>(genes, g.grid);
    auto* indicator = onShow<QLabel>(genes, g.indicator);
    ASSERT_TRUE(grid && indicator && grid->rowCount() > 2 && grid->columnCount() > 2);
    focusTable(grid);
    grid->setCurrentCell(0, 0);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    const int column = grid->currentColumn();
    ASSERT_EQ(column, 2);
    const QString heading = grid->horizontalHeaderItem(column)->text();

    const std::vector<QString> before = columnOf(grid, column);
    QString highlighted;
    QStringList offered = sortMenuAnswered(Qt::Key_Escape, highlighted);
    EXPECT_EQ(offered.size(), grid->columnCount());
    EXPECT_EQ(highlighted, "Sort by " + heading);
    EXPECT_EQ(columnOf(grid, column), before) << "Escape sorted";
    EXPECT_EQ(focused(), grid);

    // What a click on the heading does, on the same rows, to compare with.
    QTableWidget twin(grid->rowCount(), grid->columnCount());
    for (int r = 0; r < grid->rowCount(); ++r)
      for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->item(r, c)) twin.setItem(r, c, grid->item(r, c)->clone());
    twin.setHorizontalHeaderItem(column, grid->horizontalHeaderItem(column)->clone());
    QLabel twinIndicator;
    gridsort::SortByHeader(&twin, column, true, &twinIndicator);

    offered = sortMenuAnswered(Qt::Key_Return, highlighted);
    ASSERT_FALSE(offered.isEmpty()) << "no menu";
    EXPECT_EQ(columnOf(grid, column), columnOf(&twin, column));
    EXPECT_EQ(columnOf(grid, 0), columnOf(&twin, 0));
    EXPECT_EQ(indicator->text(), twinIndicator.text());
    EXPECT_EQ(focused(), grid);
  }
}
