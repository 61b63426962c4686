// Menus opened and closed by their keys, Alt with a menu's letter and then
// Escape, as a keeper does who looks through the menus for a command, under
// the application's key conventions. Each run opens and closes a menu of the
// main window's bar the number of times asked; the figures are, median over
// the runs, the processor time and the time from the first key to the
// program at rest, and per opening the window activations and the calls
// posted to the program's own loop: what the conventions' hand-over after a
// menu costs shows in them.
//
// On the offscreen platform (the default) each opening's keys are sent and
// what they set going runs before the next. Under an X server
// (QT_QPA_PLATFORM=xcb, no window manager needed) the keys go through the
// server, all of one run at once, as from a keeper who types ahead; the
// windowing system's focus changes then come among them, as they do for the
// keeper.
// Usage: bench_menus [openings] [runs]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#ifdef KW_BENCH_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

#include "shell/KeyConventions.h"

namespace {

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Counts what the program does as the menus come and go, and when it last
// did anything.
class Watch : public QObject {
 public:
  long activations = 0;  // windows of the program made active
  long posted = 0;       // calls posted to the loop (a queued call, a timer of no time)
  long openings = 0;     // menus shown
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
        break;
      case QEvent::WindowActivate:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) ++activations;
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

#ifdef KW_BENCH_XTEST
// Alt+letter then Escape, openings times, all handed to the server at once.
bool sendThroughTheServer(int openings, char letter) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return false;
  const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L);
  const KeyCode key = XKeysymToKeycode(x, letter == 'e' ? XK_e : XK_f);
  const KeyCode escape = XKeysymToKeycode(x, XK_Escape);
  for (int i = 0; i < openings; ++i) {
    XTestFakeKeyEvent(x, alt, True, CurrentTime);
    XTestFakeKeyEvent(x, key, True, CurrentTime);
    XTestFakeKeyEvent(x, key, False, CurrentTime);
    XTestFakeKeyEvent(x, alt, False, CurrentTime);
    XTestFakeKeyEvent(x, escape, True, CurrentTime);
    XTestFakeKeyEvent(x, escape, False, CurrentTime);
  }
  XSync(x, False);
  XCloseDisplay(x);
  return true;
}
#endif

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's notes on raising windows would bury the figures.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  QApplication app(argc, argv);
  const int openings = argc > 1 ? std::atoi(argv[1]) : 500;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  // A blinking caret would keep the program from ever being at rest.
  QApplication::setCursorFlashTime(0);
  kw::keepKeyConventions();
  Watch watch;
  app.installEventFilter(&watch);

  QMainWindow main;
  auto* centre = new QWidget(&main);
  auto* column = new QVBoxLayout(centre);
  for (int i = 0; i < 10; ++i) column->addWidget(new QLineEdit(centre));
  main.setCentralWidget(centre);
  for (const char* title : {"&File", "&Edit"}) {
    QMenu* menu = main.menuBar()->addMenu(title);
    for (const char* item : {"&New", "&Open...", "&Save", "Save &As...", "&Close"}) menu->addAction(item);
  }
  main.show();
  main.activateWindow();
  if (!QTest::qWaitForWindowActive(&main)) {
    std::fprintf(stderr, "the main window never became active\n");
    return 1;
  }
  static_cast<QLineEdit*>(column->itemAt(0)->widget())->setFocus();
  QEventLoop loop;
  untilRest(loop, watch);

  const bool throughTheServer = QGuiApplication::platformName() == QLatin1String("xcb");
#ifndef KW_BENCH_XTEST
  if (throughTheServer) {
    std::fprintf(stderr, "built without XTest: no keys through the server\n");
    return 1;
  }
#endif
  std::vector<double> cpu, wall, activations, posted, shown;
  for (int run = 0; run < runs; ++run) {
    const char letter = run % 2 ? 'e' : 'f';
    watch.activations = watch.posted = watch.openings = 0;
    watch.clock.start();
    const double cpuStart = processorSeconds();
    watch.busy();
    if (throughTheServer) {
#ifdef KW_BENCH_XTEST
      if (!sendThroughTheServer(openings, letter)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
      }
#endif
    } else {
      for (int i = 0; i < openings; ++i) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
        QTest::keyClick(to, letter == 'e' ? Qt::Key_E : Qt::Key_F, Qt::AltModifier);
        loop.processEvents(QEventLoop::AllEvents);
        if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_Escape);
        loop.processEvents(QEventLoop::AllEvents);
      }
      watch.busy();
    }
    untilRest(loop, watch);
    cpu.push_back(watch.lastBusyCpu - cpuStart);
    wall.push_back(watch.lastBusyWall);
    const double n = std::max<long>(watch.openings, 1);
    activations.push_back(double(watch.activations) / n);
    posted.push_back(double(watch.posted) / n);
    shown.push_back(double(watch.openings));
  }
  std::printf(
      "%s, %d openings x %d runs (median): processor %.4f s, to rest %.4f s, menus shown %.0f, per opening %.3f "
      "activations, %.3f posted calls\n",
      throughTheServer ? "xcb" : "offscreen", openings, runs, median(cpu), median(wall), median(shown),
      median(activations), median(posted));
  return 0;
}
