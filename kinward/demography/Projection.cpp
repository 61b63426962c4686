/*
 * Moves each age class forward a year at a time from a starting table, taking each year's births
 * from the model's fecundity, the plan or the edited births. projectPopulation and
 * extendProjection share one worker, which extendProjection runs with an offset so that plan
 * entries line up with absolute years. Class 0 of a year is its births times the first-year
 * midpoint survivorship, and every other class is last year's younger class times its survival
 * ratio. The totals row, the stable curve and the cell-by-cell sum read or build matrices of the
 * same layout.
 */
#include "demography/Projection.h"

#include <algorithm>
#include <cmath>

namespace demography {

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x); }

// Gives 0 when the pointer is null or i falls outside the vector, so a plan shorter than the
// projection leaves its later years without births.
float entry(const std::vector<float>* v, int i) {
  return v && i >= 0 && at(i) < v->size() ? (*v)[at(i)] : 0.0f;
}

// Years 1 to `years` from `start`; the births of year t are entry
// t - 1 + offset of the plan or of the edited births.
Matrix project(const ProjectionInputs& in, const Table& start, int years, int mode, int offset) {
  // With n clamped and years held at 0 or more, the matrix always has at least 3 rows and 1
  // column.
  const int n = std::clamp(in.n, 0, kMaxAgeClass);
  years = std::max(years, 0);
  Matrix m(at(n) + 3, std::vector<float>(at(years) + 1, 0.0f));
  std::vector<float>& total = m[at(n) + 1];
  for (int x = 0; x < n; ++x) {
    m[at(x) + 1][0] = start[at(x)];
    total[0] += start[at(x)];
  }
  const Table& lx = *in.lx;
  const Table& fec = *in.fec;
  // Newborn survival is the same every year, so it is worked out once before the loop.
  const float L0 = midLx(lx, 0, n);
  for (int t = 1; t <= years; ++t) {
    const std::size_t c = at(t), p = at(t - 1);
    float& B = m[0][c];
    // Births are fecundity times last year's column p, so the births of year t rest on the animals
    // of year t - 1.
    auto modelBirths = [&] {
      B = 0.0f;
      for (int x = 0; x < n; ++x) B = fec[at(x)] * m[at(x) + 1][p] + B;
    };
    // In an extension from year 5, added year 1 reads entry 5, which holds the births of absolute
    // year 6.
    const int k = t - 1 + offset;
    switch (mode) {
      case kModelBirths: modelBirths(); break;
      case kPlannedBirths: B = entry(in.planned, k); break;
      case kEditedBirths:
        // An edited list shorter than the years falls back to the model's births for the years it
        // lacks.
        if (in.edited && at(k) < in.edited->size()) B = (*in.edited)[at(k)];
        else modelBirths();
        break;
      default: B = 0.0f; break;
    }
    // With no age classes, only the births row is filled.
    if (n < 1) continue;
    // For example, 10 births and L0 = 0.8 give 8 animals in class 0.
    m[1][c] = L0 * B;
    total[c] = m[1][c];
    // The oldest class's animals of last year have no class to move into and drop out of the
    // totals.
    for (int x = 1; x < n; ++x) {
      m[at(x) + 1][c] = survivalRatio(lx, x - 1, n) * m[at(x)][p];
      total[c] += m[at(x) + 1][c];
    }
  }
  return m;
}

}  // namespace

Matrix projectPopulation(const ProjectionInputs& in, int years, int mode) {
  return project(in, *in.start, years, mode, 0);
}

int matrixYears(const Matrix& m) { return m.empty() ? -1 : static_cast<int>(m[0].size()) - 1; }

Matrix extendProjection(const Matrix& m, const ProjectionInputs& in, int numYears, int newYears, int birthsMode) {
  const int n = std::clamp(in.n, 0, kMaxAgeClass);
  numYears = std::min(numYears, matrixYears(m));
  Matrix out = m;
  // newYears no greater than the old end: every row is cut to newYears + 1 columns, and a negative
  // newYears keeps year 0 only.
  if (newYears <= numYears) {
    for (auto& row : out) row.resize(at(std::max(newYears, 0)) + 1);
    return out;
  }
  Table start{};
  // The last kept year's class counts become the start of the added years.
  for (int x = 0; x < n; ++x) start[at(x)] = m[at(x) + 1][at(numYears)];
  const int mode = birthsMode == kEditedBirths ? kModelBirths : birthsMode;
  const Matrix added = project(in, start, newYears - numYears, mode, numYears);
  for (std::size_t row = 0; row < out.size(); ++row) {
    // The cut comes before the padding, so columns past numYears in a wider input are dropped
    // before the added years are copied in.
    out[row].resize(at(numYears) + 1);
    out[row].resize(at(newYears) + 1, 0.0f);
    if (row + 1 == out.size()) continue;   // the spare row stays 0
    // Column k of the added matrix is year numYears + k; its column 0 repeats the year already
    // present.
    for (int k = 1; k <= newYears - numYears; ++k) out[row][at(numYears + k)] = added[row][at(k)];
  }
  return out;
}

std::vector<float> projectionTotals(const Matrix& m, int n, int numYears) {
  std::vector<float> v(at(std::max(numYears, 0)) + 1, 0.0f);
  // A matrix too short to hold the totals row gives all zeros.
  const std::size_t row = at(std::clamp(n, 0, kMaxAgeClass)) + 1;
  if (row >= m.size()) return v;
  for (std::size_t t = 0; t < v.size() && t < m[row].size(); ++t) v[t] = m[row][t];
  return v;
}

std::vector<float> stableProjection(float N0, double r, int numYears) {
  std::vector<float> v(at(std::max(numYears, 0)) + 1, 0.0f);
  // Worked in double: N0 = 100, r = 0.1 and t = 10 give 100 e, about 271.8.
  for (std::size_t t = 0; t < v.size(); ++t) v[t] = static_cast<float>(N0 * std::exp(r * static_cast<double>(t)));
  return v;
}

// Where the shapes differ, only the overlap is summed and the rest keeps a's values.
Matrix addMatrices(const Matrix& a, const Matrix& b) {
  Matrix s = a;
  for (std::size_t i = 0; i < s.size() && i < b.size(); ++i)
    for (std::size_t j = 0; j < s[i].size() && j < b[i].size(); ++j) s[i][j] = a[i][j] + b[i][j];
  return s;
}

}  // namespace demography
