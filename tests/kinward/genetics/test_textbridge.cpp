#include <gtest/gtest.h>

#include "genetics/GenesRecords.h"
#include "genetics/TextBridge.h"

using namespace genetics;

namespace {
// The shape of the library's answer type (kinlib.h's KinlibText).
struct Answer {
  const char* text;
  int32_t length;
};
}  // namespace

TEST(TextBridge, CodesAreOnePerCharacterInOrder) {
  EXPECT_EQ(StrToCodes("L=1"), (CharCodes{76, 61, 49}));
  // Bytes above 127 are codes 128..255, not negative numbers.
  EXPECT_EQ(StrToCodes("\xE9"), (CharCodes{233}));
  EXPECT_TRUE(StrToCodes("").empty());
  EXPECT_EQ(CodesToCText(StrToCodes("okapi \xE9")), "okapi \xE9");
  // The library sees the low byte of each element.
  EXPECT_EQ(CodesToCText(CharCodes{0x141, 0x42}), "AB");
}

TEST(TextBridge, AnswerKeepsEveryByte) {
  const char answer[] = "Results: 0.1250;0.9500;0.9400";
  std::string s = CodesToStr(answer, sizeof answer - 1);
  EXPECT_EQ(s, "Results: 0.1250;0.9500;0.9400");
  // A zero inside the answer is a character too: k bytes give k characters.
  const unsigned char withZero[] = {'E', 'r', 0, 'r'};
  std::string z = CodesToStr(std::span<const unsigned char>(withZero, 4));
  ASSERT_EQ(z.size(), 4u);
  EXPECT_EQ(z[2], '\0');
  EXPECT_EQ(CodesToStr(nullptr, 5), "");
  Answer t{"Error: Cannot find parent,\0junk", 26};
  EXPECT_EQ(CodesToStr(t), "Error: Cannot find parent,");
  EXPECT_EQ(CodesToStr(Answer{"x", -1}), "");
}

TEST(GenesRecords, ListsAreNeverWithoutElements) {
  GenesLists l;
  l.pairIDs = {"101", "102"};
  l.pairOffspring = {2, 0};
  l.cullIDs = {"7"};
  l.addedIDs = {"a", "b"};
  l.deselected3 = {"x"};
  l.emptyDecisions();
  l.emptyPending();
  l.emptyDeselected();
  for (const TextList* t : {&l.pairIDs, &l.cullIDs, &l.addedIDs, &l.removedIDs, &l.editedIDs,
                            &l.deselected1, &l.deselected2, &l.deselected3, &l.deselected4})
    EXPECT_EQ(*t, TextList{""});
  EXPECT_EQ(l.pairOffspring, IntList{0});
  EXPECT_EQ(GenesWindowState{}.fokeN, -1.0);
}
