// Guided mode's step model: the 22 fixed steps from the data files to the
// finished report, which of them the user has reached, and what entering a
// step does. Plain C++; the windows carry out a step's work through
// GuidedActions, so the rules are tested without them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "shell/Messages.h"

namespace kw {

inline constexpr int kGuidedSteps = 22;
// The strip has more labels than steps; the ones beyond the list stay hidden.
inline constexpr int kStepLabels = 25;

// The titles by step index ("Pairings" twice: steps 15 and 20).
const std::array<const char*, kGuidedSteps>& guidedStepTitles();

struct StepRec {
  bool backEnabled = true;
  bool nextEnabled = true;
  std::string title;
  std::string pagePath;  // <program folder>/extras/wiz<step + 1, three digits>.rtf
};

// <programFolder>/extras/wiz001.rtf for step 0, ... wiz022.rtf for step 21.
std::string wizardPagePath(const std::string& programFolder, int step);

// One record per page written (pageCount of them, at most 22).
std::vector<StepRec> BuildStepList(int pageCount, const std::string& programFolder);

// The work of the steps, done by the windows.
class GuidedActions {
 public:
  virtual ~GuidedActions() = default;
  // Shows the page in the strip's pane; false when it could not be read
  // (the strip stays usable either way).
  virtual bool loadPage(const std::string& path) = 0;
  virtual void showDataNote() = 0;
  virtual void unloadDataNote() = 0;
  virtual void showCreateForm() = 0;
  // Validates the guided form and creates the project; refusals are the
  // form's own messages. False when the creation ended there, with the form
  // still on screen.
  virtual bool createProject() = 0;
  // The report view with the report viewer shown.
  virtual void showReport() = 0;
  // The demography window showing panel k alone, prepared on first use.
  virtual void demographyStep(int panel) = 0;
  // The selection lists refilled (from the genetic data file again when the
  // analysis has been run), the selection window's Accept button hidden.
  virtual void refillSelection() = 0;
  virtual void showSelection() = 0;
  // Accepts the selection, which starts the analysis, and shows the
  // genetics window's first panel.
  virtual void acceptSelection() = 0;
  // The genetics window showing panel k alone; the analysis is run again
  // when its input exists and its results are to be reloaded.
  virtual void geneticsStep(int panel) = 0;
  // The founders' panel; the analysis is run again on every entry.
  virtual void founderStep() = 0;
  virtual bool analysesDone() = 0;  // both the demographic and the genetic analysis
  virtual void goalsStep() = 0;
};

class GuidedMode {
 public:
  GuidedMode(GuidedActions& actions, Messages& messages) : actions_(actions), messages_(messages) {}

  // Turns guided mode on with pageCount pages written and shows step. A step
  // outside the list (a damaged project file) shows the nearest listed one;
  // with no page at all there is no step to show.
  void start(int step, int pageCount, const std::string& programFolder);
  // Enables the labels of steps 0 to step (those of listed steps only).
  void drawStepLabels(int step);

  void goToStep(int step);
  void back() { goToStep(step_ - 1); }
  void next() { goToStep(step_ + 1); }
  // A click on step label i; a disabled or hidden label ignores it.
  void clickLabel(int i);

  // Asks whether to leave guided mode for good; true when the user said Yes
  // and guided mode is now off.
  bool leave();

  bool on() const { return on_; }
  void setOn(bool on) { on_ = on; }
  int step() const { return step_; }
  // The saved step, before guided mode is started again.
  void setStep(int step) { step_ = step; }
  int pageCount() const { return static_cast<int>(steps_.size()); }
  const std::vector<StepRec>& steps() const { return steps_; }
  bool labelVisible(int i) const { return i >= 0 && i < pageCount() && i < kStepLabels; }
  bool reached(int i) const { return i >= 0 && i < kStepLabels && enabled_[static_cast<std::size_t>(i)]; }
  bool backEnabled() const { return backEnabled_; }
  bool nextEnabled() const { return nextEnabled_; }

 private:
  void enable(int i, bool on);
  void enter(int step, bool reentry);
  // False when the step refused and the current step was entered instead.
  bool runActions(int step, bool reentry);

  GuidedActions& actions_;
  Messages& messages_;
  bool on_ = false;
  int step_ = 0;
  std::vector<StepRec> steps_;
  std::array<bool, kStepLabels> enabled_{};
  bool backEnabled_ = false;
  bool nextEnabled_ = false;
};

}  // namespace kw
