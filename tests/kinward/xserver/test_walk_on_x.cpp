// Every command of the menus, chosen by keys through a real X server with
// the sample open: after the command, and after Escape has closed whatever
// it opened, the keys are in a window of the program on show, on a control
// on show.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "shell/MDIForm1.h"
#include "x_session.h"

using kwx::keys;
using kwx::keysSeen;
using kwx::onGui;
using kwx::waitFor;

namespace {

struct Command {
  std::string mnemonic;            // the bar's letter
  std::vector<std::string> path;   // captions below the bar
};

// The commands the bar offers, each by the captions that lead to it.
std::vector<Command> commands(kwx::Program& p) {
  return onGui([&] {
    std::vector<Command> all;
    QMenuBar* bar = p.main->menuBar();
    for (QAction* top : bar->actions()) {
      if (!top->isVisible() || !top->isEnabled() || !top->menu()) continue;
      const QString t = top->text();
      const int amp = t.indexOf('&');
      if (amp < 0) continue;
      const std::string letter = t.mid(amp + 1, 1).toLower().toStdString();
      std::vector<std::pair<QMenu*, std::vector<std::string>>> open{{top->menu(), {}}};
      while (!open.empty()) {
        auto [menu, path] = open.back();
        open.pop_back();
        for (QAction* a : menu->actions()) {
          if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
          std::vector<std::string> here = path;
          here.push_back(a->text().remove('&').toStdString());
          if (a->menu())
            open.push_back({a->menu(), here});
          else
            all.push_back({letter, here});
        }
      }
    }
    return all;
  });
}

std::string joined(const std::vector<std::string>& path) {
  std::string s;
  for (const std::string& p : path) s += (s.empty() ? "" : " > ") + p;
  return s;
}

}  // namespace

TEST(KeysWalk, EveryMenuCommandLeavesTheKeysWhereTheKeeperSeesThem) {
  kwx::Program program;
  ASSERT_TRUE(program.opened);
  for (const Command& c : commands(program)) {
    const std::string name = joined(c.path);
    // Leaving the program, printing and starting over are walked by hand.
    if (name == "Quit" || name == "Print Report" || name == "New Project" || name == "Open Project") continue;
    SCOPED_TRACE(name);
    ASSERT_EQ(keysSeen(), "") << "before";
    keys("alt+" + c.mnemonic);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
    ASSERT_TRUE(kwx::menuTo(c.path));
    // What the command opens comes in its own time, and a window manager
    // hands it the keys in its own: the next key waits for both.
    EXPECT_EQ(kwx::windowsSettled(), "") << "after the command";
    EXPECT_EQ(keysSeen(), "") << "after the command";
    // Closing one window may open another: a graph comes up once its
    // caution is answered. Looked at before it has the keys, the main
    // window is still active, and the next Alt goes to the graph's window.
    for (int i = 0; i < 4 && onGui([&] { return QApplication::activeWindow() != program.main.data() ||
                                                   QApplication::activeModalWidget() != nullptr; });
         ++i) {
      keys("Escape");
      EXPECT_EQ(kwx::windowsSettled(), "") << "after Escape";
    }
    EXPECT_EQ(keysSeen(), "") << "after Escape closed what it opened";
  }
}
