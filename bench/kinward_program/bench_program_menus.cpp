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
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "program_run.h"
#include "shell/MDIForm1.h"
#include "shell/frmIntro.h"

// Last: it brings the X headers, whose macros (None, Status, ...) would break Qt's.
#include "menu_watch.h"

using namespace menubench;

namespace {

void press(Display* x, KeySym sym) {
  const KeyCode key = XKeysymToKeycode(x, sym);
  XTestFakeKeyEvent(x, key, True, CurrentTime);
  XTestFakeKeyEvent(x, key, False, CurrentTime);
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

  QTemporaryDir root;
  QEventLoop loop;
  const QPointer<MDIForm1> main = programbench::startProgram(loop, root, KW_PROGRAM_DIR);
  if (!main) return 1;
  untilRest(loop, watch);
  // As a keeper opens the sample: Return on the start screen's first button.
  auto* intro = qobject_cast<frmIntro*>(main->window("frmIntro", false));
  if (!intro || QApplication::focusWidget() != intro->ssOpen) {
    std::fprintf(stderr, "the start screen's first button has not the keys\n");
    return 1;
  }
  press(x, XK_Return);
  XSync(x, False);
  if (!programbench::sampleOpened(loop, *main)) return 1;
  untilRest(loop, watch);

  std::vector<double> cpu, wall, shown, activations, widgetActivations, posted;
  for (int run = 0; run < runs; ++run) {
    watch.restart();
    const double cpuStart = watch.lastBusyCpu;
    menusThroughTheServer(x, openings, XK_f);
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
