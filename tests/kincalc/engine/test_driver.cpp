// The kincalc program as its caller sees it: completion marker texts and
// exit codes for every failure path that a test can reach, and the marker's
// own rules (read-only, symbolic link, interrupt).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch.h"
#include "failure.h"
#include "testsupport.h"

namespace {

using kctest::batch;
using kctest::Rec;

std::string program() { return kwtest::programDir() + "/kincalc"; }

pid_t start(const std::string& dir, const std::vector<std::string>& args) {
  // The child changes into dir, sends its standard output to /dev/null, and runs kincalc with args
  // following argv[0]. Exit codes 99 (chdir failed) and 98 (execv failed) differ from kincalc's
  // own 0 and 1, so a broken setup cannot pass for a program result.
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(99);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv;
    std::string prog = program();
    argv.push_back(prog.data());
    // execv needs non-const char pointers, so the arguments are copied into strings this code owns
    // and can hand out through data().
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(98);
  }
  return pid;
}

int finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A normal exit gives its status; a kill by a signal gives the negated signal number. For
  // example, SIGKILL (9) gives -9, which is what KilledRunLeavesNoDoneMarker checks against.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int run(const std::string& dir, const std::vector<std::string>& args) { return finish(start(dir, args)); }

std::string marker(const kwtest::TempDir& d) { return kwtest::readBytes(d.file("kincalc.fin")); }
// An expected failure marker is the message wrapped in CRLF pairs, "\r\nError: ...\r\n".
std::string failureMarker(const std::string& text) { return "\r\n" + text + "\r\n"; }

// Two founders born in 1990 and their offspring 3: a pedigree that runs to completion.
std::string goodBatch() {
  return batch({Rec{.id = "1", .birth = 1990}, Rec{.id = "2", .sex = 'F', .birth = 1990},
                Rec{.id = "3", .sire = "1", .dam = "2", .birth = 1995}});
}

TEST(Driver, MissingDataFile) {
  kwtest::TempDir d;
  EXPECT_EQ(run(d.path(), {"pop", "X"}), 1);
  EXPECT_EQ(marker(d), failureMarker("Error: Cannot find data file."));
  // Nothing else is created.
  int files = 0;
  // The bool adds 1 for every directory entry other than the marker.
  for (auto& e : std::filesystem::directory_iterator(d.path())) files += e.path().filename() != "kincalc.fin";
  EXPECT_EQ(files, 0);
}

TEST(Driver, NoArgumentReadsStudbook) {
  kwtest::TempDir d;
  EXPECT_EQ(run(d.path(), {}), 1);
  EXPECT_EQ(marker(d), failureMarker("Error: Cannot find data file."));
  // With no arguments the run reads studbook.tmp. Sire 9 is missing from the batch, so this second
  // run fails on the parent lookup, showing that the file was read.
  d.write("studbook.tmp", batch({Rec{.id = "1", .sire = "9", .dam = "WILD"}}));
  EXPECT_EQ(run(d.path(), {}), 1);
  EXPECT_EQ(marker(d), failureMarker("Error: Cannot find sire or dam"));
}

TEST(Driver, BaseNameMustBeOnePlainFileName) {
  kwtest::TempDir d;
  std::filesystem::create_directory(d.file("sub"));
  d.write("pop.tmp", goodBatch());
  const std::string refused = failureMarker("Error: Cannot use the project name as a file name.");
  // The refused names are paths that leave or pass through a folder, "..", the empty name, a name
  // containing a newline, and a 76-character name. Running from sub means "../pop" would reach the
  // pop.tmp written one level up.
  for (const std::string& name :
       std::vector<std::string>{"../pop", "sub/../pop", "..", "", "a\nb", std::string(76, 'p')}) {
    EXPECT_EQ(run(d.file("sub"), {name, "X"}), 1) << name;
    EXPECT_EQ(kwtest::readBytes(d.file("sub/kincalc.fin")), refused) << name;
  }
  // No pop.inb beside pop.tmp shows that no refused name led to results being written there.
  EXPECT_FALSE(std::filesystem::exists(d.file("pop.inb")));
}

TEST(Driver, FailureTexts) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string batch;
    const char* text;
  } cases[] = {
      {"parent not found", {"pop"}, batch({Rec{.id = "1", .sire = "7", .dam = "WILD"}}), "Error: Cannot find sire or dam"},
      {"count over the limit", {"pop"}, batch({Rec{.id = "1"}}, 2000, 40000),
       "Error: Cannot analyse 40000 animals: the data file's count must be 1 to 32000."},
      {"more records than counted", {"pop"}, batch({Rec{.id = "1"}, Rec{.id = "2"}}, 2000, 1),
       "Error: Cannot read more than 1 animals: the data file holds more records than its count."},
      {"option value past the word", {"pop", "Xi"}, goodBatch(), "Error: Cannot read a value after option I in Xi."},
      {"no kinships file", {"pop", "K"}, goodBatch(), "Error: Cannot find file kinships.txt for baseline kinships."},
      {"no relateds file", {"pop", "KR"}, goodBatch(), "Error: Cannot find file relateds.txt for baseline kinships."},
  };
  // Each case gets a fresh folder, so no marker or output from an earlier case can be read back.
  for (const Case& c : cases) {
    kwtest::TempDir d;
    d.write("pop.tmp", c.batch);
    EXPECT_EQ(run(d.path(), c.args), 1) << c.name;
    EXPECT_EQ(marker(d), failureMarker(c.text)) << c.name;
  }
}

// Inputs that read as no animals at all are named for what they are.
TEST(Driver, InputThatIsNoDataFileSaysWhatItIs) {
  {
    kwtest::TempDir d;
    std::filesystem::create_directory(d.file("pop.tmp"));
    EXPECT_EQ(run(d.path(), {"pop"}), 1);
    EXPECT_EQ(marker(d), failureMarker("Error: Cannot read data file pop.tmp: it is a folder."));
  }
  {
    kwtest::TempDir d;
    std::string text = goodBatch();
    std::string crOnly;
    // The ternary yields c either way, so the loop only drops each '\n'. Every line then ends with
    // '\r' alone, which the assertion confirms is still present.
    for (char c : text)
      if (c != '\n') crOnly.push_back(c == '\r' ? '\r' : c);
    ASSERT_NE(crOnly.find('\r'), std::string::npos);
    d.write("pop.tmp", crOnly);
    EXPECT_EQ(run(d.path(), {"pop"}), 1);
    EXPECT_EQ(marker(d), failureMarker("Error: Cannot read data file pop.tmp: its lines end with a carriage return alone."));
  }
}

// A baseline file holds a founder count, that many founder ids, then the square kinship table. For
// example, "1 1 0.5" counts 1 founder where goodBatch has 2. In "2 1 3 ..." id 3 is an offspring,
// not a founder. "2 1 2 0.5 0 0" supplies 3 of the 4 table values.
TEST(Driver, BaselineFileFailures) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"1 1 0.5", "Error: Wrong number (1 out of 2) of founders in baseline file."},
      {"2 1 3 0.5 0 0 0.5", "Error: Baseline animal is not a founder."},
      {"2 1 2 0.5 0 0", "Error: Problem in baseline file."},
  };
  for (const Case& c : cases) {
    kwtest::TempDir d;
    d.write("pop.tmp", goodBatch());
    d.write("kinships.txt", c.file);
    EXPECT_EQ(run(d.path(), {"pop", "K"}), 1) << c.file;
    EXPECT_EQ(marker(d), failureMarker(c.text)) << c.file;
  }
}

TEST(Driver, SuccessOverwritesReadOnlyMarker) {
  kwtest::TempDir d;
  d.write("pop.tmp", goodBatch());
  d.write("kincalc.fin", "old");
  // The old marker is made read-only (0444); a successful run must still replace it.
  chmod(d.file("kincalc.fin").c_str(), 0444);
  EXPECT_EQ(run(d.path(), {"pop", "X"}), 0);
  EXPECT_EQ(marker(d), "\r\nKINCALC is done.\r\n");
}

TEST(Driver, ReadOnlyIsNeverClearedThroughALink) {
  kwtest::TempDir d;
  d.write("pop.tmp", goodBatch());
  std::string target = d.write("elsewhere.txt", "keep");
  chmod(target.c_str(), 0444);
  std::filesystem::create_symlink(target, d.file("kincalc.fin"));
  // The exit code is not checked: only the mode of the link's target matters, and it must still be
  // 0444.
  run(d.path(), {"pop", "X"});
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// A project folder may come from someone else's archive: a result name that
// is a link (symbolic or hard) must be replaced, never written through.
TEST(Driver, ResultFilesReplaceLinksInsteadOfWritingThroughThem) {
  struct Case {
    const char* name;
    bool symbolic;
  } cases[] = {{"pop.gen", true}, {"pop.kin", true},  {"pop.din", true}, {"kincalc.fin", true},
               {"pop.dat", false}, {"pop.inb", false}, {"pop.bin", false}, {"kincalc.fin", false}};
  // Each case links the result name to a file in another folder. Afterwards the target must still
  // read "keep", and the name must be a regular file of its own. symlink_status does not follow
  // the link, so a link left in place fails the check. A hard link shares the target's content, so
  // writing through it in place would change that content.
  for (const Case& c : cases) {
    kwtest::TempDir outside;
    const std::string target = outside.write("profile", "keep");
    kwtest::TempDir d;
    d.write("pop.tmp", goodBatch());
    if (c.symbolic) std::filesystem::create_symlink(target, d.file(c.name));
    else std::filesystem::create_hard_link(target, d.file(c.name));
    EXPECT_EQ(run(d.path(), {"pop", "X"}), 0) << c.name;
    EXPECT_EQ(kwtest::readBytes(target), "keep") << c.name;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(d.file(c.name)))) << c.name;
    EXPECT_NE(kwtest::readBytes(d.file(c.name)), "keep") << c.name;
    // Nothing of the writing is left beside the results.
    for (auto& e : std::filesystem::directory_iterator(d.path()))
      EXPECT_NE(e.path().filename().string()[0], '.') << c.name << ": " << e.path();
  }
}

// The old "done" goes before the input is even opened, so a run killed at
// any later point leaves no marker that vouches for half-written results.
TEST(Driver, KilledRunLeavesNoDoneMarker) {
  for (int sig : {SIGTERM, SIGKILL}) {
    kwtest::TempDir d;
    d.write("kincalc.fin", "\r\nKINCALC is done.\r\n");
    // Opening the pipe for writing blocks until kincalc opens it for reading. By the time open
    // returns, the old marker must already be gone. SIGKILL cannot be handled, so this removal has
    // to happen before kincalc blocks on the data.
    ASSERT_EQ(mkfifo(d.file("pop.tmp").c_str(), 0600), 0);
    pid_t pid = start(d.path(), {"pop"});
    int fd = open(d.file("pop.tmp").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(std::filesystem::exists(d.file("kincalc.fin"))) << sig;
    kill(pid, sig);
    EXPECT_EQ(finish(pid), -sig);
    close(fd);
    EXPECT_FALSE(std::filesystem::exists(d.file("kincalc.fin"))) << sig;
  }
}

TEST(Driver, MemoryErrorMarkerSuppliesItsOwnEmptyLine) {
  kwtest::TempDir d;
  // memoryErrorText is given no leading line break; writeMarker's output must still start with
  // CRLF.
  ASSERT_TRUE(kincalc::writeMarker(kincalc::memoryErrorText(20), d.path()));
  EXPECT_EQ(marker(d), "\r\nError #20 in memory allocation\r\n");
}

TEST(Driver, InterruptWritesItsMarker) {
  kwtest::TempDir d;
  // The data file is a pipe: opening it for writing waits until kincalc has
  // opened it for reading, after its handler is in place; it then waits for
  // data that never comes.
  ASSERT_EQ(mkfifo(d.file("pop.tmp").c_str(), 0600), 0);
  pid_t pid = start(d.path(), {"pop"});
  int fd = open(d.file("pop.tmp").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // kincalc is blocked reading the pipe with its handler in place. The handler writes the
  // interrupt marker, and the run exits with 1 rather than dying by the signal.
  kill(pid, SIGINT);
  EXPECT_EQ(finish(pid), 1);
  close(fd);
  EXPECT_EQ(marker(d), failureMarker("Error: Exit due to operator interrupt."));
}

}  // namespace
