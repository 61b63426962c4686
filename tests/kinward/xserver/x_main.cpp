// Test main for the keys sent through a real X server. Unless it only lists
// the tests, it starts a server of its own (Xvfb at 800x600, the smallest
// screen the program is made for) and, with --wm=openbox, a window manager
// on it; then the QApplication on that display. The tests run on a thread
// of their own while the application's loop runs, so that a key that opens
// a modal window (which runs a loop of its own) never stops them: they reach
// the program only through the X server and the program's event loop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>


#include "x_session.h"

// Xlib last: its macros (Status, Bool, None) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::vector<pid_t> children;

void stopChildren() {
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    kill(*it, SIGTERM);
    waitpid(*it, nullptr, 0);
  }
  children.clear();
}

// Starts argv with stdout on outFd (when not -1); the child ends with us.
pid_t start(const std::vector<std::string>& argv, int outFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, STDIN_FILENO);
    dup2(devnull, STDERR_FILENO);
    if (outFd == -1) dup2(devnull, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid > 0) children.push_back(pid);
  return pid;
}

// A display of our own: Xvfb picks a free number and writes it on the pipe
// once it takes clients.
bool startServer() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  if (start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp",
             "-noreset"},
            fds[1]) <= 0)
    return false;
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

// The window manager is ready when it has put its check window on the root.
bool startWindowManager() {
  if (start({"openbox", "--sm-disable"}) <= 0) return false;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  bool ready = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kwx::scaled(10000));
  while (!ready && std::chrono::steady_clock::now() < end) {
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success &&
        n == 1)
      ready = true;
    if (data) XFree(data);
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(d);
  // Openbox reads its menus and themes after setting the check; a window
  // mapped in that moment may miss its first focus.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return ready;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string wm = "nowm";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--wm=", 5) == 0) wm = argv[i] + 5;
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  std::atexit(stopChildren);
  if (!startServer()) {
    std::fprintf(stderr, "could not start Xvfb\n");
    return 1;
  }
  if (wm == "openbox" && !startWindowManager()) {
    std::fprintf(stderr, "could not start openbox\n");
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // A session of our own has no message bus. Without an address the bus
  // library would start one for the first menu bar: it forks from its
  // connection's thread and, in the child, lists its descriptors before the
  // exec, which allocates; under the address sanitizer that child can wait
  // for good on an allocator lock another thread held at the fork, and the
  // program's thread with it. A desktop's own bus is no part of the session
  // either (its global menu would take the program's menu bar).
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  QApplication app(argc, argv);
  // The tests, not the windows, say when the run ends.
  QApplication::setQuitOnLastWindowClosed(false);
  int status = 1;
  std::thread tests([&] {
    status = RUN_ALL_TESTS();
    QMetaObject::invokeMethod(qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
  });
  QApplication::exec();
  tests.join();
  stopChildren();
  return status;
}
