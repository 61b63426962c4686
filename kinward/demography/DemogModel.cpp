#include "demography/DemogModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "demography/DemogBlocks.h"
#include "shell/Helpers.h"
#include "textio.h"

namespace demography {

namespace {

using kw::OverviewLabel;

std::size_t at(int x) { return static_cast<std::size_t>(x); }

std::string trimmed(const std::string& t) {
  const std::size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The value of a text that is a number as a whole (blanks around it allowed).
std::optional<double> numeric(const std::string& text) {
  auto v = textio::parseDouble(trimmed(text));
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// A value rounded to 4 decimals in the general number form, as the growth
// rate boxes show it.
std::string fourDecimals(double v) { return general(roundEven(v * 10000.0) / 10000.0); }

// A whole number that a 16-bit value can hold: the nearest bound beyond
// its range, 0 for a value that is no number.
std::int16_t toInt16(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int16_t>(std::clamp(roundEven(v), double(INT16_MIN), double(INT16_MAX)));
}

// v rounded down to `figures` significant figures, as its text reads back.
double roundedDown(double v, int figures) {
  if (!(v > 0) || !std::isfinite(v)) return v;
  const auto inFigures = [figures, v](double d) {
    return textio::parseDouble(textio::format("%.*g", figures, d)).value_or(v);
  };
  // The nearest value in those figures, or the one below it where the
  // nearest lies above.
  const double nearest = inFigures(v);
  if (nearest <= v) return nearest;
  const double below = inFigures(nearest - std::pow(10.0, std::floor(std::log10(nearest)) - figures + 1));
  return below <= v ? below : v;
}

// The shortest text of seven, nine or seventeen figures that reads back as v.
std::string shortestText(double v) {
  for (int figures : {7, 9}) {
    std::string t = textio::format("%.*g", figures, v);
    if (textio::parseDouble(t) == v) return t;
  }
  return textio::format("%.17g", v);
}

}  // namespace

std::string tooLargeMessage(double largest, const char* what) {
  return std::string("Please enter ") + what + " no greater than " + shortestText(largest) + "!";
}

std::string tooLargeMessage(const Domain& d, const char* what) { return tooLargeMessage(roundedDown(d.highest, 7), what); }

DemogModel::DemogModel(kw::Project& project, kw::Messages& messages)
    : project_(project), messages_(messages) {}

void DemogModel::clear() {
  s_ = DemogState{};
  projMatrixMale_.clear();
  projMatrixFemale_.clear();
  for (ProjectionView& v : views_) v = ProjectionView{};
  demogResetting = false;
  planBusy_ = false;
  asRead_.reset();
}

// ------------------------------------------------------------------ link

std::vector<float> DemogModel::VxMale() const {
  if (!project_.flags.demogInitDone) return {};
  return {s_.male.Vx.begin(), s_.male.Vx.begin() + s_.numAgeClasses + 1};
}

std::vector<float> DemogModel::VxFemale() const {
  if (!project_.flags.demogInitDone) return {};
  return {s_.female.Vx.begin(), s_.female.Vx.begin() + s_.numAgeClasses + 1};
}

// ------------------------------------------------------------------ loading

bool DemogModel::demogInit(const std::string& fname, const std::string& mName) {
  std::string error;
  std::optional<DemogReport> report = readDemogReports(fname, mName, &error);
  if (!report) {
    showMessage(error);
    return false;
  }
  s_.currentFemaleFile = fname;
  s_.currentMaleFile = mName;
  const bool keepAges = demogResetting && !project_.flags.noGenes;
  for (bool isMale : {true, false}) {
    const SexReport& r = isMale ? report->male : report->female;
    SexState& x = s_.sex(isMale);
    x.QxActual = r.Qx;
    x.MxActual = r.Mx;
    x.QxSample = r.QxSample;
    x.MxSample = r.MxSample;
    if (!keepAges) s_.Ax(isMale) = r.Ax;
  }
  s_.numAgeClasses = static_cast<std::int16_t>(report->numAgeClasses);
  project_.state.commonName = report->commonName;
  project_.state.species = report->species;
  s_.dataExported = report->dataExported;
  s_.compiledBy = report->compiledBy;
  s_.dataCurrent = report->dataCurrent;
  s_.scopeOfData = report->scopeOfData;
  s_.filterConditions = report->filterConditions;
  // The summary is an extra of the studbook program's export: a summary that
  // cannot be used leaves its texts empty and the reports loaded.
  std::string summaryError;
  const Summary30 summary = readSummary30(project_.state.geneticFolder, &summaryError);
  if (!summaryError.empty()) showMessage(summaryError);
  s_.mort30d = summary.mort30d;
  s_.currentBirths = summary.currentBirths;
  s_.currentDeaths = summary.currentDeaths;
  return true;
}

double DemogModel::solve(const Table& lx, const Table& mx) {
  const RateSolve rs = intrinsicRate(lx, mx, s_.numAgeClasses);
  s_.lotkaSum = rs.lotkaSum;
  s_.lotkaMoment = rs.lotkaMoment;
  if (rs.outcome != RateSolve::Outcome::Solved) showMessage(rs.message());
  return rs.r;
}

void DemogModel::demogInit1a() {
  const int n = s_.numAgeClasses;
  // A load that was refused leaves nothing to derive from.
  if (n < 1) return;
  asRead_.reset();
  for (bool isMale : {false, true}) {
    SexState& x = s_.sex(isMale);
    int f = 0;
    for (int k = 0; k <= n; ++k)
      if (x.MxSample[at(k)] > 0.0f) f = k;
    for (int k = f + 1; k <= n; ++k) x.QxActual[at(k)] = 1.0f;
  }
  // The tables are kept as the project file gives them back, so that the
  // figures worked out from them are the same before saving and after opening.
  for (bool isMale : {false, true}) s_.sex(isMale).PxActual = asSaved(pxFromQx(s_.sex(isMale).QxActual, n), n);
  for (bool isMale : {false, true}) s_.sex(isMale).LxActual = asSaved(lxFromPx(s_.sex(isMale).PxActual, n), n);
  // Opening the project derives the observed growth figures again from these
  // two tables as the project file holds them, to seven digits; taking them
  // from the same values here makes an opened project show and save the
  // figures it was saved with.
  for (bool isMale : {true, false}) {
    SexState& x = s_.sex(isMale);
    const Table lx = asSaved(x.LxActual, n), mx = asSaved(x.MxActual, n);
    x.rActual = solve(lx, mx);
    x.lambdaActual = std::exp(x.rActual);
    x.TActual = generationTime(lx, mx, x.rActual, n);
  }
  for (bool isMale : {true, false}) {
    SexState& x = s_.sex(isMale);
    x.timesSmoothed = 0;
    x.MxSmooth = x.MxActual;
    x.PxSmooth = x.PxActual;
    x.QxSmooth = Table{};
    for (int k = 0; k <= n; ++k) x.QxSmooth[at(k)] = x.QxActual[at(k)];
    x.LxSmooth = asSaved(lxFromPx(x.PxSmooth, n), n);
  }
  for (bool isMale : {true, false}) {
    SexState& x = s_.sex(isMale);
    x.rSmooth = solve(x.LxSmooth, x.MxSmooth);
    x.noReproduction = s_.lotkaSum == 0.0;
  }
  for (bool isMale : {false, true}) {
    SexState& x = s_.sex(isMale);
    x.Vx = asSaved(reproductiveValue(x.rSmooth, x.LxSmooth, x.MxSmooth, n), n);
  }
  project_.flags.demogInitDone = true;
}

void DemogModel::updateTotals(bool neFollows) {
  const int n = s_.numAgeClasses;
  for (bool isMale : {true, false}) {
    float N = isMale ? s_.ages.unknownAgeMales : s_.ages.unknownAgeFemales;
    for (int x = 0; x < n; ++x) N += s_.Ax(isMale)[at(x)];
    s_.sex(isMale).NActual = N;
  }
  project_.totalN = toInt16(static_cast<double>(s_.male.NActual) + s_.female.NActual);
  project_.setPopulationSize(std::to_string(project_.totalN),
                             neFollows ? neighbours_.neRatioLine : std::function<std::string()>());
  // The project file's frame carries the two totals after the goals block.
  project_.windows.totalMales = s_.male.NActual;
  project_.windows.totalFemales = s_.female.NActual;
}

void DemogModel::overviewGrowth() {
  project_.labels[OverviewLabel::lblLamHist].caption =
      fixed(std::sqrt(s_.male.lambdaSmooth * s_.female.lambdaSmooth), 3);
}

void DemogModel::estimatesFromActual() {
  for (bool isMale : {false, true}) {
    SexState& x = s_.sex(isMale);
    x.N20Actual = asSaved(sizeAfter20(x.NActual, x.lambdaActual));
    x.N = asSaved(x.NActual);
  }
  UpdateMaleEstimates();
  UpdateFemaleEstimates();
}

void DemogModel::undoAgeChanges() {
  for (int x = 0; x < s_.numAgeClasses; ++x) {
    s_.ages.AxMale[at(x)] -= s_.ages.AxMaleChange[at(x)];
    s_.ages.AxFemale[at(x)] -= s_.ages.AxFemaleChange[at(x)];
    s_.ages.AxMaleChange[at(x)] = s_.ages.AxFemaleChange[at(x)] = 0.0f;
  }
}

void DemogModel::demoginit2() {
  if (s_.numAgeClasses < 1) return;
  updateTotals();
  estimatesFromActual();
  s_.ageDistEdited = false;
  s_.male.projEdited = s_.female.projEdited = false;
  s_.planImposed = false;
  s_.numYears = 20;
  setPlanDefaults();
  refreshMaleProjection();
  refreshFemaleProjection();
  refreshTotalProjection();
  refreshAgeDist();
  overviewGrowth();
  project_.labels[OverviewLabel::lblGenTime].caption = fixed((s_.male.TActual + s_.female.TActual) / 2.0f, 2);
  project_.flags.demogDone = true;
}

void DemogModel::restoreView() {
  // A saved plan comes back as it was saved; only a project without one
  // gets the defaults.
  if (s_.planImposed) {
    PlanPanel& p = s_.plan;
    if (p.txtLitSize == "NOT SET")
      p.txtLitSize = neighbours_.geneticsLitterText ? neighbours_.geneticsLitterText() : std::string("1");
    if (p.txtProbPairBreeds == "NOT SET") p.txtProbPairBreeds = "0.5";
    refreshPlanView();
  } else {
    setPlanDefaults();
  }
  refreshMaleProjection();
  refreshFemaleProjection();
  refreshTotalProjection();
  refreshAgeDist();
}

bool DemogModel::demogReset() {
  std::string error;
  if (!readDemogReports(s_.currentFemaleFile, s_.currentMaleFile, &error)) {
    showMessage(error);
    return false;
  }
  if (neighbours_.clearAgeStructureBoxes) neighbours_.clearAgeStructureBoxes(true);
  undoAgeChanges();
  demogResetting = true;
  s_.birthsMode = kModelBirths;
  const bool ok = demogInit(s_.currentFemaleFile, s_.currentMaleFile);
  if (ok) {
    demogInit1a();
    demoginit2();
  }
  demogResetting = false;
  return ok;
}

bool DemogModel::reloadReports(const std::string& female, const std::string& male) {
  std::string error;
  if (!readDemogReports(female, male, &error)) {
    showMessage(error);
    return false;
  }
  // The boxes' handlers take their animals out of age class 0 and the
  // change tables; the saved flags alone would leave them counted.
  if (neighbours_.clearAgeStructureBoxes) neighbours_.clearAgeStructureBoxes(true);
  demogResetting = true;
  const bool ok = demogInit(female, male);
  if (ok) {
    demogInit1a();
    demoginit2();
  }
  demogResetting = false;
  return ok;
}

// ------------------------------------------------------------------ life tables

void DemogModel::updateEstimates(bool isMale) {
  SexState& x = s_.sex(isMale);
  const int n = s_.numAgeClasses;
  x.rSmooth = solve(x.LxSmooth, x.MxSmooth);
  x.noReproduction = s_.lotkaSum == 0.0;
  if (!x.noReproduction) {
    x.lambdaSmooth = std::exp(x.rSmooth);
    x.TSmooth = asSaved(generationTime(x.LxSmooth, x.MxSmooth, x.rSmooth, n));
    x.N20Smooth = asSaved(sizeAfter20(x.N, x.lambdaSmooth));
    x.Vx = asSaved(reproductiveValue(x.rSmooth, x.LxSmooth, x.MxSmooth, n), n);
  }
  x.Ex = asSaved(SetEx(x.LxSmooth, n), n);
}

EstimateLabels DemogModel::actualLabels(bool isMale) const {
  const SexState& x = s_.sex(isMale);
  return {fixed(x.rActual, 4), fixed(x.lambdaActual, 4), fixed(x.TActual, 2), fixed(x.NActual, 2),
          fixed(x.N20Actual, 2)};
}

EstimateLabels DemogModel::modelLabels(bool isMale) const {
  const SexState& x = s_.sex(isMale);
  if (x.noReproduction) return {"---", "---", "---", fixed(x.N, 2), "---"};
  return {fixed(x.rSmooth, 4), fixed(x.lambdaSmooth, 4), fixed(x.TSmooth, 2), fixed(x.N, 2),
          fixed(x.N20Smooth, 2)};
}

std::string DemogModel::timesSmoothedText(bool isMale) const {
  return std::to_string(s_.sex(isMale).timesSmoothed) + "x";
}

void DemogModel::smoothOnce(bool isMale) {
  SexState& x = s_.sex(isMale);
  const int n = s_.numAgeClasses;
  if (x.timesSmoothed < INT16_MAX) ++x.timesSmoothed;
  x.MxSmooth = asSaved(smoothTable(x.MxSmooth, n), n);
  x.PxSmooth = asSaved(smoothTable(x.PxSmooth, n), n);
  x.PxSmooth[0] = x.PxActual[0];
  for (int k = 0; k < n; ++k) x.QxSmooth[at(k)] = 1.0f - x.PxSmooth[at(k)];
  x.LxSmooth = asSaved(lxFromPx(x.PxSmooth, n), n);
  updateEstimates(isMale);
  overviewGrowth();
  if (project_.flags.demogDone) {
    refreshAgeDist();
    refreshDependents();
  }
}

Edit DemogModel::editModelTable(bool isMale, int row, int column, const std::string& text) {
  const int x = row - 1;
  if (x < 0 || x >= s_.numAgeClasses || (column != 1 && column != 2 && column != 4)) return Edit::Cancelled;
  std::optional<double> v = numeric(text);
  if (!v) return Edit::Cancelled;
  const auto with = [&](double typed) {
    const double value = column == 1 ? 1.0 - typed : typed;
    SexState& t = s_.sex(isMale);
    if (column == 4) {
      t.MxSmooth[at(x)] = asSaved(static_cast<float>(value));
    } else {
      t.PxSmooth[at(x)] = asSaved(static_cast<float>(value));
      t.LxSmooth = asSaved(lxFromPx(t.PxSmooth, s_.numAgeClasses), s_.numAgeClasses);
    }
    updateEstimates(isMale);
    overviewGrowth();
    if (project_.flags.demogDone) {
      refreshAgeDist();
      refreshDependents();
    }
    return Edit::Accepted;
  };
  // The value the cell shows: Qx as 1 - px.
  const SexState& sex = s_.sex(isMale);
  const double current =
      column == 4 ? sex.MxSmooth[at(x)] : column == 2 ? sex.PxSmooth[at(x)] : 1.0 - sex.PxSmooth[at(x)];
  const Retry edit{*v, current, with, false, "a number"};
  if (*v > kAnySingle.highest) return refuseTooLarge(kAnySingle, edit);
  if (!kAnySingle.holds(*v) || !kAnySingle.holds(column == 1 ? 1.0 - *v : *v)) {
    showMessage(kNumberMessage);
    return Edit::Refused;
  }
  return tryEdit(kNumberMessage, edit);
}

std::vector<std::vector<std::string>> DemogModel::lifeTableCells(bool isMale, bool model) const {
  const SexState& x = s_.sex(isMale);
  const Table& px = model ? x.PxSmooth : x.PxActual;
  const Table& lx = model ? x.LxSmooth : x.LxActual;
  const Table& mx = model ? x.MxSmooth : x.MxActual;
  std::vector<std::vector<std::string>> rows;
  for (int k = 0; k < s_.numAgeClasses; ++k) {
    const std::size_t i = at(k);
    std::vector<std::string> r{std::to_string(k), fixed(1.0f - px[i], 3), fixed(px[i], 3), fixed(lx[i], 3),
                               fixed(mx[i], 3)};
    if (model) {
      r.push_back(fixed(x.Vx[i], 3));
      r.push_back(fixed(x.Ex[i], 3));
    }
    r.push_back(fixed(x.QxSample[i], 3));
    r.push_back(fixed(x.MxSample[i], 3));
    rows.push_back(std::move(r));
  }
  return rows;
}

// ------------------------------------------------------------------ age distribution

void DemogModel::refreshAgeDist() {
  project_.labels[OverviewLabel::lblAgeDist] = {"done!", kw::kGreen};
  const int n = s_.numAgeClasses;
  for (bool isMale : {false, true}) {
    SexState& x = s_.sex(isMale);
    x.StableAge = asSaved(stableAgeDist(x.LxSmooth, s_.Ax(isMale), x.rSmooth, n), n);
    readStableAgeBack(isMale);
  }
  s_.ageDistEdited = true;
}

void DemogModel::ageDistChanged() {
  s_.birthsMode = kModelBirths;
  updateTotals();
  // Without demographic data (a project opened from a file that has none)
  // there are no life tables to refresh.
  if (s_.numAgeClasses < 1) return;
  refreshAgeDist();
  estimatesFromActual();
  overviewGrowth();
  refreshDependents();
}

void DemogModel::refreshDependents() {
  // The projections and the plan work from the ages, totals and model
  // tables, and the window works them out again only when their tab is
  // chosen: a change made elsewhere would otherwise be saved stale, and the
  // project opened again would show other figures than it saved.
  if (!project_.flags.demogDone) return;
  if (s_.planImposed) {
    // A plan the life tables cannot give stays as it was; the planning tab
    // says why when it is chosen, not every tick on the pairing screen.
    quietPlan_ = true;
    refreshPlanView();
    quietPlan_ = false;
  }
  refreshMaleProjection();
  refreshFemaleProjection();
  refreshTotalProjection();
}

Edit DemogModel::editAgeCount(int row, int column, const std::string& text) {
  const int x = row - 1;
  if (x < 0 || x >= s_.numAgeClasses || (column != 1 && column != 3)) return Edit::Cancelled;
  // Only an empty text cancels quietly; blanks are no number.
  if (text.empty()) return Edit::Cancelled;
  const double v = textio::leadingDouble(text);
  const auto with = [&](double typed) {
    const bool isMale = column == 1;
    Table& change = isMale ? s_.ages.AxMaleChange : s_.ages.AxFemaleChange;
    Table& ax = s_.Ax(isMale);
    const float count = asSaved(static_cast<float>(typed));
    change[at(x)] = asSaved(change[at(x)] + count - ax[at(x)]);
    ax[at(x)] = count;
    ageDistChanged();
    return Edit::Accepted;
  };
  const Retry edit{v, s_.Ax(column == 1)[at(x)], with, false, "a number"};
  if (numeric(text) && v > kAgeCountDomain.highest) return refuseTooLarge(kAgeCountDomain, edit);
  if (!numeric(text) || !kAgeCountDomain.holds(v)) {
    showMessage(kAgeCountMessage);
    return Edit::Refused;
  }
  // Counts that each fit can still add up to a total that does not.
  return tryEdit(kAgeCountMessage, edit);
}

void DemogModel::resetAgeDist() {
  if (neighbours_.clearAgeStructureBoxes) neighbours_.clearAgeStructureBoxes(false);
  undoAgeChanges();
  // The totals, sizes and estimates follow the counts the reset put back,
  // so that the labels under the grid and the overview agree with it.
  ageDistChanged();
}

std::vector<std::string> DemogModel::ageDistLabels() const {
  return {"Total Males =  " + fixed(s_.male.NActual - s_.ages.unknownAgeMales, 1),
          "Total Females =  " + fixed(s_.female.NActual - s_.ages.unknownAgeFemales, 1),
          "Unknown Age Males =  " + fixed(s_.ages.unknownAgeMales, 1),
          "Unknown Age Females =  " + fixed(s_.ages.unknownAgeFemales, 1)};
}

PyramidGeometry DemogModel::pyramid(const PyramidFrame& frame) const {
  return agePyramid(frame, s_.ages.AxMale, s_.ages.AxFemale, s_.male.StableAge, s_.female.StableAge,
                    s_.numAgeClasses);
}

// ------------------------------------------------------------------ projections

ProjectionInputs DemogModel::inputs(bool isMale) const {
  const SexState& x = s_.sex(isMale);
  return {&s_.Ax(isMale), &x.LxSmooth, &x.MxSmooth, s_.numAgeClasses, &x.plannedBirths, &x.editedBirths};
}

Matrix DemogModel::computeProjection(bool isMale, int years, int mode) const {
  return projectPopulation(inputs(isMale), years, mode);
}

void DemogModel::refreshSex(bool isMale) {
  SexState& x = s_.sex(isMale);
  Matrix& m = isMale ? projMatrixMale_ : projMatrixFemale_;
  m = computeProjection(isMale, s_.numYears, s_.birthsMode);
  x.Proj = projectionTotals(m, s_.numAgeClasses, s_.numYears);
  x.ProjStable = stableProjection(x.NActual, x.rSmooth, s_.numYears);
  keepAsSaved(x.Proj);
  keepAsSaved(x.ProjStable);
  readProjectionBack(isMale);
  ProjectionView& v = views_[static_cast<int>(isMale ? ProjectionTab::Male : ProjectionTab::Female)];
  v.grid = m;
  v.actual = x.Proj;
  v.stable = x.ProjStable;
  x.projEdited = true;
}

void DemogModel::fillView(ProjectionTab tab) {
  ProjectionView& v = views_[static_cast<int>(tab)];
  const int T = s_.numYears;
  auto series = [T](const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> s(at(T) + 1, 0.0f);
    for (std::size_t t = 0; t < s.size(); ++t)
      s[t] = (t < a.size() ? a[t] : 0.0f) + (t < b.size() ? b[t] : 0.0f);
    return s;
  };
  switch (tab) {
    case ProjectionTab::Male:
    case ProjectionTab::Female: {
      const bool isMale = tab == ProjectionTab::Male;
      v.grid = projMatrix(isMale);
      v.actual = s_.sex(isMale).Proj;
      v.stable = s_.sex(isMale).ProjStable;
      break;
    }
    case ProjectionTab::Total:
      v.grid = addMatrices(projMatrixMale_, projMatrixFemale_);
      v.actual = series(s_.male.Proj, s_.female.Proj);
      v.stable = series(s_.male.ProjStable, s_.female.ProjStable);
      break;
  }
}

void DemogModel::refreshTotalProjection() {
  for (bool isMale : {true, false}) {
    SexState& x = s_.sex(isMale);
    Matrix& m = isMale ? projMatrixMale_ : projMatrixFemale_;
    m = computeProjection(isMale, s_.numYears, s_.birthsMode);
    x.Proj = projectionTotals(m, s_.numAgeClasses, s_.numYears);
    x.ProjStable = stableProjection(x.NActual, x.rSmooth, s_.numYears);
    keepAsSaved(x.Proj);
    keepAsSaved(x.ProjStable);
    readProjectionBack(isMale);
  }
  fillView(ProjectionTab::Total);
}

Edit DemogModel::changeNumYears(ProjectionTab tab, const std::string& text, bool extend) {
  std::optional<double> value = numeric(text);
  const double v = value ? std::floor(*value) : 0;
  if (!value || v < 1 || v > 50) {
    showMessage(kYearsMessage);
    return Edit::Refused;
  }
  const int years = static_cast<int>(v);
  if (years == s_.numYears) return Edit::Cancelled;
  // Figures that grow too fast for more years are refused, naming the most
  // years whose figures are finite.
  const auto with = [&](double more) { return projectYears(tab, static_cast<int>(more), extend); };
  return tryEdit(kYearsMessage, {v, double(s_.numYears), with, true, "a number of years"});
}

Edit DemogModel::projectYears(ProjectionTab tab, int years, bool extend) {
  const int T = s_.numYears;
  std::vector<bool> sexes;
  if (tab != ProjectionTab::Female) sexes.push_back(true);
  if (tab != ProjectionTab::Male) sexes.push_back(false);
  ProjectionView& view = views_[static_cast<int>(tab)];
  if (years < T) {
    s_.numYears = static_cast<std::int16_t>(years);
    for (bool isMale : sexes)
      for (auto& row : (isMale ? projMatrixMale_ : projMatrixFemale_)) row.resize(std::min(row.size(), at(years) + 1));
    for (auto& row : view.grid) row.resize(std::min(row.size(), at(years) + 1));
    view.actual.resize(std::min(view.actual.size(), at(years) + 1));
    view.stable.resize(std::min(view.stable.size(), at(years) + 1));
    return Edit::Accepted;
  }
  for (bool isMale : sexes) {
    Matrix& m = isMale ? projMatrixMale_ : projMatrixFemale_;
    if (extend && matrixYears(m) >= 0)
      m = extendProjection(m, inputs(isMale), T, years, s_.birthsMode);
    else
      m = computeProjection(isMale, years, s_.birthsMode);
  }
  s_.numYears = static_cast<std::int16_t>(years);
  for (bool isMale : sexes) {
    SexState& x = s_.sex(isMale);
    x.Proj = projectionTotals(projMatrix(isMale), s_.numAgeClasses, years);
    x.ProjStable = stableProjection(x.NActual, x.rSmooth, years);
    keepAsSaved(x.Proj);
    keepAsSaved(x.ProjStable);
    readProjectionBack(isMale);
  }
  fillView(tab);
  return Edit::Accepted;
}

Edit DemogModel::editBirths(ProjectionTab tab, int column, const std::string& text) {
  const ProjectionView& edited = views_[static_cast<int>(tab)];
  if (column < 2 || column > edited.years() + 1) return Edit::Cancelled;
  if (trimmed(text).empty()) return Edit::Cancelled;
  std::optional<double> e = numeric(text);
  if (!e) {
    showMessage(kNumberMessage);
    return Edit::Refused;
  }
  const auto with = [&](double typed) {
    return takeBirths(tab, column, typed == *e ? text : shortestText(typed), static_cast<float>(typed));
  };
  // The births the cell shows: row 0 of its table, column c for year c - 1.
  const Matrix& shown = edited.grid;
  const double current = !shown.empty() && at(column - 1) < shown[0].size() ? shown[0][at(column - 1)] : 0.0;
  const Retry edit{*e, current, with, false, "a number"};
  if (*e > kAnySingle.highest) return refuseTooLarge(kAnySingle, edit);
  if (!kAnySingle.holds(*e)) {
    showMessage(kNumberMessage);
    return Edit::Refused;
  }
  return tryEdit(kNumberMessage, edit);
}

Edit DemogModel::takeBirths(ProjectionTab tab, int column, const std::string& text, float e) {
  const int T = s_.numYears;
  // A table can still show more years than are projected now; its edit
  // must find an entry.
  const std::size_t size = std::max(at(T) + 2, at(column) - 1);
  s_.male.editedBirths.assign(size, 0.0f);
  s_.female.editedBirths.assign(size, 0.0f);
  s_.birthsMode = kEditedBirths;
  for (bool isMale : {false, true}) {
    const Matrix& shown = views_[static_cast<int>(isMale ? ProjectionTab::Male : ProjectionTab::Female)].grid;
    std::vector<float>& b = s_.sex(isMale).editedBirths;
    for (int k = 2; k <= matrixYears(shown) + 1 && k - 2 <= T + 1; ++k) b[at(k - 2)] = shown[0][at(k - 1)];
  }
  const std::size_t i = at(column - 2);
  switch (tab) {
    case ProjectionTab::Female: s_.female.editedBirths[i] = e; break;
    case ProjectionTab::Male: s_.male.editedBirths[i] = e; break;
    case ProjectionTab::Total: {
      const float births = kw::ToSingle(text);
      s_.male.editedBirths[i] = births * kw::ToSingle(s_.plan.txtRatioMale) / 100.0f;
      s_.female.editedBirths[i] = births * kw::ToSingle(s_.plan.txtRatioFemale) / 100.0f;
      break;
    }
  }
  keepAsSaved(s_.male.editedBirths);
  keepAsSaved(s_.female.editedBirths);
  refreshMaleProjection();
  refreshFemaleProjection();
  refreshTotalProjection();
  return Edit::Accepted;
}

// ------------------------------------------------------------------ planning

PlanInputs DemogModel::planInputs() const {
  const PlanPanel& p = s_.plan;
  PlanInputs in;
  in.planPopSize = p.planPopSize;
  in.planNewPopSize = p.planNewPopSize;
  in.planLambda = p.planLambda;
  in.lxMale = &s_.male.LxSmooth;
  in.lxFemale = &s_.female.LxSmooth;
  in.AxMale = &s_.ages.AxMale;
  in.AxFemale = &s_.ages.AxFemale;
  in.n = s_.numAgeClasses;
  in.birthRatioMale = kw::ToSingle(p.txtRatioMale) / 100.0f;
  in.litterSize = kw::ToSingle(p.txtLitSize);
  in.probPairBreeds = kw::ToSingle(p.txtProbPairBreeds);
  return in;
}

bool DemogModel::setPlanGridandGraph() {
  PlanPanel& p = s_.plan;
  p.birthRatioMale = kw::ToSingle(p.txtRatioMale) / 100.0f;
  p.birthRatioFemale = 1.0f - p.birthRatioMale;
  const PlanInputs in = planInputs();
  PlanResult r = planBirths(in);
  if (!r.ok) {
    if (!quietPlan_) showMessage(r.message);
    return false;
  }
  s_.male.plannedBirths = std::move(r.plannedBirthsMale);
  s_.female.plannedBirths = std::move(r.plannedBirthsFemale);
  keepAsSaved(s_.male.plannedBirths);
  keepAsSaved(s_.female.plannedBirths);
  if (planAsRead()) {
    s_.male.plannedBirths = asRead_->male.planned;
    s_.female.plannedBirths = asRead_->female.planned;
  }
  p.births = std::move(r.births);
  p.pairs = std::move(r.pairs);
  p.sizes.assign(r.sizes.begin(), r.sizes.begin() + kPlanYears);
  p.txtBirthdsNeeded = fixed(p.births[0], 1);
  p.txtPairsNeeded = pairsText(kw::ToSingle(p.txtBirthdsNeeded), in.litterSize, in.probPairBreeds);
  project_.labels[OverviewLabel::lblBirthsNeeded].caption = fixed(p.births[0], 1);
  return true;
}

void DemogModel::setPlanDefaults() {
  PlanPanel& p = s_.plan;
  planBusy_ = true;
  p.Check1 = s_.birthsMode == kPlannedBirths;
  p.birthRatioMale = p.birthRatioFemale = 0.5f;
  p.planPopSize = s_.male.NActual + s_.female.NActual;
  p.txtPlanPopSize = general(p.planPopSize);
  p.planLambda = static_cast<float>((s_.male.lambdaSmooth + s_.female.lambdaSmooth) / 2.0);
  std::optional<float> goal;
  if (project_.flags.goalsDone && neighbours_.goalsPopulationSize) goal = neighbours_.goalsPopulationSize();
  if (goal) {
    p.planNewPopSize = static_cast<float>(roundEven(*goal));
    const float from = p.planPopSize, to = p.planNewPopSize;
    auto years = [&] { return toInt16(std::log(double(to) / from) / std::log(double(p.planLambda))); };
    if (to > from && p.planLambda > 1.0f) {
      p.planYears = years();
    } else if (to > from) {
      p.planNewPopSize = from;
      p.planLambda = 1.0f;
      p.planYears = 1;
    } else if (to < from && p.planLambda < 1.0f) {
      p.planYears = years();
    } else if (to < from) {
      p.planLambda = to / from;
      p.planYears = 1;
    } else {
      p.planLambda = 1.0f;
      p.planYears = 0;
    }
  } else {
    p.planYears = 1;
    if (p.planLambda > 1.0f) {
      p.planNewPopSize = static_cast<float>(roundEven(double(p.planLambda) * p.planPopSize));
    } else {
      p.planLambda = 1.0f;
      p.planNewPopSize = p.planPopSize;
    }
  }
  p.txtPlanNewPopSize = general(roundEven(p.planNewPopSize * 10.0) / 10.0);
  p.txtPlanGrowthRate = fourDecimals(p.planLambda);
  p.txtPlanYears = std::to_string(p.planYears);
  if (p.txtLitSize == "NOT SET")
    p.txtLitSize = neighbours_.geneticsLitterText ? neighbours_.geneticsLitterText() : std::string("1");
  if (p.txtProbPairBreeds == "NOT SET") p.txtProbPairBreeds = "0.5";
  setPlanGridandGraph();
  planBusy_ = false;
  s_.planImposed = true;
}

void DemogModel::refreshPlanView() {
  PlanPanel& p = s_.plan;
  planBusy_ = true;
  p.txtPlanPopSize = general(p.planPopSize);
  p.txtPlanNewPopSize = general(p.planNewPopSize);
  p.txtPlanGrowthRate = fourDecimals(p.planLambda);
  p.txtPlanYears = std::to_string(p.planYears);
  p.txtRatioMale = general(p.birthRatioMale * 100.0f);
  p.txtRatioFemale = general(p.birthRatioFemale * 100.0f);
  p.Check1 = s_.birthsMode == kPlannedBirths;
  setPlanGridandGraph();
  planBusy_ = false;
}

namespace {

std::string PlanPanel::* const kPlanTexts[] = {
    &PlanPanel::txtPlanPopSize, &PlanPanel::txtPlanNewPopSize, &PlanPanel::txtPlanGrowthRate,
    &PlanPanel::txtPlanYears,   &PlanPanel::txtRatioMale,      &PlanPanel::txtRatioFemale,
    &PlanPanel::txtBirthdsNeeded, &PlanPanel::txtLitSize,      &PlanPanel::txtProbPairBreeds};

// The message a planning box refuses with.
const char* planMessage(PlanBox box) {
  switch (box) {
    case PlanBox::txtPlanPopSize:
    case PlanBox::txtPlanNewPopSize:
    case PlanBox::txtPlanGrowthRate: return kPositiveMessage;
    case PlanBox::txtPlanYears: return kAboveZeroMessage;
    case PlanBox::txtRatioMale:
    case PlanBox::txtRatioFemale: return kPercentMessage;
    case PlanBox::txtProbPairBreeds: return kProbabilityMessage;
    case PlanBox::txtBirthdsNeeded:
    case PlanBox::txtLitSize: break;
  }
  return kNumberMessage;
}

// The domain of a planning box that refuses a value for being too large.
const Domain* planDomain(PlanBox box) {
  switch (box) {
    case PlanBox::txtPlanPopSize:
    case PlanBox::txtPlanNewPopSize: return &kPlanSizeDomain;
    case PlanBox::txtPlanGrowthRate: return &kPlanLambdaDomain;
    case PlanBox::txtPlanYears: return &kPlanYearsDomain;
    case PlanBox::txtLitSize: return &kLitterDomain;
    case PlanBox::txtBirthdsNeeded: return &kAnySingle;
    case PlanBox::txtRatioMale:
    case PlanBox::txtRatioFemale:
    case PlanBox::txtProbPairBreeds: break;
  }
  return nullptr;
}

}  // namespace

const std::string& DemogModel::planText(PlanBox box) const { return s_.plan.*kPlanTexts[static_cast<int>(box)]; }

Edit DemogModel::planInput(PlanBox box, const std::string& typed, PlanTrigger trigger) {
  if (planBusy_) return Edit::Cancelled;
  PlanPanel& p = s_.plan;
  planBusy_ = true;
  Edit e = Edit::Cancelled;
  // Sizes and years are taken rounded to whole numbers.
  const bool whole = box == PlanBox::txtPlanPopSize || box == PlanBox::txtPlanNewPopSize || box == PlanBox::txtPlanYears;
  std::optional<double> shown = numeric(planText(box)), now = numeric(typed);
  if (whole && now) now = roundEven(*now);
  if (typed.empty()) {
    // An emptied box holds no value to work from; it is passed over without
    // a word and shows again the text the plan was made from.
  } else if (trimmed(typed).empty()) {
    showMessage(kNumberMessage);
    e = Edit::Refused;
  } else if (!(shown && now && *shown == *now)) {
    // A box entered or left with the value it shows leaves the plan as it
    // is: passing through the target box must not work the growth rate out
    // again from the years.
    const auto take = [&](const std::string& text) {
      if (!planValue(box, text, trigger)) return Edit::Refused;
      setPlanGridandGraph();
      return Edit::Accepted;
    };
    const auto with = [&](double value) { return take(shortestText(value)); };
    const char* what = box == PlanBox::txtPlanYears ? "a number of years" : "a number";
    const Retry edit{now.value_or(0.0), shown.value_or(0.0), with, whole, what};
    if (const Domain* d = planDomain(box); d && now && *now > d->highest)
      e = refuseTooLarge(*d, edit);
    else
      e = tryEdit(planMessage(box), [&] { return take(typed); }, edit);
  }
  // The note goes once the keeper has used either box with a text in it.
  if ((box == PlanBox::txtLitSize || box == PlanBox::txtProbPairBreeds) && !typed.empty())
    p.lblDefaultValuesOnly = false;
  planBusy_ = false;
  return e;
}

bool DemogModel::planValue(PlanBox box, const std::string& text, PlanTrigger trigger) {
  PlanPanel& p = s_.plan;
  auto refuse = [&](const std::string& message) {
    showMessage(message);
    return false;
  };
  std::optional<double> v = numeric(text);
  if (!v) return refuse(kNumberMessage);
  const double value = *v;
  // A value beyond the box's domain for being too large is told the largest
  // the box takes; one beyond it the other way keeps the box's own message.
  auto refuseOutside = [&](const Domain& d, const char* message, const char* what = "a number") {
    return refuse(value > d.highest ? tooLargeMessage(d, what) : message);
  };
  const std::int16_t boxYears = toInt16(textio::leadingDouble(p.txtPlanYears));
  // The growth rate that takes the current size to the target over the
  // years; a size or a number of years of 0 has none.
  auto deriveGrowth = [&](float from, float to, std::int16_t years) {
    if (!(from > 0.0f) || years <= 0) return refuse(kNoGrowthFromZeroMessage);
    p.planPopSize = from;
    p.planNewPopSize = to;
    p.planYears = years;
    p.planLambda = static_cast<float>(std::pow(double(to) / from, 1.0 / years));
    p.txtPlanGrowthRate = fourDecimals(p.planLambda);
    return true;
  };
  // Each box shows the value the plan was made from: sizes and years as
  // rounded, the other values as typed.
  switch (box) {
    case PlanBox::txtPlanPopSize:
      if (!kPlanSizeDomain.holds(value)) return refuseOutside(kPlanSizeDomain, kPositiveMessage);
      if (!deriveGrowth(static_cast<float>(roundEven(value)), p.planNewPopSize, boxYears)) return false;
      p.txtPlanPopSize = general(p.planPopSize);
      return true;
    case PlanBox::txtPlanNewPopSize:
      if (!kPlanSizeDomain.holds(value)) return refuseOutside(kPlanSizeDomain, kPositiveMessage);
      if (!deriveGrowth(p.planPopSize, static_cast<float>(roundEven(value)),
                        trigger == PlanTrigger::Enter ? boxYears : p.planYears))
        return false;
      p.txtPlanNewPopSize = general(p.planNewPopSize);
      return true;
    case PlanBox::txtPlanYears:
      if (value <= 0) return refuse(kAboveZeroMessage);
      if (!kPlanYearsDomain.holds(value)) return refuseOutside(kPlanYearsDomain, kAboveZeroMessage, "a number of years");
      if (!deriveGrowth(p.planPopSize, p.planNewPopSize, toInt16(value))) return false;
      p.txtPlanYears = std::to_string(p.planYears);
      return true;
    case PlanBox::txtPlanGrowthRate:
      if (!kPlanLambdaDomain.holds(value)) return refuseOutside(kPlanLambdaDomain, kPositiveMessage);
      p.planLambda = static_cast<float>(value);
      p.planYears = boxYears;
      p.planNewPopSize = static_cast<float>(p.planPopSize * std::pow(double(p.planLambda), double(p.planYears)));
      p.txtPlanGrowthRate = trimmed(text);
      p.txtPlanNewPopSize = general(roundEven(p.planNewPopSize));
      return true;
    // The shares show seven digits, as the planning view writes them again
    // from the plan when the tab is chosen.
    case PlanBox::txtRatioMale:
      if (!kRatioPercentDomain.holds(value)) return refuse(kPercentMessage);
      p.txtRatioMale = general(value);
      p.txtRatioFemale = general(100.0 - value);
      p.birthRatioMale = static_cast<float>(value / 100.0);
      p.birthRatioFemale = kw::ToSingle(p.txtRatioFemale) / 100.0f;
      return true;
    case PlanBox::txtRatioFemale:
      if (!kRatioPercentDomain.holds(value)) return refuse(kPercentMessage);
      p.txtRatioFemale = general(value);
      p.txtRatioMale = general(100.0 - value);
      return true;
    case PlanBox::txtProbPairBreeds:
      if (!kProbPairBreedsDomain.holds(value)) return refuse(kProbabilityMessage);
      p.txtProbPairBreeds = trimmed(text);
      break;
    case PlanBox::txtLitSize:
      if (!kLitterDomain.holds(value)) return refuseOutside(kLitterDomain, kNumberMessage);
      p.txtLitSize = trimmed(text);
      break;
    case PlanBox::txtBirthdsNeeded:
      if (!kAnySingle.holds(value)) return refuseOutside(kAnySingle, kNumberMessage);
      p.txtBirthdsNeeded = trimmed(text);
      break;
  }
  p.txtPairsNeeded = pairsText(kw::ToSingle(p.txtBirthdsNeeded), kw::ToSingle(p.txtLitSize),
                               kw::ToSingle(p.txtProbPairBreeds));
  return true;
}

void DemogModel::applyPlan(bool ticked) {
  PlanPanel& p = s_.plan;
  p.Check1 = ticked;
  if (ticked && s_.birthsMode == kEditedBirths) {
    if (messages_.ask(kImposePlanQuestion, kw::Messages::Buttons::YesNo) != kw::Messages::Answer::Yes) {
      p.Check1 = false;
      return;
    }
    s_.birthsMode = kPlannedBirths;
  } else {
    s_.birthsMode = ticked ? kPlannedBirths : kModelBirths;
  }
  if (p.Check1 && !p.births.empty())
    project_.labels[OverviewLabel::lblBirthsNeeded].caption = fixed(p.births[0], 1);
}

std::string DemogModel::planReportText() const {
  const PlanPanel& p = s_.plan;
  return "Current Population Size: " + p.txtPlanPopSize + "\n" + "New Population Size: " + p.txtPlanNewPopSize +
         "\n" + "Growth Rate: " + p.txtPlanGrowthRate + "\n" + "Number of Years: " + p.txtPlanYears + "\n" +
         "Sex Ratio At Birth: " + p.txtRatioMale + "% Males and " + p.txtRatioFemale + "% Females\n";
}

// ------------------------------------------------------------------ project file

void DemogModel::rebuildAfterRead() {
  const int n = s_.numAgeClasses;
  for (bool isMale : {true, false}) {
    SexState& x = s_.sex(isMale);
    x.rActual = solve(x.LxActual, x.MxActual);
    x.lambdaActual = std::exp(x.rActual);
    x.TActual = generationTime(x.LxActual, x.MxActual, x.rActual, n);
  }
  // The file's effective size stands: it was saved after the size it was
  // worked out for.
  updateTotals(false);
  overviewGrowth();
  project_.labels[OverviewLabel::lblGenTime].caption = fixed((s_.female.TActual + s_.male.TActual) / 2.0f, 2);
  keepReadFigures();
}

void DemogModel::keepReadFigures() {
  ReadFigures f;
  for (bool isMale : {true, false}) {
    const SexState& x = s_.sex(isMale);
    ReadFigures::Sex& k = isMale ? f.male : f.female;
    k.Lx = x.LxSmooth;
    k.Mx = x.MxSmooth;
    k.N = x.NActual;
    k.r = x.rSmooth;
    k.planned = x.plannedBirths;
    k.edited = x.editedBirths;
    k.hasProjection = x.projEdited;
    k.Proj = x.Proj;
    k.ProjStable = x.ProjStable;
    k.StableAge = x.StableAge;
  }
  f.AxMale = s_.ages.AxMale;
  f.AxFemale = s_.ages.AxFemale;
  f.n = s_.numAgeClasses;
  f.T = s_.numYears;
  f.birthsMode = s_.birthsMode;
  f.hasStableAge = s_.ageDistEdited;
  f.hasPlan = s_.planImposed;
  f.plan = s_.plan;
  asRead_ = std::move(f);
}

bool DemogModel::planAsRead() const {
  if (!asRead_ || !asRead_->hasPlan) return false;
  const ReadFigures& f = *asRead_;
  const PlanPanel &p = s_.plan, &q = f.plan;
  return f.n == s_.numAgeClasses && f.AxMale == s_.ages.AxMale && f.AxFemale == s_.ages.AxFemale &&
         f.male.Lx == s_.male.LxSmooth && f.female.Lx == s_.female.LxSmooth && p.planPopSize == q.planPopSize &&
         p.planNewPopSize == q.planNewPopSize && p.planLambda == q.planLambda && p.planYears == q.planYears &&
         p.birthRatioMale == q.birthRatioMale && kw::ToSingle(p.txtLitSize) == kw::ToSingle(q.txtLitSize) &&
         kw::ToSingle(p.txtProbPairBreeds) == kw::ToSingle(q.txtProbPairBreeds);
}

// What a sex's projection and its stable ages both start from: the classes,
// its ages, its smoothed survival and its growth rate as the file held them.
bool DemogModel::sexBasisAsRead(bool isMale) const {
  if (!asRead_) return false;
  const ReadFigures& f = *asRead_;
  const ReadFigures::Sex& k = f.sex(isMale);
  const SexState& x = s_.sex(isMale);
  return f.n == s_.numAgeClasses && f.ax(isMale) == s_.Ax(isMale) && k.Lx == x.LxSmooth && k.r == x.rSmooth;
}

bool DemogModel::projectionAsRead(bool isMale) const {
  if (!sexBasisAsRead(isMale)) return false;
  const ReadFigures& f = *asRead_;
  const ReadFigures::Sex& k = f.sex(isMale);
  const SexState& x = s_.sex(isMale);
  if (!k.hasProjection || f.T != s_.numYears || f.birthsMode != s_.birthsMode) return false;
  if (s_.birthsMode == kPlannedBirths && k.planned != x.plannedBirths) return false;
  if (s_.birthsMode == kEditedBirths && k.edited != x.editedBirths) return false;
  return k.Mx == x.MxSmooth && k.N == x.NActual;
}

bool DemogModel::stableAgeAsRead(bool isMale) const {
  return sexBasisAsRead(isMale) && asRead_->hasStableAge;
}

void DemogModel::readProjectionBack(bool isMale) {
  if (!projectionAsRead(isMale)) return;
  const ReadFigures::Sex& k = asRead_->sex(isMale);
  SexState& x = s_.sex(isMale);
  // The file holds years 0 to T; entries past them stay as worked out.
  std::copy_n(k.Proj.begin(), std::min(k.Proj.size(), x.Proj.size()), x.Proj.begin());
  std::copy_n(k.ProjStable.begin(), std::min(k.ProjStable.size(), x.ProjStable.size()), x.ProjStable.begin());
}

void DemogModel::readStableAgeBack(bool isMale) {
  if (stableAgeAsRead(isMale)) s_.sex(isMale).StableAge = asRead_->sex(isMale).StableAge;
}

bool DemogModel::figuresFinite() const {
  auto finite = [](const auto& values, std::size_t count) {
    return std::all_of(values.begin(), values.begin() + static_cast<long>(std::min(count, values.size())),
                       [](float v) { return std::isfinite(v); });
  };
  const int n = s_.numAgeClasses;
  for (bool isMale : {true, false}) {
    const SexState& x = s_.sex(isMale);
    for (const Table* t : {&x.PxSmooth, &x.LxSmooth, &x.MxSmooth, &x.Vx, &x.Ex, &x.StableAge, &s_.Ax(isMale)})
      if (!finite(*t, at(n))) return false;
    for (double d : {x.rSmooth, x.lambdaSmooth, double(x.TSmooth), double(x.N20Smooth), double(x.N20Actual),
                     double(x.NActual), double(x.N)})
      if (!std::isfinite(d)) return false;
    if (n < 1) continue;
    // What the projection tabs and the age tab work out when chosen.
    for (const auto& row : computeProjection(isMale, s_.numYears, s_.birthsMode))
      if (!finite(row, row.size())) return false;
    if (!finite(stableProjection(x.NActual, x.rSmooth, s_.numYears), at(s_.numYears) + 1)) return false;
    if (!finite(stableAgeDist(x.LxSmooth, s_.Ax(isMale), x.rSmooth, n), at(n))) return false;
  }
  if (!s_.planImposed) return true;
  const PlanPanel& p = s_.plan;
  for (float v : {p.planPopSize, p.planNewPopSize, p.planLambda, p.birthRatioMale, p.birthRatioFemale})
    if (!std::isfinite(v)) return false;
  if (!pairsFinite(kw::ToSingle(p.txtBirthdsNeeded), kw::ToSingle(p.txtLitSize), kw::ToSingle(p.txtProbPairBreeds)))
    return false;
  // The plan as the planning tab works it out from the state.
  const PlanResult r = planBirths(planInputs());
  return !r.ok || r.finite;
}

DemogModel::Snapshot DemogModel::snapshot() const {
  return Snapshot{s_,         projMatrixMale_, projMatrixFemale_, {views_[0], views_[1], views_[2]},
                  project_.labels, project_.windows, project_.totalN};
}

void DemogModel::restore(const Snapshot& before) {
  s_ = before.s;
  projMatrixMale_ = before.male;
  projMatrixFemale_ = before.female;
  for (int i = 0; i < 3; ++i) views_[i] = before.views[i];
  project_.labels = before.labels;
  project_.windows = before.windows;
  project_.totalN = before.totalN;
}

Edit DemogModel::tryEdit(const char* message, const std::function<Edit()>& apply, const Retry& larger) {
  const Snapshot before = snapshot();
  deferred_.emplace();
  Edit e = apply();
  std::vector<std::string> messages = std::move(*deferred_);
  deferred_.reset();
  const bool notFinite = e == Edit::Accepted && !figuresFinite();
  if (notFinite) {
    // Nothing of it is kept, and the window never shows inf or nan.
    messages = {message};
    e = Edit::Refused;
  }
  if (e == Edit::Refused) restore(before);
  if (notFinite)
    if (const auto top = largestTaken(larger)) messages = {tooLargeMessage(*top, larger.what)};
  for (const std::string& m : messages) messages_.show(m);
  return e;
}

Edit DemogModel::refuseTooLarge(const Domain& d, Retry larger) {
  // The figures worked out from a value may not take the largest value the
  // box holds: the message names the largest this box takes.
  larger.typed = d.highest;
  const std::optional<double> top = takes(larger, d.highest) ? std::nullopt : largestTaken(larger);
  showMessage(top ? tooLargeMessage(*top, larger.what) : tooLargeMessage(d, larger.what));
  return Edit::Refused;
}

bool DemogModel::takes(const Retry& larger, double x) {
  const Snapshot before = snapshot();
  deferred_.emplace();
  const bool taken = larger.with(x) == Edit::Accepted && figuresFinite();
  deferred_.reset();
  restore(before);
  return taken;
}

std::optional<double> DemogModel::largestTaken(const Retry& larger) {
  // A value typed below the one in force was refused for being too small.
  double lo = larger.current, hi = larger.typed;
  if (!(lo < hi) || !std::isfinite(lo) || !takes(larger, lo)) return std::nullopt;
  // From 0 on, if what is in force lies below it: the values the search
  // looks at are then all non-negative.
  if (lo < 0) {
    if (hi <= 0 || !takes(larger, 0.0)) return std::nullopt;
    lo = 0;
  }
  // Halving the distance between the bit patterns of two non-negative
  // doubles, which order as their values do, ends within some 64 steps
  // however far apart they lie.
  while (true) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &lo, sizeof a);
    std::memcpy(&b, &hi, sizeof b);
    if (b - a <= 1) break;
    const std::uint64_t m = a + (b - a) / 2;
    double mid = 0;
    std::memcpy(&mid, &m, sizeof mid);
    if (larger.whole) {
      mid = std::floor(mid);
      if (mid <= lo) mid = lo + 1;
      if (mid >= hi) break;
    }
    (takes(larger, mid) ? lo : hi) = mid;
  }
  // Named in seven figures, rounded down so that it is taken; more figures
  // where the values taken end closer than that.
  for (int figures : {7, 9, 17}) {
    const double shown = roundedDown(lo, figures);
    if (shown == lo || (shown > 0 && takes(larger, shown))) return shown;
  }
  return lo;
}

DemogModel::SavedSeries DemogModel::savedSeries() const {
  SavedSeries out;
  const int T = s_.numYears;
  const std::size_t want = at(T) + 1;
  for (bool isMale : {true, false}) {
    const SexState& x = s_.sex(isMale);
    std::vector<float> proj = x.Proj, stable = x.ProjStable;
    Matrix m;
    auto projection = [&]() -> const Matrix& {
      if (m.empty()) m = computeProjection(isMale, T, s_.birthsMode);
      return m;
    };
    // A change of years on the other tab, or the births edited before the
    // years grew, leaves a series short: it is completed from the
    // projection as it stands, which is what the next refresh shows.
    if (proj.size() < want || stable.size() < want) {
      proj = projectionTotals(projection(), s_.numAgeClasses, T);
      stable = stableProjection(x.NActual, x.rSmooth, T);
    }
    proj.resize(want);
    stable.resize(want);
    std::vector<float> births = x.editedBirths;
    if (s_.birthsMode == kEditedBirths && births.size() < want) {
      const std::size_t had = births.size();
      births.resize(want, 0.0f);
      // Entry t - 1 holds the births of year t; years past the edited
      // entries take the model's births, as the projection does.
      for (std::size_t i = had; i + 1 < want; ++i) births[i] = projection()[0][i + 1];
    }
    births.resize(want, 0.0f);
    (isMale ? out.ProjMale : out.ProjFemale) = std::move(proj);
    (isMale ? out.ProjStableMale : out.ProjStableFemale) = std::move(stable);
    (isMale ? out.editedBirthsMale : out.editedBirthsFemale) = std::move(births);
  }
  return out;
}

}  // namespace demography
