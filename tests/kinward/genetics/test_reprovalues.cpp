/*
 * Tests the writer of the reproductive-value files: vxText turns a single-precision value into
 * text, and writeVx writes one "age value" line per age class, ended by CRLF, into the project's
 * .fvx (female) and .mvx (male) files. TableDemography feeds fixed tables to writeVx, and
 * CommaLocale checks that the process locale does not change the text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "genetics/ReproValues.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

// Overrides only the two value tables; every other demography query comes from NoDemography.
class TableDemography : public NoDemography {
 public:
  std::vector<float> male, female;
  std::vector<float> VxMale() const override { return male; }
  std::vector<float> VxFemale() const override { return female; }
};

// Switches the process to a comma-decimal locale for the test's duration.
class CommaLocale {
 public:
  CommaLocale() {
    // Querying with nullptr changes nothing; the name is copied at once because the next setlocale
    // call may overwrite the returned string.
    const char* old = std::setlocale(LC_ALL, nullptr);
    old_ = old ? old : "C";
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (active_) {
      // A locale of that name may exist yet not use a comma, so printing 1.5 and getting "1,5" is
      // what confirms it; otherwise the test is skipped.
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.1f", 1.5);
      active_ = std::string(buf) == "1,5";
    }
  }
  ~CommaLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string old_;
  bool active_ = false;
};

}  // namespace

TEST(ReproValues, ShortestTextOfTheSingle) {
  struct {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, "0"},           {1.284713f, "1.284713"}, {1.0f, "1"},       {0.5f, "0.5"},
      {0.1f, "0.1"},         {-2.25f, "-2.25"},       {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"},
      {0.000123f, "0.000123"},       {100.0f, "100"},
  };
  // 1234567 still fits seven significant digits and stays fixed, while 12345678 does not and turns
  // to exponent form; 0.0001 stays fixed but 0.00001 becomes "1E-05".
  for (auto c : cases) EXPECT_EQ(vxText(c.v), c.text) << c.v;
}

TEST(ReproValues, EveryAgeClassOneLineReadBackExactly) {
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "loris", "", {2025, 12, 31}};
  TableDemography d;
  d.female = {1.0f, 1.284713f, 0.9876543f, 0.0f, 0.00001f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
  d.male = {1.5f, 0.0f};
  std::string err;
  ASSERT_TRUE(writeVx(p, d, &err)) << err;
  EXPECT_EQ(kwtest::readBytes(p.file(".mvx")), "0 1.5\r\n1 0\r\n");
  auto lines = textio::readLines(p.file(".fvx"));
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 10u);
  for (size_t k = 0; k < 10; ++k) {
    const std::string& line = (*lines)[k];
    size_t blank = line.find(' ');
    EXPECT_EQ(line.substr(0, blank), std::to_string(k));
    auto v = textio::parseDouble(line.substr(blank + 1));
    ASSERT_TRUE(v) << line;
    // Exact equality after the cast shows that the written text reads back to the very same
    // single.
    EXPECT_EQ(static_cast<float>(*v), d.female[k]) << line;
  }
  // Zero is written as a bare "0".
  EXPECT_EQ((*lines)[3], "3 0");
}

// The files are read by programs that parse with '.', so the user's comma
// locale must not reach them; the values still read back exactly.
TEST(ReproValues, CommaLocaleDoesNotReachTheFiles) {
  CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "loris", "", {2025, 12, 31}};
  TableDemography d;
  d.female = {1.284713f, 0.0123f, 2.5f};
  d.male = {0.75f, 1e-6f};
  std::string err;
  ASSERT_TRUE(writeVx(p, d, &err)) << err;
  EXPECT_EQ(kwtest::readBytes(p.file(".fvx")), "0 1.284713\r\n1 0.0123\r\n2 2.5\r\n");
  EXPECT_EQ(kwtest::readBytes(p.file(".mvx")), "0 0.75\r\n1 1E-06\r\n");
  auto lines = textio::readLines(p.file(".mvx"));
  ASSERT_TRUE(lines);
  // substr(2) skips the age "1" and its blank.
  auto v = textio::parseDouble((*lines)[1].substr(2));
  ASSERT_TRUE(v);
  EXPECT_EQ(static_cast<float>(*v), 1e-6f);
}

TEST(ReproValues, NoLifeTablesNoFiles) {
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "loris", "", {2025, 12, 31}};
  dir.write("loris.fvx", "0 9\r\n");
  dir.write("loris.mvx", "0 9\r\n");
  NoDemography none;
  std::string err;
  // Having no tables still counts as success.
  EXPECT_TRUE(writeVx(p, none, &err)) << err;
  // Stale values of an earlier project must not be used by the analyses.
  EXPECT_FALSE(textio::fileExists(p.file(".fvx")));
  EXPECT_FALSE(textio::fileExists(p.file(".mvx")));
}
