// The exported C names as the goals screen calls them: codes, the -1 and -99
// answers, the series texts and their lifetime, and the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "sizelib.h"

namespace {

void setTraceModel() {
  setG(5);
  setlambda(1.1);
  setN_now(100);
  setNe_N(0.3);
  setHet_now(0.95);
  setK_max(2000);
  setK(2000);
  setm(0);
  setm_b(1);
  setm_s(1);
  setm_i(1);
  setfge_m(0.4);
  sett(100);
  setHet_g(0.9);
}

// The fields of a result text after "Results: ", whatever their form.
std::vector<std::string> fields(const std::string& text) {
  EXPECT_EQ(text.rfind("Results: ", 0), 0u) << text.substr(0, 40);
  std::vector<std::string> out;
  if (text.size() <= 9) return out;
  size_t pos = 9;
  for (;;) {
    const size_t end = text.find("; ", pos);
    out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = end + 2;
  }
  return out;
}

// The numbers of a result text; fails the test when its form is wrong.
std::vector<std::string> numbers(const std::string& text) {
  static const std::regex number("-?[0-9]+\\.[0-9]{4}");
  const std::vector<std::string> out = fields(text);
  for (const std::string& n : out) EXPECT_TRUE(std::regex_match(n, number)) << "'" << n << "'";
  return out;
}

}  // namespace

TEST(SizelibApi, WorkedKSearch) {
  setTraceModel();
  EXPECT_EQ(capsolver('K'), 1231);
  EXPECT_EQ(getK(), 1231);
  const std::vector<std::string> gd = numbers(getcapacity_GD());
  ASSERT_EQ(gd.size(), 101u);
  EXPECT_EQ(gd[0], "0.9468");
  EXPECT_EQ(gd.back(), "0.9000");
  const std::vector<std::string> n = numbers(getcapacity_n());
  ASSERT_EQ(n.size(), 101u);
  EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 3),
            (std::vector<std::string>{"100.0000", "110.0000", "121.0000"}));
}

TEST(SizelibApi, NoSolutionLeavesTheBoundAndTheShortfall) {
  setTraceModel();
  setK_max(500);
  EXPECT_EQ(capsolver('K'), 500);
  EXPECT_EQ(numbers(getcapacity_GD()).back(), "0.8720");

  // Bounds too close to search: no projection, so no claim of the goal.
  setTraceModel();
  setK_max(2);
  EXPECT_EQ(capsolver('K'), 2);
  EXPECT_NE(numbers(getcapacity_GD()).back(), "0.9000");
}

TEST(SizelibApi, PercentForGeneDiversityCodes) {
  setTraceModel();
  setK(1231);
  const double h = capsolver('H');
  EXPECT_NEAR(h, getHet_now() * 100, 1e-9);
  EXPECT_GT(h, 95);  // 1231 falls just short of the goal from 0.95
  EXPECT_LT(h, 95.2);

  setTraceModel();
  setK(1231);
  const double o = capsolver('O');
  EXPECT_NEAR(o, getHet_g() * 100, 1e-9);
  EXPECT_NEAR(o, 90, 0.1);
}

TEST(SizelibApi, UnknownCodeChangesNothing) {
  setTraceModel();
  ASSERT_EQ(capsolver('K'), 1231);
  const std::string n = getcapacity_n(), gd = getcapacity_GD();
  setK(777);
  for (char code : {'X', 'k', 'A', '\0', 'Z'}) {
    EXPECT_EQ(capsolver(code), -99) << int(code);
    EXPECT_EQ(getK(), 777);
    EXPECT_EQ(getcapacity_n(), n);
    EXPECT_EQ(getcapacity_GD(), gd);
  }
}

TEST(SizelibApi, MultiTextAndNoSolutionCells) {
  const double g[5] = {3, 4, 5, 6, 7};
  const double l[5] = {1.02, 1.05, 1.1, 1.2, 1.3};
  setTraceModel();
  setcombo1('G', g);
  setcombo2('L', l);
  const std::vector<std::string> cells = numbers(capsolverMulti('K'));
  ASSERT_EQ(cells.size(), 25u);
  EXPECT_EQ(cells[12], "1231.0000");  // the middle cell is the worked search
  EXPECT_EQ(getG(), 7);
  EXPECT_EQ(getlambda(), 1.3);

  setTraceModel();
  setK_max(500);
  const double five[5] = {5, 5, 5, 5, 5};
  const double eleven[5] = {1.1, 1.1, 1.1, 1.1, 1.1};
  setcombo1('G', five);
  setcombo2('L', eleven);
  for (const std::string& c : numbers(capsolverMulti('K'))) EXPECT_EQ(c, "-1.0000");
}

TEST(SizelibApi, SeriesTextsFollowTheYears) {
  struct Case {
    double t;
    size_t entries;
  } cases[] = {{0, 1}, {10.5, 11}, {200, 201}, {1000, 1001}, {-3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    setTraceModel();
    sett(c.t);
    capsolver('K');
    const std::string n = getcapacity_n();
    EXPECT_EQ(numbers(n).size(), c.entries);
    EXPECT_EQ(numbers(getcapacity_GD()).size(), c.entries);
    if (c.entries == 0) {
      EXPECT_EQ(n, "Results: ");
    }
    if (c.t == 1000) {  // no fixed-size buffer cuts it
      EXPECT_GT(n.size(), 9999u);
    }
  }
}

// The series with all their digits: the same years as the four-decimal
// texts, each number the solver's own (read back, it rounds to the text's).
TEST(SizelibApi, ExactSeriesAreTheSolversOwnNumbers) {
  setTraceModel();
  capsolver('K');
  const std::string fourN = getcapacity_n(), fourGD = getcapacity_GD();
  const std::string exactN = getcapacity_n_exact(), exactGD = getcapacity_GD_exact();
  const auto values = [](const std::string& text) {
    std::vector<double> out;
    for (const std::string& f : fields(text)) out.push_back(std::stod(f));
    return out;
  };
  const std::vector<std::string> nText = numbers(fourN), gdText = numbers(fourGD);
  const std::vector<double> n = values(exactN), gd = values(exactGD);
  ASSERT_EQ(n.size(), 101u);
  ASSERT_EQ(gd.size(), 101u);
  for (size_t y = 0; y < gd.size(); ++y) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4lf", gd[y]);
    EXPECT_EQ(buf, gdText[y]) << y;
    std::snprintf(buf, sizeof buf, "%.4lf", n[y]);
    EXPECT_EQ(buf, nText[y]) << y;
  }
  // Year 0: one year's loss at Ne = 0.3 x 100, generation 5 years.
  EXPECT_DOUBLE_EQ(gd[0], 0.95 * std::pow(1 - 1 / 60.0, 1 / 5.0));
  EXPECT_NE(gd[0], std::stod(gdText[0]));
  // The search met the goal: the last year stands for the goal, as in the text.
  EXPECT_EQ(gd.back(), 0.9);
  EXPECT_EQ(exactGD.find(','), std::string::npos);
}

TEST(SizelibApi, EachTextLivesUntilItsOwnNextCall) {
  setTraceModel();
  capsolver('K');
  const char* n = getcapacity_n();
  const std::string nCopy = n;
  const char* gd = getcapacity_GD();
  const std::string gdCopy = gd;
  const double v[5] = {4, 4.5, 5, 5.5, 6};
  setcombo1('G', v);
  setcombo2('E', v);
  const char* multi = capsolverMulti('L');
  const std::string multiCopy = multi;
  EXPECT_EQ(nCopy, n);
  EXPECT_EQ(gdCopy, gd);
  EXPECT_NE(nCopy, gdCopy);
  EXPECT_EQ(multiCopy, multi);
}

TEST(SizelibApi, CommaLocaleNeitherUsedNorChanged) {
  if (!std::setlocale(LC_ALL, "de_DE.utf8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale installed";
  const std::string before = std::setlocale(LC_ALL, nullptr);
  setTraceModel();
  EXPECT_EQ(capsolver('K'), 1231);
  const double v[5] = {4, 4.5, 5, 5.5, 6};
  setcombo1('G', v);
  setcombo2('E', v);
  const std::string multi = capsolverMulti('K');
  for (const std::string& text : {std::string(getcapacity_n()), std::string(getcapacity_GD()), multi}) {
    EXPECT_EQ(text.find(','), std::string::npos) << text.substr(0, 60);
    numbers(text);
  }
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  std::setlocale(LC_ALL, "C");
}

TEST(SizelibApi, SeriesKeepTheirLengthWhenYearsChangeLater) {
  // The texts describe the last solve; a longer t set afterwards must not
  // make them read past the years that were projected.
  setTraceModel();
  capsolver('K');
  sett(1000);
  EXPECT_EQ(numbers(getcapacity_n()).size(), 101u);
  EXPECT_EQ(numbers(getcapacity_GD()).size(), 101u);
}

// Values no projection of centuries needs: a year count that never ends or
// never fits in memory, a search bound of infinity. Each answers no solution
// at once, searches nothing, leaves the model as it was and no series.
TEST(SizelibApi, ValuesBeyondTheLimitsAnswerNoSolution) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    void (*set)(double);
    double value;
    char code;
  } cases[] = {
      {"t infinite", sett, inf, 'K'},
      {"t 1e308", sett, 1e308, 'K'},
      {"t 1e9", sett, 1e9, 'N'},
      {"t past 1000 years", sett, 1000.5, 'M'},
      {"K_max infinite", setK_max, inf, 'K'},
      {"K_max 1e308", setK_max, 1e308, 'N'},
      {"N_now not a number", setN_now, std::nan(""), 'K'},
      {"lambda infinite", setlambda, -inf, 'M'},
      {"m_b infinite", setm_b, inf, 'S'},
      // Outside their domains: a fraction above 1 or below 0, a negative
      // growth multiplier.
      {"Het_now above 1", setHet_now, 1.5, 'K'},
      {"Het_now below 0", setHet_now, -0.1, 'M'},
      {"Het_g above 1", setHet_g, 1.2, 'N'},
      {"lambda negative", setlambda, -1.1, 'K'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setTraceModel();
    capsolver('K');
    c.set(c.value);
    const double kBefore = getK();
    EXPECT_EQ(capsolver(c.code), -1);
    EXPECT_EQ(getK(), kBefore);
    EXPECT_EQ(std::string(getcapacity_n()), "Results: ");
    EXPECT_EQ(std::string(getcapacity_GD()), "Results: ");
  }
  // The solved variable's own value is replaced, so it may be anything.
  setTraceModel();
  setK(std::numeric_limits<double>::infinity());
  EXPECT_EQ(capsolver('K'), 1231);
  sett(1e308);
  EXPECT_GE(capsolver('T'), 2);
  const Case own[] = {{"Het_now solved", setHet_now, 1.5, 'H'},
                      {"Het_g solved", setHet_g, 1.2, 'O'},
                      {"lambda solved", setlambda, -1.1, 'L'}};
  for (const Case& c : own) {
    setTraceModel();
    c.set(c.value);
    EXPECT_NE(capsolver(c.code), -1) << c.what;
  }
}

TEST(SizelibApi, MultiCellsOutsideTheDomainsReadNoSolution) {
  const double lambdas[5] = {1.1, -1, 1.1, 1.1, 1.1};
  const double het[5] = {0.95, 0.95, 1.5, 0.95, -0.2};
  setTraceModel();
  setcombo1('L', lambdas);
  setcombo2('H', het);
  const std::vector<std::string> cells = numbers(capsolverMulti('K'));
  ASSERT_EQ(cells.size(), 25u);
  for (size_t i = 0; i < 5; ++i)
    for (size_t k = 0; k < 5; ++k)
      EXPECT_EQ(cells[i * 5 + k], i == 1 || k == 2 || k == 4 ? "-1.0000" : "1231.0000") << i << "," << k;
}

TEST(SizelibApi, MultiCellsBeyondTheLimitsReadNoSolution) {
  const double years[5] = {100, std::numeric_limits<double>::infinity(), 1e9, 1e308, 100};
  const double g[5] = {5, 5, 5, 5, 5};
  setTraceModel();
  setcombo1('T', years);
  setcombo2('G', g);
  const std::vector<std::string> cells = numbers(capsolverMulti('K'));
  ASSERT_EQ(cells.size(), 25u);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(cells[k], "1231.0000") << k;
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(cells[i * 5 + k], "-1.0000") << i << "," << k;
    EXPECT_EQ(cells[20 + k], "1231.0000") << k;
  }
}
