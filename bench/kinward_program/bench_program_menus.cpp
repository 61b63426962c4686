// The program's own menus opened and closed by their keys, Alt+F and then
// Escape, as a keeper does who looks through the File menu for a command:
// the whole program as main() composes it, the okapi sample open, under an
// X server (QT_QPA_PLATFORM=xcb, no window manager needed). bench_menus
// does the same over a main window made for it, which has none of the
// program's windows, views and timers; what the hand-over after a menu
// costs the program itself shows here.
//
// The program starts as main() starts it, by its splash, over a copy of
// the program folder in a temporary folder (what it runs or loads linked,
// the rest and the sample copied), so that opening the sample, which writes
// into its folder, never touches the build's own copy. With the sample open and the program at rest, each run
// hands all of its keys to the server at once, as from a keeper who types
// ahead; the windowing system's focus changes then come among them, as they
// do for the keeper. Per run: the processor time and the time from the
// first key to the program at rest, the menus shown, the window activations
// (of top-level windows, and of every widget that is told of one), and the
// calls posted to the program's own loop.
//
// KW_BENCH_LOG=1 prints each activation of a top-level window and each posted
// call with its receiver, to find where they come from.
// Usage: bench_program_menus [openings] [runs]
//   (KW_PROGRAM_DIR: the built program folder, when not this build's)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "genetics/GenesWorkspace.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectSession.h"
#include "shell/StartUp.h"
#include "shell/frmIntro.h"

// Last: the X headers' macros (None, Status, ...) would break Qt's.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string describe(const QObject* o) {
  if (!o) return "(none)";
  std::string s = o->metaObject()->className();
  if (!o->objectName().isEmpty()) s += " '" + o->objectName().toStdString() + "'";
  return s;
}

// Counts what the program does as the menus come and go, and when it last
// did anything.
class Watch : public QObject {
 public:
  long activations = 0;        // top-level windows of the program made active
  long widgetActivations = 0;  // every widget told that its window became active
  long posted = 0;             // calls posted to the loop (a queued call, a timer of no time)
  long openings = 0;           // menus shown
  bool log = false;
  double lastBusyWall = 0;
  double lastBusyCpu = 0;
  QElapsedTimer clock;

  void busy() {
    lastBusyWall = double(clock.nsecsElapsed()) * 1e-9;
    lastBusyCpu = processorSeconds();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MetaCall:
        ++posted;
        if (log) std::printf("  %ld posted to %s\n", openings, describe(watched).c_str());
        break;
      case QEvent::WindowActivate:
        if (!watched->isWidgetType()) break;
        ++widgetActivations;
        if (static_cast<QWidget*>(watched)->isWindow()) {
          ++activations;
          if (log)
            std::printf("  %ld activated %s (popup open: %s)\n", openings, describe(watched).c_str(),
                        describe(QApplication::activePopupWidget()).c_str());
        }
        break;
      case QEvent::Show:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->windowType() == Qt::Popup) ++openings;
        break;
      default:
        break;
    }
    return false;
  }
};

// Runs the loop until nothing has come to it for a while; the time of the
// last thing it did is the program's time at rest.
void untilRest(QEventLoop& loop, Watch& watch) {
  using namespace std::chrono;
  const auto quiet = milliseconds(300);
  auto last = steady_clock::now();
  while (steady_clock::now() - last < quiet || QApplication::activePopupWidget()) {
    if (loop.processEvents(QEventLoop::AllEvents)) {
      watch.busy();
      last = steady_clock::now();
    } else {
      std::this_thread::sleep_for(microseconds(200));
    }
  }
}

bool waitFor(QEventLoop& loop, const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    loop.processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void press(Display* x, KeySym sym) {
  const KeyCode key = XKeysymToKeycode(x, sym);
  XTestFakeKeyEvent(x, key, True, CurrentTime);
  XTestFakeKeyEvent(x, key, False, CurrentTime);
}

// Alt+F then Escape, openings times, all handed to the server at once.
void sendThroughTheServer(Display* x, int openings) {
  const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L);
  const KeyCode f = XKeysymToKeycode(x, XK_f);
  for (int i = 0; i < openings; ++i) {
    XTestFakeKeyEvent(x, alt, True, CurrentTime);
    XTestFakeKeyEvent(x, f, True, CurrentTime);
    XTestFakeKeyEvent(x, f, False, CurrentTime);
    XTestFakeKeyEvent(x, alt, False, CurrentTime);
    press(x, XK_Escape);
  }
  XSync(x, False);
}

// The program folder in root: what the program only runs or loads linked,
// every other file copied, and the sample copied without the lock of a
// process that may hold the build's own copy open.
bool copyProgramFolder(const std::filesystem::path& from, const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    const fs::path to = root / e.path().filename();
    const bool runs =
        e.is_regular_file() && (fs::status(e.path()).permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (e.path().filename() != "Projects" && (runs || e.path().extension() == ".so"))
      fs::create_symlink(e.path(), to, ec);
    else
      fs::copy(e.path(), to, fs::copy_options::recursive, ec);
    if (ec) {
      std::fprintf(stderr, "cannot copy %s: %s\n", e.path().c_str(), ec.message().c_str());
      return false;
    }
  }
  fs::remove(root / "Projects/okapi/okapi.kwf.lock", ec);
  return fs::exists(root / "Projects/okapi");
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  QApplication app(argc, argv);
  app.setApplicationName("Kinward");
  const int openings = argc > 1 ? std::atoi(argv[1]) : 500;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 1;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "needs an X server (QT_QPA_PLATFORM=xcb)\n");
    return 1;
  }
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  // A blinking caret would keep the program from ever being at rest.
  QApplication::setCursorFlashTime(0);
  Watch watch;
  watch.log = qEnvironmentVariableIntValue("KW_BENCH_LOG") != 0;
  app.installEventFilter(&watch);

  const QByteArray fromEnv = qgetenv("KW_PROGRAM_DIR");
  const std::filesystem::path from =
      std::filesystem::absolute(fromEnv.isEmpty() ? std::string(KW_PROGRAM_DIR) : fromEnv.toStdString());
  QTemporaryDir root;
  if (!root.isValid() || !copyProgramFolder(from, root.path().toStdString())) {
    std::fprintf(stderr, "no program folder with the sample in %s\n", from.c_str());
    return 1;
  }
  const std::string folder = root.path().toStdString();
  QPointer<MDIForm1> main;
  SubMain([folder, &main](MDIForm1& m) {
    composeProgram(m, folder);
    main = &m;
  });
  QEventLoop loop;
  if (!waitFor(loop, [&] { return main && main->isActiveWindow(); }, 20000)) {
    std::fprintf(stderr, "the main window never became active\n");
    return 1;
  }
  untilRest(loop, watch);
  // As a keeper opens the sample: Return on the start screen's first button.
  auto* intro = qobject_cast<frmIntro*>(main->window("frmIntro", false));
  if (!intro || QApplication::focusWidget() != intro->ssOpen) {
    std::fprintf(stderr, "the start screen's first button has not the keys\n");
    return 1;
  }
  press(x, XK_Return);
  XSync(x, False);
  const bool opened = waitFor(
      loop,
      [&] {
        auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
        return main->windowTitle() == "Kinward - okapi" && genes && !genes->run().pending();
      },
      60000);
  if (!opened) {
    std::fprintf(stderr, "the sample did not open\n");
    return 1;
  }
  untilRest(loop, watch);

  std::vector<double> cpu, wall, shown, activations, widgetActivations, posted;
  for (int run = 0; run < runs; ++run) {
    watch.activations = watch.widgetActivations = watch.posted = watch.openings = 0;
    watch.clock.start();
    const double cpuStart = processorSeconds();
    watch.busy();
    sendThroughTheServer(x, openings);
    untilRest(loop, watch);
    if (watch.openings == 0) {
      std::fprintf(stderr, "no menu opened: the keys never reached the program\n");
      return 1;
    }
    const double per100 = 100.0 / double(watch.openings);
    cpu.push_back(watch.lastBusyCpu - cpuStart);
    wall.push_back(watch.lastBusyWall);
    shown.push_back(double(watch.openings));
    activations.push_back(double(watch.activations) * per100);
    widgetActivations.push_back(double(watch.widgetActivations) * per100);
    posted.push_back(double(watch.posted) * per100);
    std::printf(
        "run %d: processor %.4f s, to rest %.4f s, menus shown %ld; per 100 openings %.1f window activations "
        "(%.1f over all widgets), %.1f posted calls\n",
        run + 1, cpu.back(), wall.back(), watch.openings, activations.back(), widgetActivations.back(),
        posted.back());
  }
  std::printf(
      "program, %d openings x %d runs (median): processor %.4f s, to rest %.4f s, menus shown %.0f; per 100 "
      "openings %.1f window activations (%.1f over all widgets), %.1f posted calls\n",
      openings, runs, median(cpu), median(wall), median(shown), median(activations), median(widgetActivations),
      median(posted));
  std::fflush(stdout);
  delete main.data();
  XCloseDisplay(x);
  return 0;
}
