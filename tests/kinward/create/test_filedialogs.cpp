// The Create Folder dialog's level-by-level creation and the demographic
// file chooser's preview.
#include <gtest/gtest.h>

#include <filesystem>

#include "create/FileDialogsModel.h"
#include "shell/Resources.h"
#include "testsupport.h"

namespace fs = std::filesystem;
using namespace creation;

namespace {

// createFolderLevels takes base by reference and walks it down each level it makes, so after a
// failure base points at the deepest folder that does exist. It returns true only if every level
// was made.
TEST(CreateFolder, LevelsAreMadeInOrderAndTheBaseFollowsThem) {
  struct Case {
    const char* typed;
    bool ok;
    std::string base;                   // relative to the data folder; "" is the data folder
    std::vector<std::string> made;      // folders that exist afterwards
  };
  // Tracing the table: "a//b" makes a, then stops at the empty second level with base at /a, so
  // the result is false. The ten-level name is still reported as a success, but only eight levels
  // are made and base stops at /1/.../8. ".." fails and leaves base unchanged.
  const std::vector<Case> cases = {
      {"a/b/c", true, "/a/b/c", {"a", "a/b", "a/b/c"}},
      {"/a", true, "/a", {"a"}},                              // one leading '/' is dropped
      {"a/", true, "/a", {"a"}},
      {"", false, "", {}},                                    // one empty level
      {"a//b", false, "/a", {"a"}},                           // the empty second level fails
      {"1/2/3/4/5/6/7/8/9/10", true, "/1/2/3/4/5/6/7/8", {"1/2/3/4/5/6/7/8"}},
      {"..", false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh temp folder per case keeps folders made by one case from turning up as existing
    // levels in the next.
    kwtest::TempDir d;
    std::string base = d.path() + "/data";
    fs::create_directory(base);
    const std::string start = base;
    EXPECT_EQ(createFolderLevels(base, c.typed), c.ok);
    EXPECT_EQ(base, start + c.base);
    for (const std::string& m : c.made) EXPECT_TRUE(fs::is_directory(start + "/" + m)) << m;
    // No case may reach a ninth level, whatever it typed.
    EXPECT_FALSE(fs::exists(start + "/1/2/3/4/5/6/7/8/9"));
  }
}

// A first level that already exists counts as a failure: nothing is made under it and base is left
// where it was.
TEST(CreateFolder, AnExistingFirstLevelMakesNothingAndAFurtherClickGoesOnBelowTheDeepest) {
  kwtest::TempDir d;
  std::string base = d.path();
  fs::create_directory(base + "/a");
  EXPECT_FALSE(createFolderLevels(base, "a/b"));
  EXPECT_EQ(base, d.path());
  EXPECT_FALSE(fs::exists(d.path() + "/a/b"));

  // After "x//b" fails, b2 stands at x, so the next call with "y" goes on from there and makes
  // x/y, not a y beside x.
  std::string b2 = d.path();
  ASSERT_FALSE(createFolderLevels(b2, "x//b"));
  EXPECT_TRUE(createFolderLevels(b2, "y"));
  EXPECT_TRUE(fs::is_directory(d.path() + "/x/y"));
  EXPECT_EQ(b2, d.path() + "/x/y");
}

// demogPreview takes the line just before the first line giving the sex as the species, and the
// lines after a line starting with F as the filter. Each filter field is trimmed and ends with one
// space.
TEST(DemogPreviewing, SpeciesSexAndFilterFields) {
  kwtest::TempDir d;
  struct Case {
    const char* what;
    std::string bytes;
    DemogPreview want;
  };
  // In the comma case, " Loc: A, \"Dates: x, y\"" splits on the unquoted comma only. The quotes
  // are dropped and each trimmed field gets one space after it, giving "Loc: A Dates: x, y ". When
  // no sex line is found, the last line read becomes the species.
  const std::vector<Case> cases = {
      {"female right after the first line", "LORIS\r\nFemale\r\nF\r\nx\r\n", {"LORIS", "Female", "x "}},
      {"MALES in capitals", "a\r\nLORIS\r\nMALES\r\nFilter:\r\nx\r\n", {"LORIS", "MALES", "x "}},
      {"first line already female", "female\r\nLORIS\r\nmale\r\nFilter\r\n", {"LORIS", "male", ""}},
      {"a comma makes two fields", "S\r\nmale\r\nFilter\r\n Loc: A, \"Dates: x, y\"\r\n",
       {"S", "male", "Loc: A Dates: x, y "}},
      {"ends before a sex line", "S\r\nT\r\n", {"T", "", ""}},
      {"ends before the F line", "S\r\nmale\r\nnone\r\n", {"S", "male", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemogPreview p = demogPreview(d.write("r.prn", c.bytes));
    EXPECT_EQ(p.species, c.want.species);
    EXPECT_EQ(p.sex, c.want.sex);
    EXPECT_EQ(p.filter, c.want.filter);
  }
  // A missing file and an empty file both give three empty fields.
  DemogPreview none = demogPreview(d.file("missing.prn"));
  EXPECT_EQ(none.species + none.sex + none.filter, "");
  DemogPreview empty = demogPreview(d.write("empty.prn", ""));
  EXPECT_EQ(empty.species + empty.sex + empty.filter, "");
}

TEST(DemogPreviewing, TheSampleMaleReport) {
  kwtest::TempDir d;
  // The sample report comes from the program's resources and is written to disk, so it is read by
  // the same path as a user's file.
  DemogPreview p = demogPreview(d.write("M.prn", *kw::resourceBytes(kw::kMaleSampleReport)));
  EXPECT_EQ(p.species, "TEST DATA SPECIES");
  EXPECT_EQ(p.sex, "male");
  EXPECT_EQ(p.filter, "Locations: N.AMERICA/ Dates: During 01/01/1960 <= date .and. date <= 23/05/2000 ");
}

}  // namespace
