// What the demography workspace knows, in one value: the age-indexed rate
// tables of both sexes, the growth figures of the observed and the model
// life tables, the age distribution, the projections' series, the
// reproductive plan with its panel, and the texts of the demographic data.
// The project file's two blocks are written from it and read into a fresh
// one, which replaces the current state only once the whole file was read.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "demography/LifeTable.h"
#include "demography/Planning.h"
#include "genetics/DemographyLink.h"

namespace demography {

// The values a field may hold. The window's check takes what lies within,
// and the block reader takes back nothing else, so that what the window
// keeps, the file holds and reopens unchanged. Every value is finite and
// fits a single-precision number.
struct Domain {
  double lowest, highest;
  bool lowestIncluded = true;
  bool holds(double v) const {
    return std::isfinite(v) && (lowestIncluded ? v >= lowest : v > lowest) && v <= highest;
  }
};
inline constexpr double kSingleMax = FLT_MAX;
// Any number a single-precision value holds: model life-table cells, births
// typed into a projection, the litter size.
inline constexpr Domain kAnySingle{-kSingleMax, kSingleMax};
// Counts of animals typed into the age distribution.
inline constexpr Domain kAgeCountDomain{0, kSingleMax};
// The plan's current and target sizes, and its growth rate.
inline constexpr Domain kPlanSizeDomain{0, kSingleMax};
inline constexpr Domain kPlanLambdaDomain{0, kSingleMax};
// Years of the plan: the defaults give 0 when the target is the current
// size; a number typed must round to 1 or more.
inline constexpr Domain kPlanYearsDomain{0, 32767};
inline constexpr Domain kBirthRatioDomain{0, 1};
inline constexpr Domain kRatioPercentDomain{0, 100};
inline constexpr Domain kLitterDomain = kAnySingle;
inline constexpr Domain kProbPairBreedsDomain{0, 1, false};

// One sex. Tables hold the classes 0 to 200; vx and ex the classes 0 to n.
struct SexState {
  // From the demographic data file.
  Table QxActual{}, MxActual{}, QxSample{}, MxSample{};
  // The observed life table and its figures.
  Table PxActual{}, LxActual{};
  double rActual = 0, lambdaActual = 0;
  float TActual = 0;
  float N20Actual = 0;
  // The model life table (a copy of the observed one after each load, then
  // smoothed or edited) and its figures.
  Table PxSmooth{}, LxSmooth{}, MxSmooth{}, QxSmooth{};
  Table Vx{}, Ex{};
  double rSmooth = 0, lambdaSmooth = 0;
  float TSmooth = 0;
  float N20Smooth = 0;
  std::int16_t timesSmoothed = 0;
  // The last solve of the model table found no reproduction: its four
  // estimates show "---".
  bool noReproduction = false;
  // Living animals (unknown age included) and the size N the model
  // table's 20-year size starts from.
  float NActual = 0;
  float N = 0;
  Table StableAge{};
  // The projection's totals and stable-growth series, entry t for year t.
  std::vector<float> Proj, ProjStable;
  bool projEdited = false;
  // Births by plan year (entries 0 to 101) and births typed into the
  // projection tables (entry t - 1 for year t).
  std::vector<float> plannedBirths = std::vector<float>(kPlanYears + 2, 0.0f);
  std::vector<float> editedBirths;
};

// The planning panel: the plan's values and the boxes as the keeper sees them.
struct PlanPanel {
  float planPopSize = 0;
  float planNewPopSize = 0;
  float planLambda = 0;
  std::int16_t planYears = 0;
  float birthRatioMale = 0.5f;
  float birthRatioFemale = 0.5f;
  std::string txtPlanPopSize, txtPlanNewPopSize, txtPlanGrowthRate, txtPlanYears;
  std::string txtRatioMale = "50", txtRatioFemale = "50";
  std::string txtBirthdsNeeded, txtPairsNeeded;
  std::string txtLitSize = "NOT SET", txtProbPairBreeds = "NOT SET";
  bool lblDefaultValuesOnly = true;   // the note "These are default values only"
  bool Check1 = false;                // "Apply these reproductive plans to the projections"
  // The plan grid and graph: B(j) and the pairs text of plan years 0 to 99,
  // the planned sizes of years 0 to 99.
  std::vector<float> births;
  std::vector<std::string> pairs;
  std::vector<float> sizes;
};

struct DemogState {
  genetics::AgeStructure ages;
  SexState male, female;
  std::int16_t numAgeClasses = 0;
  std::int16_t numYears = 20;
  int birthsMode = 0;
  // Texts of the demographic data.
  std::string filterConditions, compiledBy, dataExported, dataCurrent, scopeOfData;
  std::string currentMaleFile, currentFemaleFile;
  std::string mort30d, currentBirths, currentDeaths;
  bool ageDistEdited = false;
  bool planImposed = false;
  PlanPanel plan;
  // The two sums of the last growth-rate solve.
  double lotkaSum = 0, lotkaMoment = 0;

  SexState& sex(bool isMale) { return isMale ? male : female; }
  const SexState& sex(bool isMale) const { return isMale ? male : female; }
  Table& Ax(bool isMale) { return isMale ? ages.AxMale : ages.AxFemale; }
  const Table& Ax(bool isMale) const { return isMale ? ages.AxMale : ages.AxFemale; }
};

}  // namespace demography
