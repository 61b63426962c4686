// Where a project lives: the paths its file records inside its own folder
// follow the folder when it is copied or moved, opening over the open project
// closes that one only for a file that reads whole, and a project saved into
// another folder or under another name takes its working files along.
#include <gtest/gtest.h>

#include <QLockFile>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes.h"
#include "shell/ProjectPaths.h"
#include "shell/ProjectSession.h"
#include "testsupport.h"
#include "textio.h"

using fakes::linesOf;
using kw::ProjectSession;
using kwtest::TempDir;

namespace {

namespace fs = std::filesystem;

// Genetics whose working files are two by the project's name and one of a
// name of its own.
struct FilesGenetics : fakes::FakeGenetics {
  WorkingFiles workingFiles() const override { return {{".tmp", ".gen"}, {"kinships.txt"}}; }
};

struct Rig {
  fakes::RecordingMessages messages;
  fakes::RecordingHost host;
  fakes::FakeDemography demography;
  FilesGenetics genetics;
  fakes::FakeReport report;
  ProjectSession session{messages, host};
  Rig() {
    session.workspaces().demography = &demography;
    session.workspaces().genetics = &genetics;
    session.workspaces().report = &report;
  }
  kw::ProjectState& state() { return session.project().state; }
  // A project "okapi" in folder, its report and studbook inside it, its
  // demographic reports outside.
  void place(const std::string& folder, const std::string& outside) {
    kw::ProjectState& s = state();
    s.projectName = "okapi";
    s.projectFolder = folder;
    s.reportFile = folder + "/okapi.rtf";
    s.geneticFile = folder + "/studbook/okapi.ped";
    s.geneticFolder = folder + "/studbook";
    s.maleDemogFile = outside + "/mokapi.prn";
    s.femaleDemogFile = outside + "/fokapi.prn";
    s.demogFolder = outside;
  }
};

}  // namespace

// The cases where a careless prefix test goes wrong: a sibling folder whose
// name starts with the project folder's, a closing "/", steps of "..".
TEST(RecordedPaths, InsideTheFolderRelativeElseWhole) {
  struct Case {
    const char* path;
    const char* base;
    const char* recorded;
  };
  const Case cases[] = {
      {"/p/okapi/okapi.rtf", "/p/okapi", "./okapi.rtf"},
      {"/p/okapi/studbook/okapi.ped", "/p/okapi/", "./studbook/okapi.ped"},
      {"/p/okapi", "/p/okapi", "."},
      {"/p/okapi/", "/p/okapi", "."},
      {"/p/okapi2/okapi.rtf", "/p/okapi", "/p/okapi2/okapi.rtf"},
      {"/p/okapi/../loris/loris.ped", "/p/okapi", "/p/okapi/../loris/loris.ped"},
      {"/p", "/p/okapi", "/p"},
      {"", "/p/okapi", ""},
      {"/p/okapi/okapi.rtf", "", "/p/okapi/okapi.rtf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.base);
    const std::string recorded = kw::recordedPath(c.path, c.base);
    EXPECT_EQ(recorded, c.recorded);
    // Read back from wherever the folder now is, it names the same place there.
    if (recorded.rfind("./", 0) == 0 || recorded == ".")
      EXPECT_EQ(kw::resolvedPath(recorded, "/q/copy"), recorded == "." ? "/q/copy" : "/q/copy" + recorded.substr(1));
    else
      EXPECT_EQ(kw::resolvedPath(recorded, "/q/copy"), recorded);
  }
}

TEST(RecordedPaths, AProjectFolderCopiedElsewhereOpensOnItsOwnFiles) {
  TempDir root;
  const std::string folder = root.path() + "/Projects/okapi", data = root.path() + "/studline";
  fs::create_directories(folder + "/studbook");
  fs::create_directories(data);
  Rig saved;
  saved.place(folder, data);
  ASSERT_TRUE(saved.session.saveProject(folder + "/okapi.kwf"));
  const std::vector<std::string> lines = linesOf(kwtest::readBytes(folder + "/okapi.kwf"));
  ASSERT_GT(lines.size(), 13u);
  EXPECT_EQ(lines[2], ".");
  EXPECT_EQ(lines[4], "./okapi.rtf");
  EXPECT_EQ(lines[8], "./studbook/okapi.ped");
  EXPECT_EQ(lines[9], data + "/mokapi.prn");
  EXPECT_EQ(lines[11], "./studbook");
  EXPECT_EQ(lines[12], data);

  // The folder copied, and the original gone: the copy is the project.
  const std::string copy = root.path() + "/elsewhere/okapi";
  fs::create_directories(root.path() + "/elsewhere");
  fs::copy(folder, copy, fs::copy_options::recursive);
  fs::remove_all(folder);
  Rig opened;
  ASSERT_EQ(opened.session.openProject(copy + "/okapi.kwf"), ProjectSession::OpenResult::Opened);
  EXPECT_TRUE(opened.messages.shown.empty());
  const kw::ProjectState& s = opened.state();
  EXPECT_EQ(s.projectFolder, copy);
  EXPECT_EQ(s.reportFile, copy + "/okapi.rtf");
  EXPECT_EQ(s.geneticFile, copy + "/studbook/okapi.ped");
  EXPECT_EQ(s.geneticFolder, copy + "/studbook");
  EXPECT_EQ(s.maleDemogFile, data + "/mokapi.prn");
  EXPECT_EQ(s.demogFolder, data);
  EXPECT_TRUE(opened.session.missingFolders().empty());
}

// A project file saved away from its project's folder (the save box of the
// close question may be pointed anywhere) records every path whole, so it
// still finds the project's files where they are.
TEST(RecordedPaths, AFileSavedAwayFromItsFolderRecordsWholePaths) {
  TempDir root;
  const std::string folder = root.path() + "/okapi", away = root.path() + "/backup";
  fs::create_directories(folder);
  fs::create_directories(away);
  Rig saved;
  saved.place(folder, root.path());
  ASSERT_TRUE(saved.session.saveProject(away + "/okapi.kwf"));
  saved.session.closeProject();  // gives the file it holds since the save free
  const std::vector<std::string> lines = linesOf(kwtest::readBytes(away + "/okapi.kwf"));
  ASSERT_GT(lines.size(), 13u);
  EXPECT_EQ(lines[2], folder);
  EXPECT_EQ(lines[4], folder + "/okapi.rtf");
  Rig opened;
  ASSERT_EQ(opened.session.openProject(away + "/okapi.kwf"), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(opened.state().projectFolder, folder);
  EXPECT_EQ(opened.state().geneticFile, folder + "/studbook/okapi.ped");
}

TEST(RecordedPaths, FoldersThatNoLongerExistAreNamedOnce) {
  TempDir root;
  Rig rig;
  rig.place(root.path() + "/gone", root.path() + "/also gone");
  rig.state().geneticFolder = root.path() + "/also gone";
  EXPECT_EQ(rig.session.missingFolders(), (std::vector<std::string>{root.path() + "/gone", root.path() + "/also gone"}));
  rig.state().demogFolder = root.path();
  rig.state().geneticFolder = "";
  EXPECT_EQ(rig.session.missingFolders(), std::vector<std::string>{root.path() + "/gone"});
}

// Opening over the open project: only a file that reads whole closes it.
TEST(OpenOverTheOpenProject, AFileThatDoesNotReadLeavesTheOpenProjectOpen) {
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    ProjectSession::OpenResult result;
  };
  const Case cases[] = {
      {"not a project file", "notes.txt", "okapi\r\n", ProjectSession::OpenResult::Refused},
      {"empty", "empty.kwf", "", ProjectSession::OpenResult::Refused},
      {"another version", "old.kwf", "okapi\r\n1.10\r\n", ProjectSession::OpenResult::OtherVersion},
      {"damaged", "cut.kwf", "okapi\r\n1.201\r\n/p\r\n#2024-02-30#\r\n", ProjectSession::OpenResult::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Rig rig;
    rig.place(dir.path(), dir.path());
    rig.state().projectName = "before";
    rig.session.project().flags.genesDone = true;
    EXPECT_EQ(rig.session.openProject(dir.write(c.name, c.bytes), true), c.result);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.state().projectName, "before");
    EXPECT_TRUE(rig.session.project().flags.genesDone);
    EXPECT_EQ(rig.genetics.log.closes, 0);
    EXPECT_EQ(rig.genetics.sessionsClosed, 0);
    EXPECT_TRUE(rig.host.calls.empty()) << rig.host.calls.front();
    if (c.result == ProjectSession::OpenResult::OtherVersion) {
      EXPECT_EQ(rig.messages.shown[0],
                "You are trying to open a project created with an earlier version of Kinward.\n"
                "The project was not opened.");
    }
  }
}

TEST(OpenOverTheOpenProject, AFileThatReadsClosesTheOpenProjectThenOpens) {
  TempDir dir;
  Rig rig;
  rig.place(dir.path(), dir.path());
  rig.session.project().flags.genesDone = true;
  rig.genetics.block.current = {"a", "b"};
  const std::string path = dir.file("okapi.kwf");
  ASSERT_TRUE(rig.session.saveProject(path));
  ASSERT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
  ASSERT_EQ(rig.session.lockedFile(), fs::canonical(path).string());

  // Opened again over itself: closed once (its library session with it),
  // its blocks read whole, and still locked against a second program.
  rig.genetics.block.current.clear();
  ASSERT_EQ(rig.session.openProject(path, true), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(rig.genetics.log.closes, 1);
  EXPECT_EQ(rig.genetics.sessionsClosed, 1);
  EXPECT_EQ(rig.genetics.block.current, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(rig.session.project().flags.genesDone);
  EXPECT_EQ(rig.session.lockedFile(), fs::canonical(path).string());
  QLockFile other(QString::fromStdString(fs::canonical(path).string() + ".lock"));
  EXPECT_FALSE(other.tryLock(0));
}

// Saved into another folder under another name, the project finds its
// working files there; those at the old place stay as they were.
TEST(CarryWorkingFiles, TheWorkingFilesFollowTheProjectAndStayBehindToo) {
  TempDir root;
  const std::string from = root.path() + "/okapi", to = root.path() + "/copy";
  fs::create_directories(from);
  fs::create_directories(to);
  Rig rig;
  rig.place(from, from);
  const auto write = [](const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(textio::atomicReplace(path, bytes));
  };
  write(from + "/okapi.tmp", "batch input");
  write(from + "/kinships.txt", "1 2 0.25");
  write(to + "/calf.gen", "an older result of the copy");
  // No okapi.gen: a file that is not there is skipped.

  rig.state().projectFolder = to;
  rig.state().projectName = "calf";
  ASSERT_TRUE(rig.session.carryWorkingFiles(from, "okapi"));
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(kwtest::readBytes(to + "/calf.tmp"), "batch input");
  EXPECT_EQ(kwtest::readBytes(to + "/kinships.txt"), "1 2 0.25");
  EXPECT_EQ(kwtest::readBytes(to + "/calf.gen"), "an older result of the copy");
  EXPECT_EQ(kwtest::readBytes(from + "/okapi.tmp"), "batch input");

  // Another name in the same folder: the files by name, not those of their own.
  rig.state().projectFolder = from;
  rig.state().projectName = "okapi2";
  ASSERT_TRUE(rig.session.carryWorkingFiles(from, "okapi"));
  EXPECT_EQ(kwtest::readBytes(from + "/okapi2.tmp"), "batch input");

  // A folder that cannot be written: the message names the file.
  rig.state().projectFolder = root.path() + "/no such folder";
  EXPECT_FALSE(rig.session.carryWorkingFiles(from, "okapi"));
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].rfind("The project's working file " + from + "/okapi.tmp could not be copied to ", 0),
            0u)
      << rig.messages.shown[0];
}
