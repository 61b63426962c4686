/*
 * Tests the selection screen, the window for creating hypothetical animals, and the step that
 * accepts a selection. SelectionScreen holds the current and unselected rows. Its remove, add and
 * editCell methods move or change rows and book each change in the GenesLists prepared by
 * startPending. createIndividuals checks CreationGrid rows, fills in defaults, adds them as blue
 * rows and may write the batch input. acceptSelection then rewrites the project's .tmp file from
 * the screen, the grid and the pending lists, and updates the model's counts and flags.
 */
#include <gtest/gtest.h>

#include "genetics/AcceptSelection.h"
#include "genetics/HypotheticalAnimals.h"
#include "genetics/SelectionLists.h"
#include "genetics/SelectionScreen.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

// The third cell is the age text, column 2 for editCell. Remove books it into deselected4.
SelRow row(const char* id, RowColour c = RowColour::Default, const char* sex = "M") {
  return {id, sex, "3", "ZOO", c};
}

std::vector<std::string> ids(const std::vector<SelRow>& rows) {
  std::vector<std::string> v;
  for (const auto& r : rows) v.push_back(r.id);
  return v;
}

// Here 104 is the offspring of 101 and 102. The seventh field numbers each animal, and the eighth
// and ninth fields give the sire's and dam's numbers, here 4;1;2.
const char* kBatch =
    "Analysis date: 31/12/2025\r\n"
    "Number of animals:   4\r\n"
    "   101;  WILD;  WILD;1;T;F;1;0;0;16;2010;0;ZOO-A    ;UNK   ;   \r\n"
    "   102;  WILD;  WILD;0;T;F;2;0;0;3;2022;0;ZOO-B    ;UNK   ;   \r\n"
    "   103;  WILD;  WILD;5;F;F;3;0;0;4;2021;0;ZOO-C    ;UNK   ;   \r\n"
    "   104;   101;   102;3;T;F;4;1;2;1;2024;0;ZOO-A    ;UNK   ;   \r\n";

// Cells left empty get defaults from createIndividuals. The birth year defaults to 2020 because a
// row with no birth year is refused.
CreateRow entry(const char* id, const char* sire, const char* dam, const char* birth = "2020") {
  CreateRow r;
  r.cells[kColID] = id;
  r.cells[kColSire] = sire;
  r.cells[kColDam] = dam;
  r.cells[kColBirth] = birth;
  return r;
}

}  // namespace

// ------------------------------------------------------------ selection screen

TEST(SelectionScreen, RemoveAndAddBackLeavesNothingPendingButKeepsTheRecord) {
  SelectionScreen s;
  GenesLists lists;
  s.current = {row("101"), row("102"), row("103"), row("104")};
  s.out = {row("9", RowColour::Red)};
  s.startPending(lists);

  // Adjacent selected rows are all taken: the walk does not advance after a removal.
  s.remove({1, 2}, lists, false);
  // Indices 1 and 2 take both 102 and 103. If the walk advanced after the first removal, the shift
  // would make it skip 103 and take 104 instead.
  EXPECT_EQ(ids(s.current), (std::vector<std::string>{"101", "104"}));
  EXPECT_EQ(ids(s.out), (std::vector<std::string>{"9", "102", "103"}));
  EXPECT_EQ(s.removedCount, 2);
  // Removals are booked in the order they were taken.
  EXPECT_EQ(lists.deselected1, (TextList{"102", "103"}));
  EXPECT_EQ(lists.deselected4, (TextList{"3", "3"}));
  EXPECT_TRUE(s.acceptEnabled);

  // Back in again: the earlier removals are undone, nothing is added.
  s.add({1, 2}, lists, false);
  // Adding the same two back cancels both removals instead of counting two additions.
  EXPECT_EQ(s.removedCount, 0);
  EXPECT_EQ(s.addedCount, 0);
  // An empty removal moves no row. With nothing pending, acceptEnabled and highlight read false.
  s.remove({}, lists, false);
  EXPECT_FALSE(s.acceptEnabled);
  EXPECT_FALSE(s.highlight);
  // The booked ids stay in deselected1 although their removals were undone.
  EXPECT_EQ(lists.deselected1.size(), 2u);

  // A red animal moved in stays red; moved out it is red there only if it was.
  s.add({0}, lists, false);
  // Index 0 of out is the red animal 9.
  EXPECT_EQ(s.current.back().colour, RowColour::Red);
  EXPECT_EQ(lists.addedIDs, (TextList{"9"}));
  // After the earlier add, the current rows are 101, 104, 102 and 103; adding 9 makes 5. The out
  // list is then empty.
  EXPECT_EQ(s.curPopCaption(), "Current Population (Size = 5)");
  EXPECT_EQ(s.unselectedCaption(), "Unselected Individuals (0)");
}

TEST(SelectionScreen, RemovingANewAnimalTakesItOutOfTheAdditions) {
  SelectionScreen s;
  GenesLists lists;
  s.startPending(lists);
  s.current = {row("101")};
  // addToGrid appends a blue row and cuts the location to nine characters. appendPending books H1
  // as an addition and counts it.
  SelectionScreen::addToGrid(s.current, "N", "H1", "M", "0", "ZOO-LONG-NAME");
  appendPending(lists.addedIDs, s.addedCount, "H1");
  EXPECT_EQ(s.current[1].colour, RowColour::Blue);
  EXPECT_EQ(s.current[1].location, "ZOO-LONG-");
  // Removing an animal that was just created undoes its addition. No id is left in addedIDs or
  // deselected1, only a single empty entry.
  s.remove({1}, lists, false);
  EXPECT_EQ(s.addedCount, 0);
  EXPECT_EQ(lists.addedIDs, (TextList{""}));
  EXPECT_EQ(lists.deselected1, (TextList{""}));
  // Shown in the default colour among the unselected.
  EXPECT_EQ(s.out[0].colour, RowColour::Default);
  // With false, idsText joins the ids in out, each followed by a tab.
  EXPECT_EQ(s.idsText(false), "H1\t");
}

// Columns 0 to 3 are id, sex, age and location. The id edit tried here is refused.
TEST(SelectionScreen, CellEditsAreCheckedAgainstTheBatchInputFields) {
  struct Case {
    int column;
    const char* text;
    bool taken;
    const char* message;
  } cases[] = {
      {0, "999", false, kStudbookNumberMessage},
      {1, "f", true, ""},
      {1, "X", false, "Please choose one of F, M, f, m, s or U!"},
      {2, "12", true, ""},
      {2, "abc", false, kNumberMessage},
      {2, "2.5", false, "Please enter a whole number between 0 and 200!"},
      {2, "201", false, "Please enter a whole number between 0 and 200!"},
      {2, "1234567", false, "Please enter a whole number between 0 and 200!"},
      {3, "FAR-AWAY-ZOO", true, ""},
      {3, "A;B", false, "Please enter a location without \";\" or \",\"."},
  };
  // Each case gets a fresh screen, so editedCount counts only that case's edit.
  for (const Case& c : cases) {
    SelectionScreen s;
    GenesLists lists;
    s.current = {row("101")};
    auto refused = s.editCell(true, 0, c.column, c.text, lists);
    EXPECT_EQ(!refused.has_value(), c.taken) << c.column << " " << c.text;
    if (refused) {
      EXPECT_EQ(*refused, c.message);
    }
    EXPECT_EQ(s.editedCount, c.taken ? 1 : 0) << c.text;
    // Whether the edit is taken or refused, the id stays 101.
    EXPECT_EQ(s.current[0].id, "101");
  }
  SelectionScreen s;
  GenesLists lists;
  s.current = {row("101")};
  // A taken location is cut to nine characters. Each taken edit appends the row's id, so two edits
  // of 101 book it twice.
  s.editCell(true, 0, 3, "FAR-AWAY-ZOO", lists);
  EXPECT_EQ(s.current[0].location, "FAR-AWAY-");
  s.editCell(true, 0, 1, "s", lists);
  EXPECT_EQ(lists.editedIDs, (TextList{"101", "101"}));
}

// ------------------------------------------------------------ creation window

TEST(CreateIndividual, EntryChecks) {
  // In these cases an id loses its surrounding blanks and is cut to five characters, and a
  // location is cut to nine. An age must be a whole number from 0 to 100, and an empty age is
  // taken.
  struct Case {
    int column;
    const char* text;
    bool ok;
    const char* stored;
    const char* message;
  } cases[] = {
      {kColID, "ABCDEFG", true, "ABCDE", ""},
      {kColID, "  H1  ", true, "H1", ""},
      {kColSire, "A,B", false, "", "Please enter an identifier without \";\" or \",\"."},
      {kColAge, "101", false, "", "Please enter a value between 0 and 100!"},
      {kColAge, "abc", false, "", "Please enter a number!"},
      {kColAge, "100", true, "100", ""},
      {kColAge, "2.5", false, "", "Please enter a whole number!"},
      {kColAge, "", true, "", ""},
      {kColLocation, "ABCDEFGHIJK", true, "ABCDEFGHI", ""},
      {kColLocation, "A;B", false, "", "Please enter a location without \";\" or \",\"."},
      {kColSex, "Female", true, "Female", ""},
      {kColLiving, "Maybe", false, "", "Please choose Alive or Dead!"},
  };
  for (const Case& c : cases) {
    // On success r.text is what the cell stores; on refusal r.message is the text shown.
    CellCheck r = checkEntry(c.column, c.text);
    EXPECT_EQ(r.ok, c.ok) << c.column << " " << c.text;
    if (r.ok) {
      EXPECT_EQ(r.text, c.stored) << c.text;
    } else {
      EXPECT_EQ(r.message, c.message) << c.text;
    }
  }
}

// Birth and death years take every whole year from 0 (not known) to the
// largest the batch input's year fields hold, however far from the
// calculation year; only a year beyond that is refused, saying which is the
// largest. The calculation year of these cells was 2025, a century either
// side of it the old bounds.
TEST(CreateIndividual, YearsTakeEveryYearTheBatchInputHolds) {
  // kMaxYear is the largest year the batch input's year fields hold, and the refusal message names
  // it.
  const std::string largest = std::to_string(kMaxYear);
  const std::string tooLarge = "Please enter a year no greater than " + largest + "!";
  struct Case {
    std::string text;
    bool ok;
    std::string stored;   // or the message
  } cases[] = {
      {"0", true, "0"},
      {"00", true, "0"},
      {"1924", true, "1924"},
      {"1925", true, "1925"},
      {"2125", true, "2125"},
      {"2126", true, "2126"},
      {"1", true, "1"},
      {largest, true, largest},
      {std::to_string(kMaxYear + 1), false, tooLarge},
      {"99999999", false, tooLarge},
      {"1e30", false, tooLarge},
      {"-1", false, "Please enter a value grater than 0!"},
      {"-40000", false, "Please enter a value grater than 0!"},
      {"1990.5", false, "Please enter a whole number!"},
      {"soon", false, "Please enter a number!"},
      {"", true, ""},
  };
  // Both year columns share the same checks. A year in exponent form is refused as too large, not
  // as a fraction.
  for (int column : {kColBirth, kColDeath})
    for (const Case& c : cases) {
      const CellCheck r = checkEntry(column, c.text);
      EXPECT_EQ(r.ok, c.ok) << column << " " << c.text;
      // The expected value is compared with the text when the entry is taken and with the message
      // when it is refused.
      EXPECT_EQ(r.ok ? r.text : r.message, c.stored) << column << " " << c.text;
    }
}

TEST(CreateIndividual, ParentsMoveAboveOffspringAndCreatedRowsStay) {
  CreationGrid g;
  g.rows[0] = entry("OLD", "", "");
  g.rows[0].created = true;
  g.rows[1] = entry("KID", "", "MUM");
  g.rows[2] = entry("X", "", "");
  g.rows[3] = entry("MUM", "DAD", "");
  g.rows[4] = entry("DAD", "", "");
  // Created rows keep their place at the top. The rest are reordered so that each parent comes
  // before the rows naming it: DAD before MUM, and MUM before KID. The unrelated X follows them.
  ASSERT_TRUE(g.orderParentsFirst());
  EXPECT_EQ(g.rows[0].cells[kColID], "OLD");
  EXPECT_TRUE(g.rows[0].created);
  std::vector<std::string> order;
  for (int i = 1; i < 5; ++i) order.push_back(g.rows[size_t(i)].cells[kColID]);
  EXPECT_EQ(order, (std::vector<std::string>{"DAD", "MUM", "KID", "X"}));

  CreationGrid loop;
  loop.rows[0] = entry("A", "B", "");
  loop.rows[1] = entry("B", "A", "");
  // A sire–dam cycle cannot be put in order, so orderParentsFirst returns false.
  EXPECT_FALSE(loop.orderParentsFirst());
}

TEST(CreateIndividual, CreateFillsDefaultsAndRefusesClashes) {
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "lor", "", {2005, 6, 1}};
  SelectionScreen s;
  GenesLists lists;
  s.startPending(lists);
  CreationGrid g;
  g.rows[0] = entry("H1", "AB", "", "1990");
  g.rows[1] = entry("H2", "", "", "1990");
  g.rows[1].cells[kColDeath] = "2000";
  g.rows[2] = entry("H3", "", "", "");
  g.rows[3] = entry(" 1 01", "", "", "2000");   // the studbook's "101", blanks and case aside
  g.rows[4] = entry("h1", "", "", "2000");      // the new H1, case aside
  // Of the five rows, only H1 and H2 are created. H3 has no birth year, " 1 01" clashes with 101
  // and h1 clashes with the new H1, which gives the three messages.
  CreateResult r = createIndividuals(g, s, lists, idKeys({"   101", "102"}), p, false);
  EXPECT_EQ(r.created, 2);
  ASSERT_EQ(r.messages.size(), 3u);
  EXPECT_EQ(r.messages[0], kBirthYearMissing);
  EXPECT_NE(r.messages[1].find("already used"), std::string::npos);
  EXPECT_TRUE(r.hideWindow);
  const auto& h1 = g.rows[0].cells;
  // Parent ids get three leading blanks, and an empty parent becomes UNK.
  EXPECT_EQ(h1[kColSire], "   AB");
  EXPECT_EQ(h1[kColDam], "   UNK");
  EXPECT_EQ(h1[kColSex], "Unknown");
  EXPECT_EQ(h1[kColLiving], "Alive");
  // For a living animal the age is the calculation year minus the birth year: 2005 - 1990 = 15.
  // For H2, dead in 2000, it is 2000 - 1990 = 10.
  EXPECT_EQ(h1[kColAge], "15");
  EXPECT_EQ(h1[kColDeath], "0");
  EXPECT_EQ(h1[kColLocation], "UNKNOWN");
  EXPECT_EQ(g.rows[1].cells[kColAge], "10");
  EXPECT_EQ(lists.addedIDs, (TextList{"H1", "H2"}));
  // New animals go into current as blue rows, with the sex letter U for Unknown.
  EXPECT_EQ(s.createdCount, 2);
  ASSERT_EQ(s.current.size(), 2u);
  EXPECT_EQ(s.current[0].sex, "U");
  EXPECT_EQ(s.current[0].colour, RowColour::Blue);
  // One empty row more for each animal created; a second Create creates nothing again.
  EXPECT_EQ(g.rows.size(), size_t(kCreateEntryRows + 2));
  CreateResult again = createIndividuals(g, s, lists, idKeys({"   101", "102"}), p, false);
  EXPECT_EQ(again.created, 0);
  EXPECT_EQ(s.createdCount, 2);
}

// The years at either end of what the cells take are created as the cell
// check takes them and written into the batch input as typed: a birth year
// of 0 (not known) with the oldest age the years can give, the largest year
// as birth and death year with age 0. The selection reads the file back.
TEST(CreateIndividual, YearsAtEitherEndAreCreatedWrittenAndReadBack) {
  const std::string largest = std::to_string(kMaxYear);
  struct Case {
    std::string birth, death;
    int age;
    std::string line;
  } cases[] = {
      {"0", "", 100, "H0;   UNK;   UNK;5;T;F;5;0;0;100;0;0;UNKNOWN;UNK   ;    "},
      {largest, largest, 0, "H0;   UNK;   UNK;5;T;F;5;0;0;0;" + largest + ";" + largest + ";UNKNOWN;UNK   ;    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birth);
    kwtest::TempDir dir;
    dir.write("lor.tmp", kBatch);
    GenesProject p{dir.path(), "lor", "", {2025, 12, 31}};
    SelectionScreen s;
    GenesModel m;
    s.startPending(m.lists);
    s.current = {row("101"), row("102"), row("103"), row("104")};
    CreationGrid g;
    g.rows[0] = entry("H0", "", "", "");
    for (int column : {kColBirth, kColDeath}) {
      // Each year goes through checkEntry first, so the grid holds what the cell would store.
      const CellCheck year = checkEntry(column, column == kColBirth ? c.birth : c.death);
      ASSERT_TRUE(year.ok) << year.message;
      g.rows[0].cells[size_t(column)] = year.text;
    }
    ASSERT_EQ(createIndividuals(g, s, m.lists, {}, p, false).created, 1);
    // A birth year of 0 gives 100, the oldest age the cell takes. The largest year used as both
    // birth and death year gives 0.
    EXPECT_EQ(g.rows[0].cells[kColAge], std::to_string(c.age));

    AcceptOutcome o = acceptSelection(p, "lor", s, g, m);
    ASSERT_TRUE(o.ok) << o.message;
    auto lines = *textio::readLines(p.file(".tmp"));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[6], c.line);
    SelectionLists back;
    std::string error;
    // Reading back shows that the written age passes the 0 to 200 check of readSelectionData.
    ASSERT_TRUE(readSelectionData(p, "lor", back, &error)) << error;
    ASSERT_FALSE(back.current.empty());
    EXPECT_EQ(back.current.back().id, "H0");
    EXPECT_EQ(back.current.back().age, c.age);
  }
}

TEST(CreateIndividual, WithoutGeneticDataEarlierAnimalsSurviveTheNextCreate) {
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "lor", "", {2005, 6, 1}};
  SelectionScreen s;
  GenesModel m;
  CreationGrid g;
  g.rows[0] = entry("H1", "", "", "2000");
  createIndividuals(g, s, m.lists, {}, p, true);
  // With the last argument true, the first create writes a batch input holding only the two
  // headers and a count of 0.
  EXPECT_EQ(kwtest::readBytes(p.file(".tmp")), "Analysis date: 01/06/2005\r\nNumber of animals:     0\r\n");
  // The first group accepted, a second one created: the file keeps the first.
  ASSERT_TRUE(acceptSelection(p, "lor", s, g, m).ok);
  const std::string accepted = kwtest::readBytes(p.file(".tmp"));
  ASSERT_NE(accepted.find("H1;"), std::string::npos);
  CreationGrid g2;
  g2.rows[0] = entry("H2", "", "", "2001");
  createIndividuals(g2, s, m.lists, {}, p, true);
  // The second create leaves the accepted file untouched.
  EXPECT_EQ(kwtest::readBytes(p.file(".tmp")), accepted);
}

// ------------------------------------------------------------ accepting

TEST(AcceptSelection, NothingPendingLeavesTheFileAlone) {
  kwtest::TempDir dir;
  dir.write("lor.tmp", kBatch);
  GenesProject p{dir.path(), "lor", "", {2025, 12, 31}};
  SelectionScreen s;
  GenesModel m;
  s.current = {row("101"), row("102"), row("104")};
  s.chkSelect = false;
  // With chkSelect false and nothing pending, accepting writes nothing. nAdjust becomes the number
  // of current rows, 3.
  AcceptOutcome o = acceptSelection(p, "lor", s, CreationGrid{}, m);
  EXPECT_TRUE(o.ok);
  EXPECT_FALSE(o.rewritten);
  EXPECT_EQ(m.nAdjust, 3);
  EXPECT_FALSE(m.selectionFlag);
  EXPECT_EQ(kwtest::readBytes(p.file(".tmp")), kBatch);

  s.current.clear();
  // An empty current population is refused.
  o = acceptSelection(p, "lor", s, CreationGrid{}, m);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, kAllUnselectedMessage);
}

TEST(AcceptSelection, RewritesFlagsEditsAndNewAnimalsParentsFirst) {
  kwtest::TempDir dir;
  dir.write("lor.tmp", kBatch);
  GenesProject p{dir.path(), "lor", "", {2025, 12, 31}};
  SelectionScreen s;
  GenesModel m;
  s.startPending(m.lists);
  s.current = {row("101"), row("102"), row("104")};
  s.out = {row("103", RowColour::Red)};
  s.remove({0}, m.lists, false);          // 101 out
  s.add({0}, m.lists, false);             // 103 in
  s.editCell(true, 1, 1, "f", m.lists);   // 104 is now row 1: sex f
  s.editCell(true, 1, 2, "7", m.lists);

  // The offspring is created before its hypothetical sire.
  CreationGrid g;
  // KID names DAD, which is created only by the next call, in the empty row added below the first
  // entries.
  g.rows[0] = entry("KID", "DAD", "102", "2024");
  ASSERT_EQ(createIndividuals(g, s, m.lists, {}, p, false).created, 1);
  g.rows[kCreateEntryRows] = entry("DAD", "", "", "2015");
  g.rows[kCreateEntryRows].cells[kColSex] = "Male";
  g.rows[kCreateEntryRows].cells[kColLiving] = "Dead";
  ASSERT_EQ(createIndividuals(g, s, m.lists, {}, p, false).created, 1);

  AcceptOutcome o = acceptSelection(p, "lor", s, g, m);
  ASSERT_TRUE(o.ok) << o.message;
  // The value written counts the two new animals.
  EXPECT_EQ(o.written, 2);
  auto lines = *textio::readLines(p.file(".tmp"));
  ASSERT_GE(lines.size(), 8u);
  // The count rises from 4 to 6 with the two new animals, while removing 101 only changes its
  // flag.
  EXPECT_EQ(lines[1], "Number of animals:     6 ");
  // A changed line loses the blanks in its id and parent fields and its trailing field. Here 101
  // now carries F for not selected.
  EXPECT_EQ(lines[2], "101;WILD;WILD;1;F;F;1;0;0;16;2010;0;ZOO-A    ;UNK   ;");
  // Lines with nothing to change are copied as they were.
  EXPECT_EQ(lines[3], "   102;  WILD;  WILD;0;T;F;2;0;0;3;2022;0;ZOO-B    ;UNK   ;   ");
  EXPECT_EQ(lines[4], "103;WILD;WILD;5;T;F;3;0;0;4;2021;0;ZOO-C    ;UNK   ;");
  EXPECT_EQ(lines[5], "104;101;102;7;T;F;4;1;2;7;2024;0;ZOO      ;UNK   ;");
  // The sire first, then its offspring naming it on an earlier line.
  EXPECT_EQ(lines[6], "DAD;   UNK;   UNK;1;T;T;5;0;0;10;2015;0;UNKNOWN;UNK   ;    ");
  // KID is number 6 and names DAD by number 5 and 102 by number 2. DAD is written as male and
  // dead, aged 2025 - 2015 = 10.
  EXPECT_EQ(lines[7], "KID;  DAD;  102;5;T;F;6;5;2;1;2024;0;UNKNOWN;UNK   ;    ");
  // 102, 103, 104 and the living KID.
  EXPECT_EQ(m.nAdjust, 4);
  EXPECT_TRUE(m.selectionFlag);
  // Accepting clears the pending additions and every change count.
  EXPECT_EQ(m.lists.addedIDs, (TextList{""}));
  EXPECT_EQ(s.addedCount + s.removedCount + s.editedCount, 0);
}

// New animals that would take the batch input past the engine's 32000
// animals are refused before any run, in the engine's words: the file stays
// as it was and the new animals stay pending, to be accepted once some are
// taken out again.
TEST(AcceptSelection, NewAnimalsPastTheEnginesLimitAreRefusedAndStayPending) {
  // 31998 + 2 reaches exactly 32000 and is taken; 31999 + 2 = 32001 is refused.
  for (const int before : {31998, 31999}) {
    SCOPED_TRACE(before);
    kwtest::TempDir dir;
    std::string batch = kBatch;
    // Swaps the 22-character count text for the chosen count, keeping the four animal lines.
    batch.replace(batch.find("Number of animals:   4"), 22, "Number of animals: " + std::to_string(before));
    dir.write("lor.tmp", batch);
    GenesProject p{dir.path(), "lor", "", {2025, 12, 31}};
    SelectionScreen s;
    GenesModel m;
    s.startPending(m.lists);
    s.current = {row("101"), row("102"), row("104")};
    CreationGrid g;
    g.rows[0] = entry("NEW1", "", "", "2024");
    g.rows[1] = entry("NEW2", "", "", "2024");
    ASSERT_EQ(createIndividuals(g, s, m.lists, {}, p, false).created, 2);
    const TextList added = m.lists.addedIDs;

    AcceptOutcome o = acceptSelection(p, "lor", s, g, m);
    if (before + 2 <= 32000) {
      ASSERT_TRUE(o.ok) << o.message;
      EXPECT_NE(kwtest::readBytes(p.file(".tmp")).find("Number of animals: 32000"), std::string::npos);
      continue;
    }
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "Error: Cannot analyse 32001 animals: the data file's count must be 1 to 32000.");
    // On refusal the file is unchanged byte for byte, and the additions stay booked.
    EXPECT_EQ(kwtest::readBytes(p.file(".tmp")), batch);
    EXPECT_EQ(m.lists.addedIDs, added);
    EXPECT_EQ(s.addedCount, 2);
  }
}

TEST(AcceptSelection, SexCodes) {
  // These letters map back to the same codes that sexLetter turns into letters. The creation
  // window's choices map to the same codes.
  const std::pair<const char*, int> letters[] = {{"F", 0}, {"M", 1}, {"s", 2}, {"m", 6}, {"f", 7}, {"U", 5}};
  for (auto [l, c] : letters) EXPECT_EQ(sexCodeOfLetter(l), c) << l;
  EXPECT_EQ(sexCodeOfChoice("Male"), 1);
  EXPECT_EQ(sexCodeOfChoice("Female"), 0);
  EXPECT_EQ(sexCodeOfChoice("Unknown"), 5);
}
