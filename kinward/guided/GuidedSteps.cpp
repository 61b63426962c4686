/*
 * Builds the list of guided steps from the number of pages written and runs guided mode from step
 * to step. start, back, next and clickLabel all lead to enter, which loads the step's page and
 * calls runActions; runActions does the step's work through GuidedActions and asks the user
 * through Messages. Refusing a step re-enters the current one with reentry set. The shared state
 * is step_ (the step shown), enabled_ (the steps reached, which also decides which labels answer a
 * click) and the Back and Next flags copied from each StepRec. setStep must come before start,
 * because start compares the saved step_ with the new step.
 */
#include "guided/GuidedSteps.h"

#include <algorithm>
#include <cstdio>

#include "textio.h"

namespace kw {

const std::array<const char*, kGuidedSteps>& guidedStepTitles() {
  static const std::array<const char*, kGuidedSteps> titles = {
      "Data", "Create New Project", "Clipboard", "Male Life Table", "Female Life Table",
      "Age Distribution", "Male Projections", "Female Projections", "Total Projections",
      "Animal Selection", "Population Statistics", "Founder Statistics", "Individual Statistics",
      "Inbreeding", "Kinship Matrix", "Pairings", "Culling", "Effective Population Size", "Goals",
      "Family Planning", "Pairings", "Finishing Up"};
  return titles;
}

std::string wizardPagePath(const std::string& programFolder, int step) {
  char name[32];
  // Step 0 gives "wiz001.rtf" and step 21 gives "wiz022.rtf", always three digits.
  std::snprintf(name, sizeof name, "wiz%03d.rtf", step + 1);
  return textio::joinPath(textio::joinPath(programFolder, "extras"), name);
}

std::vector<StepRec> BuildStepList(int pageCount, const std::string& programFolder) {
  // A negative count gives an empty list, and a count above 22 is cut to 22.
  const int n = std::clamp(pageCount, 0, kGuidedSteps);
  std::vector<StepRec> list(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    StepRec& r = list[static_cast<std::size_t>(i)];
    r.pagePath = wizardPagePath(programFolder, i);
    r.title = guidedStepTitles()[static_cast<std::size_t>(i)];
  }
  // Back is off on the first record and Next is off on the last. With a single page, both are off
  // on the same record.
  if (n > 0) {
    list.front().backEnabled = false;
    list.back().nextEnabled = false;
  }
  return list;
}

void GuidedMode::enable(int i, bool on) {
  if (i >= 0 && i < kStepLabels) enabled_[static_cast<std::size_t>(i)] = on;
}

void GuidedMode::start(int step, int pageCount, const std::string& programFolder) {
  const bool wasOn = on_;
  on_ = true;
  steps_ = BuildStepList(pageCount, programFolder);
  if (steps_.empty()) {
    backEnabled_ = nextEnabled_ = false;
    return;
  }
  // A saved step outside the list is moved to the nearest listed step. For example, step 30 with
  // 22 pages becomes 21, and -1 becomes 0.
  step = std::clamp(step, 0, this->pageCount() - 1);
  // Leaving step 0 this way closes its note as Next would.
  if (wasOn && step_ == 0 && step != 0) actions_.unloadDataNote();
  step_ = step;  // a refusal at the start re-enters the start step itself
  drawStepLabels(step);
  goToStep(step);
}

void GuidedMode::drawStepLabels(int step) {
  // Labels 0 to step are enabled, limited by the list and by the labels available. For example,
  // step 5 with 22 pages enables labels 0 to 5.
  const int last = std::min({step, pageCount() - 1, kStepLabels - 1});
  for (int i = 0; i <= last; ++i) enable(i, true);
}

void GuidedMode::clickLabel(int i) {
  if (labelVisible(i) && reached(i)) goToStep(i);
}

void GuidedMode::goToStep(int step) { enter(step, false); }

void GuidedMode::enter(int step, bool reentry) {
  // The strip only offers listed steps; anything else is ignored rather than
  // read past the list.
  if (step < 0 || step >= pageCount()) return;
  // Leaving step 0, or entering it again, first drops the data note; case 0 shows it again when
  // step 0 is the target.
  if (step_ == 0) actions_.unloadDataNote();
  // The target's page loads before its actions run. On a refusal, the re-entry loads the current
  // step's page over it.
  actions_.loadPage(steps_[static_cast<std::size_t>(step)].pagePath);
  // On a refusal, runActions has already re-entered step_, so the flags and step_ must not be
  // overwritten here.
  if (!runActions(step, reentry)) return;
  enable(step, true);
  backEnabled_ = steps_[static_cast<std::size_t>(step)].backEnabled;
  nextEnabled_ = steps_[static_cast<std::size_t>(step)].nextEnabled;
  // step_ changes last, so runActions still sees the step being left in step_.
  step_ = step;
}

bool GuidedMode::runActions(int step, bool reentry) {
  // Entering the current step again after a refusal never asks again: the
  // user who has just said No would otherwise be asked the same forever.
  const bool again = reentry && step == step_;
  switch (step) {
    case 0: actions_.showDataNote(); break;
    case 1:
      // reached(2) means the project was created, because step 2 is only enabled after
      // createProject succeeds or after it was already reached.
      if (reached(2) && !again) {
        messages_.show(
            "You have already created this project.  If you wish to create a new project quit Kinward and "
            "begin the wizard again.");
        // If the user is already on step 1, this re-entry has again set and goes through without
        // the message.
        enter(step_, true);
        return false;
      }
      if (!reached(2)) actions_.showCreateForm();
      break;
    case 2:
      if (reached(2)) {
        actions_.showReport();
      } else if (!actions_.createProject()) {
        // No project yet: the user corrects the form and moves on again.
        enter(step_, true);
        return false;
      }
      break;
    // Steps 3 to 8 map to demography panels 0 to 5.
    case 3: case 4: case 5: case 6: case 7: case 8: actions_.demographyStep(step - 3); break;
    case 9: {
      if (again) {  // only the window again; the user kept the selection as it is
        actions_.showSelection();
        break;
      }
      const bool revisit = reached(9);
      if (revisit &&
          messages_.ask("Going back to the selection step will affect anything you have done in later steps.  "
                        "Do you wish to continue?",
                        Messages::Buttons::YesNo) != Messages::Answer::Yes) {
        enter(step_, true);
        return false;
      }
      actions_.refillSelection();
      actions_.showSelection();
      if (revisit) enable(10, false);  // so that the next Next accepts the selection again
      break;
    }
    case 10:
      // Only the first entry accepts the selection. Later entries show genetics panel 0 instead.
      if (!reached(10)) actions_.acceptSelection();
      else actions_.geneticsStep(0);
      break;
    case 11: actions_.founderStep(); break;
    // Steps 12 to 17 map to genetics panels 2 to 7.
    case 12: case 13: case 14: case 15: case 16: case 17: actions_.geneticsStep(step - 10); break;
    case 18:
      // Unfinished analyses give only a message. The step still counts as entered and reached.
      if (actions_.analysesDone()) actions_.goalsStep();
      else
        messages_.show(
            "You must complete both demographic and genetic analyses before moving on to Population Objectives.");
      break;
    case 19: actions_.demographyStep(6); break;
    case 20: actions_.geneticsStep(5); break;
    case 21: actions_.showReport(); break;
    default: break;
  }
  return true;
}

bool GuidedMode::leave() {
  if (messages_.ask("Once you leave the wizard you cannont return.  Do you wish to continue?",
                    Messages::Buttons::YesNo) != Messages::Answer::Yes)
    return false;
  // step_ is left as it was; only on_ changes.
  on_ = false;
  return true;
}

}  // namespace kw
