// A keeper's keys and clicks by chance, through a real X server, with the
// okapi sample open: after every action the program is alive and answers,
// the X focus is on a window of the program, and left alone the program
// rests idle. A window manager's menu that a click opened holds the keys,
// not the program: the run closes it by Escape, an Escape that is no action
// of the run, before it looks. The actions come from a seed, so that a run
// can be replayed. Under a window manager a few of them click the close box
// on a window's frame, a lower stacked window's too.
// Each project file an action writes is read back, and what it holds for
// the goals' and the demography's boxes and cells is what those views showed
// as it was written, or what their checks make of a text on show that none
// has judged yet (save_witness.h): a difference fails the run.
//
// The program runs in a folder of its own (a copy of the program folder, with
// HOME, the temporary folder and the settings there too). Its print box is
// replaced by a cancel, its Quit is hidden, its main window refuses to close
// and its ways to end the program do nothing; where the kernel allows it
// (Landlock), the program's thread may write nowhere outside that folder. After
// each run the build's program folder and the checkout are as they were.
//
// By hand (the binary with --wm=nowm or --wm=openbox, KW_PROGRAM_DIR set):
//   KWX_SEED=n      the first seed; RandomOnXByHand runs instead of the fixed seeds
//   KWX_RUNS=n      runs, with the seeds from KWX_SEED on (default 1)
//   KWX_ACTIONS=n   actions per run (default 300)
//   KWX_START=w     the window the runs start from: report, genetics, demography,
//                   goals, meta or saveas (default report)
//   KWX_REPLAY='a;b;...'  these actions, as a failure prints them, in place of a seed's
//   KWX_TRACE=1     each action and where the keys are after it (with KWX_SHOTS, a picture)
// A failure prints the seed, the start and the actions sent so far, in these
// terms; a crash prints them too, before the program ends. Each run ends with
// a line of counts (saves read back, differences), and the runs by hand with
// one of their totals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<linux/landlock.h>)
#include <linux/landlock.h>
#endif

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "reports/FileCommands.h"
#include "reports/frmSaveFileAs.h"
#include "save_witness.h"
#include "shell/MDIForm1.h"
#include "textio.h"
#include "x_session.h"

using kwx::onGui;

namespace {

namespace fs = std::filesystem;

std::string env(const char* name, const std::string& otherwise = {}) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : otherwise;
}

// ------------------------------------------------------------ the actions

// The keys a keeper uses, by weight; "alt" is a menu's Alt key, "digit" and
// "letter" one of them, "click", "dclick" and "rclick" a click, a double
// click and a right click at a point of a window of the program on show,
// "save" a few digits typed (in a goals or demography box or cell now and
// then) and Save All chosen (kSaveRoutes). Under a window manager a few of
// them give way to a close box (kCloseBoxOneIn).
struct Weighted {
  const char* what;
  int weight;
};

const Weighted kActions[] = {
    {"Tab", 8},       {"shift+Tab", 4}, {"Return", 6},   {"Escape", 5},    {"space", 4},   {"Up", 2},
    {"Down", 2},      {"Left", 2},      {"Right", 2},    {"Home", 1},      {"End", 1},     {"Prior", 1},
    {"Next", 1},      {"alt", 5},       {"F10", 2},      {"shift+F10", 2}, {"Menu", 2},    {"ctrl+Tab", 3},
    {"ctrl+z", 1},    {"digit", 4},     {"letter", 4},   {"BackSpace", 2}, {"Delete", 2},  {"click", 18},
    {"dclick", 6},    {"rclick", 6},    {"save", 4},
};

// A save chosen at once after a value typed, before anything has checked
// it: the command must check it first, and the file hold what the view
// then shows. Each way to Save All a keeper has, as a run's actions: the
// File menu by its Alt letter (a menu left by Escape first, too), by F10,
// and by two clicks, at the File title of the main window (the first window
// a click may reach while it is alone) and at Save All in the menu, the
// second window then.
const std::vector<std::vector<const char*>> kSaveRoutes = {
    {"alt+f", "Down", "Down", "Down", "Down", "Return"},
    {"F10", "Down", "Down", "Down", "Down", "Down", "Return"},
    {"alt+f", "Escape", "alt+f", "Down", "Down", "Down", "Down", "Return"},
    {"click 0 0.020 0.012", "click 1 0.300 0.640"},
};

// Where a save's value is typed, as points of the main window (the first a
// click reaches while it is alone; with or without a window manager's frame
// around it): the tool bar's Goals and Kinward Clipboard buttons, the goal
// boxes (columns of the gene diversity and the years, rows of the end and
// the during form), the column of values of the goals' grid (from its first
// row to its ninth), the overview panel's Age Distributions, and its table's
// columns of actual males and females (from its third row to its eleventh).
const double kGoalsButton[] = {0.481, 0.052};
const double kGoalBoxPoints[] = {0.175, 0.485, 0.783, 0.830};
const double kGoalsCells[] = {0.525, 0.300, 0.530};
const double kClipboardButton[] = {0.147, 0.052};
const double kAgeDistributions[] = {0.754, 0.347};
const double kAgeCells[] = {0.163, 0.310, 0.380, 0.600};

// Under a window manager, one in this many of the actions that draw nothing
// but the action and one number (a key, an Alt letter, a digit or a letter)
// is a click on the close box of a window's frame instead, "closebox" and
// the window: the lower of two stacked windows as often as any. It is told
// by what those two draws left unused, so that a seed's other actions stay
// as they were, and with no window manager all of them.
const unsigned kCloseBoxOneIn = 25;

// The next actions of a run (one, or a typed value and a save), from its
// generator alone: the same seed gives the same actions whatever the
// program did with the earlier ones.
std::vector<std::string> nextActions(std::mt19937& rng, const std::vector<std::string>& menuKeys, bool closeBoxes) {
  int total = 0;
  for (const Weighted& w : kActions) total += w.weight;
  const unsigned draw = rng();
  int pick = static_cast<int>(draw % static_cast<unsigned>(total));
  std::string what;
  for (const Weighted& w : kActions) {
    if (pick < w.weight) {
      what = w.what;
      break;
    }
    pick -= w.weight;
  }
  const unsigned r = rng();
  if (closeBoxes && what != "click" && what != "dclick" && what != "rclick" && what != "save" &&
      (draw / static_cast<unsigned>(total)) % kCloseBoxOneIn == 0)
    return {"closebox " + std::to_string(r % 8)};
  if (what == "alt") return {"alt+" + (menuKeys.empty() ? std::string("f") : menuKeys[r % menuKeys.size()])};
  if (what == "digit") return {std::string(1, static_cast<char>('0' + r % 10))};
  if (what == "letter") return {std::string(1, static_cast<char>('a' + r % 26))};
  if (what == "click" || what == "dclick" || what == "rclick") {
    char text[64];
    std::snprintf(text, sizeof text, "%s %u %.3f %.3f", what.c_str(), r % 8, (rng() % 1000) / 1000.0,
                  (rng() % 1000) / 1000.0);
    return {text};
  }
  if (what == "save") {
    std::vector<std::string> out;
    const auto click = [&out](double x, double y) {
      char text[64];
      std::snprintf(text, sizeof text, "click 0 %.3f %.3f", x, y);
      out.push_back(text);
    };
    const double row = (rng() % 1000) / 1000.0;
    switch (r % 4) {
      case 0:  // a goal box, all its text chosen half the time
      {
        // Drawn in this order (the row, then the column), so that the seeds
        // of the runs made so far give the same actions.
        const double y = rng() % 2 ? kGoalBoxPoints[2] : kGoalBoxPoints[3];
        const double x = rng() % 2 ? kGoalBoxPoints[0] : kGoalBoxPoints[1];
        click(kGoalsButton[0], kGoalsButton[1]);
        click(x, y);
        if (rng() % 2) out.push_back("ctrl+a");
        break;
      }
      case 1:  // a cell of the goals' grid
        click(kGoalsButton[0], kGoalsButton[1]);
        click(kGoalsCells[0], kGoalsCells[1] + row * (kGoalsCells[2] - kGoalsCells[1]));
        break;
      case 2:  // an age count, by the overview panel's Age Distributions
        click(kClipboardButton[0], kClipboardButton[1]);
        click(kAgeDistributions[0], kAgeDistributions[1]);
        click(rng() % 2 ? kAgeCells[0] : kAgeCells[1], kAgeCells[2] + row * (kAgeCells[3] - kAgeCells[2]));
        break;
      default:  // where the keys are, or a box or two on
        out.assign(rng() % 3, "Tab");
    }
    // One to three digits, a decimal point among them now and then.
    const unsigned digits = 1 + rng() % 3;
    for (unsigned i = 0; i < digits; ++i) {
      const unsigned d = rng() % 12;
      out.push_back(d < 10 ? std::string(1, static_cast<char>('0' + d)) : std::string("."));
    }
    for (const char* step : kSaveRoutes[rng() % kSaveRoutes.size()]) out.push_back(step);
    return out;
  }
  return {what};
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by))
    if (!part.empty()) out.push_back(part);
  return out;
}

// The windows of the program on show that a click may reach, in an order
// that depends on what is shown alone. On the program's thread.
std::vector<QWidget*> clickable() {
  std::vector<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() != Qt::ToolTip && w->internalWinId()) shown.push_back(w);
  std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
    const auto key = [](QWidget* w) {
      return std::make_tuple(int(w->windowType()), w->objectName().toStdString(), w->windowTitle().toStdString(),
                             w->geometry().x(), w->geometry().y());
    };
    return key(a) < key(b);
  });
  return shown;
}

// A click on the close box of the frame of a window on show, the window
// counted among those a window manager frames; not sent where the window
// has no close box on show (no window manager, or another window over it).
void clickCloseBox(unsigned window) {
  const std::vector<unsigned long> framed = onGui([] {
    std::vector<unsigned long> ids;
    for (QWidget* w : clickable())
      if ((w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) &&
          !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) &&
          !w->windowFlags().testFlag(Qt::FramelessWindowHint))
        ids.push_back(static_cast<unsigned long>(w->winId()));
    return ids;
  });
  if (framed.empty()) return;
  const std::optional<QPoint> at = kwx::frameCloseBoxAt(framed[window % framed.size()]);
  if (!at) {
    if (!env("KWX_TRACE").empty()) std::fprintf(stderr, "     (no close box on show: not sent)\n");
    return;
  }
  kwx::clickAt(*at);
}

// Sends one action through the X server.
void send(const std::string& action) {
  if (action.rfind("closebox ", 0) == 0) {
    clickCloseBox(static_cast<unsigned>(std::stoul(action.substr(9))));
    return;
  }
  if (action.rfind("click ", 0) != 0 && action.rfind("dclick ", 0) != 0 && action.rfind("rclick ", 0) != 0) {
    kwx::keys(action);
    return;
  }
  std::istringstream in(action);
  std::string kind;
  unsigned window = 0;
  double x = 0, y = 0;
  in >> kind >> window >> x >> y;
  // A point of the window's own area, on the screen, and never a window
  // manager's frame: not its own, nor that of another window over it (a
  // right click there opens the window manager's menu, which holds the keys
  // while it is open and is no part of the program). Where the windows and
  // their frames stand is asked of the server, once it shows every window
  // the program has shown: a window the window manager has yet to put up,
  // or that the program has yet to hear framed, could stand with its frame
  // over the point.
  const auto [ids, screen] = onGui([] {
    std::vector<unsigned long> shown;
    for (QWidget* w : clickable()) shown.push_back(static_cast<unsigned long>(w->winId()));
    QScreen* s = QGuiApplication::primaryScreen();
    return std::pair(shown, s ? s->geometry() : QRect());
  });
  if (ids.empty()) return;
  std::vector<kwx::Placed> placed;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kwx::scaled(3000));
  for (;;) {
    placed.clear();
    for (unsigned long id : ids) placed.push_back(kwx::placedNow(id));
    if (std::none_of(placed.begin(), placed.end(), [](const kwx::Placed& p) { return p.area.isEmpty(); }) ||
        std::chrono::steady_clock::now() > end)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  const size_t chosen = window % ids.size();
  const QRect area = placed[chosen].area & screen;
  if (area.isEmpty()) return;
  const QPoint at = area.topLeft() + QPoint(int(x * (area.width() - 1)), int(y * (area.height() - 1)));
  for (size_t i = 0; i < placed.size(); ++i)
    if (i != chosen && placed[i].frame.contains(at) && !placed[i].area.contains(at)) return;
  // A double click whose first click opened a framed window is one click
  // (see doubleClickAt): its second could land on the new window's frame.
  if (kind == "dclick") {
    if (!kwx::doubleClickAt(at) && !env("KWX_TRACE").empty())
      std::fprintf(stderr, "     (the first click opened a window: no second click)\n");
    return;
  }
  kwx::clickAt(at, 1, kind == "rclick" ? 3 : 1);
}

// ------------------------------------------------------------ what a failure tells

// The replay of the run under way, kept where a crash's handler can write it
// without allocating.
char replayText[1 << 20];
std::atomic<size_t> replayLength{0};

void replaySet(const std::string& text) {
  const size_t n = std::min(text.size(), sizeof replayText - 1);
  replayLength.store(0);
  std::memcpy(replayText, text.data(), n);
  replayLength.store(n);
}

void printReplay() {
  const size_t n = replayLength.load();
  if (n == 0) return;
  const char head[] = "\nreplay: ";
  (void)!write(STDERR_FILENO, head, sizeof head - 1);
  (void)!write(STDERR_FILENO, replayText, n);
  (void)!write(STDERR_FILENO, "'\n", 2);
}

void onCrash(int sig) {
  const char head[] = "\nthe program died of a signal";
  (void)!write(STDERR_FILENO, head, sizeof head - 1);
  printReplay();
  signal(sig, SIG_DFL);
  raise(sig);
}

void catchCrashes() {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) signal(sig, onCrash);
}

// ------------------------------------------------------------ the program's own folder

// Every file below the folders as path -> its size and what it holds (its
// bytes' hash, or its modification time when large), but for what other
// test processes may write there while this one runs. Other programs over
// the build's folder write their help file again at start, with the same
// bytes, through a temporary beside it.
using Files = std::map<std::string, std::pair<long long, long long>>;

// Whether name is that of a temporary of an atomic replacement:
// "." + the replaced file's name + ".kinward-tmp-" + six letters or digits.
bool replacementTemp(const std::string& name) {
  static const std::string mark = ".kinward-tmp-";
  const size_t at = name.rfind(mark);
  return name.size() > 1 + mark.size() + 6 && name.front() == '.' && at != std::string::npos && at > 1 &&
         at + mark.size() + 6 == name.size() && textio::isMkstempSuffix(std::string_view(name).substr(at + mark.size()));
}

// Whether another process holds the file locked, as a writer holds its
// temporary until it is renamed into place. The kernel's lock table names
// the holder; a lock this process holds (a program under test that left its
// temporary open) is no other's.
bool lockedByAnother(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:5349844 0 EOF"
    std::istringstream in(line);
    std::string n, kind, advisory, mode, pid, where;
    if (!(in >> n >> kind >> advisory >> mode) || kind != "FLOCK") continue;
    if (mode == "->") continue;  // a waiter's line
    if (!(in >> pid >> where)) continue;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3) continue;
    if (inode == st.st_ino && major == ::major(st.st_dev) && minor == ::minor(st.st_dev) &&
        pid != std::to_string(::getpid()))
      return true;
  }
  return false;
}

// Whether the file at p is a temporary that another process is writing now:
// it holds it locked, or the file goes within moments (renamed in the
// instant between its making and its lock). When the folders are looked at,
// the program under test, in this process, is not writing, so such a file
// is another program's start over the same folder; a temporary the program
// under test left behind stays, unlocked, and counts.
bool anotherWritesNow(const fs::path& p) {
  if (!replacementTemp(p.filename().string())) return false;
  // A second, scaled: the other process may wait that long for a processor.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kwx::scaled(1000));
  do {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec)) || lockedByAnother(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

long long stampOf(const fs::path& p, std::uintmax_t size) {
  std::error_code ec;
  if (size > (4u << 20)) return static_cast<long long>(fs::last_write_time(p, ec).time_since_epoch().count());
  std::ifstream in(p, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return static_cast<long long>(std::hash<std::string>{}(bytes));
}

Files filesOf(const std::vector<std::string>& folders) {
  Files out;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const fs::path& p = it->path();
      const std::string name = p.filename().string();
      if (it->is_directory(ec) && (name == ".git" || name.rfind("build", 0) == 0 || name == "Projects")) {
        it.disable_recursion_pending();
        continue;
      }
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0) continue;
      if (name.rfind("wiz", 0) == 0 && p.parent_path().filename() == "extras") continue;
      if (!it->is_regular_file(ec)) continue;
      if (anotherWritesNow(p)) continue;
      const std::uintmax_t size = it->file_size(ec);
      out[p.string()] = {stampOf(p, size), static_cast<long long>(size)};
    }
  }
  return out;
}

std::vector<std::string> changed(const Files& before, const Files& after) {
  std::vector<std::string> out;
  for (const auto& [path, stamp] : after) {
    auto it = before.find(path);
    if (it == before.end())
      out.push_back(path + " (new)");
    else if (it->second != stamp)
      out.push_back(path + " (changed)");
  }
  for (const auto& [path, stamp] : before)
    if (!after.count(path)) out.push_back(path + " (removed)");
  return out;
}

// The folders outside the program's own that it must leave as they are: the
// build's program folder (but for the sample, which other tests open, and
// the guided pages they write) and the checkout (but for its builds). The
// user's settings are no witness: other tests' file boxes write there.
std::vector<std::string> outside() {
  return {kwtest::programDir(), KW_SOURCE_DIR};
}

// The program's thread writes nowhere but below the folders from now on, as
// far as the kernel's Landlock allows; false where it does not.
bool confineWrites(const std::vector<std::string>& folders) {
#if !defined(LANDLOCK_CREATE_RULESET_VERSION) || !defined(SYS_landlock_create_ruleset)
  (void)folders;
  return false;
#else
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return false;
  __u64 write = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                LANDLOCK_ACCESS_FS_MAKE_SYM;
  // Rights of later kernels than the headers may know.
  if (abi >= 2) write |= 1ULL << 13;  // refer: links and renames across folders
  if (abi >= 3) write |= 1ULL << 14;  // truncate
  landlock_ruleset_attr attr{};
  attr.handled_access_fs = write;
  const int rules = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (rules < 0) return false;
  bool ok = true;
  for (const std::string& folder : folders) {
    const int dir = open(folder.c_str(), O_PATH | O_CLOEXEC);
    if (dir < 0) continue;
    landlock_path_beneath_attr beneath{};
    beneath.allowed_access = write;
    beneath.parent_fd = dir;
    ok = ok && syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
    close(dir);
  }
  ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, rules, 0) == 0;
  close(rules);
  return ok;
#endif
}

// Whether the tests that run after this one, in this process, are random
// runs too: a confinement of the program's thread lasts as long as the
// process, and would stop the others' programs writing their own folders.
bool lastToRun() {
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  const std::string here = all.current_test_suite()->name();
  bool after = false;
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const ::testing::TestSuite* s = all.GetTestSuite(i);
    if (std::string(s->name()) == here) after = true;
    else if (after && s->should_run() && std::string(s->name()).rfind("RandomOnX", 0) != 0) return false;
  }
  return true;
}

// The parent of every run's folder in this process, confined to once.
struct Sandbox {
  std::string parent;
  bool confined = false;
  bool tried = false;
  Sandbox() {
    std::string tmpl = env("TMPDIR", "/tmp") + "/kwx-random.XXXXXX";
    if (mkdtemp(tmpl.data())) parent = tmpl;
  }
};

Sandbox& sandbox() {
  static Sandbox s;
  return s;
}

// Removes the sandbox once every test has run, from the tests' thread, which
// the confinement leaves free.
class SandboxRemoval : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    if (!sandbox().parent.empty()) fs::remove_all(sandbox().parent, ec);
  }
};

[[maybe_unused]] ::testing::Environment* const kSandboxRemoval =
    ::testing::AddGlobalTestEnvironment(new SandboxRemoval);

// Refuses the main window's closing while a run lasts.
class KeepOpen : public QObject {
 public:
  using QObject::QObject;
  int refused = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Close) return false;
    e->ignore();
    ++refused;
    return true;
  }
};

// What the program asked for that the run keeps it from.
struct Kept {
  std::atomic<int> prints{0};
  std::atomic<int> ends{0};
  QPointer<KeepOpen> keepOpen;
};

const char* const kNeverShown[] = {"menuQuit", "menuPrintReport", "menuUpdate"};

void hideTheWaysOut(MDIForm1& main) {
  for (const char* item : kNeverShown)
    if (QAction* a = main.menuItem(item); a && (a->isVisible() || a->isEnabled())) {
      main.setMenuVisible(item, false);
      main.setMenuEnabled(item, false);
    }
}

// On the program's thread: the program's variables and seams pointed at
// its own folder, and its ways out closed.
void keepInside(kwx::Program& p, Kept& kept) {
  const QByteArray root = QByteArray::fromStdString(p.root.path());
  QDir(QString::fromUtf8(root)).mkpath("tmp");
  QDir(QString::fromUtf8(root)).mkpath(".config");
  qputenv("HOME", root);
  qputenv("TMPDIR", root + "/tmp");
  qputenv("XDG_CONFIG_HOME", root + "/.config");
  qputenv("XDG_CACHE_HOME", root + "/.cache");
  qputenv("XDG_DATA_HOME", root + "/.local/share");
  for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(f, QSettings::UserScope, QString::fromUtf8(root + "/.config"));
  MDIForm1& main = *p.main;
  if (reports::FileCommands* c = reports::fileCommands(main))
    c->askPrinter = [&kept](QPrinter&, bool) {
      ++kept.prints;
      return false;
    };
  main.setEndProgram([&kept] { ++kept.ends; });
  frmSaveFileAs::endProgram = [&kept](MDIForm1&) { ++kept.ends; };
  kept.keepOpen = new KeepOpen(&main);
  main.installEventFilter(kept.keepOpen);
  hideTheWaysOut(main);
}

void letOut(kwx::Program& p, const std::map<std::string, std::string>& saved) {
  onGui([&] {
    for (const auto& [name, value] : saved) {
      if (value.empty())
        qunsetenv(name.c_str());
      else
        qputenv(name.c_str(), QByteArray::fromStdString(value));
    }
    for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(f, QSettings::UserScope, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    frmSaveFileAs::endProgram = nullptr;
    if (p.main) p.main->setEndProgram([] { QCoreApplication::quit(); });
  });
}

// ------------------------------------------------------------ the windows a run starts from

bool startFrom(kwx::Program& p, const std::string& start) {
  static const std::map<std::string, const char*> buttons = {{"report", "ssClipboard"},
                                                             {"genetics", "ssGenetics"},
                                                             {"demography", "ssDemography"},
                                                             {"goals", "ssGoals"},
                                                             {"meta", "ssMeta"}};
  if (start == "saveas") {
    onGui([&] {
      QTimer::singleShot(0, p.main.data(), [m = p.main] {
        if (m && m->menuItem("menuSaveAs")) m->menuItem("menuSaveAs")->trigger();
      });
    });
  } else {
    auto b = buttons.find(start);
    if (b == buttons.end()) return false;
    onGui([&] {
      if (auto* button = p.main->findChild<QAbstractButton*>(b->second)) button->click();
    });
  }
  kwx::settle();
  return true;
}

// ------------------------------------------------------------ resting

// The processor time the program's thread has taken, in clock ticks.
long long ticksOf(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // After the name: state is field 3, utime 14 and stime 15.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

class Rest {
 public:
  explicit Rest(pid_t tid) : tid_(tid), tick_(1.0 / sysconf(_SC_CLK_TCK)) { mark(); }

  // The share of a processor the program's thread took since the last mark.
  double sinceMark() const {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - at_).count();
    return wall > 0 ? (ticksOf(tid_) - ticks_) * tick_ / wall : 0;
  }

  void mark() {
    at_ = std::chrono::steady_clock::now();
    ticks_ = ticksOf(tid_);
  }

  // Waits up to ms for the program's thread to take at most a fifth of a
  // processor over a third of a second; the share it last took otherwise
  // (negative when it rested).
  double idleWithin(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    double share = 0;
    do {
      mark();
      std::this_thread::sleep_for(std::chrono::milliseconds(330));
      share = sinceMark();
      if (share <= 0.2) {
        mark();
        return -1;
      }
    } while (std::chrono::steady_clock::now() < end);
    mark();
    return share;
  }

 private:
  pid_t tid_;
  double tick_;
  std::chrono::steady_clock::time_point at_;
  long long ticks_ = 0;
};

// ------------------------------------------------------------ a run

struct RunSpec {
  unsigned seed = 0;
  std::string start = "report";
  int actions = 300;
  std::vector<std::string> replay;  // in place of the seed's actions when not empty
};

struct Outcome {
  int sent = 0;
  int restChecks = 0;  // the times the run waited to see the program rest
  // Saves read back, values held against the views, saves that wrote the
  // last accepted value past a refused text on show, and values the file
  // holds that the views did not show.
  int savesReadBack = 0, valuesCompared = 0, pastRefused = 0, differences = 0;
  std::string failure;  // empty when the run held
};

std::string describe(const RunSpec& r, int sent) {
  std::ostringstream s;
  if (r.replay.empty())
    s << "KWX_SEED=" << r.seed << " KWX_ACTIONS=" << sent;
  else
    s << "(a replay)";
  s << " KWX_START=" << r.start;
  return s.str();
}

Outcome runOnce(const RunSpec& r) {
  Outcome out;
  const Files before = filesOf(outside());
  std::map<std::string, std::string> savedEnv;
  for (const char* name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    savedEnv[name] = env(name);
  // The program's folder below the sandbox's, where the confinement lets it write.
  onGui([&] { qputenv("TMPDIR", QByteArray::fromStdString(sandbox().parent)); });
  Kept kept;
  const int oldDeadline = kwx::answerSeconds;
  {
    kwx::Program program(true, true);
    if (!program.opened) {
      letOut(program, savedEnv);
      out.failure = "the sample did not open";
      return out;
    }
    onGui([&] { keepInside(program, kept); });
    // Every save the run makes is read back and held against the views.
    std::unique_ptr<kwx::SaveWitness> witness = onGui([&] {
      return std::make_unique<kwx::SaveWitness>(*program.main, std::vector<std::string>{program.root.path()});
    });
    if (!sandbox().tried) {
      sandbox().tried = true;
      if (lastToRun()) {
        std::vector<std::string> allowed = {sandbox().parent, "/dev"};
        if (!env("KWX_SHOTS").empty()) allowed.push_back(env("KWX_SHOTS"));
        sandbox().confined = onGui([&] { return confineWrites(allowed); });
      }
    }
    const std::vector<std::string> menuKeys = onGui([&] {
      std::vector<std::string> keys;
      for (QAction* top : program.main->menuBar()->actions()) {
        const QString t = top->text();
        const int amp = t.indexOf('&');
        if (top->isVisible() && amp >= 0) keys.push_back(t.mid(amp + 1, 1).toLower().toStdString());
      }
      return keys;
    });
    startFrom(program, r.start);
    const pid_t tid = onGui([] { return static_cast<pid_t>(syscall(SYS_gettid)); });
    Rest rest(tid);
    (void)rest.idleWithin(kwx::scaled(20000));  // the start's own work

    std::mt19937 rng(r.seed);
    const bool closeBoxes = kwx::windowManagerRuns();
    const int total = r.replay.empty() ? r.actions : static_cast<int>(r.replay.size());
    replaySet(describe(r, 0) + " KWX_REPLAY='");
    std::string sentSoFar;
    kwx::answerSeconds = 20;
    kwx::onNoAnswer = [] {
      std::fprintf(stderr, "a hang");
      printReplay();
    };
    auto fail = [&](const std::string& what) {
      out.failure = what + "\nafter " + std::to_string(out.sent) + " actions: " + describe(r, out.sent) +
                    " KWX_REPLAY='" + sentSoFar + "'";
      // Said at once: the program may yet hang as it closes.
      std::fprintf(stderr, "%s\n", out.failure.c_str());
      kwx::shot("random-failure");
    };
    std::deque<std::string> drawn;  // the seed's actions not sent yet
    for (int i = 0; i < total && out.failure.empty(); ++i) {
      if (r.replay.empty() && drawn.empty())
        for (std::string& a : nextActions(rng, menuKeys, closeBoxes)) drawn.push_back(std::move(a));
      std::string action;
      if (r.replay.empty()) {
        action = std::move(drawn.front());
        drawn.pop_front();
      } else {
        action = r.replay[i];
      }
      sentSoFar += (i ? ";" : "") + action;
      replaySet(describe(r, i + 1) + " KWX_REPLAY='" + sentSoFar);
      witness->beforeAction();
      send(action);
      ++out.sent;
      if (!env("KWX_TRACE").empty()) {
        std::fprintf(stderr, "%4d %-22s %s\n", i + 1, action.c_str(), kwx::focusName().c_str());
        kwx::shot("random-" + std::to_string(i + 1));
      }
      // Alive and answering (onGui ends the run when it does not), and the
      // ways out still closed.
      const bool there = onGui([&] {
        if (!program.main) return false;
        hideTheWaysOut(*program.main);
        return true;
      });
      if (!there) {
        fail("the main window is gone");
        break;
      }
      if (const std::vector<kwx::SaveWitness::Difference> diffs = witness->afterAction(); !diffs.empty()) {
        std::string list;
        for (const kwx::SaveWitness::Difference& d : diffs) list += "\n  " + kwx::describe(d);
        out.differences += static_cast<int>(diffs.size());
        fail("a save wrote what the views did not show:" + list);
        break;
      }
      std::string why = kwx::xFocusSeen(3000);
      // A click can still reach a window manager's own part of the screen
      // (its window menu's icon on a frame that came up under the pointer),
      // and the menu it opens holds the keys: not the program's stray keys.
      // The run closes it by Escape, as a keeper would, and looks again. The
      // Escape is no action of the run: a replay meets the same menu and
      // closes it the same way. With no window manager there is no such menu
      // to close, and the check names a grab of the program's own as the
      // program's: no Escape takes either away.
      const auto heldElsewhere = [](const std::string& w) { return w.rfind(kwx::kKeysHeldElsewhere, 0) == 0; };
      if (heldElsewhere(why) && !kwx::windowManagerRuns()) {
        fail("the keyboard is grabbed with no window manager running: " + why);
        break;
      }
      for (int escapes = 0; escapes < 3 && heldElsewhere(why); ++escapes) {
        if (!env("KWX_TRACE").empty()) std::fprintf(stderr, "     (Escape: %s)\n", why.c_str());
        kwx::keys("Escape");
        why = kwx::xFocusSeen(3000);
      }
      if (heldElsewhere(why)) {
        fail("three Escapes did not take the keyboard back from its holder: " + why);
        break;
      }
      if (why.rfind(kwx::kKeysGrabbedByTheProgram, 0) == 0) {
        fail("the program's own grab holds the keys: " + why);
        break;
      }
      if (!why.empty()) {
        fail("keys left on no window of the program: " + why);
        break;
      }
      // A step's own work takes the processor for a while; a loop keeps it.
      if (rest.sinceMark() > 0.3 || i % 25 == 24) {
        ++out.restChecks;
        if (const double share = rest.idleWithin(kwx::scaled(15000)); share >= 0) {
          fail("busy while left alone: " + std::to_string(int(share * 100)) + " % of a processor");
          break;
        }
      } else {
        rest.mark();
      }
    }
    if (out.failure.empty())
      if (const double share = rest.idleWithin(kwx::scaled(15000)); share >= 0)
        fail("busy while left alone at the end: " + std::to_string(int(share * 100)) + " % of a processor");
    out.savesReadBack = witness->savesReadBack();
    out.valuesCompared = witness->valuesCompared();
    out.pastRefused = witness->pastRefused();
    onGui([&] { witness.reset(); });
    std::fprintf(stderr, "[random] %s: %d actions, %d waits for rest; print asked %d, ends asked %d, closes refused %d%s; "
                 "saves read back %d (%d values, %d past a refused text), differences %d\n",
                 describe(r, out.sent).c_str(), out.sent, out.restChecks, kept.prints.load(), kept.ends.load(),
                 onGui([&] { return kept.keepOpen ? kept.keepOpen->refused : 0; }),
                 sandbox().confined ? "; writes confined" : "", out.savesReadBack, out.valuesCompared,
                 out.pastRefused, out.differences);
    letOut(program, savedEnv);
    // The program closes its windows and goes, within the run's deadline too.
    replaySet(describe(r, out.sent) + " (closing the program) KWX_REPLAY='" + sentSoFar);
  }
  kwx::answerSeconds = oldDeadline;
  kwx::onNoAnswer = nullptr;
  replaySet("");
  // Nothing outside the program's own folder changed.
  const std::vector<std::string> touched = changed(before, filesOf(outside()));
  if (!touched.empty() && out.failure.empty()) {
    std::string list;
    for (const std::string& t : touched) list += "\n  " + t;
    out.failure = "written outside the program's folder:" + list + "\nby " + describe(r, out.sent);
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------ the witness of writes outside

// What a run is judged to have written outside its folder leaves out only a
// temporary of an atomic replacement that another process holds locked, as
// another program's start over the build's folder writes its help file. A
// temporary this process holds or left, a name of another form, counts.
TEST(RandomOnXOutside, AnotherProcesssReplacementInFlightIsNoWriteOfTheRun) {
  struct Case {
    const char* name;
    const char* holder;  // "another" process, "this" one, or "none"
    bool counted;
  };
  const Case cases[] = {
      {".kwhelp.rtf.kinward-tmp-EN22oP", "another", false},
      {".kwhelp.rtf.kinward-tmp-Ab12Cd", "this", true},
      {".kwhelp.rtf.kinward-tmp-Zz9yX8", "none", true},
      {"kwhelp.rtf", "another", true},
      {".kwhelp.rtf.kinward-tmp-EN22o", "another", true},
      {".kinward-tmp-EN22oP", "another", true},
  };
  kwtest::TempDir dir;
  int hold[2];
  ASSERT_EQ(pipe(hold), 0);
  std::vector<pid_t> holders;
  for (const Case& c : cases) {
    const std::string path = dir.write(c.name, "x");
    if (std::string(c.holder) != "another") continue;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      // Nothing but calls of the system between the fork and the end.
      close(ready[0]);
      close(hold[1]);
      const int fd = open(path.c_str(), O_RDONLY);
      const bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0;
      (void)!write(ready[1], locked ? "y" : "n", 1);
      char c2;
      (void)!read(hold[0], &c2, 1);
      _exit(0);
    }
    ASSERT_GT(pid, 0);
    holders.push_back(pid);
    close(ready[1]);
    char answer = 0;
    EXPECT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y') << c.name;
  }
  std::vector<int> ours;
  for (const Case& c : cases)
    if (std::string(c.holder) == "this") {
      const int fd = open(dir.file(c.name).c_str(), O_RDONLY | O_CLOEXEC);
      EXPECT_EQ(flock(fd, LOCK_EX), 0) << c.name;
      ours.push_back(fd);
    }
  const Files files = filesOf({dir.path()});
  for (const Case& c : cases) EXPECT_EQ(files.count(dir.file(c.name)) == 1, c.counted) << c.name;
  close(hold[1]);
  close(hold[0]);
  for (pid_t pid : holders) waitpid(pid, nullptr, 0);
  for (int fd : ours) close(fd);
}

// ------------------------------------------------------------ the fixed seeds

struct Seeded {
  const char* name;
  unsigned seed;
  const char* start;
  int actions;
  const char* replay = "";           // these actions in place of the seed's
  bool underAWindowManager = false;  // only there: it clicks a frame's close box
};

void PrintTo(const Seeded& s, std::ostream* os) { *os << s.name; }

const Seeded kSeeds[] = {
    {"Report", 101, "report", 90},
    {"Genetics", 2, "genetics", 70},
    {"Goals", 3, "goals", 70},
    // A refused goal leaves its message over the main window; a right click
    // at a point of the main window that the message's title bar covers is
    // not sent, as it would open the window manager's menu.
    {"AClickOnAnotherWindowsFrameIsNotSent", 0, "report", 0,
     "dclick 5 0.852 0.612;click 6 0.166 0.848;9;dclick 6 0.483 0.409;rclick 6 0.429 0.422"},
    // Save All from the menu bar opened by F10, with a value typed and not
    // yet checked in a goal box, and in a cell of a model life table: the
    // file holds the value on show.
    {"SaveByF10WritesTheGoalOnShow", 0, "goals", 0, "Tab;Tab;Tab;Tab;1;5;0;F10;Down;Down;Down;Down;Down;Return"},
    // A goal out of reach (95 % at the end), then "Solve For" turned to the
    // generation length by its list, which no value of that row meets
    // either, and Save All by its Alt letter: the row keeps the value on
    // show, and the file holds it.
    {"SaveAllAfterAGoalNoGenerationLengthMeets", 0, "goals", 0,
     "Tab;Tab;Tab;9;5;Tab;Tab;Tab;Tab;alt+Down;Home;Return;alt+f;Down;Down;Down;Down;Return"},
    {"SaveByF10WritesTheLifeTableCellOnShow", 0, "demography", 0,
     "Tab;Tab;Tab;Right;Right;Right;Right;Down;Down;Down;Down;Down;0;.;7;F10;Down;Down;Down;Down;Down;Return"},
    // A click on the main window's File menu brings Save File As back to the
    // front; the window manager may hand it the keys while the menu is still
    // open, and after the click that closes the menu the program must take
    // Save File As as active, where the server sends the keys.
    {"SaveAsTakesTheKeysBackWhileAMenuOfTheMainWindowIsOpen", 0, "saveas", 0,
     "click 4 0.708 0.091;click 6 0.022 0.033;rclick 7 0.114 0.681"},
    // Create Folder clicked in Save File As, Save File As closed by the close
    // box on its frame (both go), then File > Open Project, No to the
    // question, and a click on the main window behind Open Project File.
    {"SaveAsClosedByItsFrameUnderCreateFolderThenOpenProject", 0, "saveas", 0,
     "click 1 0.576 0.852;closebox 2;alt+f;Down;Down;Return;click 1 0.611 0.680;click 0 0.050 0.500", true},
};

class RandomOnX : public ::testing::TestWithParam<Seeded> {};

TEST_P(RandomOnX, AliveAnsweringIdleAndFocusedAfterEveryAction) {
  const Seeded& s = GetParam();
  if (s.underAWindowManager && !kwx::windowManagerRuns()) GTEST_SKIP() << "a window manager's close box";
  catchCrashes();
  RunSpec r;
  r.seed = s.seed;
  r.start = s.start;
  r.actions = s.actions;
  r.replay = split(s.replay, ';');
  const Outcome o = runOnce(r);
  EXPECT_EQ(o.failure, "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOnX, ::testing::ValuesIn(kSeeds),
                         [](const auto& info) { return std::string(info.param.name); });

// Long runs and replays, by hand (see the top of this file).
TEST(RandomOnXByHand, Runs) {
  if (env("KWX_SEED").empty() && env("KWX_REPLAY").empty()) GTEST_SKIP() << "set KWX_SEED or KWX_REPLAY";
  catchCrashes();
  RunSpec r;
  r.start = env("KWX_START", "report");
  r.actions = std::stoi(env("KWX_ACTIONS", "300"));
  r.replay = split(env("KWX_REPLAY"), ';');
  const unsigned first = static_cast<unsigned>(std::stoul(env("KWX_SEED", "0")));
  const int runs = r.replay.empty() ? std::stoi(env("KWX_RUNS", "1")) : 1;
  Outcome all;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    r.seed = first + static_cast<unsigned>(i);
    const Outcome o = runOnce(r);
    EXPECT_EQ(o.failure, "");
    failed += o.failure.empty() ? 0 : 1;
    all.sent += o.sent;
    all.savesReadBack += o.savesReadBack;
    all.valuesCompared += o.valuesCompared;
    all.pastRefused += o.pastRefused;
    all.differences += o.differences;
  }
  std::fprintf(stderr,
               "[random] all %d runs from KWX_SEED=%u, KWX_START=%s: %d actions, %d failed; saves read back %d "
               "(%d values, %d past a refused text), differences %d\n",
               runs, first, r.start.c_str(), all.sent, failed, all.savesReadBack, all.valuesCompared, all.pastRefused,
               all.differences);
}
