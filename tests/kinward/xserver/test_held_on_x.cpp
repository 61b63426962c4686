// The tests' own check that the keys stay on the program's windows, against
// what the X server does with them: a keyboard that another client holds
// (a window manager's menu; here a second connection of the tests stands
// in for it) is no stray keys of the program, while a grab the program
// holds itself with no menu of its own open fails the check, as does a
// split between the program and the server with no grab, and asking
// disturbs neither.
#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <functional>
#include <string>

#include "shell/MDIForm1.h"
#include "x_session.h"

// Xlib last: its macros (Status, Bool, None) would break the headers above.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

using kwx::onGui;
using kwx::waitFor;

namespace {

// A client of its own that grabs the keyboard while it lives, as a window
// manager does while its menu is open.
class OtherClientsGrab {
 public:
  OtherClientsGrab() : d_(XOpenDisplay(nullptr)) {
    if (d_) status_ = XGrabKeyboard(d_, DefaultRootWindow(d_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (d_) XSync(d_, False);
  }
  ~OtherClientsGrab() {
    if (!d_) return;
    XUngrabKeyboard(d_, CurrentTime);
    XCloseDisplay(d_);
  }
  bool held() const { return d_ && status_ == GrabSuccess; }

 private:
  Display* d_;
  int status_ = -1;
};

// Swallows the focus events the server sends the program, and counts them:
// a program that does not hear where the server sends the keys.
class Deaf : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
    if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
    ++swallowed;
    return true;
  }
  std::atomic<int> swallowed{0};
};

std::string activeName() {
  return onGui([] {
    QWidget* a = QApplication::activeWindow();
    return a ? a->objectName().toStdString() : std::string("(none)");
  });
}

}  // namespace

// While another client holds the keyboard, the program takes none of its
// windows as active, and the X focus still names the one that had the keys:
// the check says whose the keys are, and once the grab ends they are the
// program's again.
TEST(KeysHeldOnX, AnotherClientsGrabIsNoStrayKeysOfTheProgram) {
  kwx::Program program(false);
  ASSERT_EQ(kwx::xFocusSeen(), "");
  ASSERT_EQ(kwx::keysSeen(), "");
  EXPECT_FALSE(kwx::keyboardHeldElsewhere());
  {
    OtherClientsGrab grab;
    ASSERT_TRUE(grab.held());
    // The program is told that its window lost the keys to a grab, and with
    // no window given them since, lets go of the activation.
    ASSERT_TRUE(waitFor([] { return QApplication::activeWindow() == nullptr; }, 3000)) << activeName();
    EXPECT_TRUE(kwx::keyboardHeldElsewhere());
    EXPECT_FALSE(kwx::keyboardHeldByTheProgram());
    EXPECT_EQ(kwx::xFocusAstray(), kwx::kKeysHeldElsewhere);
    EXPECT_EQ(kwx::keysAstray(), kwx::kKeysHeldElsewhere);
    // Asking took nothing from the holder and gave the program nothing.
    EXPECT_EQ(activeName(), "(none)");
    EXPECT_TRUE(kwx::keyboardHeldElsewhere());
  }
  EXPECT_EQ(kwx::xFocusSeen(), "");
  EXPECT_EQ(kwx::keysSeen(), "");
  EXPECT_FALSE(kwx::keyboardHeldElsewhere());
}

namespace {

// A grab the program takes on its main window and lets go of only when told:
// take, on the program's thread, says whether it holds the grab now.
struct ProgramsGrab {
  const char* name;
  std::function<bool(QWidget&)> take;
  std::function<void(QWidget&)> release;
};

const ProgramsGrab programsGrabs[] = {
    // A control's grab, which Qt keeps too: it sends every key to the control.
    {"ByAControl",
     [](QWidget& w) {
       w.grabKeyboard();
       return QWidget::keyboardGrabber() == &w;
     },
     [](QWidget& w) { w.releaseKeyboard(); }},
    // A grab on the server alone, by the window, that Qt's controls know nothing of.
    {"ByItsWindowOnTheServer", [](QWidget& w) { return w.windowHandle()->setKeyboardGrabEnabled(true); },
     [](QWidget& w) { w.windowHandle()->setKeyboardGrabEnabled(false); }},
};

void PrintTo(const ProgramsGrab& g, std::ostream* os) { *os << g.name; }

class KeysHeldByTheProgramOnX : public testing::TestWithParam<ProgramsGrab> {};

}  // namespace

// A grab the program took with no menu of its own open is no other
// client's, with a window manager or none: the check fails, names it as the
// program's, and keeps failing while it lasts; once let go, the keys are
// where the keeper sees them.
TEST_P(KeysHeldByTheProgramOnX, ItsOwnGrabWithNoMenuOpenFailsTheCheck) {
  const ProgramsGrab& grab = GetParam();
  kwx::Program program(false);
  ASSERT_EQ(kwx::keysSeen(), "");
  EXPECT_FALSE(kwx::keyboardHeldByTheProgram());
  ASSERT_TRUE(onGui([&] { return grab.take(*program.main); }));
  kwx::settle();
  EXPECT_TRUE(kwx::keyboardHeldByTheProgram());
  EXPECT_FALSE(kwx::keyboardHeldElsewhere());
  const auto programs = [](const std::string& why) { return why.rfind(kwx::kKeysGrabbedByTheProgram, 0) == 0; };
  EXPECT_PRED1(programs, kwx::xFocusAstray());
  EXPECT_PRED1(programs, kwx::keysAstray());
  EXPECT_PRED1(programs, kwx::keysSeen());
  onGui([&] { grab.release(*program.main); });
  EXPECT_EQ(kwx::keysSeen(), "");
  EXPECT_FALSE(kwx::keyboardHeldByTheProgram());
}

INSTANTIATE_TEST_SUITE_P(Grabs, KeysHeldByTheProgramOnX, testing::ValuesIn(programsGrabs),
                         [](const testing::TestParamInfo<ProgramsGrab>& i) { return std::string(i.param.name); });

// With no grab, the X focus given by the server alone to a window of the
// program that the program does not take as active (it did not hear of it)
// fails the check, and keeps failing it: asking sends the program nothing
// that would mend the split.
TEST(KeysHeldOnX, ASplitWithNoGrabStillFailsTheCheckAndAskingMendsNothing) {
  kwx::Program program(false);
  // A second window of the program on show, beside the main window that
  // keeps the keys.
  QWidget* second = onGui([] {
    auto* w = new QWidget(nullptr, Qt::Window);
    w->setObjectName("second");
    w->setWindowTitle("Second");
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setGeometry(500, 350, 200, 120);
    w->show();
    return w;
  });
  const unsigned long secondId = onGui([&] { return static_cast<unsigned long>(second->winId()); });
  ASSERT_TRUE(waitFor([&] { return !kwx::placedNow(secondId).area.isEmpty(); }, 3000));
  kwx::giveXFocus(program.main);
  ASSERT_EQ(kwx::xFocusSeen(), "");
  ASSERT_EQ(activeName(), "MDIForm1");

  auto* deaf = new Deaf;
  onGui([&] { qApp->installNativeEventFilter(deaf); });
  kwx::giveXFocus(second);
  ASSERT_TRUE(waitFor([&] { return deaf->swallowed.load() > 0; }, 3000)) << "the server moved no focus";
  kwx::settle();
  deaf->swallowed = 0;

  const std::string split = "the X focus is on second \"Second\", which the program does not take as active";
  EXPECT_FALSE(kwx::keyboardHeldElsewhere());
  EXPECT_EQ(kwx::xFocusAstray(), split);
  EXPECT_EQ(kwx::keysAstray(), split);
  const std::string waited = kwx::xFocusSeen(500);
  EXPECT_EQ(waited.rfind(split, 0), 0u) << waited;
  kwx::settle();
  EXPECT_EQ(deaf->swallowed.load(), 0) << "asking sent the program focus events";
  EXPECT_EQ(activeName(), "MDIForm1");

  onGui([&] {
    qApp->removeNativeEventFilter(deaf);
    delete deaf;
  });
  kwx::giveXFocus(program.main);
  EXPECT_EQ(kwx::xFocusSeen(), "");
  onGui([&] { delete second; });
  kwx::settle();
}
