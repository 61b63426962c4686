#include "x_session.h"


#include <QApplication>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "genetics/GenesWorkspace.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectSession.h"
#include "shell/StartUp.h"
#include "shell/frmIntro.h"

// Xlib last: its macros (Status, Bool, None) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace kwx {

namespace {

// The tests' own connection to the server, on the tests' thread.
Display* display() {
  static Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no X display\n");
    std::_Exit(3);
  }
  return d;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

KeyCode codeOf(const std::string& name, bool& shifted) {
  Display* d = display();
  static const std::pair<const char*, const char*> aliases[] = {
      {"Enter", "Return"}, {"Esc", "Escape"}, {"Space", "space"}, {"BackSpace", "BackSpace"}};
  std::string n = name;
  for (const auto& [alias, real] : aliases)
    if (n == alias) n = real;
  KeySym sym = XStringToKeysym(n.c_str());
  if (sym == NoSymbol && n.size() == 1) sym = static_cast<unsigned char>(n[0]);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) {
    std::fprintf(stderr, "no key for \"%s\"\n", name.c_str());
    std::_Exit(3);
  }
  shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
  return code;
}

// What the program has taken from the server of what the tests send: its
// key events and its pointer's button events, counted on the program's
// thread as they reach it. A fixed pause after sending is not enough on a
// busy machine: the program may read the events only seconds later, after
// the tests have looked for what they should have done.
class Arrivals : public QAbstractNativeEventFilter {
 public:
  explicit Arrivals(int inputOpcode) : inputOpcode_(inputOpcode) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
      case XCB_KEY_PRESS: case XCB_KEY_RELEASE: ++keys; break;
      case XCB_BUTTON_RELEASE: ++coreReleases; break;
      case XCB_GE_GENERIC: {
        // The pointer's buttons come by the input extension (a release is
        // its event type 5) or by the core protocol; by the extension once
        // for each device the program listens to (the pointer and the one
        // the server's test requests drive), named by the device number
        // that follows the event type.
        const auto* g = static_cast<const xcb_ge_generic_event_t*>(message);
        if (inputOpcode_ < 0 || g->extension != inputOpcode_ || g->event_type != 5) break;
        std::uint16_t device = 0;
        std::memcpy(&device, g->pad0, sizeof device);
        ++inputReleases[device % std::size(inputReleases)];
        break;
      }
      default: break;
    }
    return false;
  }

  // The clicks released, as the way and the device that saw most of them
  // count them.
  long clicks() const {
    long most = coreReleases.load();
    for (const auto& n : inputReleases) most = std::max(most, n.load());
    return most;
  }

  std::atomic<long> keys{0};
  std::atomic<long> coreReleases{0};
  std::atomic<long> inputReleases[256] = {};

 private:
  int inputOpcode_;
};

Arrivals& arrivals() {
  static Arrivals* a = [] {
    int opcode = -1, event = 0, error = 0;
    if (!XQueryExtension(display(), "XInputExtension", &opcode, &event, &error)) opcode = -1;
    auto* made = new Arrivals(opcode);
    onGui([made] { qApp->installNativeEventFilter(made); });
    return made;
  }();
  return *a;
}

// Waits a while (scaled) for the program to have taken `count` more events
// than `before`; events that go to no window of the program never come,
// and then what the tests look for next says so.
void awaitArrivals(const std::function<long()>& counter, long before, long count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled(3000));
  while (counter() < before + count && std::chrono::steady_clock::now() < end) pause(5);
}

void chord(const std::string& spec) {
  Display* d = display();
  std::vector<KeyCode> held;
  std::string rest = spec;
  for (;;) {
    const auto plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    rest = rest.substr(plus + 1);
    const char* sym = mod == "ctrl" ? "Control_L" : mod == "alt" ? "Alt_L" : mod == "shift" ? "Shift_L" : nullptr;
    if (!sym) {
      std::fprintf(stderr, "no modifier \"%s\"\n", mod.c_str());
      std::_Exit(3);
    }
    held.push_back(XKeysymToKeycode(d, XStringToKeysym(sym)));
  }
  bool shifted = false;
  const KeyCode key = codeOf(rest, shifted);
  if (shifted) held.push_back(XKeysymToKeycode(d, XK_Shift_L));
  const long before = arrivals().keys.load();
  for (KeyCode m : held) XTestFakeKeyEvent(d, m, True, CurrentTime);
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
  XSync(d, False);
  awaitArrivals([] { return arrivals().keys.load(); }, before, 2 * static_cast<long>(held.size() + 1));
}

struct TopLevel {
  Window id;
  std::string name;
  bool active;
};

struct GuiFocus {
  std::vector<TopLevel> shown;
  std::string problem;  // of the control with the focus
  bool menuOpen = false;
};

// Whether some of w is on show in its window: not clipped away by the
// controls that hold it, nor covered by a control laid over it.
bool uncovered(QWidget* w) {
  QWidget* window = w->window();
  const QRect r = w->rect();
  for (const QPoint p : {r.center(), r.topLeft() + QPoint(3, 3), r.bottomRight() - QPoint(3, 3),
                         r.topRight() + QPoint(-3, 3), r.bottomLeft() + QPoint(3, -3)}) {
    const QPoint inWindow = w->mapTo(window, p);
    if (!window->rect().contains(inWindow)) continue;
    QWidget* at = window->childAt(inWindow);
    if (!at) at = window;
    if (at == w || w->isAncestorOf(at)) return true;
  }
  return false;
}

GuiFocus guiFocus() {
  return onGui([] {
    GuiFocus g;
    QWidget* active = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->internalWinId())
        g.shown.push_back({static_cast<Window>(w->internalWinId()),
                           w->objectName().toStdString() + " \"" + w->windowTitle().toStdString() + "\"",
                           w == active});
    if (auto* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
      g.menuOpen = true;
      return g;
    }
    if (!active) {
      g.problem = "the program has no active window";
      return g;
    }
    QWidget* f = QApplication::focusWidget();
    if (!f)
      g.problem = "no control of " + active->objectName().toStdString() + " has the focus";
    else if (f->window() != active)
      g.problem = "the focus is on " + f->objectName().toStdString() + " outside the active window";
    else if (!f->isVisible() || !uncovered(f))
      g.problem = "the control with the focus, " + f->objectName().toStdString() + ", is not on show";
    else if (!f->isEnabled())
      g.problem = "the control with the focus, " + f->objectName().toStdString() + ", is disabled";
    else if (qobject_cast<QMdiSubWindow*>(f))
      g.problem = "the focus is on the frame of " + f->objectName().toStdString() + ", which shows nothing";
    else if (f->focusPolicy() == Qt::NoFocus && !qobject_cast<QMenuBar*>(f))
      g.problem = "the focus is on " + f->objectName().toStdString() + " (" + f->metaObject()->className() +
                  "), which is no control";
    return g;
  });
}

// Whether `above` is `w` or one of its ancestors (a window manager's frame).
bool holds(Window above, Window w) {
  Display* d = display();
  while (w && w != DefaultRootWindow(d)) {
    if (w == above) return true;
    Window root, parent;
    Window* kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return false;
    if (kids) XFree(kids);
    w = parent;
  }
  return false;
}

}  // namespace

QObject* gui() { return qApp; }

bool messageIsActive() {
  QWidget* box = QApplication::activeModalWidget();
  return box && box->inherits("QMessageBox") && QApplication::activeWindow() == box;
}

double slowness() {
  double times = 1;
#if defined(__SANITIZE_ADDRESS__)
  times *= 3;
#endif
  // The last minute's average of the threads ready to run, against the
  // processors that run them.
  double ready = 0;
  std::ifstream("/proc/loadavg") >> ready;
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  double busy = processors > 0 && ready > processors ? ready / static_cast<double>(processors) : 1;
  // What the program's thread has itself met: its time waiting for a
  // processor against its time running. The machine's load misses a run
  // confined to a few processors of a machine (taskset) that are crowded
  // while the rest rest. Once it has run a fifth of a second, enough to tell.
  unsigned long long ran = 0, waited = 0;
  std::ifstream("/proc/self/schedstat") >> ran >> waited;
  if (ran >= 200'000'000ull) busy = std::max(busy, 1.0 + static_cast<double>(waited) / static_cast<double>(ran));
  return std::min(times * busy, 20.0);
}

int scaled(int ms) { return static_cast<int>(ms * slowness()); }

void noAnswer(int ms) {
  std::fprintf(stderr, "the program has not answered for %d s\n", ms / 1000);
  if (onNoAnswer) onNoAnswer();
  std::fflush(stderr);
  std::_Exit(3);
}

void settle() {
  XSync(display(), False);
  pause(60);
  onGui([] {});
  pause(20);
  onGui([] {});
}

void keys(const std::string& chords) {
  std::istringstream in(chords);
  std::string c;
  while (in >> c) {
    chord(c);
    settle();
  }
}

void type(const std::string& text) {
  for (char c : text) {
    chord(c == ' ' ? std::string("space") : std::string(1, c));
    pause(5);
  }
  settle();
}

bool waitFor(const std::function<bool()>& cond, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled(ms));
  for (;;) {
    if (onGui(cond)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    pause(30);
  }
}

namespace {

// A window of the tests' that is never mapped, for the grabs that ask.
Window neverShown() {
  Display* d = display();
  static const Window unmapped = [d] {
    XSetWindowAttributes none{};
    const Window w =
        XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &none);
    // The program's connection asks with it too.
    XSync(d, False);
    return w;
  }();
  return unmapped;
}

// Whether the server has the keyboard grabbed by a client other than the
// tests'. The tests' grab is asked for on a window of theirs that is never
// mapped: the server answers that another holds the keyboard before it
// looks at the window, and else refuses the grab as not on show. A grab
// that succeeded would take the keys from the window with the focus and
// hand them back, and the program, told so, would make that window active:
// the very split the check looks for would be mended by asking.
bool grabbedOnServer() {
  Display* d = display();
  const Window unmapped = neverShown();
  const int status = XGrabKeyboard(d, unmapped, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) {
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
  }
  return status == AlreadyGrabbed || status == GrabFrozen;
}

// The same question as grabbedOnServer's, on the program's own connection
// and on the program's thread, after every request the program has made:
// whether a client other than the program holds the keyboard. A grab the
// program holds is no other's, and the server refuses the program's ask as
// not on show, changing nothing. Qt grabs the keyboard by the core
// protocol, as this asks; a grab of the input extension's would answer its
// own client as another's.
bool grabbedForTheProgram() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* c = x11->connection();
  const xcb_grab_keyboard_cookie_t asked = xcb_grab_keyboard(
      c, false, static_cast<xcb_window_t>(neverShown()), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  xcb_generic_error_t* error = nullptr;
  xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(c, asked, &error);
  const std::uint8_t status = reply ? reply->status : std::uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);
  std::free(reply);
  std::free(error);
  if (status == XCB_GRAB_STATUS_SUCCESS) {
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
  }
  return status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
}

enum class Holder { nobody, program, another };

// One look at who holds the keyboard, nobody while a menu of the program
// is open. The program's own grab first: Qt sends every key to the control
// that grabbed it, whatever the server does.
Holder holderNow() {
  const bool grabbed = grabbedOnServer();
  return onGui([grabbed] {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup && popup->isVisible()) return Holder::nobody;
    if (QWidget::keyboardGrabber()) return Holder::program;
    if (!grabbed) return Holder::nobody;
    return grabbedForTheProgram() ? Holder::another : Holder::program;
  });
}

Holder keyboardHolder() {
  // The program grabs the keyboard while a menu of it is open and lets go
  // as it closes; a grab seen just as one closed may be the program's,
  // still on its way to the server. The second look, after the program has
  // run what it had queued, says whose it is.
  if (holderNow() == Holder::nobody) return Holder::nobody;
  pause(50);
  return holderNow();
}

}  // namespace

bool keyboardHeldElsewhere() { return keyboardHolder() == Holder::another; }

bool keyboardHeldByTheProgram() { return keyboardHolder() == Holder::program; }

namespace {

// What keysAstray finds; windowOnly leaves out the control with the focus.
std::string astray(bool windowOnly) {
  Display* d = display();
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  const GuiFocus g = guiFocus();
  const std::string why = [&]() -> std::string {
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(d))
      return "the X focus is on no window of the program";
    const TopLevel* owner = nullptr;
    for (const TopLevel& t : g.shown)
      if (holds(focus, t.id)) owner = &t;
    if (!owner) return "the X focus is on a window that is not one of the program's on show";
    if (g.menuOpen) return {};
    if (!owner->active) return "the X focus is on " + owner->name + ", which the program does not take as active";
    return windowOnly ? std::string() : g.problem;
  }();
  // The keys go to whoever holds the keyboard, whatever the X focus names,
  // and the program, told that its window lost them to a grab, rightly takes
  // none as active. Asked even where all looks well: the program hears of
  // the grab only a moment later. A grab of the program's own with no menu
  // of it open is the program's fault, wherever the X focus is.
  if (g.menuOpen) return why;
  switch (keyboardHolder()) {
    case Holder::another: return kKeysHeldElsewhere;
    case Holder::program:
      return kKeysGrabbedByTheProgram + onGui([] {
               QWidget* w = QWidget::keyboardGrabber();
               return w ? " (" + w->objectName().toStdString() + ", a " + w->metaObject()->className() +
                              ", grabbed it)"
                        : std::string();
             });
    case Holder::nobody: break;
  }
  return why;
}

}  // namespace

std::string keysAstray() { return astray(false); }

std::string xFocusAstray() { return astray(true); }

namespace {

std::string seen(bool windowOnly, int ms) {
  std::string why;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled(ms));
  do {
    why = astray(windowOnly);
    if (why.empty()) return why;
    pause(50);
  } while (std::chrono::steady_clock::now() < end);
  return why + " (focus: " + focusName() + ")";
}

}  // namespace

std::string keysSeen() { return seen(false, 3000); }

std::string xFocusSeen(int ms) { return seen(true, ms); }

void clickAt(const QPoint& onScreen, int clicks, int button) {
  Display* d = display();
  XTestFakeMotionEvent(d, -1, onScreen.x(), onScreen.y(), CurrentTime);
  XSync(d, False);
  pause(30);
  const long before = arrivals().clicks();
  for (int i = 0; i < clicks; ++i) {
    XTestFakeButtonEvent(d, static_cast<unsigned int>(button), True, CurrentTime);
    XTestFakeButtonEvent(d, static_cast<unsigned int>(button), False, CurrentTime);
    XSync(d, False);
    // Well inside the double-click time, as a quick finger does.
    pause(40);
  }
  awaitArrivals([] { return arrivals().clicks(); }, before, clicks);
  settle();
}

namespace {

// The top-level windows of the program on show that a window manager
// frames: no menu, list or tip. On the program's thread.
std::vector<Window> framedShown() {
  std::vector<Window> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->internalWinId()) continue;
    const Qt::WindowType type = w->windowType();
    const Qt::WindowFlags flags = w->windowFlags();
    if ((type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Drawer || type == Qt::Tool) &&
        !flags.testFlag(Qt::X11BypassWindowManagerHint) && !flags.testFlag(Qt::FramelessWindowHint))
      out.push_back(static_cast<Window>(w->internalWinId()));
  }
  return out;
}

// framedShown, or nothing when the program has not answered by `by`; its
// answer is then dropped.
std::optional<std::vector<Window>> framedShownBy(std::chrono::steady_clock::time_point by) {
  auto done = std::make_shared<std::promise<std::vector<Window>>>();
  std::future<std::vector<Window>> result = done->get_future();
  QMetaObject::invokeMethod(gui(), [done] { done->set_value(framedShown()); }, Qt::QueuedConnection);
  if (result.wait_until(by) != std::future_status::ready) return std::nullopt;
  return result.get();
}

}  // namespace

bool doubleClickAt(const QPoint& onScreen) {
  Display* d = display();
  XTestFakeMotionEvent(d, -1, onScreen.x(), onScreen.y(), CurrentTime);
  XSync(d, False);
  pause(30);
  const bool framing = windowManagerRuns();
  const std::vector<Window> before = framing ? onGui(framedShown) : std::vector<Window>();
  const long clicks = arrivals().clicks();
  const auto click = [d] {
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
  };
  click();
  const auto latest = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  // As clickAt's quick finger, at the least.
  pause(40);
  bool opened = false;
  if (framing) {
    while (arrivals().clicks() < clicks + 1 && std::chrono::steady_clock::now() < latest) pause(2);
    // Twice: a window shown by what the click queued is on show by the second.
    for (int look = 0; look < 2 && !opened; ++look) {
      const std::optional<std::vector<Window>> now = framedShownBy(latest);
      if (!now) break;
      opened = std::any_of(now->begin(), now->end(), [&](Window w) {
        return std::find(before.begin(), before.end(), w) == before.end();
      });
    }
  }
  if (!opened) {
    click();
    pause(40);
  }
  awaitArrivals([] { return arrivals().clicks(); }, clicks, opened ? 1 : 2);
  settle();
  return !opened;
}

namespace {

// A window that goes while it is looked at is an error the server reports;
// Xlib's own handler would end the run.
std::atomic<bool> xFailed{false};
int noteXError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}

// The window's area on the screen, or an empty one.
QRect rootArea(Display* d, Window w) {
  XWindowAttributes a;
  Window child = None;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(d, w, &a) || xFailed || a.map_state != IsViewable) return {};
  if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child) || xFailed) return {};
  return QRect(x, y, a.width, a.height);
}

// The root's child that holds w: w itself, or the window manager's frame
// round it; as far as the walk got where the server failed it.
Window heldByRoot(Display* d, Window w) {
  for (;;) {
    Window root = None, parent = None;
    Window* kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n) || xFailed) return w;
    if (kids) XFree(kids);
    if (parent == None || parent == root) return w;
    w = parent;
  }
}

}  // namespace

Placed placedNow(unsigned long window) {
  Display* d = display();
  XSync(d, False);
  xFailed = false;
  const auto before = XSetErrorHandler(noteXError);
  Placed out;
  out.area = rootArea(d, window);
  // The frame is the window's ancestor just below the root.
  if (!out.area.isEmpty()) out.frame = rootArea(d, heldByRoot(d, window));
  XSync(d, False);
  XSetErrorHandler(before);
  if (xFailed || out.frame.isEmpty()) return {};
  return out;
}

namespace {

struct Shown {
  Window id;
  std::string name;
  bool active;
  bool takesKeys;
};

}  // namespace

std::string windowsUnsettled() {
  struct Look {
    std::vector<Shown> shown;
    bool menuOpen = false;
  };
  const Look look = onGui([] {
    Look l;
    QWidget* active = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !w->internalWinId()) continue;
      const Qt::WindowType type = w->windowType();
      // A tip or a menu never takes the keys from a window, nor does a
      // window shown not to.
      const bool takes = (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
                         !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
                         !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
      l.shown.push_back({static_cast<Window>(w->internalWinId()),
                         w->objectName().toStdString() + " \"" + w->windowTitle().toStdString() + "\"",
                         w == active, takes});
    }
    auto* popup = QApplication::activePopupWidget();
    l.menuOpen = popup && popup->isVisible();
    return l;
  });
  for (const Shown& s : look.shown)
    if (placedNow(s.id).area.isEmpty()) return "the X server does not show " + s.name + " yet";
  if (look.menuOpen) return {};

  Display* d = display();
  xFailed = false;
  const auto before = XSetErrorHandler(noteXError);
  std::string why;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  // The root's children from the bottom up: the windows, or the window
  // manager's frames that hold them, as they are stacked on the screen.
  Window root = None, parent = None;
  Window* kids = nullptr;
  unsigned int n = 0;
  const Shown* front = nullptr;
  // Each window that takes the keys by the root's child that holds it.
  std::vector<std::pair<Window, const Shown*>> tops;
  for (const Shown& s : look.shown)
    if (s.takesKeys) tops.push_back({heldByRoot(d, s.id), &s});
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) {
    for (unsigned int i = n; i-- > 0 && !front;)
      for (const auto& [top, s] : tops)
        if (top == kids[i]) {
          front = s;
          break;
        }
    if (kids) XFree(kids);
  }
  if (!front)
    why = "no window of the program on show takes the keys";
  else if (focus == None || focus == PointerRoot || !holds(focus, front->id))
    why = "the X focus is not on " + front->name + ", the program's foremost window";
  else if (!front->active)
    why = "the program does not take " + front->name + " as active yet";
  XSync(d, False);
  XSetErrorHandler(before);
  if (xFailed) return "a window went while it was looked at";
  return why;
}

std::string windowsSettled(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled(ms));
  std::string why;
  int inARow = 0;
  for (;;) {
    why = windowsUnsettled();
    inARow = why.empty() ? inARow + 1 : 0;
    if (inARow == 2) return {};
    if (std::chrono::steady_clock::now() > end) return why.empty() ? "it came to rest only just now" : why;
    pause(inARow ? 10 : 30);
  }
}

void shot(const std::string& name) {
  const char* dir = std::getenv("KWX_SHOTS");
  if (!dir) return;
  onGui([&] {
    if (QScreen* s = QGuiApplication::primaryScreen())
      s->grabWindow(0).save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  });
}

bool menuTo(const std::vector<std::string>& path) {
  for (const std::string& caption : path) {
    std::string first;
    for (int i = 0;; ++i) {
      const std::string at = onGui([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->activeAction() ? menu->activeAction()->text().remove('&').toStdString()
                                            : std::string();
      });
      if (at == caption) break;
      if (i > 0 && at == first) return false;  // round the whole menu
      if (i == 0) first = at;
      keys("Down");
      if (i > 30) return false;
    }
    keys("Return");
  }
  return true;
}

QWidget* shownControl(const std::string& window, const std::string& control) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    std::vector<QWidget*> windows = {top};
    for (QWidget* w : top->findChildren<QWidget*>(QString::fromStdString(window))) windows.push_back(w);
    for (QWidget* w : windows) {
      if (w->objectName().toStdString() != window || !w->isVisible()) continue;
      for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible() &&
            (c->objectName().toStdString() == control || c->metaObject()->className() == control))
          return c;
    }
  }
  return nullptr;
}

std::string focusName() {
  return onGui([] {
    QWidget* a = QApplication::activeWindow();
    QWidget* f = QApplication::focusWidget();
    return (a ? a->objectName().toStdString() : std::string("(none)")) + "/" +
           (f ? f->objectName().toStdString() + ":" + f->metaObject()->className() : std::string("(none)"));
  });
}

namespace {

// The program folder in root: what the program only runs or loads linked,
// every other file copied; the sample comes in by copyOfSample.
void copyProgramFolder(const std::string& root) {
  namespace fs = std::filesystem;
  const fs::path from = fs::absolute(kwtest::programDir()).lexically_normal();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    const fs::path to = fs::path(root) / e.path().filename();
    if (e.path().filename() == "Projects") continue;
    const bool runs =
        e.is_regular_file() && (fs::status(e.path()).permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (runs || e.path().extension() == ".so")
      fs::create_symlink(e.path(), to, ec);
    else
      fs::copy(e.path(), to, fs::copy_options::recursive, ec);
    if (ec) {
      std::fprintf(stderr, "cannot copy %s: %s\n", e.path().c_str(), ec.message().c_str());
      ec.clear();
    }
  }
}

}  // namespace

Program::Program(bool open, bool ownFolder) {
  if (ownFolder) copyProgramFolder(root.path());
  const std::string folder = ownFolder ? root.path() : kwtest::programDir();
  onGui([this, folder] {
    main = StartUp([folder](MDIForm1& m) { composeProgram(m, folder); });
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    kwtest::copyOfSample(root);
    reports::fileCommands(*main)->programFolder = root.path();
  });
  waitFor([this] { return main && main->isActiveWindow(); });
  settle();
  if (!open) return;
  // As a keeper opens it: Return on the start screen's first button.
  const bool onOpen = onGui([this] {
    auto* intro = qobject_cast<frmIntro*>(main->window("frmIntro", false));
    return intro && QApplication::focusWidget() == intro->ssOpen;
  });
  if (!onOpen) return;
  keys("Return");
  opened = waitFor(
      [this] {
        auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
        return main->windowTitle() == "Kinward - okapi" && genes && !genes->run().pending();
      },
      60000);
  settle();
}

Program::~Program() {
  // A modal window's loop must end before the windows under it go.
  for (int i = 0; i < 10; ++i) {
    const bool open = onGui([] {
      QWidget* w = QApplication::activePopupWidget();
      if (!w) w = QApplication::activeModalWidget();
      if (w) w->close();
      return w != nullptr;
    });
    if (!open) break;
    settle();
  }
  onGui([this] {
    delete main.data();
  });
  settle();
}

}  // namespace kwx

namespace kwx {

void showWindow(Program& p, const char* name) {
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
  settle();
}

void closeByWindowManager() {
  const Window target = onGui([] {
    QWidget* a = QApplication::activeWindow();
    return a ? static_cast<Window>(a->internalWinId()) : Window(0);
  });
  if (!target) return;
  Display* d = display();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, target, False, NoEventMask, &e);
  XSync(d, False);
  settle();
}

void giveXFocus(QWidget* window) {
  const Window target = onGui([window] { return static_cast<Window>(window->internalWinId()); });
  if (!target) return;
  Display* d = display();
  XSetInputFocus(d, target, RevertToParent, CurrentTime);
  XSync(d, False);
  settle();
}

bool windowManagerRuns() {
  Display* d = display();
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const bool runs = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0,
                                       1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
                    n == 1;
  if (data) XFree(data);
  return runs;
}

void moveAsTheKeeper(QWidget* window, const QPoint& onScreen) {
  const Window target = onGui([window] { return static_cast<Window>(window->internalWinId()); });
  Display* d = display();
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const bool managed =
      XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                         XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
      n == 1;
  if (data) XFree(data);
  if (managed) {
    // As a pager or the keeper's drag asks it (source 2), the frame's top
    // left corner at the point.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(d, "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (1L << 8) | (1L << 9) | (2L << 12);
    e.xclient.data.l[1] = onScreen.x();
    e.xclient.data.l[2] = onScreen.y();
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XMoveWindow(d, target, onScreen.x(), onScreen.y());
  }
  XSync(d, False);
  settle();
}

bool clickCloseBox(const char* window) {
  const QPoint at = onGui([&] {
    for (QWidget* w : QApplication::allWidgets()) {
      auto* sub = qobject_cast<QMdiSubWindow*>(w);
      if (!sub || !sub->isVisible() || !sub->widget() || sub->widget()->objectName() != window) continue;
      // Where the frame draws its close box, as it finds it for a click.
      QStyleOptionTitleBar opt;
      opt.initFrom(sub);
      opt.subControls = QStyle::SC_All;
      opt.titleBarFlags = sub->windowFlags();
      opt.titleBarState = sub->windowState();
      opt.text = sub->windowTitle();
      opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
      const QRect box = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub);
      QWidget* view = sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr;
      if (box.isEmpty() || !view) break;
      const QPoint centre = sub->mapTo(view, box.center());
      if (!view->rect().contains(centre)) break;
      return view->mapToGlobal(centre);
    }
    return QPoint(-1, -1);
  });
  if (at.x() < 0) return false;
  clickAt(at);
  return true;
}

namespace {

// Whether the root's child that holds w (its frame) is the foremost window
// on the screen at the point.
bool foremostAt(Window w, const QPoint& at) {
  Display* d = display();
  XSync(d, False);
  xFailed = false;
  const auto before = XSetErrorHandler(noteXError);
  const Window frame = heldByRoot(d, w);
  Window root = None, parent = None;
  Window* kids = nullptr;
  unsigned int n = 0;
  bool foremost = false;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n) && !xFailed) {
    // From the top of the stack down, to the first on show there.
    for (unsigned int i = n; i-- > 0;) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, kids[i], &a) || xFailed) {
        xFailed = false;
        continue;
      }
      if (a.map_state != IsViewable || a.c_class == InputOnly) continue;
      if (!QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width).contains(at)) continue;
      foremost = kids[i] == frame;
      break;
    }
  }
  if (kids) XFree(kids);
  XSync(d, False);
  XSetErrorHandler(before);
  return foremost;
}

}  // namespace

std::optional<QPoint> frameCloseBoxAt(unsigned long window) {
  const Placed p = placedNow(window);
  const int bar = p.area.top() - p.frame.top();
  // No frame, or one with no title bar.
  if (p.area.isEmpty() || bar < 8) return std::nullopt;
  // The button is about as wide as the bar is high, inside the frame's
  // border and padding: its middle half a bar from the frame's right edge.
  const QPoint at(p.frame.right() - bar / 2, p.frame.top() + bar / 2);
  if (!foremostAt(window, at)) return std::nullopt;
  return at;
}

bool clickFrameCloseBox(QWidget* window) {
  const unsigned long id = onGui([window] { return static_cast<unsigned long>(window->internalWinId()); });
  const std::optional<QPoint> at = id ? frameCloseBoxAt(id) : std::nullopt;
  if (!at) return false;
  clickAt(*at);
  return true;
}

void clickAtOnce(const QPoint& onScreen) {
  Display* d = display();
  XTestFakeMotionEvent(d, -1, onScreen.x(), onScreen.y(), CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

void keysAtOnce(const std::string& chords) {
  Display* d = display();
  std::istringstream in(chords);
  std::string spec;
  while (in >> spec) {
    std::vector<KeyCode> held;
    std::string rest = spec;
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
      const std::string mod = rest.substr(0, plus);
      rest = rest.substr(plus + 1);
      held.push_back(XKeysymToKeycode(
          d, XStringToKeysym(mod == "ctrl" ? "Control_L" : mod == "alt" ? "Alt_L" : "Shift_L")));
    }
    bool shifted = false;
    const KeyCode key = codeOf(rest, shifted);
    if (shifted) held.push_back(XKeysymToKeycode(d, XK_Shift_L));
    for (KeyCode m : held) XTestFakeKeyEvent(d, m, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
  }
  XSync(d, False);
}

}  // namespace kwx

