// Opening and closing the session, its option letters, the ID lookup and the
// value getters.
#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "kinlib_test.h"

namespace kltest {
namespace {

using SessionOpen = SessionTest;

// The count in the open answer comes from the matrix rows rather than the table, so a compacted
// matrix gives a smaller number than the 9 animals written.
TEST_F(SessionOpen, AnswersTheAnimalsOfTheKinshipMatrixNotOfTheTable) {
  // Dead animals that are not founders are left out of the matrix, as after
  // the analysis's compaction: 9 animals, 8 matrix rows.
  Analysis a = write(family(), {}, {}, {}, true);
  // Checking the row count first ties the expected answer to the compaction actually happening in
  // the written files, not only to the text openwg2 returns.
  ASSERT_EQ(a.matrixAnimals.size(), 8u);
  EXPECT_EQ(open(), "Results: 8 animals processed.");
}

// One damage case: a label for the trace, a callback that removes or rewrites one session file in
// the given folder (it may change the Analysis and serialise it again), and the exact answer
// openwg2 must give.
struct BrokenFiles {
  const char* what;
  std::function<void(const std::string& dir, Analysis& a)> damage;
  const char* answer;
};

// Writes in binary mode and replaces any existing file. ASSERT_TRUE in a void helper returns only
// from the helper, so a failed fopen marks the test failed while the caller goes on.
void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Each case builds a complete session in a fresh folder, damages one file and then checks three
// things: the answer text, that nothing stays open (tryn, lookup and close all answer as with no
// session), and that no file outside the session was written.
TEST_F(SessionOpen, EveryBrokenFileIsAnErrorAnswerAndLeavesNoSession) {
  const std::vector<BrokenFiles> cases = {
      {"no summary", [](const std::string& d, Analysis&) { std::remove((d + "/pop.gen").c_str()); },
       "Error: Cannot read from genetic summary file."},
      {"summary of 0 animals",
       [](const std::string& d, Analysis& a) {
         // A summary that counts no animals gets the same answer as a missing summary.
         a.gen.tableCount = 0;
         writeFile(d + "/pop.gen", genText(a.gen));
       },
       "Error: Cannot read from genetic summary file."},
      {"summary without numbers",
       [](const std::string& d, Analysis& a) {
         std::string t = genText(a.gen);
         // Overwrites six characters at a fixed offset of 16 before the "Gene Diversity" label
         // with text of the same width, so the layout stays in place and only the value can no
         // longer be read as a number.
         t.replace(t.find("Gene Diversity") - 16, 6, "n/a   ");
         writeFile(d + "/pop.gen", t);
       },
       "Error: Cannot read from genetic summary file."},
      {"summary count beyond the table's numbers",
       [](const std::string& d, Analysis& a) {
         std::string t = genText(a.gen);
         // Replaces the single character at offset 2, which these cases treat as the animal count,
         // with 40000. The answer echoes the count that was read and the limit.
         t.replace(2, 1, "40000");
         writeFile(d + "/pop.gen", t);
       },
       "Error: Cannot read from genetic summary file: it counts 40000 animals, more than 32000."},
      // One over what kincalc analyses.
      {"summary count one over the limit",
       [](const std::string& d, Analysis& a) {
         std::string t = genText(a.gen);
         // One above the limit named in the answer, so the refusal is pinned at the boundary and
         // not at some larger value.
         t.replace(2, 1, "32001");
         writeFile(d + "/pop.gen", t);
       },
       "Error: Cannot read from genetic summary file: it counts 32001 animals, more than 32000."},
      {"no record file", [](const std::string& d, Analysis&) { std::remove((d + "/pop.din").c_str()); },
       "Error: Cannot read from datafile."},
      {"record file cut short",
       [](const std::string& d, Analysis& a) {
         // Keeps 2 + 216 * 8 + 100 = 1830 bytes: by this expression, a 2-byte header, eight whole
         // 216-byte records and part of the ninth.
         writeFile(d + "/pop.din", dinBytes(a.records).substr(0, 2 + 216 * 8 + 100));
       },
       "Error: Cannot read from datafile."},
      {"record count differs",
       [](const std::string& d, Analysis& a) {
         // With one record fewer than the summary counts, the answer is the count mismatch rather
         // than a damaged file.
         a.records.pop_back();
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Counts of animals do not match."},
      {"dam number past the table",
       [](const std::string& d, Analysis& a) {
         // There are nine records, so dam number 10 points past the last row.
         a.records[5].dam = 10;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"negative sire number",
       [](const std::string& d, Analysis& a) {
         // A negative parent number gets the same answer as one past the table.
         a.records[5].sire = -3;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"an animal its own ancestor",
       [](const std::string& d, Analysis& a) {
         // An ancestry cycle is answered like any other bad value in the record file.
         a.records[0].sire = 9;  // 1 -> ab1 -> 12 -> 1
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"proportion known far above 1",
       [](const std::string& d, Analysis& a) {
         // A finite number far above 1, so the range check is tested and not only a check for
         // finiteness.
         a.records[1].known = 4.6e30;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"proportion known below 0",
       [](const std::string& d, Analysis& a) {
         a.records[4].known = -0.5;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      // Values the analysis cannot have written.
      {"inbreeding above 1",
       [](const std::string& d, Analysis& a) {
         // The remaining cases keep the numbers finite but outside the ranges the analysis writes,
         // or make them not finite.
         a.records[4].F = 1.5;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"twice the mean kinship not a number",
       [](const std::string& d, Analysis& a) {
         // A NaN fails every ordered comparison, so this case shows that a not-a-number is refused
         // and not only values out of range.
         a.records[4].twoMK = std::nan("");
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"twice the kinship value infinite",
       [](const std::string& d, Analysis& a) {
         // An infinite value in another field takes the same path to the damaged answer.
         a.records[4].twoKV = INFINITY;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"genome uniqueness above 1",
       [](const std::string& d, Analysis& a) {
         // Genome uniqueness is a proportion, so anything above 1 is refused.
         a.records[2].guAll = 1.2;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"descendants' uniqueness far out",
       [](const std::string& d, Analysis& a) {
         // The descendants' uniqueness is held to a range as well, even though the getter reports
         // it only for some animals.
         a.records[5].guDesc = 300;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"probability of loss below 0",
       [](const std::string& d, Analysis& a) {
         // A probability below 0 is refused like one above 1.
         a.records[6].prLoss = -0.25;
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"proportion known not a number",
       [](const std::string& d, Analysis& a) {
         // A NaN in the proportion known, alongside the range cases above.
         a.records[4].known = std::nan("");
         writeFile(d + "/pop.din", dinBytes(a.records));
       },
       "Error: Datafile is damaged."},
      {"no matrix file", [](const std::string& d, Analysis&) { std::remove((d + "/pop.bin").c_str()); },
       "Error: Cannot open kinfile."},
      {"empty matrix file", [](const std::string& d, Analysis&) { writeFile(d + "/pop.bin", ""); },
       "Error: Kinship matrix file is damaged."},
      {"matrix row of an animal past the table",
       [](const std::string& d, Analysis& a) {
         // Table animals are numbered up to 9, so a matrix row naming animal 12 cannot belong to
         // the session.
         a.matrixAnimals[3] = 12;
         writeFile(d + "/pop.bin", binBytes(a.matrixAnimals, a.cells));
       },
       "Error: Kinship matrix file is damaged."},
      {"matrix count above the animals",
       [](const std::string& d, Analysis& a) {
         std::string b = binBytes(a.matrixAnimals, a.cells);
         // Overwrites the leading 16-bit count in host byte order with 10, one more than the nine
         // animals.
         int16_t m = 10;
         std::memcpy(&b[0], &m, 2);
         writeFile(d + "/pop.bin", b);
       },
       "Error: Kinship matrix file is damaged."},
      {"culling file that cannot be opened",
       [](const std::string& d, Analysis&) { ASSERT_EQ(mkdir((d + "/pop.cul").c_str(), 0700), 0); },
       "Error: Cannot open culling file."},
      // Removals would be appended to the file a link points to.
      {"culling file that is a symbolic link",
       [](const std::string& d, Analysis&) {
         // The link target holds "keep", so the loop can check that nothing was appended through
         // the link.
         writeFile(d + "/elsewhere", "keep");
         ASSERT_EQ(symlink((d + "/elsewhere").c_str(), (d + "/pop.cul").c_str()), 0);
       },
       "Error: Cannot open culling file."},
      {"culling file that is a link to nothing yet",
       [](const std::string& d, Analysis&) {
         // A dangling link: following it would create "made", and the loop checks that this file
         // never appears.
         ASSERT_EQ(symlink((d + "/made").c_str(), (d + "/pop.cul").c_str()), 0);
       },
       "Error: Cannot open culling file."},
      {"culling file that is a hard link",
       [](const std::string& d, Analysis&) {
         writeFile(d + "/elsewhere", "keep");
         // A second name for an existing file is refused like a symbolic link, and the other
         // name's content must stay "keep".
         ASSERT_EQ(link((d + "/elsewhere").c_str(), (d + "/pop.cul").c_str()), 0);
       },
       "Error: Cannot open culling file."},
      {"culling file that is a pipe",
       [](const std::string& d, Analysis&) { ASSERT_EQ(mkfifo((d + "/pop.cul").c_str(), 0600), 0); },
       "Error: Cannot open culling file."},
  };
  // Every case gets its own folder and changes into it, so links, folders and pipes from one case
  // never reach the next.
  for (const BrokenFiles& c : cases) {
    SCOPED_TRACE(c.what);
    kwtest::TempDir d;
    // openwg2 takes a bare project name, so it is resolved against the current folder.
    ASSERT_EQ(chdir(d.path().c_str()), 0);
    // analyse keeps the Analysis at hand, so a damage callback can change it and serialise it
    // again over the good file.
    Analysis a = analyse(family(), {});
    writeSession(d.path(), "pop", a);
    c.damage(d.path(), a);
    EXPECT_EQ(str(openwg2("pop", "")), c.answer);
    // A refused open must leave no partial session behind, so calls that need one report that none
    // is open.
    EXPECT_EQ(str(tryn("12", "13")), "Error: No analysis session is open.");
    EXPECT_EQ(vblookupid("12"), -1);
    EXPECT_EQ(closewg2(), 0);
    // Only the cases that created "elsewhere" check that it still reads "keep".
    if (std::filesystem::exists(d.path() + "/elsewhere")) {
      EXPECT_EQ(kwtest::readBytes(d.path() + "/elsewhere"), "keep");
    }
    EXPECT_FALSE(std::filesystem::exists(d.path() + "/made"));
  }
}

// Project names must be non-empty, must not contain a folder part or "..", and must not be
// overlong. A null name is refused the same way.
TEST_F(SessionOpen, RefusesNamesThatLeaveTheFolderAndOverlongTexts) {
  write(family());
  for (const char* base : {"", "../pop", "a/pop", "..",
                           "p123456789012345678901234567890123456789012345678901234567890123456789012345"}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(str(openwg2(base, "")), "Error: Invalid project name.");
  }
  EXPECT_EQ(str(openwg2(nullptr, "")), "Error: Invalid project name.");
  // Both texts repeat one letter. The longer text is refused for its length, while the slightly
  // shorter one opens normally.
  EXPECT_EQ(str(openwg2("pop", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")), "Error: Options text is too long.");
  EXPECT_EQ(open("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), "Results: 9 animals processed.");
}

TEST_F(SessionOpen, AMatrixFileShorterThanItsCountKeepsTheRowsRead) {
  Analysis a = write(family());
  std::string b = binBytes(a.matrixAnimals, a.cells);
  // Rows 1 to 6 whole, row 7 cut inside its cells: animals 7 to 9 have no row.
  size_t six = 2;
  // Row i takes a 2-byte prefix plus i 4-byte cells, so rows 1 to 6 end at 2 + 6 * 2 + 4 * 21 = 98
  // bytes.
  for (size_t i = 1; i <= 6; ++i) six += 2 + 4 * i;
  // Adds row 7's 2-byte prefix and 8 bytes, only two of its seven cells.
  writeFile(dir_.file("pop.bin"), b.substr(0, six + 2 + 8));
  EXPECT_EQ(open(), "Results: 9 animals processed.");
  // The 12 and 13 pair lies inside the whole rows, so tryn still answers and gives kinship 0.25.
  EXPECT_EQ(str(tryn("12", "13")).substr(0, 16), "Results: 0.2500;");
  // 21 is one of the animals without a row, and tryn names a missing parent.
  EXPECT_EQ(str(tryn("21", "13")), "Error: A parent is missing from kinship matrix.");
  // ab1 is row 9, past the cut. Adding an offspring with it gives vbadd0's own wording for the
  // same lack.
  EXPECT_EQ(str(vbadd0("ab1", "1")), "Error: Parent is missing.");
}

TEST_F(SessionOpen, ASessionOpenedAfterAnotherSeesOnlyItsOwnMatrix) {
  // A later session reads its matrix into the block of the one closed
  // before it. Here that block holds every row of the whole file and an
  // offspring's row after them: the rows the cut file lacks must read as in
  // the fresh block of the first session.
  Analysis a = write(family());
  const std::string whole = binBytes(a.matrixAnimals, a.cells);
  size_t six = 2;
  for (size_t i = 1; i <= 6; ++i) six += 2 + 4 * i;
  const std::string cut = whole.substr(0, six + 2 + 8);
  writeFile(dir_.file("pop.bin"), cut);
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  // The answer from the cut file, read into a freshly allocated block, is the reference.
  const std::string fresh = str(tryn("12", "13"));
  writeFile(dir_.file("pop.bin"), whole);
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  // The full session also gets an offspring row after the nine, so the block left behind holds
  // more than any file.
  ASSERT_EQ(str(vbaddn("12", "13")).substr(0, 9), "Results: ");
  writeFile(dir_.file("pop.bin"), cut);
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  // The third session reuses that block, so leftover rows or the offspring row must not change the
  // answer or fill the missing rows.
  EXPECT_EQ(str(tryn("12", "13")), fresh);
  EXPECT_EQ(str(tryn("21", "13")), "Error: A parent is missing from kinship matrix.");
  EXPECT_EQ(str(vbadd0("ab1", "1")), "Error: Parent is missing.");
}

TEST_F(SessionOpen, OpeningAgainClosesTheOpenSessionFirst) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  // Removing 13 makes a second removal fail, which proves the first took effect.
  vbtake1("13");
  ASSERT_EQ(str(vbcull1("13")), "Error: Animal is already dead.");
  // The reopened session starts from the files again, and the first
  // session's culling file was closed with its line in it.
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  // After reopening, 13 is alive again and culling it answers its six values.
  EXPECT_EQ(values(str(vbcull1("13"))).size(), 6u);
  // Each culling line is the ID right-aligned in six characters and ended by CR LF.
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "    13\r\n");
}

TEST_F(SessionOpen, CloseWithoutASessionAnswersZero) {
  // Close answers 0 whether or not a session is open, and a second close changes nothing.
  EXPECT_EQ(closewg2(), 0);
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  EXPECT_EQ(closewg2(), 0);
  EXPECT_EQ(closewg2(), 0);
  // After a close, changes report that no session is open.
  EXPECT_EQ(str(vbtake1("12")), "Error: No analysis session is open.");
}

TEST_F(SessionOpen, AReadOnlyCullingFileIsAppendedTo) {
  write(family());
  writeFile(dir_.file("pop.cul"), "     4\r\n");
  // The file's read-only mode does not stop the session from appending its removal after the
  // existing line.
  ASSERT_EQ(chmod(dir_.file("pop.cul").c_str(), 0444), 0);
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  vbtake1("21");
  closewg2();
  EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "     4\r\n    21\r\n");
}

// The project saved elsewhere, its culling file copied along as the save
// copies it: the session goes on where it stands, and every removal and
// Pairwell file from then on is the copy's alone.
TEST_F(SessionOpen, AMovedSessionWritesOnlyTheCopysFiles) {
  // Three targets: another folder under a new name, a new name in the same folder, and the same
  // name in another folder.
  struct Case {
    const char* what;
    bool otherFolder;
    const char* base;
  };
  for (const Case& c : {Case{"another folder", true, "newp"}, Case{"another name beside it", false, "newp"},
                        Case{"the same name in another folder", true, "pop"}}) {
    SCOPED_TRACE(c.what);
    kwtest::TempDir other;
    const std::string to = c.otherFolder ? other.path() : dir_.path();
    const std::string copy = to + "/" + c.base;
    // Fresh files each round, with no culling or Pairwell file left, so the checks see only this
    // round's writes.
    write(family());
    std::remove(dir_.file("pop.cul").c_str());
    std::remove(dir_.file("pop.kwp").c_str());
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ASSERT_EQ(open(), "Results: 9 animals processed.");
    // Removing 13 writes its line to pop.cul before the move.
    ASSERT_EQ(values(str(vbtake1("13"))).size(), 6u);
    std::filesystem::copy_file(dir_.file("pop.cul"), copy + ".cul");
    // The move takes a bare name, so the target folder must be the current one.
    ASSERT_EQ(chdir(to.c_str()), 0);

    EXPECT_EQ(str(kinlib_move_session(c.base)), std::string("Results: ") + c.base);
    ASSERT_EQ(values(str(vbtake1("21"))).size(), 6u);
    // The session keeps its state across the move: 13 is still dead.
    EXPECT_EQ(str(vbcull1("13")), "Error: Animal is already dead.");
    EXPECT_EQ(str(Varnel()), "Pairwell files are ready");
    EXPECT_EQ(closewg2(), 0);
    // After the move the old culling file holds only the removal made before it, and the copy has
    // the later one appended.
    EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "    13\r\n");
    EXPECT_EQ(kwtest::readBytes(copy + ".cul"), "    13\r\n    21\r\n");
    // Varnel writes its Pairwell file under the new name only.
    EXPECT_TRUE(std::filesystem::is_regular_file(copy + ".kwp"));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("pop.kwp")));
  }
}

TEST_F(SessionOpen, AMoveRefusedLeavesTheSessionWritingItsOwnFiles) {
  struct Case {
    const char* what;
    const char* base;
    std::function<void(const std::string& dir)> prepare;
    const char* answer;
  };
  const auto none = [](const std::string&) {};
  const std::vector<Case> cases = {
      {"a name that leaves the folder", "../newp", none, "Error: Invalid project name."},
      {"no name", "", none, "Error: Invalid project name."},
      {"a culling file that is a folder", "newp",
       [](const std::string& d) { ASSERT_EQ(mkdir((d + "/newp.cul").c_str(), 0700), 0); },
       "Error: Cannot open culling file."},
      {"a culling file that is a link", "newp",
       [](const std::string& d) {
         writeFile(d + "/elsewhere", "keep");
         ASSERT_EQ(symlink((d + "/elsewhere").c_str(), (d + "/newp.cul").c_str()), 0);
       },
       "Error: Cannot open culling file."},
  };
  // Without a session, moving is refused before any name is checked.
  EXPECT_EQ(str(kinlib_move_session("newp")), "Error: No analysis session is open.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(family());
    std::remove(dir_.file("pop.cul").c_str());
    std::remove(dir_.file("pop.kwp").c_str());
    ASSERT_EQ(open(), "Results: 9 animals processed.");
    // The obstacle is created after the open and just before the move.
    c.prepare(dir_.path());
    EXPECT_EQ(str(kinlib_move_session(c.base)), c.answer);
    // After a refused move, removals and Pairwell output still go to pop's files.
    ASSERT_EQ(values(str(vbtake1("21"))).size(), 6u);
    EXPECT_EQ(str(Varnel()), "Pairwell files are ready");
    EXPECT_EQ(closewg2(), 0);
    EXPECT_EQ(kwtest::readBytes(dir_.file("pop.cul")), "    21\r\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_.file("pop.kwp")));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("newp.kwp")));
    if (std::filesystem::exists(dir_.file("elsewhere"))) {
      EXPECT_EQ(kwtest::readBytes(dir_.file("elsewhere")), "keep");
    }
    // dir_ is shared by all cases, so the obstacles are removed before the next case creates its
    // own.
    std::filesystem::remove_all(dir_.file("newp.cul"));
    std::filesystem::remove(dir_.file("elsewhere"));
  }
}

// ---------------------------------------------------------------- options

using SessionOptions = SessionTest;

TEST_F(SessionOptions, HeadroomShowsInTheUnkNumber) {
  write(family());
  struct Case {
    const char* options;
    int16_t unk;
  } cases[] = {{"", 9 + 500 + 1}, {"x", 9 + 250 + 1}, {"FUKRDI=50L=2", 9 + 500 + 1}, {"X L=3", 260}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(open(c.options), "Results: 9 animals processed.");
    EXPECT_EQ(vblookupid("UNK"), c.unk);
  }
}

// The number of offspring vbaddn adds (and tryn previews) follows option L.
TEST_F(SessionOptions, OffspringPerPairing) {
  write(family());
  // The cases show a lowercase letter, ':' in place of '=', blanks before the number, the last L
  // winning, and text after the number being ignored.
  struct Case {
    const char* options;
    int added;
  } cases[] = {{"", 1}, {"L=3", 3}, {"l:2", 2}, {"L= 2", 2}, {"L=2 L=1", 1}, {"L=2x", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(open(c.options), "Results: 9 animals processed.");
    ASSERT_EQ(str(vbaddn("12", "4")).substr(0, 9), "Results: ");
    for (int k = 1; k <= 3; ++k) {
      // Rows 10, 11, ... hold the offspring; their IDs come from the counter.
      bool found = false;
      // IDs H-0 to H-19999 are searched for row 9 + k, since the test does not fix where the
      // counter starts. Only the first `added` rows may be found.
      for (int n = 0; n < 20000 && !found; ++n)
        found = vblookupid(("H-" + std::to_string(n)).c_str()) == 9 + k;
      EXPECT_EQ(found, k <= c.added) << "offspring " << k;
    }
  }
}

// An offspring count that cannot be read is refused, not taken as the
// default of 1: a mistyped count would otherwise add the wrong number of
// animals to every mating without a word. No session is left open.
TEST_F(SessionOptions, AnUnreadableOffspringCountRefusesTheSession) {
  write(family());
  // Text that is not a number, numbers beyond 16 bits (32768 is one over 32767), an empty value, L
  // with no '=', L as the last letter, and a bad L after a good one.
  for (const char* o : {"L=abc", "L=99999999999", "L=32768", "L=-40000", "L=", "L", "FUL", "L=2 L=x"}) {
    SCOPED_TRACE(o);
    // A good session is opened first, so the check shows that the refused open also closes it.
    ASSERT_EQ(open("L=2"), "Results: 9 animals processed.");
    EXPECT_EQ(open(o), "Error: Option L needs a whole number of offspring per pairing, at most 32767.");
    EXPECT_EQ(vblookupid("12"), -1) << "no session stays open";
    EXPECT_EQ(str(vbaddn("12", "4")), "Error: No analysis session is open.");
  }
}

// With no offspring per pairing there is nothing to add and nothing to
// preview: both answer the same error, never a stale or made-up summary.
TEST_F(SessionOptions, NoOffspringPerPairingIsAnErrorNotAStaleAnswer) {
  write(family());
  for (const char* o : {"L=0", "L=-2"}) {
    SCOPED_TRACE(o);
    ASSERT_EQ(open(o), "Results: 9 animals processed.");
    // vbadd0 leaves a success text in the shared result buffer that a lazy answer could hand back.
    ASSERT_EQ(str(vbadd0("12", "4")).rfind("Results: ", 0), 0u);  // a success text in the result buffer
    std::string t = str(vbaddn("12", "4"));
    EXPECT_EQ(t.rfind("Error: ", 0), 0u) << t;
    // tryn must give the same error as vbaddn.
    EXPECT_EQ(str(tryn("12", "4")), t);
    // 510 is 9 + 500 + 1, so the default headroom is not changed by L=0 or a negative count.
    EXPECT_EQ(vblookupid("UNK"), 9 + 500 + 1);
  }
}

// ---------------------------------------------------------------- ID lookup

using SessionLookup = SessionTest;

// Blanks anywhere in the ID are dropped and case is folded. WILD is row 0, UNK is row 510, and an
// ID is taken up to 19 characters.
TEST_F(SessionLookup, BlanksAndCaseDoNotMatter) {
  write(family());
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  struct Case {
    const char* id;
    int16_t row;
  } cases[] = {
      {"12", 5},        {"    12", 5},  {"1 2", 5},      {"AB1", 9},   {"  ab1", 9},
      {"wild", 0},      {"  WILD", 0},  {"Wi Ld", 0},    {"unk", 510}, {"   UNK", 510},
      {"99", -1},       {"", -1},       {"H-0x", -1},
      {"                 12", 5},     // 19 characters: the longest ID taken
      {"                  12", -1},   // 20 characters: refused
      {"123456789012345678901234567890", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.id + "'");
    EXPECT_EQ(vblookupid(c.id), c.row);
  }
  // A null ID finds no row, just as an empty one does.
  EXPECT_EQ(vblookupid(nullptr), -1);
}

TEST_F(SessionLookup, GettersAnswerTheAnimalsValuesOrTheSentinel) {
  // The last two lists are the female and male values by age, as in the later vf and vm call.
  Analysis a = write(family(), {}, {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.1, 0.1},
                     {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.1});
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  for (int row : {1, 5, 9}) {
    const DinRecord& r = a.records[static_cast<size_t>(row - 1)];
    SCOPED_TRACE(r.id);
    // The record file stores twice the mean kinship and twice the kinship value, and the getters
    // halve them.
    EXPECT_DOUBLE_EQ(vbgetmeankin(r.id.c_str()), r.twoMK * 0.5);
    EXPECT_DOUBLE_EQ(vbgetkinvalue(r.id.c_str()), r.twoKV * 0.5);
    EXPECT_DOUBLE_EQ(vbgetprloss(r.id.c_str()), r.prLoss);
    EXPECT_DOUBLE_EQ(vbgetuniq1(r.id.c_str()), r.guAll);
    // Genome uniqueness among descendants is kept only for animals of known dam.
    EXPECT_DOUBLE_EQ(vbgetuniq(r.id.c_str()), r.state == 'A' ? r.guDesc : 0.0);
  }
  // Unknown IDs, the WILD and UNK rows and an overlong ID all answer the sentinel.
  for (const char* id : {"99", "WILD", "UNK", "                      12"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(vbgetmeankin(id), KINLIB_NO_VALUE);
    EXPECT_EQ(vbgetkinvalue(id), KINLIB_NO_VALUE);
    EXPECT_EQ(vbgetprloss(id), KINLIB_NO_VALUE);
    EXPECT_EQ(vbgetuniq(id), KINLIB_NO_VALUE);
    EXPECT_EQ(vbgetuniq1(id), KINLIB_NO_VALUE);
  }
  closewg2();
  // After closing, known IDs answer the sentinel as well.
  EXPECT_EQ(vbgetmeankin("12"), KINLIB_NO_VALUE);
}

// ---------------------------------------------------------------- reproductive values

using SessionVx = SessionTest;

// One file of the two present: no reproductive values at all, so the gene
// value of every answer is the gene diversity.
TEST_F(SessionVx, OneFileAloneUsesNone) {
  for (const char* name : {"pop.fvx", "pop.mvx"}) {
    SCOPED_TRACE(name);
    write(family());
    std::remove(dir_.file("pop.fvx").c_str());
    std::remove(dir_.file("pop.mvx").c_str());
    writeFile(dir_.file(name), vxText({0.5, 0.5, 0.5, 0.5, 0.5}));
    ASSERT_EQ(open(), "Results: 9 animals processed.");
    // tryn answers seven values and cull answers six. The pairs compared are those where gene
    // value equals gene diversity when there are no reproductive values.
    auto v = values(str(tryn("12", "4")));
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[2], v[1]);
    v = values(str(vbcull1("13")));
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[1], v[0]);
    // With no reproductive values the kinship value stays 0, before and after the offspring and
    // removal.
    EXPECT_EQ(vbgetkinvalue("13"), 0.0);
    // Kinship values are not computed without reproductive values, and
    // decisions do not make some up.
    vbaddn("12", "13");
    vbtake1("21");
    EXPECT_EQ(vbgetkinvalue("13"), 0.0);
    EXPECT_EQ(vbgetkinvalue("ab1"), 0.0);
  }
}

// A file of 150 lines: ages 0 to 98 come from its first 99 lines, age 99 and
// above are 0. Animals aged 98, 99 and 120 make each of these show in the
// gene value of a removal.
TEST_F(SessionVx, ALongFileFillsAges0To98) {
  std::vector<double> vf(150), vm(150);
  for (size_t k = 0; k < 150; ++k) {
    // Every age line gets a distinct value, female rising from 1.00 and male falling from 2.00, so
    // a line read for the wrong age shows up in the result.
    vf[k] = 1.0 + 0.01 * static_cast<double>(k);
    vm[k] = 2.0 - 0.01 * static_cast<double>(k);
  }
  auto ped = family();
  ped[4].age = 98;   // 12, male
  ped[5].age = 99;   // 13, female
  ped[8].age = 120;  // ab1, female
  write(ped, {}, vf, vm);
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  // The reference analyses the same pedigree with row 7, 21, dead. Its gene value is what the
  // session's removal must match.
  auto after = ped;
  after[7].living = false;
  Analysis b = analyse(after, {}, vf, vm);
  auto v = values(str(vbcull1("21")));
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[1], b.gen.GV, 1e-4);
  // The removal moves the gene value by more than 1e-3, so matching the reference is not trivial.
  EXPECT_GT(std::abs(v[1] - v[0]), 1e-3);
}

}  // namespace
}  // namespace kltest

namespace kltest {
namespace {

// A host in a comma locale: the session still reads the summary's numbers and
// writes its answers with '.', and leaves the locale as it found it.
TEST_F(SessionOpen, NumbersUseAPointWhateverTheLocale) {
  write(family());
  // The current locale is saved so the test can put it back whatever happens in between.
  const std::string was = setlocale(LC_ALL, nullptr);
  if (!setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no comma locale installed";
  // The expected answer comes from a session run in the C locale, and then the comma locale is set
  // again.
  const std::string expected = [&] {
    setlocale(LC_ALL, "C");
    open();
    std::string t = str(tryn("12", "ab1"));
    closewg2();
    setlocale(LC_ALL, "de_DE.utf8");
    return t;
  }();
  ASSERT_EQ(open(), "Results: 9 animals processed.");
  std::string t = str(tryn("12", "ab1"));
  EXPECT_EQ(t, expected);
  // No comma in the answer, so numbers are written with a point while the comma locale is active.
  EXPECT_EQ(t.find(','), std::string::npos) << t;
  // The session leaves the host's locale as it found it.
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "de_DE.utf8");
  setlocale(LC_ALL, was.c_str());
}

}  // namespace
}  // namespace kltest
