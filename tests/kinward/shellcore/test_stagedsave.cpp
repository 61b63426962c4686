// What the next look at a folder makes of a staged save that a killed
// program left there: a save (and a recovery) stopped at every one of its
// steps, a file the keeper wrote at one of its names since, and staging
// folders the program cannot tell as its own, which it must leave whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "shell/StagedSave.h"
#include "testsupport.h"
#include "textio.h"

namespace {

namespace fs = std::filesystem;
using kwtest::TempDir;

// The files of one Save As of project p, as the session tells them.
bool ownNames(const std::string& lock, const std::vector<std::string>& names) {
  const std::vector<std::string> own = {"p.kwf", "p.rtf", "p.txt", "p.tmp", "p.dat"};
  return (lock.empty() || lock == "p.kwf.lock") && std::all_of(names.begin(), names.end(), [&](const std::string& n) {
           return std::find(own.begin(), own.end(), n) != own.end();
         });
}

std::vector<std::string> recover(const std::string& folder, const kw::StagedSave::Step& step = {}) {
  return kw::recoverCutShortSaves(
      folder, ownNames, [](const std::string& lock) { ::unlink(lock.c_str()); }, step);
}

using kwtest::treeOf;

// Runs body in a child process, which is killed there or exits; true when
// it was killed.
bool killedIn(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGKILL : WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << status;
  return WIFSIGNALED(status);
}

// Kills the program at a given step: 0 before the first rename, n right
// after the nth change.
struct Killer {
  int at;
  int made = 0;
  void before() const {
    if (at == 0) ::raise(SIGKILL);
  }
  void after() {
    if (++made == at) ::raise(SIGKILL);
  }
};

// A keeper's folder at the names of a copy of project p: a file, a link to
// a file elsewhere, a pipe; and two names free. The keeper's other files
// and the file the link leads to must come through whatever happens.
struct KeepersFolder {
  TempDir dir;
  TempDir elsewhere;
  KeepersFolder() {
    dir.write("p.kwf", "the keeper's project");
    elsewhere.write("notes.txt", "the keeper's notes");
    fs::create_symlink(elsewhere.file("notes.txt"), dir.file("p.txt"));
    ::mkfifo(dir.file("p.tmp").c_str(), 0644);
    dir.write(".p.kwf.backup", "the keeper's backup");
  }
  // Where the link leads is told by that folder's name, the same for
  // every keeper's folder made.
  std::vector<std::string> state() const {
    std::vector<std::string> all = treeOf(dir.path());
    for (std::string& e : all)
      if (const auto at = e.find(elsewhere.path()); at != std::string::npos)
        e.replace(at, elsewhere.path().size(), "elsewhere");
    for (const std::string& e : treeOf(elsewhere.path())) all.push_back("elsewhere/" + e);
    return all;
  }
};

const std::vector<std::string> kCopysNames = {"p.kwf", "p.rtf", "p.txt", "p.tmp", "p.dat"};

// What the folder's file system can do: exchange two names in one rename
// (else what stands at a name is moved aside first), and keep a user
// extended attribute on a folder (a network share or a FUSE folder may do
// neither).
struct FileSystem {
  bool exchange = true;
  bool marks = true;
  std::string name() const {
    return std::string(exchange ? "exchanging names" : "moving aside first") +
           (marks ? ", keeping marks" : ", keeping no marks");
  }
};
const FileSystem kFileSystems[] = {{true, true}, {false, true}, {true, false}, {false, false}};

// The changes a save makes before its first rename: its folder made, its
// mark, its journal's part and its journal, before/, the journal's part
// with the entries and the journal.
constexpr int kFirstRename = 8;

// The save of the copy of p into folder, as the saving program makes it
// (its staging folder first, then its lock on the copy's project file,
// given up at the end), cut short at step killAt of its changes; step sees
// each change first (a look at the folder, say).
void saveTheCopy(const std::string& folder, const FileSystem& fs, int killAt,
                 const std::function<void()>& step = {}) {
  Killer killer{killAt};
  const std::string lock = textio::joinPath(folder, "p.kwf.lock");
  {
    auto stepped = [&] {
      if (step) step();
      killer.after();
    };
    kw::StagedSave save(
        folder,
        [&](const std::string& from, const std::string& to, unsigned flags) {
          killer.before();
          if (flags == RENAME_EXCHANGE && !fs.exchange) {
            errno = EINVAL;
            return false;
          }
          const bool moved = kw::renameFile(from, to, flags);
          stepped();
          return moved;
        },
        stepped,
        [&](int dir, const std::string& name, const std::string& value) {
          if (fs.marks) return kw::markFolder(dir, name, value);
          errno = ENOTSUP;
          return false;
        });
    std::string why;
    // A save that fails on its own tells why, and the child ends as no kill
    // would.
    auto failed = [&] {
      std::fprintf(stderr, "the save failed: %s\n", why.c_str());
      ::_exit(2);
    };
    if (!save.begin("p.kwf.lock", why)) failed();
    if (std::FILE* made = std::fopen(lock.c_str(), "w")) std::fclose(made);
    for (const std::string& name : kCopysNames)
      if (!textio::atomicReplace(save.stagedPath(name), "the copy's " + name, &why)) failed();
    if (!save.commit(kCopysNames, why)) failed();
  }
  ::unlink(lock.c_str());
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The staging folder in folder, or "".
std::string stagingFolderIn(const std::string& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".kinward-save-", 0) == 0) return e.path().string();
  return {};
}

// Stopped at any step of its changes or of its clean-up, and its recovery
// stopped at any step of its own, the next look at the folder leaves one
// whole state: every keeper's entry back at its name (a link as a link, a
// pipe as a pipe), or the whole copy; never parts of both, nothing of the
// save's own behind, and its message says which. A save that got as far as
// its mark of being done is finished, one that did not is taken back, and
// one stopped before its journal took its name had done nothing to tell
// of; one stopped once its journal had its name but before its first file
// took its place says that it wrote nothing there. So on every kind of
// file system.
TEST(StagedSave, EveryStopOfASaveOrOfItsRecoveryEndsInOneWholeState) {
  for (const FileSystem& fileSystem : kFileSystems) {
    SCOPED_TRACE(fileSystem.name());
    std::vector<std::string> before, copy;
    {
      KeepersFolder whole;
      before = whole.state();
      ASSERT_FALSE(killedIn([&] { saveTheCopy(whole.dir.path(), fileSystem, -1); }));
      copy = whole.state();
      ASSERT_NE(copy, before);
    }
    bool finished = false;
    int killAt = 0;
    for (bool killed = true; killed; ++killAt) {
      SCOPED_TRACE("save stopped at step " + std::to_string(killAt));
      bool recoveryStopped = true;
      for (int recoveryKilledAt = 0; recoveryStopped; ++recoveryKilledAt) {
        SCOPED_TRACE("its recovery stopped at step " + std::to_string(recoveryKilledAt));
        KeepersFolder folder;
        killed = killedIn([&] { saveTheCopy(folder.dir.path(), fileSystem, killAt); });
        const std::string staging = stagingFolderIn(folder.dir.path());
        bool over = !killed;
        if (killed && staging.empty()) {
          // Stopped once its save was over, the program died holding the
          // copy open, as any program may: its lock is the open project's.
          over = true;
          fs::remove(folder.dir.file("p.kwf.lock"));
        }
        if (over) {
          EXPECT_EQ(folder.state(), copy);
          EXPECT_TRUE(recover(folder.dir.path()).empty());
          break;
        }
        const bool journaled = fs::exists(staging + "/journal") || fs::exists(staging + "/done");
        // 0: the recovery runs whole; n: it is stopped after its nth step.
        if (recoveryKilledAt > 0)
          recoveryStopped = killedIn([&] {
            Killer killer{recoveryKilledAt};
            recover(folder.dir.path(), [&] { killer.after(); });
          });
        const std::vector<std::string> told = recover(folder.dir.path());
        std::vector<std::string> now = folder.state();
        // Stopped once its folder was emptied of its mark of being done, a
        // finished save died holding the copy open too: its lock is the
        // open project's, which only the folder's own mark, where the file
        // system keeps one, still names.
        if (finished && !journaled) std::erase(now, std::string("p.kwf.lock: "));
        ASSERT_TRUE(now == before || now == copy) << ::testing::PrintToString(now);
        EXPECT_LE(told.size(), 1u);
        // Once a save is finished, a save stopped later is never taken back.
        if (recoveryKilledAt == 0) {
          // Stopped short of naming its journal, the save has nothing to
          // tell; nor has one stopped only short of removing its emptied
          // folder.
          if (!journaled) {
            EXPECT_TRUE(told.empty());
          } else if (now != copy) {
            EXPECT_EQ(told.size(), 1u);
          }
          EXPECT_TRUE(now == copy || !finished);
          finished = now == copy;
        } else {
          EXPECT_EQ(now == copy, finished);
        }
        const std::string wroteNothing = "A Save Project As into " + folder.dir.path() +
                                         " was cut short before it wrote anything there; nothing in the folder "
                                         "was changed.";
        for (const std::string& t : told) {
          EXPECT_TRUE(contains(t, "A Save Project As into " + folder.dir.path() + " was cut short")) << t;
          EXPECT_EQ(contains(t, "it was finished"), now == copy) << t;
          EXPECT_EQ(contains(t, "it was taken back") || t == wroteNothing, now == before) << t;
          // Of a save stopped short of its first rename (0: at it), and of
          // no other, the look tells that it wrote nothing.
          EXPECT_EQ(t == wroteNothing, killAt < kFirstRename) << t;
        }
        EXPECT_TRUE(recover(folder.dir.path()).empty());
      }
    }
    // Both ends were reached: the test stopped the save on both sides of
    // its mark.
    EXPECT_TRUE(finished);
    EXPECT_GT(killAt, kFirstRename + 6);
  }
}

// Killed half way, then the keeper was quicker than the next look: neither
// the keeper's newer file nor the earlier one the save had moved away may
// be lost, even where the newer one was written into the save's own file.
TEST(StagedSave, AFileWrittenSinceAKilledSaveKeepsItsPlaceAndTheEarlierOneGoesBesideIt) {
  KeepersFolder folder;
  const std::vector<std::string> before = folder.state();
  // Killed once p.kwf has changed places with the save's own file.
  ASSERT_TRUE(killedIn([&] { saveTheCopy(folder.dir.path(), {}, kFirstRename); }));
  ASSERT_EQ(kwtest::readBytes(folder.dir.file("p.kwf")), "the copy's p.kwf");
  folder.dir.write("p.kwf", "the keeper's newer project");

  const std::vector<std::string> told = recover(folder.dir.path());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(contains(told[0], folder.dir.file("p.kwf") +
                                    " was written since, so its earlier content was put beside it as " +
                                    folder.dir.file("p.kwf.kept")))
      << told[0];
  EXPECT_EQ(kwtest::readBytes(folder.dir.file("p.kwf")), "the keeper's newer project");
  EXPECT_EQ(kwtest::readBytes(folder.dir.file("p.kwf.kept")), "the keeper's project");
  fs::rename(folder.dir.file("p.kwf.kept"), folder.dir.file("p.kwf"));
  EXPECT_EQ(folder.state(), before);
  // Settled once: the next look finds nothing.
  EXPECT_TRUE(recover(folder.dir.path()).empty());
}

// A folder with a staging folder's name that the program cannot tell as
// one it made and left, whole and unchanged, is left so: it may have come
// with the project, from an archive or a copy, and be the keeper's, links
// and all. Nothing in it, in the project folder or where a link leads is
// removed, moved or written, and the keeper is told where it is.
TEST(StagedSave, AStagingFolderThatIsNotTheProgramsOwnIsLeftWhole) {
  struct Case {
    const char* what;
    FileSystem fileSystem;
    int killAt;  // where the save that left it was stopped
    std::function<void(const std::string& staging, const std::string& folder, const std::string& victim)> make;
  };
  // A folder of the keeper's, elsewhere, that a link must not lead into.
  auto linkBeforeTo = [](const std::string& staging, const std::string&, const std::string& victim) {
    fs::remove_all(staging + "/before");
    fs::create_symlink(victim, staging + "/before");
  };
  auto rewriteJournal = [](const std::string& from, const std::string& to) {
    return [from, to](const std::string& staging, const std::string&, const std::string&) {
      std::string journal = kwtest::readBytes(staging + "/journal");
      const auto at = journal.find(from);
      ASSERT_NE(at, std::string::npos) << journal;
      journal.replace(at, from.size(), to);
      ASSERT_TRUE(textio::atomicReplace(staging + "/journal", journal));
    };
  };
  // The folder the save was cut short in goes on elsewhere; the copy is
  // what is looked at.
  auto copiedAlong = [](const std::string& staging, const std::string& folder, const std::string&) {
    const std::string moved = folder + ".away";
    fs::rename(folder, moved);
    fs::create_directory(folder);
    fs::copy(moved + "/" + fs::path(staging).filename().string(), staging,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::copy_file(moved + "/.p.kwf.backup", folder + "/.p.kwf.backup");
    fs::remove_all(moved);
  };
  const Case cases[] = {
      {"before/ a link to another folder, the save not done", {false}, kFirstRename, linkBeforeTo},
      // Eight renames, and the mark's part and the mark.
      {"before/ a link to another folder, the save done", {false}, kFirstRename + 9, linkBeforeTo},
      {"the journal a link to a journal elsewhere", {}, kFirstRename,
       [](const std::string& staging, const std::string&, const std::string& victim) {
         fs::rename(staging + "/journal", victim + "/journal");
         fs::create_symlink(victim + "/journal", staging + "/journal");
       }},
      // Five renames, and the mark's part and the mark.
      {"the mark a pipe", {}, kFirstRename + 6,
       [](const std::string& staging, const std::string&, const std::string&) {
         fs::remove(staging + "/done");
         ::mkfifo((staging + "/done").c_str(), 0644);
       }},
      {"a lock line naming an empty file of the keeper's", {}, kFirstRename,
       rewriteJournal("lock p.kwf.lock", "lock empty.txt")},
      {"an entry naming a file no Save As of the project writes", {}, kFirstRename,
       rewriteJournal(" p.dat\n", " letter.doc\n")},
      {"the journal garbled after its first line", {}, kFirstRename,
       [](const std::string& staging, const std::string&, const std::string&) {
         const std::string journal = kwtest::readBytes(staging + "/journal");
         ASSERT_TRUE(textio::atomicReplace(staging + "/journal", journal.substr(0, journal.find('\n') + 1) + "0 1\n"));
       }},
      {"copied along with the project folder", {}, kFirstRename + 2, copiedAlong},
      // Only the part of its first journal there, which names the folder
      // it was written in.
      {"copied along with the project folder before its journal took its name", {true, false}, 3, copiedAlong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeepersFolder folder;
    TempDir victim;
    victim.write("p.kwf", "a project of the keeper's elsewhere");
    victim.write("letter.doc", "the keeper's letter");
    folder.dir.write("letter.doc", "the keeper's other letter");
    folder.dir.write("empty.txt", "");
    ASSERT_TRUE(killedIn([&] { saveTheCopy(folder.dir.path(), c.fileSystem, c.killAt); }));
    const std::string staging = stagingFolderIn(folder.dir.path());
    ASSERT_FALSE(staging.empty());
    ASSERT_NO_FATAL_FAILURE(c.make(staging, folder.dir.path(), victim.path()));
    std::vector<std::string> before = folder.state();
    for (const std::string& e : treeOf(victim.path())) before.push_back("victim/" + e);

    const std::vector<std::string> told = recover(folder.dir.path());
    std::vector<std::string> after = folder.state();
    for (const std::string& e : treeOf(victim.path())) after.push_back("victim/" + e);
    EXPECT_EQ(after, before);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(contains(told[0], staging + " has the name of a folder")) << told[0];
    EXPECT_TRUE(contains(told[0], "left as it is")) << told[0];
  }
}

// A staging folder that holds nothing, or nothing but the parts of its own
// journal that a stop before the journal took its name left, holds nothing
// of the keeper's: the next look clears it away without a word, whether or
// not the file system kept the folder's mark, and whoever made it.
TEST(StagedSave, AStagingFolderThatHoldsNothingOfTheKeepersGoesWithoutAWord) {
  struct Case {
    const char* what;
    FileSystem fileSystem;
    int killAt;  // where the save that left it was stopped; -1: made by hand
    std::function<void(const std::string& staging)> make = {};
  };
  const Case cases[] = {
      {"a save stopped once its folder was made", {true, false}, 1},
      {"a save stopped once its folder was made and marked", {}, 2},
      {"a save stopped before its journal took its name", {true, false}, 3},
      {"a save stopped before its journal took its name, the folder marked", {}, 3},
      {"an empty folder", {}, -1, [](const std::string& staging) { fs::create_directory(staging); }},
      {"the part of a journal made and never written", {}, -1,
       [](const std::string& staging) {
         fs::create_directory(staging);
         std::fclose(std::fopen((staging + "/journal.part").c_str(), "w"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeepersFolder folder;
    const std::vector<std::string> before = folder.state();
    if (c.killAt >= 0) {
      ASSERT_TRUE(killedIn([&] { saveTheCopy(folder.dir.path(), c.fileSystem, c.killAt); }));
    } else {
      c.make(folder.dir.file(".kinward-save-Made01"));
    }
    ASSERT_FALSE(stagingFolderIn(folder.dir.path()).empty());
    EXPECT_EQ(recover(folder.dir.path()), std::vector<std::string>{});
    EXPECT_EQ(folder.state(), before);
  }
}

// Another program's look at the folder, at any step of a save in progress
// there, disturbs nothing: it says nothing, and the save puts its whole
// copy in place. A look that takes the save's new folder before the save
// could hold it clears the empty folder away, and the save makes another.
TEST(StagedSave, ALookAtTheFolderBesideASaveInProgressLeavesItBe) {
  for (const FileSystem& fileSystem : {FileSystem{}, FileSystem{false, false}}) {
    SCOPED_TRACE(fileSystem.name());
    std::vector<std::string> copy;
    {
      KeepersFolder whole;
      saveTheCopy(whole.dir.path(), fileSystem, -1);
      copy = whole.state();
    }
    bool reached = true;
    for (int lookAt = 1; reached; ++lookAt) {
      SCOPED_TRACE("a look at step " + std::to_string(lookAt));
      KeepersFolder folder;
      int made = 0;
      std::vector<std::string> told;
      reached = false;
      saveTheCopy(folder.dir.path(), fileSystem, -1, [&] {
        if (++made != lookAt) return;
        reached = true;
        told = recover(folder.dir.path());
      });
      EXPECT_EQ(told, std::vector<std::string>{});
      EXPECT_EQ(folder.state(), copy);
    }
  }
  // A look that holds the save's new folder at the moment the save would:
  // the save goes on in another, and the look, once done, clears the first.
  KeepersFolder folder;
  std::vector<std::string> copy;
  {
    KeepersFolder whole;
    saveTheCopy(whole.dir.path(), {}, -1);
    copy = whole.state();
  }
  int held = -1;
  std::string first;
  saveTheCopy(folder.dir.path(), {}, -1, [&] {
    if (held >= 0) return;
    first = stagingFolderIn(folder.dir.path());
    held = ::open(first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  });
  EXPECT_TRUE(fs::is_directory(first));
  ::close(held);
  EXPECT_EQ(recover(folder.dir.path()), std::vector<std::string>{});
  EXPECT_EQ(folder.state(), copy);
}

// Another program that holds every staging folder the save makes, each
// before the save can hold it, makes the save give up after its tries, and
// say so: files can be made in the folder, and nothing there was changed.
// Once that program lets the folders go, the next look clears them away
// without a word. So on every kind of file system.
TEST(StagedSave, ASaveWhoseEveryFolderAnotherProgramHoldsGivesUpAndSaysWhy) {
  for (const FileSystem& fileSystem : kFileSystems) {
    SCOPED_TRACE(fileSystem.name());
    KeepersFolder folder;
    const std::vector<std::string> before = folder.state();
    std::vector<int> held;
    auto holdEveryNewFolder = [&] {
      for (const auto& e : fs::directory_iterator(folder.dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".kinward-save-", 0) != 0) continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) held.push_back(fd);
        else ::close(fd);
      }
    };
    std::string why;
    {
      kw::StagedSave save(folder.dir.path(), kw::renameFile, holdEveryNewFolder,
                          [&](int dir, const std::string& name, const std::string& value) {
                            if (fileSystem.marks) return kw::markFolder(dir, name, value);
                            errno = ENOTSUP;
                            return false;
                          });
      EXPECT_FALSE(save.begin("p.kwf.lock", why));
    }
    EXPECT_EQ(why, "another program kept every folder that Kinward made in " + folder.dir.path() +
                       " to work in while it saves; nothing in the folder was changed");
    EXPECT_GT(held.size(), 1u);
    for (int fd : held) ::close(fd);
    EXPECT_EQ(recover(folder.dir.path()), std::vector<std::string>{});
    EXPECT_EQ(folder.state(), before);
  }
}

// The look at a folder as a project there is opened, after a save killed
// there: what it left is settled, and of the entries that bear the name of
// a temporary of the copy's files, only a regular file is opened (and
// removed); a device, a pipe, a socket, a link and a folder stay as they
// are, unopened, and where a link leads is untouched. So on every kind of
// file system.
TEST(StagedSave, TheOpensLookAfterAKilledSaveOpensNoLeftoverButARegularFile) {
  for (const FileSystem& fileSystem : kFileSystems) {
    for (int killAt : {4, kFirstRename + 1}) {
      SCOPED_TRACE(fileSystem.name() + ", the save stopped at step " + std::to_string(killAt));
      KeepersFolder folder;
      const std::string leftover = folder.dir.write(".p.kwf.kinward-tmp-AbC123", "half a project");
      const std::vector<std::string> odd = {".p.tmp.kinward-tmp-Pipe01", ".p.kwf.kinward-tmp-Dev001",
                                            ".p.txt.kinward-tmp-Link01", ".p.rtf.kinward-tmp-Dir001"};
      ASSERT_EQ(::mkfifo(folder.dir.file(odd[0]).c_str(), 0644), 0);
      // A device that does nothing, where this user may make one.
      const bool device = ::mknod(folder.dir.file(odd[1]).c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
      fs::create_symlink(folder.elsewhere.file("notes.txt"), folder.dir.file(odd[2]));
      fs::create_directory(folder.dir.file(odd[3]));
      std::vector<std::string> before = folder.state();
      std::erase(before, ".p.kwf.kinward-tmp-AbC123: half a project");
      ASSERT_TRUE(killedIn([&] { saveTheCopy(folder.dir.path(), fileSystem, killAt); }));

      std::vector<std::string> told;
      const std::vector<std::string> opened =
          kwtest::openedIn({folder.dir.path(), folder.elsewhere.path()}, [&] {
            told = recover(folder.dir.path());
            textio::removeLeftoverTemps(folder.dir.path(), kCopysNames);
          });
      EXPECT_EQ(told.size(), 1u);
      for (const std::string& name : odd)
        EXPECT_EQ(std::count(opened.begin(), opened.end(), folder.dir.file(name)), 0) << name;
      EXPECT_EQ(std::count(opened.begin(), opened.end(), folder.elsewhere.file("notes.txt")), 0);
      EXPECT_EQ(std::count(opened.begin(), opened.end(), leftover), 1);
      EXPECT_EQ(folder.state(), before);
      struct stat st {};
      EXPECT_TRUE(::lstat(folder.dir.file(odd[0]).c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
      EXPECT_TRUE(!device || (::lstat(folder.dir.file(odd[1]).c_str(), &st) == 0 && S_ISCHR(st.st_mode)));
    }
  }
}

// Two programs look at a killed save at once: the one that holds the
// staging folder first settles it and says so; the other, which had found
// the folder before it was settled, says nothing of a folder it no longer
// finds.
TEST(StagedSave, TwoLooksAtOneKilledSaveSettleItOnceAndTellItOnce) {
  for (int killAt : {2, kFirstRename, kFirstRename + 6}) {
    SCOPED_TRACE("the save stopped at step " + std::to_string(killAt));
    KeepersFolder folder;
    const std::vector<std::string> before = folder.state();
    ASSERT_TRUE(killedIn([&] { saveTheCopy(folder.dir.path(), {}, killAt); }));
    std::vector<std::string> toldFirst;
    bool looked = false;
    const std::vector<std::string> toldSecond = recover(folder.dir.path(), [&] {
      if (looked) return;
      looked = true;
      toldFirst = recover(folder.dir.path());
    });
    ASSERT_TRUE(looked);
    EXPECT_EQ(toldSecond, std::vector<std::string>{});
    EXPECT_LE(toldFirst.size(), 1u);
    for (const std::string& t : toldFirst) EXPECT_TRUE(contains(t, "was cut short")) << t;
    const std::vector<std::string> now = folder.state();
    EXPECT_TRUE(now == before || toldFirst.size() == 1u) << ::testing::PrintToString(now);
    EXPECT_TRUE(stagingFolderIn(folder.dir.path()).empty());
  }
}

}  // namespace
