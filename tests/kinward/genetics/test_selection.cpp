/*
 * Tests how the selection lists are read from a project's batch input file, its name plus .tmp in
 * the project folder. Sex codes become display letters, living animals are split into the current
 * population and those left out, and a missing or malformed file is reported through the error
 * string.
 */
#include <gtest/gtest.h>

#include "genetics/SelectionLists.h"
#include "testsupport.h"

using namespace genetics;

namespace {

// Two header lines come first, then one line per animal with its fields split on semicolons. As
// the tests below read them, the fifth field is the selection flag and the sixth the dead flag, in
// either case. The tenth field is the age and the thirteenth the location.
const char* kBatch =
    "Analysis date: 31/12/2025\r\n"
    "Number of animals:   7\r\n"
    "   101;  WILD;  WILD;1;T;F;1;0;0;16;2010;0;ZOO-A    ;UNK   ;   \r\n"
    "   102;  WILD;  WILD;0;t;f;2;0;0;3;2022;0;ZOO-B    ;UNK   ;   \r\n"
    "   103;  WILD;  WILD;5;F;F;3;0;0;4;2021;0;ZOO-C    ;UNK   ;   \r\n"
    "   104;  WILD;  WILD;1;F;t;4;0;0;9;2001;2010;ZOO-A    ;UNK   ;   \r\n"
    "   105;  WILD;  WILD;7;T;T;5;0;0;2;2000;2002;ZOO-A    ;UNK   ;   \r\n"
    "  105P;   UNK;   UNK;1;F;T;6;0;0;0;0;0;UNKNOWN  ;UNK   ;Pseudo-founder\r\n"
    "   106;  WILD;  WILD;2;x;F;7;0;0;1;2024;0;ZOO-D    ;UNK   ;   \r\n";

}  // namespace

TEST(SelectionLists, SexLetters) {
  struct {
    const char* code;
    const char* letter;
  } cases[] = {{"0", "F"}, {"1", "M"}, {"2", "s"}, {"3", "s"}, {"6", "m"},
               {"7", "f"}, {"5", "U"}, {"4", "U"}, {"", "U"},  {"M", "U"}};
  // Codes outside the table fall back to U, and so do empty text and a letter.
  for (auto c : cases) EXPECT_STREQ(sexLetter(c.code), c.letter) << c.code;
}

TEST(SelectionLists, CurrentAndLeftOut) {
  kwtest::TempDir dir;
  dir.write("okapi.tmp", kBatch);
  GenesProject p{dir.path(), "okapi", "", {2025, 12, 31}};
  SelectionLists lists;
  std::string err;
  ASSERT_TRUE(readSelectionData(p, "okapi", lists, &err)) << err;
  ASSERT_EQ(lists.current.size(), 2u);
  EXPECT_EQ(lists.current[0].id, "101");
  EXPECT_EQ(lists.current[0].sex, "M");
  EXPECT_EQ(lists.current[0].age, 16);
  EXPECT_EQ(lists.current[0].location, "ZOO-A");
  // Selected "t" with dead "f" is current and not red.
  EXPECT_EQ(lists.current[1].id, "102");
  EXPECT_FALSE(lists.current[0].notSelected);
  EXPECT_FALSE(lists.current[1].notSelected);
  // Not selected and living: left out, in red; "F" with dead "t", dead animals
  // and pseudo-founders are in neither list.
  ASSERT_EQ(lists.out.size(), 2u);
  EXPECT_EQ(lists.out[0].id, "103");
  EXPECT_EQ(lists.out[0].sex, "U");
  EXPECT_EQ(lists.out[1].id, "106");
  EXPECT_EQ(lists.out[1].sex, "s");
  EXPECT_TRUE(lists.out[0].notSelected && lists.out[1].notSelected);

  // Reading again gives the same lists, not twice the rows.
  SelectionLists again = lists;
  // Here again starts as a copy of lists that are already filled. Equal sizes show that
  // readSelectionData clears both lists before it fills them.
  ASSERT_TRUE(readSelectionData(p, "okapi", again, &err));
  EXPECT_EQ(again.current.size(), 2u);
  EXPECT_EQ(again.out.size(), 2u);
}

TEST(SelectionLists, MissingOrDamagedFileIsReported) {
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "okapi", "", {2025, 12, 31}};
  SelectionLists lists;
  // The rows loaded here show that a failed read still empties the lists.
  lists.current.resize(3);
  std::string err;
  EXPECT_FALSE(readSelectionData(p, "okapi", lists, &err));
  EXPECT_TRUE(lists.current.empty());
  // The age later indexes the age tables: one outside 0 to 200 is refused.
  for (const char* age : {"201", "-1", "x"}) {
    dir.write("okapi.tmp", std::string("h1\r\nh2\r\n   101;  WILD;  WILD;1;T;F;1;0;0;") + age +
                               ";2010;0;ZOO-A    ;UNK   ;   \r\n");
    err.clear();
    EXPECT_FALSE(readSelectionData(p, "okapi", lists, &err)) << age;
    EXPECT_NE(err.find("not a whole number from 0 to 200"), std::string::npos) << err;
  }
  // These nine fields stop just before the age, so the line is refused as having too few fields.
  dir.write("okapi.tmp", "h1\r\nh2\r\n   101;  WILD;  WILD;1;T;F;1;0;0\r\n");
  EXPECT_FALSE(readSelectionData(p, "okapi", lists, &err));
  EXPECT_NE(err.find("too few fields"), std::string::npos);
}
