// The demography workspace's model: loading the demographic data, the life
// tables and their estimates, the age distribution, the projections and the
// reproductive plan, with the rules of every input the keeper makes. It is
// what the demography windows show and drive, and what the genetics and
// pairing workspaces reach through DemographyLink.
//
// The model keeps the open project's demography flags, its species and
// common name, its population size and the overview panel's demography
// labels current, and speaks to the keeper only through kw::Messages.
//
// Every table is indexed by age class; n = numAgeClasses (1 to 200).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "demography/AgePyramid.h"
#include "demography/DemogState.h"
#include "demography/Projection.h"
#include "demography/ReportReader.h"
#include "genetics/DemographyLink.h"
#include "shell/Messages.h"
#include "shell/Project.h"

namespace demography {

// What the model needs of its neighbours; each may be left empty.
struct DemogNeighbours {
  // The goals screen's "Population Size Needed to Meet Goals" once the goals
  // are computed.
  std::function<std::optional<float>()> goalsPopulationSize;
  // The genetics options' litter size box.
  std::function<std::string()> geneticsLitterText;
  // Clears "Include offspring in age structure data" (and, with true,
  // "Apply cullings to age structure data"); a box that was ticked takes
  // its animals back out of the age distribution.
  std::function<void(bool alsoCullings)> clearAgeStructureBoxes;
  // The genetic summary's Ne/N line, which the overview's effective size
  // follows the population size by once the genetic analysis is done.
  std::function<std::string()> neRatioLine;
};

// The outcome of an edit in a grid or box.
enum class Edit { Accepted, Cancelled, Refused };

enum class ProjectionTab { Male, Female, Total };

enum class PlanBox {
  txtPlanPopSize, txtPlanNewPopSize, txtPlanGrowthRate, txtPlanYears, txtRatioMale, txtRatioFemale,
  txtBirthdsNeeded, txtLitSize, txtProbPairBreeds
};
enum class PlanTrigger { Enter, Leave };

// A projection tab as last filled: its table (the matrix it shows) and its
// graph's two series.
struct ProjectionView {
  Matrix grid;
  std::vector<float> actual, stable;
  int years() const { return matrixYears(grid); }
};

// The four numbers of a life table's panel as shown ("---" for a model
// table without reproduction).
struct EstimateLabels {
  std::string r, lambda, T, N, N20;
};

class DemogModel : public genetics::DemographyLink {
 public:
  DemogModel(kw::Project& project, kw::Messages& messages);

  DemogNeighbours& neighbours() { return neighbours_; }

  DemogState& state() { return s_; }
  const DemogState& state() const { return s_; }
  // Replaces the whole state (a project was opened).
  void replaceState(DemogState s) { s_ = std::move(s); }
  // Back to the state of a workspace that has loaded nothing.
  void clear();

  // ---- DemographyLink
  genetics::AgeStructure& ageStructure() override { return s_.ages; }
  void ageDistChanged() override;
  std::vector<float> VxMale() const override;
  std::vector<float> VxFemale() const override;

  // ---- loading
  // Reads both reports and the 30-day summary into the state. A report that
  // can't be read or does not follow the layout is refused with a message;
  // then nothing changes and the result is false. A 30-day summary with a
  // line too long for one is refused with a message and its texts left empty.
  bool demogInit(const std::string& fname, const std::string& mName);
  // The observed and model life tables and their growth figures.
  void demogInit1a();
  // The set-up of the demography after data were loaded: totals, estimates,
  // 20 projected years, the plan's defaults, projections, stable
  // distributions and the overview panel; demogDone becomes true.
  void demoginit2();
  // The first showing of a project opened from its file: the projections
  // and stable distributions from the restored state; a saved plan is shown
  // as it was saved, without a saved plan the defaults are filled.
  void restoreView();
  // "Reset Data": reads the last loaded reports again. They are read before
  // anything changes, so a report that has become unreadable changes nothing.
  bool demogReset();
  // New reports loaded into an open project: its age distribution stays,
  // less the planned offspring and removals, whose boxes are cleared through
  // their own handlers. The reports are read before anything changes.
  bool reloadReports(const std::string& female, const std::string& male);
  // True only while data are reloaded into an open project.
  bool demogResetting = false;

  // ---- life tables
  void smoothOnce(bool isMale);
  // An edit of a model grid cell (row k + 1 holds class k; column 1 Qx,
  // 2 Px, 4 Mx). Other columns and texts that are not numbers are cancelled.
  Edit editModelTable(bool isMale, int row, int column, const std::string& text);
  void UpdateMaleEstimates() { updateEstimates(true); }
  void UpdateFemaleEstimates() { updateEstimates(false); }
  EstimateLabels actualLabels(bool isMale) const;
  EstimateLabels modelLabels(bool isMale) const;
  std::string timesSmoothedText(bool isMale) const;

  // ---- age distribution
  // An edit of the age-distribution grid (row x + 1, column 1 males, 3 females).
  Edit editAgeCount(int row, int column, const std::string& text);
  // Back to the counts the data gave.
  void resetAgeDist();
  void refreshAgeDist();
  // Captions under the grid: total males, total females, unknown-age males and females.
  std::vector<std::string> ageDistLabels() const;
  PyramidGeometry pyramid(const PyramidFrame& frame = {}) const;

  // ---- projections
  void refreshMaleProjection() { refreshSex(true); }
  void refreshFemaleProjection() { refreshSex(false); }
  void refreshTotalProjection();
  const ProjectionView& view(ProjectionTab tab) const { return views_[static_cast<int>(tab)]; }
  const Matrix& projMatrix(bool isMale) const { return isMale ? projMatrixMale_ : projMatrixFemale_; }
  // The number of years typed into a tab's box: Enter recomputes, the link
  // extends. A number outside 1 to 50 is refused with a message.
  Edit changeNumYears(ProjectionTab tab, const std::string& text, bool extend);
  // An edit of a births cell (grid row 1, grid column c >= 2 for year c - 1).
  Edit editBirths(ProjectionTab tab, int column, const std::string& text);

  // ---- reproductive planning
  void setPlanDefaults();
  // Recomputes the plan from the panel; false (with a message) when a model
  // table's first-year survival makes it impossible, the last plan staying.
  bool setPlanGridandGraph();
  // A planning box was entered or left holding `typed`. The panel keeps the
  // last text it accepted: a refused text is refused with the box's message,
  // an empty one is passed over without a word, and the box shows the
  // accepted text again; a value equal to the one the box shows changes
  // nothing.
  Edit planInput(PlanBox box, const std::string& typed, PlanTrigger trigger);
  // The text a planning box shows (the last one it accepted).
  const std::string& planText(PlanBox box) const;
  // The keeper ticked or cleared "Apply these reproductive plans to the projections".
  void applyPlan(bool ticked);
  // The planning view chosen: the boxes from the stored plan, then the plan.
  void refreshPlanView();
  // The five summary lines sent to the report with the plan.
  std::string planReportText() const;

  // ---- project file
  // The DEMOG block's rebuild after a project was read.
  void rebuildAfterRead();
  // Series as the DEMOG block writes them: T + 1 entries each, computed
  // afresh where a change of years on one tab left them shorter.
  struct SavedSeries {
    std::vector<float> ProjMale, ProjStableMale, ProjFemale, ProjStableFemale;
    std::vector<float> editedBirthsMale, editedBirthsFemale;
  };
  SavedSeries savedSeries() const;

  // ---- the values other windows read and write
  const std::string& species() const { return project_.state.species; }
  const std::string& filterConditions() const { return s_.filterConditions; }
  const std::string& compiledBy() const { return s_.compiledBy; }
  std::int16_t numAgeClasses() const { return s_.numAgeClasses; }
  std::int16_t numYears() const { return s_.numYears; }
  float TSmoothmale() const { return s_.male.TSmooth; }
  float TSmoothFemale() const { return s_.female.TSmooth; }
  float NActualMale() const { return s_.male.NActual; }
  float NActualFemale() const { return s_.female.NActual; }
  double lambdaActualMale() const { return s_.male.lambdaActual; }
  double lambdaSmoothMale() const { return s_.male.lambdaSmooth; }
  double lambdaActualFemale() const { return s_.female.lambdaActual; }
  double lambdaSmoothFemale() const { return s_.female.lambdaSmooth; }
  const std::string& mort30d() const { return s_.mort30d; }
  const std::string& currentBirths() const { return s_.currentBirths; }
  const std::string& currentDeaths() const { return s_.currentDeaths; }
  float planPopSize() const { return s_.plan.planPopSize; }
  float planNewPopSize() const { return s_.plan.planNewPopSize; }
  float planLambda() const { return s_.plan.planLambda; }
  std::int16_t planYears() const { return s_.plan.planYears; }
  // The goals screen's hand-off writes the plan's target, growth and years,
  // then calls setPlanGridandGraph.
  void setPlanNewPopSize(float v) { s_.plan.planNewPopSize = v; }
  void setPlanLambda(float v) { s_.plan.planLambda = v; }
  void setPlanYears(std::int16_t v) { s_.plan.planYears = v; }
  void setPlanPopSize(float v) { s_.plan.planPopSize = v; }
  std::int16_t totalN() const { return project_.totalN; }

  // Every figure the window shows, and every one it works out from the
  // state when a tab is chosen, is a finite number.
  bool figuresFinite() const;

  // The cells of a life-table grid, row k for class k: the class number,
  // then "0.000" texts of qx (as 1 - px), px, lx, mx, for the model table vx
  // and ex, and the two sample sizes.
  std::vector<std::vector<std::string>> lifeTableCells(bool isMale, bool model) const;

 private:
  void updateEstimates(bool isMale);
  // Both sexes' sizes in 20 years and N from the actual figures, then the
  // estimates that follow from them.
  void estimatesFromActual();
  // Takes every change made since the reports were read back out of the
  // age distribution.
  void undoAgeChanges();
  double solve(const Table& lx, const Table& mx);
  void refreshSex(bool isMale);
  // What works from the ages, totals and model tables once the demography
  // is set up: the plan (quietly) and the projections.
  void refreshDependents();
  Matrix computeProjection(bool isMale, int years, int mode) const;
  ProjectionInputs inputs(bool isMale) const;
  // The totals of the age distribution and the overview's population size;
  // with neFollows the effective size follows a changed size.
  void updateTotals(bool neFollows = true);
  void fillView(ProjectionTab tab);
  Edit projectYears(ProjectionTab tab, int years, bool extend);
  Edit takeBirths(ProjectionTab tab, int column, const std::string& text, float births);
  void overviewGrowth();
  bool planValue(PlanBox box, const std::string& text, PlanTrigger trigger);
  PlanInputs planInputs() const;
  // An edit of one value, which can be made with another value than the
  // one typed.
  struct Retry {
    double typed;
    double current;  // the value in force, whose figures are finite
    std::function<Edit(double)> with;
    bool whole;        // the box takes whole numbers
    const char* what;  // what the box holds, as its message names it
  };
  // Runs an edit. One whose figures would not all be finite is undone and
  // refused with `message`, or, where the value typed is too large and the
  // edit can be retried with a smaller one, with the largest value the box
  // takes; a refused one changes nothing. The messages the edit raises are
  // shown once it is over.
  Edit tryEdit(const char* message, const std::function<Edit()>& apply, const Retry& larger);
  // The edit made with the value typed.
  Edit tryEdit(const char* message, const Retry& edit) {
    return tryEdit(message, [&] { return edit.with(edit.typed); }, edit);
  }
  // The largest value from the one in force up to the one typed whose edit
  // is taken with finite figures; none when the value typed is not above
  // the one in force, which then is not too large.
  std::optional<double> largestTaken(const Retry& larger);
  // Refuses a value beyond d for being too large, the message naming the
  // largest value the box takes, at most d's largest.
  Edit refuseTooLarge(const Domain& d, Retry larger);
  // Whether the edit with value x is taken, every figure finite; nothing of
  // it is kept and no message is shown.
  bool takes(const Retry& larger, double x);
  struct Snapshot {
    DemogState s;
    Matrix male, female;
    ProjectionView views[3];
    kw::OverviewLabels labels;
    kw::FrameWindowValues windows;
    std::int16_t totalN;
  };
  Snapshot snapshot() const;
  void restore(const Snapshot& before);
  void showMessage(const std::string& text) {
    if (deferred_) deferred_->push_back(text);
    else messages_.show(text);
  }
  std::optional<std::vector<std::string>> deferred_;

  // The figures an opened project's file held, with what they are worked
  // out from. The file holds the life tables to seven digits, so the same
  // figures worked out again from them can move in their last digit: until
  // something that feeds them changes, the stored ones are shown and saved.
  struct ReadFigures {
    struct Sex {
      Table Lx{}, Mx{};
      float N = 0;
      double r = 0;
      std::vector<float> planned, edited;
      bool hasProjection = false;
      std::vector<float> Proj, ProjStable;
      Table StableAge{};
    };
    Sex male, female;
    Table AxMale{}, AxFemale{};
    int n = 0, T = 0, birthsMode = 0;
    bool hasStableAge = false;
    bool hasPlan = false;
    PlanPanel plan;
    const Sex& sex(bool isMale) const { return isMale ? male : female; }
    const Table& ax(bool isMale) const { return isMale ? AxMale : AxFemale; }
  };
  void keepReadFigures();
  bool planAsRead() const;
  bool sexBasisAsRead(bool isMale) const;
  bool projectionAsRead(bool isMale) const;
  bool stableAgeAsRead(bool isMale) const;
  // Puts back a sex's series, or its stable ages, as the file held them
  // when nothing that feeds them changed since.
  void readProjectionBack(bool isMale);
  void readStableAgeBack(bool isMale);
  std::optional<ReadFigures> asRead_;

  kw::Project& project_;
  kw::Messages& messages_;
  DemogNeighbours neighbours_;
  DemogState s_;
  Matrix projMatrixMale_, projMatrixFemale_;
  ProjectionView views_[3];
  bool planBusy_ = false;
  bool quietPlan_ = false;
};

// Messages of the keeper's inputs.
inline constexpr const char* kAgeCountMessage = "Please enter a number greater than 0!";
inline constexpr const char* kNumberMessage = "Please enter a number!";
inline constexpr const char* kYearsMessage =
    "Please enter an integer value between 1 and 50 for the number of years to project!";
inline constexpr const char* kPositiveMessage = "Please enter a positive value!";
inline constexpr const char* kAboveZeroMessage = "Please enter a value greater than zero!";
inline constexpr const char* kPercentMessage = "Please enter a value between 0 and 100!";
inline constexpr const char* kProbabilityMessage = "Please enter a value between 0 and 1!";
inline constexpr const char* kImposePlanQuestion =
    "Imposing this reproductive plan will discard any changes to the number of births that you have made "
    "in the projections tables.  Do you wish continue and lose changes?";
inline constexpr const char* kNoGrowthFromZeroMessage =
    "The growth rate cannot be worked out from a current size of 0 or over 0 years!";
// A value refused for being too large: the message names the largest value
// the box takes (written so that, typed back, it is taken), for a value
// beyond a field's domain the domain's highest. `what` is what the box holds.
std::string tooLargeMessage(double largest, const char* what = "a number");
std::string tooLargeMessage(const Domain& d, const char* what = "a number");

}  // namespace demography
