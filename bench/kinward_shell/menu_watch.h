// What the menu benches share: a watch over the program's events as menus
// come and go (window activations, calls posted to the loop, menus shown,
// and when it last did anything), the loop run until the program is at
// rest, and Alt+letter then Escape handed to an X server all at once.
// Where KW_BENCH_XTEST is defined this header includes the X headers, whose
// macros (None, Status, ...) break Qt's: include it after them.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#ifdef KW_BENCH_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace menubench {

inline double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline std::string describe(const QObject* o) {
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
  bool log = false;            // each activation of a window and each posted call, with its receiver
  double lastBusyWall = 0;
  double lastBusyCpu = 0;
  QElapsedTimer clock;

  void restart() {
    activations = widgetActivations = posted = openings = 0;
    clock.start();
    busy();
  }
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

// Runs the loop until nothing has come to it for `quiet`; the time of the
// last thing it did is the program's time at rest.
inline void untilRest(QEventLoop& loop, Watch& watch,
                      std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) {
  using namespace std::chrono;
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

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

#ifdef KW_BENCH_XTEST
// Alt+letter then Escape, openings times, all handed to the server at once.
inline void menusThroughTheServer(Display* x, int openings, KeySym letter) {
  const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L);
  const KeyCode key = XKeysymToKeycode(x, letter);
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
}
#endif

}  // namespace menubench
