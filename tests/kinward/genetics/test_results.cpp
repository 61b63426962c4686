// The readers of the engine's result files, on small files written by hand
// from the engine's layouts, and on damaged copies of them.
#include <gtest/gtest.h>

#include "genetics/ResultReaders.h"
#include "testsupport.h"

using namespace genetics;

namespace {
// Builds the path of a hand-written result file kept among the test fixtures under
// genetics/results.
std::string hand(const std::string& name) { return kwtest::fixture("genetics/results/" + name); }
}  // namespace

TEST(ResultReaders, GeneticSummaryTakesFirstWordsAndWholeNeLines) {
  GenSummaryRec s;
  ASSERT_TRUE(readGenFile(hand("hand.gen"), s));
  EXPECT_EQ(s.nAnimals, 3);
  EXPECT_FLOAT_EQ(s.propKnown, 0.833333f);
  EXPECT_EQ(s.nFounders, 2);
  EXPECT_EQ(s.nPotFounders, 1);
  EXPECT_FLOAT_EQ(s.livingDesc, 2.5f);
  EXPECT_FLOAT_EQ(s.GD, 0.75f);
  EXPECT_FLOAT_EQ(s.FGE, 2.0f);
  EXPECT_FLOAT_EQ(s.FGS, 2.5f);
  EXPECT_FLOAT_EQ(s.GV, 0.75f);
  EXPECT_FLOAT_EQ(s.meanF, 0.0625f);
  EXPECT_EQ(s.NeMeanLine, "3.20 mean Ne over past  1.50 generations");
  EXPECT_EQ(s.NeCurrentLine, "2.667 current Ne estimated from 2.0 male and 1.0 female breeders");
  EXPECT_EQ(s.NeRatioLine, "0.8889 Ne/N ratio");
  EXPECT_FLOAT_EQ(s.potGD, 0.875f);
  EXPECT_FLOAT_EQ(s.potFGE, 4.0f);
  EXPECT_FLOAT_EQ(s.potFGS, 3.5f);
  // currentNe is expected to return only the leading number of NeCurrentLine, the 2.667 checked
  // above.
  EXPECT_EQ(currentNe(s), "2.667");
}

TEST(ResultReaders, AnimalStatisticsByColumnMapWithFokeAndEmptyEnds) {
  std::vector<IndividualRec> ind;
  ASSERT_TRUE(readDatFile(hand("hand.dat"), 10.0, ind));
  // The reader keeps a blank record at index 0 and a blank one after the last animal, so three
  // animals give a size of 5.
  ASSERT_EQ(ind.size(), 5u);  // record 0, three animals, an empty last record
  EXPECT_EQ(ind[0].ID, "");
  EXPECT_EQ(ind[4].ID, "");
  const IndividualRec& a = ind[1];
  EXPECT_EQ(a.ID, "101");
  EXPECT_EQ(a.Sex, "M");
  EXPECT_EQ(a.Sire, "WILD");
  EXPECT_EQ(a.Dam, "WILD");
  EXPECT_EQ(a.Age, 16);
  EXPECT_EQ(a.Location, "ZOO-A    ");  // trailing blanks are kept, leading ones go
  EXPECT_EQ(a.Kids, 3);
  EXPECT_FLOAT_EQ(a.MK, 0.1875f);
  EXPECT_FLOAT_EQ(a.KV, -1.0f);
  EXPECT_FLOAT_EQ(a.GUDesc, -1.0f);
  // FOKE is derived from mean kinship and the population figure passed to readDatFile: 0.1875 × 4
  // × 10 = 7.5.
  EXPECT_FLOAT_EQ(a.FOKE, 0.1875f * 4 * 10);
  EXPECT_EQ(a.LocalID, "A1    ");
  EXPECT_EQ(a.OtherID, "wild-born male");
  // A line ending in ";" (no further identifiers) and a blank local identifier.
  EXPECT_EQ(ind[2].ID, "12");
  EXPECT_EQ(ind[2].LocalID, "");
  EXPECT_EQ(ind[2].OtherID, "");
  EXPECT_FLOAT_EQ(ind[2].Vx, 0.85f);
  // Further identifiers that hold a ";" are kept whole.
  EXPECT_EQ(ind[3].OtherID, "tag 55; chip");
}

TEST(ResultReaders, NoLivingAnimalGivesEmptyTableAndNote) {
  // The vector starts with seven records so the test can show that the read replaces them, leaving
  // only the two blank end records.
  std::vector<IndividualRec> ind(7);
  kw::Result r = readDatFile(hand("none.dat"), 1.0, ind);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.message, "There are no living animals in the analysis.");
  ASSERT_EQ(ind.size(), 2u);
  // The grid leaves out the blank end records, so a table with no animals has no rows.
  EXPECT_TRUE(fillIndividualGrid(ind).rows.empty());

  // The engine's placeholder founder line is read as the founder "UNK".
  std::vector<FounderRec> f(4);
  // The vector of four founders is likewise replaced, ending with record 0 and the placeholder.
  ASSERT_TRUE(readFdrFile(hand("none.fdr"), f));
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].ID, "UNK");
  EXPECT_EQ(f[1].LD, "D");
  // Unlike the individual grid, the founder grid still gives a row for the placeholder founder.
  EXPECT_EQ(fillFounderGrid(f).rows.size(), 1u);
}

TEST(ResultReaders, FoundersTallyAndInbreeding) {
  std::vector<FounderRec> f;
  ASSERT_TRUE(readFdrFile(hand("hand.fdr"), f));
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].ID, "");
  // The founder ID is taken by its columns, so its trailing blank stays.
  EXPECT_EQ(f[1].ID, "101 ");
  EXPECT_EQ(f[2].ID, "102PU");
  EXPECT_EQ(f[2].LD, "D");
  EXPECT_FLOAT_EQ(f[1].Contrib, 1.5f);
  EXPECT_EQ(f[1].Desc, 3);

  HistoryRec h;
  ASSERT_TRUE(readHisFile(hand("hand.his"), h));
  EXPECT_EQ(h.year, (std::vector<int16_t>{2019, 2020, 2021}));
  EXPECT_EQ(h.founders, (std::vector<int16_t>{1, 2, 2}));
  EXPECT_FLOAT_EQ(h.GD[2], 0.75f);
  EXPECT_FLOAT_EQ(h.meanF[2], 0.0625f);

  std::vector<IndividualRec> inb;
  ASSERT_TRUE(readInbFile(hand("hand.inb"), inb));
  ResultGrid g = fillInbreedingGrid(inb);
  ASSERT_EQ(g.rows.size(), 3u);
  // Expected cells for the second inbreeding row: bracketed, padded ID, sex, age, location with
  // its trailing blanks, then the two formatted numbers.
  EXPECT_EQ(g.rows[1], (std::vector<std::string>{"[   103]", "F", "11", "ZOO-B    ", "50.0", "0.2500"}));
}

TEST(ResultReaders, AnEmptyInbreedingListGivesHeadingsOnly) {
  kwtest::TempDir dir;
  std::vector<IndividualRec> inb;
  // An empty inbreeding file is read as a success, not refused.
  ASSERT_TRUE(readInbFile(dir.write("e.inb", ""), inb));
  ResultGrid g = fillInbreedingGrid(inb);
  // The six headings are set even when there are no rows.
  EXPECT_EQ(g.headings.size(), 6u);
  EXPECT_TRUE(g.rows.empty());
}

TEST(ResultReaders, IndividualGridHidesValuesOfAnimalsWithMeanKinshipOfAHalf) {
  std::vector<IndividualRec> ind;
  ASSERT_TRUE(readDatFile(hand("hand.dat"), 10.0, ind));
  ResultGrid g = fillIndividualGrid(ind);
  ASSERT_EQ(g.rows.size(), 3u);
  ASSERT_EQ(g.headings.size(), 18u);
  // Row 0 is the first animal; column 14 shows the FOKE of 7.5 worked out in the earlier test.
  EXPECT_EQ(g.rows[0][6], "1.00");
  EXPECT_EQ(g.rows[0][7], "100.0");
  EXPECT_EQ(g.rows[0][9], "0.1875");
  EXPECT_EQ(g.rows[0][14], "7.50");
  const auto& half = g.rows[2];  // mean kinship 0.5
  // Columns 6 through 14 are masked for the animal with mean kinship 0.5, while its ID and columns
  // 15 and 16 are still shown.
  for (int c = 6; c <= 14; ++c) EXPECT_EQ(half[size_t(c)], "---") << c;
  EXPECT_EQ(half[0], "120");
  EXPECT_EQ(half[15], "0");
  EXPECT_EQ(half[16], "L 7   ");
}

TEST(ResultReaders, SummaryCaptions) {
  GenSummaryRec s;
  ASSERT_TRUE(readGenFile(hand("hand.gen"), s));
  // The second argument carries extra counts used by the captions; only the captions below are
  // checked.
  Captions c = fillSummaryLabels(s, {2, 10, 1, 3});
  EXPECT_EQ(c["lblGenesN"], "Current N = 11");
  EXPECT_EQ(c["lblNumPairs"], "# Pairs = 3");
  EXPECT_EQ(c["lblGD"], "GD = 0.7500");
  EXPECT_EQ(c["lblMK"], "MK = 0.2500");
  EXPECT_EQ(c["frmPVW.lblMK"], "0.250");
  EXPECT_EQ(c["lblMeanFCurrentOmit"], "0.0625");
  EXPECT_EQ(c["frmPVW.lblGD"], "0.750");
  EXPECT_EQ(c["lblFoundersPotentialOmit"], "1 additional");
  EXPECT_EQ(c["lblPercentKnown"], "% Known = 83.3");
  // The caption named lblMeanF is expected to carry the GV value.
  EXPECT_EQ(c["lblMeanF"], "GV = 0.7500");
  EXPECT_EQ(c["lblfge"], "fge = 2.00");
  EXPECT_EQ(c["frmPVW.lblNe"], "2.667");
}

// Damaged files are refused with a message naming the file; the records the
// caller held stay as they were.
TEST(ResultReaders, DamagedFilesAreRefusedAndChangeNothing) {
  kwtest::TempDir dir;
  std::string gen = kwtest::readBytes(hand("hand.gen"));
  std::string dat = kwtest::readBytes(hand("hand.dat"));
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // Each case damages one copy of a good file in a single place, and gives the file name and the
  // phrase its refusal message must hold.
  const Case cases[] = {
      {"short.gen", gen.substr(0, gen.find("Ne/N")), "fewer than 20 lines"},
      {"word.gen", std::string(gen).replace(gen.find("0.7500 (0.7488)"), 6, "x.7500"), "line 10"},
      {"big.gen", std::string(gen).replace(gen.find("3 animals"), 1, "99999"), "line 2"},
      {"fields.dat", dat.substr(0, dat.rfind("; 0.2500;")), "17 fields"},
      {"age.dat", std::string(dat).replace(dat.find(" 16;"), 4, " 1e9;"), "age"},
      {"nan.dat", std::string(dat).replace(dat.find("0.18750"), 7, "nan    "), "mean kinship"},
  };
  for (const Case& c : cases) {
    std::string path = dir.write(c.name, c.bytes);
    GenSummaryRec s;
    // Sentinel values: the refused read must leave both the summary and the three-record vector
    // unchanged.
    s.nAnimals = 42;
    std::vector<IndividualRec> ind(3);
    // The extension picks the reader; every .dat case goes to readDatFile.
    kw::Result r = std::string(c.name).ends_with(".gen") ? readGenFile(path, s) : readDatFile(path, 1, ind);
    EXPECT_FALSE(r.ok) << c.name;
    // The message must name the damaged file as well as the reason.
    EXPECT_NE(r.message.find(c.name), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_EQ(s.nAnimals, 42);
    EXPECT_EQ(ind.size(), 3u);
  }
  HistoryRec h;
  h.year = {1999};
  // A missing history file is refused.
  EXPECT_FALSE(readHisFile(dir.file("missing.his"), h));
  // A history file whose only data row is refused is also rejected and leaves h.year as it was.
  EXPECT_FALSE(readHisFile(dir.write("bad.his", "t\r\n\r\nh\r\nh\r\n2020 1 2\r\n"), h));
  EXPECT_EQ(h.year, std::vector<int16_t>{1999});
}

TEST(ResultReaders, FilterConditionsSkipTheFirstLineAndShowAtMostEleven) {
  kwtest::TempDir dir;
  std::string thirteen;
  for (int i = 1; i <= 13; ++i) thirteen += "line " + std::to_string(i) + "\r\n";
  dir.write("okapi.txt", thirteen);
  auto shown = readFilterConditions(dir.path(), "okapi");
  ASSERT_EQ(shown.size(), 11u);
  EXPECT_EQ(shown.front(), "line 2");
  EXPECT_EQ(shown.back(), "line 12");

  dir.write("one.txt", "only\r\n");
  // A file of a single line has nothing after its skipped first line, so the result is empty.
  EXPECT_TRUE(readFilterConditions(dir.path(), "one").empty());

  // A missing or empty copy falls back to the export's own file.
  dir.write("empty.txt", "");
  // The fallback file also has its first line skipped, which here is a blank line.
  dir.write("exchange.txt", "\r\nSpecies = loris\r\n");
  EXPECT_EQ(readFilterConditions(dir.path(), "empty"), std::vector<std::string>{"Species = loris"});
  EXPECT_EQ(readFilterConditions(dir.path(), "absent"), std::vector<std::string>{"Species = loris"});
  // The engine's drawing file of the same name is not taken for the conditions.
  dir.write("drawn.txt", "# drawn input file for the pedigree drawing program.\r\nID,Dam\r\n");
  EXPECT_EQ(readFilterConditions(dir.path(), "drawn"), std::vector<std::string>{"Species = loris"});
}
