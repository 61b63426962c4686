// What the next look at a folder makes of a staged save that a killed
// program left there, in the two cases the save window's tests cannot
// reach: a file the keeper wrote at one of its names since, and a save
// killed once it was done.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "shell/StagedSave.h"
#include "testsupport.h"
#include "textio.h"

namespace {

using kwtest::TempDir;

// A staged save of "the save's a" and "the save's b" as a.txt and b.txt into
// dir, run in a child process that is killed right after its given number
// of renames; with markDone, it has made its mark of being done by then.
void killedSave(const TempDir& dir, int renames, bool markDone) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kw::StagedSave* running = nullptr;
    int made = 0;
    kw::StagedSave save(dir.path(), [&](const std::string& from, const std::string& to, unsigned flags) {
      const bool done = kw::renameFile(from, to, flags);
      if (++made == renames) {
        if (markDone)
          if (std::FILE* mark = std::fopen(textio::joinPath(running->stagingFolder(), "done").c_str(), "w"))
            std::fclose(mark);
        ::raise(SIGKILL);
      }
      return done;
    });
    running = &save;
    std::string why;
    if (!save.begin({}, why) || !textio::atomicReplace(save.stagedPath("a.txt"), "the save's a") ||
        !textio::atomicReplace(save.stagedPath("b.txt"), "the save's b"))
      ::_exit(2);
    save.commit({"a.txt", "b.txt"}, why);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

// The names in dir, sorted.
std::vector<std::string> namesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Killed half way, then the keeper was quicker than the next look: neither
// the keeper's newer file nor the earlier one the save had moved away may
// be lost, even where the newer one was written into the save's own file.
TEST(StagedSave, AFileWrittenSinceAKilledSaveKeepsItsPlaceAndTheEarlierOneGoesBesideIt) {
  TempDir dir;
  dir.write("a.txt", "the keeper's first a");
  // Killed once a.txt has changed places with the save's own file.
  ASSERT_NO_FATAL_FAILURE(killedSave(dir, 1, false));
  ASSERT_EQ(kwtest::readBytes(dir.file("a.txt")), "the save's a");
  dir.write("a.txt", "the keeper's newer a");

  const std::vector<std::string> told = kw::recoverCutShortSaves(dir.path());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(dir.file("a.txt") + " was written since, so its earlier content was put beside it as " +
                         dir.file("a.txt.kept")),
            std::string::npos)
      << told[0];
  EXPECT_EQ(kwtest::readBytes(dir.file("a.txt")), "the keeper's newer a");
  EXPECT_EQ(kwtest::readBytes(dir.file("a.txt.kept")), "the keeper's first a");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"a.txt", "a.txt.kept"}));
  // Settled once: the next look finds nothing.
  EXPECT_TRUE(kw::recoverCutShortSaves(dir.path()).empty());
}

// Killed after its last file was in place and its mark of being done was
// made, before it cleared away what it replaced: the next look finishes it,
// keeping every new file and nothing of the old ones the keeper agreed to
// replace.
TEST(StagedSave, ASaveKilledOnceDoneIsFinishedByTheNextLook) {
  TempDir dir;
  dir.write("a.txt", "the keeper's a");
  ASSERT_NO_FATAL_FAILURE(killedSave(dir, 2, true));

  const std::vector<std::string> told = kw::recoverCutShortSaves(dir.path());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("it was finished"), std::string::npos) << told[0];
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(kwtest::readBytes(dir.file("a.txt")), "the save's a");
  EXPECT_EQ(kwtest::readBytes(dir.file("b.txt")), "the save's b");
}

}  // namespace
