#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbf.h"
#include "pedprep.h"
#include "testsupport.h"
#include "textio.h"

using kwtest::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kDate = "20251231";

std::string table(const std::string& name) { return kwtest::fixture("pedprep/" + name); }
std::string expected(const std::string& name) {
  return kwtest::readBytes(kwtest::fixture("pedprep/" + name));
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> v;
  for (auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

uint32_t get16(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

// The table's header followed by n copies of its first record.
std::string withRecords(const std::string& bytes, uint32_t n) {
  const uint32_t hl = get16(bytes, 8), rl = get16(bytes, 10);
  std::string out = bytes.substr(0, hl);
  const std::string rec = bytes.substr(hl, rl);
  out.reserve(hl + size_t(n) * rl + 1);
  for (uint32_t i = 0; i < n; ++i) out += rec;
  out += '\x1a';
  for (int i = 0; i < 4; ++i) out[4 + i] = char((n >> (8 * i)) & 0xFF);
  return out;
}

// Runs the built program in `cwd` with the arguments as given (no shell), and
// returns its exit code; -1 when it did not end within 30 s.
int runProgram(const std::string& cwd, const std::vector<std::string>& args) {
  const std::string exe = kwtest::programDir() + "/pedprep";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  for (int i = 0; i < 3000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

std::string marker(const char* status) { return std::string("\r\n") + status; }

// A pedigree file's bytes with its analysis date replaced by the tests' date.
std::string redated(std::string ped, const std::string& date) {
  const std::string prefix = "Analysis date: ";
  if (ped.compare(0, prefix.size(), prefix) == 0 && ped.size() >= prefix.size() + 8)
    ped.replace(prefix.size(), 8, date);
  return ped;
}

}  // namespace

// Each table converts to the pedigree file written by hand beside it. The
// example's layouts differ in version, memo and binary fields; none of that
// may change a byte of the result.
TEST(Pedprep, ConvertsFixtureTablesToTheExactPedigreeFile) {
  const struct {
    const char* table;
    const char* ped;
  } cases[] = {
      {"example.dbf", "example.ped"},    {"example_83.dbf", "example.ped"},
      {"example_8b.dbf", "example.ped"}, {"example_f5.dbf", "example.ped"},
      {"example_30.dbf", "example.ped"}, {"example_31.dbf", "example.ped"},
      {"example_32.dbf", "example.ped"}, {"edge.dbf", "edge.ped"},
      {"narrow.dbf", "narrow.ped"},      {"empty.dbf", "empty.ped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    TempDir dir;
    const std::string out = dir.file("okapi.ped");
    pedprep::Outcome o = pedprep::convert(table(c.table), out, kDate);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.status, "PEDPREP is done.");
    EXPECT_EQ(kwtest::readBytes(out), expected(c.ped));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"okapi.ped"});  // no temporary left
  }
}

// Every refusal is settled before the output is touched: an earlier pedigree
// file stays byte for byte, and nothing else appears beside it.
TEST(Pedprep, RefusedTablesLeaveTheEarlierPedigreeFileAsItWas) {
  TempDir src;
  const std::string example = kwtest::readBytes(table("example.dbf"));
  const std::string tooMany = src.write("toomany.dbf", withRecords(example, 32768));
  const std::string notATable = table("example.ped");
  const std::string longPath = "/" + std::string(5000, 'a') + ".dbf";
  const struct {
    std::string table;
    std::string status;
  } cases[] = {
      {src.file("missing.dbf"), "Error: Cannot open studbook.dbf file."},
      {"", "Error: Cannot open studbook.dbf file."},
      {notATable, "Error: Cannot open studbook.dbf file."},
      {src.path(), "Error: Cannot open studbook.dbf file."},
      {longPath, "Error: Cannot open studbook.dbf file."},
      // The header promises three records, the file ends inside the third.
      {table("truncated.dbf"), "Error: Cannot open studbook.dbf file."},
      {table("nodead.dbf"), "Error: Cannot find field DEAD in studbook.dbf file."},
      {tooMany, "Error: Cannot convert studbook.dbf file of more than 32767 records."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table.substr(0, 200));
    TempDir dir;
    const std::string old = dir.write("okapi.ped", "an earlier pedigree\r\n");
    pedprep::Outcome o = pedprep::convert(c.table, old, kDate);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.status.find("Cannot"), std::string::npos);
    EXPECT_EQ(kwtest::readBytes(old), "an earlier pedigree\r\n");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"okapi.ped"});
  }
}

TEST(Pedprep, HoldsExactlyAsManyRecordsAsTheCountLineCarries) {
  TempDir dir;
  const std::string example = kwtest::readBytes(table("example.dbf"));
  const std::string t = dir.write("max.dbf", withRecords(example, 32767));
  pedprep::Outcome o = pedprep::convert(t, dir.file("max.ped"), kDate);
  ASSERT_EQ(o.exitCode, 0) << o.status;
  auto lines = textio::readLines(dir.file("max.ped"));
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 32769u);
  EXPECT_EQ((*lines)[1], "Number of animals: 32767  ");
  EXPECT_EQ(lines->back(), "   101;    12;   UNK;M;T;F;19990415;        ;UNKNOWN  ;A17   ;hand-reared         ");
}

// A table that stops holding its records part way is a failure, never a
// short pedigree reported as done.
TEST(Pedprep, ATableThatEndsPartWayIsAFailure) {
  TempDir dir;
  const std::string example = kwtest::readBytes(table("example.dbf"));
  const uint32_t n = 20000;
  const std::string t = dir.write("shrinks.dbf", withRecords(example, n));
  const std::string old = dir.write("okapi.ped", "an earlier pedigree\r\n");
  auto opened = dbf::Table::open(t);
  ASSERT_TRUE(opened);
  // Cut the file after it was opened and its header checked.
  ASSERT_EQ(::truncate(t.c_str(), off_t(get16(example, 8)) + off_t(get16(example, 10)) * (n / 2)), 0);
  pedprep::Outcome o = pedprep::convertTable(*opened, old, kDate);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.status, "Error: Cannot read studbook.dbf file.");
  EXPECT_EQ(kwtest::readBytes(old), "an earlier pedigree\r\n");
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"okapi.ped", "shrinks.dbf"}));
}

TEST(Pedprep, APedigreeFileThatCannotBeMadeIsReported) {
  TempDir dir;
  fs::create_directory(dir.file("folder.ped"));
  const std::string cases[] = {
      dir.file("no such folder/okapi.ped"),
      dir.file("folder.ped"),  // a folder where the file should go
      "",
      "/" + std::string(5000, 'p') + ".ped",
  };
  for (const auto& ped : cases) {
    SCOPED_TRACE(ped.substr(0, 200));
    pedprep::Outcome o = pedprep::convert(table("example.dbf"), ped, kDate);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.status, "Error: Cannot create studbook.ped file.");
  }
  EXPECT_TRUE(fs::is_directory(dir.file("folder.ped")));
  EXPECT_TRUE(fs::is_empty(dir.file("folder.ped")));
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"folder.ped"});
}

// The input table is only read: a read-only table converts and keeps its
// mode and bytes. A read-only pedigree file from an earlier run is replaced,
// and the new one can be replaced again.
TEST(Pedprep, ReadsTheTableOnlyAndReplacesAReadOnlyPedigreeFile) {
  TempDir dir;
  const std::string bytes = kwtest::readBytes(table("example.dbf"));
  const std::string t = dir.write("exchange.dbf", bytes);
  ASSERT_EQ(::chmod(t.c_str(), 0444), 0);
  const std::string ped = dir.write("okapi.ped", "an earlier pedigree\r\n");
  ASSERT_EQ(::chmod(ped.c_str(), 0444), 0);

  pedprep::Outcome o = pedprep::convert(t, ped, kDate);
  EXPECT_EQ(o.exitCode, 0) << o.status;
  EXPECT_EQ(kwtest::readBytes(ped), expected("example.ped"));
  EXPECT_TRUE(modeOf(ped) & S_IWUSR);
  EXPECT_EQ(modeOf(t), 0444u);
  EXPECT_EQ(kwtest::readBytes(t), bytes);
}

// The pedigree written over its own table would replace the studbook: the
// output is refused before anything is written, by whatever name it is given.
TEST(Pedprep, RefusesAPedigreeFileThatIsItsOwnTable) {
  TempDir dir;
  const std::string bytes = kwtest::readBytes(table("example.dbf"));
  const std::string t = dir.write("t.dbf", bytes);
  fs::create_directory(dir.file("sub"));
  fs::create_symlink(t, dir.file("link.ped"));
  fs::create_hard_link(t, dir.file("hard.ped"));
  const std::string outputs[] = {t, dir.file("sub/../t.dbf"), dir.file("./t.dbf"), dir.file("link.ped"),
                                 dir.file("hard.ped")};
  for (const auto& out : outputs) {
    SCOPED_TRACE(out);
    pedprep::Outcome o = pedprep::convert(t, out, kDate);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.status, "Error: Cannot create studbook.ped file.");
    EXPECT_EQ(kwtest::readBytes(t), bytes);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ped")));
  }
  // The program refuses it the same way, with its marker.
  TempDir work;
  EXPECT_EQ(runProgram(work.path(), {t, t}), 1);
  EXPECT_EQ(kwtest::readBytes(work.file("pedprep.fin")), marker("Error: Cannot create studbook.ped file."));
  EXPECT_EQ(kwtest::readBytes(t), bytes);
}

// A control character in a field would break the line-per-animal layout (a
// CR LF in a comment splits the line, so the count no longer matches) or
// put a NUL byte into the text file: each is written as a blank.
TEST(Pedprep, ControlCharactersOfAFieldAreWrittenAsBlanks) {
  // Offsets in example.dbf's first record: COMMENT 1 (20 wide), LOCAL_ID 21,
  // STUD_ID 28, SEX 49, BDATE 51, LOCATION 67.
  std::string bytes = kwtest::readBytes(table("example.dbf"));
  const size_t rec = get16(bytes, 8);
  bytes.replace(rec + 1 + 4, 2, "\r\n");  // "hand-reared" -> "hand\r\neared"
  bytes[rec + 1 + 8] = '\0';                // a NUL ends the comment there
  bytes[rec + 21 + 1] = '\t';               // local ID "A\t7"
  bytes[rec + 28 + 4] = '\x1b';             // stud ID "  1\x1b1" (a blank inside: '_')
  bytes[rec + 49] = '\0';                   // sex
  bytes[rec + 51 + 7] = '\x7f';             // birth date
  TempDir dir;
  const std::string t = dir.write("ctl.dbf", bytes);
  pedprep::Outcome o = pedprep::convert(t, dir.file("ctl.ped"), kDate);
  ASSERT_EQ(o.exitCode, 0) << o.status;
  std::string want = expected("example.ped");
  const std::string first = "   101;    12;   UNK;M;T;F;19990415;        ;UNKNOWN  ;A17   ;hand-reared         ";
  const std::string blanked = "   1_1;    12;   UNK; ;T;F;1999041 ;        ;UNKNOWN  ;A 7   ;hand  ea";
  ASSERT_NE(want.find(first), std::string::npos);
  want.replace(want.find(first), first.size(), blanked);
  EXPECT_EQ(kwtest::readBytes(dir.file("ctl.ped")), want);
}

// The workspace splits a pedigree line at ";" and refuses a location holding
// ",": a record whose value would shift the columns (or be refused there)
// is refused here, naming the record and the field, instead of a pedigree
// file reported as done that the workspace then cannot read. An earlier
// pedigree file stays as it was.
TEST(Pedprep, ASeparatorInAFieldBeforeTheCommentRefusesTheTable) {
  // Offsets in example.dbf's records: COMMENT 1, LOCAL_ID 21, STUD_ID 28,
  // DAM_ID 37, SIRE_ID 43, SEX 49, BDATE 51, LOCATION 67.
  const struct {
    size_t record, offset;
    char c;
    const char* status;
  } cases[] = {
      {1, 28 + 2, ';', "Error: Cannot convert studbook.dbf file: record 2 holds \";\" in STUD_ID."},
      {1, 43 + 5, ';', "Error: Cannot convert studbook.dbf file: record 2 holds \";\" in SIRE_ID."},
      {1, 37 + 4, ';', "Error: Cannot convert studbook.dbf file: record 2 holds \";\" in DAM_ID."},
      {2, 21 + 1, ';', "Error: Cannot convert studbook.dbf file: record 3 holds \";\" in LOCAL_ID."},
      {1, 67 + 3, ',', "Error: Cannot convert studbook.dbf file: record 2 holds \",\" in LOCATION."},
      {0, 67 + 8, ';', "Error: Cannot convert studbook.dbf file: record 1 holds \";\" in LOCATION."},
      {0, 49, ';', "Error: Cannot convert studbook.dbf file: record 1 holds \";\" in SEX."},
      {2, 51 + 4, ';', "Error: Cannot convert studbook.dbf file: record 3 holds \";\" in BDATE."},
  };
  const std::string example = kwtest::readBytes(table("example.dbf"));
  const size_t header = get16(example, 8), width = get16(example, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    std::string bytes = example;
    bytes[header + c.record * width + c.offset] = c.c;
    TempDir dir;
    const std::string t = dir.write("sep.dbf", bytes);
    const std::string old = dir.write("okapi.ped", "an earlier pedigree\r\n");
    pedprep::Outcome o = pedprep::convert(t, old, kDate);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.status, c.status);
    EXPECT_TRUE(completion::statusFailed(o.status));
    EXPECT_EQ(kwtest::readBytes(old), "an earlier pedigree\r\n");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"okapi.ped", "sep.dbf"}));
  }
  // The comment is the rest of the line, so a ";" may stand there; a "," in
  // an identifier is written as "_".
  std::string bytes = example;
  bytes[header + width + 1 + 3] = ';';
  bytes[header + width + 28 + 2] = ',';
  TempDir dir;
  const std::string t = dir.write("ok.dbf", bytes);
  pedprep::Outcome o = pedprep::convert(t, dir.file("ok.ped"), kDate);
  ASSERT_EQ(o.exitCode, 0) << o.status;
  const std::string ped = kwtest::readBytes(dir.file("ok.ped"));
  EXPECT_NE(ped.find("  _102;   101;    77;F;T;F;20010301;        ;ZOO A    ;      ;   ;"), std::string::npos) << ped;
}

// The real studbook: 361 records, and lines checked by hand against
// studbook.tsv (wild-born founder, a hypothetical parent whose comment is cut
// at 79 characters, its offspring, a living animal with no date out).
TEST(Pedprep, ConvertsTheRealStudbookTable) {
  TempDir dir;
  const std::string ped = dir.file("loris.ped");
  pedprep::Outcome o = pedprep::convert(kwtest::sharedData("loris/exchange.dbf"), ped, kDate);
  ASSERT_EQ(o.exitCode, 0) << o.status;
  const std::string bytes = kwtest::readBytes(ped);
  auto lines = textio::splitLines(bytes);
  ASSERT_EQ(lines.size(), 363u);
  EXPECT_EQ(lines[0], "Analysis date: 20251231");
  EXPECT_EQ(lines[1], "Number of animals:   361  ");

  auto pad79 = [](std::string s) { return s + std::string(79 - s.size(), ' '); };
  EXPECT_EQ(lines[2], "  1002;  WILD;  WILD;1;T;T;19660610;19840428;HON      ;      ;" +
                          pad79("Wild, Vietnam"));
  const std::string want[] = {
      " 12108;   UNK;   UNK;1;T;T;19870410;19890410;IRC      ;      ;"
      "Hypothetical parent, born Universitat Zurich-Irchel Anthropologisches Institut ",
      "  2108; 12108;  2097;1;T;T;19890410;20031115;KOL      ;      ;" +
          pad79("Universitat Zurich-Irchel Anthropologisches Institut und Museum, Switzerland"),
      "  1045; 11045;  1034;1;T;T;19870214;20090122;HOU      ;      ;" +
          pad79("Ogrod Zoologiczny w Poznaniu, Poland"),
      "  2732;  2673;  2683;1;T;F;20231213;        ;MEM      ;      ;" +
          pad79("Memphis Zoological Garden & Aquarium, United States"),
  };
  for (const auto& w : want)
    EXPECT_NE(std::find(lines.begin(), lines.end(), w), lines.end()) << w;

  // Every record line: 141 characters (the comment is 100 wide, cut to 79)
  // and a CR LF end.
  size_t crlf = 0;
  for (size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++crlf;
  EXPECT_EQ(crlf, 363u);
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 141u) << i;
}

// The program as the main program starts it: its own argument list (paths
// with blanks and longer than 79 characters), its working directory for the
// marker, its exit code.
TEST(PedprepProgram, ConvertsAndWritesItsMarkerInTheWorkingDirectory) {
  TempDir dir;
  const std::string folder = dir.file("Studbook data " + std::string(100, 'x'));
  fs::create_directory(folder);
  const std::string t = folder + "/exchange table.dbf";
  fs::copy_file(table("example.dbf"), t);
  const std::string ped = folder + "/okapi project with a long name.ped";
  ASSERT_GT(t.size(), 79u);
  const std::string work = dir.file("work");
  fs::create_directory(work);
  // An old marker is read-only; it is replaced all the same.
  const std::string fin = work + "/pedprep.fin";
  textio::atomicReplace(fin, "\r\nError: Cannot open studbook.dbf file.");
  ASSERT_EQ(::chmod(fin.c_str(), 0444), 0);

  const std::string before = dbf::today();
  EXPECT_EQ(runProgram(work, {t, ped}), 0);
  const std::string after = dbf::today();
  EXPECT_EQ(kwtest::readBytes(fin), marker("PEDPREP is done."));
  EXPECT_TRUE(modeOf(fin) & S_IWUSR);
  const std::string got = kwtest::readBytes(ped);
  EXPECT_TRUE(got.compare(15, 8, before) == 0 || got.compare(15, 8, after) == 0) << got.substr(0, 30);
  EXPECT_EQ(redated(got, kDate), expected("example.ped"));
  EXPECT_EQ(filesIn(work), std::vector<std::string>{"pedprep.fin"});
}

TEST(PedprepProgram, ReportsFailuresInTheMarkerAndExitCode) {
  TempDir dir;
  const std::string ped = dir.write("okapi.ped", "an earlier pedigree\r\n");
  const struct {
    std::vector<std::string> args;
    const char* status;
  } cases[] = {
      {{dir.file("missing.dbf"), ped}, "Error: Cannot open studbook.dbf file."},
      {{}, "Error: Cannot open studbook.dbf file."},
      {{table("example.dbf")}, "Error: Cannot create studbook.ped file."},
      {{table("nodead.dbf"), ped}, "Error: Cannot find field DEAD in studbook.dbf file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    TempDir work;
    EXPECT_EQ(runProgram(work.path(), c.args), 1);
    EXPECT_EQ(kwtest::readBytes(work.file("pedprep.fin")), marker(c.status));
    EXPECT_EQ(kwtest::readBytes(ped), "an earlier pedigree\r\n");
  }
}

// A marker that can't be written leaves the caller nothing to tell success
// by; the exit code must then say failure.
TEST(PedprepProgram, FailsWhenItsMarkerCannotBeWritten) {
  TempDir dir;
  const std::string gone = dir.file("gone");
  fs::create_directory(gone);
  const std::string exe = kwtest::programDir() + "/pedprep";
  const std::string t = table("example.dbf");
  const std::string ped = dir.file("okapi.ped");
  pid_t pid = ::fork();
  if (pid == 0) {
    // A working directory that no longer exists: nothing can be created in it.
    if (::chdir(gone.c_str()) != 0 || ::rmdir(gone.c_str()) != 0) ::_exit(126);
    ::execl(exe.c_str(), exe.c_str(), t.c_str(), ped.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(redated(kwtest::readBytes(ped), kDate), expected("example.ped"));
}
