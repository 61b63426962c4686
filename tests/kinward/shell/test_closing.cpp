// Every window that sits on the dialog stack, closed from outside as a window
// manager closes it (its close box, Alt+F4): the close is the window's
// Cancel, it leaves the stack, and the command that opened it opens it again
// as the first time. With a project open and without one, in the program as
// main() composes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "composed_program.h"
#include "create/DataReloadInstall.h"
#include "create/MainWindowHost.h"
#include "create/frmCreateFolder.h"
#include "create/frmDemogFileOpen.h"
#include "create/frmExchangeLoad.h"
#include "create/frmSetFolder.h"
#include "create/frmprnLoad.h"
#include "genetics/GenesWorkspace.h"
#include "reports/FileCommands.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "seam_doubles.h"
#include "testsupport.h"

namespace {

// The program over a copy of the built program folder, the okapi sample
// open or not.
struct Program {
  kwtest::RecordingMessages messages;
  kwtest::TempDir root;
  QPointer<MDIForm1> main;
  bool ready = false;
  explicit Program(bool open) {
    main = kwtest::startComposedProgram(messages);
    kwtest::copyOfSample(root);
    reports::fileCommands(*main)->programFolder = root.path();
    main->show();
    ready = true;
    if (open) {
      ready = main->session().openProject(sample()) == kw::ProjectSession::OpenResult::Opened;
      auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
      ready = ready && genes && QTest::qWaitFor([&] { return !genes->run().pending(); }, 30000);
    }
    QApplication::processEvents();
  }
  ~Program() {
    frmProjectFileOpen::closeProjectFirst = false;
    delete main.data();
    QApplication::processEvents();
  }
  std::string sample() const { return root.path() + "/Projects/okapi/okapi.kwf"; }
  DialogStack& stack() { return main->dialogStack(); }
  creation::DataReloads* reloads() { return main->findChild<creation::DataReloads*>(); }
  // A box of the main window's that a chooser writes its choice into.
  QLineEdit* target() {
    auto* box = main->findChild<QLineEdit*>("closingTestTarget");
    if (!box) {
      box = new QLineEdit(main);
      box->setObjectName("closingTestTarget");
    }
    return box;
  }
};

// The window on show of the given kind, the one opened last.
template <class W>
W* shown(Program& p) {
  W* found = nullptr;
  for (W* w : p.main->findChildren<W*>())
    if (w->isVisible()) found = w;
  return found;
}

// File > Save Project As.
QWidget* saveFileAs(Program& p) {
  reports::fileCommands(*p.main)->saveProjectAs();
  QApplication::processEvents();
  return shown<frmSaveFileAs>(p);
}

// File > Open Project (the open project not saved first).
QWidget* openProjectFile(Program& p) {
  reports::fileCommands(*p.main)->openProject();
  QApplication::processEvents();
  return shown<frmProjectFileOpen>(p);
}

QWidget* demographicReports(Program& p) { return p.reloads() ? p.reloads()->prnLoad() : nullptr; }

struct Stacked {
  const char* name;
  // Opens the window as its command does, over any window it opens from.
  std::function<QWidget*(Program&)> open;
};

void PrintTo(const Stacked& s, std::ostream* os) { *os << s.name; }

const Stacked kStacked[] = {
    {"OpenProjectFile", openProjectFile},
    {"SaveFileAs", saveFileAs},
    {"CreateFolderAboveSaveFileAs",
     [](Program& p) -> QWidget* {
       frmSaveFileAs* save = shown<frmSaveFileAs>(p);
       if (!save) save = qobject_cast<frmSaveFileAs*>(saveFileAs(p));
       if (!save) return nullptr;
       save->cmdCreateFolder->click();
       QApplication::processEvents();
       return shown<frmCreateFolder>(p);
     }},
    {"SetFolder",
     [](Program& p) -> QWidget* {
       // Shown as its modal call shows it, without the call's own loop.
       auto* w = new frmSetFolder(creation::dialogHostOf(*p.main), p.main);
       w->setAttribute(Qt::WA_DeleteOnClose);
       w->load(p.target(), p.root.path());
       w->show();
       return w;
     }},
    {"DemographicReports", demographicReports},
    {"DemographicFileAboveTheReports",
     [](Program& p) -> QWidget* {
       frmprnLoad* reports = shown<frmprnLoad>(p);
       if (!reports) reports = qobject_cast<frmprnLoad*>(demographicReports(p));
       if (!reports) return nullptr;
       reports->cmdBrowseFemale->click();
       QApplication::processEvents();
       return shown<frmDemogFileOpen>(p);
     }},
    {"StudbookTable", [](Program& p) -> QWidget* { return p.reloads() ? p.reloads()->showExchangeLoad("") : nullptr; }},
    {"GuidedNewProject",
     [](Program& p) -> QWidget* {
       QWidget* w = p.main->window("frmWizardCreate");
       if (!w) return nullptr;
       auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
       if (sub) sub->show();
       w->show();
       if (sub) p.main->mdiArea()->setActiveSubWindow(sub);
       return w;
     }},
};

// A close from outside: for a window of its own, the close the window system
// delivers when the window manager closes it; for a window of the client
// area, its frame's close box.
void closeFromOutside(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
    sub->close();
  } else {
    ASSERT_TRUE(w->windowHandle());
    w->windowHandle()->close();
  }
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Case {
  Stacked window;
  bool project;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.window.name << (c.project ? " with a project" : " without a project");
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const Stacked& s : kStacked)
    for (bool project : {true, false}) all.push_back({s, project});
  return all;
}

class ClosedFromOutside : public ::testing::TestWithParam<Case> {};

TEST_P(ClosedFromOutside, LeavesTheStackAndOpensAgain) {
  Program p(GetParam().project);
  ASSERT_TRUE(p.ready);
  const std::string project = p.main->project().state.projectName;
  const std::function<QWidget*(Program&)>& open = GetParam().window.open;

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round == 1 ? "first opened" : "opened again");
    QPointer<QWidget> w = open(p);
    ASSERT_TRUE(w) << "nothing opened";
    QApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    const int depth = p.stack().top();
    ASSERT_GE(depth, 0) << "not on the dialog stack";
    ASSERT_EQ(p.stack().at(depth)->stackCaption(), w->windowTitle().toStdString());

    ASSERT_NO_FATAL_FAILURE(closeFromOutside(w));
    EXPECT_TRUE(!w || !w->isVisible()) << "still on show";
    EXPECT_EQ(p.stack().top(), depth - 1) << "the window stayed on the dialog stack";
    // As Cancel: nothing opened, nothing closed.
    EXPECT_FALSE(frmProjectFileOpen::closeProjectFirst);
    EXPECT_EQ(p.main->project().state.projectName, project);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ClosedFromOutside, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.window.name) +
                                  (info.param.project ? "WithAProject" : "WithoutAProject");
                         });

// The command of a window on the stack, given again while the window is open
// (a double click, a second click on the window below it, a menu chosen
// twice), brings the open window forward: no second window comes, and the
// stack stays as it was. (Set Folder is modal: its command cannot be given
// again while it is open.)
class OpenedAgain : public ::testing::TestWithParam<Stacked> {};

TEST_P(OpenedAgain, BringsTheOpenWindowForward) {
  Program p(true);
  ASSERT_TRUE(p.ready);
  QPointer<QWidget> first = GetParam().open(p);
  ASSERT_TRUE(first) << "nothing opened";
  QApplication::processEvents();
  const int depth = p.stack().top();
  QPointer<QWidget> again = GetParam().open(p);
  QApplication::processEvents();
  EXPECT_EQ(again.data(), first.data()) << "a second window opened";
  EXPECT_EQ(p.stack().top(), depth);
  int onShow = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->metaObject() == first->metaObject()) ++onShow;
  if (first->isWindow()) {
    EXPECT_EQ(onShow, 1);
  }
}

std::vector<Stacked> openedByACommand() {
  std::vector<Stacked> all;
  for (const Stacked& s : kStacked)
    if (std::string(s.name) != "SetFolder") all.push_back(s);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Windows, OpenedAgain, ::testing::ValuesIn(openedByACommand()),
                         [](const ::testing::TestParamInfo<Stacked>& info) { return std::string(info.param.name); });

const Stacked& stacked(const std::string& name) {
  for (const Stacked& s : kStacked)
    if (name == s.name) return s;
  throw std::logic_error("no stacked window " + name);
}

// How a lower window is closed while another stands above it.
enum class Route { FromOutside, ItsOwnCancel };

void closeBy(Route route, QWidget* w) {
  if (route == Route::FromOutside) return closeFromOutside(w);
  auto* cancel = w->findChild<QPushButton*>("cmdCancel");
  ASSERT_TRUE(cancel) << "no Cancel";
  cancel->click();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The keeper's click on the main window: the window that had the activation
// loses it, and the topmost stacked window brings the stack back.
void clickOnTheMainWindow(Program& p) {
  p.main->activateWindow();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct OutOfTurn {
  const char* lower;
  const char* upper;
  bool belongs;  // the upper one was opened from the lower one
  Route route;
};

void PrintTo(const OutOfTurn& c, std::ostream* os) {
  *os << c.lower << " closed under " << c.upper << (c.route == Route::FromOutside ? " from outside" : " by Cancel");
}

std::vector<OutOfTurn> outOfTurn() {
  std::vector<OutOfTurn> all;
  for (Route r : {Route::FromOutside, Route::ItsOwnCancel}) {
    all.push_back({"SaveFileAs", "CreateFolderAboveSaveFileAs", true, r});
    all.push_back({"DemographicReports", "DemographicFileAboveTheReports", true, r});
    all.push_back({"SaveFileAs", "StudbookTable", false, r});
    all.push_back({"OpenProjectFile", "DemographicReports", false, r});
  }
  return all;
}

// A lower stacked window closed under one above it: what it opened goes with
// it, any other window stays on the stack alone; then every stacked window in
// turn opens, loses the activation to the main window and comes back with a
// beep, as if nothing had happened before. A window left on the stack after
// it had gone was read at that bring-forward.
class ClosedOutOfTurn : public ::testing::TestWithParam<OutOfTurn> {};

TEST_P(ClosedOutOfTurn, TakesItsOwnAlongAndLeavesNothingDeadOnTheStack) {
  const OutOfTurn& c = GetParam();
  Program p(true);
  ASSERT_TRUE(p.ready);
  int beeps = 0;
  p.stack().setBeep([&] { ++beeps; });
  const std::string project = p.main->project().state.projectName;

  QPointer<QWidget> lower = stacked(c.lower).open(p);
  ASSERT_TRUE(lower);
  QPointer<QWidget> upper = stacked(c.upper).open(p);
  ASSERT_TRUE(upper);
  QApplication::processEvents();
  ASSERT_EQ(p.stack().top(), 1);
  ASSERT_EQ(p.stack().at(1)->stackCaption(), upper->windowTitle().toStdString());

  ASSERT_NO_FATAL_FAILURE(closeBy(c.route, lower));
  EXPECT_TRUE(!lower || !lower->isVisible()) << "the lower window is still on show";
  if (c.belongs) {
    EXPECT_TRUE(!upper || !upper->isVisible()) << "the window it opened stayed";
    EXPECT_EQ(p.stack().top(), -1);
  } else {
    ASSERT_TRUE(upper && upper->isVisible()) << "a window it did not open went with it";
    EXPECT_EQ(QApplication::activeWindow(), upper.data()) << "the window left on top lost the keys";
    ASSERT_EQ(p.stack().top(), 0);
    EXPECT_EQ(p.stack().at(0)->stackCaption(), upper->windowTitle().toStdString());
    beeps = 0;
    clickOnTheMainWindow(p);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(QApplication::activeWindow(), upper.data());
    ASSERT_NO_FATAL_FAILURE(closeBy(Route::FromOutside, upper));
  }
  ASSERT_EQ(p.stack().top(), -1);
  EXPECT_FALSE(frmProjectFileOpen::closeProjectFirst);
  EXPECT_EQ(p.main->project().state.projectName, project);

  for (const char* next : {"OpenProjectFile", "SaveFileAs", "DemographicReports", "StudbookTable"}) {
    SCOPED_TRACE(next);
    QPointer<QWidget> w = stacked(next).open(p);
    ASSERT_TRUE(w);
    QApplication::processEvents();
    beeps = 0;
    clickOnTheMainWindow(p);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(QApplication::activeWindow(), w.data());
    ASSERT_NO_FATAL_FAILURE(closeBy(Route::ItsOwnCancel, w));
    EXPECT_EQ(p.stack().top(), -1);
  }
  EXPECT_EQ(p.main->project().state.projectName, project);
}

INSTANTIATE_TEST_SUITE_P(Windows, ClosedOutOfTurn, ::testing::ValuesIn(outOfTurn()),
                         [](const ::testing::TestParamInfo<OutOfTurn>& info) {
                           return std::string(info.param.lower) + "Under" + info.param.upper +
                                  (info.param.route == Route::FromOutside ? "FromOutside" : "ByCancel");
                         });

// Closed by the window manager with a project open, Open Project File opens
// again and opens the project the keeper chooses there; the open project
// stays open until then.
TEST(ClosedFromOutside, OpenProjectFileOpensAProjectAfterwards) {
  Program p(true);
  ASSERT_TRUE(p.ready);
  const std::string other = p.root.path() + "/loris";
  std::filesystem::create_directories(other);
  p.main->project().state.projectName = "loris";
  p.main->project().state.projectFolder = other;
  ASSERT_TRUE(p.main->session().saveProject(other + "/loris.kwf"));

  QPointer<QWidget> first = openProjectFile(p);
  ASSERT_TRUE(first);
  ASSERT_NO_FATAL_FAILURE(closeFromOutside(first));
  EXPECT_EQ(p.main->project().state.projectName, "loris");

  auto* w = qobject_cast<frmProjectFileOpen*>(openProjectFile(p));
  ASSERT_TRUE(w) << "File > Open Project shows nothing";
  ASSERT_TRUE(w->Dir1->setPath(QString::fromStdString(p.root.path() + "/Projects/okapi")));
  const QList<QListWidgetItem*> items = w->File1->findItems("okapi.kwf", Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, {}, w->File1->visualItemRect(items[0]).center());
  ASSERT_EQ(w->File1->fileName(), "okapi.kwf");
  w->cmdOpen->click();
  QApplication::processEvents();
  EXPECT_EQ(p.main->project().state.projectName, "okapi");
  EXPECT_EQ(p.main->windowTitle(), "Kinward - okapi");
  EXPECT_EQ(shown<frmProjectFileOpen>(p), nullptr);
  EXPECT_EQ(p.stack().top(), -1);
}

}  // namespace
