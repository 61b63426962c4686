// The goals workspace's model: how large the managed population must be (or
// how fast it must grow, how many founders it must add...) to keep a chosen
// share of its gene diversity for a chosen number of years. Two parameter
// grids of thirteen rows (single and multiple comparisons), the goal boxes,
// the 6 x 6 result table, the solves through the population-size solver and
// the plan handed to the demography's reproductive planning. Plain C++; the
// screen shows what it holds.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "goals/SizeSolver.h"

namespace goals {

inline constexpr int kRows = 13;
using Grid = std::array<std::string, kRows>;

// Labels of the single and of the multiple grid, row by row.
extern const std::array<const char*, kRows> kSingleLabels;
extern const std::array<const char*, kRows> kMultiLabels;
// The "Solve For" items of the single panel.
extern const std::vector<std::string> kSolveForItems;
// The axis items of the multiple panel.
extern const std::vector<std::string> kAxisItems;

inline constexpr int kNeededRow = 7;    // "Population Size Needed to Meet Goals"
inline constexpr int kCeilingRow = 6;   // "Target Population Size"
inline constexpr int kFoundersRow = 8;  // "New Founders per Addition Event"

// What the grids are derived from: the demography's model figures and the
// genetic summary. A part not worked out yet leaves its flag false.
struct GoalsInputs {
  bool demogDone = false;
  bool genesDone = false;
  float TSmoothmale = 0, TSmoothFemale = 0;
  double lambdaSmoothMale = 0, lambdaSmoothFemale = 0;
  float NActualMale = 0, NActualFemale = 0;
  std::string neRatioLine;  // the genetic summary's Ne/N line
  float GD = 0;             // the genetic summary's gene diversity (a fraction)
};

// The goal in its two forms: at the end of the years, or during them.
struct GoalBoxes {
  std::string gd = "90", years = "100";
  std::string gdDuring = "90", yearsDuring = "100";
  bool endForm = true;
  // Both boxes of the chosen form hold a goal to solve for.
  bool ready() const { return endForm ? !gd.empty() && !years.empty() : !gdDuring.empty() && !yearsDuring.empty(); }
};

// What a field of the goals may hold. The screen's checks and the goals
// block's reader both judge by these, so that every value the screen keeps
// is one a saved project opens with, and every value it refuses could not
// have been saved.
struct Domain {
  double lo, hi;
  bool aboveLo;         // lo itself lies outside
  const char* message;  // the screen's answer to a value outside
};
// The longest span of years the goals project over.
inline constexpr double kMaxGoalYears = 200;
// A parameter grid row's domain (the same row means the same in both grids).
const Domain& cellDomain(int row);
extern const Domain kGoalGDDomain;     // a goal's gene diversity, in percent
extern const Domain kGoalYearsDomain;  // a goal's years
// The number a text holds, blanks around it allowed, if it is a finite one.
std::optional<double> numberIn(const std::string& text);
bool within(const Domain& d, double v);
// An empty text, or a number within the domain: what may be kept and saved.
bool admits(const Domain& d, const std::string& text);
// The first row whose text differs between `kept` and `edited` and lies
// outside its domain in `edited`; -1 when every changed row may be kept.
int rowOutsideDomain(const Grid& kept, const Grid& edited);
// The size rows linked by effective size = current size x Ne/N: an edit of
// the current size, the effective size (row 3, its new text in `edited`) or
// Ne/N works out the row it sets in `edited`. nullptr when it could; else the
// message the edit is refused with, and `edited` keeps that row as it was.
const char* linkSizeRows(Grid& edited, int row);
extern const char* const kNoSizeFromRatioMessage;

// The plan written into the demography's reproductive planning.
struct PlanHandOff {
  float newPopSize = 0;
  float lambda = 0;
  std::int16_t years = 0;
  std::string newPopSizeText, growthRateText, yearsText;
};

// What a row solve showed.
struct SingleOutcome {
  bool solved = false;  // the solver answered with a value for the row
  bool met = false;     // the goal is reached (at the end, or in every year of a during goal)
  std::string caption;  // first verdict line
  std::string caption2; // second verdict line
  std::vector<double> sizes, diversities;  // the yearly series (diversity as a fraction)
  std::string failure;  // the library could not be used
};

// Numbers as the grids write them: rounded half to even to `decimals`,
// then in their shortest form ("0.31", "1231", "1.05").
std::string roundedText(double v, int decimals);
// A fixed pattern with `decimals` decimals ("0.000" is 3).
std::string fixedText(double v, int decimals);
// The grid's numeric reading of a cell: 0 for a text that is no number.
double cellValue(const std::string& text);
// Rounds half to even to `decimals`.
double roundTo(double v, int decimals);

// The verdict lines of an end-form goal from the yearly gene diversity of the
// last solve. `goalText` is the goal box's text, `yearsSolved` the years the
// solver projected; a final gene diversity within the series' own precision
// of the goal counts as reached.
struct Verdict {
  bool met = false;
  std::string line1;  // empty: the row solve's caption stays
  std::string line2;
};
Verdict endVerdict(const std::vector<double>& diversities, const std::string& goalText, int yearsSolved);
// The verdict lines of a during-form goal from the yearly gene diversity at
// the value shown: met only when no year of the span falls below the goal;
// otherwise the years below are named.
Verdict duringVerdict(const std::vector<double>& diversities, const std::string& goalText,
                      const std::string& yearsText);

// The years the end form projects: the years box rounded up to a multiple of ten.
int endYears(const std::string& yearsText);

// The plan for the demography: from the current planned size to the size
// needed at the growth rate. Refused (nullopt, with `why`) when a size is not
// above 0, the rate is not above 0, or the years do not fit the plan.
std::optional<PlanHandOff> planHandOff(double planPopSize, const std::string& neededText,
                                       const std::string& lambdaText, std::string* why);

class GoalsModel {
 public:
  explicit GoalsModel(SizeSolver& solver) : solver_(solver) {}

  // Back to the values of a new screen (a project closed or opened without goals).
  void reset();
  // The grid holds figures of the open project: derived by prepSingle or
  // read back from the project file.
  bool derived = false;
  // The multiple panel holds the figures of the open project (prepMulti ran
  // since the last reset).
  bool multiPrepared = false;

  // ---- single comparisons
  // Rows 0 to 6 from the demography and genetics results.
  void prepSingle(const GoalsInputs& in);
  Grid& single() { return single_; }
  const Grid& single() const { return single_; }
  GoalBoxes& singleGoal() { return singleGoal_; }
  const GoalBoxes& singleGoal() const { return singleGoal_; }
  // The single grid's values and the goal to the solver, in its fixed order.
  void pushSingle();
  // The solver's letter for a single grid label; 0 for none.
  static char sendChar(const std::string& label);
  // The row of a single grid label, -1 for none.
  static int singleRow(const std::string& label);
  // Solves for grid row `row` and writes the rounded answer into it. Without
  // an answer a row of the population's figures keeps its value, and the
  // size needed (row 7) is left empty.
  SingleOutcome solveRow(int row);
  // The single report's text (with the solve-for text of the panel).
  std::string singleReport(const std::string& caption, const std::string& solveFor) const;

  // ---- multiple comparisons
  Grid& multi() { return multi_; }
  const Grid& multi() const { return multi_; }
  GoalBoxes& multiGoal() { return multiGoal_; }
  const GoalBoxes& multiGoal() const { return multiGoal_; }
  std::string colVarName = "Generation Length";
  std::string rowVarName = "Max. Potential Lambda";
  // 6 x 6 texts: row 0 the column values, column 0 the row values, body the solutions.
  std::array<std::array<std::string, 6>, 6>& table() { return table_; }
  const std::array<std::array<std::string, 6>, 6>& table() const { return table_; }
  static char sendCharMulti(const std::string& axisLabel);
  // The grid row of an axis item, -1 for none.
  static int axisRow(const std::string& axisLabel);
  void fillColumnValues();
  void fillRowValues();
  void pushMulti();
  // Solves the 25 combinations for the population size needed, each cell
  // the least size that meets the goal as the single panel would show it
  // ("NA" where none within the ceiling does); grid row 7 takes the middle
  // result.
  std::string solveMulti();  // the library's failure, empty when it answered
  // The single panel's values into the multiple panel, the axes laid out, solved.
  std::string prepMulti();
  // Solved again; the middle result goes into grid row 7.
  std::string resolveMulti();
  // Copies the multiple panel's values back to the single one.
  void backToSingle();
  std::string multiReportHeading() const;
  std::string multiReportOthers() const;

 private:
  SizeSolver& solver_;
  Grid single_{"", "", "", "", "", "", "", "", "0", "1", "1", "1", "0.4"};
  Grid multi_{"", "", "", "", "", "", "", "", "0", "1", "100", "1", "0.4"};
  GoalBoxes singleGoal_, multiGoal_;
  std::array<std::array<std::string, 6>, 6> table_{};
  // The multiple grid's size needed in force while its row shows "NA".
  std::string neededKept_;
  // The ceiling (the solver's K_max) as last pushed.
  double ceiling_ = 0;
  // The multiple panel's size needed in force: the row's number, else the
  // one it held before an "NA", else the ceiling.
  std::string neededInForce() const;
  void fillAxis(const std::string& name, bool columns);
  // A value tried for a row, with its projection and verdict.
  struct During {
    double value = 0;
    Verdict verdict;
    std::vector<double> sizes, diversities;  // the series at that value
  };
  static Verdict judge(const GoalBoxes& g, const std::vector<double>& diversities, double years);
  During leastMeeting(int row, double hint, const GoalBoxes& g, double years, bool shown);
  std::string neededCaption(int row) const;
  void leaveUnanswered(int row);
  // The yearly series of the model as last pushed, with `value` set to x,
  // over the years 0 to t; the sizes only where asked for.
  void projectAt(SizeSolver::Value value, double x, double t, std::vector<double>* sizes,
                 std::vector<double>& diversities);
  // The yearly gene diversity over the years 0 to t with the size of row 2
  // or 7 set to x, from two projections where projectAt makes a dozen;
  // false where the solver could not give it so.
  bool diversitiesAtCeiling(int row, double x, double t, double goal, std::vector<double>& diversities);
};

}  // namespace goals
