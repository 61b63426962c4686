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
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <ostream>
#include <string>

#include "create/frmCreateNewProject.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/HypotheticalAnimals.h"
#include "genetics/frmCreateIndividual.h"
#include "genetics/frmSelection.h"
#include "reports/frmProjectFileOpen.h"
#include "shell/MDIForm1.h"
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

// Set-up: a window of the program shown as its command shows it, and made
// the active one.
void showWindow(kwx::Program& p, const char* name) {
  onGui([&] {
    QWidget* w = p.main->window(name);
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      sub->show();
      w->show();
      p.main->mdiArea()->setActiveSubWindow(sub);
    } else {
      w->show();
      w->activateWindow();
    }
  });
  kwx::settle();
}

// Set-up: the named control of the named window, shown as the program
// shows it, with the focus.
bool focusOn(kwx::Program& p, const char* window, const char* control) {
  return waitFor([&] {
    QWidget* w = p.main->window(window, false);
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
    showWindow(program, s.window);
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
  onGui([&] {
    p.main->switchView(views::kGenes);
    p.main->geneticsCalls().readSelectionData();
  });
  showWindow(p, "frmSelection");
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
    ASSERT_TRUE(waitFor(messageOnShow));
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
  ASSERT_TRUE(waitFor(messageOnShow));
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
