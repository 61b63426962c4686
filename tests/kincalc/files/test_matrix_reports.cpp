// The kinship report of a population large enough to need many blocks of
// columns: every printed kinship is the matrix's, in the sorted order, and
// the blocks hold 7 columns each with every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "r250.h"
#include "results.h"
#include "testsupport.h"
#include "textio.h"

namespace {

// 40 founders and 560 descendants of random earlier parents, all living:
// 600 columns, more than one gathering strip of the report writer.
std::string population() {
  kw::SeedLcg lcg(17);
  std::string s = "Analysis date: 31/12/2000\r\nNumber of animals:   600\r\n";
  std::vector<std::string> males, females;
  for (int i = 1; i <= 600; ++i) {
    const bool male = i % 2 == 1;
    const std::string id = "K" + std::to_string((i * 7919) % 100000);  // not in table order
    std::string sire = "WILD", dam = "WILD";
    if (i > 40) {
      sire = males[lcg.next() % males.size()];
      dam = females[lcg.next() % females.size()];
    }
    s += textio::format("%6s;%6s;%6s;%c;T;F;      ;      ;      ;     3;  1997;     0;ZOO;      ;x\r\n",
                        id.c_str(), sire.c_str(), dam.c_str(), male ? 'M' : 'F');
    (male ? males : females).push_back(id);
  }
  return s;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

TEST(KinshipReport, ManyBlocksPrintEveryCellOfTheMatrix) {
  kwtest::TempDir dir;
  kincalc::setConsole(nullptr);
  kincalc::Analysis a;
  a.settings.baseName = dir.file("pop");
  kincalc::readBatchInput(a, population());
  kincalc::findFounders(a);
  kincalc::normaliseStatus(a);
  kincalc::runKinship(a, {}, true);
  kincalc::writeKin(a);

  std::map<std::string, int> byId;
  std::vector<std::string> sorted;
  for (int i = 1; i <= a.count; ++i) {
    const std::string id = trim(a.animal(i).id);
    byId[id] = i;
    sorted.push_back(id);
  }
  std::sort(sorted.begin(), sorted.end());  // ids are upper case and digits

  const auto lines = textio::splitLines(kwtest::readBytes(dir.file("pop.kin")));
  ASSERT_GT(lines.size(), 4u);
  size_t at = 5;  // after the empty first line, three titles and an empty line
  size_t column = 0, blocks = 0;
  while (column < sorted.size()) {
    ASSERT_LT(at + 1, lines.size());
    std::istringstream head(lines[at]);
    std::vector<std::string> cols;
    for (std::string w; head >> w;) cols.push_back(w);
    ASSERT_EQ(cols.size(), std::min<size_t>(7, sorted.size() - column)) << lines[at];
    for (size_t c = 0; c < cols.size(); ++c) ASSERT_EQ(cols[c], sorted[column + c]);
    EXPECT_EQ(lines[at + 1], "");
    for (size_t r = 0; r < sorted.size(); ++r) {
      const std::string& line = lines[at + 2 + r];
      ASSERT_EQ(line.size(), 9 + 9 * cols.size());
      ASSERT_EQ(trim(line.substr(0, 8)), sorted[r]);
      for (size_t c = 0; c < cols.size(); ++c) {
        const double k = a.kinship(byId[sorted[r]], byId[cols[c]]);
        ASSERT_EQ(line.substr(9 + 9 * c, 9), textio::format("%9.4f", k))
            << sorted[r] << " x " << cols[c];
      }
    }
    at += 2 + sorted.size() + 1;  // the rows, then an empty line
    column += cols.size();
    ++blocks;
  }
  EXPECT_EQ(blocks, (600u + 6) / 7);
}

}  // namespace
