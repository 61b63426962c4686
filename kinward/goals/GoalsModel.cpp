#include "goals/GoalsModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/ProjectFileStream.h"
#include "textio.h"

namespace goals {

const std::array<const char*, kRows> kSingleLabels = {
    "Generation Length",
    "Maximum Potential Population Growth Rate",
    "Current Population Size",
    "Current Effective Size",
    "Ratio of Ne/N",
    "Current Gene Diversity",
    "Target Population Size",
    "Population Size Needed to Meet Goals",
    "New Founders per Addition Event",
    "Year to Start Adding Founders",
    "Year to Stop Adding Founders",
    "Years Between  Addition Events",
    "FGE Recruited per New Founder"};

const std::array<const char*, kRows> kMultiLabels = {
    "Generation Length",
    "Maximum Potential Population Growth Rate",
    "Current Population Size",
    "Current Effective Size",
    "Ratio of Ne/N",
    "Current Gene Diversity",
    "Maximum Allowable Population Size",
    "Population Size Needed to Meet Goals",
    "New Founders per Addition Event",
    "Year to Start Adding Founders",
    "Year to Stop Adding Founders",
    "Years Between Addition Events",
    "FGE Recruited per New Founder"};

const std::vector<std::string> kSolveForItems = {
    "Generation Length",       "Maximum Potential Population Growth Rate", "Current Population Size",
    "Ratio of Ne/N",           "Current Gene Diversity",                   "Population Size Needed to Meet Goals",
    "New Founders per Addition Event"};

const std::vector<std::string> kAxisItems = {
    "Generation Length",         "Max. Potential Lambda",   "Current Population Size",
    "Ratio of Ne/N",             "Current Gene Diversity",  "N Needed to Meet Goals",
    "Founders per Add. Event",   "Yr Start Adding Founders", "Yr Stop Adding Founders",
    "Years Between Add. Events", "FGE Recruited per Founder"};

namespace {

// The grid rows the axis items stand for, and their letters.
constexpr int kAxisRows[] = {0, 1, 2, 4, 5, 7, 8, 9, 10, 11, 12};
constexpr char kAxisCodes[] = "GLNEHKMBSIF";

// The rows sent to the solver, in the order it is given them.
struct Push {
  int row;
  SizeSolver::Value value;
};
constexpr Push kPushOrder[] = {
    {0, SizeSolver::Value::G},       {1, SizeSolver::Value::lambda}, {2, SizeSolver::Value::N_now},
    {4, SizeSolver::Value::Ne_N},    {5, SizeSolver::Value::Het_now}, {6, SizeSolver::Value::K_max},
    {7, SizeSolver::Value::K},       {8, SizeSolver::Value::m},      {9, SizeSolver::Value::m_b},
    {10, SizeSolver::Value::m_s},    {11, SizeSolver::Value::m_i},   {12, SizeSolver::Value::fge_m}};

// Decimals of the answer written into a solved row; -1: the row solves nothing.
constexpr int kSolveDecimals[kRows] = {1, 3, 0, -1, 2, 4, -1, 0, 0, -1, -1, -1, -1};

// A series text: "Results: " then numbers separated by "; ". Read in place:
// a search reads one series of up to 200 years for each figure it tries.
std::vector<double> seriesOf(const std::string& text) {
  std::vector<double> out;
  if (text.rfind("Results:", 0) != 0) return out;
  const std::string_view all(text);
  std::size_t pos = 8;
  while (pos < all.size()) {
    std::size_t end = all.find(';', pos);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view part = all.substr(pos, end - pos);
    if (part.find_first_not_of(' ') != std::string_view::npos) {
      const auto v = textio::parseDouble(part);
      out.push_back(v && std::isfinite(*v) ? *v : 0.0);
    }
    pos = end + 1;
  }
  return out;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// How far below the goal the solver's own search still counts a projection
// as meeting it. A year is judged on the solver's numbers with the same
// allowance, so that what is shown as met is met to the solver's precision.
constexpr double kMatch = 0.000001;

// The solver's name of a grid row's value.
SizeSolver::Value valueOfRow(int row) {
  for (const Push& p : kPushOrder)
    if (p.row == row) return p.value;
  return SizeSolver::Value::K;
}

// The solver's code of the goal itself. A projection does not read the goal,
// so a search for it changes nothing else and leaves the yearly series of
// the model as it stands.
constexpr char kGoalCode = 'O';

// Years as a keeper reads a list of them: "3", "0-39, 81-100".
std::string yearRanges(const std::vector<int>& years) {
  std::string t;
  for (std::size_t i = 0; i < years.size();) {
    std::size_t j = i;
    while (j + 1 < years.size() && years[j + 1] == years[j] + 1) ++j;
    if (!t.empty()) t += ", ";
    t += std::to_string(years[i]);
    if (j > i) t += "-" + std::to_string(years[j]);
    i = j + 1;
  }
  return t;
}

}  // namespace

namespace {

constexpr double kMaxSize = 1e9;
constexpr Domain kSizes{0, kMaxSize, false, "Please enter a number between 0 and 1000000000!"};
constexpr Domain kYears{0, kMaxGoalYears, false, "Please enter a number between 0 and 200!"};
constexpr Domain kFraction{0, 1, false, "Please enter a number between 0 and 1!"};
// The solver searches Ne/N up to 2 and writes what it finds into the grid.
// A generation of 0 years puts no finite number of generations into a year:
// the projection would take all gene diversity as lost from year 0 on. A
// ratio, a gene diversity or a size of 0 the projection works with.
constexpr Domain kCellDomains[kRows] = {
    {0, kMaxGoalYears, true, "Please enter a number above 0 and up to 200!"},  // generation length
    {0, 100, true, "Please enter a number above 0 and up to 100!"},    // growth rate
    kSizes,                                                            // current size
    kSizes,                                                            // effective size
    {0, 2, false, "Please enter a number between 0 and 2!"},           // Ne/N
    kFraction,                                                         // gene diversity
    kSizes,                                                            // ceiling
    kSizes,                                                            // size needed
    kSizes,                                                            // founders per event
    kYears, kYears, kYears,                                            // addition years
    kFraction};                                                        // FGE per founder

}  // namespace

const Domain kGoalGDDomain{0, 100, false, "Please enter a number between 0 and 100!"};
const Domain kGoalYearsDomain{10, kMaxGoalYears, false, "Please enter a number between 10 and 200!"};

const Domain& cellDomain(int row) { return kCellDomains[std::clamp(row, 0, kRows - 1)]; }

std::optional<double> numberIn(const std::string& text) {
  const auto v = textio::parseDouble(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

bool within(const Domain& d, double v) { return (d.aboveLo ? v > d.lo : v >= d.lo) && v <= d.hi; }

bool admits(const Domain& d, const std::string& text) {
  if (trimmed(text).empty()) return true;
  const auto v = numberIn(text);
  return v && within(d, *v);
}

int rowOutsideDomain(const Grid& kept, const Grid& edited) {
  for (int r = 0; r < kRows; ++r)
    if (edited[r] != kept[r] && !admits(cellDomain(r), edited[r])) return r;
  return -1;
}

const char* const kNoSizeFromRatioMessage =
    "The Current Population Size cannot be worked out from the Current Effective Size without a Ratio of Ne/N "
    "above 0!";

const char* linkSizeRows(Grid& edited, int row) {
  const double v = cellValue(edited[row]);
  if (row == 2) edited[3] = roundedText(v * cellValue(edited[4]), 1);
  if (row == 4) edited[3] = roundedText(v * cellValue(edited[2]), 1);
  if (row == 3) {
    // The current size is the effective size over the ratio: a ratio of 0
    // (an empty row reads so), or one so small that the size has no finite
    // value, gives none, and a 0 in its place would be solved with as typed.
    const double ratio = cellValue(edited[4]);
    if (ratio == 0 || !std::isfinite(v / ratio)) return kNoSizeFromRatioMessage;
    edited[2] = roundedText(v / ratio, 0);
  }
  return nullptr;
}

double roundTo(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return kw::roundHalfEven(v * f) / f;
}

std::string fixedText(double v, int decimals) {
  std::string s = textio::format("%.*f", decimals, roundTo(v, decimals));
  if (s.rfind("-0", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string roundedText(double v, int decimals) {
  std::string s = fixedText(v, decimals);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

double cellValue(const std::string& text) {
  const auto v = textio::parseDouble(trimmed(text));
  return v && std::isfinite(*v) ? *v : 0.0;
}

int endYears(const std::string& yearsText) {
  int y = static_cast<int>(kw::roundHalfEven(static_cast<float>(cellValue(yearsText))));
  if (y % 10 != 0) y = y + 10 - (y % 10);
  return y;
}

Verdict endVerdict(const std::vector<double>& gd, const std::string& goalText, int yearsSolved) {
  Verdict v;
  if (gd.empty()) return v;
  const double goal = cellValue(goalText) / 100.0;
  const auto below = [goal](double h) { return h < goal - kMatch; };
  const double final = gd.back();
  v.met = !below(final);
  if (v.met) {
    v.line2 = "GD at end of " + std::to_string(yearsSolved) + " years = " + roundedText(final * 100.0, 3);
    return v;
  }
  v.line1 = "Goal Not Possible - Can Only Maintain " + roundedText(final * 100.0, 3) + "%";
  if (below(gd.front())) {
    v.line2 = "Initial GD less than " + goalText + "%";
  } else {
    std::size_t i = 0;
    while (i < gd.size() && !below(gd[i])) ++i;
    v.line2 = "Can maintain " + goalText + "% GD for " + std::to_string(static_cast<long>(i) - 1) + " years";
  }
  return v;
}

Verdict duringVerdict(const std::vector<double>& gd, const std::string& goalText, const std::string& yearsText) {
  Verdict v;
  const double goal = cellValue(goalText) / 100.0;
  std::vector<int> below;
  for (std::size_t y = 0; y < gd.size(); ++y)
    if (gd[y] < goal - kMatch) below.push_back(static_cast<int>(y));
  if (gd.empty()) {
    v.line1 = "Goal Not Possible";
    return v;
  }
  if (below.empty()) {
    v.met = true;
    v.line2 = "Lowest GD during " + yearsText + " years = " +
              roundedText(*std::min_element(gd.begin(), gd.end()) * 100.0, 3);
    return v;
  }
  v.line1 = "Goal Not Possible - GD below " + goalText + "% in " + std::to_string(below.size()) + " of " +
            std::to_string(gd.size()) + " years";
  v.line2 = "Below " + goalText + "% in years " + yearRanges(below);
  return v;
}

std::optional<PlanHandOff> planHandOff(double planPopSize, const std::string& neededText,
                                       const std::string& lambdaText, std::string* why) {
  const double target = cellValue(neededText);
  const double lambda = cellValue(lambdaText);
  const auto refuse = [why](const std::string& text) {
    if (why) *why = text;
    return std::nullopt;
  };
  if (!(planPopSize > 0))
    return refuse("The reproductive plan needs a current population size above 0.");
  if (!(target > 0) || target > 1e9)
    return refuse("The population size needed to meet the goals is no size the reproductive plan can take.");
  if (!(lambda > 0) || lambda > 100)
    return refuse("The growth rate is no rate the reproductive plan can take.");
  PlanHandOff p;
  p.newPopSize = static_cast<float>(target);
  p.newPopSizeText = neededText;
  p.lambda = static_cast<float>(lambda);
  p.growthRateText = lambdaText;
  const double divisor = p.lambda == 1.0f ? std::log(1.0001) : std::log(static_cast<double>(p.lambda));
  const double t = std::log(static_cast<double>(p.newPopSize) / planPopSize) / divisor;
  const double y = std::floor(t);
  if (!(y >= 1)) {
    // A shrinking target, or one already within a year: the whole change in one year.
    p.years = 1;
    p.lambda = static_cast<float>(static_cast<double>(p.newPopSize) / planPopSize);
    p.growthRateText = roundedText(p.lambda, 4);
  } else if (y > 32767) {
    return refuse("At this growth rate the population would need more than 32767 years to reach the size needed.");
  } else {
    p.years = static_cast<std::int16_t>(y);
  }
  p.yearsText = std::to_string(p.years);
  return p;
}

// ------------------------------------------------------------------ single

void GoalsModel::reset() {
  single_ = Grid{"", "", "", "", "", "", "", "", "0", "1", "1", "1", "0.4"};
  multi_ = Grid{"", "", "", "", "", "", "", "", "0", "1", "100", "1", "0.4"};
  singleGoal_ = multiGoal_ = GoalBoxes{};
  table_ = {};
  colVarName = "Generation Length";
  rowVarName = "Max. Potential Lambda";
  derived = false;
  multiPrepared = false;
  neededKept_.clear();
}

void GoalsModel::prepSingle(const GoalsInputs& in) {
  derived = true;
  for (int r = 0; r <= kCeilingRow; ++r) single_[r].clear();
  if (in.demogDone) {
    single_[0] = roundedText((static_cast<double>(in.TSmoothmale) + in.TSmoothFemale) / 2.0, 1);
    single_[1] = roundedText(std::sqrt(in.lambdaSmoothMale * in.lambdaSmoothFemale), 3);
    single_[2] = roundedText(static_cast<double>(in.NActualMale) + in.NActualFemale, 0);
    single_[6] = single_[2];
  }
  if (in.genesDone) {
    single_[4] = trimmed(trimmed(in.neRatioLine).substr(0, 4));
    single_[5] = fixedText(in.GD, 4);
  }
  // A life table that cannot be solved, or counts typed beyond any real
  // population, give figures the goals cannot work with (a generation longer
  // than the goals' span, a growth rate of 0): such a row is left empty for
  // the keeper to fill, as a figure not worked out is, so that the project
  // opens with the grid it was saved with, and nothing is derived from it.
  const auto keepAdmitted = [this] {
    for (int r = 0; r <= kCeilingRow; ++r)
      if (!admits(cellDomain(r), single_[r])) single_[r].clear();
  };
  keepAdmitted();
  if (in.demogDone && in.genesDone && !single_[2].empty() && !single_[4].empty())
    single_[3] = roundedText(cellValue(single_[2]) * cellValue(single_[4]), 1);
  keepAdmitted();
}

void GoalsModel::pushSingle() {
  for (const Push& p : kPushOrder) solver_.set(p.value, cellValue(single_[p.row]));
  ceiling_ = cellValue(single_[kCeilingRow]);
  if (singleGoal_.endForm) {
    solver_.set(SizeSolver::Value::t, endYears(singleGoal_.years));
    solver_.set(SizeSolver::Value::Het_g, cellValue(singleGoal_.gd) / 100.0);
  } else {
    solver_.set(SizeSolver::Value::t, cellValue(singleGoal_.yearsDuring));
    solver_.set(SizeSolver::Value::Het_g, cellValue(singleGoal_.gdDuring) / 100.0);
  }
}

char GoalsModel::sendChar(const std::string& label) {
  static constexpr struct {
    int row;
    char code;
  } kCodes[] = {{0, 'G'}, {1, 'L'}, {2, 'N'}, {4, 'E'}, {5, 'H'}, {7, 'K'},
                {8, 'M'}, {9, 'B'}, {10, 'S'}, {11, 'I'}, {12, 'F'}};
  for (const auto& c : kCodes)
    if (label == kSingleLabels[c.row]) return c.code;
  return 0;
}

int GoalsModel::singleRow(const std::string& label) {
  for (int r = 0; r < kRows; ++r)
    if (label == kSingleLabels[r]) return r;
  return -1;
}

// The answer as the grid shows it: at two decimals a growth rate of 1.0143
// or a gene diversity of 0.9123 would read as a figure that falls short.
std::string GoalsModel::neededCaption(int row) const {
  return std::string(kSingleLabels[row]) + " Needed = " + single_[row];
}

SingleOutcome GoalsModel::solveRow(int row) {
  SingleOutcome o;
  if (row < 0 || row >= kRows || kSolveDecimals[row] < 0) return o;
  if (row != kNeededRow) single_[kNeededRow] = single_[kCeilingRow];
  pushSingle();
  const double result = solver_.capsolver(sendChar(kSingleLabels[row]));
  o.failure = solver_.failure();
  if (!o.failure.empty()) return o;
  if (!(result >= 0)) {
    // The solver had nothing to search with these values: no figure to show or hand on.
    o.caption = "Goal Not Possible";
    leaveUnanswered(row);
    return o;
  }
  o.solved = true;
  const double x = row == 5 ? result / 100.0 : result;
  const GoalBoxes& g = singleGoal_;
  const During d = leastMeeting(row, x, g, g.endForm ? endYears(g.years) : cellValue(g.yearsDuring), true);
  o.met = d.verdict.met;
  o.sizes = d.sizes;
  o.diversities = d.diversities;
  o.caption2 = d.verdict.line2;
  if (o.met) {
    single_[row] = roundedText(d.value, kSolveDecimals[row]);
    o.caption = neededCaption(row);
  } else {
    // Where the search stopped is no answer. The overview and the plan keep
    // the last answer that met the goal: a miss hands nothing on.
    o.caption = d.verdict.line1.empty() ? "Goal Not Possible" : d.verdict.line1;
    leaveUnanswered(row);
  }
  return o;
}

// A goal no value of the row meets says nothing against the value the row
// holds. A generation length, growth rate, size, ratio, gene diversity or
// number of founders is a figure of the population that the keeper and the
// analyses gave: it stays, on show, in the file and in every later solve,
// which would otherwise count an emptied row as 0 and find every goal out
// of reach. The size needed holds nothing but an answer, and without one it
// is empty, so that no figure the last solve did not give is shown, saved
// or solved with again.
void GoalsModel::leaveUnanswered(int row) {
  if (row == kNeededRow) single_[row].clear();
}

// The size's yearly gene diversity from the solver's own search for a goal
// of 100 % with the ceiling set to that size: the search starts at the
// ceiling and no projection meets such a goal, so it stops there at once,
// after two projections where a search for the goal itself (projectAt)
// bisects a dozen times. It names the size it stopped at, so a stop
// elsewhere is seen. One year more than asked, as projectAt does: a
// projection within the solver's allowance of 100 % meets that goal, and
// its last year then reads the goal.
bool GoalsModel::diversitiesAtCeiling(int row, double x, double t, double goal, std::vector<double>& diversities) {
  solver_.set(valueOfRow(row), x);
  solver_.set(SizeSolver::Value::Het_g, 1.0);
  solver_.set(SizeSolver::Value::t, t + 1);
  solver_.set(SizeSolver::Value::K_max, x);
  const bool stopped = solver_.capsolver(sendChar(kSingleLabels[row])) == x;
  if (stopped) {
    diversities = seriesOf(solver_.capacityGDExact());
    if (!diversities.empty()) diversities.pop_back();
  }
  // The solver is left holding the model as pushed.
  solver_.set(SizeSolver::Value::K_max, ceiling_);
  solver_.set(SizeSolver::Value::Het_g, goal);
  solver_.set(SizeSolver::Value::t, t);
  return stopped;
}

void GoalsModel::projectAt(SizeSolver::Value value, double x, double t, std::vector<double>* sizes,
                           std::vector<double>& diversities) {
  solver_.set(value, x);
  // One year more than asked: the search for the goal writes its own value
  // over the series' last year, which is then dropped.
  solver_.set(SizeSolver::Value::t, t + 1);
  solver_.capsolver(kGoalCode);
  if (sizes) {
    *sizes = seriesOf(solver_.capacityNExact());
    if (!sizes->empty()) sizes->pop_back();
  }
  diversities = seriesOf(solver_.capacityGDExact());
  if (!diversities.empty()) diversities.pop_back();
  solver_.set(SizeSolver::Value::t, t);
}

Verdict GoalsModel::judge(const GoalBoxes& g, const std::vector<double>& diversities, double years) {
  return g.endForm ? endVerdict(diversities, g.gd, static_cast<int>(years))
                   : duringVerdict(diversities, g.gdDuring, g.yearsDuring);
}

// The figure shown for a row is the least at the row's decimals whose own
// projection meets the goal (at the end of the years, or in every year of a
// during goal), judged on the solver's numbers. Every value solved for
// raises gene diversity in every year, so "meets" holds from some figure
// upward and any search that ends between a figure that misses and the one
// above it that meets finds the same least figure. It is sought from the
// field's own lower limit, below the solver's search range where the goal
// is met there too (a declining population may keep it), up to the
// farthest value the solver's search reaches, and on to the field's own
// upper limit where nothing within that reach meets the goal. `hint` is the
// solver's answer (negative for none). The solver holds the model as
// pushed. Where `shown`, the series and verdict are those of the figure
// shown, or of the solver's farthest value when no figure meets the goal;
// a table cell needs only the figure and whether it meets, and a
// projection's series texts cost more than the projection itself.
GoalsModel::During GoalsModel::leastMeeting(int row, double hint, const GoalBoxes& g, double years, bool shown) {
  const SizeSolver::Value value = valueOfRow(row);
  const int decimals = kSolveDecimals[row];
  const double step = std::pow(10.0, -decimals);
  // The sizes under the ceiling, whose search starts at the ceiling.
  const bool underCeiling = row == 2 || row == kNeededRow;
  // The value whose series the solver holds.
  double projected = std::nan("");
  const auto at = [&](double v) {
    During d;
    d.value = v;
    if (shown || !underCeiling ||
        !diversitiesAtCeiling(row, v, years, cellValue(g.endForm ? g.gd : g.gdDuring) / 100.0, d.diversities))
      projectAt(value, v, years, nullptr, d.diversities);
    projected = v;
    d.verdict = judge(g, d.diversities, years);
    return d;
  };
  // The sizes of the figure's series, read only for the one shown.
  const auto withSizes = [&](During d) {
    if (!shown || d.diversities.empty()) return d;
    if (d.value != projected) d = at(d.value);
    d.sizes = seriesOf(solver_.capacityNExact());
    if (!d.sizes.empty()) d.sizes.pop_back();
    return d;
  };
  // Figures are counted in steps; a figure index k stands for k x step.
  const auto figure = [&](long long k) { return roundTo(static_cast<double>(k) * step, decimals); };
  // The farthest value of the solver's search: its search for a goal no
  // projection meets stops there.
  solver_.set(SizeSolver::Value::Het_g, 1.0);
  solver_.set(SizeSolver::Value::t, years);
  double far = solver_.capsolver(sendChar(kSingleLabels[row]));
  if (far >= 0 && row == 5) far /= 100.0;
  solver_.set(SizeSolver::Value::Het_g, cellValue(g.endForm ? g.gd : g.gdDuring) / 100.0);
  if (!(far >= 0) || far > kMaxSize) {
    During none;
    none.verdict = judge(g, {}, years);
    none.verdict.met = false;
    return none;
  }
  // Index lo: the largest figure below the field (taken as failing); top:
  // the largest figure within the search's reach.
  const Domain& domain = cellDomain(row);
  long long lo = static_cast<long long>(std::floor(domain.lo / step + 1e-9)) - (domain.aboveLo ? 0 : 1);
  const long long top = static_cast<long long>(std::floor(far / step + 1e-9));
  // Beyond the solver's reach the field may still hold a figure that meets
  // the goal (a generation longer than the span, more founders than its
  // search tries): "Goal Not Possible" is said only where none does. The
  // sizes stay under the ceiling, which bounds them.
  const long long fieldTop =
      underCeiling ? top : std::max(top, static_cast<long long>(std::floor(domain.hi / step + 1e-9)));
  // Nothing within reach meets the goal: the verdict of the solver's
  // farthest value (`reached` when it was projected there).
  const auto unmet = [&](During reached) {
    During d;
    if (shown) d = withSizes(!reached.diversities.empty() && reached.value == far ? std::move(reached) : at(far));
    d.verdict.met = false;
    return d;
  };
  if (fieldTop <= lo) return unmet({});
  // Index hi: the least figure known to meet the goal, `best` its projection.
  long long hi = top;
  During best, atTop;
  bool known = false;
  if (top > lo && hint >= 0 && std::isfinite(hint)) {
    const long long k = std::clamp(std::llround(hint / step), lo + 1, top);
    During d = at(figure(k));
    // From the solver's answer outward in doubling steps until the least
    // figure is bracketed: its search stops within a step or two of that
    // figure, so one or two figures decide, and where the least figure is
    // far (a during goal whose lowest year is not the last, a growth rate
    // below the search's range) the steps are as few as a bisection's.
    if (d.verdict.met) {
      hi = k, best = std::move(d), known = true;
      for (long long s = 1; hi - lo > 1; s *= 2) {
        const long long c = std::max(k - s, lo + 1);
        During down = at(figure(c));
        if (!down.verdict.met) {
          lo = c;
          break;
        }
        hi = c, best = std::move(down);
      }
    } else {
      lo = k;
      for (long long s = 1; lo < top; s *= 2) {
        const long long c = std::min(k + s, top);
        During up = at(figure(c));
        if (up.verdict.met) {
          hi = c, best = std::move(up), known = true;
          break;
        }
        lo = c;
        if (c == top) atTop = std::move(up);
      }
    }
  }
  if (!known && top > lo) {
    atTop = at(figure(top));
    known = atTop.verdict.met;
    if (known) best = std::move(atTop);
    else lo = top;
  }
  if (!known) {
    if (fieldTop <= top) return unmet(std::move(atTop));
    During beyond = at(figure(fieldTop));
    if (!beyond.verdict.met) return unmet(std::move(atTop));
    hi = fieldTop, best = std::move(beyond);
  }
  while (hi - lo > 1) {
    const long long mid = lo + (hi - lo) / 2;
    During d = at(figure(mid));
    if (d.verdict.met) {
      hi = mid, best = std::move(d);
    } else {
      lo = mid;
    }
  }
  return withSizes(std::move(best));
}

std::string GoalsModel::singleReport(const std::string& caption, const std::string& solveFor) const {
  std::string t = caption + "\n";
  const GoalBoxes& g = singleGoal_;
  if (g.endForm)
    t += "Program Objectives: " + g.gd + "% Gene Diversity at the end of " + g.years + " years\n";
  else
    t += "Program Objectives: At least " + g.gdDuring + "% Gene Diversity during " + g.yearsDuring + " years\n";
  t += "\nOther variables: \n";
  const int last = cellValue(single_[kFoundersRow]) == 0 ? 7 : kRows - 1;
  // An empty row (one a solve found no answer for) is reported empty, as
  // the grid shows it, not as the 0 a solve counts it as.
  for (int i = 0; i <= last; ++i)
    if (kSingleLabels[i] != solveFor)
      t += std::string(kSingleLabels[i]) + " = " + (single_[i].empty() ? "" : fixedText(cellValue(single_[i]), 4)) +
           "\n";
  return t + "\n";
}

// ------------------------------------------------------------------ multiple

char GoalsModel::sendCharMulti(const std::string& axisLabel) {
  for (std::size_t i = 0; i < kAxisItems.size(); ++i)
    if (axisLabel == kAxisItems[i]) return kAxisCodes[i];
  return 0;
}

int GoalsModel::axisRow(const std::string& axisLabel) {
  for (std::size_t i = 0; i < kAxisItems.size(); ++i)
    if (axisLabel == kAxisItems[i]) return kAxisRows[i];
  return -1;
}

void GoalsModel::fillAxis(const std::string& name, bool columns) {
  const auto row = [this](int r) { return cellValue(multi_[r]); };
  // The whole number of a row, as a 16-bit whole number holds it.
  const auto whole = [&row](int r) { return std::clamp(kw::roundHalfEven(row(r)), -32768.0, 32767.0); };
  std::array<double, 5> v{};
  int decimals = 0;
  int thirdDecimals = -1;  // the column headers write the third value with other decimals
  const auto scaled = [&v](double n) { v = {n * 0.5, n * 0.75, n, n * 1.25, n * 1.5}; };
  if (name == "Generation Length") {
    const double b = row(0) > 1.5 ? row(0) : 1.5;
    v = {b - 1, b - 0.5, b, b + 0.5, b + 1};
    decimals = 1;
  } else if (name == "Max. Potential Lambda") {
    const double b = row(1) > 0.06 ? row(1) : 0.06;
    v = {b - 0.04, b - 0.02, b, b + 0.02, b + 0.04};
    decimals = 3;
  } else if (name == "Current Population Size") {
    scaled(whole(2));
  } else if (name == "Current Effective Size") {
    scaled(whole(3));
    decimals = 1;
    thirdDecimals = 3;
  } else if (name == "Ratio of Ne/N") {
    v = {0.1, 0.2, 0.3, 0.4, 0.5};
    decimals = 2;
  } else if (name == "Current Gene Diversity") {
    const double h = row(5);
    const double s = h <= 0.8 ? 0.05 : h <= 0.95 ? 0.02 : 0.01;
    v = {h - 2 * s, h - s, h, h + s, h + 2 * s};
    decimals = 4;
  } else if (name == "Max. Allowable Pop Size") {
    scaled(whole(6));
    thirdDecimals = 2;
  } else if (name == "N Needed to Meet Goals") {
    // The size in force, never an "NA" read as 0: five columns of size 0 compare nothing.
    scaled(std::clamp(kw::roundHalfEven(cellValue(neededInForce())), -32768.0, 32767.0));
    thirdDecimals = 2;
  } else if (name == "Founders per Add. Event") {
    v = {0, 2, 4, 6, 8};
  } else if (name == "Yr Start Adding Founders") {
    const double g = row(0);
    v = {0, g, 2 * g, 3 * g, 4 * g};
  } else if (name == "Yr Stop Adding Founders") {
    const double d = row(10) - row(9), g = row(0);
    v = {d, d + g, d + 2 * g, d + 3 * g, d + 4 * g};
  } else if (name == "Years Between Add. Events") {
    const double b = row(11) > 3 ? row(11) : 3;
    v = {b - 2, b - 1, b, b + 1, b + 2};
  } else if (name == "FGE Recruited per Founder") {
    v = {0.2, 0.4, 0.6, 0.8, 1};
    decimals = 1;
  } else {
    v = {};
    decimals = -1;
  }
  if (decimals >= 0)
    for (int k = 0; k < 5; ++k) {
      const int d = columns && k == 2 && thirdDecimals >= 0 ? thirdDecimals : decimals;
      (columns ? table_[0][k + 1] : table_[k + 1][0]) = fixedText(v[k], d);
    }
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c) table_[r][c].clear();
}

void GoalsModel::fillColumnValues() { fillAxis(colVarName, true); }
void GoalsModel::fillRowValues() { fillAxis(rowVarName, false); }

void GoalsModel::pushMulti() {
  for (const Push& p : kPushOrder) solver_.set(p.value, cellValue(multi_[p.row]));
  ceiling_ = cellValue(multi_[kCeilingRow]);
  const GoalBoxes& g = multiGoal_;
  solver_.set(SizeSolver::Value::t, cellValue(g.endForm ? g.years : g.yearsDuring));
  solver_.set(SizeSolver::Value::Het_g, cellValue(g.endForm ? g.gd : g.gdDuring) / 100.0);
  std::array<double, 5> cols{}, rows{};
  for (int k = 0; k < 5; ++k) {
    cols[k] = cellValue(table_[0][k + 1]);
    rows[k] = cellValue(table_[k + 1][0]);
  }
  solver_.setcombo(1, sendCharMulti(colVarName), cols);
  solver_.setcombo(2, sendCharMulti(rowVarName), rows);
}

std::string GoalsModel::neededInForce() const {
  if (numberIn(multi_[kNeededRow])) return multi_[kNeededRow];
  if (numberIn(neededKept_)) return neededKept_;
  return multi_[kCeilingRow];
}

std::string GoalsModel::solveMulti() {
  const std::string before = multi_[kNeededRow];
  multi_[kNeededRow] = multi_[kCeilingRow];
  const std::vector<double> cells = seriesOf(solver_.capsolverMulti(sendChar(kSingleLabels[kNeededRow])));
  const std::string failure = solver_.failure();
  const GoalBoxes& g = multiGoal_;
  const int colRow = axisRow(colVarName), rowRow = axisRow(rowVarName);
  for (int k = 0; k < 25; ++k) {
    // A combination without solution, or one the solver could not take, has no size.
    const bool answered = k < static_cast<int>(cells.size()) && cells[k] >= 0;
    bool none = !answered;
    double size = answered ? cells[k] : 0;
    if (failure.empty() && colRow >= 0 && rowRow >= 0) {
      // Each combination is solved on as the single panel solves: the axis
      // values set, the size needed searched until the least that meets the
      // goal (in every year of a during goal) is found. The search starts
      // at the solver's answer where it gave one; where it gave none (it
      // takes no size needed as an axis) the whole range is searched, so
      // that NA is left only where no size meets the goal.
      solver_.set(valueOfRow(colRow), cellValue(table_[0][k / 5 + 1]));
      solver_.set(valueOfRow(rowRow), cellValue(table_[k % 5 + 1][0]));
      const During d = leastMeeting(kNeededRow, answered ? size : -1, g,
                                    cellValue(g.endForm ? g.years : g.yearsDuring), false);
      none = !d.verdict.met;
      size = d.value;
    }
    table_[k % 5 + 1][k / 5 + 1] = none ? "NA" : fixedText(size, 0);
  }
  // The grid's row solved for shows the middle result whenever the table is
  // filled; under an "NA" the size it held stays in force for the next
  // solve of the table.
  multi_[kNeededRow] = table_[3][3];
  if (!numberIn(multi_[kNeededRow]) && numberIn(before)) neededKept_ = before;
  return failure;
}

std::string GoalsModel::prepMulti() {
  for (int r = 0; r < kRows; ++r) multi_[r] = roundedText(cellValue(single_[r]), 6);
  // A size needed the single panel never had (its row empty) starts at the ceiling.
  if (!numberIn(single_[kNeededRow])) multi_[kNeededRow] = multi_[kCeilingRow];
  neededKept_.clear();
  // The boxes' texts, not the form: the multiple panel keeps its own choice.
  const bool endForm = multiGoal_.endForm;
  multiGoal_ = singleGoal_;
  multiGoal_.endForm = endForm;
  multiPrepared = true;
  fillColumnValues();
  fillRowValues();
  pushMulti();
  return solveMulti();
}

std::string GoalsModel::resolveMulti() {
  pushMulti();
  return solveMulti();
}

void GoalsModel::backToSingle() {
  // An empty row reaches the multiple panel as 0, which a growth rate cannot
  // be: such a row keeps the single panel's own text.
  for (int r = 0; r < kRows; ++r) {
    // "NA" is no figure: the single panel's row keeps its own.
    if (!numberIn(multi_[r])) continue;
    std::string text = roundedText(cellValue(multi_[r]), 6);
    if (admits(cellDomain(r), text)) single_[r] = std::move(text);
  }
  singleGoal_.gd = multiGoal_.gd;
  singleGoal_.years = multiGoal_.years;
  singleGoal_.gdDuring = multiGoal_.gdDuring;
  singleGoal_.yearsDuring = multiGoal_.yearsDuring;
}

std::string GoalsModel::multiReportHeading() const {
  const GoalBoxes& g = multiGoal_;
  std::string t = std::string("Multiple comparisons solving for ") + kMultiLabels[kNeededRow] + "\n";
  if (g.endForm)
    t += "Program Objectives: " + g.gd + "% Gene Diversity at the end of " + g.years + " years\n";
  else
    t += "Program Objectives: At least " + g.gdDuring + "% Gene Diversity during " + g.yearsDuring + " years\n";
  return t + "\nRows are values of " + rowVarName + "\nColumns are values of " + colVarName + "\n";
}

std::string GoalsModel::multiReportOthers() const {
  std::string t = "\nOther variables: \n";
  const int last = cellValue(multi_[kFoundersRow]) == 0 ? 7 : kRows - 1;
  const int colRow = axisRow(colVarName), rowRow = axisRow(rowVarName);
  for (int i = 0; i <= last; ++i)
    if (i != kNeededRow && i != colRow && i != rowRow)
      t += std::string(kMultiLabels[i]) + " = " + fixedText(cellValue(multi_[i]), 4) + "\n";
  return t + "\n";
}

const char* setterName(SizeSolver::Value value) {
  static constexpr const char* kNames[] = {"setG",   "setlambda", "setN_now", "setNe_N", "setHet_now",
                                           "setK_max", "setK",    "setm",     "setm_b",  "setm_s",
                                           "setm_i", "setfge_m",  "sett",     "setHet_g"};
  return kNames[static_cast<int>(value)];
}

}  // namespace goals
