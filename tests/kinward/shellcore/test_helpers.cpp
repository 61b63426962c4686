// The common helpers' edge behaviour, on which their callers rely.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "shell/Helpers.h"
#include "testsupport.h"

using namespace kw;

// Bytes asked of the allocator, so that a test can bound the work a call
// does without timing it.
namespace {
std::atomic<std::size_t> allocatedBytes{0};
}  // namespace

// Every allocation in the test program passes through here, gtest's own included, so a test
// measures only the difference between two reads taken around one call. A zero-byte request is
// served with malloc(1), because malloc(0) may return null and that would be taken for an
// exhausted heap and throw.
void* operator new(std::size_t n) {
  allocatedBytes += n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms release with free, which pairs with the malloc in the replacement new above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// A path counts as a file only when it names something with a length greater than zero, so an
// empty file, the empty path and a folder all fail FileExists. FolderExists must also leave the
// working directory as it was, which is checked by comparing getcwd before and after.
TEST(Helpers, FileAndFolderTests) {
  kwtest::TempDir dir;
  std::string full = dir.write("full.txt", "x");
  std::string empty = dir.write("empty.txt", "");
  EXPECT_TRUE(FileExists(full));
  EXPECT_FALSE(FileExists(empty));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(dir.file("missing.txt")));
  EXPECT_FALSE(FileExists(dir.path()));   // a folder has no length
  EXPECT_TRUE(FolderExists(dir.path()));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FolderExists(full));
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  FolderExists(dir.path());
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after) << "testing a folder must not change the current directory";
}

// The home folder is searched before the volumes, in list order. The first call finds only volB's
// folder; once home holds one too, home wins. A missing or empty name gives the text "NONE", not
// an empty string.
TEST(Helpers, FindFolderLooksInHomeThenVolumes) {
  kwtest::TempDir home, volA, volB;
  ::mkdir((volB.path() + "/studline").c_str(), 0755);
  std::vector<std::string> volumes{volA.path(), volB.path()};
  EXPECT_EQ(FindFolder("studline", home.path(), volumes), volB.path() + "/studline");
  ::mkdir((home.path() + "/studline").c_str(), 0755);
  EXPECT_EQ(FindFolder("studline", home.path(), volumes), home.path() + "/studline");
  EXPECT_EQ(FindFolder("nowhere", home.path(), volumes), "NONE");
  EXPECT_EQ(FindFolder("", home.path(), volumes), "NONE");
  EXPECT_EQ(FindFolderVolume("studline", {}), "NONE");
}

// The last path component is cut off, so a file at the root gives "", and a bare name with no
// slash throws.
TEST(Helpers, FolderOf) {
  EXPECT_EQ(FolderOf("/data/okapi/okapi.ped"), "/data/okapi");
  EXPECT_EQ(FolderOf("/okapi.ped"), "");
  EXPECT_THROW(FolderOf("okapi.ped"), std::invalid_argument);
}

// Blanks around the number are allowed, but any other leftover text, a comma as decimal mark, inf
// or nan gives 0 rather than an error.
TEST(Helpers, ToSingleAndToDouble) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5}, {"  -3 ", -3}, {".5", 0.5}, {"1e3", 1000}, {"", 0}, {"---", 0},
      {"12abc", 0}, {"1,5", 0}, {"inf", 0}, {"nan", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ToDouble(c.text), c.value) << c.text;
    EXPECT_FLOAT_EQ(ToSingle(c.text), static_cast<float>(c.value)) << c.text;
  }
  EXPECT_EQ(ToSingle("1e300"), 0.0f);  // outside single precision: no value
}

// The cases imply these rules: without keepBlanks the remaining text loses its leading blanks
// before each cut, and each cut removes one character only. So "a=1N=2" cut at "N=" drops just the
// "N", leaving "=2" as the second part.
TEST(Helpers, SplitStr) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    const char* delimiter;
    bool keepBlanks;
    V parts;
  } cases[] = {
      {"  1  2 3 ", " ", false, {"1", "2", "3"}},
      {"  1  2 3 ", " ", true, {"", "", "1", "", "2", "3"}},
      {"a=1N=2", "N=", false, {"a=1", "=2"}},      // one character removed per cut
      {"a,,b", ",", false, {"a", "", "b"}},         // adjacent delimiters give an empty part
      {"a,b,", ",", false, {"a", "b"}},             // a trailing delimiter gives none
      {"", ",", false, {}},
      {"abc", "x", false, {"abc"}},
      {"S1,D1 , S2", ",", false, {"S1", "D1 ", "S2"}},   // only the rest is trimmed, not the part
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitStr(c.text, c.delimiter, c.keepBlanks), c.parts) << "[" << c.text << "] at [" << c.delimiter << "]";
}

// A 30-day summary line of 4 MB froze the program for minutes: every cut
// copied the rest of the text. The work must grow with the text, not with
// the text times its parts; the bytes allocated while splitting stand for it
// (the list of parts, nothing per cut beyond the part itself).
TEST(Helpers, SplitStrWorkGrowsWithTheTextAlone) {
  // The text is 100000 copies of "12  ", 400000 bytes. A copy of the remaining text at each of the
  // 100000 cuts would allocate around 2e10 bytes, far above the bound of 40 bytes per text byte
  // (16 MB) checked below.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "12  ";
  const struct {
    const char* delimiter;
    std::size_t parts;
  } cases[] = {{" ", 100000}, {"  ", 100000}, {";", 1}};
  for (const auto& c : cases) {
    const std::size_t before = allocatedBytes;
    const std::vector<std::string> parts = SplitStr(text, c.delimiter, false);
    const std::size_t used = allocatedBytes - before;
    ASSERT_EQ(parts.size(), c.parts) << "[" << c.delimiter << "]";
    EXPECT_EQ(parts.front().substr(0, 2), "12");
    EXPECT_EQ(parts.back().substr(0, 2), "12");
    EXPECT_LT(used, 40 * text.size()) << "[" << c.delimiter << "]";
  }
}

TEST(Helpers, SplitDbl) {
  EXPECT_EQ(SplitDbl(" 1 0.5  2 ", " "), (std::vector<double>{1, 0.5, 2}));
  EXPECT_EQ(SplitDbl("1;2.5", ";"), (std::vector<double>{1, 2.5}));
  EXPECT_THROW(SplitDbl("1;;2", ";"), std::invalid_argument);
  EXPECT_THROW(SplitDbl("1;x", ";"), std::invalid_argument);
}

// A list of one element is never emptied: it becomes a single zero or "" whatever the index, even
// 9. Longer lists throw when the index is out of range. The loops take each case by copy so that
// the call can change its list.
TEST(Helpers, RemoveFromLists) {
  using I = std::vector<std::int16_t>;
  using S = std::vector<std::string>;
  struct IntCase {
    I list;
    int index;
    I after;
  } ints[] = {
      {{5, 6, 7}, 1, {5, 7}}, {{5, 6, 7}, 2, {5, 6}}, {{5}, 0, {0}}, {{5}, 9, {0}},   // whatever the index
  };
  for (auto c : ints) {
    RemoveInt(c.list, c.index);
    EXPECT_EQ(c.list, c.after);
  }
  I none;
  EXPECT_THROW(RemoveInt(none, 0), std::out_of_range);
  I three{1, 2, 3};
  EXPECT_THROW(RemoveInt(three, 3), std::out_of_range);
  S s{"a", "b"};
  RemoveStr(s, 0);
  EXPECT_EQ(s, S{"b"});
  RemoveStr(s, 4);
  EXPECT_EQ(s, S{""});

  struct ValueCase {
    S list;
    const char* value;
    bool found;
    S after;
  } values[] = {
      {{"x"}, "x", true, {""}},
      {{"a", "b", "a"}, "a", true, {"b", "a"}},
      {{"a", "b"}, "A", false, {"a", "b"}},   // case-sensitive
      {{}, "a", false, {}},
  };
  // Only the first match is removed, and the comparison is case-sensitive.
  for (auto c : values) {
    EXPECT_EQ(RemoveStrValue(c.list, c.value), c.found) << c.value;
    EXPECT_EQ(c.list, c.after);
  }

  struct Rec {
    std::string ID;
    float MK = 0;
  };
  std::vector<Rec> recs{{"A1", 1}, {"B2", 2}};
  // Removing the last record leaves one record with its fields reset rather than an empty list.
  EXPECT_TRUE(RemoveIndividual(recs, "A1"));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_TRUE(RemoveIndividual(recs, "B2"));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].ID, "");
  EXPECT_EQ(recs[0].MK, 0);
  EXPECT_FALSE(RemoveIndividual(recs, "C3"));
}

// The size given is the highest index, not the count: {"a","b"} at 3 becomes four entries padded
// with "", at 0 one entry, and at -1 an empty list.
TEST(Helpers, RedimAndSwap) {
  EXPECT_EQ(RedimStr({"a", "b"}, 3), (std::vector<std::string>{"a", "b", "", ""}));
  EXPECT_EQ(RedimStr({"a", "b"}, 0), (std::vector<std::string>{"a"}));
  EXPECT_EQ(RedimInt({}, 1), (std::vector<std::int16_t>{0, 0}));
  EXPECT_TRUE(RedimInt({4}, -1).empty());
  std::vector<std::string> v{"a", "b", "c"};
  SwapItems(v, 0, 2);
  EXPECT_EQ(v, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_THROW(SwapItems(v, 0, 3), std::out_of_range);
}

TEST(Helpers, GridSortDecisions) {
  struct Case {
    const char* tag;
    SortOrder order;
    const char* newTag;
  } tags[] = {{"0", SortOrder::Ascending, "1"}, {"1", SortOrder::Descending, "2"},
              {"2", SortOrder::Ascending, "1"}, {"", SortOrder::Ascending, "1"}};
  // Tags "0", "2" and "" all give Ascending with new tag "1", and tag "1" gives Descending with
  // new tag "2", so repeated clicks alternate.
  for (const auto& c : tags) {
    LabelSort s = SortByLabelStep(c.tag);
    EXPECT_EQ(s.order, c.order) << c.tag;
    EXPECT_EQ(s.newTag, c.newTag) << c.tag;
  }
  EXPECT_EQ(SortByLabelStatus("MK"), "Currently sorted by MK.");
  EXPECT_EQ(SortByHeaderStatus("ID"), "Currently sorted by ID");
  // The result is Descending only when the first text compares less than the second; equal texts
  // give Ascending.
  EXPECT_EQ(SortByHeaderOrder("10", "9"), SortOrder::Descending);   // "10" < "9" as text
  EXPECT_EQ(SortByHeaderOrder("9", "10"), SortOrder::Ascending);
  EXPECT_EQ(SortByHeaderOrder("a", "a"), SortOrder::Ascending);
}

TEST(Helpers, SortRowsGenerically) {
  std::vector<std::vector<std::string>> rows{{"ID", "MK"}, {"b", "10"}, {"a", "9"}, {"c", "9"}, {"d", "x"}};
  // Sorting by column 1 with the header row fixed gives 9 (a), 9 (c), 10 (b), then the non-number
  // x (d) after all numbers. Descending reverses the keys, but a and c keep their order.
  SortRows(rows, 1, SortOrder::Ascending);
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r[0]);
  // Numbers as numbers, the header row stays, equal rows keep their order.
  EXPECT_EQ(ids, (std::vector<std::string>{"ID", "a", "c", "b", "d"}));
  SortRows(rows, 1, SortOrder::Descending);
  ids.clear();
  for (const auto& r : rows) ids.push_back(r[0]);
  EXPECT_EQ(ids, (std::vector<std::string>{"ID", "d", "b", "a", "c"}));
}

TEST(Helpers, MinAndMax) {
  EXPECT_EQ(MinInt(3, 5), 3);
  EXPECT_EQ(MinInt(5, 3), 3);
  EXPECT_EQ(MinSng(2.5f, 1.5f), 1.5f);
  EXPECT_EQ(MaxSng(2.5f, 1.5f), 2.5f);
  // Equal values: MinInt gives the second, MinSng and MaxSng the first; -0
  // and +0 compare equal and tell which one came back.
  EXPECT_TRUE(std::signbit(MinSng(-0.0f, 0.0f)));
  EXPECT_TRUE(std::signbit(MaxSng(-0.0f, 0.0f)));
}

TEST(Helpers, ListAndComboBoxes) {
  std::vector<std::string> items{"apple", "Nut", "nail", "zebra"};
  // ComboHasText needs an exact, case-sensitive match.
  EXPECT_TRUE(ComboHasText("Nut", items));
  EXPECT_FALSE(ComboHasText("nut", items));
  EXPECT_TRUE(ListHasItem(items, "zebra"));
  EXPECT_FALSE(ListHasItem(items, ""));
  // Only the first letter of the text counts, matched in either case against each item's first
  // letter in list order. With no match the last index is returned; an empty text, an empty list,
  // or an empty item reached during the search throws.
  struct Case {
    const char* text;
    int index;
  } cases[] = {
      {"n...", 1},     // finds "Nut" (code minus 32) before "nail"
      {"nai", 1},
      {"N", 1},
      {"z", 3},
      {"q", 3},        // none: the last index
      {"a", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ComboMatchLetter(c.text, items), c.index) << c.text;
  EXPECT_EQ(ComboMatchLetter("n", {"nail", "Nut"}), 0);
  EXPECT_THROW(ComboMatchLetter("", items), std::invalid_argument);
  EXPECT_THROW(ComboMatchLetter("a", {}), std::invalid_argument);
  EXPECT_THROW(ComboMatchLetter("q", {"x", ""}), std::invalid_argument);
}

// For each power of ten 1, 10, …, up to 10^(width-1) that exceeds n, one zero is prepended. For 7
// at width 3, 10 and 100 exceed it, giving "007". For 0, 1 exceeds it as well, giving "0000".
TEST(Helpers, BlanksAndZeroPad) {
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(0), "");
  EXPECT_EQ(Blanks(-2), "");
  struct Case {
    std::int32_t n;
    int width;
    const char* text;
  } cases[] = {
      {7, 3, "007"}, {12, 3, "012"}, {123, 3, "123"}, {1234, 3, "1234"},
      {1, 3, "001"}, {22, 3, "022"}, {5, 0, "5"}, {10, 2, "10"},
      {0, 3, "0000"},   // every power of ten exceeds 0
  };
  for (const auto& c : cases) EXPECT_EQ(ZeroPad(c.n, c.width), c.text) << c.n << "," << c.width;
}
