// The animal information pop-up's two lines, from a small table of animals.
#include <gtest/gtest.h>

#include "pairing/MatingInfo.h"

using genetics::IndividualRec;
using pairing::matingInfo;

namespace {

IndividualRec animal(const std::string& id, float mk) {
  IndividualRec a;
  a.ID = id;
  a.Sire = "WILD";
  a.Dam = "12";
  a.MK = mk;
  return a;
}

// The loader's shape: an empty slot before and after the animals.
std::vector<IndividualRec> table(std::vector<IndividualRec> animals) {
  animals.insert(animals.begin(), IndividualRec{});
  animals.push_back(IndividualRec{});
  return animals;
}

}  // namespace

TEST(MatingInfo, LinesOfOneAnimal) {
  IndividualRec a = animal("788", 0.0625f);
  a.Vx = 1;
  a.Known = 0.5f;
  a.FOKE = 3.14159f;
  a.F = 0.125f;
  a.KV = 0.0301f;
  a.GUAll = 0.25f;
  a.GUDesc = 0.5f;
  a.PrLoss = 0.75f;
  const auto info = matingInfo(table({animal("1", 0.25f), a}), "788");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->caption, "Info For Animal 788");
  EXPECT_EQ(info->line1, "ID = 788;  Sire = WILD;  Dam = 12;  Vx = 1.00;  % Known = 50.0; FOKE = 3.14; mk = 0.0625");
  EXPECT_EQ(info->line2,
            "F = 0.1250;  kv = 0.0301;  GU(all) = 0.2500;  GU(desc.) = 0.5000;  P(Lost) = 0.7500;  Rel mk = 0.2500");
}

// Rel mk is the animal's share of the table's largest MK, and is left out
// when no MK is above 0; an ID without a record (also an empty one) shows
// nothing.
TEST(MatingInfo, RelativeMeanKinshipAndMissingAnimals) {
  struct Case {
    std::vector<float> mks;   // the table's animals "1", "2", ...
    std::string id;
    std::string tail;         // how line 2 ends; "" when nothing is shown
  };
  const std::vector<Case> cases = {
      {{0.25f, 0.5f}, "2", ";  P(Lost) = 0.0000;  Rel mk = 1.0000"},
      {{0.25f, 0.5f}, "1", ";  P(Lost) = 0.0000;  Rel mk = 0.5000"},
      {{0.0f, 0.0f}, "1", ";  P(Lost) = 0.0000"},
      {{-0.1f, 0.0f}, "1", ";  P(Lost) = 0.0000"},
      {{0.0f, 0.2f}, "1", ";  P(Lost) = 0.0000;  Rel mk = 0.0000"},
      {{0.25f}, "3", ""},
      {{0.25f}, " 1", ""},
      {{0.25f}, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<IndividualRec> animals;
    for (size_t i = 0; i < c.mks.size(); ++i) animals.push_back(animal(std::to_string(i + 1), c.mks[i]));
    const auto info = matingInfo(table(animals), c.id);
    if (c.tail.empty()) {
      EXPECT_FALSE(info) << "'" << c.id << "'";
      continue;
    }
    ASSERT_TRUE(info) << c.id;
    const std::string& l = info->line2;
    EXPECT_EQ(l.substr(l.size() - std::min(l.size(), c.tail.size())), c.tail) << l;
    EXPECT_EQ(l.find("Rel mk") == std::string::npos, c.tail.find("Rel mk") == std::string::npos) << l;
  }
}

// FOKE: two decimals at most, halves to the even neighbour, no trailing zeros.
TEST(MatingInfo, FokeIsRoundedAndWrittenPlain) {
  const std::vector<std::pair<float, std::string>> cases = {
      {3.14159f, "3.14"}, {2.5f, "2.5"}, {3.0f, "3"}, {0.0f, "0"}, {0.125f, "0.12"},
      {0.375f, "0.38"},   {12.999f, "13"}, {-1.5f, "-1.5"}, {-0.001f, "0"},
  };
  for (const auto& [foke, text] : cases) EXPECT_EQ(pairing::roundedPlain(foke), text) << foke;
}
