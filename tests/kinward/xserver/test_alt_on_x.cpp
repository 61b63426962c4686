// Alt with a letter through a real X server: a key that no shortcut takes
// comes to the control with the focus carrying its letter as text, and a box
// took it as typed where the window has no menu or control with that letter
// (a file box over the main window, whose menus are not its own; the custom
// graph builder's windows). Where a menu or a control has the letter, it
// works as before.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>
#include <functional>
#include <ostream>
#include <string>

#include "shell/MDIForm1.h"
#include "x_session.h"

using kwx::keys;
using kwx::keysSeen;
using kwx::onGui;
using kwx::waitFor;

namespace {

// On the program's thread: the text box with the focus, of one line or many,
// is the named one (or of that class), in a window of that name or class.
bool typingIn(const char* window, const char* box) {
  QWidget* f = QApplication::focusWidget();
  QWidget* w = QApplication::activeWindow();
  if (!f || !w || !(qobject_cast<QLineEdit*>(f) || qobject_cast<QTextEdit*>(f))) return false;
  bool inWindow = false;
  for (QWidget* p = f; p && !inWindow; p = p->parentWidget())
    inWindow = p->objectName() == window || p->inherits(window);
  return inWindow && (f->objectName() == box || f->inherits(box));
}

bool byMenu(const char* command, const char* window, const char* box) {
  keys("alt+f");
  if (!waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000)) return false;
  if (!kwx::menuTo({command})) return false;
  return waitFor([&] { return typingIn(window, box); }, 5000);
}

bool withTheKeys(kwx::Program& p, const char* window, const char* box) {
  kwx::showWindow(p, window);
  return waitFor([&] {
    QWidget* c = kwx::shownControl(window, box);
    if (c && !c->hasFocus()) c->setFocus(Qt::TabFocusReason);
    return typingIn(window, box);
  });
}

// The builder with Frequency Histogram chosen, whose box of intervals is
// then open to the keys.
bool intervals(kwx::Program& p) {
  kwx::showWindow(p, "frmGraphCustom");
  onGui([] {
    if (auto* option = qobject_cast<QAbstractButton*>(kwx::shownControl("frmGraphCustom", "optX_1"))) option->click();
  });
  return withTheKeys(p, "frmGraphCustom", "Text1");
}

// The builder's next window, Graph Setup, with a set chosen to plot.
bool graphTitle(kwx::Program& p) {
  kwx::showWindow(p, "frmGraphCustom");
  onGui([] {
    if (auto* sets = qobject_cast<QListWidget*>(kwx::shownControl("frmGraphCustom", "List1")))
      sets->item(0)->setSelected(true);
    if (auto* next = qobject_cast<QAbstractButton*>(kwx::shownControl("frmGraphCustom", "cmdNext"))) next->click();
  });
  const bool setup = waitFor([] {
    QWidget* a = QApplication::activeWindow();
    return a && a->objectName() == "frmGraphSetup";
  }, 5000);
  return setup && withTheKeys(p, "frmGraphSetup", "txtTitle");
}

QString shownText(const QPointer<QWidget>& box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->toPlainText();
  return "(gone)";
}

}  // namespace

struct AltCase {
  const char* name;
  std::function<bool(kwx::Program&)> to;  // set-up: the keys in the box
  const char* typed;                      // typed over the box's text first, if any
  const char* keys;
  const char* opens;  // "": nothing, the keys stay in the box; else the title of the
                      // menu that opens, or "QMessageBox"
};

void PrintTo(const AltCase& c, std::ostream* os) { *os << c.name; }

const AltCase kAltCases[] = {
    {"SaveReportAsNameBox",
     [](kwx::Program&) { return byMenu("Save Report As", "QFileDialog", "QLineEdit"); }, "x y", "alt+f", ""},
    {"SaveReportAsNameBoxShifted",
     [](kwx::Program&) { return byMenu("Save Report As", "QFileDialog", "QLineEdit"); }, "x y", "alt+shift+f", ""},
    // The box's own Save, by its letter: it asks before it creates the file.
    {"SaveReportAsByTheSaveButtonsLetter",
     [](kwx::Program&) { return byMenu("Save Report As", "QFileDialog", "QLineEdit"); }, "x y", "alt+s",
     "QMessageBox"},
    {"SaveProjectAsNameBox",
     [](kwx::Program&) { return byMenu("Save Project As", "frmSaveFileAs", "txtFileName"); }, "x y", "alt+f", ""},
    {"CustomGraphIntervals", intervals, "", "alt+f", ""},
    {"GraphSetupTitle", graphTitle, "x y", "alt+f", ""},
    // The main window's views: their boxes reach the menus.
    {"GoalsBoxOpensTheFileMenu", [](kwx::Program& p) { return withTheKeys(p, "frmCapacity", "txtCapYears"); }, "",
     "alt+f", "File"},
    {"GoalsBoxWithALetterNoMenuHas",
     [](kwx::Program& p) { return withTheKeys(p, "frmCapacity", "txtCapYears"); }, "", "alt+q", ""},
    {"ReportWithALetterNoMenuHas", [](kwx::Program& p) { return withTheKeys(p, "frmViewer", "rtfReport"); }, "",
     "alt+q", ""},
};

class KeysAltLetterOnX : public ::testing::TestWithParam<AltCase> {};

TEST_P(KeysAltLetterOnX, TypesIntoNoBoxAndReachesTheMenusAndControlsThatHaveIt) {
  const AltCase& c = GetParam();
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  const bool there = c.to(program);
  if (!there) kwx::shot(std::string("setup-") + c.name);
  ASSERT_TRUE(there) << kwx::focusName();
  ASSERT_EQ(keysSeen(), "");
  if (*c.typed) {
    keys("ctrl+a");
    kwx::type(c.typed);
  }
  const QPointer<QWidget> box = onGui([] { return QPointer<QWidget>(QApplication::focusWidget()); });
  const QString before = onGui([&] { return shownText(box); });
  keys(c.keys);
  kwx::shot(std::string("alt-") + c.name);
  const std::string opens = c.opens;
  if (opens.empty()) {
    EXPECT_TRUE(onGui([&] { return !QApplication::activePopupWidget() && QApplication::focusWidget() == box; }))
        << kwx::focusName();
  } else if (opens == "QMessageBox") {
    EXPECT_TRUE(waitFor(kwx::messageIsActive, 5000)) << kwx::focusName();
  } else {
    EXPECT_TRUE(waitFor([&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu && menu->title().remove('&') == QString(c.opens);
    }, 3000)) << kwx::focusName();
  }
  // The report is long: its opening, where the caret stands, says enough.
  const QString after = onGui([&] { return shownText(box); });
  EXPECT_TRUE(after == before) << "was \"" << before.left(40).toStdString() << "\", now \""
                               << after.left(40).toStdString() << "\"";
  EXPECT_EQ(keysSeen(), "");
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeysAltLetterOnX, ::testing::ValuesIn(kAltCases),
                         [](const auto& info) { return std::string(info.param.name); });
