// The genetics block of the project file and the pairing file: their exact
// layout, exact round trips (census and awkward identifiers included), and
// damaged blocks refused with the line they fail on.
#include <gtest/gtest.h>

#include "genetics/GenesBlock.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

std::string written(const GenesBlockState& s) {
  kw::ProjectFileWriter w;
  writeGenesBlock(w, s);
  return w.text();
}

GenesBlockState readBack(const std::string& bytes) {
  kw::ProjectFileReader r(bytes);
  GenesBlockState s = readGenesBlock(r);
  EXPECT_TRUE(r.atEnd());
  return s;
}

GenesBlockState basic() {
  GenesBlockState s;
  s.nAdjust = 46;
  s.lblCurrentNe = "2.667 current Ne estimated from 2.0 male and 1.0 female breeders";
  s.lblNeNRatio = "0.3810 Ne/N ratio";
  s.lblGD = " 0.8125 ";
  s.studbookName = "loris";
  s.kincalcFlags = "X";
  s.kinlibFlags = "";
  s.txtGenedrop = "";
  s.txtLitter = "1";
  s.fokeN = 4.5;
  return s;
}

}  // namespace

// Earlier builds saved whatever the gene-drop box held, also a text the
// window refused or a cleared box's: such a text is read as the letters say,
// since they are what the analysis used.
TEST(GenesBlock, AGeneDropTextTheWindowWouldNotKeepIsReadFromTheLetters) {
  struct {
    const char* kincalc;
    const char* kinlib;
    const char* saved;
    const char* read;
  } cases[] = {
      {"X", "", "abc", ""},
      {"X", "", "0", ""},
      {"Xi=5000", "i=5000", "abc", "5000"},
      {"Xi=5000", "i=5000", "", ""},
      {"Xi=5000", "i=5000", "30001", "5000"},
      // Texts the window keeps are read as they stand.
      {"Xi=250", "i=250", " 250.7 ", " 250.7 "},
      {"X", "", "5000", "5000"},
  };
  for (auto c : cases) {
    GenesBlockState s = basic();
    s.kincalcFlags = c.kincalc;
    s.kinlibFlags = c.kinlib;
    s.txtGenedrop = c.saved;
    EXPECT_EQ(readBack(written(s)).txtGenedrop, c.read) << c.saved;
  }
}

TEST(GenesBlock, WithoutDecisionsOrCensusTheBlockIsNineLinesAndFourFlags) {
  EXPECT_EQ(written(basic()),
            "#TRUE#\r\n"
            " 46 \r\n"
            "2.667 current Ne estimated from 2.0 male and 1.0 female breeders\r\n"
            "0.3810 Ne/N ratio\r\n"
            " 0.8125 \r\n"
            "loris\r\n"
            "\"Flags\",\"X\",\"\"\r\n"
            "\"Genedrop\",\"\"\r\n"
            "\"litsize\",\"1\"\r\n"
            "\"Pairs\",#FALSE#\r\n"
            "\"Culls\",#FALSE#\r\n"
            "\"Deselected\",#FALSE#\r\n"
            " 4.5 \r\n"
            "\"CENSUS DATA\",#FALSE#\r\n");
}

TEST(GenesBlock, OneMatingOfTwoOffspringAndItsPairingFile) {
  GenesBlockState s = basic();
  s.pairIDs = {"1043", "987"};
  s.pairOffspring = {2, 5};
  s.cullIDs = {"12", "H-3"};
  std::string bytes = written(s);
  EXPECT_NE(bytes.find("\"Pairs\",#TRUE#\r\n\"1043,987\"\r\n\"2,5\"\r\n\"Culls\",#TRUE#\r\n\"12,H-3\"\r\n"),
            std::string::npos);
  GenesBlockState back = readBack(bytes);
  EXPECT_TRUE(back.pairsSaved);
  EXPECT_TRUE(back.cullsSaved);
  EXPECT_EQ(back.pairIDs, s.pairIDs);
  EXPECT_EQ(back.pairOffspring, s.pairOffspring);
  EXPECT_EQ(back.cullIDs, s.cullIDs);

  kwtest::TempDir dir;
  const std::string prs = dir.file("loris.prs");
  ASSERT_TRUE(writePairs(prs, {"1043", "987", "5", "6"}, {2, 5, 0, 0}, nullptr));
  EXPECT_EQ(kwtest::readBytes(prs), "1043 x 987 2\r\n5 x 6 0\r\n");
  // Pairs undone: the file goes, so that an import cannot bring them back.
  ASSERT_TRUE(writePairs(prs, {""}, {0}, nullptr));
  EXPECT_FALSE(textio::fileExists(prs));
}

// The library's offspring numbers go on through the process; saved, the
// matings' first offspring are numbered as a replay of the saved pairs alone
// numbers them: a mating of 2, a pairing, a mating of 1 and one of 3.
TEST(GenesBlock, SavedOffspringNumbersAreThoseOfTheReplay) {
  const std::pair<IntList, IntList> cases[] = {
      {{2, 7, 0, 0, 1, 9, 3, 12}, {2, 0, 0, 0, 1, 2, 3, 3}},
      {{1, 4}, {1, 0}},
      {{0, 0}, {0, 0}},
      {{0}, {0}},
  };
  for (const auto& [shown, saved] : cases) EXPECT_EQ(savedOffspringNumbers(shown), saved);
}

TEST(GenesBlock, RoundTripsExactlyWithCensusAndAwkwardTexts) {
  GenesBlockState s = basic();
  s.kincalcFlags = "FUXi=500";
  s.kinlibFlags = "Fl=3i=500";
  s.txtGenedrop = "500";
  s.txtLitter = "3";
  s.litterSize = 3;
  // Identifiers holding the list separator, a double quote, a percent sign or edge blanks.
  s.pairIDs = {"A,1", "B\"2", "50%", " 7 "};
  s.pairOffspring = {3, 0, 0, 0};
  s.cullIDs = {"x,y"};
  s.deselected1 = {"101", "A,1"};
  s.deselected2 = {"M", ""};
  s.deselected3 = {"12", "3"};
  s.deselected4 = {"ZOO A", " ZOO,B"};
  s.censusLoaded = true;
  s.censusUnkSex = true;
  s.census = {{"1990", "12", "5", "7", "0", "3", "9", "0"},
              {"1991", "", "6 ", "a b", "%", "1", "2", "3"}};
  const std::string bytes = written(s);
  GenesBlockState back = readBack(bytes);
  EXPECT_EQ(back.pairIDs, s.pairIDs);
  EXPECT_EQ(back.pairOffspring, s.pairOffspring);
  EXPECT_EQ(back.cullIDs, s.cullIDs);
  EXPECT_EQ(back.deselected1, s.deselected1);
  EXPECT_EQ(back.deselected2, s.deselected2);
  EXPECT_EQ(back.deselected4, s.deselected4);
  EXPECT_EQ(back.census, s.census);
  EXPECT_TRUE(back.censusUnkSex);
  EXPECT_FALSE(back.censusUnkBirth);
  EXPECT_EQ(back.kincalcFlags, s.kincalcFlags);
  EXPECT_EQ(back.kinlibFlags, s.kinlibFlags);
  EXPECT_EQ(back.litterSize, 3);
  EXPECT_EQ(back.txtGenedrop, "500");
  EXPECT_DOUBLE_EQ(back.fokeN, 4.5);
  EXPECT_EQ(back.lblGD, " 0.8125 ");
  // Writing what was read gives the same bytes.
  EXPECT_EQ(written(back), bytes);
  // Ordinary rows are written as they were: cells followed by one blank.
  EXPECT_NE(bytes.find("\r\n 3 \r\n1990 12 5 7 0 3 9 0 \r\n1991 % 6%20 a%20b %25 1 2 3 \r\n"), std::string::npos);
}

// The block's free texts (the summary captions) come back whatever control
// byte they hold, and the block ends where it should; the gene-drop box
// holds only a count, so a text with such a byte is read as the letters say.
TEST(GenesBlock, TextsHoldingAnyControlByteReadBack) {
  for (int b = 0; b < 0x20; ++b) {
    SCOPED_TRACE(b);
    const std::string c(1, static_cast<char>(b));
    GenesBlockState s = basic();
    s.lblCurrentNe = c + "2.667 current Ne" + c;
    s.lblNeNRatio = "0.3810" + c + c + "Ne/N";
    s.lblGD = c;
    s.txtGenedrop = "5" + c + "00";
    s.pairIDs = {"A" + c, c};
    s.pairOffspring = {1, 0};
    const std::string bytes = written(s) + "after\r\n";
    kw::ProjectFileReader r(bytes);
    GenesBlockState back = readGenesBlock(r);
    EXPECT_EQ(r.readLine(), "after");
    EXPECT_EQ(back.lblCurrentNe, s.lblCurrentNe);
    EXPECT_EQ(back.lblNeNRatio, s.lblNeNRatio);
    EXPECT_EQ(back.lblGD, s.lblGD);
    EXPECT_EQ(back.txtGenedrop, "");
    EXPECT_EQ(back.pairIDs, s.pairIDs);
  }
}

TEST(GenesBlock, DamagedBlocksAreRefusedWithTheirLine) {
  const std::string good = written(basic());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  GenesBlockState withPairs = basic();
  withPairs.pairIDs = {"1", "2"};
  withPairs.pairOffspring = {1, 0};
  const std::string paired = written(withPairs);
  auto pairedWith = [&](const std::string& from, const std::string& to) {
    std::string s = paired;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  GenesBlockState census = basic();
  census.censusLoaded = true;
  census.census = {{"1990", "1", "1", "0", "0", "1", "0", "0"}};
  const std::string counted = written(census);
  auto censusWith = [&](const std::string& from, const std::string& to) {
    std::string s = counted;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    int line;
  };
  const Case cases[] = {
      {"ends early", good.substr(0, good.find("\"Culls\"")), 11},
      {"litter not a number", replaced("\"1\"\r\n", "\"two\"\r\n"), 9},
      {"empty litter", replaced("\"litsize\",\"1\"", "\"litsize\",\"\""), 9},
      // A session holds at most 500 hypothetical offspring: a larger litter
      // would be booked in part and refused.
      {"litter beyond a session", replaced("\"litsize\",\"1\"", "\"litsize\",\"600\""), 9},
      {"library litter beyond a session", replaced("\"Flags\",\"X\",\"\"", "\"Flags\",\"X\",\"l=600\""), 7},
      {"letters not ours", replaced("\"X\"", "\"X;rm -rf\""), 7},
      {"studbook name leaves the folder", replaced("loris", "../loris"), 6},
      {"a line slipped", replaced("\"Genedrop\"", "\"Deselected\""), 8},
      {"odd pair list", pairedWith("\"1,2\"", "\"1,2,3\""), 11},
      {"counts do not match pairs", pairedWith("\"1,0\"", "\"1\""), 11},
      {"count out of range", pairedWith("\"1,0\"", "\"99999,0\""), 12},
      {"bad escape", pairedWith("\"1,2\"", "\"1,%zz\""), 11},
      {"census count far too large", censusWith(" 2 \r\n", " 99999 \r\n"), 17},
      {"census row of seven cells", censusWith("1990 1 1 0 0 1 0 0 ", "1990 1 1 0 0 1 0"), 18},
      {"number of animals out of range", replaced(" 46 ", " 70000 "), 2},
  };
  for (const Case& c : cases) {
    kw::ProjectFileReader r(c.bytes);
    try {
      readGenesBlock(r);
      ADD_FAILURE() << c.name << " was read";
    } catch (const kw::ProjectFileError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
    }
  }
}
