// Population projections: each sex's animals of known age moved forward a
// year at a time through the model life table, the newborns of each year
// forming class 0; the growth of the same number at the stable age
// distribution beside it.
//
// A projection matrix has the rows 0 to n + 2 and the columns 0 to the
// number of years (column t is year t): row 0 the births of the year (0 in
// year 0), row x + 1 age class x, row n + 1 the year's total, row n + 2
// spare and 0. Everything is single precision and nothing is rounded.
#pragma once

#include <vector>

#include "demography/LifeTable.h"

namespace demography {

// Where the births of year t (t >= 1) come from.
enum BirthsMode : int { kModelBirths = 0, kPlannedBirths = 1, kEditedBirths = 2 };

using Matrix = std::vector<std::vector<float>>;   // [row][year]

struct ProjectionInputs {
  const Table* start = nullptr;   // animals of known age per class
  const Table* lx = nullptr;      // model survivorship
  const Table* fec = nullptr;     // model fecundity
  int n = 0;                      // age classes
  const std::vector<float>* planned = nullptr;   // entry t - 1: births of year t (mode 1)
  const std::vector<float>* edited = nullptr;    // the same for mode 2
};

// Years 0 to `years` under `mode` (any other mode: no births). In mode 2 a
// year for which the edited births hold no entry takes the model's births.
Matrix projectPopulation(const ProjectionInputs& in, int years, int mode);
// Widens a matrix of years 0 to numYears to years 0 to newYears, projecting
// on from its last year; mode 2 continues with the model's births and mode
// 1 with the plan's entries for the added years. A narrower or equal
// newYears returns the matrix cut to newYears.
Matrix extendProjection(const Matrix& m, const ProjectionInputs& in, int numYears, int newYears, int birthsMode);
// Column count of a matrix minus one.
int matrixYears(const Matrix& m);
// The totals row, entries 0 to numYears.
std::vector<float> projectionTotals(const Matrix& m, int n, int numYears);
// N0 e^(r t) for t = 0 to numYears (double, stored single).
std::vector<float> stableProjection(float N0, double r, int numYears);
// The cell-by-cell sum of two matrices of the same shape.
Matrix addMatrices(const Matrix& a, const Matrix& b);

}  // namespace demography
