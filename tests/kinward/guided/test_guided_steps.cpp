/*
 * Tests the GuidedMode step model on its own. LogActions records each window action as a short
 * string, and Asked supplies canned answers to any question shown. Each test starts guided mode at
 * a step, makes moves, then compares the joined call log, the messages shown and the current step.
 * Covered are the step list built from the page count, single moves, a refused creation, resuming,
 * staying inside the list, unreadable pages and leaving.
 */
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "answers.h"
#include "guided/GuidedSteps.h"

namespace {

// Page paths are cut to their last 10 characters, so "/prog/extras/wiz002.rtf" is logged as "page
// wiz002.rtf".
struct LogActions : kw::GuidedActions {
  std::vector<std::string> calls;
  bool done = false;
  bool pagesReadable = true;
  bool loadPage(const std::string& path) override {
    calls.push_back("page " + path.substr(path.size() - 10));
    // Setting pagesReadable false makes every page load fail.
    return pagesReadable;
  }
  void showDataNote() override { calls.push_back("data"); }
  void unloadDataNote() override { calls.push_back("undata"); }
  void showCreateForm() override { calls.push_back("form"); }
  // Setting created false makes the creation fail.
  bool created = true;   // what the creation answers
  bool createProject() override {
    calls.push_back("create");
    return created;
  }
  void showReport() override { calls.push_back("report"); }
  void demographyStep(int k) override { calls.push_back("demog " + std::to_string(k)); }
  void refillSelection() override { calls.push_back("refill"); }
  void showSelection() override { calls.push_back("selection"); }
  void acceptSelection() override { calls.push_back("accept"); }
  void geneticsStep(int k) override { calls.push_back("genes " + std::to_string(k)); }
  void founderStep() override { calls.push_back("founders"); }
  // Not logged, so asking whether the analyses are done never shows in calls.
  bool analysesDone() override { return done; }
  void goalsStep() override { calls.push_back("goals"); }
};

using Asked = guidedtest::Answers;

// Entries are joined with "; ". An empty vector gives an empty string, which matches a case with
// no calls or no message.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : "; ") + x;
  return s;
}

// Runs "next", "back", "label N" or "go N" on the model.
void run(kw::GuidedMode& g, const std::string& op) {
  // n stays 0 when the op carries no number, as with "next" or "back".
  std::istringstream in(op);
  std::string verb;
  int n = 0;
  in >> verb >> n;
  // Any verb other than next, back or label is taken as go, so "go N" reaches goToStep.
  if (verb == "next") g.next();
  else if (verb == "back") g.back();
  else if (verb == "label") g.clickLabel(n);
  else g.goToStep(n);
}

// These texts are compared whole, so any change to the program's wording fails the tests.
const std::string kCreated =
    "You have already created this project.  If you wish to create a new project quit Kinward and begin the "
    "wizard again.";
const std::string kSelection =
    "Going back to the selection step will affect anything you have done in later steps.  Do you wish to "
    "continue?";
const std::string kGoals =
    "You must complete both demographic and genetic analyses before moving on to Population Objectives.";

TEST(GuidedSteps, StepListFollowsThePagesWritten) {
  // Pages are numbered from 001 under "/prog/extras".
  auto list = kw::BuildStepList(22, "/prog");
  ASSERT_EQ(list.size(), 22u);
  EXPECT_EQ(list[0].pagePath, "/prog/extras/wiz001.rtf");
  EXPECT_EQ(list[21].pagePath, "/prog/extras/wiz022.rtf");
  EXPECT_EQ(list[9].title, "Animal Selection");
  EXPECT_EQ(list[15].title, "Pairings");
  // Steps 15 and 20 share the title Pairings.
  EXPECT_EQ(list[20].title, "Pairings");
  // Back is off only at the first step and Next only at the last.
  EXPECT_FALSE(list[0].backEnabled);
  EXPECT_TRUE(list[0].nextEnabled);
  EXPECT_FALSE(list[21].nextEnabled);
  EXPECT_TRUE(list[1].backEnabled && list[20].nextEnabled);

  // With 5 pages the list stops at 5 entries, with Next off at step 4. Zero pages give an empty
  // list, and 40 is capped at the 22 known steps.
  auto few = kw::BuildStepList(5, "/prog");
  ASSERT_EQ(few.size(), 5u);
  EXPECT_FALSE(few[4].nextEnabled);
  EXPECT_TRUE(kw::BuildStepList(0, "/prog").empty());
  EXPECT_EQ(kw::BuildStepList(40, "/prog").size(), 22u);
}

// What one move does from a given state: the windows called, the messages,
// and the step that is current afterwards.
TEST(GuidedSteps, MovesFromStepToStep) {
  struct Case {
    const char* name;
    int start;                     // step guided mode starts at
    std::vector<std::string> before;  // moves made before the one checked
    std::string move;
    std::deque<kw::Messages::Answer> answers;
    bool analysesDone;
    std::string calls;             // of the checked move only
    std::string message;           // the one message or question, or empty
    int stepAfter;
  };
  using A = kw::Messages::Answer;
  // Step s loads wiz(s+1). Demography steps 3 to 8 open panels 0 to 5, so step 4 logs "page
  // wiz005.rtf; demog 1". Genetics steps 12 to 17 open panels 2 to 7. A move that returns to the
  // current step, such as No at the selection question, loads the page twice.
  const std::vector<Case> cases = {
      {"next from the data note unloads it", 0, {}, "next", {}, false, "undata; page wiz002.rtf; form", "", 1},
      {"back to step 0 shows the note again", 0, {"next"}, "back", {}, false, "page wiz001.rtf; data", "", 0},
      {"first entry of step 2 creates the project", 0, {"next"}, "next", {}, false, "page wiz003.rtf; create", "",
       2},
      {"later entry of step 2 only shows the report", 0, {"next", "next", "next"}, "back", {}, false,
       "page wiz003.rtf; report", "", 2},
      {"step 1 after the project exists re-enters the current step", 0, {"next", "next"}, "back", {}, false,
       "page wiz002.rtf; page wiz003.rtf; report", kCreated, 2},
      {"demography steps open panels 0 to 5", 3, {}, "next", {}, false, "page wiz005.rtf; demog 1", "", 4},
      {"step 8 shows panel 5", 8, {"back"}, "next", {}, false, "page wiz009.rtf; demog 5", "", 8},
      {"first visit of the selection asks nothing", 8, {}, "next", {}, false,
       "page wiz010.rtf; refill; selection", "", 9},
      {"revisit of the selection answered No keeps the step", 8, {"next", "next"}, "back", {A::No}, false,
       "page wiz010.rtf; page wiz011.rtf; genes 0", kSelection, 10},
      {"revisit of the selection answered Yes refills it", 8, {"next", "next"}, "back", {A::Yes}, false,
       "page wiz010.rtf; refill; selection", kSelection, 9},
      {"No at the current selection step asks once", 9, {}, "label 9", {A::No}, false,
       "page wiz010.rtf; page wiz010.rtf; selection", kSelection, 9},
      {"after a revisit the next Next accepts again", 8, {"next", "next", "back"}, "next", {A::Yes}, false,
       "page wiz011.rtf; accept", "", 10},
      {"first entry of step 10 accepts the selection", 9, {}, "next", {}, false, "page wiz011.rtf; accept", "", 10},
      {"resumed at step 10 counts it reached", 10, {}, "label 10", {}, false, "page wiz011.rtf; genes 0", "", 10},
      {"founders run every time", 11, {"next"}, "back", {}, false, "page wiz012.rtf; founders", "", 11},
      {"genetics steps open panels 2 to 7", 16, {}, "next", {}, false, "page wiz018.rtf; genes 7", "", 17},
      {"goals without both analyses still become current", 17, {}, "next", {}, false, "page wiz019.rtf", kGoals,
       18},
      {"goals with both analyses", 17, {}, "next", {}, true, "page wiz019.rtf; goals", "", 18},
      {"family planning is demography panel 6", 18, {}, "next", {}, true, "page wiz020.rtf; demog 6", "", 19},
      {"the second pairings step is genetics panel 5", 19, {}, "next", {}, true, "page wiz021.rtf; genes 5", "",
       20},
      {"the last step shows the report", 20, {}, "next", {}, true, "page wiz022.rtf; report", "", 21},
      {"next at the last step goes nowhere", 21, {}, "next", {}, true, "", "", 21},
      {"back at step 0 goes nowhere", 0, {}, "back", {}, false, "", "", 0},
      {"a label not yet reached ignores the click", 3, {}, "label 4", {}, false, "", "", 3},
      {"a reached label goes to its step", 5, {}, "label 3", {}, false, "page wiz004.rtf; demog 0", "", 3},
      {"a label beyond the list ignores the click", 21, {}, "label 23", {}, false, "", "", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogActions actions;
    actions.done = c.analysesDone;
    Asked messages;
    messages.answers = c.answers;
    // Each case builds a fresh model, log and answers, so no case sees another's state.
    kw::GuidedMode g(actions, messages);
    // Starting logs calls of its own, such as the step's page.
    g.start(c.start, 22, "/prog");
    for (const auto& m : c.before) run(g, m);
    // The log and messages are cleared here so only the checked move is compared.
    actions.calls.clear();
    messages.shown.clear();
    run(g, c.move);
    EXPECT_EQ(joined(actions.calls), c.calls);
    EXPECT_EQ(joined(messages.shown), c.message);
    EXPECT_EQ(g.step(), c.stepAfter);
  }
}

// A creation the form refused leaves guided mode at the form's step, so the
// next Next tries again instead of going on without a project.
TEST(GuidedSteps, ARefusedCreationStaysAtTheFormsStep) {
  LogActions actions;
  Asked messages;
  kw::GuidedMode g(actions, messages);
  g.start(0, 22, "/prog");
  // This first Next reaches step 1 and its form.
  g.next();
  actions.created = false;
  actions.calls.clear();
  // The refused creation loads step 2's page and calls create, then reloads step 1's page and
  // shows the form again.
  g.next();
  EXPECT_EQ(joined(actions.calls), "page wiz003.rtf; create; page wiz002.rtf; form");
  EXPECT_EQ(g.step(), 1);
  // Step 2 is not marked reached, so its label stays unusable.
  EXPECT_FALSE(g.reached(2));
  EXPECT_TRUE(messages.shown.empty());
  actions.created = true;
  actions.calls.clear();
  g.next();
  // On the retry only step 2's page and create are logged.
  EXPECT_EQ(joined(actions.calls), "page wiz003.rtf; create");
  EXPECT_EQ(g.step(), 2);
}

TEST(GuidedSteps, StartEnablesTheStepsUpToTheStartAndSetsBackAndNext) {
  LogActions actions;
  Asked messages;
  kw::GuidedMode g(actions, messages);
  g.start(0, 22, "/prog");
  EXPECT_TRUE(g.on());
  // Starting at step 0 first unloads the data note, then loads its page and shows the note.
  EXPECT_EQ(joined(actions.calls), "undata; page wiz001.rtf; data");
  EXPECT_TRUE(g.reached(0));
  EXPECT_FALSE(g.reached(1));
  EXPECT_FALSE(g.backEnabled());
  EXPECT_TRUE(g.nextEnabled());
  // Only labels with a page are visible. kStepLabels may be larger than the page count.
  for (int i = 0; i < kw::kStepLabels; ++i) EXPECT_EQ(g.labelVisible(i), i < 22) << i;

  // Started again at a later step (a project opened over it): the note goes.
  actions.calls.clear();
  g.start(4, 22, "/prog");
  // A later start still unloads the note, then shows step 4's page and demography panel 1.
  EXPECT_EQ(joined(actions.calls), "undata; page wiz005.rtf; demog 1");

  kw::GuidedMode resumed(actions, messages);
  resumed.start(12, 22, "/prog");
  // Resuming at step 12 marks steps 0 to 12 reached, and none after.
  for (int i = 0; i < 22; ++i) EXPECT_EQ(resumed.reached(i), i <= 12) << i;
  EXPECT_TRUE(resumed.backEnabled());
  EXPECT_EQ(resumed.step(), 12);
}

// A damaged saved step or pages that could not all be written never take
// guided mode past its step list.
TEST(GuidedSteps, NeverGoesPastTheStepList) {
  struct Case {
    int start;
    int pages;
    int shown;  // the step shown at the start, -1 for none
  };
  // A start of 40 is clamped to 21, and -3 to 0. With 5 pages a start of 12 is clamped to 4. With
  // 0 pages nothing is shown and Back and Next are both off.
  for (const Case& c : std::vector<Case>{{40, 22, 21}, {-3, 22, 0}, {12, 5, 4}, {3, 0, -1}}) {
    SCOPED_TRACE(std::to_string(c.start) + " with " + std::to_string(c.pages) + " pages");
    LogActions actions;
    Asked messages;
    kw::GuidedMode g(actions, messages);
    g.start(c.start, c.pages, "/prog");
    EXPECT_TRUE(g.on());
    EXPECT_EQ(g.pageCount(), c.pages);
    if (c.shown < 0) {
      EXPECT_TRUE(actions.calls.empty());
      EXPECT_FALSE(g.backEnabled() || g.nextEnabled());
    } else {
      EXPECT_EQ(g.step(), c.shown);
    }
    // Many Next, label and go moves, including negative and too-large steps, must still end at the
    // last step.
    for (int i = 0; i < 30; ++i) g.next();
    for (int i = -2; i < 30; ++i) g.clickLabel(i);
    for (int i = 0; i < 30; ++i) g.goToStep(c.pages + i);
    if (c.pages > 0) {
      EXPECT_EQ(g.step(), c.pages - 1);
      EXPECT_FALSE(g.nextEnabled());
    }
    for (const auto& call : actions.calls) {
      if (call.rfind("page ", 0) != 0) continue;
      // Characters 8 to 10 of "page wizNNN.rtf" are the page digits. No page above the page count
      // is loaded, or above 1 when there are no pages.
      EXPECT_LE(std::stoi(call.substr(8, 3)), std::max(c.pages, 1)) << call;
    }
    for (int i = 0; i < kw::kStepLabels; ++i) EXPECT_EQ(g.labelVisible(i), i < c.pages) << i;
  }
}

TEST(GuidedSteps, ResumingAtTheSelectionStepAsksOnce) {
  using A = kw::Messages::Answer;
  // Resuming at the selection step asks the question during start. Yes refills the lists; No loads
  // the page twice and shows the selection without a refill.
  for (A answer : {A::No, A::Yes}) {
    LogActions actions;
    Asked messages;
    messages.answers = {answer};
    kw::GuidedMode g(actions, messages);
    g.start(9, 22, "/prog");
    EXPECT_EQ(joined(messages.shown), kSelection);
    EXPECT_EQ(joined(actions.calls), answer == A::Yes ? "page wiz010.rtf; refill; selection"
                                                      : "page wiz010.rtf; page wiz010.rtf; selection");
    EXPECT_EQ(g.step(), 9);
    EXPECT_TRUE(g.reached(9));
  }
}

TEST(GuidedSteps, AnUnreadablePageLeavesTheStripUsable) {
  LogActions actions;
  actions.pagesReadable = false;
  Asked messages;
  kw::GuidedMode g(actions, messages);
  g.start(3, 22, "/prog");
  // The page load fails, but the step still moves on with no message.
  g.next();
  EXPECT_EQ(g.step(), 4);
  EXPECT_TRUE(g.nextEnabled() && g.backEnabled());
  EXPECT_TRUE(messages.shown.empty());
}

TEST(GuidedSteps, LeavingAsksFirst) {
  LogActions actions;
  Asked messages;
  kw::GuidedMode g(actions, messages);
  g.start(5, 22, "/prog");
  messages.answers = {kw::Messages::Answer::No};
  // No keeps guided mode on.
  EXPECT_FALSE(g.leave());
  EXPECT_TRUE(g.on());
  messages.answers = {kw::Messages::Answer::Yes};
  EXPECT_TRUE(g.leave());
  EXPECT_FALSE(g.on());
  // Leaving keeps the step it left at.
  EXPECT_EQ(g.step(), 5);
  EXPECT_EQ(messages.shown.back(), "Once you leave the wizard you cannont return.  Do you wish to continue?");
}

}  // namespace
