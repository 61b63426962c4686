// The stacked dialogs on a real X server, with and without a window
// manager: a dialog's command clicked again brings the open one forward, and
// a click outside the stack or on a lower dialog leaves the topmost dialog
// active, with every key typed, and the program at rest. The main window
// stays where the keeper moves it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "create/frmCreateFolder.h"
#include "create/frmSetFolder.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "x_session.h"

using kwx::focusName;
using kwx::keys;
using kwx::keysSeen;
using kwx::onGui;
using kwx::waitFor;

namespace {

// On the program's thread: the window of the kind on show, if one is.
template <class W>
W* shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
  return nullptr;
}

template <class W>
int howManyShown() {
  return onGui([] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<W*>(w) && w->isVisible()) ++n;
    return n;
  });
}

template <class W>
bool activeIs() {
  W* w = shown<W>();
  return w && QApplication::activeWindow() == w;
}

// Counts, while it lives, how often a window of the program is made active
// and how often the stack is brought forward (its beep).
class Unrest : public QObject {
 public:
  explicit Unrest(MDIForm1& main) {
    qApp->installEventFilter(this);
    main.dialogStack().setBeep([this] { ++reshows; });
  }
  int activations = 0;
  int reshows = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      ++activations;
    return false;
  }
};

// The activations and reshows in a second of rest, once what was sent has
// been taken: a program at rest has none.
std::string unrestInASecond(kwx::Program& p) {
  auto* unrest = onGui([&] { return new Unrest(*p.main); });
  kwx::settle();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  onGui([&] { unrest->activations = unrest->reshows = 0; });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string seen = onGui([&] {
    std::string s;
    if (unrest->activations) s += std::to_string(unrest->activations) + " activations ";
    if (unrest->reshows) s += std::to_string(unrest->reshows) + " reshows";
    p.main->dialogStack().setBeep([] {});
    delete unrest;
    return s;
  });
  return seen;
}

// On the program's thread: a point of `target`'s area on the screen where a
// click lands on it (not on a window above it), and on nothing that acts: the
// area itself or a plain label in it.
std::optional<QPoint> quietPointOn(QWidget* target) {
  const QRect area(target->mapToGlobal(QPoint(0, 0)), target->size());
  for (int y = area.top() + 4; y < area.bottom(); y += 6)
    for (int x = area.left() + 4; x < area.right(); x += 6) {
      QWidget* at = QApplication::widgetAt(x, y);
      if (!at || at->window() != target->window()) continue;
      if (at == target || (qobject_cast<QLabel*>(at) && target->isAncestorOf(at) &&
                           !(qobject_cast<QLabel*>(at)->textInteractionFlags() & Qt::LinksAccessibleByMouse)))
        return QPoint(x, y);
    }
  return std::nullopt;
}

// On the program's thread: the centre of a control on the screen.
QPoint centreOf(QWidget* control) { return control->mapToGlobal(control->rect().center()); }

// Set-up: File > Save Project As by keys, on the open sample.
bool toSaveAs(kwx::Program& p) {
  if (!p.opened) return false;
  keys("alt+f");
  if (!kwx::menuTo({"Save Project As"})) return false;
  return waitFor([] { return activeIs<frmSaveFileAs>(); }, 5000);
}

// The keys from here on reach Create Folder's name box whole.
void typedIntoCreateFolder() {
  ASSERT_EQ(keysSeen(), "");
  onGui([] {
    if (frmCreateFolder* w = shown<frmCreateFolder>()) w->txtCreate->clear();
  });
  kwx::type("abcdef");
  EXPECT_EQ(onGui([] {
              frmCreateFolder* w = shown<frmCreateFolder>();
              return w ? w->txtCreate->text().toStdString() : std::string("(no Create Folder)");
            }),
            "abcdef");
}

}  // namespace

// ------------------------------------------------------------ one window at a time

// "Create Folder" clicked twice, by a double click or again a second later
// on the window below the one it opened, opens one Create Folder window,
// which keeps the keys; the program rests.
TEST(StackOnX, CreateFolderClickedTwiceOpensOneWindow) {
  for (const bool apart : {false, true}) {
    SCOPED_TRACE(apart ? "two clicks a second apart" : "a double click");
    kwx::Program program;
    ASSERT_TRUE(toSaveAs(program)) << focusName();
    const QPoint button = onGui([] { return centreOf(shown<frmSaveFileAs>()->cmdCreateFolder); });
    kwx::clickAt(button, apart ? 1 : 2);
    ASSERT_TRUE(waitFor([] { return activeIs<frmCreateFolder>(); }, 5000)) << focusName();
    if (apart) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      ASSERT_TRUE(onGui([&] {
        auto* at = QApplication::widgetAt(button);
        return at && at == shown<frmSaveFileAs>()->cmdCreateFolder;
      })) << "the button is under the window it opened";
      kwx::clickAt(button);
      EXPECT_TRUE(waitFor([] { return activeIs<frmCreateFolder>(); }, 3000)) << focusName();
    }
    kwx::settle();
    kwx::shot(apart ? "create-folder-clicked-again" : "create-folder-double-clicked");
    EXPECT_EQ(howManyShown<frmCreateFolder>(), 1);
    EXPECT_EQ(onGui([&] { return program.main->dialogStack().top(); }), 1);
    EXPECT_EQ(unrestInASecond(program), "");
    EXPECT_TRUE(onGui([] { return activeIs<frmCreateFolder>(); })) << focusName();
    typedIntoCreateFolder();
  }
}

// ------------------------------------------------------------ a click outside the topmost dialog

namespace {

// Set-up: the guided new-project form as guided mode shows it, Browse for
// its folder, then Create Folder there: three stacked dialogs.
bool toGuidedCreateFolder(kwx::Program& p) {
  kwx::showWindow(p, "frmWizardCreate");
  const std::optional<QPoint> browse = onGui([&]() -> std::optional<QPoint> {
    QWidget* form = p.main->window("frmWizardCreate", false);
    auto* b = form ? form->findChild<QPushButton*>("cmdBrowse") : nullptr;
    if (!b || !b->isVisible()) return std::nullopt;
    return centreOf(b);
  });
  if (!browse) return false;
  kwx::clickAt(*browse);
  if (!waitFor([] { return activeIs<frmSetFolder>(); }, 5000)) return false;
  kwx::clickAt(onGui([] { return centreOf(shown<frmSetFolder>()->cmdCreateFolder); }));
  return waitFor([] { return activeIs<frmCreateFolder>(); }, 5000);
}

// Set-up: File > Save Project As, then Create Folder there: two stacked
// dialogs.
bool toSaveAsCreateFolder(kwx::Program& p) {
  if (!toSaveAs(p)) return false;
  kwx::clickAt(onGui([] { return centreOf(shown<frmSaveFileAs>()->cmdCreateFolder); }));
  return waitFor([] { return activeIs<frmCreateFolder>(); }, 5000);
}

}  // namespace

struct OutsideClick {
  const char* name;
  bool project;                                 // with the sample open
  std::function<bool(kwx::Program&)> stack;     // set-up: the stacked dialogs
  std::function<QWidget*(kwx::Program&)> where; // what the keeper clicks
  int depth;                                    // the stack's top slot
};

void PrintTo(const OutsideClick& c, std::ostream* os) { *os << c.name; }

QWidget* greyArea(kwx::Program& p) { return p.main->mdiArea()->viewport(); }

const OutsideClick kOutsideClicks[] = {
    {"SaveAsThenCreateFolderOnTheMainWindow", true, toSaveAsCreateFolder, greyArea, 1},
    {"SaveAsThenCreateFolderOnSaveAs", true, toSaveAsCreateFolder,
     [](kwx::Program&) -> QWidget* { return shown<frmSaveFileAs>(); }, 1},
    {"GuidedThenSetFolderThenCreateFolderOnTheMainWindow", false, toGuidedCreateFolder, greyArea, 2},
    {"GuidedThenSetFolderThenCreateFolderOnSetFolder", false, toGuidedCreateFolder,
     [](kwx::Program&) -> QWidget* { return shown<frmSetFolder>(); }, 2},
};

class ClickOutsideTheTopmostOnX : public ::testing::TestWithParam<OutsideClick> {};

// Clicked twice, a second apart: the topmost dialog ends active and stays
// so, the program rests, and the keys typed reach it whole.
TEST_P(ClickOutsideTheTopmostOnX, LeavesTheTopmostActiveTheProgramAtRestAndTheKeysWhole) {
  const OutsideClick& c = GetParam();
  kwx::Program program(c.project);
  ASSERT_TRUE(!c.project || program.opened);
  const bool stacked = c.stack(program);
  if (!stacked) kwx::shot(std::string("setup-") + c.name);
  ASSERT_TRUE(stacked) << focusName();
  ASSERT_EQ(onGui([&] { return program.main->dialogStack().top(); }), c.depth);
  for (int click = 0; click < 2; ++click) {
    const std::optional<QPoint> at = onGui([&] { return quietPointOn(c.where(program)); });
    if (!at) kwx::shot(std::string("nowhere-") + c.name);
    ASSERT_TRUE(at) << "no point of it to click on show";
    kwx::clickAt(*at);
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  kwx::shot(std::string("clicked-") + c.name);
  EXPECT_TRUE(waitFor([] { return activeIs<frmCreateFolder>(); }, 3000)) << focusName();
  EXPECT_EQ(unrestInASecond(program), "");
  EXPECT_TRUE(onGui([] { return activeIs<frmCreateFolder>(); })) << focusName();
  EXPECT_EQ(howManyShown<frmCreateFolder>(), 1);
  typedIntoCreateFolder();
}

INSTANTIATE_TEST_SUITE_P(Stacks, ClickOutsideTheTopmostOnX, ::testing::ValuesIn(kOutsideClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a menu opened as the stack comes back

namespace {

// Opens the main window's first menu the moment the watched dialog loses
// the activation, once: as the press of a click on the menu's title comes
// right after the window manager gave the main window the keys for it, and
// so right after the dialog asked for them back.
class MenuOnDeactivation : public QObject {
 public:
  explicit MenuOnDeactivation(MDIForm1& main) : main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowDeactivate) return false;
    watched->removeEventFilter(this);
    QMenuBar* bar = main_.menuBar();
    for (QAction* a : bar->actions())
      if (a->isVisible() && a->isEnabled() && a->menu()) {
        bar->setActiveAction(a);
        break;
      }
    return false;
  }

 private:
  MDIForm1& main_;
};

}  // namespace

// Save File As comes back to the front when the keeper clicks the main
// window's File menu, and asks the window manager for the keys; the answer
// comes while the menu is open. Once Escape has closed the menu, the program
// takes Save File As as active, where the server sends the keys, at rest.
TEST(StackOnX, SaveAsBackAsAMenuOfTheMainWindowOpensHasTheKeysOnceItCloses) {
  if (!kwx::windowManagerRuns()) GTEST_SKIP() << "the answer of a window manager";
  kwx::Program program;
  ASSERT_TRUE(toSaveAs(program)) << focusName();
  onGui([&] { shown<frmSaveFileAs>()->installEventFilter(new MenuOnDeactivation(*program.main)); });
  kwx::giveXFocus(program.main);
  ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000)) << focusName();
  kwx::settle();
  keys("Escape");
  ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
  EXPECT_EQ(kwx::xFocusSeen(), "");
  EXPECT_TRUE(waitFor([] { return activeIs<frmSaveFileAs>(); }, 3000)) << focusName();
  EXPECT_EQ(unrestInASecond(program), "");
  EXPECT_EQ(keysSeen(), "");
}

// ------------------------------------------------------------ the keeper's move

// Moved partly off the screen by the keeper, the main window stays there.
TEST(ScreenOnX, TheMainWindowStaysWhereTheKeeperMovesIt) {
  kwx::Program program(false);
  // Framed by the window manager, where one runs, and fitted as it was.
  ASSERT_TRUE(waitFor([&] {
    return program.main->isVisible() &&
           program.main->screen()->availableGeometry().contains(program.main->frameGeometry());
  }));
  kwx::settle();
  const QPoint to(300, 250);
  kwx::moveAsTheKeeper(program.main, to);
  // Where the frame is taken to lie depends a little on the window manager's
  // reading of the move and on Qt's of the frame.
  const auto near = [&] {
    const QRect f = program.main->frameGeometry();
    return (f.topLeft() - to).manhattanLength() <= 30 &&
           !program.main->screen()->availableGeometry().contains(f);
  };
  const auto at = [&] {
    return onGui([&] {
      const QRect f = program.main->frameGeometry();
      return "at " + std::to_string(f.x()) + "," + std::to_string(f.y());
    });
  };
  EXPECT_TRUE(waitFor(near, 3000)) << at();
  // And it is not pulled back later.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kwx::settle();
  EXPECT_TRUE(onGui(near)) << at();
}
