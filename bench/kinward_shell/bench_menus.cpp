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
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/KeyConventions.h"
// Last: with XTest it brings the X headers.
#include "menu_watch.h"

using namespace menubench;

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
    watch.restart();
    const double cpuStart = watch.lastBusyCpu;
    if (throughTheServer) {
#ifdef KW_BENCH_XTEST
      Display* x = XOpenDisplay(nullptr);
      if (!x) {
        std::fprintf(stderr, "no X display\n");
        return 1;
      }
      menusThroughTheServer(x, openings, letter == 'e' ? XK_e : XK_f);
      XCloseDisplay(x);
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
