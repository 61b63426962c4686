// A box that refuses a value as the keeper leaves it, met with every way out
// a keeper has: a menu's Alt key, F10, a click on another control. A menu
// that opens is no leaving: the box keeps its text until the keeper really
// goes, and is checked then. The program must live through each, and the
// keys must end where the keeper sees them. The refusal's message used to
// open in the middle of the menu bar's own opening of a menu, which ended
// the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyleHints>
#include <QTabBar>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "demography/frmDemog.h"
#include "goals/GoalsModel.h"
#include "program/Composition.h"
#include "save_witness.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectSession.h"
#include "shell/Views.h"
#include "x_session.h"

using kwx::focusName;
using kwx::keys;
using kwx::keysSeen;
using kwx::onGui;
using kwx::waitFor;

namespace {

bool hasKeys(const char* window, const char* control) {
  return onGui([&] {
    QWidget* c = kwx::shownControl(window, control);
    QWidget* f = QApplication::focusWidget();
    return c && f && (f == c || c->isAncestorOf(f));
  });
}

// What the box shows: a box's text, or a table's cell being edited or else
// the cell at row, column.
std::string shows(const char* window, const char* control, int row = -1, int column = -1) {
  return onGui([&] {
    QWidget* c = kwx::shownControl(window, control);
    if (auto* box = qobject_cast<QLineEdit*>(c)) return box->text().toStdString();
    if (auto* table = qobject_cast<QTableWidget*>(c)) {
      for (auto* editor : c->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor->text().toStdString();
      const QTableWidgetItem* cell = table->item(row, column);
      return cell ? cell->text().toStdString() : std::string();
    }
    return std::string("(not on show)");
  });
}

// On the program's thread: the text of the message box on show; empty with
// none.
std::string messageShown() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box ? box->text().toStdString() : std::string();
}

std::string message() { return onGui(messageShown); }

// Empty once the message box on show is the active window and has the keys,
// as it must before a key answers it: a window manager gives them in its own
// time, and a key sent before goes to the window under it, which the box
// blocks.
std::string messageHasTheKeys() {
  if (!waitFor(kwx::messageIsActive)) return "the message box is not the active window: " + focusName();
  return keysSeen();
}

// A click at the middle of a control, through the server.
void clickOn(const char* window, const char* control) {
  const QPoint at = onGui([&] {
    QWidget* c = kwx::shownControl(window, control);
    return c ? c->mapToGlobal(c->rect().center()) : QPoint(-1, -1);
  });
  ASSERT_GE(at.x(), 0) << control << " is not on show";
  kwx::clickAt(at);
}

// The menus' Alt keys, from the bar as the keeper sees it.
std::vector<std::string> menuKeys(kwx::Program& p) {
  return onGui([&] {
    std::vector<std::string> all;
    for (QAction* a : p.main->menuBar()->actions()) {
      const QString t = a->text();
      const int amp = t.indexOf('&');
      if (a->isVisible() && a->isEnabled() && a->menu() && amp >= 0)
        all.push_back("alt+" + t.mid(amp + 1, 1).toLower().toStdString());
    }
    return all;
  });
}

// Gives the keys to the control (a table's cell made current), as set-up.
bool focusOn(const char* window, const char* control, int row, int column) {
  return waitFor([&] {
    QWidget* c = kwx::shownControl(window, control);
    if (!c) return false;
    if (auto* table = qobject_cast<QTableWidget*>(c); table && column >= 0) table->setCurrentCell(row, column);
    c->setFocus(Qt::TabFocusReason);
    return QApplication::focusWidget() == c;
  });
}

struct Refusing {
  const char* name;
  std::function<void(kwx::Program&)> open;
  const char* window;
  const char* control;
  const char* bad;      // typed over what the box shows
  const char* refusal;  // the message it gives
  const char* other;    // a control of the same window to click
  int row = -1, column = -1;  // a table's cell
};

void PrintTo(const Refusing& r, std::ostream* os) { *os << r.name; }

void goals(kwx::Program& p) { kwx::showWindow(p, "frmCapacity"); }

void demographyTab(kwx::Program& p, int tab) {
  onGui([&] { p.main->switchView(views::kDemog); });
  kwx::showWindow(p, "frmDemog");
  onGui([&] {
    if (auto* d = qobject_cast<demography::frmDemog*>(p.main->window("frmDemog", false))) d->selectTab(tab);
  });
  kwx::settle();
}

void planning(kwx::Program& p) { demographyTab(p, 7); }
void ageDistribution(kwx::Program& p) { demographyTab(p, 3); }

const Refusing kRefusing[] = {
    {"GoalYears", goals, "frmCapacity", "txtCapYears", "8", "Please enter a number between 10 and 200!",
     "txtCapGD"},
    {"GoalGeneDiversity", goals, "frmCapacity", "txtCapGD", "500", "Please enter a number between 0 and 100!",
     "txtCapYears"},
    {"PlanningBox", planning, "frmDemog", "txtProbPairBreeds", "1.5", "Please enter a value between 0 and 1!",
     "txtLitSize"},
    // A cell is checked as its edit ends: the click in another cell ends it.
    {"AgeCountCell", ageDistribution, "frmDemog", "VSAgeDist", "-5", "Please enter a number greater than 0!",
     "VSAgeDist", 0, 1},
};

class KeysRefusedValue : public ::testing::TestWithParam<Refusing> {};

// Each way out, from the box with a refused text typed in it: the program
// lives, the value is refused when the keeper really leaves the box (the
// box shows the last value it took again), and the keys end in the window,
// on a control that shows them.
TEST_P(KeysRefusedValue, NoWayOutOfTheBoxEndsTheProgram) {
  const Refusing& r = GetParam();
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  r.open(program);
  std::vector<std::string> ways = menuKeys(program);
  ASSERT_FALSE(ways.empty());
  ways.push_back("F10");
  ways.push_back("click");
  std::optional<std::string> kept;  // what the box shows before any key
  for (const std::string& way : ways) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(focusOn(r.window, r.control, r.row, r.column)) << focusName();
    if (!kept) kept = shows(r.window, r.control, r.row, r.column);
    if (r.column < 0) keys("ctrl+a");  // a cell's edit starts afresh with the first key
    kwx::type(r.bad);
    ASSERT_EQ(shows(r.window, r.control, r.row, r.column), r.bad);
    if (way == "click") {
      ASSERT_NO_FATAL_FAILURE(clickOn(r.window, r.other));
    } else {
      keys(way);
      // A menu opens over the box, which keeps what the keeper typed.
      EXPECT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000)) << focusName();
      EXPECT_EQ(message(), "");
      EXPECT_EQ(shows(r.window, r.control, r.row, r.column), r.bad);
      // Escape closes the menu, and the bar where it leaves the keys.
      const auto back = [&] {
        return onGui([] { return QApplication::activePopupWidget() == nullptr; }) &&
               hasKeys(r.window, r.control);
      };
      for (int i = 0; i < 3 && !back(); ++i) keys("Escape");
      ASSERT_TRUE(back()) << "Escape did not bring the keys back: " << focusName();
      keys("Tab");
    }
    ASSERT_TRUE(waitFor([] { return !messageShown().empty(); }, 5000)) << "no refusal: " << focusName();
    EXPECT_EQ(message(), r.refusal);
    ASSERT_EQ(messageHasTheKeys(), "");
    keys("Return");
    ASSERT_TRUE(waitFor([] { return messageShown().empty(); }, 5000));
    EXPECT_EQ(shows(r.window, r.control, r.row, r.column), *kept);
    EXPECT_EQ(keysSeen(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeysRefusedValue, ::testing::ValuesIn(kRefusing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ------------------------------------------------------------ a command chosen from the box

// A menu only borrows the keys, so the box that has them is not left when a
// command is chosen: the command itself must check it first. Each box and
// cell below holds a value typed and left on show while a command that
// writes the project runs. An accepted value is written; a refused one
// shows its refusal alone, the command waits to be chosen again, and the
// value last accepted is written. The file is then opened in a fresh
// program, which must show what the first one showed.
namespace {

enum class Command { SaveAllByKeys, SaveAllByClicks, SaveProjectAs, Quit, NewProject, OpenProject };

struct Held {
  const char* name;
  std::function<void(kwx::Program&)> open;
  const char* window;
  const char* control;
  const char* typed;
  const char* refusal;  // the message of a refused value; "" for an accepted one
  Command command;
  int row = -1, column = -1;  // a table's cell
};

void PrintTo(const Held& h, std::ostream* os) { *os << h.name; }

void lifeTable(kwx::Program& p) { demographyTab(p, 1); }

const Held kHeld[] = {
    {"GoalYearsAcceptedSaveAllByKeys", goals, "frmCapacity", "txtCapYears", "150", "", Command::SaveAllByKeys},
    {"GoalYearsRefusedSaveAllByClicks", goals, "frmCapacity", "txtCapYears", "8",
     "Please enter a number between 10 and 200!", Command::SaveAllByClicks},
    {"GoalGeneDiversityRefusedQuit", goals, "frmCapacity", "txtCapGD", "500",
     "Please enter a number between 0 and 100!", Command::Quit},
    {"GoalDuringAcceptedSaveAllByClicks", goals, "frmCapacity", "txtCapGDDuring", "85", "",
     Command::SaveAllByClicks},
    {"GoalDuringRefusedSaveProjectAs", goals, "frmCapacity", "txtCapGDDuring", "500",
     "Please enter a number between 0 and 100!", Command::SaveProjectAs},
    {"GoalCellAcceptedSaveAllByKeys", goals, "frmCapacity", "VSCapSingle", "250", "", Command::SaveAllByKeys, 6, 2},
    {"GoalCellRefusedNewProject", goals, "frmCapacity", "VSCapSingle", "-5",
     "Please enter a number between 0 and 1000000000!", Command::NewProject, 6, 2},
    // Accepted before a question: the question took the keys from the cell
    // and so checked it before; the check before the command must not show
    // anything twice.
    {"GoalCellAcceptedNewProject", goals, "frmCapacity", "VSCapSingle", "250", "", Command::NewProject, 6, 2},
    {"PlanningBoxAcceptedSaveAllByClicks", planning, "frmDemog", "txtProbPairBreeds", "0.5", "",
     Command::SaveAllByClicks},
    {"PlanningBoxRefusedOpenProject", planning, "frmDemog", "txtProbPairBreeds", "1.5",
     "Please enter a value between 0 and 1!", Command::OpenProject},
    {"AgeCountCellAcceptedSaveAllByKeys", ageDistribution, "frmDemog", "VSAgeDist", "7", "", Command::SaveAllByKeys,
     0, 1},
    {"AgeCountCellRefusedNewProject", ageDistribution, "frmDemog", "VSAgeDist", "-5",
     "Please enter a number greater than 0!", Command::NewProject, 0, 1},
    {"LifeTableCellAcceptedSaveAllByClicks", lifeTable, "frmDemog", "VSMaleSmooth", "0.25", "",
     Command::SaveAllByClicks, 2, 1},
    {"LifeTableCellRefusedQuit", lifeTable, "frmDemog", "VSMaleSmooth", "-1e39", "Please enter a number!",
     Command::Quit, 2, 1},
};

// On the program's thread: the message boxes on show.
int messagesOnShow() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
  return n;
}

// Counts, on the program's thread, the most message boxes ever on show at
// once.
class MessageCount : public QObject {
 public:
  using QObject::QObject;
  int most = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {

    if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) most = std::max(most, messagesOnShow());
    return false;
  }
};

// The most message boxes on show at once while it lives.
class MostMessages {
 public:
  MostMessages() : count_(onGui([] {
    auto* c = new MessageCount(qApp);
    qApp->installEventFilter(c);
    return QPointer<MessageCount>(c);
  })) {}
  ~MostMessages() {
    onGui([this] { delete count_.data(); });
  }
  int most() const {
    return onGui([this] { return count_ ? count_->most : -1; });
  }

 private:
  QPointer<MessageCount> count_;
};

// The entry of the File menu, chosen by keys or by two clicks.
void chooseFromFile(kwx::Program& p, const char* entry, bool byClicks) {
  if (!byClicks) {
    keys("alt+f");
    ASSERT_TRUE(kwx::menuTo({entry})) << entry;
    return;
  }
  const QPoint title = onGui([&] {
    QMenuBar* bar = p.main->menuBar();
    for (QAction* a : bar->actions())
      if (a->text().remove('&') == "File") return bar->mapToGlobal(bar->actionGeometry(a).center());
    return QPoint(-1, -1);
  });
  ASSERT_GE(title.x(), 0);
  kwx::clickAt(title);
  ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
  const QPoint at = onGui([&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu)
      for (QAction* a : menu->actions())
        if (a->text().remove('&') == entry) return menu->mapToGlobal(menu->actionGeometry(a).center());
    return QPoint(-1, -1);
  });
  ASSERT_GE(at.x(), 0) << entry;
  kwx::clickAt(at);
}

const char* entryOf(Command c) {
  switch (c) {
    case Command::SaveAllByKeys:
    case Command::SaveAllByClicks:
      return "Save All";
    case Command::SaveProjectAs:
      return "Save Project As";
    case Command::Quit:
      return "Quit";
    case Command::NewProject:
      return "New Project";
    case Command::OpenProject:
      return "Open Project";
  }
  return "";
}

// Runs the command to its end, answering Yes where it asks to save (and
// must, when asked).
// `seen` reads the window as the command runs: before what it opens closes
// the window.
void runToItsEnd(kwx::Program& p, Command c, bool asked, const std::function<void()>& seen) {
  switch (c) {
    case Command::SaveAllByKeys:
    case Command::SaveAllByClicks:
      kwx::settle();
      seen();
      // Back in the box, or in the table of the cell.
      EXPECT_EQ(keysSeen(), "");
      return;
    case Command::SaveProjectAs:
      // Saved over the project's own file: OK on the question.
      ASSERT_TRUE(waitFor([] { return QApplication::activeWindow() &&
                                      QApplication::activeWindow()->objectName() == "frmSaveFileAs"; },
                          5000))
          << focusName();
      seen();
      ASSERT_EQ(keysSeen(), "");
      keys("Return");
      ASSERT_TRUE(waitFor([] { return !messageShown().empty(); }, 5000)) << focusName();
      ASSERT_EQ(messageHasTheKeys(), "");
      keys("Return");
      ASSERT_TRUE(waitFor([] { return messageShown().empty() && QApplication::activeModalWidget() == nullptr; },
                          10000));
      return;
    case Command::Quit:
    case Command::NewProject:
    case Command::OpenProject:
      // Unchanged (a value refused), the project is not saved: no question.
      const bool question =
          waitFor([] { return messageShown().rfind("Do you wish to save changes", 0) == 0; }, asked ? 5000 : 1000);
      seen();
      if (question) {
        ASSERT_EQ(messageHasTheKeys(), "");
        keys("alt+y");
        // The button's mnemonic presses it a moment later.
        ASSERT_TRUE(waitFor([] { return messageShown().rfind("Do you wish to save changes", 0) != 0; }, 5000));
      } else {
        EXPECT_FALSE(asked) << "no question: " << focusName() << " " << message();
      }
      if (c == Command::Quit) {
        EXPECT_TRUE(waitFor([&] { return !p.main || !p.main->isVisible(); }, 10000));
        return;
      }
      // What comes next (the new project's form, the open box) is left.
      waitFor([] { return QApplication::activeWindow() && QApplication::activeWindow()->objectName() != "MDIForm1"; },
              5000);
      return;
  }
}

}  // namespace

class KeysHeldValue : public ::testing::TestWithParam<Held> {};

TEST_P(KeysHeldValue, ACommandWritesTheValueOnShow) {
  const Held& h = GetParam();
  std::string onShow;  // what the window shows as the command runs
  kwtest::TempDir saved;
  {
    kwx::Program program;
    ASSERT_TRUE(program.opened);
    h.open(program);
    MostMessages most;
    ASSERT_TRUE(focusOn(h.window, h.control, h.row, h.column)) << focusName();
    const std::string kept = shows(h.window, h.control, h.row, h.column);
    onShow = *h.refusal ? kept : h.typed;
    if (h.column < 0) keys("ctrl+a");  // a cell's edit starts afresh with the first key
    kwx::type(h.typed);
    ASSERT_EQ(shows(h.window, h.control, h.row, h.column), h.typed);
    const bool byClicks = h.command == Command::SaveAllByClicks;
    ASSERT_NO_FATAL_FAILURE(chooseFromFile(program, entryOf(h.command), byClicks));
    if (*h.refusal) {
      // The refusal alone; the command waits to be chosen again.
      ASSERT_TRUE(waitFor([] { return !messageShown().empty(); }, 5000)) << "no refusal: " << focusName();
      EXPECT_EQ(message(), h.refusal);
      kwx::settle();
      EXPECT_EQ(onGui(messagesOnShow), 1);
      ASSERT_EQ(messageHasTheKeys(), "");
      keys("Return");
      ASSERT_TRUE(waitFor([] { return messageShown().empty(); }, 5000));
      EXPECT_EQ(shows(h.window, h.control, h.row, h.column), kept);
      EXPECT_EQ(keysSeen(), "");
      ASSERT_NO_FATAL_FAILURE(chooseFromFile(program, entryOf(h.command), byClicks));
    }
    // The program stays, to be read: its end is only noted.
    onGui([&] { program.main->setEndProgram([] {}); });
    std::string seen;
    ASSERT_NO_FATAL_FAILURE(runToItsEnd(program, h.command, !*h.refusal,
                                        [&] { seen = shows(h.window, h.control, h.row, h.column); }));
    // The window shows the value typed, or the last accepted one.
    if (*h.refusal)
      EXPECT_EQ(seen, onShow);
    else
      EXPECT_EQ(std::stod(seen), std::stod(onShow)) << seen;
    EXPECT_LE(most.most(), 1) << "two message windows on show at once";
    std::error_code ec;
    std::filesystem::copy(program.root.path() + "/Projects/okapi", saved.path() + "/okapi",
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  std::filesystem::remove(saved.path() + "/okapi/okapi.kwf.lock");
  kwx::Program fresh(false);
  ASSERT_EQ(onGui([&] { return fresh.main->session().openProject(saved.path() + "/okapi/okapi.kwf"); }),
            kw::ProjectSession::OpenResult::Opened);
  kwx::settle();
  h.open(fresh);
  const std::string reopened = shows(h.window, h.control, h.row, h.column);
  if (*h.refusal)
    EXPECT_EQ(reopened, onShow);
  else
    EXPECT_EQ(std::stod(reopened), std::stod(onShow)) << reopened;
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeysHeldValue, ::testing::ValuesIn(kHeld),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a keeper's chain of commands

// A keeper's work in one program, not one command in a fresh one: a new
// value typed before each command, the commands chosen by every route (the
// File menu by its Alt letter, by F10, by clicks; a menu opened and left by
// Escape between them; a tab, a close box, the tool bar; another window
// visited), refused values among them. After each save the project folder
// is kept as it stands; at the end a fresh program opens each kept copy in
// turn and must show every value the first one showed when it saved.
namespace {

enum class Route { AltF, F10, Clicks, EscapedMenuThenAltF, ToolBarVisitThenClicks, TabThenAltF, CloseBoxThenF10 };

struct Link {
  const char* name;
  std::function<void(kwx::Program&)> open;
  const char* window;
  const char* control;
  const char* typed;
  const char* refusal;  // "" for an accepted value
  Route route;
  int row = -1, column = -1;
};

void maleLifeTable(kwx::Program& p) { demographyTab(p, 1); }

const Link kChain[] = {
    {"YearsByAltF", goals, "frmCapacity", "txtCapYears", "150", "", Route::AltF},
    {"YearsAgainByAltF", goals, "frmCapacity", "txtCapYears", "160", "", Route::AltF},
    {"GeneDiversityByClicks", goals, "frmCapacity", "txtCapGD", "91.5", "", Route::Clicks},
    {"GeneDiversityRefusedByF10", goals, "frmCapacity", "txtCapGD", "101",
     "Please enter a number between 0 and 100!", Route::F10},
    {"YearsAfterAnEscapedMenu", goals, "frmCapacity", "txtCapYears", "120", "", Route::EscapedMenuThenAltF},
    {"AgeCellByF10", ageDistribution, "frmDemog", "VSAgeDist", "7", "", Route::F10, 0, 1},
    {"AgeCellRefusedThenATab", ageDistribution, "frmDemog", "VSAgeDist", "-3", "Please enter a number greater than 0!",
     Route::TabThenAltF, 0, 1},
    {"PlanningBoxAfterAVisit", planning, "frmDemog", "txtProbPairBreeds", "0.7", "", Route::ToolBarVisitThenClicks},
    {"LifeTableCellByClicks", maleLifeTable, "frmDemog", "VSMaleSmooth", "0.25", "", Route::Clicks, 2, 1},
    {"YearsRefusedThenTheCloseBox", goals, "frmCapacity", "txtCapYears", "5",
     "Please enter a number between 10 and 200!", Route::CloseBoxThenF10},
};

bool focusOn(const Link& l) { return focusOn(l.window, l.control, l.row, l.column); }

// Answers the refusal on show, which must be the only message.
void answerTheRefusal(const char* refusal) {
  ASSERT_TRUE(waitFor([] { return !messageShown().empty(); }, 5000)) << "no refusal: " << focusName();
  EXPECT_EQ(message(), refusal);
  kwx::settle();
  EXPECT_EQ(onGui(messagesOnShow), 1);
  ASSERT_EQ(messageHasTheKeys(), "");
  keys("Return");
  ASSERT_TRUE(waitFor([] { return messageShown().empty(); }, 5000));
}

// A copy of the project folder as it stands, below `into`, without its
// lock; the copy's project file, or empty when it could not be made.
std::string keepCopy(const std::string& project, const std::string& into) {
  std::error_code ec;
  std::filesystem::create_directories(into, ec);
  std::filesystem::copy(project, into + "/okapi", std::filesystem::copy_options::recursive, ec);
  if (ec) {
    ADD_FAILURE() << ec.message();
    return {};
  }
  std::filesystem::remove(into + "/okapi/okapi.kwf.lock");
  return into + "/okapi/okapi.kwf";
}

// The project as each save left it, one copy a save, for a fresh program to open.
struct SavedCopies {
  kwtest::TempDir folder;
  std::vector<std::string> files;
  void keep(const std::string& project) {
    files.push_back(keepCopy(project, folder.path() + "/" + std::to_string(files.size())));
    ASSERT_FALSE(files.back().empty());
  }
};

// A project file opened in a program started afresh, once it has settled.
kw::ProjectSession::OpenResult openedAfresh(kwx::Program& fresh, const std::string& file) {
  const auto result = onGui([&] { return fresh.main->session().openProject(file); });
  kwx::settle();
  return result;
}

void saveAllByKeys(const char* opener) {
  keys(opener);
  ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000)) << opener;
  ASSERT_TRUE(kwx::menuTo({"Save All"}));
}

}  // namespace

TEST(KeysChainOfCommands, EachSaveWritesWhatTheWindowsShowed) {
  struct Kept {
    std::string folder;
    std::vector<std::pair<const Link*, std::string>> shown;  // each control touched so far, as shown
  };
  kwtest::TempDir saved;
  std::vector<Kept> kept;
  std::vector<std::pair<const Link*, std::string>> shown;
  {
    kwx::Program program;
    ASSERT_TRUE(program.opened);
    onGui([&] { program.main->setEndProgram([] {}); });
    const std::string project = program.root.path() + "/Projects/okapi";
    MostMessages most;
    for (const Link& l : kChain) {
      SCOPED_TRACE(l.name);
      l.open(program);
      ASSERT_TRUE(focusOn(l)) << focusName();
      const std::string before = shows(l.window, l.control, l.row, l.column);
      const std::string fileBefore = kwtest::readBytes(project + "/okapi.kwf");
      if (l.route == Route::EscapedMenuThenAltF) {
        keys("alt+f");
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
        for (int i = 0; i < 3 && onGui([] { return QApplication::activePopupWidget() != nullptr; }); ++i)
          keys("Escape");
        ASSERT_TRUE(focusOn(l)) << focusName();
      }
      if (l.column < 0) keys("ctrl+a");  // a cell's edit starts afresh with the first key
      kwx::type(l.typed);
      ASSERT_EQ(shows(l.window, l.control, l.row, l.column), l.typed);
      // The first choice: the route itself, or the click that meets a refusal.
      switch (l.route) {
        case Route::AltF:
        case Route::EscapedMenuThenAltF:
          ASSERT_NO_FATAL_FAILURE(saveAllByKeys("alt+f"));
          break;
        case Route::F10:
          ASSERT_NO_FATAL_FAILURE(saveAllByKeys("F10"));
          break;
        case Route::Clicks:
          ASSERT_NO_FATAL_FAILURE(chooseFromFile(program, "Save All", true));
          break;
        case Route::ToolBarVisitThenClicks:
          // Another view and back by the tool bar: the box is left and checked.
          ASSERT_NO_FATAL_FAILURE(clickOn("MDIForm1", "ssGoals"));
          ASSERT_TRUE(waitFor([] { return kwx::shownControl("frmCapacity", "txtCapYears") != nullptr; }, 5000));
          l.open(program);
          ASSERT_NO_FATAL_FAILURE(chooseFromFile(program, "Save All", true));
          break;
        case Route::TabThenAltF: {
          const QPoint tab = onGui([] {
            auto* bar = qobject_cast<QTabBar*>(kwx::shownControl("frmDemog", "TabStrip1"));
            return bar ? bar->mapToGlobal(bar->tabRect(0).center()) : QPoint(-1, -1);
          });
          ASSERT_GE(tab.x(), 0);
          kwx::clickAt(tab);
          break;
        }
        case Route::CloseBoxThenF10:
          // A slow keeper's double-click time: the click after the refusal
          // then always comes as the second of a double click, as it does
          // on a loaded machine when the first press is stamped late.
          onGui([] { QGuiApplication::styleHints()->setMouseDoubleClickInterval(10000); });
          ASSERT_TRUE(kwx::clickCloseBox(l.window));
          break;
      }
      if (*l.refusal) {
        // The refusal alone; what was clicked waits, and is not played again.
        ASSERT_NO_FATAL_FAILURE(answerTheRefusal(l.refusal));
        kwx::settle();
        EXPECT_EQ(shows(l.window, l.control, l.row, l.column), before);
        EXPECT_EQ(keysSeen(), "");
        if (l.route == Route::TabThenAltF) {
          EXPECT_EQ(onGui([] {
                      auto* bar = qobject_cast<QTabBar*>(kwx::shownControl("frmDemog", "TabStrip1"));
                      return bar ? bar->currentIndex() : -1;
                    }),
                    2)
              << "the tab turned by itself";
        }
        if (l.route == Route::CloseBoxThenF10) {
          // Still open; one click closes it now.
          ASSERT_NE(onGui([&] { return kwx::shownControl(l.window, l.control); }), nullptr) << "closed by itself";
          ASSERT_TRUE(kwx::clickCloseBox(l.window));
          EXPECT_TRUE(waitFor([&] { return kwx::shownControl(l.window, l.control) == nullptr; }, 5000))
              << "one click did not close it";
          onGui([] { QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1); });
          ASSERT_NO_FATAL_FAILURE(saveAllByKeys("F10"));
        } else {
          ASSERT_NO_FATAL_FAILURE(saveAllByKeys("alt+f"));
        }
      }
      kwx::settle();
      EXPECT_EQ(onGui(messagesOnShow), 0) << message();
      if (onGui([&] { return kwx::shownControl(l.window, l.control) != nullptr; })) {
        EXPECT_EQ(std::stod(shows(l.window, l.control, l.row, l.column)), std::stod(*l.refusal ? before : l.typed));
      }
      // The save is done once the file has changed (a refused value may
      // leave nothing to write).
      if (!*l.refusal) {
        EXPECT_TRUE(waitFor([&] { return kwtest::readBytes(project + "/okapi.kwf") != fileBefore; }, 10000))
            << "Save All wrote nothing";
      }
      std::erase_if(shown, [&](const auto& s) { return std::string(s.first->control) == l.control &&
                                                       s.first->row == l.row && s.first->column == l.column; });
      shown.emplace_back(&l, *l.refusal ? before : std::string(l.typed));
      const std::string copy = keepCopy(project, saved.path() + "/" + std::to_string(kept.size()));
      ASSERT_FALSE(copy.empty());
      kept.push_back({copy, shown});
    }
    EXPECT_LE(most.most(), 1) << "two message windows on show at once";
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE("after " + std::string(kChain[i].name));
    kwx::Program fresh(false);
    ASSERT_EQ(openedAfresh(fresh, kept[i].folder), kw::ProjectSession::OpenResult::Opened);
    for (const auto& [l, value] : kept[i].shown) {
      l->open(fresh);
      const std::string reopened = shows(l->window, l->control, l->row, l->column);
      EXPECT_EQ(std::stod(reopened), std::stod(value)) << l->name << ": the file holds " << reopened;
    }
  }
}

// ------------------------------------------------------------ the keys after a refused cell

// A cell's edit ends as the keeper leaves it, and the editor goes with it:
// a refusal then had no box to hand the keys back to, and they fell to
// whatever control came next in the window (the tool bar, the tab bar, the
// button clicked), where the keeper's next key acted. However the cell was
// left, the keys come back to its table at that cell, and the arrow keys
// move within the table from there.
namespace {

enum class Leave { Return, Tab, Down, Click, ToolBar, Command };

struct RefusedCell {
  const char* name;
  std::function<void(kwx::Program&)> open;
  const char* window;
  const char* table;
  int row, column;
  const char* bad;
  const char* refusal;
  const char* other;  // a control of the window (or of the main window's own) that takes a click
  int otherTab = -1;  // the tab of it clicked, when it is a tab bar
};

void PrintTo(const RefusedCell& c, std::ostream* os) { *os << c.name; }

void goalsMultiple(kwx::Program& p) {
  goals(p);
  onGui([] {
    if (auto* b = qobject_cast<QAbstractButton*>(kwx::shownControl("frmCapacity", "ssMulti"))) b->click();
  });
  kwx::settle();
}

void maleProjections(kwx::Program& p) { demographyTab(p, 4); }

// Guided mode on its age distribution page.
void guidedAgeDistribution(kwx::Program& p) {
  onGui([&] { p.main->guidedModeCalls().startGuidedMode(5); });
  kwx::settle();
  ASSERT_TRUE(waitFor([] { return kwx::shownControl("frmDemog", "VSAgeDist") != nullptr; }, 10000));
}

const RefusedCell kRefusedCells[] = {
    {"GoalsSingle", goals, "frmCapacity", "VSCapSingle", 4, 2, "7", "Please enter a number between 0 and 2!",
     "ssMulti"},
    {"GoalsMultiple", goalsMultiple, "frmCapacity", "VSCapMulti1", 4, 2, "7",
     "Please enter a number between 0 and 2!", "ssSingle"},
    {"AgeDistribution", ageDistribution, "frmDemog", "VSAgeDist", 0, 1, "-3", "Please enter a number greater than 0!",
     "TabStrip1", 0},
    {"LifeTable", maleLifeTable, "frmDemog", "VSMaleSmooth", 2, 1, "-1e39", "Please enter a number!", "TabStrip1", 3},
    {"Projection", maleProjections, "frmDemog", "VSMaleProject", 0, 2, "-1e39", "Please enter a number!",
     "TabStrip1", 0},
    {"GuidedAgeDistribution", guidedAgeDistribution, "frmDemog", "VSAgeDist", 0, 1, "-3",
     "Please enter a number greater than 0!", "lblWizardNext"},
};

void clickAway(const RefusedCell& c) {
  const QPoint at = onGui([&] {
    QWidget* w = kwx::shownControl(c.window, c.other);
    if (!w) w = kwx::shownControl("MDIForm1", c.other);
    if (auto* bar = qobject_cast<QTabBar*>(w); bar && c.otherTab >= 0)
      return bar->mapToGlobal(bar->tabRect(c.otherTab).center());
    return w ? w->mapToGlobal(w->rect().center()) : QPoint(-1, -1);
  });
  ASSERT_GE(at.x(), 0) << c.other << " is not on show";
  kwx::clickAt(at);
}

// On the program's thread: where the keys are, as "table r,c" when on the
// table named (or an editor of it), else "elsewhere".
std::string keysOnTable(const char* window, const char* table) {
  auto* t = qobject_cast<QAbstractItemView*>(kwx::shownControl(window, table));
  QWidget* f = QApplication::focusWidget();
  if (!t || !f || (f != t && !t->isAncestorOf(f))) return "elsewhere";
  const QModelIndex i = t->currentIndex();
  return "table " + std::to_string(i.row()) + "," + std::to_string(i.column());
}

std::string keysAt(const char* window, const char* table) {
  const std::string at = onGui([&] { return keysOnTable(window, table); });
  return at == "elsewhere" ? focusName() : at;
}

std::string cellAt(int row, int column) { return "table " + std::to_string(row) + "," + std::to_string(column); }

}  // namespace

class KeysRefusedCell : public ::testing::TestWithParam<RefusedCell> {};

TEST_P(KeysRefusedCell, TheKeysComeBackToTheTableAtTheCell) {
  const RefusedCell& c = GetParam();
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  ASSERT_NO_FATAL_FAILURE(c.open(program));
  const std::pair<Leave, const char*> ways[] = {{Leave::Return, "Return"},
                                                 {Leave::Tab, "Tab"},
                                                 {Leave::Down, "Down"},
                                                 {Leave::Click, "a click on another control"},
                                                 {Leave::ToolBar, "a click on the tool bar"},
                                                 {Leave::Command, "a command from the menu"}};
  std::optional<std::string> kept;
  for (const auto& [way, wayName] : ways) {
    SCOPED_TRACE(wayName);
    // Guided mode shows no tool bar.
    if (way == Leave::ToolBar && !onGui([] { return kwx::shownControl("MDIForm1", "ssClipboard") != nullptr; }))
      continue;
    ASSERT_TRUE(focusOn(c.window, c.table, c.row, c.column)) << focusName();
    if (!kept) kept = shows(c.window, c.table, c.row, c.column);
    kwx::type(c.bad);
    ASSERT_EQ(shows(c.window, c.table, c.row, c.column), c.bad);
    switch (way) {
      case Leave::Return: keys("Return"); break;
      case Leave::Tab: keys("Tab"); break;
      case Leave::Down: keys("Down"); break;
      case Leave::Click: ASSERT_NO_FATAL_FAILURE(clickAway(c)); break;
      case Leave::ToolBar: ASSERT_NO_FATAL_FAILURE(clickOn("MDIForm1", "ssClipboard")); break;
      case Leave::Command: ASSERT_NO_FATAL_FAILURE(saveAllByKeys("alt+f")); break;
    }
    ASSERT_NO_FATAL_FAILURE(answerTheRefusal(c.refusal));
    kwx::settle();
    EXPECT_EQ(shows(c.window, c.table, c.row, c.column), *kept);
    EXPECT_TRUE(waitFor([&] { return keysOnTable(c.window, c.table) == cellAt(c.row, c.column); }, 3000))
        << "the keys are at " << keysAt(c.window, c.table);
    EXPECT_EQ(keysSeen(), "");
    // The arrow keys move within the table, from the cell.
    keys("Down");
    EXPECT_EQ(keysAt(c.window, c.table), cellAt(c.row + 1, c.column));
    keys("Up");
    EXPECT_EQ(keysAt(c.window, c.table), cellAt(c.row, c.column));
    EXPECT_EQ(message(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, KeysRefusedCell, ::testing::ValuesIn(kRefusedCells),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a goal no size meets

// A goal no population size meets leaves the size needed without an answer:
// the row shows none, and a save must write none, not the last answer, which
// a refusal elsewhere in the grid must not bring back on show either. The
// overview's objective and the reproductive plan keep the figures of the
// last goal met. A fresh program opening each saved copy shows it all again.
namespace {

const char* const kPlanBoxNames[] = {"txtPlanPopSize", "txtPlanNewPopSize", "txtPlanGrowthRate", "txtPlanYears"};

// What the goals view, the overview panel and the demography's plan show.
struct Objectives {
  std::string gd, needed, verdict, verdict2, objective;
  std::vector<std::string> plan;
};

std::string labelText(const char* window, const char* control) {
  return onGui([&] {
    auto* label = qobject_cast<QLabel*>(kwx::shownControl(window, control));
    return label ? label->text().toStdString() : std::string("(not on show)");
  });
}

// The goals view first, as its coming on show solves again; left on show.
Objectives objectivesShown(kwx::Program& p) {
  Objectives o;
  goals(p);
  planning(p);
  for (const char* box : kPlanBoxNames) o.plan.push_back(shows("frmDemog", box));
  // The overview panel, by the tool bar's Clipboard button.
  onGui([&] {
    if (auto* button = p.main->findChild<QAbstractButton*>("ssClipboard")) button->click();
  });
  kwx::settle();
  o.objective = labelText("frmPVW", "lblPopObj");
  goals(p);
  o.gd = shows("frmCapacity", "txtCapGD");
  o.needed = shows("frmCapacity", "VSCapSingle", goals::kNeededRow, 2);
  o.verdict = labelText("frmCapacity", "lblSingleSolve");
  o.verdict2 = labelText("frmCapacity", "lblSingleSolve2");
  return o;
}

// Save All by its Alt letter, with a witness that reads the file back: it
// must hold what the views showed, an empty row too.
void saveAllWitnessed(kwx::Program& p, const std::string& project) {
  auto witness = onGui([&] {
    return std::make_unique<kwx::SaveWitness>(*p.main, std::vector<std::string>{p.root.path()});
  });
  witness->beforeAction();
  // Written anew, if with the same bytes.
  const auto stamp = [file = project + "/okapi.kwf"] {
    std::error_code ec;
    return std::filesystem::last_write_time(file, ec);
  };
  const auto before = stamp();
  saveAllByKeys("alt+f");
  kwx::settle();
  EXPECT_EQ(onGui(messagesOnShow), 0) << message();
  EXPECT_TRUE(waitFor([&] { return stamp() != before; }, 10000)) << "Save All wrote nothing";
  for (const kwx::SaveWitness::Difference& d : witness->afterAction()) ADD_FAILURE() << kwx::describe(d);
  EXPECT_EQ(witness->savesReadBack(), 1);
  onGui([&] { witness.reset(); });
}

}  // namespace

TEST(KeysGoalNotMet, NoSizeNeededIsShownSavedOrBroughtBack) {
  const int kRatioRow = 4;  // "Ratio of Ne/N"
  SavedCopies copies;
  Objectives met, unmet;
  {
    kwx::Program program;
    ASSERT_TRUE(program.opened);
    onGui([&] { program.main->setEndProgram([] {}); });
    const std::string project = program.root.path() + "/Projects/okapi";
    met = objectivesShown(program);
    ASSERT_NE(met.needed, "") << met.verdict;
    EXPECT_EQ(met.objective, met.needed);

    ASSERT_TRUE(focusOn("frmCapacity", "txtCapGD", -1, -1)) << focusName();
    keys("ctrl+a");
    kwx::type("95");
    keys("Tab");
    kwx::settle();
    EXPECT_EQ(onGui(messagesOnShow), 0) << message();
    unmet = objectivesShown(program);
    EXPECT_EQ(unmet.gd, "95");
    EXPECT_EQ(unmet.needed, "");
    EXPECT_EQ(unmet.verdict.rfind("Goal Not Possible - Can Only Maintain ", 0), 0u) << unmet.verdict;
    EXPECT_EQ(unmet.verdict2, "Initial GD less than 95%");
    EXPECT_EQ(unmet.objective, met.objective);
    EXPECT_EQ(unmet.plan, met.plan);
    ASSERT_NO_FATAL_FAILURE(saveAllWitnessed(program, project));
    ASSERT_NO_FATAL_FAILURE(copies.keep(project));

    // A value the grid refuses, with the goal still out of reach.
    ASSERT_TRUE(focusOn("frmCapacity", "VSCapSingle", kRatioRow, 2)) << focusName();
    const std::string ratio = shows("frmCapacity", "VSCapSingle", kRatioRow, 2);
    kwx::type("7");
    keys("Return");
    ASSERT_NO_FATAL_FAILURE(answerTheRefusal(goals::cellDomain(kRatioRow).message));
    kwx::settle();
    EXPECT_EQ(shows("frmCapacity", "VSCapSingle", kRatioRow, 2), ratio);
    EXPECT_EQ(shows("frmCapacity", "VSCapSingle", goals::kNeededRow, 2), "")
        << "the refusal brought back the last answer";
    EXPECT_EQ(labelText("frmCapacity", "lblSingleSolve"), unmet.verdict);
    ASSERT_NO_FATAL_FAILURE(saveAllWitnessed(program, project));
    ASSERT_NO_FATAL_FAILURE(copies.keep(project));
  }
  for (size_t i = 0; i < copies.files.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "saved after the goal" : "saved after the refusal");
    kwx::Program fresh(false);
    ASSERT_EQ(openedAfresh(fresh, copies.files[i]), kw::ProjectSession::OpenResult::Opened);
    const Objectives reopened = objectivesShown(fresh);
    EXPECT_EQ(reopened.gd, "95");
    EXPECT_EQ(reopened.needed, "");
    EXPECT_EQ(reopened.verdict, unmet.verdict);
    EXPECT_EQ(reopened.verdict2, unmet.verdict2);
    EXPECT_EQ(reopened.objective, met.objective);
    EXPECT_EQ(reopened.plan, met.plan);
  }
}

// ------------------------------------------------------------ a goal no input row meets

// A goal no generation length meets says nothing against the generation
// length the keeper and the analyses gave: the row keeps it, marked as the
// row solved for, in the file, and in every solve after. Emptied, it was
// saved so and counted as 0 by each later solve: the sample's own goal then
// read "Can Only Maintain 0%" where it had needed a size, in the program and
// in the project opened again. The "Solve For" choice is no part of the
// project: a fresh program opens on the size needed, solved from the rows
// saved.
namespace {

// The rows the solver takes as given when it solves for the size needed.
const int kInputRows[] = {0, 1, 2, 4, 5, 8};

// The single grid's column of values, row by row.
std::vector<std::string> singleRows() {
  std::vector<std::string> rows;
  for (int r = 0; r < goals::kRows; ++r) rows.push_back(shows("frmCapacity", "VSCapSingle", r, 2));
  return rows;
}

QComboBox* solveForBox() { return qobject_cast<QComboBox*>(kwx::shownControl("frmCapacity", "comboSingle")); }

std::string solveForShown() {
  return onGui([] {
    QComboBox* box = solveForBox();
    return box ? box->currentText().toStdString() : std::string("(not on show)");
  });
}

// The row marked as solved for: its label red, its value in red; -1 for
// none, -2 for more than one.
int markedRow() {
  return onGui([] {
    auto* grid = qobject_cast<QTableWidget*>(kwx::shownControl("frmCapacity", "VSCapSingle"));
    int marked = -1;
    for (int r = 0; grid && r < grid->rowCount(); ++r) {
      const QTableWidgetItem* label = grid->item(r, 0);
      const QTableWidgetItem* value = grid->item(r, 2);
      if (label && value && label->background().color() == QColor(Qt::red) &&
          value->foreground().color() == QColor(Qt::red))
        marked = marked == -1 ? r : -2;
    }
    return marked;
  });
}

// The item of "Solve For" chosen by keys: its list opened by Alt+Down,
// walked to the item, taken by Return.
void chooseSolveFor(const std::string& item) {
  ASSERT_TRUE(focusOn("frmCapacity", "comboSingle", -1, -1)) << focusName();
  const int wanted = onGui([&] { return solveForBox()->findText(QString::fromStdString(item)); });
  ASSERT_GE(wanted, 0) << item;
  keys("alt+Down");
  ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000)) << focusName();
  const auto highlighted = [] { return onGui([] { return solveForBox()->view()->currentIndex().row(); }); };
  for (int i = 0; i <= goals::kRows && highlighted() != wanted; ++i) keys(highlighted() < wanted ? "Down" : "Up");
  ASSERT_EQ(highlighted(), wanted);
  keys("Return");
  ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000)) << focusName();
  kwx::settle();
  ASSERT_EQ(solveForShown(), item);
}

// The goal's gene diversity typed in its box and left by Tab.
void goalTyped(const std::string& gd) {
  ASSERT_TRUE(focusOn("frmCapacity", "txtCapGD", -1, -1)) << focusName();
  keys("ctrl+a");
  kwx::type(gd);
  keys("Tab");
  kwx::settle();
  EXPECT_EQ(onGui(messagesOnShow), 0) << message();
}

// The verdict of a goal the size needed meets.
std::string neededVerdict(const std::string& size) {
  return std::string(goals::kSingleLabels[goals::kNeededRow]) + " Needed = " + size;
}

}  // namespace

TEST(KeysGoalNotMet, AnInputRowKeepsItsValueShownSavedAndSolvedWith) {
  const std::string kSizeNeeded = goals::kSingleLabels[goals::kNeededRow];
  const std::string kGenerationLength = goals::kSingleLabels[0];
  SavedCopies copies;
  Objectives met;
  std::vector<std::string> rows;  // the grid as the sample opens
  std::string outOfReach, outOfReach2;  // the size needed solved for with the goal out of reach
  {
    kwx::Program program;
    ASSERT_TRUE(program.opened);
    onGui([&] { program.main->setEndProgram([] {}); });
    const std::string project = program.root.path() + "/Projects/okapi";
    met = objectivesShown(program);
    ASSERT_NE(met.needed, "") << met.verdict;
    EXPECT_EQ(met.verdict, neededVerdict(met.needed));
    rows = singleRows();
    for (int r : kInputRows) ASSERT_NE(rows[r], "") << goals::kSingleLabels[r];
    ASSERT_EQ(solveForShown(), kSizeNeeded);

    // The goal out of reach, then the generation length solved for.
    ASSERT_NO_FATAL_FAILURE(goalTyped("95"));
    EXPECT_EQ(shows("frmCapacity", "VSCapSingle", goals::kNeededRow, 2), "");
    ASSERT_NO_FATAL_FAILURE(chooseSolveFor(kGenerationLength));
    EXPECT_EQ(onGui(messagesOnShow), 0) << message();
    const std::string verdict = labelText("frmCapacity", "lblSingleSolve");
    EXPECT_EQ(verdict.rfind("Goal Not Possible - Can Only Maintain ", 0), 0u) << verdict;
    EXPECT_EQ(verdict.find("Maintain 0%"), std::string::npos) << verdict;
    EXPECT_EQ(labelText("frmCapacity", "lblSingleSolve2"), "Initial GD less than 95%");
    EXPECT_EQ(markedRow(), 0);
    const std::vector<std::string> unmet = singleRows();
    for (int r : kInputRows) EXPECT_EQ(unmet[r], rows[r]) << goals::kSingleLabels[r];
    ASSERT_NO_FATAL_FAILURE(saveAllWitnessed(program, project));
    ASSERT_NO_FATAL_FAILURE(copies.keep(project));
    EXPECT_EQ(singleRows()[0], rows[0]) << "the save changed the row";

    // The size needed, first with the goal still out of reach, then with the
    // sample's own goal: the answer the sample opened with.
    ASSERT_NO_FATAL_FAILURE(chooseSolveFor(kSizeNeeded));
    outOfReach = labelText("frmCapacity", "lblSingleSolve");
    outOfReach2 = labelText("frmCapacity", "lblSingleSolve2");
    EXPECT_EQ(outOfReach.rfind("Goal Not Possible - Can Only Maintain ", 0), 0u) << outOfReach;
    EXPECT_EQ(outOfReach.find("Maintain 0%"), std::string::npos) << outOfReach;
    EXPECT_EQ(outOfReach2, "Initial GD less than 95%");
    EXPECT_EQ(markedRow(), goals::kNeededRow);
    EXPECT_EQ(shows("frmCapacity", "VSCapSingle", goals::kNeededRow, 2), "");
    ASSERT_NO_FATAL_FAILURE(goalTyped(met.gd));
    EXPECT_EQ(labelText("frmCapacity", "lblSingleSolve"), neededVerdict(met.needed));
    EXPECT_EQ(singleRows(), rows);
    const Objectives again = objectivesShown(program);
    EXPECT_EQ(again.gd, met.gd);
    EXPECT_EQ(again.needed, met.needed);
    EXPECT_EQ(again.verdict, met.verdict);
    EXPECT_EQ(again.verdict2, met.verdict2);
    EXPECT_EQ(again.objective, met.objective);
    EXPECT_EQ(again.plan, met.plan);
    ASSERT_NO_FATAL_FAILURE(saveAllWitnessed(program, project));
    ASSERT_NO_FATAL_FAILURE(copies.keep(project));
  }
  ASSERT_EQ(copies.files.size(), 2u);
  {
    SCOPED_TRACE("saved after the generation length out of reach");
    kwx::Program fresh(false);
    ASSERT_EQ(openedAfresh(fresh, copies.files[0]), kw::ProjectSession::OpenResult::Opened);
    const Objectives reopened = objectivesShown(fresh);
    // Opened on the size needed, solved from the rows as saved.
    EXPECT_EQ(solveForShown(), kSizeNeeded);
    EXPECT_EQ(markedRow(), goals::kNeededRow);
    const std::vector<std::string> reopenedRows = singleRows();
    for (int r : kInputRows) EXPECT_EQ(reopenedRows[r], rows[r]) << goals::kSingleLabels[r];
    EXPECT_EQ(reopened.gd, "95");
    EXPECT_EQ(reopened.needed, "");
    EXPECT_EQ(reopened.verdict, outOfReach);
    EXPECT_EQ(reopened.verdict2, outOfReach2);
    EXPECT_EQ(reopened.objective, met.objective);
    EXPECT_EQ(reopened.plan, met.plan);
    // The sample's own goal, met again from the rows saved.
    ASSERT_NO_FATAL_FAILURE(goalTyped(met.gd));
    EXPECT_EQ(labelText("frmCapacity", "lblSingleSolve"), neededVerdict(met.needed));
    EXPECT_EQ(singleRows(), rows);
  }
  {
    SCOPED_TRACE("saved after the sample's goal met again");
    kwx::Program fresh(false);
    ASSERT_EQ(openedAfresh(fresh, copies.files[1]), kw::ProjectSession::OpenResult::Opened);
    const Objectives reopened = objectivesShown(fresh);
    EXPECT_EQ(singleRows(), rows);
    EXPECT_EQ(reopened.gd, met.gd);
    EXPECT_EQ(reopened.needed, met.needed);
    EXPECT_EQ(reopened.verdict, met.verdict);
    EXPECT_EQ(reopened.verdict2, met.verdict2);
    EXPECT_EQ(reopened.objective, met.objective);
    EXPECT_EQ(reopened.plan, met.plan);
  }
}
