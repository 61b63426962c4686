// Reproductive planning: the births needed in each of 100 plan years to
// carry the population from its current size towards a target at a planned
// annual growth rate, replacing the expected deaths of each sex's age
// classes, split by the sex ratio at birth and turned into breeding pairs.
#pragma once

#include <string>
#include <vector>

#include "shell/Result.h"

#include "demography/LifeTable.h"

namespace demography {

inline constexpr int kPlanYears = 100;

struct PlanInputs {
  float planPopSize = 0;
  float planNewPopSize = 0;
  float planLambda = 1;
  const Table* lxMale = nullptr;     // model survivorship
  const Table* lxFemale = nullptr;
  const Table* AxMale = nullptr;     // current age distribution
  const Table* AxFemale = nullptr;
  int n = 0;
  float birthRatioMale = 0.5f;       // proportion of male births
  float litterSize = 0;              // for the pairs column
  float probPairBreeds = 0;
};

// Not ok when a divisor of the births would be 0: a model table whose
// first-year midpoint survivorship is 0 or less. message says so.
struct PlanResult : kw::Result {
  std::vector<float> sizes;            // S(0) to S(100)
  std::vector<float> births;           // B(j), j = 0 to 99
  // "0.0", or "---" without a litter size or probability; worked out from
  // the births as the grid shows them, to one decimal.
  std::vector<std::string> pairs;
  std::vector<float> plannedBirthsMale;    // entries 0 to 101, 100 and 101 being 0
  std::vector<float> plannedBirthsFemale;
  // Every size, birth and pair figure is a finite number.
  bool finite = true;
};

inline constexpr const char* kPlanSurvivalMessage =
    "The births needed cannot be worked out while the first-year survival of a model life table is 0 or less!";

// Expected deaths in the coming year: sum of (1 - P(x)) N(x) over x = 0 to n - 1.
float deathsNextYear(const Table& lx, const std::vector<float>& N, int n);
PlanResult planBirths(const PlanInputs& in);
// births / litter size / probability as "0.0"; "---" when either is 0.
std::string pairsText(float births, float litterSize, float probPairBreeds);
// False when the pairs would be no finite number.
bool pairsFinite(float births, float litterSize, float probPairBreeds);
// A plan's births as the grid and the births box show them, to one decimal.
float shownBirths(float births);

}  // namespace demography
