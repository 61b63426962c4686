// The driver of the tests that send keys through a real X server. The tests
// run on a thread of their own (see x_main.cpp); they reach the program's
// objects only through onGui, which runs on the program's thread,
// and send keys only through the X server (XTest), as a keyboard does.
#pragma once

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "testsupport.h"

class MDIForm1;
class QApplication;

namespace kwx {

// The program's thread object (qApp), for the calls below.
QObject* gui();

// How many times longer than on an idle machine the program may take now:
// the sanitized build's checks make it about three times slower, and a
// machine with more work ready to run than processors gives each its share
// (as the program's thread finds it: its waits for a processor count too).
// Every deadline below is scaled by it, and so are those the tests give:
// a deadline is there so that no wait is endless, never to time the
// program. A pause that stands for a keeper's timing (a double click's) is
// not.
double slowness();
int scaled(int ms);

// How long onGui waits for the program to answer (scaled) before it ends
// the run, and what it prints first (on the tests' thread): a test that
// drives the program by chance says how to drive it there again.
inline int answerSeconds = 60;
inline std::function<void()> onNoAnswer;
[[noreturn]] void noAnswer(int ms);

// Runs f on the program's thread, in whatever event loop runs there (a
// modal window's too), and returns its value. A program that answers no
// more within answerSeconds ends the run: nothing after it could be trusted.
template <class F>
auto onGui(F f) -> decltype(f()) {
  using R = decltype(f());
  auto done = std::make_shared<std::promise<R>>();
  std::future<R> result = done->get_future();
  QMetaObject::invokeMethod(
      gui(),
      [f = std::move(f), done]() mutable {
        if constexpr (std::is_void_v<R>) {
          f();
          done->set_value();
        } else {
          done->set_value(f());
        }
      },
      Qt::QueuedConnection);
  const int ms = scaled(answerSeconds * 1000);
  if (result.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready) noAnswer(ms);
  return result.get();
}

// Sends keys through the X server, as xdotool names them: chords apart by
// spaces, each a key name ("Tab", "Return", "Escape", "space", "Down",
// "Menu", "F4", "d") after its modifiers ("ctrl+", "alt+", "shift+"). The
// program takes each chord before the next is sent, as a keeper's hands
// leave it time to: its key events have reached the program (or three seconds,
// scaled, have gone by, for keys that go to no window of it), and it has
// done what it does with them.
void keys(const std::string& chords);

// Types text letter by letter.
void type(const std::string& text);

// Lets the program take what has been sent to it.
void settle();

// Waits up to ms (scaled) for cond, asked on the program's thread.
bool waitFor(const std::function<bool()>& cond, int ms = 10000);

// What keysAstray and xFocusAstray say while another client holds the
// keyboard: the keys go to it, whatever the X focus names, and the program
// rightly takes none of its windows as active meanwhile. It is no fault of
// the program; a window manager's menu, the usual holder, closes on Escape.
inline const std::string kKeysHeldElsewhere =
    "another client holds the keyboard (a window manager's menu): the keys go to it, not to the program";

// How keysAstray and xFocusAstray begin while the program holds the
// keyboard grabbed with no menu of its own open: a grab it took and never
// let go of. The keys go to the window that holds the grab, whatever the
// keeper sees, until the program lets go; no key of the keeper's ends it.
inline const std::string kKeysGrabbedByTheProgram =
    "the program holds the keyboard grabbed with no menu of its own open";

// Whether a client other than the program holds the keyboard grabbed, as a
// window manager does while its menu is open. The server does not say who
// holds a grab, but it answers a client that the keyboard is already
// grabbed only when another client holds it: asked by a grab that can never
// succeed (on a window of the tests' own that is never on show), once on
// the tests' connection and once on the program's, so that asking disturbs
// neither the program nor the focus. Not while a menu of the program is
// open, which holds the keyboard itself.
bool keyboardHeldElsewhere();

// Whether the program holds the keyboard grabbed while no menu of it is
// open: on the server, as the same two questions find, or in Qt, which
// sends every key to the control that grabbed it.
bool keyboardHeldByTheProgram();

// Empty when the keys go where the keeper sees them: the X focus is on a
// window of the program on show, which is the program's active window, and
// the control with the focus is a visible, enabled control of it (or a menu
// is open). kKeysHeldElsewhere while another client holds the keyboard;
// kKeysGrabbedByTheProgram, and what Qt knows of the grab, while the
// program holds it with no menu open. Else what is wrong.
std::string keysAstray();

// Waits up to three seconds (scaled) for the keys to come to where the
// keeper sees them (a window manager hands the focus on in its own time,
// and lets go of the keyboard it held for a while); empty then, else what is
// still wrong.
std::string keysSeen();

// The part of keysAstray that the X server decides: empty when the X focus
// is on a window of the program on show that the program takes as active
// (or a menu of it is open), whatever control of it has the keys;
// kKeysHeldElsewhere and kKeysGrabbedByTheProgram as keysAstray says them.
std::string xFocusAstray();

// Waits up to ms (scaled) for xFocusAstray to be empty; empty then, else
// what is still wrong.
std::string xFocusSeen(int ms = 3000);

// Clicks a button of the pointer (1 left, 2 middle, 3 right) at a point of
// the screen through the X server, as a mouse does: `clicks` times in quick
// succession (2: a double click); the program takes it before this returns.
void clickAt(const QPoint& onScreen, int clicks = 1, int button = 1);

// A double click at a point of the screen, as clickAt(onScreen, 2) sends
// it, but that where a window manager runs, its second click is left out
// when the first opened a window that the window manager frames: the frame
// may come to stand over the point before the second click, and a click on
// it is the window manager's (on its window menu's icon, it opens the menu,
// which holds the keys). There the second click comes once the program has
// taken the first and shown what it shows for it, or at the latest a fifth
// of a second after the first (not scaled: a keeper's double click), so
// that it stays the second of a double click. Returns whether it was sent.
bool doubleClickAt(const QPoint& onScreen);

// Where a window of the program stands on the screen as the X server has it
// now, not as the program last heard: its own area, and its area with the
// window manager's frame (the same with none). Both empty while the server
// does not show it.
struct Placed {
  QRect area;
  QRect frame;
};
Placed placedNow(unsigned long window);

// Empty once what the program last opened or closed has come to rest on the
// screen: every window it shows is on the X server's screen, and the X focus
// is on the foremost of them that takes the keys, which the program takes as
// active (or a menu of it is open). Else what is still on its way. The
// program asks for a window's keys once the server has put it up, and a
// window manager hands them over in its own time: until then, the keys the
// tests send next go to the window the new one covers.
std::string windowsUnsettled();

// Waits up to ms (scaled) for windowsUnsettled to be empty on two looks in a
// row (a look runs on the program's thread after what it had queued, so
// what it had set off by then has run too); empty then, else what is still
// on its way.
std::string windowsSettled(int ms = 3000);

// A picture of the whole screen in $KWX_SHOTS/<name>.png, when that is set:
// for a look at what a test saw.
void shot(const std::string& name);

// In the open menu, Down until the entry with the path's first caption is
// highlighted, then Return; so on along the path into its submenus. False
// when a menu has no such entry.
bool menuTo(const std::vector<std::string>& path);

// The control on show named `control` (or of that class) in the window
// named `window`, a window of its own or one of the main window's client
// area. On the program's thread.
QWidget* shownControl(const std::string& window, const std::string& control);

// On the program's thread: a message box is the modal window on show and
// the active window. A window manager gives a new window the keys in its
// own time, and a key sent before goes to the window beneath.
bool messageIsActive();

// The object name of the control with the focus and of its window, as
// "window/control"; "(none)" parts where there is none.
std::string focusName();

// The program as main() composes it, with its real message boxes, with a
// copy of the sample in root; the okapi sample open unless asked otherwise.
// With ownFolder, the whole program folder is root (its executables and
// libraries linked, the rest copied), so that nothing the program writes
// reaches the build's folder.
struct Program {
  kwtest::TempDir root;
  QPointer<MDIForm1> main;
  bool opened = false;
  explicit Program(bool open = true, bool ownFolder = false);
  ~Program();
};

}  // namespace kwx

namespace kwx {

// Set-up: a window of the program shown as its command shows it, and made
// the active one.
void showWindow(Program& p, const char* name);

// Closes the program's active window as a window manager's close box does:
// the window is asked to delete itself through the X server.
void closeByWindowManager();

// Gives the X focus to a top-level window of the program by the X server
// alone, as a window manager does on a click: whatever the program holds
// meanwhile. With no window manager, a request for the keys that the program
// makes next carries the time of its last event, before this, and the server
// refuses it.
void giveXFocus(QWidget* window);

// Whether a window manager runs on the display.
bool windowManagerRuns();

// Moves a top-level window of the program so that its frame's top left
// corner is at onScreen, as the keeper's drag does: through the window
// manager where one runs, else by the X server alone.
void moveAsTheKeeper(QWidget* window, const QPoint& onScreen);

// Clicks the close box on the frame of the named window of the client area.
// False when the window is not on show or its close box is out of sight.
bool clickCloseBox(const char* window);

// The point of the close button on the window manager's frame of a top-level
// window of the program, as the X server has the frame now: the window
// manager's theme puts it at the right end of the title bar, which is as
// high as the frame reaches above the window's own area. Nothing where no
// window manager frames the window, it is not on show, or another window
// stands over the button.
std::optional<QPoint> frameCloseBoxAt(unsigned long window);

// Clicks the close button on the window manager's frame of a top-level
// window of the program, as the keeper's mouse does. False when it has none.
bool clickFrameCloseBox(QWidget* window);

// A click at a point, and chords as keys() names them, sent through the X
// server at once, waiting neither for the program to take them nor for
// anything it does: the keeper's quick hands while the program is busy. The
// caller lets the program take them.
void clickAtOnce(const QPoint& onScreen);
void keysAtOnce(const std::string& chords);

}  // namespace kwx
