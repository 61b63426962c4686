// A keeper's round of stacked dialogs, with the whole program as main()
// composes it and the okapi sample open: File > Save Project As, its Create
// Folder button, Save File As closed from outside as a window manager's close
// box closes it (Create Folder still up over it), then File > Open Project
// ("No" to saving the open project first) and its Cancel. Each step is handed
// to the program's loop as the keeper's click comes, and the loop is brought
// to rest before the next. --in-turn closes the two windows in the order they
// opened instead: Create Folder's Cancel, then Save File As's.
//
// Per run and median: the processor time and the time from each step to the
// program at rest, summed over a round; the window activations and the calls
// the program posted to its own loop per round; and the dialog stack's depth
// at the end of the rounds, which is 0 when every window that went left it.
// An entry left on the stack that is none of the program's live windows is a
// window that has gone; it is counted apart (a new window made where a gone
// one was hides it, so that count is the least there are).
//
// The program starts as main() starts it, by its splash, over a copy of the
// program folder in a temporary folder; offscreen (QT_QPA_PLATFORM=offscreen)
// unless another platform is asked for. The answers to the program's
// questions are given here, so that no message box waits for a keeper; any
// message but the question of saving the open project ends the bench.
//
// KW_BENCH_LOG=1 prints each activation of a top-level window and each posted
// call with its receiver; KW_BENCH_QUIET_MS sets how long the loop must have
// nothing to do to be at rest (10 ms by default; 300 ms gives the same counts).
// Usage: bench_stacked_dialogs [rounds] [runs] [--in-turn]
//   (KW_PROGRAM_DIR: the built program folder, when not this build's)
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "create/frmCreateFolder.h"
#include "menu_watch.h"
#include "program_run.h"
#include "reports/FileCommands.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "shell/DialogStack.h"
#include "shell/MDIForm1.h"
#include "shell/Messages.h"
#include "shell/frmIntro.h"

using namespace menubench;

namespace {

// The keeper's answers: "No" to saving the open project before another
// opens. Anything else the program says is not in the round.
struct Answers : kw::Messages {
  int unexpected = 0;
  void show(const std::string& text, Icon) override {
    std::fprintf(stderr, "the program said: %s\n", text.c_str());
    ++unexpected;
  }
  Answer ask(const std::string& text, Buttons, Icon) override {
    if (text == reports::kSavePriorProject) return Answer::No;
    std::fprintf(stderr, "the program asked: %s\n", text.c_str());
    ++unexpected;
    return Answer::Cancel;
  }
};

// The last window on show of the kind W among the main window's.
template <class W>
W* shown(MDIForm1& main) {
  W* found = nullptr;
  for (W* w : main.findChildren<W*>())
    if (w->isVisible()) found = w;
  return found;
}

// Time from each step to the program at rest, summed.
struct Spent {
  double processor = 0;
  double wall = 0;
  long posted = 0;  // the steps handed to the loop here
};

// Hands the step to the loop, as a click or a window manager's close comes
// to the program, and runs the loop until it is at rest.
void step(QEventLoop& loop, Watch& watch, std::chrono::milliseconds quiet, Spent& spent,
          const std::function<void()>& act) {
  const double wall = double(watch.clock.nsecsElapsed()) * 1e-9;
  const double processor = processorSeconds();
  QMetaObject::invokeMethod(qApp, act, Qt::QueuedConnection);
  ++spent.posted;
  untilRest(loop, watch, quiet);
  spent.wall += watch.lastBusyWall - wall;
  spent.processor += watch.lastBusyCpu - processor;
}

// Entries on the stack that are none of the program's live windows.
int goneOnStack(const DialogStack& stack) {
  std::set<const StackedWindow*> live;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* s = dynamic_cast<StackedWindow*>(top)) live.insert(s);
    for (QObject* o : top->findChildren<QObject*>())
      if (auto* s = dynamic_cast<StackedWindow*>(o)) live.insert(s);
  }
  int gone = 0;
  for (int slot = 0; slot <= stack.top(); ++slot)
    if (!live.count(stack.at(slot))) ++gone;
  return gone;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  QApplication app(argc, argv);
  app.setApplicationName("Kinward");
  std::vector<const char*> numbers;
  bool inTurn = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--in-turn") == 0)
      inTurn = true;
    else
      numbers.push_back(argv[i]);
  }
  const int rounds = numbers.size() > 0 ? std::atoi(numbers[0]) : 200;
  const int runs = numbers.size() > 1 ? std::atoi(numbers[1]) : 3;
  const std::chrono::milliseconds quiet(
      qEnvironmentVariableIsSet("KW_BENCH_QUIET_MS") ? qEnvironmentVariableIntValue("KW_BENCH_QUIET_MS") : 10);
  if (rounds < 1 || runs < 1) {
    std::fprintf(stderr, "usage: bench_stacked_dialogs [rounds] [runs] [--in-turn]\n");
    return 2;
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
  Answers answers;
  main->setMessages(&answers);
  untilRest(loop, watch, quiet);
  // As a keeper opens the sample: the start screen's first button.
  auto* intro = qobject_cast<frmIntro*>(main->window("frmIntro", false));
  if (!intro) {
    std::fprintf(stderr, "no start screen\n");
    return 1;
  }
  QMetaObject::invokeMethod(intro->ssOpen, &QPushButton::click, Qt::QueuedConnection);
  if (!programbench::sampleOpened(loop, *main)) return 1;
  untilRest(loop, watch, quiet);
  DialogStack& stack = main->dialogStack();
  reports::FileCommands* commands = reports::fileCommands(*main);
  if (!commands || stack.top() != -1) {
    std::fprintf(stderr, "no File commands, or a window on the stack before the first round\n");
    return 1;
  }

  std::printf("%s order, %d rounds x %d runs\n", inTurn ? "in-turn" : "out-of-turn", rounds, runs);
  std::fflush(stdout);
  std::vector<double> processor, wall, activations, posted, depth;
  for (int run = 0; run < runs; ++run) {
    watch.restart();
    Spent spent;
    int lastDepth = 0, lastGone = 0;
    for (int round = 1; round <= rounds; ++round) {
      const auto fail = [&](const char* what) {
        std::fprintf(stderr, "run %d, round %d: %s\n", run + 1, round, what);
        return 1;
      };
      QPointer<frmSaveFileAs> save;
      QPointer<frmCreateFolder> createFolder;
      QPointer<frmProjectFileOpen> open;
      step(loop, watch, quiet, spent, [&] { commands->saveProjectAs(); });
      save = shown<frmSaveFileAs>(*main);
      if (!save) return fail("Save File As did not open");
      step(loop, watch, quiet, spent, [&] { save->cmdCreateFolder->click(); });
      createFolder = shown<frmCreateFolder>(*main);
      if (!createFolder) return fail("Create Folder did not open");
      if (inTurn) {
        step(loop, watch, quiet, spent, [&] { createFolder->cmdCancel->click(); });
        if (!save) return fail("Save File As went with Create Folder's Cancel");
        step(loop, watch, quiet, spent, [&] { save->cmdCancel->click(); });
      } else {
        step(loop, watch, quiet, spent, [&] { save->windowHandle()->close(); });
      }
      if ((save && save->isVisible()) || (createFolder && createFolder->isVisible()))
        return fail("Save File As or Create Folder stayed on show");
      step(loop, watch, quiet, spent, [&] { commands->openProject(); });
      open = shown<frmProjectFileOpen>(*main);
      if (!open) return fail("Open Project File did not open");
      auto* cancel = open->findChild<QPushButton*>("cmdCancel");
      if (!cancel) return fail("Open Project File has no Cancel");
      step(loop, watch, quiet, spent, [&] { cancel->click(); });
      if (open && open->isVisible()) return fail("Open Project File stayed on show");
      if (answers.unexpected) return fail("the program said more than the round asks of it");

      lastDepth = stack.top() + 1;
      lastGone = goneOnStack(stack);
      if (lastDepth != 0) {
        std::printf("  run %d, round %d: %d left on the dialog stack, %d of them no live window\n", run + 1, round,
                    lastDepth, lastGone);
        std::fflush(stdout);
      }
    }
    const double perRound = 1.0 / double(rounds);
    processor.push_back(spent.processor * perRound);
    wall.push_back(spent.wall * perRound);
    activations.push_back(double(watch.activations) * perRound);
    posted.push_back(double(watch.posted - spent.posted) * perRound);
    depth.push_back(double(lastDepth));
    std::printf(
        "run %d: per round processor %.3f ms, to rest %.3f ms, %.1f window activations, %.1f posted calls; "
        "dialog stack depth at the end %d (%d no live window)\n",
        run + 1, processor.back() * 1e3, wall.back() * 1e3, activations.back(), posted.back(), lastDepth, lastGone);
    std::fflush(stdout);
  }
  std::printf(
      "stacked dialogs, %s order, %d rounds x %d runs (median): per round processor %.3f ms, to rest %.3f ms, "
      "%.1f window activations, %.1f posted calls; dialog stack depth at the end %.0f\n",
      inTurn ? "in-turn" : "out-of-turn", rounds, runs, median(processor) * 1e3, median(wall) * 1e3,
      median(activations), median(posted), median(depth));
  std::fflush(stdout);
  delete main.data();
  return 0;
}
