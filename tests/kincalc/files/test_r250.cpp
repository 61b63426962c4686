// Known answers of the R250 generator and its seeding generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "r250.h"

namespace {

TEST(SeedLcg, FirstOutputsOfSeedOne) {
  kw::SeedLcg lcg(1);
  const std::vector<int> expected{41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(lcg.next(), e);
}

// Worked out from the published definition: 250 words from the seeding
// generator, then a top-bit pass of 250 more draws, then the 16 diagonal
// words; the first word drawn is word 0 XOR word 103 of that state.
TEST(R250, FirstWordsOfSeedOne) {
  kw::R250 g(1);
  const std::vector<int> expected{62451, 4243, 48756, 20765, 17379, 50901, 64420, 24883};
  for (int e : expected) EXPECT_EQ(g.r250(), e);
}

// Past the first 250 draws every word is the XOR of the words drawn 250 and
// 147 draws before it; the index wrap is where an off-by-one would show.
TEST(R250, StreamFollowsTheShiftRegisterRecurrence) {
  kw::R250 g(12345);
  std::vector<uint16_t> x;
  for (int n = 0; n < 1200; ++n) x.push_back(g.r250());
  for (size_t n = 250; n < x.size(); ++n)
    ASSERT_EQ(x[n], x[n - 250] ^ x[n - 147]) << "draw " << n;
}

TEST(R250, NegativeSeedIsUsedAsItsTwosComplement) {
  // A clock seed whose low 16 bits have the top bit set arrives negative.
  kw::R250 g(-1);
  const std::vector<int> expected{17645, 21884, 44826, 1818, 20303};
  for (int e : expected) EXPECT_EQ(g.r250(), e);
}

TEST(R250, ReseedingRepeatsTheStreamAndTheBits) {
  kw::R250 g(7);
  g.randbit();  // leaves bits pending that a reseed must drop
  g.r250init(7);
  kw::R250 h(7);
  for (int n = 0; n < 100; ++n) EXPECT_EQ(g.randbit(), h.randbit());
  for (int n = 0; n < 100; ++n) EXPECT_EQ(g.r250(), h.r250());
}

TEST(R250, RandbitHandsOutEachWordsSixteenBitsLowestFirst) {
  kw::R250 words(99), bits(99);
  for (int w = 0; w < 3; ++w) {
    const uint16_t word = words.r250();
    for (int b = 0; b < 16; ++b) EXPECT_EQ(bits.randbit(), (word >> b) & 1) << w << ":" << b;
  }
  EXPECT_EQ(bits.r250(), words.r250());  // bits used exactly three words
}

TEST(R250, UniformCoversBothEnds) {
  kw::R250 g(3);
  double lo = 1, hi = 0, sum = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const double u = g.r250u();
    ASSERT_GE(u, 0.0);
    ASSERT_LE(u, 1.0);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
    sum += u;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.005);
  EXPECT_LT(lo, 0.001);
  EXPECT_GT(hi, 0.999);
}

TEST(R250, SeparateGeneratorsDoNotShareState) {
  kw::R250 a(5), b(5);
  for (int i = 0; i < 10; ++i) a.r250();
  kw::R250 c(5);
  EXPECT_EQ(b.r250(), c.r250());
}

}  // namespace
