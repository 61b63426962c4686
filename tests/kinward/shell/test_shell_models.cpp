// The shell's headless rules: the dialog stack, the view switch, the menu
// states, the close question and the decisions behind the tool bar and the
// overview panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/CloseQuestion.h"
#include "shell/DialogStack.h"
#include "shell/MenuModel.h"
#include "shell/Project.h"
#include "shell/ShellActions.h"
#include "shell/Views.h"
#include "testsupport.h"

namespace {

using Log = std::vector<std::string>;

// ------------------------------------------------------------ dialog stack

struct FakeDialog : StackedWindow {
  // Stands in for a stacked dialog and records every call into a shared Log; opener is the window
  // that opened it, and null means no window owns it.
  FakeDialog(std::string c, Log* l, const StackedWindow* opener = nullptr)
      : caption(std::move(c)), log(l), owner(opener) {}
  // The caption is the text that captions() reports, but the stack matches windows by pointer, so
  // two fakes may share one caption.
  std::string stackCaption() const override { return caption; }
  // The "show active" prefix marks the one window given the activation, and the plain "show" in
  // bringForward marks a lower one, so the expected logs can tell the topmost from the rest.
  void showInFront() override { log->push_back("show active " + caption); }
  void bringForward() override { log->push_back("show " + caption); }
  // Walks the whole owner chain upward, so box belongs to Save File As through Create Folder. The
  // cast holds only because every owner in these tests is a FakeDialog.
  bool belongsTo(const StackedWindow& lower) const override {
    for (const StackedWindow* o = owner; o; o = static_cast<const FakeDialog*>(o)->owner)
      if (o == &lower) return true;
    return false;
  }
  // Logs the request first, then leaves unless refusesToClose is set, so a refusing dialog shows a
  // "close" entry yet stays on the stack.
  void closeWithOwner() override {
    log->push_back("close " + caption);
    if (!refusesToClose) leaveStack();
  }
  std::string caption;
  Log* log;
  const StackedWindow* owner;
  bool refusesToClose = false;
};

// Lists the captions from slot 0 up to top(), lowest first; on an empty stack top() is -1 and the
// list is empty.
std::vector<std::string> captions(const DialogStack& stack) {
  std::vector<std::string> out;
  for (int i = 0; i <= stack.top(); ++i) out.push_back(stack.at(i)->stackCaption());
  return out;
}

TEST(DialogStack, HoldsSixDialogsAndRefusesASeventhADoublePushOrALeaveOfAWindowNotOnIt) {
  Log log;
  DialogStack stack;
  // An empty stack reports -1 as its top, not 0.
  EXPECT_EQ(stack.top(), -1);
  FakeDialog d("Set Folder", &log);
  // Leaving or reshowing a window that was never pushed throws instead of being ignored.
  EXPECT_THROW(stack.leave(&d), std::logic_error);
  EXPECT_THROW(stack.reshow(&d), std::logic_error);
  // The window's own leaveStack, by contrast, is a no-op when it is on no stack.
  d.leaveStack();  // off every stack: nothing to do
  // A deque keeps each element's address while emplace_back grows it, so the pointers pushed below
  // stay valid.
  std::deque<FakeDialog> ds;
  for (int i = 0; i < 6; ++i) ds.emplace_back("d" + std::to_string(i), &log);
  for (auto& x : ds) stack.push(&x);
  EXPECT_EQ(stack.top(), 5);
  EXPECT_EQ(stack.at(5), &ds[5]);
  // A seventh window throws, and so does pushing one already on this stack or on another stack.
  EXPECT_THROW(stack.push(&d), std::logic_error);
  EXPECT_THROW(stack.push(&ds[2]), std::logic_error);
  DialogStack other;
  EXPECT_THROW(other.push(&ds[0]), std::logic_error);
  // The refused pushes left the six windows in place.
  EXPECT_EQ(stack.top(), 5);
  // Leaves topmost first; afterwards each window reports it is off the stack, and a second leave
  // throws.
  for (int i = 5; i >= 0; --i) stack.leave(&ds[static_cast<size_t>(i)]);
  EXPECT_EQ(stack.top(), -1);
  EXPECT_FALSE(ds[0].onStack());
  EXPECT_THROW(stack.leave(&ds[0]), std::logic_error);
}

// The lower dialogs come forward without the activation, which the topmost
// alone takes: a lower one made active would deactivate the topmost, which
// would bring the stack forward again, without end.
TEST(DialogStack, OnlyTheTopmostDialogBeepsAndBringsTheStackForwardLowestFirst) {
  Log log;
  // The callback runs on each successful reshow, before any window is shown.
  DialogStack stack([&] { log.push_back("beep"); });
  FakeDialog guided("New Project", &log), folder("Set Folder", &log), create("Create Folder", &log);
  stack.push(&guided);
  stack.push(&folder);
  // Activating the upper dialog deactivates the lower one: nothing happens.
  EXPECT_FALSE(stack.reshow(&guided));
  EXPECT_TRUE(log.empty());
  stack.push(&create);
  // Traced: beep, then bringForward on New Project and Set Folder, lowest first, and showInFront
  // on Create Folder alone.
  EXPECT_TRUE(stack.reshow(&create));
  EXPECT_EQ(log, (Log{"beep", "show New Project", "show Set Folder", "show active Create Folder"}));
  log.clear();
  // A window's own leaveStack takes it off, so Set Folder becomes the topmost and its reshow shows
  // one lower window.
  create.leaveStack();
  EXPECT_TRUE(stack.reshow(&folder));
  EXPECT_EQ(log, (Log{"beep", "show New Project", "show active Set Folder"}));
}

// The window in the top slot is the topmost, not another of its caption:
// the lower of two windows of one caption, deactivated as the upper one
// comes forward, would bring the stack forward again and again.
TEST(DialogStack, AnotherWindowOfTheTopmostsCaptionIsNotTheTopmost) {
  Log log;
  DialogStack stack([&] { log.push_back("beep"); });
  FakeDialog save("Save File As", &log), lower("Create Folder", &log), upper("Create Folder", &log);
  stack.push(&save);
  stack.push(&lower);
  stack.push(&upper);
  // lower has the topmost's caption but not its slot, so nothing happens.
  EXPECT_FALSE(stack.reshow(&lower));
  // A window never pushed is refused by reshow without a throw, unlike the refusal on an empty
  // stack above.
  FakeDialog notStacked("Create Folder", &log);
  EXPECT_FALSE(stack.reshow(&notStacked));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(stack.reshow(&upper));
  EXPECT_EQ(log, (Log{"beep", "show Save File As", "show Create Folder", "show active Create Folder"}));
}

// A lower dialog closed under others (the window manager's close box, Alt+F4
// after a click on it) takes what it opened with it, topmost first, and
// leaves the rest where they were: the bring-forward then serves what is left.
TEST(DialogStack, ALowerDialogLeavingTakesItsOwnWithItAndLeavesTheRest) {
  // One row per leaving dialog: the closes it sets off, the captions left lowest first, and the
  // log of the topmost's reshow afterwards.
  struct Case {
    std::string name;
    int leaving;              // index into the dialogs below
    Log closed;               // closeWithOwner calls, in order
    std::vector<std::string> left;
    Log reshown;              // the topmost's deactivation afterwards
  };
  // Save File As (0) opened Create Folder (1), which opened a box (2); the
  // reload window (3) was opened from the main window, and its chooser (4)
  // from it.
  const std::vector<Case> cases = {
      {"the lowest, under its own and another's", 0, {"close box", "close Create Folder"},
       {"reload", "chooser"}, {"beep", "show reload", "show active chooser"}},
      {"a middle one", 1, {"close box"}, {"Save File As", "reload", "chooser"},
       {"beep", "show Save File As", "show reload", "show active chooser"}},
      {"one whose own sits on top", 3, {"close chooser"}, {"Save File As", "Create Folder", "box"},
       {"beep", "show Save File As", "show Create Folder", "show active box"}},
      {"the topmost", 4, {}, {"Save File As", "Create Folder", "box", "reload"},
       {"beep", "show Save File As", "show Create Folder", "show box", "show active reload"}},
  };
  // Each case builds a fresh stack and fresh windows, so the cases cannot affect one another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    DialogStack stack([&] { log.push_back("beep"); });
    // Owner chains: box to Create Folder to Save File As, and chooser to reload; reload has no
    // owner.
    FakeDialog save("Save File As", &log), create("Create Folder", &log, &save), box("box", &log, &create),
        reload("reload", &log), chooser("chooser", &log, &reload);
    FakeDialog* all[] = {&save, &create, &box, &reload, &chooser};
    for (FakeDialog* d : all) stack.push(d);
    // The leaving window's own departure is not logged. Only the windows that belong to it are
    // asked to close, topmost first, e.g. box before Create Folder when Save File As leaves.
    all[c.leaving]->leaveStack();
    EXPECT_EQ(log, c.closed);
    EXPECT_EQ(captions(stack), c.left);
    EXPECT_FALSE(all[c.leaving]->onStack());
    log.clear();
    // Whatever is left, the window in the top slot still reshows with a beep.
    EXPECT_TRUE(stack.reshow(stack.at(stack.top())));
    EXPECT_EQ(log, c.reshown);
  }
}

// One of its own that will not close stays on the stack, as the topmost,
// until it is destroyed; the owner leaves all the same.
TEST(DialogStack, OneOfItsOwnThatWillNotCloseStaysUntilItIsDestroyed) {
  Log log;
  DialogStack stack([&] { log.push_back("beep"); });
  FakeDialog open("Open Project File", &log);
  // Held in a unique_ptr so the test can destroy it while the stack still holds it.
  auto busy = std::make_unique<FakeDialog>("busy", &log, &open);
  FakeDialog mine("mine", &log, &open);
  busy->refusesToClose = true;
  stack.push(&open);
  stack.push(busy.get());
  stack.push(&mine);
  // open leaves. mine, the topmost, is asked first, then busy, which logs the close but stays.
  open.leaveStack();
  EXPECT_EQ(log, (Log{"close mine", "close busy"}));
  // open went all the same, so busy is now the topmost and the only window on the stack.
  EXPECT_EQ(captions(stack), (std::vector<std::string>{"busy"}));
  // Destroying busy takes it out of its slot, leaving the stack empty.
  busy.reset();
  EXPECT_EQ(stack.top(), -1);
}

// Every order of leaving and of being destroyed, with the topmost's
// deactivation after each step: the stack only ever shows a live window and
// ends empty (the sanitized build stops at a read of a freed one).
TEST(DialogStack, NoOrderOfClosesOrDestructionsLeavesADeadWindowOnTheStack) {
  // Four windows, with every ordering of the four steps and every choice between destroying and
  // leaving at each step.
  constexpr int n = 4;
  // Starting sorted lets next_permutation visit all 24 orders before it returns false.
  std::vector<int> order = {0, 1, 2, 3};
  int sequences = 0;
  do {
    // Bit k of how set means window k is destroyed at its step; clear means it leaves the stack.
    // That gives 16 masks per order.
    for (int how = 0; how < (1 << n); ++how) {
      Log log;
      DialogStack stack([&] { log.push_back("beep"); });
      std::vector<std::unique_ptr<FakeDialog>> ds(n);
      // 1 belongs to 0; 2 and 3 belong to no other.
      ds[0] = std::make_unique<FakeDialog>("0", &log);
      ds[1] = std::make_unique<FakeDialog>("1", &log, ds[0].get());
      ds[2] = std::make_unique<FakeDialog>("2", &log);
      ds[3] = std::make_unique<FakeDialog>("3", &log);
      for (auto& d : ds) stack.push(d.get());
      for (int step : order) {
        // A window destroyed goes from its slot; one that leaves may take
        // another with it, so the live ones are counted afresh.
        if (how & (1 << step)) {
          ds[static_cast<size_t>(step)].reset();
        } else if (ds[static_cast<size_t>(step)]) {
          ds[static_cast<size_t>(step)]->leaveStack();
        }
        // Every slot must hold a pointer still owned by ds; ASSERT stops this sequence at the
        // first gone one.
        for (int i = 0; i <= stack.top(); ++i) {
          bool live = false;
          for (auto& d : ds) live = live || d.get() == stack.at(i);
          ASSERT_TRUE(live) << "slot " << i << " holds a window that has gone";
        }
        // After each step a non-empty stack must still reshow its topmost.
        if (stack.top() >= 0) {
          EXPECT_TRUE(stack.reshow(stack.at(stack.top())));
        }
      }
      // Whatever the order, no window is left on the stack after the last step.
      EXPECT_EQ(stack.top(), -1);
      ++sequences;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  // 24 orders times 16 masks gives 384 sequences, proving every combination ran to the end.
  EXPECT_EQ(sequences, 24 * 16);
}

// A window that outlives the stack (the main window's children go last), or
// one dropped by a clear, leaves it alone when it is destroyed.
TEST(DialogStack, AWindowOutlivingItsStackOrItsSlotLeavesItAlone) {
  Log log;
  auto a = std::make_unique<FakeDialog>("a", &log);
  auto b = std::make_unique<FakeDialog>("b", &log);
  {
    DialogStack stack;
    stack.push(a.get());
    stack.push(b.get());
    // clear drops every slot and marks each window as off the stack.
    stack.clear();
    EXPECT_FALSE(a->onStack());
    // a is destroyed after the clear while the stack is still alive.
    a.reset();
    // b goes back on, so the stack is destroyed below with b still in its slot.
    stack.push(b.get());
  }
  // The stack's destruction took b off, so its later leaveStack and destruction touch nothing.
  EXPECT_FALSE(b->onStack());
  b->leaveStack();
  b.reset();
}

// ------------------------------------------------------------ view switch

struct FakeViews : views::ViewHost {
  // Records hide requests and clipboard-menu toggles in the order the view switch makes them.
  void hideWindow(const std::string& n) override { log.push_back("hide " + n); }
  void setClipMenuVisible(bool v) override { log.push_back(v ? "clip on" : "clip off"); }
  Log log;
};

// Only the leaving view's windows are hidden. The clipboard menu goes off when the report view is
// left and on when it is entered.
TEST(SwitchView, HidesTheWindowsOfTheViewItLeavesAndMovesTheClipboardMenu) {
  struct Case {
    std::string from, to;
    Log expected;
  };
  const std::vector<Case> cases = {
      {"report", "genes", {"hide frmViewer", "hide frmPVW", "clip off"}},
      {"genes", "report", {"hide frmGenes", "hide frmSelection", "clip on"}},
      {"demog", "capacity", {"hide frmDemog"}},
      {"capacity", "meta", {"hide frmCapacity"}},
      {"meta", "report", {"hide frmMeta", "clip on"}},
      {"report", "report", {"hide frmViewer", "hide frmPVW", "clip off", "clip on"}},
      // A name that is no view hides nothing.
      {"Report", "demog", {}},
  };
  for (const Case& c : cases) {
    views::ViewState state;
    FakeViews host;
    // The first switch sets the starting view; clearing the log keeps only the second switch's
    // effects.
    state.switchView(c.from, host);
    host.log.clear();
    // Traced for report to report: the report windows are hidden and the menu goes off, then
    // entering report turns it back on.
    state.switchView(c.to, host);
    EXPECT_EQ(host.log, c.expected) << c.from << " -> " << c.to;
    // Even the unknown name "Report", which hides nothing, becomes the current view.
    EXPECT_EQ(state.current(), c.to);
  }
}

// ------------------------------------------------------------ menus

std::vector<std::string> reachableUnder(const menus::MenuState& m, const std::string& parent) {
  std::vector<std::string> out;
  for (const menus::Item& i : menus::tree())
    if (i.parent == parent && m.reachable(i.name)) out.push_back(i.caption);
  return out;
}

// True if any item at any depth under root is reachable; each item's ancestors are walked up until
// find returns null.
bool anyReachableBelow(const menus::MenuState& m, const std::string& root) {
  for (const menus::Item& i : menus::tree()) {
    for (const menus::Item* p = menus::find(i.parent); p; p = menus::find(p->parent))
      if (p->name == root && m.reachable(i.name)) return true;
  }
  return false;
}

// Before anything is applied, each item is either both visible and enabled or neither.
TEST(MenuState, DesignTimeHidesAndDisablesExactlySixteenItems) {
  menus::MenuState m;
  int hidden = 0;
  for (const menus::Item& i : menus::tree()) {
    const auto& s = m.state(i.name);
    EXPECT_EQ(s.visible, s.enabled) << i.name;
    if (!s.visible) ++hidden;
    // Only the menuMK item starts checked, which matches the initial rank key "mk".
    EXPECT_EQ(s.checked, i.name == "menuMK") << i.name;
  }
  EXPECT_EQ(hidden, 16);
  EXPECT_EQ(m.rankKey(), "mk");
}

TEST(MenuState, StartUpLeavesNewOpenQuitAndGreysDataAndGraph) {
  menus::MenuState m;
  // Start-up state, with no project yet.
  m.applyStartUp();
  EXPECT_EQ(reachableUnder(m, "menuFile"), (std::vector<std::string>{"New Project", "Open Project", "Quit"}));
  EXPECT_EQ(reachableUnder(m, menus::kMenuBar), (std::vector<std::string>{"File", "Help"}));
  EXPECT_FALSE(anyReachableBelow(m, "menuData"));
  EXPECT_FALSE(anyReachableBelow(m, "menuGraph"));
  // Data and Graph stay visible on the bar while nothing under them can be reached.
  EXPECT_TRUE(m.state("menuData").visible);
  EXPECT_TRUE(m.state("menuGraph").visible);
  EXPECT_EQ(reachableUnder(m, "menuHelp"), (std::vector<std::string>{"Help", "Definition", "About"}));
}

TEST(MenuState, AProjectOpensDataAndGraphButReportAndSettingsStayHidden) {
  menus::MenuState m;
  m.applyStartUp();
  // Project-present state is applied on top of the start-up state.
  m.applyProjectPresent();
  EXPECT_EQ(reachableUnder(m, menus::kMenuBar),
            (std::vector<std::string>{"File", "Data", "Graph", "Help"}));
  // File grows from three reachable items to nine.
  EXPECT_EQ(reachableUnder(m, "menuFile").size(), 9u);
  EXPECT_FALSE(anyReachableBelow(m, "menuReport"));
  EXPECT_FALSE(anyReachableBelow(m, "menuSettings"));
  // Report and Settings are enabled, yet nothing beneath them can be reached.
  EXPECT_TRUE(m.state("menuReport").enabled);
  EXPECT_TRUE(m.state("menuSettings").enabled);
  EXPECT_EQ(reachableUnder(m, "menuData"), (std::vector<std::string>{"Genetics", "Goals"}));
  EXPECT_EQ(reachableUnder(m, "menuGeneticsData"), (std::vector<std::string>{"Reset Data"}));
  EXPECT_EQ(reachableUnder(m, "menuPop"),
            (std::vector<std::string>{"GD vs. Time", "Founders vs. Time", "Mean F vs. Time"}));
}

TEST(MenuState, RankByMovesTheOnlyCheckMarkAndIgnoresTheCheckedItem) {
  menus::MenuState m;
  // Choosing the item already checked changes nothing and returns nullopt.
  EXPECT_EQ(m.chooseRankBy("menuMK"), std::nullopt);
  // Choosing another item moves the check and returns the new rank key.
  EXPECT_EQ(m.chooseRankBy("menuRelMK"), std::optional<std::string>("Rel mk"));
  EXPECT_EQ(m.chooseRankBy("menuRelMK"), std::nullopt);
  EXPECT_EQ(m.chooseRankBy("menuProbLost"), std::optional<std::string>("P(Lost)"));
  int checked = 0;
  // Counts the checked items across the rank-by group: exactly one may carry the mark.
  for (const std::string& n : menus::MenuState::rankByItems()) checked += m.state(n).checked;
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(m.rankKey(), "P(Lost)");
  // An item outside the rank-by group is rejected with out_of_range.
  EXPECT_THROW(m.chooseRankBy("menuQuit"), std::out_of_range);
}

// ------------------------------------------------------------ close question

struct FakeClose : closing::CloseHost {
  // The name, folder and report path feed the close question. answer is the reply to the save
  // prompt, chosen is the file box's result with nullopt for a cancelled box, and failing lists
  // the paths whose save fails.
  std::string name, folder, report;
  closing::Answer answer = closing::Answer::Yes;
  std::optional<std::string> chosen;
  std::set<std::string> failing;
  Log log;
  std::string projectName() const override { return name; }
  std::string projectFolder() const override { return folder; }
  std::string reportFile() const override { return report; }
  closing::Answer askSaveChanges() override {
    log.push_back("ask");
    return answer;
  }
  // Logs the folder and the suggested file path the box is opened with.
  std::optional<std::string> askProjectFile(const std::string& f, const std::string& s) override {
    log.push_back("box " + f + " " + s);
    return chosen;
  }
  kw::Result saveProject(const std::string& p) override {
    log.push_back("project " + p);
    // A path in failing gives a failure carrying "disk full", which the close question puts under
    // its own message line.
    return failing.count(p) ? kw::Result::failure("disk full") : kw::Result::success();
  }
  kw::Result saveReport(const std::string& p) override {
    log.push_back("report " + p);
    return failing.count(p) ? kw::Result::failure("disk full") : kw::Result::success();
  }
  void reportSaveFailure(const std::string& t) override { log.push_back("failed: " + t); }
};

TEST(CloseQuestion, AnswersLeadToTheirSavesAndOutcome) {
  kwtest::TempDir dir;
  // The project file the question looks for is named after the project in the given folder; its
  // presence tells "saved before" from "never saved".
  const std::string kwf = dir.file("okapi.kwf");
  const std::string rtf = dir.file("okapi.rtf");
  const std::string other = dir.file("other.kwf");
  struct Case {
    const char* what;
    closing::Answer answer;
    bool saved;
    std::optional<std::string> chosen;
    std::set<std::string> failing;
    Log expected;
    closing::Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"cancel", closing::Answer::Cancel, true, {}, {}, {"ask"}, closing::Outcome::Stay},
      {"no", closing::Answer::No, true, {}, {}, {"ask"}, closing::Outcome::Ended},
      {"yes, saved before", closing::Answer::Yes, true, {}, {},
       {"ask", "project " + kwf, "report " + rtf}, closing::Outcome::Ended},
      {"yes, never saved", closing::Answer::Yes, false, other, {},
       {"ask", "report " + rtf, "box " + dir.path() + " " + kwf, "project " + other, "report " + rtf},
       closing::Outcome::Ended},
      // Cancelling the box closes the program without a project file.
      {"yes, box cancelled", closing::Answer::Yes, false, std::nullopt, {},
       {"ask", "report " + rtf, "box " + dir.path() + " " + kwf}, closing::Outcome::Unload},
      // A failed save keeps the window open instead of losing the work.
      {"yes, project save fails", closing::Answer::Yes, true, {}, {kwf},
       {"ask", "project " + kwf, "failed: There was an error saving " + kwf + ".\ndisk full"},
       closing::Outcome::Stay},
      {"yes, report save fails before the box", closing::Answer::Yes, false, other, {rtf},
       {"ask", "report " + rtf, "failed: There was an error saving " + rtf + ".\ndisk full"},
       closing::Outcome::Stay},
  };
  // Writing or deleting okapi.kwf decides which branch the case takes.
  for (const Case& c : cases) {
    if (c.saved)
      dir.write("okapi.kwf", "okapi\r\n");
    else
      std::remove(kwf.c_str());
    FakeClose host;
    host.name = "okapi";
    host.folder = dir.path();
    host.report = rtf;
    host.answer = c.answer;
    host.chosen = c.chosen;
    host.failing = c.failing;
    // The folder passed here is the one that also holds the guided pages.
    EXPECT_EQ(closing::closeQuestion(host, dir.path()), c.outcome) << c.what;
    EXPECT_EQ(host.log, c.expected) << c.what;
  }
}

// With an empty project name nothing is asked and the outcome is Unload. Pages 001 and 002 are
// deleted, and the missing 003 stops the run, so 004 survives.
TEST(CloseQuestion, WithoutAProjectAsksNothingAndDeletesTheGuidedPagesUpToTheFirstGap) {
  kwtest::TempDir dir;
  dir.write("wiz001.rtf", "{\\rtf1 one}");
  dir.write("wiz002.rtf", "{\\rtf1 two}");
  dir.write("wiz004.rtf", "{\\rtf1 four}");
  FakeClose host;
  EXPECT_EQ(closing::closeQuestion(host, dir.path()), closing::Outcome::Unload);
  EXPECT_TRUE(host.log.empty());
  EXPECT_FALSE(closing::nonEmptyFile(dir.file("wiz001.rtf")));
  EXPECT_FALSE(closing::nonEmptyFile(dir.file("wiz002.rtf")));
  EXPECT_TRUE(closing::nonEmptyFile(dir.file("wiz004.rtf")));
}

// An empty page stops the run, so page 001 is kept, nothing is deleted, and 0 comes back.
TEST(CloseQuestion, AnEmptyGuidedPageEndsTheRun) {
  kwtest::TempDir dir;
  dir.write("wiz001.rtf", "");
  dir.write("wiz002.rtf", "{\\rtf1 two}");
  EXPECT_EQ(closing::deleteGuidedPages(dir.path()), 0);
  EXPECT_TRUE(closing::nonEmptyFile(dir.file("wiz002.rtf")));
}

// Records each shutdown call in order. glossaryThrows makes the last one throw, so the test can
// check shutdown survives it.
struct FakeShutdown : closing::ShutdownHost {
  bool genes = false;
  bool glossaryThrows = false;
  Log log;
  void unloadHelpWindow() override { log.push_back("help"); }
  bool genesDone() const override { return genes; }
  void closeGenetics() override { log.push_back("genesClose"); }
  void unloadAllWindows() override { log.push_back("windows"); }
  void closeGraphServer() override { log.push_back("graph"); }
  void closeOpenFiles() override { log.push_back("files"); }
  void closeGlossary() override {
    log.push_back("glossary");
    if (glossaryThrows) throw std::runtime_error("locked");
  }
};

// Expected order: help, the genetics close only when the analysis was done, windows, graph, files
// and glossary. The guided page is deleted either way.
TEST(ShutDown, ClosesTheGeneticsSessionOnlyWhenTheAnalysisWasDone) {
  kwtest::TempDir dir;
  for (bool genes : {false, true}) {
    dir.write("wiz001.rtf", "x");
    FakeShutdown host;
    host.genes = genes;
    // The throwing glossary is exercised only in the genes-done pass.
    host.glossaryThrows = genes;  // and a failing glossary close is ignored
    EXPECT_NO_THROW(closing::shutDown(host, dir.path()));
    Log expected = {"help", "windows", "graph", "files", "glossary"};
    if (genes) expected.insert(expected.begin() + 1, "genesClose");
    EXPECT_EQ(host.log, expected);
    EXPECT_FALSE(closing::nonEmptyFile(dir.file("wiz001.rtf")));
  }
}

// ------------------------------------------------------------ tool bar and overview

struct FakeActions : actions::Host {
  // Project flags read by the actions. Setters and window calls log what they do, so each expected
  // Log is the exact sequence of effects.
  bool wizard = false;
  int stepReached = 0;
  bool demog = false, genes = false, goalsFlag = false, noGenesFlag = false, reload = false;
  bool batch = false, listsEmpty = true, yes = false;
  Log log;
  bool wizardMode() const override { return wizard; }
  // Every step up to and including stepReached counts as reached.
  bool wizardStepReached(int k) const override { return k <= stepReached; }
  bool demogDone() const override { return demog; }
  bool genesDone() const override { return genes; }
  bool goalsDone() const override { return goalsFlag; }
  bool noGenes() const override { return noGenesFlag; }
  bool genesReload() const override { return reload; }
  // Sets the flag as well as logging it, so a later goals check sees the goals as done.
  void setGoalsDone() override { goalsFlag = true; log.push_back("goalsDone"); }
  void setMetaDone() override { log.push_back("metaDone"); }
  void clearGenesReload() override { reload = false; log.push_back("reload off"); }
  bool batchInputExists() const override { return batch; }
  void message(const std::string& t) override { log.push_back("msg " + t); }
  bool askYesNo(const std::string& t) override {
    log.push_back("ask " + t);
    return yes;
  }
  void setBusy(bool b) override { log.push_back(b ? "busy" : "idle"); }
  void switchView(const std::string& v) override { log.push_back("view " + v); }
  void showWindow(const std::string& n) override { log.push_back("show " + n); }
  void hideWindow(const std::string& n) override { log.push_back("hide " + n); }
  void demogSelectTab(int t) override { log.push_back("demog tab " + std::to_string(t)); }
  // Marks the demography analysis done, so a second Demography click takes the show-only path.
  void demogInit2() override { log.push_back("demoginit2"); demog = true; }
  void demogShowFirstPanel() override { log.push_back("panel 0"); }
  void genesSelectPanel(int p) override { log.push_back("genes panel " + std::to_string(p)); }
  void genesRerun() override { log.push_back("rerun"); }
  bool selectionListsEmpty() override { return listsEmpty; }
  void readSelectionData() override { log.push_back("read selection"); }
  void genesReset() override { log.push_back("genesReset"); }
  void goalsReset() override { log.push_back("goalsReset"); }
  void writePairwellFile() override { log.push_back("Varnel"); }
};

TEST(ToolBar, ButtonsFollowTheProjectFlags) {
  struct Case {
    const char* what;
    std::string button;
    FakeActions host;
    Log expected;
  };
  // Builds a host and lets a lambda set its flags before the case is stored.
  auto with = [](auto f) {
    FakeActions h;
    f(h);
    return h;
  };
  // Goals need both analyses; genetics picks the selection window, the create-individual window or
  // the genes window by its flags; demography runs inside busy/idle; and Pairwell without genetics
  // does nothing.
  const std::vector<Case> cases = {
      {"clipboard", "ssClipboard", {}, {"view report", "show frmViewer"}},
      {"goals with only demography", "ssGoals", with([](FakeActions& h) { h.demog = true; }),
       {"msg " + actions::kGoalsNeedBoth}},
      {"goals with only genetics", "ssGoals", with([](FakeActions& h) { h.genes = true; }),
       {"msg " + actions::kGoalsNeedBoth}},
      {"goals with both, nothing solved yet", "ssGoals",
       with([](FakeActions& h) { h.demog = h.genes = true; }),
       {"view capacity", "hide frmDemog", "show frmCapacity", "goalsDone"}},
      {"genetics not done, lists filled", "ssGenetics",
       with([](FakeActions& h) { h.listsEmpty = false; }),
       {"view genes", "hide frmGenes", "show frmSelection"}},
      {"genetics not done, lists empty", "ssGenetics", {},
       {"view genes", "hide frmGenes", "read selection", "show frmSelection"}},
      {"genetics without genetic data", "ssGenetics", with([](FakeActions& h) { h.noGenesFlag = true; }),
       {"view genes", "show frmCreateIndividual"}},
      {"genetics done, reload pending", "ssGenetics",
       with([](FakeActions& h) { h.genes = h.batch = h.reload = true; }),
       {"view genes", "show frmGenes", "rerun", "reload off"}},
      {"genetics done, batch input gone", "ssGenetics",
       with([](FakeActions& h) { h.genes = h.reload = true; }), {"view genes", "show frmGenes"}},
      {"demography before the analysis", "ssDemography", {},
       {"busy", "view demog", "demoginit2", "panel 0", "idle"}},
      {"demography after the analysis", "ssDemography", with([](FakeActions& h) { h.demog = true; }),
       {"busy", "view demog", "show frmDemog", "idle"}},
      {"meta without genetics", "ssMeta", {}, {"msg " + actions::kMetaNeedsGenes}},
      {"meta", "ssMeta", with([](FakeActions& h) { h.genes = true; }),
       {"view meta", "show frmMeta", "metaDone"}},
      {"pairwell without genetics", "ssPairwell", {}, {}},
      {"pairwell", "ssPairwell", with([](FakeActions& h) { h.genes = true; }),
       {"msg " + actions::kPairwellWait, "busy", "Varnel", "idle", "msg " + actions::kPairwellDone}},
  };
  // Each case is copied because the actions change the host; the const table cannot be passed.
  for (Case c : cases) {
    // With a reload pending and batch input present, genetics reruns and clears the flag. Without
    // batch input it only shows the window.
    actions::toolbarClick(c.button, c.host);
    EXPECT_EQ(c.host.log, c.expected) << c.what;
  }
}

TEST(ToolBar, DemographyRunsItsSetUpOnlyUntilTheAnalysisExists) {
  FakeActions h;
  actions::toolbarClick("ssDemography", h);
  h.log.clear();
  actions::toolbarClick("ssDemography", h);
  // The first click ran demogInit2, which set demog, so the second shows the window without
  // running it again.
  EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "demoginit2"), 0);
}

// In guided mode a descriptor acts only once its step is reached. Each then selects its demography
// tab or genetics panel before switching view, e.g. lblNLabel gives tab 3 and lblNeLabel panel 8.
TEST(OverviewPanel, DescriptorsPassTheGuidedModeGateThenActByGroup) {
  struct Case {
    const char* what;
    std::string descriptor;
    FakeActions host;
    Log expected;
  };
  auto with = [](auto f) {
    FakeActions h;
    f(h);
    return h;
  };
  const std::vector<Case> cases = {
      {"guided mode before step 5", "lblNLabel",
       with([](FakeActions& h) { h.wizard = true; h.stepReached = 4; }),
       {"msg " + actions::kWizardNotThere}},
      {"guided mode at step 5, no analysis", "lblNLabel",
       with([](FakeActions& h) { h.wizard = true; h.stepReached = 5; }),
       {"busy", "demog tab 3", "view demog", "demoginit2", "idle"}},
      {"step labels play no part without guided mode", "lblRecommendLabel",
       with([](FakeActions& h) { h.genes = true; }),
       {"genes panel 6", "view genes", "show frmGenes"}},
      {"births needed, analysis done", "lblBirthsNeededLabel",
       with([](FakeActions& h) { h.demog = true; }),
       {"busy", "demog tab 7", "view demog", "show frmDemog", "idle"}},
      {"genetics not run, answer No", "lblGDLabel", {}, {"ask " + actions::kRunGenesNow}},
      {"genetics not run, Yes, lists filled", "lblMKLabel",
       with([](FakeActions& h) { h.yes = true; h.listsEmpty = false; }),
       {"ask " + actions::kRunGenesNow, "view genes", "hide frmGenes", "show frmSelection"}},
      {"genetics not run, Yes, lists empty", "lblInbreedingLabel",
       with([](FakeActions& h) { h.yes = true; }),
       {"ask " + actions::kRunGenesNow, "view genes", "hide frmGenes", "read selection",
        "show frmSelection"}},
      // Unlike the tool bar, the descriptors leave the reload flag set.
      {"Ne with a reload pending", "lblNeLabel",
       with([](FakeActions& h) { h.genes = h.batch = h.reload = true; }),
       {"genes panel 8", "view genes", "show frmGenes", "rerun"}},
      {"goals with one analysis", "lblPopObjLabel", with([](FakeActions& h) { h.genes = true; }),
       {"msg " + actions::kGoalsNeedBoth}},
      {"goals", "lblLamDesiredLabel", with([](FakeActions& h) { h.genes = h.demog = true; }),
       {"view capacity", "hide frmDemog", "show frmCapacity", "goalsDone"}},
  };
  // Copied for the same reason as the tool bar cases: the host is changed.
  for (Case c : cases) {
    // When genetics has not run, a No to the question logs only the question.
    actions::descriptorClick(c.descriptor, c.host);
    EXPECT_EQ(c.host.log, c.expected) << c.what;
  }
}

// The leading number of the ratio line times N, shown to one decimal. Text that is not a number
// gives 0.0, surrounding spaces are trimmed, and without genetics there is no estimate.
TEST(OverviewPanel, EffectiveSizeEstimateIsNTimesTheRatio) {
  struct Case {
    std::string n;
    bool genes;
    std::string line;
    std::optional<std::string> expected;
  };
  // Traced: 37 times 0.3333 is 12.3321, shown as 12.3; 121 times 0.25 is 30.25, which rounds up to
  // 30.3.
  const std::vector<Case> cases = {
      {"120", true, "0.2500 Ne/N ratio", "30.0"},
      {"---", true, "0.2500 Ne/N ratio", "0.0"},
      {"50", true, "1.2000 Ne/N ratio", "60.0"},
      {"", true, "0.2500 Ne/N ratio", "0.0"},
      {" 37 ", true, "0.3333 Ne/N ratio", "12.3"},
      {"121", true, "0.2500 Ne/N ratio", "30.3"},  // a half rounds up
      {"120", false, "0.2500 Ne/N ratio", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kw::effectiveSizeEstimate(c.n, c.genes, c.line), c.expected) << c.n;
}

// With no analyses the genetics reset is silent, but the goals reset says the goals were not
// calculated. Once both flags are set, both resets run.
TEST(MenuActions, ResetsActOnlyWhenTheirAnalysisExists) {
  FakeActions h;
  actions::genesResetData(h);
  actions::goalsResetData(h);
  EXPECT_EQ(h.log, (Log{"msg " + actions::kGoalsNotCalculated}));
  h.log.clear();
  h.genes = h.goalsFlag = true;
  actions::genesResetData(h);
  actions::goalsResetData(h);
  EXPECT_EQ(h.log, (Log{"genesReset", "goalsReset"}));
}

}  // namespace
