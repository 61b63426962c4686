// The staged save's take-back when the keeper was quicker than it: a save
// killed half way, then a file written at one of its names before the next
// look at the folder. Neither the keeper's newer file nor the earlier one
// the save had moved away may be lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "shell/StagedSave.h"
#include "testsupport.h"
#include "textio.h"

namespace {

using kwtest::TempDir;

TEST(StagedSave, AFileWrittenSinceAKilledSaveKeepsItsPlaceAndTheEarlierOneGoesBesideIt) {
  TempDir dir;
  dir.write("a.txt", "the keeper's first a");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed once a.txt has changed places with the save's own file.
    kw::StagedSave save(dir.path(), [](const std::string& from, const std::string& to, unsigned flags) {
      const bool done = kw::renameFile(from, to, flags);
      ::raise(SIGKILL);
      return done;
    });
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
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "a.txt.kept"}));
  // Settled once: the next look finds nothing.
  EXPECT_TRUE(kw::recoverCutShortSaves(dir.path()).empty());
}

}  // namespace
