// The kinship viewer on reports laid out as the engine writes them (blocks of
// seven columns), on both sides of the 200-animal limit, and the census model.
#include <gtest/gtest.h>

#include "genetics/Census.h"
#include "genetics/KinshipViewer.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

// A symmetric kinship that differs for every pair.
double kin(size_t i, size_t j) {
  if (i == j) return 0.5;
  size_t a = std::min(i, j), b = std::max(i, j);
  return double((a * 37 + b * 11) % 5000) / 10000.0;
}

// The report as the engine prints it.
std::string report(const std::vector<std::string>& ids) {
  std::string s = "\r\n       KINSHIP COEFFICIENTS.\r\n"
                  "  Studbook numbers followed by U indicate partially unknown ancestry.\r\n"
                  "  Kinships omit genes from UNKnown ancestors.";
  auto field = [](const std::string& id) {
    bool u = !id.empty() && id.back() == 'U';
    return textio::format("%8s%c", (u ? id.substr(0, id.size() - 1) : id).c_str(), u ? 'U' : ' ');
  };
  for (size_t start = 0; start < ids.size(); start += 7) {
    s += "\r\n\r\n         ";
    for (size_t c = start; c < std::min(ids.size(), start + 7); ++c) s += field(ids[c]);
    s += "\r\n";
    for (size_t r = 0; r < ids.size(); ++r) {
      s += "\r\n" + field(ids[r]);
      for (size_t c = start; c < std::min(ids.size(), start + 7); ++c) s += textio::format("%9.4f", kin(r, c));
    }
  }
  return s + "\r\n";
}

std::vector<std::string> numbered(size_t n) {
  std::vector<std::string> ids;
  for (size_t i = 0; i < n; ++i) ids.push_back(std::to_string(1000 + i) + (i % 3 == 0 ? "U" : ""));
  return ids;
}

}  // namespace

TEST(KinshipViewer, BelowTwoHundredTheWholeMatrixIsAGrid) {
  kwtest::TempDir dir;
  auto ids = numbered(199);
  KinshipViewer v;
  ASSERT_TRUE(v.setUp(dir.write("p.kin", report(ids))));
  EXPECT_EQ(countKinAnimals(dir.file("p.kin")), 199);
  EXPECT_TRUE(v.fullGrid());
  ASSERT_EQ(v.grid().size(), 200u);
  EXPECT_EQ(v.grid()[0][1], "1000U");   // the "U" stays part of the identifier
  EXPECT_EQ(v.grid()[199][0], "1198U");
  EXPECT_EQ(v.grid()[198][0], "1197");
  for (auto [i, j] : {std::pair{0, 0}, {8, 19}, {19, 8}, {150, 198}, {6, 7}}) {
    auto k = v.getKinship(ids[size_t(i)], ids[size_t(j)]);
    ASSERT_TRUE(k) << i << "," << j;
    EXPECT_NEAR(*k, kin(size_t(i), size_t(j)), 5e-5) << i << "," << j;
  }
  EXPECT_EQ(v.kinshipCaption(0, 0), "Kinship = 0.5000");
  EXPECT_EQ(v.kinshipCaption(0, -1), "Kinship = ");
  // A second load leaves one entry per animal.
  ASSERT_TRUE(v.setUp(dir.file("p.kin")));
  EXPECT_EQ(v.ids().size(), 199u);
}

TEST(KinshipViewer, FromTwoHundredEachValueIsReadFromTheFile) {
  kwtest::TempDir dir;
  auto ids = numbered(200);
  KinshipViewer v;
  ASSERT_TRUE(v.setUp(dir.write("p.kin", report(ids))));
  EXPECT_FALSE(v.fullGrid());
  EXPECT_TRUE(v.grid().empty());
  ASSERT_EQ(v.ids().size(), 200u);
  for (auto [i, j] : {std::pair{0, 0}, {8, 19}, {19, 8}, {150, 199}, {199, 199}, {13, 14}, {7, 6}}) {
    auto k = v.getKinship(ids[size_t(i)], ids[size_t(j)]);
    ASSERT_TRUE(k) << i << "," << j;
    EXPECT_NEAR(*k, kin(size_t(i), size_t(j)), 5e-5) << i << "," << j;
  }
  // The report replaced by a different one after loading is noticed, not misread.
  auto other = ids;
  std::swap(other[3], other[150]);
  dir.write("p.kin", report(other));
  std::string error;
  EXPECT_FALSE(v.getKinship(ids[3], ids[160], &error));
  EXPECT_FALSE(error.empty());
}

// Identifiers are compared whole: "12" must never find "120" or "12U".
TEST(KinshipViewer, IdentifiersThatArePrefixesOfOthers) {
  kwtest::TempDir dir;
  for (size_t n : {10u, 200u}) {
    std::vector<std::string> ids = {"120", "1200", "12U", "12"};
    while (ids.size() < n) ids.push_back(std::to_string(5000 + ids.size()));
    KinshipViewer v;
    ASSERT_TRUE(v.setUp(dir.write("p.kin", report(ids)))) << n;
    auto k = v.getKinship("12", "120");
    ASSERT_TRUE(k) << n;
    EXPECT_NEAR(*k, kin(3, 0), 5e-5) << n;
    EXPECT_NEAR(*v.getKinship("12U", "12"), kin(2, 3), 5e-5) << n;
    EXPECT_NEAR(*v.getKinship("12", "12"), 0.5, 5e-5) << n;
    EXPECT_FALSE(v.getKinship("1", "12")) << n;
  }
}

TEST(KinshipViewer, DamagedReportsLeaveTheViewerEmpty) {
  kwtest::TempDir dir;
  const std::string good = report(numbered(10));
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.rfind(from), from.size(), to);
    return s;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"missing file", ""},
      {"value not a number", with("   0.5000", "   0.5x00")},
      {"row of another animal", with("    1008 ", "    1010 ")},
      {"second block cut short", good.substr(0, good.size() - 40)},
      {"heading of another animal", with("    1009U\r\n\r\n", "    1011 \r\n\r\n")},
  };
  for (const auto& [name, bytes] : cases) {
    KinshipViewer v;
    std::string path = std::string(name) == "missing file" ? dir.file("none.kin") : dir.write("d.kin", bytes);
    kw::Result r = v.setUp(path);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_NE(r.message.find("kinship report"), std::string::npos) << name;
    EXPECT_EQ(v.kinCount(), 0) << name;
    EXPECT_FALSE(v.getKinship("1000U", "1001")) << name;
  }
}

// The graphs on show are drawn only when a project's census is read: new
// results mark the census not loaded and clear its flags, and leave the table
// and both graphs, "Unknown" lines included, as they are.
TEST(Census, TheGraphsOnShowAreDrawnOnlyWhenTheCensusIsRead) {
  CensusModel c;
  EXPECT_TRUE(c.drawnBySex.series.empty() && c.drawnByBirthType.series.empty());
  c.rows = {{"1990", "10", "4", "5", "1", "3", "6", "1"}, {"1991", "12", "5", "6", "1", "3", "8", "1"}};
  c.censusLoaded = c.censusUnkSex = c.censusUnkBirth = true;
  c.prepCensusGraph();
  for (const CensusGraph* g : {&c.drawnBySex, &c.drawnByBirthType}) {
    ASSERT_EQ(g->series.size(), 4u);
    EXPECT_EQ(g->legend.back(), "Unknown");
    EXPECT_EQ(g->series[3], (std::vector<float>{1, 1}));
  }
  c.censusLoaded = false;
  c.prepCensus();
  EXPECT_FALSE(c.censusUnkSex || c.censusUnkBirth);
  EXPECT_EQ(c.drawnBySex.series.size(), 4u);
  EXPECT_EQ(c.drawnByBirthType.series.size(), 4u);
  EXPECT_EQ(c.rows.size(), 2u);
  // Read again without unknowns: three lines each.
  c.censusLoaded = true;
  c.prepCensusGraph();
  EXPECT_EQ(c.drawnBySex.series.size(), 3u);
  EXPECT_EQ(c.drawnByBirthType.series.size(), 3u);
}

TEST(Census, GraphsFollowTheirOwnUnknownFlagsAndTheSwitchReturns) {
  CensusModel c;
  c.rows = {{"1990", "10", "4", "5", "1", "3", "6", "1"}, {"1991", "12", "x", "6", "0", "3", "8", "1"}};
  c.censusLoaded = true;
  CensusGraph sex = c.graphBySex();
  EXPECT_EQ(sex.series.size(), 3u);
  EXPECT_EQ(sex.pointLabels, (std::vector<std::string>{"1990", "1991"}));
  EXPECT_EQ(sex.series[1], (std::vector<float>{4, 0}));  // a cell that is no number draws as 0
  c.censusUnkBirth = true;
  EXPECT_EQ(c.graphBySex().series.size(), 3u);
  CensusGraph birth = c.graphByBirthType();
  ASSERT_EQ(birth.series.size(), 4u);
  EXPECT_EQ(birth.legend.back(), "Unknown");
  EXPECT_EQ(birth.series[2], (std::vector<float>{6, 8}));
  c.censusUnkSex = true;
  EXPECT_EQ(c.graphBySex().series.size(), 4u);

  c.prepCensusGraph();
  EXPECT_EQ(c.pickCaption(), "Show census graph by birth type");
  EXPECT_EQ(c.pickCensusGraph(), "Show census graph by sex");
  EXPECT_TRUE(c.censusByBirthType);
  EXPECT_EQ(c.pickCensusGraph(), "Show census graph by birth type");
  EXPECT_FALSE(c.censusByBirthType);

  c.prepCensus();  // loaded: nothing changes
  EXPECT_TRUE(c.censusUnkSex && c.censusUnkBirth);
  c.censusLoaded = false;
  c.prepCensus();
  EXPECT_FALSE(c.censusUnkSex || c.censusUnkBirth);
  EXPECT_EQ(c.rows.size(), 2u);  // the rows stay on show
}
