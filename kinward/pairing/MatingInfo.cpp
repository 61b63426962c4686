/*
 * Builds the text of the animal information pop-up from the loaded individual records. Each figure
 * gets a fixed number of decimals through formatFixed, except FOKE, which roundedPlain writes
 * without trailing zeros.
 */
#include "pairing/MatingInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "genetics/ResultReaders.h"

namespace pairing {

using genetics::formatFixed;

std::string roundedPlain(double value) {
  const double rounded = std::nearbyint(value * 100.0) / 100.0;   // halves to even
  char buf[64];
  // A result that rounds to zero, negative zero included, is printed as 0.00 and not -0.00.
  std::snprintf(buf, sizeof buf, "%.2f", rounded == 0.0 ? 0.0 : rounded);
  std::string s = buf;
  // Trailing zeros go, then a bare point: "2.50" becomes "2.5" and "0.00" becomes "0".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::optional<MatingInfoText> matingInfo(const std::vector<genetics::IndividualRec>& individuals,
                                         const std::string& id, int knownDecimals) {
  // Fewer than three records leaves no real animal between the loader's empty first and last
  // slots.
  if (id.empty() || individuals.size() < 3) return std::nullopt;
  float maxMK = 0;
  // The largest MK is taken over the real records only. When it is zero, Rel mk is left off line2
  // instead of dividing by zero.
  for (size_t i = 1; i + 1 < individuals.size(); ++i) maxMK = std::max(maxMK, individuals[i].MK);
  auto it = std::find_if(individuals.begin() + 1, individuals.end() - 1,
                         [&](const genetics::IndividualRec& a) { return a.ID == id; });
  if (it == individuals.end() - 1) return std::nullopt;
  const genetics::IndividualRec& a = *it;
  MatingInfoText t;
  t.caption = "Info For Animal " + a.ID;
  t.line1 = "ID = " + a.ID + ";  Sire = " + a.Sire + ";  Dam = " + a.Dam + ";  Vx = " + formatFixed(a.Vx, 2) +
            ";  % Known = " + formatFixed(a.Known * 100.0, knownDecimals) + "; FOKE = " + roundedPlain(a.FOKE) +
            "; mk = " + formatFixed(a.MK, 4);
  t.line2 = "F = " + formatFixed(a.F, 4) + ";  kv = " + formatFixed(a.KV, 4) + ";  GU(all) = " +
            formatFixed(a.GUAll, 4) + ";  GU(desc.) = " + formatFixed(a.GUDesc, 4) + ";  P(Lost) = " +
            formatFixed(a.PrLoss, 4);
  // Rel mk is this animal's MK over the largest, e.g. 0.02 against a largest of 0.08 gives 0.2500.
  if (maxMK != 0) t.line2 += ";  Rel mk = " + formatFixed(a.MK / maxMK, 4);
  return t;
}

}  // namespace pairing
