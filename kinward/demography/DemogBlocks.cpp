#include "demography/DemogBlocks.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "shell/Helpers.h"
#include "textio.h"

namespace demography {

namespace {

using kw::ProjectFileReader;
using kw::ProjectFileWriter;

std::size_t at(int x) { return static_cast<std::size_t>(x); }

void values(ProjectFileWriter& w, const float* v, std::size_t count) { w.line(valuesLine(v, count)); }
void values(ProjectFileWriter& w, const Table& t, int n) { values(w, t.data(), at(n)); }
void values(ProjectFileWriter& w, const std::vector<float>& v, std::size_t count) {
  std::vector<float> padded = v;
  padded.resize(count, 0.0f);
  values(w, padded.data(), count);
}

void tag(ProjectFileReader& r, const char* expected) {
  const int line = r.lineNumber();
  if (r.readTextField() != expected)
    throw kw::ProjectFileError(line, std::string("the demography block has no \"") + expected + "\" here");
}

// The values a block may hold. The observed tables come from the reports,
// whose rates and sample sizes are refused outside their ranges, and from
// the derivation over them; the model tables take any number the keeper
// types, and the age counts lose a culled animal even from a class edited
// to 0, so those are not bounded here. The plan's values are bounded as its
// boxes are.
using Range = Domain;
constexpr Range kAnyValue = kAnySingle;
constexpr Range kProbability{0, 1};
constexpr Range kZeroOrMore{0, kSingleMax};

// A value outside its range would be shown and saved again as a result
// (a growth rate of -32768 shows "-nan"): the block is refused.
void check(int line, std::string_view what, double v, Range range) {
  if (range.holds(v)) return;
  if (what.ends_with(':')) what.remove_suffix(1);   // a table's tag
  std::string must;
  if (range.highest == kSingleMax)
    must = range.lowestIncluded ? "be " + general(range.lowest) + " or more" : "be more than " + general(range.lowest);
  else
    must = (range.lowestIncluded ? "lie between " : "lie above ") + general(range.lowest) +
           (range.lowestIncluded ? " and " : " and at most ") + general(range.highest);
  throw kw::ProjectFileError(line, "the demography block's " + std::string(what) + " holds " + general(v) +
                                       ", which must " + must);
}

// A plan value typed into its box as the shortest text of 7 to 9
// significant digits that reads back the same single-precision number
// (7 for most, so that such lines stay as the plain writer has them).
std::string exactText(float v) {
  if (!std::isfinite(v) || v == 0.0f) return "0";
  std::string text;
  for (int digits = 7; digits <= 9; ++digits) {
    text = textio::format("%.*g", digits, static_cast<double>(v));
    if (static_cast<float>(textio::leadingDouble(text)) == v) break;
  }
  return text;
}

void exactNumber(ProjectFileWriter& w, float v) {
  const std::string text = exactText(v);
  w.line((text[0] == '-' ? "" : " ") + text + " ");
}

// n values into entries 0 to n - 1 of a table; the others are 0.
Table tableLine(ProjectFileReader& r, int n, const char* what = "", Range range = kAnyValue) {
  const int line = r.lineNumber();
  const std::vector<float> v = r.ReadSingles(n, kMaxAgeClass);
  Table t{};
  std::copy_n(v.begin(), n, t.begin());
  for (int x = 0; x < n; ++x) check(line, what, t[at(x)], range);
  return t;
}

double rangedDouble(ProjectFileReader& r, const char* what, Range range) {
  const int line = r.lineNumber();
  const double v = r.readDoubleLine();
  check(line, what, v, range);
  return v;
}

float rangedSingle(ProjectFileReader& r, const char* what, Range range) {
  const int line = r.lineNumber();
  const float v = r.readSingleField();
  check(line, what, v, range);
  return v;
}

// The 24 tables in file order, with the range of their values.
std::vector<std::tuple<const char*, Table*, Range>> startTables(DemogState& s) {
  return {{"AxMale:", &s.ages.AxMale, kAnyValue},
          {"AxMaleChange:", &s.ages.AxMaleChange, kAnyValue},
          {"AxFemale:", &s.ages.AxFemale, kAnyValue},
          {"AxFemaleChange:", &s.ages.AxFemaleChange, kAnyValue},
          {"QXACTUALMALE:", &s.male.QxActual, kProbability},
          {"QXACTUALFEMALE:", &s.female.QxActual, kProbability},
          {"MXACTUALMALE:", &s.male.MxActual, kZeroOrMore},
          {"MXACTUALFEMALE:", &s.female.MxActual, kZeroOrMore},
          {"SAMPLEQXACTUALMALE:", &s.male.QxSample, kZeroOrMore},
          {"SAMPLEQXACTUALFEMALE:", &s.female.QxSample, kZeroOrMore},
          {"SAMPLEMXACTUALMALE:", &s.male.MxSample, kZeroOrMore},
          {"SAMPLEMXACTUALFEMALE:", &s.female.MxSample, kZeroOrMore},
          {"PXACTUALMALE:", &s.male.PxActual, kProbability},
          {"PXACTUALFEMALE:", &s.female.PxActual, kProbability},
          {"LXACTUALMALE:", &s.male.LxActual, kProbability},
          {"LXACTUALFEMALE:", &s.female.LxActual, kProbability},
          {"PXSMOOTHMALE:", &s.male.PxSmooth, kAnyValue},
          {"PXSMOOTHFEMALE:", &s.female.PxSmooth, kAnyValue},
          {"LXSMOOTHMALE:", &s.male.LxSmooth, kAnyValue},
          {"LXSMOOTHFEMALE:", &s.female.LxSmooth, kAnyValue},
          {"MXSMOOTHMALE:", &s.male.MxSmooth, kAnyValue},
          {"MXSMOOTHFEMALE:", &s.female.MxSmooth, kAnyValue},
          {"VXMALE:", &s.male.Vx, kAnyValue},
          {"VXFEMALE:", &s.female.Vx, kAnyValue}};
}

}  // namespace

std::string valuesLine(const float* v, std::size_t count) {
  std::string line;
  for (std::size_t i = 0; i < count; ++i) line += ProjectFileWriter::singleText(v[i]) + " ";
  return line;
}

Table asSaved(const Table& table, int n) {
  ProjectFileReader r(valuesLine(table.data(), at(n)) + "\r\n");
  Table read = tableLine(r, n);
  std::copy(table.begin() + n, table.end(), read.begin() + n);
  return read;
}

float asSaved(float v) {
  if (!std::isfinite(v)) return v;
  return static_cast<float>(textio::leadingDouble(ProjectFileWriter::singleText(v)));
}

void keepAsSaved(std::vector<float>& values) {
  for (float& v : values) v = asSaved(v);
}

void writeStartBlock(ProjectFileWriter& w, const DemogState& s) {
  const int n = s.numAgeClasses;
  w.line("CURRENTFILESMALEFEMALE:");
  w.line(s.currentMaleFile);
  w.line(s.currentFemaleFile);
  w.number(static_cast<long long>(n));
  for (auto& [name, table, range] : startTables(const_cast<DemogState&>(s))) {
    w.line(name);
    values(w, *table, n);
  }
  w.number(static_cast<long long>(s.male.timesSmoothed));
  w.number(static_cast<long long>(s.female.timesSmoothed));
  w.line(s.mort30d);
  for (double d : {s.male.rActual, s.male.rSmooth, s.female.rActual, s.female.rSmooth, s.male.lambdaActual,
                   s.female.lambdaActual})
    w.number(d);
  w.number(s.male.TActual);
  w.number(s.female.TActual);
  w.line("FILEINFORMATION:");
  for (const std::string* t : {&s.dataExported, &s.dataCurrent, &s.compiledBy, &s.scopeOfData, &s.filterConditions})
    w.line(*t);
}

void readStartBlock(ProjectFileReader& r, DemogState& s) {
  tag(r, "CURRENTFILESMALEFEMALE:");
  s.currentMaleFile = r.readLine();
  s.currentFemaleFile = r.readLine();
  const int n = r.readCountField(1, kMaxAgeClass);
  s.numAgeClasses = static_cast<std::int16_t>(n);
  for (auto& [name, table, range] : startTables(s)) {
    tag(r, name);
    *table = tableLine(r, n, name, range);
    if (table == &s.female.PxSmooth) {
      s.male.QxSmooth = Table{};
      s.female.QxSmooth = Table{};
      for (int x = 0; x < n; ++x) {
        s.female.QxSmooth[at(x)] = 1.0f - s.female.PxSmooth[at(x)];
        s.male.QxSmooth[at(x)] = 1.0f - s.male.PxSmooth[at(x)];
      }
    }
  }
  for (SexState* x : {&s.male, &s.female}) {
    const int line = r.lineNumber();
    x->timesSmoothed = r.readInt16Field();
    check(line, "smoothing count", x->timesSmoothed, kZeroOrMore);
  }
  s.mort30d = r.readLine();
  // Written in double precision and read back whole: a value cut to single
  // precision here would make the next save of an unchanged project differ.
  for (double* d : {&s.male.rActual, &s.male.rSmooth, &s.female.rActual, &s.female.rSmooth})
    *d = r.readDoubleLine();
  // A lambda is e^r; a value that was no number when saved is written as 0.
  s.male.lambdaActual = rangedDouble(r, "observed male lambda", kZeroOrMore);
  s.female.lambdaActual = rangedDouble(r, "observed female lambda", kZeroOrMore);
  s.male.TActual = r.ReadSingle();
  s.female.TActual = r.ReadSingle();
  tag(r, "FILEINFORMATION:");
  for (std::string* t : {&s.dataExported, &s.dataCurrent, &s.compiledBy, &s.scopeOfData, &s.filterConditions})
    *t = r.readLine();
}

void writeDemogBlock(ProjectFileWriter& w, const DemogState& s, const DemogModel::SavedSeries& series) {
  const int n = s.numAgeClasses;
  const std::size_t T1 = at(s.numYears) + 1;
  w.line("EXMALE:");
  values(w, s.male.Ex, n);
  w.line("EXFEMALE:");
  values(w, s.female.Ex, n);
  w.number(s.male.lambdaSmooth);
  w.number(s.female.lambdaSmooth);
  for (float v : {s.male.NActual, s.male.N, s.female.NActual, s.female.N, s.male.N20Actual, s.male.N20Smooth,
                  s.female.N20Actual, s.female.N20Smooth, s.male.TSmooth, s.female.TSmooth})
    w.number(v);
  w.item(s.ageDistEdited);
  if (s.ageDistEdited) {
    w.line("STABLEAGEMALE:");
    values(w, s.male.StableAge, n);
    w.line("STABLEAGEFEMALE:");
    values(w, s.female.StableAge, n);
  }
  w.number(static_cast<long long>(s.numYears));
  w.item(s.male.projEdited);
  if (s.male.projEdited) {
    w.line("PROJMALE:");
    values(w, series.ProjMale, T1);
    w.line("PROJSTABLEMALE:");
    values(w, series.ProjStableMale, T1);
  }
  w.item(s.female.projEdited);
  if (s.female.projEdited) {
    w.line("PROJFEMALE:");
    values(w, series.ProjFemale, T1);
    w.line("PROJSTABLEFEMALE:");
    values(w, series.ProjStableFemale, T1);
  }
  w.item(s.planImposed);
  if (s.planImposed) {
    const PlanPanel& p = s.plan;
    w.number(static_cast<long long>(s.birthsMode));
    // The plan's values come back exactly, so that the plan worked out
    // again after opening is the one that was saved.
    exactNumber(w, p.planPopSize);
    exactNumber(w, p.planNewPopSize);
    exactNumber(w, p.planLambda);
    w.number(static_cast<long long>(p.planYears));
    exactNumber(w, p.birthRatioMale);
    exactNumber(w, p.birthRatioFemale);
    w.line("BIRTHSBYYEARMALE:");
    values(w, s.male.plannedBirths, kPlanYears);
    w.line("BIRTHSBYYEARFEMALE:");
    values(w, s.female.plannedBirths, kPlanYears);
    if (s.birthsMode == kEditedBirths) {
      w.line("BBYM:");
      values(w, series.editedBirthsMale, T1);
      w.line("BBYF:");
      values(w, series.editedBirthsFemale, T1);
    }
    exactNumber(w, kw::ToSingle(p.txtLitSize));
    exactNumber(w, kw::ToSingle(p.txtProbPairBreeds));
    w.item(p.lblDefaultValuesOnly);
  }
  w.number(s.ages.unknownAgeMales);
  w.number(s.ages.unknownAgeFemales);
}

void readDemogBlock(ProjectFileReader& r, DemogState& s) {
  const int n = s.numAgeClasses;
  if (n < 1) r.fail("the demography block comes without the demographic data it belongs to");
  tag(r, "EXMALE:");
  s.male.Ex = tableLine(r, n);
  tag(r, "EXFEMALE:");
  s.female.Ex = tableLine(r, n);
  s.male.lambdaSmooth = rangedDouble(r, "model male lambda", kZeroOrMore);
  s.female.lambdaSmooth = rangedDouble(r, "model female lambda", kZeroOrMore);
  for (float* v : {&s.male.NActual, &s.male.N, &s.female.NActual, &s.female.N, &s.male.N20Actual,
                   &s.male.N20Smooth, &s.female.N20Actual, &s.female.N20Smooth, &s.male.TSmooth, &s.female.TSmooth})
    *v = r.ReadSingle();
  s.ageDistEdited = r.readBoolField();
  if (s.ageDistEdited) {
    tag(r, "STABLEAGEMALE:");
    s.male.StableAge = tableLine(r, n);
    tag(r, "STABLEAGEFEMALE:");
    s.female.StableAge = tableLine(r, n);
  }
  const int T = r.readCountField(0, 50);
  s.numYears = static_cast<std::int16_t>(T);
  for (bool isMale : {true, false}) {
    SexState& x = s.sex(isMale);
    x.projEdited = r.readBoolField();
    if (!x.projEdited) continue;
    tag(r, isMale ? "PROJMALE:" : "PROJFEMALE:");
    x.Proj = r.ReadSingles(T + 1, 51);
    tag(r, isMale ? "PROJSTABLEMALE:" : "PROJSTABLEFEMALE:");
    x.ProjStable = r.ReadSingles(T + 1, 51);
  }
  s.planImposed = r.readBoolField();
  if (s.planImposed) {
    PlanPanel& p = s.plan;
    s.birthsMode = r.readInt16Field();
    // The plan takes back only what its boxes take.
    int line = r.lineNumber();
    p.planPopSize = r.readSingleField();
    check(line, "current size of the plan", p.planPopSize, kPlanSizeDomain);
    line = r.lineNumber();
    p.planNewPopSize = r.readSingleField();
    check(line, "target size of the plan", p.planNewPopSize, kPlanSizeDomain);
    line = r.lineNumber();
    p.planLambda = r.ReadSingle();
    check(line, "growth rate of the plan", p.planLambda, kPlanLambdaDomain);
    line = r.lineNumber();
    p.planYears = r.readInt16Field();
    check(line, "years of the plan", p.planYears, kPlanYearsDomain);
    line = r.lineNumber();
    p.birthRatioMale = r.ReadSingle();
    check(line, "male share of the births", p.birthRatioMale, kBirthRatioDomain);
    line = r.lineNumber();
    p.birthRatioFemale = r.ReadSingle();
    check(line, "female share of the births", p.birthRatioFemale, kBirthRatioDomain);
    for (bool isMale : {true, false}) {
      tag(r, isMale ? "BIRTHSBYYEARMALE:" : "BIRTHSBYYEARFEMALE:");
      std::vector<float> b = r.ReadSingles(kPlanYears, kPlanYears);
      b.resize(kPlanYears + 2, 0.0f);
      s.sex(isMale).plannedBirths = std::move(b);
    }
    if (s.birthsMode == kEditedBirths) {
      tag(r, "BBYM:");
      s.male.editedBirths = r.ReadSingles(T + 1, 51);
      tag(r, "BBYF:");
      s.female.editedBirths = r.ReadSingles(T + 1, 51);
    }
    // The litter size keeps its fraction (an average litter of 2.5 is one).
    line = r.lineNumber();
    const float litter = r.readSingleField();
    check(line, "litter size", litter, kLitterDomain);
    const float prob = r.ReadSingle();
    p.lblDefaultValuesOnly = r.readBoolField();
    // Both boxes show the values the plan was saved with, to the last digit.
    p.txtLitSize = exactText(litter);
    // Earlier builds saved a probability the box had refused (0 for a text
    // that was no number). It is not used: the box takes its default again
    // when the plan is first shown, and the project still opens.
    p.txtProbPairBreeds = kProbPairBreedsDomain.holds(prob) ? exactText(prob) : "NOT SET";
  }
  s.ages.unknownAgeMales = rangedSingle(r, "count of males of unknown age", kZeroOrMore);
  s.ages.unknownAgeFemales = rangedSingle(r, "count of females of unknown age", kZeroOrMore);
}

}  // namespace demography
