/*
 * Turns the custom graph builder's chosen data sets into a line graph's store. A set's number is
 * its index in customDataSets, and its range decides where its values come from: 0 to 17 the
 * demography tables, 18 to 21 the history tally, 22 to 26 the founder records, and 27 to 35 the
 * animal records. buildCustomLine first has checkSelection confirm that every chosen set shares
 * one category. It then fetches each set through customValues, takes the x axis from
 * categoryLabels or from another set's values, and can sort every list by the first set. Last it
 * appends the spare element that drawGraph drops.
 */
#include "graphs/CustomGraph.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "graphs/StandardGraphs.h"

namespace graphs {

// Built once, on the first call. The order is binding, because the set numbers hard-coded in the
// switches and constants below are indices into this list.
const std::vector<CustomDataSet>& customDataSets() {
  static const std::vector<CustomDataSet> sets = {
      {"N Projections (Male)", kProjectionYears},
      {"N Projections (Female)", kProjectionYears},
      {"Individuals/Age Class (Male)", kAgeClasses},
      {"Individuals/Age Class (Female)", kAgeClasses},
      {"Individuals/Age Class for Stable Dist. (Male)", kAgeClasses},
      {"Individuals/Age Class for Stable Dist. (Female)", kAgeClasses},
      {"Actual Lx (Male)", kAgeClasses},
      {"Actual Lx (Female)", kAgeClasses},
      {"Model Lx (Male)", kAgeClasses},
      {"Model Lx (Female)", kAgeClasses},
      {"Model Vx (Male)", kAgeClasses},
      {"Model Vx (Female)", kAgeClasses},
      {"Model Ex (Male)", kAgeClasses},
      {"Model Ex (Female)", kAgeClasses},
      {"Actual Mx (Male)", kAgeClasses},
      {"Actual Mx (Female)", kAgeClasses},
      {"Model Mx (Male)", kAgeClasses},
      {"Model Mx (Female)", kAgeClasses},
      {"Gene Diversity (Over Time)", kTallyYears},
      {"Number of Founders (Over Time)", kTallyYears},
      {"F.G.E (Over Time)", kTallyYears},
      {"Mean F (Over Time)", kTallyYears},
      {"Founder Representation", kFounders},
      {"Descendents per Founder", kFounders},
      {"Founder Contribution", kFounders},
      {"Founder Allele Retention", kFounders},
      {"Founder Potential Retention", kFounders},
      {"Inbreeding (F)", kAnimals},
      {"Mean Kinship (mk)", kAnimals},
      {"Kinship Value (kv)", kAnimals},
      {"Genome Uniqueness (All)", kAnimals},
      {"Genome Uniqueness (Descendents)", kAnimals},
      {"Probability Allele is Lost", kAnimals},
      {"FOKE", kAnimals},
      {"Relative Mean Kinship (Rel mk)", kAnimals},
      {"Individual Age", kAnimals},
  };
  return sets;
}

namespace {

// The first set of each genetics group.
constexpr int kFirstTally = 18;
constexpr int kFirstFounder = 22;
constexpr int kFirstAnimal = 27;
// Relative mean kinship is the one animal set that is computed from other values rather than read
// from a field.
constexpr int kRelativeMK = 34;

// Set 19, the founder count, gives null here because the history keeps it as integers in
// h.founders; customValues reads it through its other branch.
const std::vector<float>* tallyColumn(const genetics::HistoryRec& h, int set) {
  switch (set) {
    case 18: return &h.GD;
    case 20: return &h.FGE;
    case 21: return &h.meanF;
    default: return nullptr;
  }
}

// customValues calls this only with sets 22 to 26, so the default case serves set 26, potential
// retention.
float founderValue(const genetics::FounderRec& f, int set) {
  switch (set) {
    case 22: return f.Repres;
    case 23: return static_cast<float>(f.Desc);
    case 24: return f.Contrib;
    case 25: return f.Retent;
    default: return f.PotRet;
  }
}

// Set 34 is handled before this is reached, so the default case serves set 35, the animal's age.
float animalValue(const genetics::IndividualRec& a, int set) {
  switch (set) {
    case 27: return a.F;
    case 28: return a.MK;
    case 29: return a.KV;
    case 30: return a.GUAll;
    case 31: return a.GUDesc;
    case 32: return a.PrLoss;
    case 33: return a.FOKE;
    default: return static_cast<float>(a.Age);
  }
}

// Three records are needed because both record 0 and the last are skipped, which leaves at least
// one animal. Founders need two because only record 0 is skipped.
bool animalsLoaded(const CustomSources& s) { return s.individuals && s.individuals->size() >= 3; }
bool foundersLoaded(const CustomSources& s) { return s.founders && s.founders->size() >= 2; }
bool tallyLoaded(const CustomSources& s) { return s.history && !s.history->year.empty(); }

}  // namespace

std::optional<std::vector<float>> customValues(int set, const CustomSources& s) {
  std::vector<float> v;
  if (set >= kFirstTally && set < kFirstFounder) {
    if (!tallyLoaded(s)) return std::nullopt;
    const genetics::HistoryRec& h = *s.history;
    const size_t n = h.year.size();
    if (const std::vector<float>* column = tallyColumn(h, set)) {
      // A column shorter than the year list cannot give one value per year, so the set counts as
      // unbuildable.
      if (column->size() < n) return std::nullopt;
      v.assign(column->begin(), column->begin() + static_cast<long>(n));
      // A year with no animals is a gap, as in the standard graphs.
      for (size_t i = 0; i < n; ++i)
        if (noAnimalsCounted(h, i)) v[i] = std::numeric_limits<float>::quiet_NaN();
    } else {
      // This is set 19's path: founder counts converted from integers, with no gaps marked for
      // empty years.
      if (h.founders.size() < n) return std::nullopt;
      for (size_t i = 0; i < n; ++i) v.push_back(static_cast<float>(h.founders[i]));
    }
    return v;
  }
  if (set >= kFirstFounder && set < kFirstAnimal) {
    if (!foundersLoaded(s)) return std::nullopt;
    // Record 0 is skipped, so founder record k becomes value k - 1.
    for (size_t k = 1; k < s.founders->size(); ++k) v.push_back(founderValue((*s.founders)[k], set));
    return v;
  }
  // The upper bound is the list's size, so set numbers of 36 and above fall through to nullopt.
  if (set >= kFirstAnimal && set < static_cast<int>(customDataSets().size())) {
    if (!animalsLoaded(s)) return std::nullopt;
    const auto& a = *s.individuals;
    if (set == kRelativeMK) {
      float top = 0;
      // The largest mean kinship over the real records becomes 1. For example, MK values of 0.1,
      // 0.2 and 0.05 give 0.5, 1 and 0.25.
      for (size_t i = 1; i + 1 < a.size(); ++i) top = std::max(top, a[i].MK);
      // top starts at 0, so if every mean kinship is 0 or below the set is refused rather than
      // divided by zero.
      if (!(top > 0)) return std::nullopt;
      for (size_t i = 1; i + 1 < a.size(); ++i) v.push_back(a[i].MK / top);
      return v;
    }
    for (size_t i = 1; i + 1 < a.size(); ++i) v.push_back(animalValue(a[i], set));
    return v;
  }
  if (set >= 0 && set < kFirstTally) {
    // Every entry but the last: the tables end with the spare entry the
    // standard graphs keep after their last class or year.
    if (static_cast<size_t>(set) >= s.demography.size()) return std::nullopt;
    const std::vector<float>& table = s.demography[static_cast<size_t>(set)];
    if (table.size() < 2) return std::nullopt;
    // A table of 4 entries gives 3 values.
    return std::vector<float>(table.begin(), table.end() - 1);
  }
  return std::nullopt;
}

std::optional<std::vector<QString>> categoryLabels(int category, const CustomSources& s, size_t count) {
  std::vector<QString> l;
  switch (category) {
    case kAgeClasses:
    case kProjectionYears:
      // The count comes from the caller, since these categories have no table of their own here.
      for (size_t i = 0; i < count; ++i) l.push_back(QString::number(i));
      return l;
    case kAnimals:
      if (!animalsLoaded(s)) return std::nullopt;
      for (size_t i = 1; i + 1 < s.individuals->size(); ++i)
        l.push_back(QString::fromStdString((*s.individuals)[i].ID));
      return l;
    case kTallyYears:
      if (!tallyLoaded(s)) return std::nullopt;
      for (int16_t y : s.history->year) l.push_back(QString::number(y));
      return l;
    case kFounders:
      if (!foundersLoaded(s)) return std::nullopt;
      for (size_t k = 1; k < s.founders->size(); ++k) l.push_back(QString::fromStdString((*s.founders)[k].ID));
      return l;
    default: return std::nullopt;
  }
}

// Each move to a new category counts as a change, including the first valid set leaving
// kNoCategory, so a single category gives 1 change. For example, sets 6 and 7 give categories 0
// and 0 and one change, while sets 0 and 6 give 1 then 0 and two changes. Out-of-range numbers are
// skipped, so a selection made only of them keeps kNoCategory.
SelectionCheck checkSelection(const std::vector<int>& selected) {
  SelectionCheck c;
  int changes = 0;
  for (int set : selected) {
    if (set < 0 || set >= static_cast<int>(customDataSets().size())) continue;
    const int category = customDataSets()[static_cast<size_t>(set)].category;
    if (category != c.category) {
      ++changes;
      c.category = category;
    }
  }
  c.mixed = changes > 1;
  return c;
}

QString xAxisName(int category) {
  switch (category) {
    case kAgeClasses: return "Age Class (x)";
    case kProjectionYears:
    case kTallyYears: return "Year";
    case kAnimals:
    case kFounders: return "Individual ID";
    default: return QString();
  }
}

Intervals checkIntervals(const QString& text) {
  bool ok = false;
  // The user's locale is tried first and then QString's C-locale parsing, so both a comma decimal
  // under such a locale and a point decimal are accepted.
  double v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return {0, kEnterNumber};
  if (v < 5 || v > 50) return {0, kNumberInRange};
  // Fractions are floored only after the range check, so 12.7 gives 12 classes, 50.5 is refused
  // and 5 is kept.
  return {static_cast<int>(std::floor(v)), {}};
}

// Median-of-three quicksort. Every exchange, including those of the median step, goes through
// swap, so the callback mirrors each move exactly.
void quickSort2(std::vector<float>& v, int low, int high, const std::function<void(int, int)>& swapped) {
  // Ranges of 0 or 1 elements, including high below low, are already sorted.
  if (high - low + 1 < 2) return;
  auto swap = [&](int a, int b) {
    std::swap(v[static_cast<size_t>(a)], v[static_cast<size_t>(b)]);
    if (swapped) swapped(a, b);
  };
  auto at = [&](int i) { return v[static_cast<size_t>(i)]; };
  // Halves round to even under the default rounding mode: low 0 with high 3 gives mid 2, and low 0
  // with high 5 also gives 2.
  const int mid = static_cast<int>(std::nearbyint((low + high) / 2.0));
  if (at(mid) < at(low)) swap(mid, low);
  if (at(high) < at(low)) swap(high, low);
  if (at(high) < at(mid)) swap(high, mid);
  // With two or three elements, ordering low, mid and high has already sorted them.
  if (high - low + 1 < 4) return;
  // The median is parked at high - 1. Low now holds nothing above the pivot and high nothing below
  // it, so both scans stop inside the range without bounds checks.
  swap(mid, high - 1);
  const float pivot = at(high - 1);
  int i = low + 1;
  int j = high - 2;
  while (i <= j) {
    while (at(i) < pivot) ++i;
    while (pivot < at(j)) --j;
    // Elements equal to the pivot stop both scans and are swapped, which spreads them over both
    // sides.
    if (i <= j) {
      swap(i, j);
      ++i;
      --j;
    }
  }
  // i is now the first element not below the pivot, so the pivot moves there and is left out of
  // both recursive halves.
  swap(i, high - 1);
  quickSort2(v, low, i - 1, swapped);
  quickSort2(v, i + 1, high, swapped);
}

CustomLine buildCustomLine(const std::vector<int>& selected, int against, bool sorted, const CustomSources& s) {
  CustomLine line;
  const SelectionCheck check = checkSelection(selected);
  // The comma operator sets the message and returns line in a single statement.
  if (selected.empty() || check.category == kNoCategory) return line.message = kSelectOne, line;
  if (check.mixed) return line.message = kCommonAxis, line;

  std::vector<std::vector<float>> sets;
  for (int set : selected) {
    auto values = customValues(set, s);
    // A single unbuildable set stops the whole graph.
    if (!values) return line.message = kInsufficientToPlot, line;
    sets.push_back(std::move(*values));
  }
  std::vector<QString> labels;
  std::vector<float> xs;
  if (against >= 0) {
    auto values = customValues(against, s);
    if (!values) return line.message = kInsufficientToPlot, line;
    // The x positions are another set's values, and labels stay empty. drawGraph refuses the store
    // if there are fewer x positions than points.
    line.plotAgainst = true;
    line.xTitle = customDataSets()[static_cast<size_t>(against)].text;
    xs = std::move(*values);
  } else {
    // Age classes and projection years are numbered by the first set of
    // their group, whose length the demography decides.
    size_t count = 0;
    if (check.category == kAgeClasses || check.category == kProjectionYears) {
      // Set 6 is the male stable-distribution age classes and set 0 the male projections. Their
      // length, without the spare entry, decides how many labels are numbered.
      auto first = customValues(check.category == kAgeClasses ? 6 : 0, s);
      if (!first) return line.message = kInsufficientToPlot, line;
      count = first->size();
    }
    auto l = categoryLabels(check.category, s, count);
    if (!l) return line.message = kInsufficientToPlot, line;
    labels = std::move(*l);
    line.useLabels = true;
    line.xTitle = xAxisName(check.category);
  }

  // The points are sorted by the first set's values; the other sets, the
  // labels and the x positions move with them, so that every value keeps
  // its own label and x position. Sorting each set apart would leave all
  // but the last set under another set's labels.
  if (sorted && !sets.empty() && !sets[0].empty()) {
    // A gap compares with nothing: sorted as the largest, gaps go last.
    std::vector<float> key = sets[0];
    // The keys are a copy, so sets[0] itself is moved by the callback like every other set.
    for (float& k : key)
      if (std::isnan(k)) k = std::numeric_limits<float>::infinity();
    quickSort2(key, 0, static_cast<int>(key.size()) - 1, [&](int a, int b) {
      auto swapIn = [a, b](auto& list) {
        // A list too short for both indices, such as an empty labels or xs, is left untouched.
        if (static_cast<size_t>(std::max(a, b)) < list.size())
          std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]);
      };
      for (auto& other : sets) swapIn(other);
      swapIn(labels);
      swapIn(xs);
    });
  }

  // With a single set, its name becomes the left axis title instead of a legend entry.
  const bool named = selected.size() >= 2;
  for (size_t k = 0; k < selected.size(); ++k) {
    GraphSet set;
    set.values = std::move(sets[k]);
    set.values.push_back(0);  // the spare element
    if (named) set.name = customDataSets()[static_cast<size_t>(selected[k])].text;
    line.store.graphSeries.push_back(std::move(set));
  }
  if (!named) line.leftTitle = customDataSets()[static_cast<size_t>(selected[0])].text;
  if (line.useLabels) {
    // An empty label serves as the spare entry, matching the spare value added to each set.
    labels.emplace_back();
    line.store.graphLabels = std::move(labels);
  } else {
    xs.push_back(0);
    line.store.graphXValues = std::move(xs);
    line.store.useXValues = true;
  }
  return line;
}

}  // namespace graphs
