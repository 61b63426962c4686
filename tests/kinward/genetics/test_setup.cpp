/*
 * Tests genesInit, which starts a genetics analysis over from the project's pedigree. It closes
 * the library session that holds the culling file, deletes the pairing and culling files, resets
 * the model's decision lists and writes a new batch input. The fake session records whether the
 * culling file still existed when it was closed, so the test can check that the close comes before
 * the delete. A pedigree that fails conversion must leave the files, the lists and the session
 * untouched.
 */
#include <gtest/gtest.h>

#include "genetics/GenesSetup.h"
#include "testsupport.h"
#include "textio.h"

using namespace genetics;

namespace {

// Records what the culling file looked like when the session was closed.
class FakeSession : public LibrarySession {
 public:
  explicit FakeSession(std::string culPath) : cul_(std::move(culPath)) {}
  // The culling file's existence is checked at the moment of closing. If genesInit deleted the
  // file first, culExistedAtClose would stay false.
  void close() override {
    ++closes;
    culExistedAtClose = textio::fileExists(cul_);
  }
  int closes = 0;
  bool culExistedAtClose = false;

 private:
  std::string cul_;
};

// Every decision list gets non-empty values, so a reset shows up as each list shrinking to one
// empty element.
void fillDecisions(GenesModel& m) {
  m.lists.pairIDs = {"101", "102"};
  m.lists.pairOffspring = {2, 0};
  m.lists.cullIDs = {"105"};
  m.lists.addedIDs = {"H1"};
  m.lists.removedIDs = {"103"};
  m.lists.editedIDs = {"101"};
  m.lists.deselected1 = {"103"};
  m.lists.deselected4 = {"ZOO-A"};
}

}  // namespace

TEST(GenesSetup, StartsOverFromThePedigree) {
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "okapi", kwtest::fixture("genetics/batch/parents.ped"), {2025, 12, 31}};
  dir.write("okapi.prs", "101 x 102 2\r\n");
  dir.write("okapi.cul", "   105\r\n");
  GenesModel model;
  fillDecisions(model);
  GenesWindowState window;
  window.libOpen = true;
  NoDemography demog;
  FakeSession session(p.file(".cul"));

  // The path callers pass is not what is read.
  SetupResult r = genesInit("/nowhere/else.dbf", p, model, window, demog, &session);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window.studbookName, "okapi");
  EXPECT_EQ(r.selectionStudbookName, "okapi");
  // The session that holds the culling file open is closed before the file goes.
  EXPECT_EQ(session.closes, 1);
  EXPECT_TRUE(session.culExistedAtClose);
  EXPECT_FALSE(window.libOpen);
  EXPECT_FALSE(textio::fileExists(p.file(".prs")));
  EXPECT_FALSE(textio::fileExists(p.file(".cul")));

  // A reset list holds one empty element ({""} or {0}), not zero elements.
  EXPECT_EQ(model.lists.pairIDs, TextList{""});
  EXPECT_EQ(model.lists.pairOffspring, IntList{0});
  EXPECT_EQ(model.lists.cullIDs, TextList{""});
  EXPECT_EQ(model.lists.addedIDs, TextList{""});
  EXPECT_EQ(model.lists.removedIDs, TextList{""});
  EXPECT_EQ(model.lists.editedIDs, TextList{""});
  EXPECT_EQ(model.lists.deselected1, TextList{""});
  EXPECT_EQ(model.lists.deselected4, TextList{""});

  EXPECT_EQ(kwtest::readBytes(p.file(".tmp")),
            kwtest::readBytes(kwtest::fixture("genetics/batch/parents.tmp")));
  // Both counts come from the parents.ped fixture: 11 in the current selection and none out.
  EXPECT_EQ(model.nAdjust, 11);
  EXPECT_EQ(r.selection.current.size(), 11u);
  EXPECT_TRUE(r.selection.out.empty());
}

TEST(GenesSetup, NothingToDeleteAndNoSession) {
  kwtest::TempDir dir;
  GenesProject p{dir.path(), "okapi", kwtest::fixture("genetics/batch/short.ped"), {2025, 12, 31}};
  GenesModel model;
  GenesWindowState window;
  NoDemography demog;
  FakeSession session(p.file(".cul"));
  // No pairing or culling file exists here, so the session is never closed. The short.ped fixture
  // gives three in the current selection.
  SetupResult r = genesInit("", p, model, window, demog, &session);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(session.closes, 0);
  EXPECT_EQ(r.selection.current.size(), 3u);
}

// A pedigree that cannot be converted must not cost the user the last
// analysis's pairs, removals and files.
TEST(GenesSetup, BadPedigreeChangesNothing) {
  kwtest::TempDir dir;
  // The seven-character ID is rejected by the converter with a message about being "longer than
  // 6".
  std::string ped = dir.write("bad.ped",
                              "Analysis date: 20251231\r\nNumber of animals:     1  \r\n"
                              "1234567;  WILD;  WILD;1;T;F;20200101;        ;ZOO-A    ;      ;\r\n");
  GenesProject p{dir.path(), "okapi", ped, {2025, 12, 31}};
  dir.write("okapi.prs", "101 x 102 2\r\n");
  dir.write("okapi.cul", "   105\r\n");
  dir.write("okapi.tmp", "old\r\n");
  GenesModel model;
  fillDecisions(model);
  GenesWindowState window;
  window.libOpen = true;
  NoDemography demog;
  FakeSession session(p.file(".cul"));
  SetupResult r = genesInit("", p, model, window, demog, &session);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("longer than 6"), std::string::npos);
  // The failure is caught before the session is closed or any file is deleted or rewritten.
  EXPECT_EQ(session.closes, 0);
  EXPECT_TRUE(window.libOpen);
  EXPECT_TRUE(textio::fileExists(p.file(".prs")));
  EXPECT_TRUE(textio::fileExists(p.file(".cul")));
  EXPECT_EQ(kwtest::readBytes(p.file(".tmp")), "old\r\n");
  EXPECT_EQ(model.lists.pairIDs, (TextList{"101", "102"}));
  EXPECT_EQ(model.lists.deselected1, TextList{"103"});
}
