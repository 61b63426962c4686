// What a keeper who works by keyboard alone sees on a real X server: the
// control that has the keys wears the plain focus frame also where the
// control shows none of its own (a text box of many lines, an empty list or
// table, the menu bar once Escape has closed its menu), and the arrow keys
// choose the option they bring the frame to in every group of option
// buttons. The pictures are what the screen shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "focus_marks.h"
#include "shell/MDIForm1.h"
#include "x_session.h"

using kwx::focusName;
using kwx::keys;
using kwx::keysSeen;
using kwx::onGui;
using kwx::waitFor;

namespace {

bool hasKeys(const std::string& window, const std::string& control) {
  return onGui([&] {
    QWidget* c = kwx::shownControl(window, control);
    return c && QApplication::focusWidget() == c;
  });
}

// Tab, at most `most` times, until the control has the keys.
bool tabTo(const std::string& window, const std::string& control, int most = 30) {
  for (int i = 0; i < most; ++i) {
    if (hasKeys(window, control)) return true;
    keys("Tab");
  }
  return hasKeys(window, control);
}

// Set-up: the control given the keys, as a click would.
bool giveKeys(const std::string& window, const std::string& control) {
  return waitFor([&] {
    QWidget* c = kwx::shownControl(window, control);
    if (!c) return false;
    c->setFocus(Qt::TabFocusReason);
    return QApplication::focusWidget() == c;
  });
}

struct Picture {
  QImage image;
  QColor text;
};

// What the screen shows of the control.
Picture onScreen(const std::string& window, const std::string& control) {
  return onGui([&] {
    // The repaints the program has asked for reach the screen first: they
    // wait behind any other event, so no pause would be sure to see them
    // on a busy machine.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QWidget* c = kwx::shownControl(window, control);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!c || !screen) return Picture{};
    const QPoint at = c->mapToGlobal(QPoint(0, 0));
    return Picture{screen->grabWindow(0, at.x(), at.y(), c->width(), c->height()).toImage(),
                   c->palette().color(QPalette::WindowText)};
  });
}

}  // namespace

// ------------------------------------------------------------ every focus is seen

struct Resting {
  const char* name;
  std::function<bool(kwx::Program&)> reach;  // by keys, after any set-up
  const char* window;
  const char* control;
  const char* away;  // keys that take the keys elsewhere
};

void PrintTo(const Resting& r, std::ostream* os) { *os << r.name; }

bool helpMenu(const std::string& entry) {
  keys("alt+h");
  return kwx::menuTo({entry});
}

const Resting kResting[] = {
    // About opens with the keys in its citation box.
    {"AboutCitation", [](kwx::Program&) { return helpMenu("About"); }, "frmAbout", "txtCite", "Tab"},
    {"HelpText", [](kwx::Program&) { return helpMenu("Help") && tabTo("frmHelp", "rtfHelp"); }, "frmHelp",
     "rtfHelp", "Tab"},
    {"GlossaryDefinition", [](kwx::Program&) { return helpMenu("Definition") && tabTo("FormDef", "Text2"); },
     "FormDef", "Text2", "Tab"},
    // The report shows at most a caret.
    {"Report",
     [](kwx::Program& p) {
       kwx::showWindow(p, "frmViewer");
       return tabTo("frmViewer", "rtfReport");
     },
     "frmViewer", "rtfReport", "ctrl+Tab"},
    // Up from the sample's folder to one with no project in it.
    {"EmptyFileList",
     [](kwx::Program&) {
       keys("alt+f");
       if (!kwx::menuTo({"Open Project"})) return false;
       // The sample's project is kept as it is: No to saving it.
       // Once it has the keys: a window manager gives them in its own time.
       if (waitFor(kwx::messageIsActive, 3000)) keys("Tab Return");
       if (!tabTo("frmProjectFileOpen", "Dir1")) return false;
       keys("BackSpace");
       return tabTo("frmProjectFileOpen", "File1");
     },
     "frmProjectFileOpen", "File1", "Tab"},
    // Every living animal of the sample is selected.
    {"EmptyUnselected",
     [](kwx::Program& p) {
       onGui([&] { p.main->geneticsCalls().readSelectionData(); });
       kwx::showWindow(p, "frmSelection");
       return giveKeys("frmSelection", "cmdAcceptSelect") && tabTo("frmSelection", "VSCullOut");
     },
     "frmSelection", "VSCullOut", "Tab"},
    // Escape closes the menu and leaves the keys in the menu bar.
    {"MenuBarAfterEscape",
     [](kwx::Program&) {
       keys("alt+f Escape");
       return true;
     },
     "MDIForm1", "QMenuBar", "Escape"},
};

class KeysRestingPlace : public ::testing::TestWithParam<Resting> {};

// The control that has the keys wears a frame in its text colour, which
// goes with the keys.
TEST_P(KeysRestingPlace, WearsThePlainFocusFrame) {
  const Resting& r = GetParam();
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  const bool reached = r.reach(program);
  // A window the last key opened gets the keys from a window manager in its
  // own time: until then they are still in the window beneath.
  EXPECT_EQ(kwx::windowsSettled(), "") << "once reached";
  kwx::shot(std::string("reached-") + r.name);
  ASSERT_TRUE(reached && hasKeys(r.window, r.control)) << focusName();
  EXPECT_EQ(keysSeen(), "");
  const Picture focused = onScreen(r.window, r.control);
  keys(r.away);
  ASSERT_FALSE(hasKeys(r.window, r.control)) << "the keys stayed";
  EXPECT_EQ(keysSeen(), "") << "after " << r.away;
  const Picture plain = onScreen(r.window, r.control);
  ASSERT_FALSE(focused.image.isNull() || plain.image.isNull());
  QRect frame;
  EXPECT_TRUE(kwtest::framedIn(focused.image, plain.image, focused.text, &frame))
      << "marked in the text colour: " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
      << frame.height() << " of " << focused.image.width() << "x" << focused.image.height();
  EXPECT_GE(kwtest::plainlyChanged(focused.image, plain.image), 2 * (frame.width() + frame.height()))
      << "no plain frame";
  if (const char* dir = std::getenv("KWX_SHOTS")) {
    focused.image.save(QString("%1/focused-%2.png").arg(dir, r.name));
    plain.image.save(QString("%1/plain-%2.png").arg(dir, r.name));
  }
}

INSTANTIATE_TEST_SUITE_P(Places, KeysRestingPlace, ::testing::ValuesIn(kResting),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ option buttons choose alike

struct OptionGroup {
  const char* name;
  std::function<bool(kwx::Program&)> open;
  const char* window;
  std::vector<const char*> options;  // from the top down
};

void PrintTo(const OptionGroup& g, std::ostream* os) { *os << g.name; }

bool openRepresentation(kwx::Program&) {
  keys("alt+g");
  return kwx::menuTo({"Genetics", "Founder Data", "Representation"}) &&
         waitFor([] { return kwx::shownControl("frmGraphSetup", "optGraphType_0") != nullptr; });
}

bool openGoals(kwx::Program& p) {
  kwx::showWindow(p, "frmCapacity");
  return waitFor([] { return kwx::shownControl("frmCapacity", "optCapSingle0") != nullptr; });
}

bool openCustom(kwx::Program&) {
  keys("alt+g");
  return kwx::menuTo({"Custom"}) && waitFor([] { return kwx::shownControl("frmGraphCustom", "optX_0") != nullptr; });
}

const OptionGroup kOptionGroups[] = {
    {"GraphType", openRepresentation, "frmGraphSetup", {"optGraphType_0", "optGraphType_1"}},
    {"Legend", openRepresentation, "frmGraphSetup", {"optLegend_0", "optLegend_1", "optLegend_2"}},
    {"Style", openRepresentation, "frmGraphSetup", {"optStyle_0", "optStyle_1", "optStyle_2"}},
    {"PlotAgainst", openCustom, "frmGraphCustom", {"optX_0", "optX_1", "optX_3", "optX_2"}},
    {"GoalForm", openGoals, "frmCapacity", {"optCapSingle0", "optCapSingle1"}},
};

class KeysOptionButtons : public ::testing::TestWithParam<OptionGroup> {};

// Down and Up choose each option they bring the frame to, from the first of
// the group down and back, also where the frame starts on an option that is
// not chosen (Tab brings it to the first of a group whatever is chosen).
TEST_P(KeysOptionButtons, TheArrowKeysChooseTheOptionTheyComeTo) {
  const OptionGroup& g = GetParam();
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  ASSERT_TRUE(g.open(program)) << focusName();
  // Set-up: the last option chosen, and the frame on the first.
  const std::string last = g.options.back();
  ASSERT_TRUE(onGui([&] {
    auto* b = qobject_cast<QAbstractButton*>(kwx::shownControl(g.window, last));
    if (b) b->click();
    return b && b->isChecked();
  }));
  ASSERT_TRUE(giveKeys(g.window, g.options.front()));
  const auto chosen = [&](const char* option) {
    return onGui([&] {
      auto* b = qobject_cast<QAbstractButton*>(kwx::shownControl(g.window, option));
      return b && b->isChecked();
    });
  };
  const int n = static_cast<int>(g.options.size());
  for (int i = 1; i < n; ++i) {
    keys("Down");
    EXPECT_TRUE(hasKeys(g.window, g.options[i])) << "Down " << i << ": " << focusName();
    EXPECT_TRUE(chosen(g.options[i])) << "Down " << i << " did not choose " << g.options[i];
  }
  for (int i = n - 2; i >= 0; --i) {
    keys("Up");
    EXPECT_TRUE(hasKeys(g.window, g.options[i])) << "Up to " << i << ": " << focusName();
    EXPECT_TRUE(chosen(g.options[i])) << "Up did not choose " << g.options[i];
  }
  EXPECT_EQ(keysSeen(), "");
}

INSTANTIATE_TEST_SUITE_P(Groups, KeysOptionButtons, ::testing::ValuesIn(kOptionGroups),
                         [](const auto& info) { return std::string(info.param.name); });
