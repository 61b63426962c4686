/*
 * Works out the reproductive plan: a series of sizes, the births each year that reach them, and
 * the breeding pairs those births need. planBirths carries a male and a female age distribution
 * forward year by year. Each year's births replace the expected deaths and add the planned growth,
 * and both sexes are then aged with those births. The helpers above it give the deaths, the pairs
 * text and the births as shown.
 */
#include "demography/Planning.h"

#include <algorithm>
#include <cmath>

#include "textio.h"

namespace demography {

namespace {
std::size_t at(int x) { return static_cast<std::size_t>(x); }
}  // namespace

float deathsNextYear(const Table& lx, const std::vector<float>& N, int n) {
  float d = 0.0f;
  // Stops at the shorter of n and N, so a short distribution counts only the classes it has.
  for (int x = 0; x < n && at(x) < N.size(); ++x) d += (1.0f - survivalRatio(lx, x, n)) * N[at(x)];
  return d;
}

std::string pairsText(float births, float litterSize, float probPairBreeds) {
  // Without a litter size or a breeding probability the pairs cannot be worked out, and the text
  // shows ---.
  if (litterSize == 0.0f || probPairBreeds == 0.0f) return "---";
  return fixed(births / litterSize / probPairBreeds, 1);
}

bool pairsFinite(float births, float litterSize, float probPairBreeds) {
  return litterSize == 0.0f || probPairBreeds == 0.0f || std::isfinite(births / litterSize / probPairBreeds);
}

float shownBirths(float births) {
  if (!std::isfinite(births)) return births;
  // The births are parsed back from their one-decimal text, so 12.34 becomes 12.3.
  return static_cast<float>(textio::leadingDouble(fixed(births, 1)));
}

PlanResult planBirths(const PlanInputs& in) {
  PlanResult r;
  const int n = std::clamp(in.n, 0, kMaxAgeClass);
  const Table& lxM = *in.lxMale;
  const Table& lxF = *in.lxFemale;
  const float L0m = midLx(lxM, 0, n), L0f = midLx(lxF, 0, n);
  const float ratioM = in.birthRatioMale, ratioF = 1.0f - in.birthRatioMale;
  const float weighted = ratioF * L0f + ratioM * L0m;
  // The negated comparisons also catch a NaN survivorship, and a zero weight would divide B below.
  if (!(L0m > 0.0f) || !(L0f > 0.0f) || weighted == 0.0f) {
    r.ok = false;
    r.message = kPlanSurvivalMessage;
    return r;
  }
  r.sizes.assign(kPlanYears + 1, 0.0f);
  r.sizes[0] = in.planPopSize;
  const bool growing = in.planPopSize < in.planNewPopSize;
  for (int i = 1; i <= kPlanYears; ++i) {
    const float next = r.sizes[at(i - 1)] * in.planLambda;
    // MinSng keeps its first argument on a tie, MaxSng its second.
    r.sizes[at(i)] = growing ? (in.planNewPopSize <= next ? in.planNewPopSize : next)
                             : (in.planNewPopSize < next ? next : in.planNewPopSize);
  }
  std::vector<float> NM(at(n) + 1, 0.0f), NF(at(n) + 1, 0.0f);
  for (int x = 0; x <= n && x <= kMaxAgeClass; ++x) {
    NM[at(x)] = (*in.AxMale)[at(x)];
    NF[at(x)] = (*in.AxFemale)[at(x)];
  }
  r.plannedBirthsMale.assign(kPlanYears + 2, 0.0f);
  r.plannedBirthsFemale.assign(kPlanYears + 2, 0.0f);
  r.births.assign(kPlanYears, 0.0f);
  r.pairs.assign(kPlanYears, std::string());
  auto age = [n](std::vector<float>& N, const Table& lx, float L0, float births) {
    std::vector<float> next(N.size(), 0.0f);
    next[0] = L0 * births;
    for (int x = 1; x <= n; ++x) next[at(x)] = survivalRatio(lx, x - 1, n) * N[at(x - 1)];
    N = std::move(next);
  };
  for (int j = 0; j < kPlanYears; ++j) {
    const float dM = deathsNextYear(lxM, NM, n);
    const float dF = deathsNextYear(lxF, NF, n);
    // The births fill the year's growth step, scaled by the newborns' weighted survival, and add
    // each sex's deaths divided by that sex's own L(0).
    const float B = (r.sizes[at(j + 1)] - r.sizes[at(j)]) / weighted + dF / L0f + dM / L0m;
    r.births[at(j)] = B;
    r.plannedBirthsMale[at(j)] = B * ratioM;
    r.plannedBirthsFemale[at(j)] = B * ratioF;
    age(NM, lxM, L0m, r.plannedBirthsMale[at(j)]);
    age(NF, lxF, L0f, r.plannedBirthsFemale[at(j)]);
    // A keeper checks the pairs against the births beside them.
    const float shown = shownBirths(B);
    r.pairs[at(j)] = pairsText(shown, in.litterSize, in.probPairBreeds);
    r.finite = r.finite && std::isfinite(B) && std::isfinite(r.plannedBirthsMale[at(j)]) &&
               std::isfinite(r.plannedBirthsFemale[at(j)]) && pairsFinite(shown, in.litterSize, in.probPairBreeds);
  }
  for (float s : r.sizes) r.finite = r.finite && std::isfinite(s);
  return r;
}

}  // namespace demography
