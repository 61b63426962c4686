// Projections: the matrix, its births modes, the extension and the series.
#include <gtest/gtest.h>

#include <cmath>

#include "demography/Projection.h"

using namespace demography;

namespace {

// Converts a signed class or year number to the unsigned index that the tables and matrix rows
// take.
std::size_t at(int x) { return static_cast<std::size_t>(x); }

// Three classes: lx 1, 0.5, 0.25 (L 0.75, 0.375, 0.25), fecundity 0, 1, 2.
struct Small {
  // These are value-initialised, so every class past the third holds 0 in each table.
  Table start{}, lx{}, fec{};
  std::vector<float> planned, edited;
  int n = 3;
  Small() {
    start[0] = 4;
    start[1] = 2;
    start[2] = 1;
    lx[0] = 1;
    lx[1] = 0.5f;
    lx[2] = 0.25f;
    fec[1] = 1;
    fec[2] = 2;
    // Entry i holds 10 + i, so each year's planned births differ and an entry taken one place off
    // shows.
    for (int i = 0; i < 102; ++i) planned.push_back(10.0f + i);
  }
  // The inputs point at this object's own members, so changes made later to edited, fec or n reach
  // the next projection call.
  ProjectionInputs in() const { return {&start, &lx, &fec, n, &planned, &edited}; }
};

TEST(Projection, OneYearByHand) {
  Small s;
  // With three classes the matrix has six rows: births in row 0, the classes in rows 1 to 3 and
  // the total in row 4. The columns run over years 0 and 1.
  const Matrix m = projectPopulation(s.in(), 1, kModelBirths);
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(matrixYears(m), 1);
  EXPECT_FLOAT_EQ(m[0][0], 0);
  EXPECT_FLOAT_EQ(m[4][0], 7);   // year 0's total
  // Births come from last year's animals: fecundity 1 times 2 animals in class 1, plus fecundity 2
  // times 1 animal in class 2, gives 4.
  const float B = 1 * 2 + 2 * 1;
  EXPECT_FLOAT_EQ(m[0][1], B);
  EXPECT_FLOAT_EQ(m[1][1], 0.75f * B);
  // Each class takes the class below it, scaled by the ratio of their L values: 0.375 / 0.75 x 4 =
  // 2.
  EXPECT_FLOAT_EQ(m[2][1], 0.375f / 0.75f * 4);
  EXPECT_FLOAT_EQ(m[3][1], 0.25f / 0.375f * 2);   // class 2's own animals are gone
  EXPECT_FLOAT_EQ(m[4][1], m[1][1] + m[2][1] + m[3][1]);
  EXPECT_FLOAT_EQ(m[5][1], 0);
}

TEST(Projection, EdgesOfYearsClassesAndFecundity) {
  Small s;
  // A projection of zero years still holds year 0 with its total of 7.
  const Matrix none = projectPopulation(s.in(), 0, kModelBirths);
  EXPECT_EQ(matrixYears(none), 0);
  EXPECT_FLOAT_EQ(none[4][0], 7);

  Small one;
  one.n = 1;
  const Matrix m1 = projectPopulation(one.in(), 3, kPlannedBirths);
  for (int t = 1; t <= 3; ++t) EXPECT_FLOAT_EQ(m1[2][at(t)], 1.0f * one.planned[at(t - 1)]);   // L(0) = lx(0) for one class

  Small barren;
  barren.fec = Table{};
  const Matrix m = projectPopulation(barren.in(), 5, kModelBirths);
  // Without fecundity the three classes die out by year 3. The 4 animals of class 0 reach class 2
  // in year 2 and are gone in year 3.
  for (int t = 3; t <= 5; ++t) EXPECT_EQ(m[4][at(t)], 0.0f) << t;

  const Matrix other = projectPopulation(s.in(), 2, 7);   // no such mode: no births
  EXPECT_EQ(other[0][1], 0.0f);
  EXPECT_EQ(other[0][2], 0.0f);
}

TEST(Projection, PlannedAndEditedBirths) {
  Small s;
  const Matrix p = projectPopulation(s.in(), 5, kPlannedBirths);
  EXPECT_FLOAT_EQ(p[0][1], s.planned[0]);
  // Year t takes planned entry t - 1.
  EXPECT_FLOAT_EQ(p[0][5], s.planned[4]);
  // Edited for 10 years (entries 0 to 11), projected for 15: years 11 and 12
  // take entries 10 and 11, years 13 to 15 the model's births.
  s.edited.assign(12, 3.0f);
  s.edited[10] = 0;
  s.edited[11] = 0;
  const Matrix e = projectPopulation(s.in(), 15, kEditedBirths);
  EXPECT_FLOAT_EQ(e[0][10], 3.0f);
  EXPECT_FLOAT_EQ(e[0][11], 0.0f);
  EXPECT_FLOAT_EQ(e[0][12], 0.0f);
  for (int t = 13; t <= 15; ++t) {
    float B = 0;
    // These are model births as in OneYearByHand: each class's fecundity times its animals in the
    // year before. Class 0 adds nothing because its fecundity is 0.
    for (int x = 0; x < 3; ++x) B = s.fec[at(x)] * e[at(x) + 1][at(t - 1)] + B;
    EXPECT_FLOAT_EQ(e[0][at(t)], B) << t;
  }
}

TEST(Projection, ExtensionEqualsAFullProjection) {
  Small s;
  for (int mode : {kModelBirths, kPlannedBirths}) {
    const Matrix twenty = projectPopulation(s.in(), 20, mode);
    // Extending a 20-year matrix to 30 years must match a direct 30-year projection within a
    // relative tolerance of 1e-4.
    const Matrix extended = extendProjection(twenty, s.in(), 20, 30, mode);
    const Matrix thirty = projectPopulation(s.in(), 30, mode);
    ASSERT_EQ(extended.size(), thirty.size());
    for (std::size_t r = 0; r < thirty.size(); ++r)
      for (std::size_t t = 0; t < thirty[r].size(); ++t)
        EXPECT_NEAR(extended[r][t], thirty[r][t], 1e-4 * (1 + std::fabs(thirty[r][t]))) << "mode " << mode << " row " << r << " year " << t;
  }
  // Under edited births the added years take the model's births.
  s.edited.assign(22, 100.0f);
  const Matrix twenty = projectPopulation(s.in(), 20, kEditedBirths);
  const Matrix extended = extendProjection(twenty, s.in(), 20, 30, kEditedBirths);
  // Year 20 takes edited entry 19. Year 21 takes the model's births even though entry 20 exists.
  EXPECT_FLOAT_EQ(extended[0][20], 100.0f);
  float B = 0;
  for (int x = 0; x < 3; ++x) B = s.fec[at(x)] * extended[at(x) + 1][20] + B;
  EXPECT_FLOAT_EQ(extended[0][21], B);
  // Narrowing keeps the first years.
  const Matrix narrow = extendProjection(twenty, s.in(), 20, 10, kModelBirths);
  EXPECT_EQ(matrixYears(narrow), 10);
  // The narrowed matrix keeps year 10 exactly as it was.
  EXPECT_EQ(narrow[4][10], twenty[4][10]);
}

TEST(Projection, SeriesAndSums) {
  Small s;
  const Matrix m = projectPopulation(s.in(), 4, kModelBirths);
  // The totals cover years 0 to 4, so there are five values, each read from row 4, the row after
  // the three classes.
  const std::vector<float> totals = projectionTotals(m, 3, 4);
  ASSERT_EQ(totals.size(), 5u);
  EXPECT_FLOAT_EQ(totals[0], 7);
  EXPECT_FLOAT_EQ(totals[3], m[4][3]);
  const std::vector<float> flat = stableProjection(9, 0.0, 4);
  for (float v : flat) EXPECT_FLOAT_EQ(v, 9);
  const std::vector<float> grow = stableProjection(2, std::log(2.0), 3);
  // A rate of ln 2 doubles the value each year: 2 x 2^3 = 16.
  EXPECT_FLOAT_EQ(grow[3], 16);
  const Matrix twice = addMatrices(m, m);
  EXPECT_FLOAT_EQ(twice[4][2], 2 * m[4][2]);
}

}  // namespace
