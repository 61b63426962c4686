#include "demography/DemogBlocks.h"

#include <algorithm>

#include "shell/Helpers.h"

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

// n values into entries 0 to n - 1 of a table; the others are 0.
Table tableLine(ProjectFileReader& r, int n) {
  const std::vector<float> v = r.ReadSingles(n, kMaxAgeClass);
  Table t{};
  std::copy_n(v.begin(), n, t.begin());
  return t;
}

// The 24 pairs in file order.
std::vector<std::pair<const char*, Table*>> startTables(DemogState& s) {
  return {{"AxMale:", &s.ages.AxMale},
          {"AxMaleChange:", &s.ages.AxMaleChange},
          {"AxFemale:", &s.ages.AxFemale},
          {"AxFemaleChange:", &s.ages.AxFemaleChange},
          {"QXACTUALMALE:", &s.male.QxActual},
          {"QXACTUALFEMALE:", &s.female.QxActual},
          {"MXACTUALMALE:", &s.male.MxActual},
          {"MXACTUALFEMALE:", &s.female.MxActual},
          {"SAMPLEQXACTUALMALE:", &s.male.QxSample},
          {"SAMPLEQXACTUALFEMALE:", &s.female.QxSample},
          {"SAMPLEMXACTUALMALE:", &s.male.MxSample},
          {"SAMPLEMXACTUALFEMALE:", &s.female.MxSample},
          {"PXACTUALMALE:", &s.male.PxActual},
          {"PXACTUALFEMALE:", &s.female.PxActual},
          {"LXACTUALMALE:", &s.male.LxActual},
          {"LXACTUALFEMALE:", &s.female.LxActual},
          {"PXSMOOTHMALE:", &s.male.PxSmooth},
          {"PXSMOOTHFEMALE:", &s.female.PxSmooth},
          {"LXSMOOTHMALE:", &s.male.LxSmooth},
          {"LXSMOOTHFEMALE:", &s.female.LxSmooth},
          {"MXSMOOTHMALE:", &s.male.MxSmooth},
          {"MXSMOOTHFEMALE:", &s.female.MxSmooth},
          {"VXMALE:", &s.male.Vx},
          {"VXFEMALE:", &s.female.Vx}};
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

void writeStartBlock(ProjectFileWriter& w, const DemogState& s) {
  const int n = s.numAgeClasses;
  w.line("CURRENTFILESMALEFEMALE:");
  w.line(s.currentMaleFile);
  w.line(s.currentFemaleFile);
  w.number(static_cast<long long>(n));
  for (auto& [name, table] : startTables(const_cast<DemogState&>(s))) {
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
  for (auto& [name, table] : startTables(s)) {
    tag(r, name);
    *table = tableLine(r, n);
    if (table == &s.female.PxSmooth) {
      s.male.QxSmooth = Table{};
      s.female.QxSmooth = Table{};
      for (int x = 0; x < n; ++x) {
        s.female.QxSmooth[at(x)] = 1.0f - s.female.PxSmooth[at(x)];
        s.male.QxSmooth[at(x)] = 1.0f - s.male.PxSmooth[at(x)];
      }
    }
  }
  s.male.timesSmoothed = r.readInt16Field();
  s.female.timesSmoothed = r.readInt16Field();
  s.mort30d = r.readLine();
  // Written in double precision and read back whole: a value cut to single
  // precision here would make the next save of an unchanged project differ.
  for (double* d : {&s.male.rActual, &s.male.rSmooth, &s.female.rActual, &s.female.rSmooth, &s.male.lambdaActual,
                    &s.female.lambdaActual})
    *d = r.readDoubleLine();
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
    w.number(p.planPopSize);
    w.number(p.planNewPopSize);
    w.number(p.planLambda);
    w.number(static_cast<long long>(p.planYears));
    w.number(p.birthRatioMale);
    w.number(p.birthRatioFemale);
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
    w.number(kw::ToSingle(p.txtLitSize));
    w.number(kw::ToSingle(p.txtProbPairBreeds));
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
  s.male.lambdaSmooth = r.readDoubleLine();
  s.female.lambdaSmooth = r.readDoubleLine();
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
    p.planPopSize = r.readSingleField();
    p.planNewPopSize = r.readSingleField();
    p.planLambda = r.ReadSingle();
    p.planYears = r.readInt16Field();
    p.birthRatioMale = r.ReadSingle();
    p.birthRatioFemale = r.ReadSingle();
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
    const float litter = r.readSingleField();
    const float prob = r.ReadSingle();
    p.lblDefaultValuesOnly = r.readBoolField();
    // Default values come back as the defaults showed them, so that a
    // project opened and saved again keeps them.
    p.txtLitSize = general(litter);
    p.txtProbPairBreeds = p.lblDefaultValuesOnly ? general(prob) : fixed(prob, 2);
  }
  s.ages.unknownAgeMales = r.readSingleField();
  s.ages.unknownAgeFemales = r.readSingleField();
}

}  // namespace demography
