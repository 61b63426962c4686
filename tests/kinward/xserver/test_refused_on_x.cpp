// A box that refuses a value as the keeper leaves it, met with every way out
// a keeper has: a menu's Alt key, F10, a click on another control. A menu
// that opens is no leaving: the box keeps its text until the keeper really
// goes, and is checked then. The program must live through each, and the
// keys must end where the keeper sees them. The refusal's message used to
// open in the middle of the menu bar's own opening of a menu, which ended
// the program.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "demography/frmDemog.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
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
    ASSERT_TRUE(waitFor([&] {
      QWidget* c = kwx::shownControl(r.window, r.control);
      if (!c) return false;
      if (auto* table = qobject_cast<QTableWidget*>(c); table && r.column >= 0)
        table->setCurrentCell(r.row, r.column);
      c->setFocus(Qt::TabFocusReason);
      return QApplication::focusWidget() == c;
    })) << focusName();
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
    keys("Return");
    ASSERT_TRUE(waitFor([] { return messageShown().empty(); }, 5000));
    EXPECT_EQ(shows(r.window, r.control, r.row, r.column), *kept);
    EXPECT_EQ(keysSeen(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeysRefusedValue, ::testing::ValuesIn(kRefusing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
