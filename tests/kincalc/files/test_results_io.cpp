// The result files' number text: the fast paths print what printf prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "results_io.h"
#include "testsupport.h"
#include "textio.h"

namespace {

// Every cell from 0 to past 2,000,000 (kinship 0 to 1) in steps that hit
// each residue class, the exact ties of the rounding, and negative cells.
TEST(ResultNumbers, KinshipCellsPrintAsPrintfDoes) {
  std::string fast, slow;
  std::vector<int32_t> cells;
  for (int32_t c = 0; c <= 4100000; c += 997) cells.push_back(c);
  for (int32_t c : {100, 300, 500100, 999900, 1000100, 1999900, 4000100, -1, -100, -300, -250000,
                    199, 201, 5, 15, 25, 4000000, 4000200, 1000000, 500000})
    cells.push_back(c);
  kwtest::TempDir dir;
  const std::string path = dir.file("cells");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  {
    kincalc::TextOut out(f);
    for (int32_t c : cells) {
      out.putKinship9(c);
      out.putPercent8(c);
      slow += textio::format("%9.4f", c * 5e-7);
      slow += textio::format("%8.3f", c * 0.0001);
    }
  }
  std::fclose(f);
  fast = kwtest::readBytes(path);
  ASSERT_EQ(fast.size(), slow.size());
  for (size_t k = 0; k < cells.size(); ++k)
    EXPECT_EQ(fast.substr(17 * k, 17), slow.substr(17 * k, 17)) << "cell " << cells[k];
}

TEST(ResultNumbers, LineBreaksBecomeCrLf) {
  kwtest::TempDir dir;
  const std::string path = dir.file("t");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  {
    kincalc::TextOut out(f);
    out.put("\na\n");
    out.putf("%d\n%.1f", 3, 0.25);
  }
  std::fclose(f);
  EXPECT_EQ(kwtest::readBytes(path), "\r\na\r\n3\r\n0.2");
}

TEST(ResultNumbers, NonFiniteValuesPrintAsZero) {
  const double zero = 0.0;
  EXPECT_EQ(kincalc::printable(1.0 / zero), 0.0);
  EXPECT_EQ(kincalc::printable(-1.0 / zero), 0.0);
  EXPECT_EQ(kincalc::printable(zero / zero), 0.0);
  EXPECT_EQ(kincalc::printable(-2.5), -2.5);
}

}  // namespace
