// A keeper who works by keyboard alone, on a real X server: the keys go
// through the server (XTest) to whatever window it gives them to, as a
// keyboard's do, once with no window manager and once under openbox. After
// every step the keys must be in a window of the program that is on show,
// on a visible control of it: the offscreen platform gives every window the
// keyboard by itself and so cannot show where they go astray.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QAction>
#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <tuple>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "create/MainWindowHost.h"
#include "genetics/GenesWorkspace.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/Project.h"
#include "shell/ProjectSession.h"
#include "shell/StartUp.h"
#include "shell/frmIntro.h"
#include "testsupport.h"
#include "create/frmCreateNewProject.h"
#include "genetics/HypotheticalAnimals.h"
#include "genetics/frmCreateIndividual.h"
#include "genetics/frmSelection.h"
#include "reports/frmProjectFileOpen.h"
#include "shell/Views.h"
#include "x_session.h"

using kwx::focusName;
using kwx::keys;
using kwx::keysSeen;
using kwx::onGui;
using kwx::waitFor;

namespace {

genetics::GenesWorkspace* genes(kwx::Program& p) {
  return dynamic_cast<genetics::GenesWorkspace*>(p.main->session().workspaces().genetics);
}

// Waits for the analysis that a step started to end.
bool analysed(kwx::Program& p) {
  return waitFor([&] { return genes(p) && !genes(p)->run().pending(); }, 60000);
}

// The lines the engine's progress window has shown since it was last
// emptied.
int progressLines() {
  return onGui([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "EngineConsole")
        if (auto* text = w->findChild<QPlainTextEdit*>("txtProgress")) return text->blockCount() - 1;
    return 0;
  });
}

void emptyProgress() {
  onGui([] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "EngineConsole")
        if (auto* text = w->findChild<QPlainTextEdit*>("txtProgress")) text->clear();
  });
}

// Set-up: the named control of the named window, shown as the program
// shows it, with the focus.
bool focusOn(kwx::Program& p, const char* window, const char* control) {
  return waitFor([&] {
    QWidget* w = p.main->window(window, false);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!w && top->objectName() == window) w = top;
    if (!w || !w->isVisible()) return false;
    for (QWidget* c : w->findChildren<QWidget*>(control))
      if (c->isVisible()) {
        c->setFocus(Qt::TabFocusReason);
        return QApplication::focusWidget() == c;
      }
    return false;
  });
}

}  // namespace

// ------------------------------------------------------------ after an analysis run

// Each step runs the engine, whose progress window comes and goes, and then
// shows the results; the keys stay in the window the keeper is in.
struct RunStep {
  const char* name;
  const char* window;   // where the keeper is, set up before the step
  const char* control;  // the control the step's key is pressed on
  const char* keys;
};

const RunStep kRunSteps[] = {
    {"ResetData", "frmViewer", "rtfReport", "alt+d Right Return"},
    {"AcceptSelection", "frmSelection", "cmdAcceptSelect", "Return"},
    {"ResetCullings", "frmGenes", "lblResetCull", "Return"},
};

void PrintTo(const RunStep& s, std::ostream* os) { *os << s.name; }

class KeysAfterARun : public ::testing::TestWithParam<RunStep> {};

TEST_P(KeysAfterARun, StayInTheWindowTheKeeperIsIn) {
  const RunStep& s = GetParam();
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  if (std::string(s.window) == "frmSelection") {
    // Its lists as the genetics window's way back to the selection fills them.
    onGui([&] { program.main->geneticsCalls().readSelectionData(); });
  }
  if (std::string(s.window) == "frmGenes") {
    // The tool bar's Genetics, then the culling page.
    onGui([&] {
      if (auto* b = program.main->findChild<QAbstractButton*>("ssGenetics")) b->click();
      program.main->geneticsCalls().genesSelectPanel(7);
    });
  } else {
    kwx::showWindow(program, s.window);
  }
  const bool there = focusOn(program, s.window, s.control);
  if (!there) kwx::shot(std::string("setup-") + s.name);
  ASSERT_TRUE(there) << focusName();
  ASSERT_EQ(keysSeen(), "");
  emptyProgress();
  keys(s.keys);
  kwx::shot(std::string("step-") + s.name);
  ASSERT_TRUE(analysed(program));
  EXPECT_GT(progressLines(), 0) << "the engine's progress was not shown";
  kwx::shot(std::string("after-") + s.name);
  EXPECT_EQ(keysSeen(), "");
}

INSTANTIATE_TEST_SUITE_P(Steps, KeysAfterARun, ::testing::ValuesIn(kRunSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a window closed hands the keys back

namespace {

// On the program's thread: whether the active window, or the window of the
// client area on show in it, is the named one.
bool activeIs(const char* name) {
  QWidget* a = QApplication::activeWindow();
  if (!a) return false;
  if (std::string(name) == "QMessageBox") return qobject_cast<QMessageBox*>(a) != nullptr;
  if (std::string(name) == "QFileDialog") return qobject_cast<QFileDialog*>(a) != nullptr;
  if (a->objectName() == name) return true;
  for (QWidget* w : a->findChildren<QWidget*>(name))
    if (w->isVisible() && w->hasFocus()) return true;
  if (QWidget* f = QApplication::focusWidget())
    for (QWidget* p = f; p; p = p->parentWidget())
      if (p->objectName() == name) return true;
  return false;
}

// Set-up: the genetics window on one of its pages, by the tool bar's
// Genetics, as a keeper reaches it.
void genesPage(kwx::Program& p, int panel) {
  onGui([&] {
    if (auto* b = p.main->findChild<QAbstractButton*>("ssGenetics")) b->click();
    p.main->geneticsCalls().genesSelectPanel(panel);
  });
  kwx::settle();
}

// Set-up: the selection screen in the genetics view, as the way to it shows
// it.
void selectionScreen(kwx::Program& p) {
  onGui([&] {
    p.main->switchView(views::kGenes);
    p.main->geneticsCalls().readSelectionData();
  });
  kwx::showWindow(p, "frmSelection");
}

// Set-up: the genetic analysis not yet done, so that the tool bar's
// Genetics leads to the selection screen.
void analysisUndone(kwx::Program& p) {
  onGui([&] { p.main->project().flags.genesDone = false; });
}

// Set-up: File > New Project by keys, with no project open.
void newProject(kwx::Program&) {
  // A machine under load may drop the first try's menu before it is up.
  for (int attempt = 0; attempt < 3 && !waitFor([] { return activeIs("frmCreateNewProject"); }, 100); ++attempt) {
    (void)keysSeen();
    keys("alt+f");
    (void)waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
    if (!kwx::menuTo({"New Project"})) {
      keys("Escape");
      continue;
    }
    // "Do you wish to save changes to your prior project?": No.
    if (waitFor(kwx::messageIsActive, 5000)) keys("alt+n");
    (void)waitFor([] { return activeIs("frmCreateNewProject"); }, 5000);
  }
}

// Set-up: Set Folder, by Browse in New Project.
void toSetFolder(kwx::Program& p) {
  newProject(p);
  if (!focusOn(p, "frmCreateNewProject", "cmdBrowse")) return;
  keys("Return");
  (void)waitFor([] { return activeIs("frmSetFolder"); }, 5000);
}

}  // namespace

struct Opened {
  const char* name;
  bool project;                            // with the sample open
  std::function<void(kwx::Program&)> to;   // set-up: to the opener's window
  const char* window;                      // the opener's window
  const char* control;                     // the control that opens it
  const char* open;                        // the keys that open it there
  const char* opened;                      // the window that opens
  const char* close;                       // the keys that close it, "|" where it asks first;
                                           // "wm": the window manager; "box": the close box of its
                                           // frame in the client area
};

void PrintTo(const Opened& s, std::ostream* os) { *os << s.name; }

const Opened kOpened[] = {
    {"SetFolderByEscape", false, newProject, "frmCreateNewProject", "cmdBrowse", "Return", "frmSetFolder", "Escape"},
    {"SetFolderByCancel", false, newProject, "frmCreateNewProject", "cmdBrowse", "Return", "frmSetFolder",
     "shift+Tab Return"},
    {"SetFolderByTheWindowManager", false, newProject, "frmCreateNewProject", "cmdBrowse", "Return", "frmSetFolder",
     "wm"},
    {"CreateFolderByEscape", false, toSetFolder, "frmSetFolder", "cmdCreateFolder", "Return", "frmCreateFolder",
     "Escape"},
    {"CreateFolderByTheWindowManager", false, toSetFolder, "frmSetFolder", "cmdCreateFolder", "Return",
     "frmCreateFolder", "wm"},
    {"MessageByReturn", false, newProject, "frmCreateNewProject", "cmdCreate", "Return", "QMessageBox", "Return"},
    {"MessageByEscape", false, newProject, "frmCreateNewProject", "cmdCreate", "Return", "QMessageBox", "Escape"},
    {"MessageByTheWindowManager", false, newProject, "frmCreateNewProject", "cmdCreate", "Return", "QMessageBox",
     "wm"},
    {"SaveFileAsByEscape", true, [](kwx::Program&) {}, "frmViewer", "rtfReport", "menu:Save Project As",
     "frmSaveFileAs", "Escape"},
    // Saved over the project's own file: OK on the question closes both.
    {"SaveFileAsByOverwriting", true, [](kwx::Program&) {}, "frmViewer", "rtfReport", "menu:Save Project As",
     "frmSaveFileAs", "Return | Return"},
    {"SaveFileAsByTheWindowManager", true, [](kwx::Program&) {}, "frmViewer", "rtfReport", "menu:Save Project As",
     "frmSaveFileAs", "wm"},
    // The file boxes ask their own questions, and close with them: saved
    // over the report's own file, Yes closes both.
    {"SaveReportAsByReplacingWithAltY", true, [](kwx::Program&) {}, "frmViewer", "rtfReport",
     "menu:Save Report As", "QFileDialog", "o k a p i period r t f Return | alt+y"},
    {"SaveReportAsByReplacingWithTabToYes", true, [](kwx::Program&) {}, "frmViewer", "rtfReport",
     "menu:Save Report As", "QFileDialog", "o k a p i period r t f Return | Tab Return"},
    // No leaves the box open; its name box takes the first Escape, as
    // whenever a name has been typed there.
    {"SaveReportAsNotReplacing", true, [](kwx::Program&) {}, "frmViewer", "rtfReport", "menu:Save Report As",
     "QFileDialog", "o k a p i period r t f Return | alt+n Escape Escape"},
    {"OpenReport", true, [](kwx::Program&) {}, "frmViewer", "rtfReport", "menu:Open Report", "QFileDialog",
     "o k a p i period r t f Return"},
    {"OpenReportAfterFileNotFound", true, [](kwx::Program&) {}, "frmViewer", "rtfReport", "menu:Open Report",
     "QFileDialog", "n o n e Return | Return Escape"},
    {"KinshipFinderByEscape", true, [](kwx::Program& p) { genesPage(p, 5); }, "frmGenes", "lblKinFinder", "Return",
     "frmKinFinder", "Escape"},
    {"KinshipFinderByTheWindowManager", true, [](kwx::Program& p) { genesPage(p, 5); }, "frmGenes", "lblKinFinder",
     "Return", "frmKinFinder", "wm"},
    {"TypeInAPairingByEscape", true, [](kwx::Program& p) { genesPage(p, 6); }, "frmGenes", "lblTypePair", "Return",
     "frmTypePair", "Escape"},
    {"TypeInAPairingByTheWindowManager", true, [](kwx::Program& p) { genesPage(p, 6); }, "frmGenes", "lblTypePair",
     "Return", "frmTypePair", "wm"},
    {"AnimalInfoByEscape", true, [](kwx::Program& p) { genesPage(p, 6); }, "frmGenes", "VSMate1", "shift+F10",
     "frmMatingInfo", "Escape"},
    {"CreateNewIndividualByItsCloseBox", true, selectionScreen, "frmSelection", "SSCommand1", "Return",
     "frmCreateIndividual", "box"},
    {"AnimalSelectionByItsCloseBox", true, analysisUndone, "MDIForm1", "ssGenetics", "Return", "frmSelection", "box"},
    {"GeneticsViewByItsCloseBox", true, [](kwx::Program&) {}, "MDIForm1", "ssGenetics", "Return", "frmGenes", "box"},
};

class KeysHandBackOnX : public ::testing::TestWithParam<Opened> {};

TEST_P(KeysHandBackOnX, ClosingAWindowGivesTheKeysBackToItsOpener) {
  const Opened& s = GetParam();
  kwx::Program program(s.project);
  ASSERT_TRUE(!s.project || program.opened);
  s.to(program);
  const bool there = focusOn(program, s.window, s.control);
  if (!there) kwx::shot(std::string("setup-") + s.name);
  ASSERT_TRUE(there) << focusName();
  ASSERT_EQ(keysSeen(), "");
  const std::string before = focusName();
  if (std::string(s.open).rfind("menu:", 0) == 0) {
    keys("alt+f");
    ASSERT_TRUE(kwx::menuTo({std::string(s.open).substr(5)}));
  } else {
    keys(s.open);
  }
  ASSERT_TRUE(waitFor([&] { return activeIs(s.opened); }, 5000))
      << "not opened: " << focusName();
  ASSERT_EQ(keysSeen(), "");
  if (std::string(s.close) == "wm")
    kwx::closeByWindowManager();
  else if (std::string(s.close) == "box")
    ASSERT_TRUE(kwx::clickCloseBox(s.opened)) << "its close box is not in sight";
  else
    for (std::string rest = s.close;;) {
      // "|": the window's own question has the keys before the rest goes.
      const std::size_t bar = rest.find('|');
      keys(rest.substr(0, bar));
      if (bar == std::string::npos) break;
      ASSERT_TRUE(waitFor([] { return activeIs("QMessageBox"); }, 5000)) << "not asked: " << focusName();
      rest.erase(0, bar + 1);
    }
  ASSERT_TRUE(waitFor([&] { return !activeIs(s.opened) && !activeIs("QMessageBox"); }, 5000))
      << "not closed: " << focusName();
  kwx::shot(std::string("closed-") + s.name);
  EXPECT_EQ(keysSeen(), "");
  EXPECT_EQ(focusName(), before);
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysHandBackOnX, ::testing::ValuesIn(kOpened),
                         [](const auto& info) { return std::string(info.param.name); });

// A report that cannot be saved where the keeper typed: the error said, Save
// File As closes as it does after a save, and the keys go back to the
// control that opened it, with no window manager too.
TEST(KeysFailedSave, TheKeysGoBackToTheControlThatOpenedSaveFileAs) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  ASSERT_TRUE(focusOn(program, "frmViewer", "rtfReport")) << focusName();
  ASSERT_EQ(keysSeen(), "");
  const std::string before = focusName();
  keys("alt+f");
  ASSERT_TRUE(kwx::menuTo({"New Report"}));
  // Save the old report first: Yes.
  ASSERT_TRUE(waitFor(kwx::messageIsActive));
  keys("alt+y");
  ASSERT_TRUE(waitFor([] {
    QWidget* f = QApplication::focusWidget();
    return activeIs("frmSaveFileAs") && f && f->objectName() == "txtFileName";
  })) << focusName();
  kwx::type("/proc/x.rtf");
  keys("Return");
  ASSERT_TRUE(waitFor(kwx::messageIsActive)) << "no error shown: " << focusName();
  keys("Return");
  ASSERT_TRUE(waitFor([&] {
    QWidget* w = program.main->window("frmSaveFileAs", false);
    return !QApplication::activeModalWidget() && !(w && w->isVisible());
  }));
  kwx::shot("failed-save");
  EXPECT_EQ(keysSeen(), "");
  EXPECT_EQ(focusName(), before);
}

// ------------------------------------------------------------ a view opened by keys takes them

namespace {

// Tab, at most `most` times, until the named control has the focus.
bool tabTo(const char* control, int most = 30) {
  for (int i = 0; i < most; ++i) {
    if (onGui([&] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == control; }))
      return true;
    keys("Tab");
  }
  return false;
}

// On the program's thread: the keys are in the named window of the client
// area, on a control on show.
bool keysIn(const char* window) {
  QWidget* f = QApplication::focusWidget();
  if (!f || !f->isVisible()) return false;
  for (QWidget* p = f; p; p = p->parentWidget())
    if (p->objectName() == window) return true;
  return false;
}

// Set-up and keys: back to the report by the tool bar, then Ctrl+Tab to the
// overview panel and Tab to the descriptor.
bool toDescriptor(kwx::Program& p, const char* descriptor) {
  onGui([&] {
    if (auto* b = p.main->findChild<QAbstractButton*>("ssClipboard")) b->click();
  });
  kwx::settle();
  if (!focusOn(p, "frmViewer", "rtfReport")) return false;
  keys("ctrl+Tab");
  return tabTo(descriptor);
}

}  // namespace

// Return on a descriptor of the overview panel shows its view: the keys go
// into the view's window, not left on the panel that the view hides.
TEST(KeysIntoTheView, ADescriptorsViewTakesTheKeys) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  struct Leads {
    const char* descriptor;
    const char* window;
  };
  for (const Leads& l : {Leads{"lblLamDesiredLabel", "frmCapacity"}, Leads{"lblPopObjLabel", "frmCapacity"},
                         Leads{"lblNLabel", "frmDemog"}}) {
    SCOPED_TRACE(l.descriptor);
    ASSERT_TRUE(toDescriptor(program, l.descriptor)) << focusName();
    keys("Return");
    EXPECT_TRUE(waitFor([&] { return keysIn(l.window); }, 3000)) << focusName();
    EXPECT_EQ(keysSeen(), "");
  }
}

// A descriptor that shows the demography view again, on another tab than
// the one the keeper left it on: the keys are on the page on show.
TEST(KeysIntoTheView, TheDemographyViewOnAnotherTabHasTheKeysOnItsPageOnShow) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  ASSERT_TRUE(toDescriptor(program, "lblNLabel")) << focusName();
  keys("Return");
  ASSERT_TRUE(waitFor([&] { return keysIn("frmDemog"); }, 3000)) << focusName();
  // The male life table, and a control on it.
  ASSERT_TRUE(focusOn(program, "frmDemog", "TabStrip1"));
  onGui([] {
    auto* bar = qobject_cast<QTabBar*>(QApplication::focusWidget());
    for (int i = 0; bar && i < bar->count(); ++i)
      if (bar->tabText(i) == "Male Life Table") bar->setCurrentIndex(i);
  });
  kwx::settle();
  ASSERT_TRUE(focusOn(program, "frmDemog", "lblSmoothMale")) << focusName();
  // Away by the tool bar, back by "Age Distributions".
  ASSERT_TRUE(toDescriptor(program, "lblAgeDistLabel")) << focusName();
  keys("Return");
  EXPECT_TRUE(waitFor([&] { return keysIn("frmDemog"); }, 3000)) << focusName();
  EXPECT_EQ(keysSeen(), "");
}

namespace {

// On the program's thread: empty when the control with the keys is in a
// view's window of the client area (not the overview panel the keeper left)
// and lies in the area's view, its top left corner at least where it is
// larger; else what is wrong.
std::string keysInSight(kwx::Program& p) {
  QWidget* f = QApplication::focusWidget();
  QWidget* view = p.main->mdiArea()->viewport();
  if (!f || !view->isAncestorOf(f)) return "the keys are not in the client area";
  const std::string name = f->objectName().toStdString();
  if (keysIn("frmPVW")) return "the keys stayed on the panel, on " + name;
  const QRect r(f->mapTo(view, QPoint(0, 0)), f->size());
  const QRect v = view->rect();
  const auto inView = [](int lo, int hi, int viewLo, int viewHi) {
    return lo >= viewLo && (hi <= viewHi || hi - lo > viewHi - viewLo) && lo <= viewHi;
  };
  const bool across = inView(r.left(), r.right(), v.left(), v.right());
  const bool down = inView(r.top(), r.bottom(), v.top(), v.bottom());
  return across && down ? std::string() : name + " has the keys out of sight";
}

}  // namespace

// Every descriptor of the overview panel and every button of the tool bar
// shows its view at 800x600 with the control that has the keys in sight:
// where the view is wider or taller than the client area, it is scrolled to
// as Tab scrolls to it.
TEST(KeysIntoTheView, EveryDescriptorAndButtonShowsTheControlWithTheKeys) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  // "Recommendations" first, while the genetics window has yet to be shown:
  // its first stop is the summary button at its right edge.
  for (const char* descriptor :
       {"lblRecommendLabel", "lblNLabel", "lblLamHistLabel", "lblGenTimeLabel", "lblAgeDistLabel",
        "lblBirthsNeededLabel", "lblGDLabel", "lblImportanceLabel", "lblInbreedingLabel", "lblMKLabel", "lblNeLabel",
        "lblLamDesiredLabel", "lblPopObjLabel"}) {
    SCOPED_TRACE(descriptor);
    ASSERT_TRUE(toDescriptor(program, descriptor)) << focusName();
    keys("Return");
    std::string why;
    EXPECT_TRUE(waitFor([&] { return (why = keysInSight(program)).empty(); }, 3000)) << why;
    kwx::shot(std::string("view-") + descriptor);
    EXPECT_EQ(keysSeen(), "");
  }
  const std::vector<std::string> buttons = onGui([&] {
    std::vector<std::string> names;
    for (auto* b : program.main->picToolBar->findChildren<QPushButton*>())
      if (b->isVisible() && b->isEnabled()) names.push_back(b->objectName().toStdString());
    return names;
  });
  EXPECT_GE(buttons.size(), 3u);
  for (const std::string& button : buttons) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(focusOn(program, "MDIForm1", button.c_str())) << focusName();
    keys("Return");
    std::string why;
    EXPECT_TRUE(waitFor([&] { return (why = keysInSight(program)).empty(); }, 3000)) << why;
    EXPECT_EQ(keysSeen(), "");
  }
}

// ------------------------------------------------------------ guided mode

namespace {

int wizardStep(kwx::Program& p) {
  return onGui([&] { return int(p.main->project().wizardStep); });
}

// Set-up: guided mode on the page, as a project saved there opens on it.
bool guidedOn(kwx::Program& p, int page) {
  onGui([&] { p.main->guidedModeCalls().startGuidedMode(page); });
  kwx::settle();
  return analysed(p) && wizardStep(p) == page;
}

// The label's middle on the screen.
QPoint middleOf(kwx::Program& p, const char* label) {
  return onGui([&] {
    auto* l = p.main->findChild<QWidget*>(label);
    return l ? l->mapToGlobal(l->rect().center()) : QPoint(-1, -1);
  });
}

std::string onTheStrip(const char* label) { return std::string("MDIForm1/") + label + ":kw::LinkLabel"; }

}  // namespace

struct Turn {
  const char* name;
  int from;           // the page guided mode is on
  const char* label;  // the label that turns the page
  bool click;         // by the mouse, else by Return
  int to;             // the page turned to
  const char* rest;   // the label the keys rest on
};

void PrintTo(const Turn& t, std::ostream* os) { *os << t.name; }

const Turn kTurns[] = {
    {"NextFromTheDataNote", 0, "lblWizardNext", false, 1, "lblWizardNext"},
    {"BackToTheDataNote", 1, "lblWizardBack", false, 0, "lblWizardNext"},
    {"NextToTheAgeDistribution", 4, "lblWizardNext", false, 5, "lblWizardNext"},
    {"NextToTheAgeDistributionByClick", 4, "lblWizardNext", true, 5, "lblWizardNext"},
    {"BackToTheClipboard", 3, "lblWizardBack", false, 2, "lblWizardNext"},
    {"BackToTheClipboardByClick", 3, "lblWizardBack", true, 2, "lblWizardNext"},
    {"NextToFounderStatistics", 10, "lblWizardNext", false, 11, "lblWizardNext"},  // its analysis runs
    {"NextToPairings", 14, "lblWizardNext", false, 15, "lblWizardNext"},
    {"NextToTheLastPage", 20, "lblWizardNext", false, 21, "lblWizardBack"},
};

class KeysGuidedStrip : public ::testing::TestWithParam<Turn> {};

// A page turned by Next or Back, by key or by click, leaves the keys on
// Next, framed, where a second Return turns the next page (on Back on the
// last page, where Next is disabled): never in the window the page brought
// up, where a Return would recalculate or send instead.
TEST_P(KeysGuidedStrip, ATurnedPageLeavesTheKeysOnNext) {
  const Turn& t = GetParam();
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  ASSERT_TRUE(guidedOn(program, t.from));
  ASSERT_TRUE(waitFor([&] {
    auto* l = program.main->findChild<QWidget*>(t.label);
    if (!l || !l->isEnabled() || !l->isVisible()) return false;
    l->setFocus(Qt::TabFocusReason);
    return l->hasFocus();
  })) << focusName();
  ASSERT_EQ(keysSeen(), "");
  if (t.click)
    kwx::clickAt(middleOf(program, t.label));
  else
    keys("Return");
  ASSERT_TRUE(waitFor([&] { return int(program.main->project().wizardStep) == t.to; }, 5000))
      << "the page was not turned";
  ASSERT_TRUE(analysed(program));
  kwx::settle();
  kwx::shot(std::string("turned-") + t.name);
  EXPECT_EQ(keysSeen(), "");
  EXPECT_EQ(focusName(), onTheStrip(t.rest));
}

INSTANTIATE_TEST_SUITE_P(Turns, KeysGuidedStrip, ::testing::ValuesIn(kTurns),
                         [](const auto& info) { return std::string(info.param.name); });

// A project saved in guided mode opens with the keys on Next, and Tab goes
// from there into the page's window.
TEST(KeysGuidedOpen, AProjectSavedInGuidedModeOpensWithTheKeysOnNext) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  // Set-up: the sample saved on the "Age Distribution" page.
  ASSERT_TRUE(onGui([&] {
    kw::Project& p = program.main->project();
    p.wizardMode = true;
    p.wizardStep = 5;
    return program.main->session().saveProject(p.projectPath(".kwf"), kw::ProjectSession::SaveTarget::ProjectFile);
  }));
  keys("alt+f");
  ASSERT_TRUE(kwx::menuTo({"Open Project"}));
  // "Do you wish to save changes to your prior project?": No.
  ASSERT_TRUE(waitFor(kwx::messageIsActive));
  keys("alt+n");
  auto window = [&] { return program.main->window("frmProjectFileOpen", false); };
  ASSERT_TRUE(waitFor([&] { return window() && window()->isActiveWindow(); }));
  for (int i = 0; i < 6 && focusName().find("frmProjectFileOpen/File1:") == std::string::npos; ++i) keys("Tab");
  ASSERT_TRUE(onGui([&] {
    auto* open = qobject_cast<frmProjectFileOpen*>(window());
    return open && open->File1->hasFocus() && open->File1->currentItem() &&
           open->File1->currentItem()->text() == "okapi.kwf";
  })) << focusName();
  keys("Return");
  ASSERT_TRUE(waitFor(
      [&] {
        return !window() && program.main->ssPanelWizard->isVisible() && genes(program) &&
               !genes(program)->run().pending();
      },
      60000))
      << "the project did not open in guided mode";
  kwx::settle();
  kwx::shot("guided-opened");
  EXPECT_EQ(wizardStep(program), 5);
  EXPECT_EQ(keysSeen(), "");
  EXPECT_EQ(focusName(), onTheStrip("lblWizardNext"));
  keys("Tab");
  EXPECT_TRUE(onGui([] { return keysIn("frmDemog"); })) << focusName();
  EXPECT_EQ(keysSeen(), "");
}

// The same project opened from the start screen ("Open Okapi Project"), as a
// keeper who saved the sample in guided mode starts the program again: the
// file box that the opening shows and hides at once gives the keys back to
// no control over guided mode's choice of Next, and Return turns the page.
TEST(KeysGuidedOpen, FromTheStartScreenTheKeysRestOnNext) {
  kwx::Program program(false, true);
  ASSERT_TRUE(program.main);
  {
    // Set-up: the sample as saved in guided mode on the "Age Distribution"
    // page (its guided mode and page are lines 280 and 281 of its file).
    const std::string path = program.root.path() + "/Projects/okapi/okapi.kwf";
    const std::string text = kwtest::readBytes(path);
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < text.size(); at = end + 2) {
      end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
    }
    ASSERT_GT(lines.size(), 281u);
    ASSERT_EQ(lines[279], "#FALSE#");
    lines[279] = "#TRUE#";
    lines[280] = " 5 ";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  ASSERT_TRUE(onGui([&] {
    auto* intro = qobject_cast<frmIntro*>(program.main->window("frmIntro", false));
    return intro && QApplication::focusWidget() == intro->ssOpen;
  })) << focusName();
  keys("Return");
  ASSERT_TRUE(waitFor(
      [&] {
        return program.main->windowTitle() == "Kinward - okapi" && program.main->ssPanelWizard->isVisible() &&
               genes(program) && !genes(program)->run().pending();
      },
      60000))
      << "the project did not open in guided mode";
  kwx::settle();
  EXPECT_EQ(wizardStep(program), 5);
  EXPECT_EQ(keysSeen(), "");
  EXPECT_EQ(focusName(), onTheStrip("lblWizardNext"));
  keys("Return");
  EXPECT_TRUE(waitFor([&] { return program.main->project().wizardStep != 5 || QApplication::activeModalWidget(); }, 5000))
      << "Return on Next turned no page: " << focusName();
}

// The keeper walks guided mode by keys alone, from the first page to the
// last and back (Return on Next, Shift+Tab to Back and Return), and sees the
// keys on the strip after every page. Next from "Create New Project" with
// its form empty, and Back from the Clipboard once the project is made,
// leave the page as it is and say why. Guided mode goes on from the
// Clipboard as after a project made in it. The messages met are printed.
TEST(KeysGuidedWalk, FromTheFirstPageToTheLastAndBackByKeysAlone) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  std::vector<std::string> messages;
  // Return on Next or Back; a message it brings up is answered by Return,
  // a question by Yes (going back to the selection).
  const auto turn = [&](const char* label, int expected) {
    SCOPED_TRACE(std::string(label) + " to " + std::to_string(expected));
    const int at = wizardStep(program);
    EXPECT_EQ(focusName(), onTheStrip(label)) << "before the Return on page " << at;
    keys("Return");
    // Each message is held by its own pointer from when it is seen: the one
    // answered goes in its own time (Alt+Y presses its button a moment
    // later), and with no window manager no window is active for a while
    // after it, so "the message on show" asked again may be none.
    // A message comes up while the key is handled: once what the key set
    // off has come to rest, one look finds it or there is none.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(kwx::windowsSettled(), "") << "after the Return on page " << at;
      auto box = std::make_shared<QPointer<QMessageBox>>();
      if (onGui([box] {
            *box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box->isNull();
          }))
        break;
      ASSERT_TRUE(waitFor([box] { return *box && QApplication::activeWindow() == box->data(); }))
          << "the message has not the keys: " << focusName();
      const auto [shown, text, question] = onGui([box] {
        return *box ? std::tuple(true, (*box)->text().toStdString(), (*box)->button(QMessageBox::Yes) != nullptr)
                    : std::tuple(false, std::string(), false);
      });
      ASSERT_TRUE(shown) << "a message went unanswered";
      messages.push_back(std::to_string(at) + ": " + text);
      keys(question ? "alt+y" : "Return");
      ASSERT_TRUE(waitFor([box] { return box->isNull() || !(*box)->isVisible(); })) << "it stayed: " << text;
    }
    ASSERT_TRUE(analysed(program));
    kwx::settle();
    EXPECT_EQ(wizardStep(program), expected) << "Return on page " << at;
    EXPECT_EQ(keysSeen(), "") << "on page " << wizardStep(program);
  };
  // Back by Shift+Tab from Next, along the step labels reached.
  const auto toBack = [&] {
    for (int i = 0; i < 40 && focusName() != onTheStrip("lblWizardBack"); ++i) keys("shift+Tab");
  };
  ASSERT_TRUE(guidedOn(program, 0));
  EXPECT_EQ(focusName(), onTheStrip("lblWizardNext")) << "as guided mode starts";
  ASSERT_NO_FATAL_FAILURE(turn("lblWizardNext", 1));
  ASSERT_NO_FATAL_FAILURE(turn("lblWizardNext", 1));  // the form is empty
  toBack();
  ASSERT_NO_FATAL_FAILURE(turn("lblWizardBack", 0));
  // As after the project was made in the form.
  ASSERT_TRUE(guidedOn(program, 2));
  // The first page where the keys go astray is enough: the keys after it
  // would only go further astray.
  for (int page = 3; page <= 21 && !HasFailure(); ++page) ASSERT_NO_FATAL_FAILURE(turn("lblWizardNext", page));
  for (int page = 20; page >= 2 && !HasFailure(); --page) {
    toBack();
    ASSERT_NO_FATAL_FAILURE(turn("lblWizardBack", page));
  }
  ASSERT_FALSE(HasFailure());
  toBack();
  ASSERT_NO_FATAL_FAILURE(turn("lblWizardBack", 2));  // the project is made
  for (const std::string& m : messages) std::printf("message on page %s\n", m.c_str());
}

// ------------------------------------------------------------ the splash

// The program starts behind its splash, which goes once the main window is
// made: the keys are then on the start screen, not left with the splash.
TEST(KeysAtStart, TheSplashLeavesTheKeysWithTheStartScreen) {
  QPointer<MDIForm1> main;
  onGui([] { SubMain([](MDIForm1& m) { composeProgram(m, kwtest::programDir()); }); });
  ASSERT_TRUE(waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<MDIForm1*>(w); m && m->isVisible()) main = m;
    return !main.isNull();
  }));
  EXPECT_EQ(keysSeen(), "");
  EXPECT_TRUE(waitFor([] { return keysIn("frmIntro"); }, 3000)) << focusName();
  onGui([&] {
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main.data();
  });
}

// ------------------------------------------------------------ the wait window

// "Please Wait..." comes and goes while a project is set up: the keys stay
// on the control that had them.
TEST(KeysWhileWaiting, TheWaitWindowLeavesTheKeysOnTheControlThatHadThem) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  ASSERT_TRUE(focusOn(program, "frmViewer", "rtfReport")) << focusName();
  const std::string before = focusName();
  auto host = std::make_shared<std::unique_ptr<creation::MainWindowHost>>();
  onGui([&] {
    *host = std::make_unique<creation::MainWindowHost>(*program.main, creation::CreationWorkspaces{});
    (*host)->showWait("Please be patient while initial calculations are carried out...");
  });
  kwx::settle();
  ASSERT_TRUE(onGui([&] {
    QWidget* w = program.main->window("frmWait", false);
    return w && w->isVisible();
  }));
  kwx::shot("waiting");
  EXPECT_EQ(keysSeen(), "");
  onGui([&] {
    (*host)->unloadWait();
    host->reset();
  });
  kwx::settle();
  EXPECT_EQ(keysSeen(), "");
  EXPECT_EQ(focusName(), before);
}

// ------------------------------------------------------------ Create New Individual

namespace {

// The window of the client area that holds the control with the focus, and
// the control, as "window/control".
std::string focusInClientArea() {
  return onGui([] {
    QWidget* f = QApplication::focusWidget();
    if (!f) return std::string("(none)");
    for (QWidget* w = f; w; w = w->parentWidget())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->widget() == w)
        return w->objectName().toStdString() + "/" + f->objectName().toStdString();
    return "(outside the client area)/" + f->objectName().toStdString();
  });
}

// On the program's thread: the creation window, when loaded.
genetics::frmCreateIndividual* creationWindow(kwx::Program& p) {
  return qobject_cast<genetics::frmCreateIndividual*>(p.main->window("frmCreateIndividual", false));
}

bool creationShown(kwx::Program& p) {
  QWidget* w = creationWindow(p);
  return w && w->isVisible();
}

// The creation grid's current cell as "row,column"; "none" without one.
std::string currentCell(kwx::Program& p) {
  return onGui([&] {
    auto* w = creationWindow(p);
    if (!w || !w->VSCreateNew->currentIndex().isValid()) return std::string("none");
    const QModelIndex i = w->VSCreateNew->currentIndex();
    return std::to_string(i.row()) + "," + std::to_string(i.column());
  });
}

std::string creationCell(kwx::Program& p, int row, int column) {
  return onGui([&] {
    auto* w = creationWindow(p);
    QTableWidgetItem* it = w ? w->VSCreateNew->item(row, column) : nullptr;
    return it ? it->text().toStdString() : std::string();
  });
}

// Set-up: the selection screen in the genetics view, as the way to it shows
// it, with the focus on its "<< Create New".
void onCreateNew(kwx::Program& p) {
  selectionScreen(p);
  ASSERT_TRUE(focusOn(p, "frmSelection", "SSCommand1")) << focusName();
  ASSERT_EQ(keysSeen(), "");
}

// The keys back on "<< Create New", and Tab going on from there in the
// selection screen.
void backOnCreateNew() {
  EXPECT_EQ(focusInClientArea(), "frmSelection/SSCommand1");
  EXPECT_EQ(keysSeen(), "");
  keys("Tab");
  const std::string next = focusInClientArea();
  EXPECT_EQ(next.rfind("frmSelection/", 0), 0u) << next;
  EXPECT_NE(next, "frmSelection/SSCommand1") << "Tab did nothing";
  EXPECT_EQ(keysSeen(), "");
}

}  // namespace

// "<< Create New" opens the window on its grid's first cell, which takes
// what is typed at once; Tab from its last control goes round the main
// window and back to it, never into the selection screen behind it; Cancel
// and Create hand the keys back to "<< Create New", and Tab goes on there.
TEST(KeysCreateIndividual, TheGridTakesTheFirstKeysAndTheSelectionTakesThemBack) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  ASSERT_NO_FATAL_FAILURE(onCreateNew(program));
  keys("Return");
  ASSERT_TRUE(waitFor([&] { return creationShown(program); }));
  kwx::settle();
  kwx::shot("create-opened");
  EXPECT_EQ(focusInClientArea(), "frmCreateIndividual/VSCreateNew");
  EXPECT_EQ(currentCell(program), "0,0");
  EXPECT_EQ(keysSeen(), "");
  kwx::type("HYP1");
  keys("Return");
  EXPECT_EQ(creationCell(program, 0, genetics::kColID), "HYP1") << "the typed identifier was lost";

  // Tab goes on from Cancel round the main window and back to the grid,
  // without going into the selection screen behind the window, which would
  // come up over it and hide it.
  for (const char* next : {"cmdCreate", "cmdCancel"}) {
    keys("Tab");
    EXPECT_EQ(focusInClientArea(), std::string("frmCreateIndividual/") + next);
  }
  std::string at;
  for (int i = 0; i < 30 && at != "frmCreateIndividual/VSCreateNew"; ++i) {
    keys("Tab");
    at = focusInClientArea();
    EXPECT_EQ(at.rfind("frmSelection/", 0), std::string::npos) << "Tab went into the selection screen";
    EXPECT_EQ(keysSeen(), "") << at;
  }
  EXPECT_EQ(at, "frmCreateIndividual/VSCreateNew");
  EXPECT_TRUE(onGui([&] { return creationShown(program); }));

  // Cancel: the keys are back on the selection screen, and Tab goes on there.
  keys("Tab Tab");
  ASSERT_EQ(focusInClientArea(), "frmCreateIndividual/cmdCancel");
  keys("Return");
  ASSERT_TRUE(waitFor([&] { return !creationShown(program); }));
  kwx::shot("after-cancel");
  ASSERT_NO_FATAL_FAILURE(backOnCreateNew());

  // Again, on the row kept: a birth year, then Create.
  ASSERT_TRUE(focusOn(program, "frmSelection", "SSCommand1"));
  keys("Return");
  ASSERT_TRUE(waitFor([&] { return creationShown(program); }));
  kwx::settle();
  EXPECT_EQ(focusInClientArea(), "frmCreateIndividual/VSCreateNew");
  EXPECT_EQ(currentCell(program), "0,0");
  EXPECT_EQ(creationCell(program, 0, genetics::kColID), "HYP1");
  for (int c = 0; c < genetics::kColBirth; ++c) keys("Right");
  ASSERT_EQ(currentCell(program), "0," + std::to_string(genetics::kColBirth));
  kwx::type("2022");
  keys("Return");
  EXPECT_EQ(creationCell(program, 0, genetics::kColBirth), "2022");
  keys("Tab");
  ASSERT_EQ(focusInClientArea(), "frmCreateIndividual/cmdCreate");
  keys("Return");
  ASSERT_TRUE(waitFor([&] { return !creationShown(program); }));
  kwx::shot("after-create");
  EXPECT_TRUE(onGui([&] {
    auto* s = qobject_cast<genetics::frmSelection*>(program.main->window("frmSelection", false));
    const int last = s ? s->VSCullCurrent->rowCount() - 1 : -1;
    return last >= 0 && s->VSCullCurrent->item(last, 0)->text() == "HYP1";
  })) << "the new animal is not in the current population";
  ASSERT_NO_FATAL_FAILURE(backOnCreateNew());
}

// ------------------------------------------------------------ a message on a key's release

namespace {

// Counts the message boxes shown whose text holds `part`, as long as owner
// lasts.
class MessageCount : public QObject {
 public:
  MessageCount(const char* part, QObject* owner) : QObject(owner), part_(part) { qApp->installEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->text().contains(part_)) ++shown;
    return false;
  }

 private:
  QString part_;
};

// On the program's thread.
bool messageOnShow() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }


}  // namespace

// Create New Project with "no demographic data" ticked: a key typed in a
// report box empties it and says why, once; the Tab that comes into the box
// and the Return or Escape that closes the message say nothing again.
TEST(KeysNewProject, TheNoDemographyMessageComesOncePerKeyTypedInAReportBox) {
  kwx::Program program(false);
  // Set-up: the window as File > New Project shows it.
  onGui([&] { creation::showNewProject(*program.main, false); });
  auto form = [&] { return program.main->findChild<frmCreateNewProject*>(); };
  ASSERT_TRUE(waitFor([&] { return form() && form()->isActiveWindow(); }));
  auto* count = onGui([&] { return new MessageCount("not to import demographic data", program.main); });
  const auto shown = [&] { return onGui([&] { return count->shown; }); };
  ASSERT_TRUE(waitFor([&] {
    form()->chkNoDemog->setFocus(Qt::TabFocusReason);
    return QApplication::focusWidget() == form()->chkNoDemog;
  }));
  keys("space");
  ASSERT_TRUE(onGui([&] { return form()->chkNoDemog->isChecked(); }));
  // Tab to the box, unless a message comes up on the way.
  auto focusOnBox = [&](const char* box) {
    const std::string there = std::string("frmCreateNewProject/") + box + ":QLineEdit";
    for (int i = 0; i < 8 && focusName() != there && !onGui(messageOnShow); ++i) keys("Tab");
    return focusName() == there;
  };
  const bool inBox = focusOnBox("txtFemale");
  EXPECT_EQ(shown(), 0) << "the Tab into the box";
  ASSERT_TRUE(inBox) << focusName();

  int expected = 0;
  for (const char* close : {"Return", "Escape"}) {
    SCOPED_TRACE(close);
    keys("x");
    ASSERT_TRUE(waitFor(kwx::messageIsActive));
    EXPECT_EQ(shown(), ++expected);
    keys(close);
    kwx::settle();
    EXPECT_FALSE(onGui(messageOnShow)) << "the message came again";
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(onGui([&] { return form()->txtFemale->text().toStdString(); }), "");
    EXPECT_EQ(focusName(), "frmCreateNewProject/txtFemale:QLineEdit");
    EXPECT_EQ(keysSeen(), "");
  }
  const bool inMaleBox = focusOnBox("txtMale");
  EXPECT_EQ(shown(), expected) << "the Tabs into the male box";
  ASSERT_TRUE(inMaleBox) << focusName();
  keys("y");
  ASSERT_TRUE(waitFor(kwx::messageIsActive));
  keys("Return");
  EXPECT_FALSE(onGui(messageOnShow));
  EXPECT_EQ(shown(), expected + 1);
  EXPECT_EQ(keysSeen(), "");
}

// ------------------------------------------------------------ Open Project File

// Return on the project file in Open Project File's list opens it, as Open
// does.
TEST(KeysOpenProject, ReturnOnAProjectFileOpensIt) {
  kwx::Program program(false);
  ASSERT_TRUE(onGui([&] { return program.main->isActiveWindow(); }));
  keys("alt+f");
  ASSERT_TRUE(kwx::menuTo({"Open Project"}));
  auto window = [&] {
    return qobject_cast<frmProjectFileOpen*>(program.main->window("frmProjectFileOpen", false));
  };
  ASSERT_TRUE(waitFor([&] { return window() && window()->isActiveWindow(); }));
  for (int i = 0; i < 6 && focusName().find("frmProjectFileOpen/File1:") == std::string::npos; ++i) keys("Tab");
  ASSERT_NE(focusName().find("frmProjectFileOpen/File1"), std::string::npos) << focusName();
  ASSERT_TRUE(onGui([&] {
    QListWidgetItem* it = window()->File1->currentItem();
    return it && it->text() == "okapi.kwf";
  }));
  EXPECT_EQ(keysSeen(), "");
  keys("Return");
  EXPECT_TRUE(waitFor(
      [&] {
        return program.main->windowTitle() == "Kinward - okapi" && !window() && genes(program) &&
               !genes(program)->run().pending();
      },
      60000))
      << "Return did not open the project";
  kwx::settle();
  EXPECT_EQ(keysSeen(), "");
}

// ------------------------------------------------------------ the screen's foot

// The main window, fitted to an 800x600 screen, keeps its help line on the
// screen once a window manager has put its title over it.
TEST(KeysScreen, TheHelpLineIsOnTheScreen) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  EXPECT_TRUE(waitFor(
      [&] {
        QWidget* help = program.main->lblHelp;
        const QRect screen = program.main->screen()->availableGeometry();
        const QRect line(help->mapToGlobal(QPoint(0, 0)), help->size());
        return help->isVisible() && screen.contains(line) && screen.contains(program.main->frameGeometry());
      },
      3000))
      << "frame: " << onGui([&] {
           const QRect f = program.main->frameGeometry();
           return std::to_string(f.x()) + "," + std::to_string(f.y()) + " " + std::to_string(f.width()) + "x" +
                  std::to_string(f.height());
         });
}
