// The project file through the session: golden files read and written back
// byte for byte, the frame's edge cases, the blocks' places in the shared
// stream, and what a damaged file must not do to the open project.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fakes.h"
#include "shell/Helpers.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectSession.h"
#include "seam_doubles.h"
#include "testsupport.h"
#include "textio.h"

using fakes::linesOf;
using kw::ProjectSession;
using kwtest::TempDir;

namespace {

std::string golden(const std::string& name) { return kwtest::readBytes(kwtest::fixture("shell/" + name)); }

std::string joinCrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

using Rig = fakes::SessionRig;

}  // namespace

TEST(ProjectFileGolden, ReadAndWrittenBackByteForByte) {
  for (const char* name : {"full.kwf", "bare.kwf"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    std::string bytes = golden(name);
    std::string in = dir.write("okapi.kwf", bytes);
    Rig rig;
    ASSERT_EQ(rig.session.openProject(in), ProjectSession::OpenResult::Opened);
    EXPECT_TRUE(rig.messages.shown.empty());
    std::string out = dir.file("again.kwf");
    ASSERT_TRUE(rig.session.saveProject(out));
    EXPECT_EQ(kwtest::readBytes(out), bytes);
  }
}

TEST(ProjectFileGolden, ValuesLandWhereTheFrameSays) {
  TempDir dir;
  Rig rig;
  ASSERT_EQ(rig.session.openProject(dir.write("okapi.kwf", golden("full.kwf"))),
            ProjectSession::OpenResult::Opened);
  const kw::Project& p = rig.session.project();
  EXPECT_EQ(p.state.projectName, "okapi");
  EXPECT_EQ(p.state.calcDate, (kw::Date{std::chrono::year(2024), std::chrono::March, std::chrono::day(15)}));
  EXPECT_EQ(p.state.commonName, "OKAPI");
  EXPECT_EQ(p.state.species, "Okapia johnstoni");
  EXPECT_EQ(p.state.comments, "Sample project, regional programme");
  EXPECT_EQ(p.state.demogFolder, "/home/keeper/studline/okapi");
  EXPECT_EQ(p.labels[kw::OverviewLabel::lblAgeDist], (kw::LabelValue{"done!", kw::kGreen}));
  EXPECT_EQ(p.labels[kw::OverviewLabel::lblN].caption, "120");
  EXPECT_EQ(p.labels[kw::OverviewLabel::lblRecommend], (kw::LabelValue{"no", kw::kRed}));
  EXPECT_TRUE(p.flags.demogInitDone && p.flags.demogDone && p.flags.genesDone && p.flags.goalsDone);
  EXPECT_FALSE(p.flags.noDemog);
  EXPECT_FLOAT_EQ(p.windows.totalMales, 61.5f);
  EXPECT_FLOAT_EQ(p.windows.totalFemales, 58.5f);
  EXPECT_EQ(p.windows.chkOffspring, 1);
  EXPECT_TRUE(p.wizardMode);
  EXPECT_EQ(p.wizardStep, 7);
  ASSERT_TRUE(p.metaInFile);
  EXPECT_EQ(p.savedMeta.savedPopCount, 2);
  EXPECT_EQ(p.savedMeta.savedIndCount, 3);
  ASSERT_EQ(p.savedMeta.savedPopName.size(), 3u);  // one entry more than records
  EXPECT_EQ(p.savedMeta.savedPopName[0], "North, A");
  EXPECT_EQ(p.savedMeta.savedPopParent[1], 1);
  EXPECT_EQ(p.savedMeta.savedPopMember[0], (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(p.savedMeta.savedPopMember[1], (std::vector<bool>{false, false, false, true}));
  // Set-up ran on the opened project: caption, guided mode at its step.
  EXPECT_EQ(rig.host.caption, "Kinward - okapi");
  EXPECT_NE(std::find(rig.host.calls.begin(), rig.host.calls.end(), "resumeGuidedMode 7"), rig.host.calls.end());
}

// Each block starts on the line after its flag and hands the stream back at
// the line the frame reads next.
TEST(ProjectFileBlocks, ShareTheStreamPosition) {
  TempDir dir;
  Rig rig;
  ASSERT_EQ(rig.session.openProject(dir.write("okapi.kwf", golden("full.kwf"))),
            ProjectSession::OpenResult::Opened);
  struct Case {
    const char* block;
    fakes::Span span;
    int start, end;
  } cases[] = {
      {"demography start-up", rig.demography.init.span, 43, 46},   // before "DEMOG:"
      {"DEMOG", rig.demography.demog.span, 48, 50},                // before "GENES:"
      {"genetics", rig.genetics.block.span, 52, 55},               // before "GOALS:"
      {"goals", rig.goals.block.span, 57, 59},                     // before the totals
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(c.span.startLine, c.start);
    EXPECT_EQ(c.span.endLine, c.end);
    EXPECT_TRUE(c.span.endedAtLineStart);
  }
  EXPECT_EQ(rig.demography.init.current[0], "CURRENTFILESMALEFEMALE:");
  EXPECT_EQ(rig.genetics.block.current[1], "\"Flags\",\"X\",\"\"");
  // The block set genesReload; without the batch input file nothing is reloaded.
  EXPECT_TRUE(rig.session.project().flags.genesReload);
  EXPECT_EQ(rig.genetics.reloads, 0);
}

TEST(ProjectFileBlocks, WrittenOnlyWhenTheirFlagIsSet) {
  TempDir dir;
  Rig rig;
  kw::Project& p = rig.session.project();
  p.state.projectName = "okapi";
  rig.demography.init.current = {"INIT"};
  rig.demography.demog.current = {"DEMOG BLOCK"};
  rig.genetics.block.current = {"GENES BLOCK"};
  rig.goals.block.current = {"GOALS BLOCK"};
  std::string path = dir.file("okapi.kwf");
  ASSERT_TRUE(rig.session.saveProject(path));
  std::string bytes = kwtest::readBytes(path);
  for (const char* b : {"INIT", "DEMOG BLOCK", "GENES BLOCK", "GOALS BLOCK", "METAPOPULATIONS"})
    EXPECT_EQ(bytes.find(b), std::string::npos) << b;
  auto lines = linesOf(bytes);
  ASSERT_EQ(lines.size(), 56u);
  EXPECT_EQ(lines[55], "#FALSE#");  // no subpopulation: no metapopulation block
}

TEST(ProjectFileEdges, FrameEdgeCases) {
  const auto bare = linesOf(golden("bare.kwf"));
  struct Case {
    const char* name;
    int line;             // 1-based line to replace, 0 for none
    const char* text;
    int keepLines;        // cut the file after this many lines, 0 for all
    ProjectSession::OpenResult result;
  } cases[] = {
      {"species none", 7, "SPECIES: none", 0, ProjectSession::OpenResult::Opened},
      {"bare COMMENTS:", 8, "COMMENTS:", 0, ProjectSession::OpenResult::Opened},
      {"version 1.209", 2, "1.209", 0, ProjectSession::OpenResult::Opened},
      {"version 1.10", 2, "1.10", 0, ProjectSession::OpenResult::OtherVersion},
      {"ends after line 50", 0, "", 50, ProjectSession::OpenResult::Opened},
      {"ends inside the labels", 0, "", 30, ProjectSession::OpenResult::Damaged},
      {"ends after line 1", 0, "", 1, ProjectSession::OpenResult::Damaged},
      {"colour not a number", 16, "red", 0, ProjectSession::OpenResult::Damaged},
      {"flag not a Boolean", 41, "yes", 0, ProjectSession::OpenResult::Damaged},
      {"bad date", 4, "#2024-02-30#", 0, ProjectSession::OpenResult::Damaged},
      {"name with a slash", 1, "../okapi", 0, ProjectSession::OpenResult::Damaged},
      {"name of dots", 1, "..", 0, ProjectSession::OpenResult::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = bare;
    if (c.line) lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    if (c.keepLines) lines.resize(static_cast<std::size_t>(c.keepLines));
    TempDir dir;
    Rig rig;
    kw::Project& p = rig.session.project();
    p.state.projectName = "before";
    p.windows.chkOffspring = 2;
    p.windows.chkCull = 1;
    p.flags.noGenes = false;
    p.wizardMode = true;
    p.wizardStep = 9;
    auto result = rig.session.openProject(dir.write("okapi.kwf", joinCrLf(lines)));
    EXPECT_EQ(result, c.result);
    if (c.result == ProjectSession::OpenResult::Opened) {
      EXPECT_TRUE(rig.messages.shown.empty());
      EXPECT_EQ(p.state.projectName, "okapi");
    } else {
      ASSERT_EQ(rig.messages.shown.size(), 1u);
      EXPECT_EQ(p.state.projectName, "before") << "the open project must stay as it was";
    }
    if (c.result == ProjectSession::OpenResult::Damaged) {
      EXPECT_EQ(rig.messages.shown[0].rfind("There was an error opening the project file ", 0), 0u)
          << rig.messages.shown[0];
    }
    if (c.result == ProjectSession::OpenResult::OtherVersion) {
      EXPECT_EQ(rig.messages.shown[0],
                "You are trying to open a project created with an earlier version of Kinward.\n"
                "The project was not opened.");
    }
    if (std::string(c.name) == "species none") {
      EXPECT_EQ(p.state.species, "none");
    }
    if (std::string(c.name) == "bare COMMENTS:") {
      EXPECT_EQ(p.state.comments, "");
    }
    if (std::string(c.name) == "ends after line 50") {
      // The tolerant end: what the file no longer holds keeps its value.
      EXPECT_EQ(p.windows.chkOffspring, 2);
      EXPECT_EQ(p.windows.chkCull, 1);
      EXPECT_FALSE(p.flags.noGenes);
      EXPECT_TRUE(p.wizardMode);
      EXPECT_EQ(p.wizardStep, 9);
      EXPECT_FALSE(p.metaInFile);
      EXPECT_EQ(rig.report.loaded.size(), 0u);  // the report file does not exist here
      EXPECT_EQ(rig.host.caption, "Kinward - okapi");
    }
  }
}

TEST(ProjectFileEdges, EmptySpeciesAndCommentAreWrittenWithTheirKeys) {
  TempDir dir;
  Rig rig;
  kw::Project& p = rig.session.project();
  p.state.projectName = "okapi";
  p.state.species = "";
  p.state.comments = "";
  std::string path = dir.file("okapi.kwf");
  ASSERT_TRUE(rig.session.saveProject(path));
  auto lines = linesOf(kwtest::readBytes(path));
  EXPECT_EQ(lines[6], "SPECIES: none");
  EXPECT_EQ(p.state.species, "none");
  EXPECT_EQ(lines[7], "COMMENTS: ");
}

TEST(ProjectFileEdges, NegativeColourAndReportLoad) {
  TempDir dir;
  auto lines = linesOf(golden("bare.kwf"));
  std::string report = dir.write("okapi.rtf", "{\\rtf1 }");
  lines[4] = report;
  Rig rig;
  ASSERT_EQ(rig.session.openProject(dir.write("okapi.kwf", joinCrLf(lines))), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(rig.session.project().labels[kw::OverviewLabel::lblNe].colour, -2147483630);
  EXPECT_EQ(rig.report.loaded, std::vector<std::string>{report});
  std::string out = dir.file("out.kwf");
  ASSERT_TRUE(rig.session.saveProject(out));
  EXPECT_EQ(linesOf(kwtest::readBytes(out))[35], "-2147483630 ");
}

// An error text that ends a sentence itself gets no second full stop.
TEST(ProjectFileEdges, AReportThatCannotBeReadIsReportedOnce) {
  TempDir dir;
  auto lines = linesOf(golden("bare.kwf"));
  std::string report = dir.write("okapi.rtf", "not rich text");
  lines[4] = report;
  Rig rig;
  rig.report.loadError = "The file is not a Rich Text document.";
  ASSERT_EQ(rig.session.openProject(dir.write("okapi.kwf", joinCrLf(lines))), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"There was an error opening the report " + report +
                                                         ": The file is not a Rich Text document."});
}

// A control character in the project name is shown by its code: a NUL would
// otherwise end the message there.
TEST(ProjectFileOpen, ANameWithAControlCharacterIsShownWhole) {
  TempDir dir;
  auto lines = linesOf(golden("bare.kwf"));
  lines[0] = std::string("ok\0api", 6);
  Rig rig;
  EXPECT_EQ(rig.session.openProject(dir.write("okapi.kwf", joinCrLf(lines))), ProjectSession::OpenResult::Damaged);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_NE(rig.messages.shown[0].find("the project name \"ok\\x00api\" is not valid"),
            std::string::npos)
      << rig.messages.shown[0];
}

// Two running programs on one project: the second is told who holds it and
// opens nothing, so that neither can later save over the other's edits.
TEST(ProjectLock, ASecondSessionIsToldWhoHoldsTheProjectAndOpensNothing) {
  TempDir dir;
  const std::string path = dir.write("okapi.kwf", golden("bare.kwf"));
  Rig first, second;
  ASSERT_EQ(first.session.openProject(path), ProjectSession::OpenResult::Opened);
  EXPECT_TRUE(std::filesystem::exists(path + ".lock"));
  second.session.project().state.projectName = "before";
  // Also by another path to the same file.
  for (const std::string& other : {path, dir.path() + "/./okapi.kwf"}) {
    SCOPED_TRACE(other);
    second.messages.shown.clear();
    EXPECT_EQ(second.session.openProject(other), ProjectSession::OpenResult::InUse);
    EXPECT_EQ(second.session.project().state.projectName, "before");
    ASSERT_EQ(second.messages.shown.size(), 1u);
    EXPECT_NE(second.messages.shown[0].find("is open in"), std::string::npos) << second.messages.shown[0];
    EXPECT_NE(second.messages.shown[0].find("(process " + std::to_string(getpid())), std::string::npos)
        << second.messages.shown[0];
    EXPECT_NE(second.messages.shown[0].find("The project was not opened."), std::string::npos);
    EXPECT_TRUE(second.host.calls.empty());
  }
  // Opening it again in the program that holds it is no conflict.
  EXPECT_EQ(first.session.openProject(path), ProjectSession::OpenResult::Opened);
  // Closed, it is free for the other.
  first.session.closeProject();
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
  EXPECT_EQ(second.session.openProject(path), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(second.session.lockedFile(), std::filesystem::canonical(path).string());
}

// A program that ended without closing its project leaves its lock behind;
// the next one takes it over. A project that could not be read keeps none.
TEST(ProjectLock, ALockLeftByAProgramThatIsGoneIsTakenOver) {
  TempDir dir;
  const std::string path = dir.write("okapi.kwf", golden("bare.kwf"));
  const pid_t pid = fork();
  if (pid == 0) {
    QLockFile held(QString::fromStdString(path + ".lock"));
    _exit(held.tryLock(0) ? 0 : 1);  // ends without unlocking
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::filesystem::exists(path + ".lock"));
  Rig rig;
  EXPECT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_FALSE(rig.session.lockedFile().empty());

  auto lines = linesOf(golden("bare.kwf"));
  lines[0] = "a/b";
  const std::string damaged = dir.write("damaged.kwf", joinCrLf(lines));
  EXPECT_EQ(rig.session.openProject(damaged), ProjectSession::OpenResult::Damaged);
  EXPECT_FALSE(std::filesystem::exists(damaged + ".lock"));
  EXPECT_EQ(rig.session.lockedFile(), std::filesystem::canonical(path).string());
}

// In a read-only folder a lock file that no running program holds (its
// program is gone, or it holds no record) cannot be taken over, but it
// holds nothing: the project opens without a lock, the keeper is told that
// it cannot be saved there and offered Save Project As. A lock a running
// program holds still keeps the project shut.
TEST(ProjectLock, InAReadOnlyFolderALockNobodyHoldsOpensTheProjectAndOffersSaveAs) {
  auto leftByAGoneProgram = [](const std::string& lock) {
    const pid_t pid = fork();
    if (pid == 0) {
      QLockFile held(QString::fromStdString(lock));
      _exit(held.tryLock(0) ? 0 : 1);  // ends without unlocking
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  struct Case {
    const char* name;
    std::function<void(const std::string& lock)> make;
    kw::Messages::Answer answer;
  } cases[] = {
      {"left by a program that is gone", leftByAGoneProgram, kw::Messages::Answer::Yes},
      {"empty", [](const std::string& lock) { std::ofstream(lock, std::ios::binary).flush(); },
       kw::Messages::Answer::Yes},
      {"none, and none can be made", [](const std::string&) {}, kw::Messages::Answer::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.write("okapi.kwf", golden("bare.kwf"));
    c.make(path + ".lock");
    const bool hadLock = std::filesystem::exists(path + ".lock");
    kwtest::ReadOnlyFolder readOnly;
    Rig rig;
    rig.session.setFolderAccess(&readOnly);
    rig.messages.answers = {c.answer};
    ASSERT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
    EXPECT_EQ(rig.session.project().state.projectName, "okapi");
    EXPECT_TRUE(rig.session.lockedFile().empty());
    EXPECT_EQ(std::filesystem::exists(path + ".lock"), hadLock);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0], "The project file " + path +
                                         " is in a folder where nothing can be written, so the project cannot be "
                                         "saved where it is. Do you want to save it elsewhere with Save Project As?");
    const bool offered = std::find(rig.host.calls.begin(), rig.host.calls.end(), "offerSaveProjectAs") !=
                         rig.host.calls.end();
    EXPECT_EQ(offered, c.answer == kw::Messages::Answer::Yes);
  }

  // A running program's lock keeps the project shut there too.
  TempDir dir;
  const std::string path = dir.write("okapi.kwf", golden("bare.kwf"));
  Rig holder;
  ASSERT_EQ(holder.session.openProject(path), ProjectSession::OpenResult::Opened);
  kwtest::ReadOnlyFolder readOnly;
  Rig rig;
  rig.session.setFolderAccess(&readOnly);
  EXPECT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::InUse);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_NE(rig.messages.shown[0].find("(process " + std::to_string(getpid())), std::string::npos)
      << rig.messages.shown[0];
}

TEST(ProjectFileOpen, RefusesWhatIsNoProjectFile) {
  TempDir dir;
  std::string good = golden("bare.kwf");
  struct Case {
    std::string path;
  } cases[] = {
      {dir.write("okapi.txt", good)},
      {dir.write("okapi.KWF", good)},   // the extension is compared exactly
      {dir.write("empty.kwf", "")},
      {dir.file("missing.kwf")},
  };
  for (const auto& c : cases) {
    Rig rig;
    EXPECT_EQ(rig.session.openProject(c.path), ProjectSession::OpenResult::Refused) << c.path;
    EXPECT_EQ(rig.messages.shown, std::vector<std::string>{c.path + " is not a valid Kinward project file!"});
  }
}

// A damaged block after a good one: nothing is committed anywhere.
TEST(ProjectFileOpen, DamagedBlockLeavesProjectAndWorkspacesAsTheyWere) {
  TempDir dir;
  Rig rig;
  rig.demography.init.current = {"old"};
  rig.genetics.block.failAfter = 1;
  rig.session.project().state.projectName = "before";
  EXPECT_EQ(rig.session.openProject(dir.write("okapi.kwf", golden("full.kwf"))),
            ProjectSession::OpenResult::Damaged);
  EXPECT_EQ(rig.session.project().state.projectName, "before");
  EXPECT_EQ(rig.demography.init.current, std::vector<std::string>{"old"});
  EXPECT_EQ(rig.demography.log.begins, 1);
  EXPECT_EQ(rig.demography.log.discards, 1);
  EXPECT_EQ(rig.demography.log.commits, 0);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_NE(rig.messages.shown[0].find("the genetics block cannot be read: fake block damaged (line 54)"),
            std::string::npos)
      << rig.messages.shown[0];
  EXPECT_TRUE(rig.host.calls.empty()) << "no set-up for a project that was not opened";
}

// A block the program cannot read yet cannot be skipped: the frame after it
// would be read from the wrong lines.
TEST(ProjectFileOpen, BlockWithoutItsWorkspaceIsRefused) {
  TempDir dir;
  fakes::RecordingMessages messages;
  fakes::RecordingHost host;
  ProjectSession session(messages, host);
  EXPECT_EQ(session.openProject(dir.write("okapi.kwf", golden("full.kwf"))), ProjectSession::OpenResult::Damaged);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("demographic results that cannot be read yet"), std::string::npos);
}

TEST(ProjectFileMeta, DamagedOrOversizedBlockIsDroppedNotHalfRead) {
  const auto full = linesOf(golden("full.kwf"));
  const std::size_t flagLine = 65;  // index of the metapopulation flag
  ASSERT_EQ(full[flagLine], "#TRUE#");
  struct Case {
    const char* name;
    std::size_t index;
    const char* text;
    std::size_t keep;
  } cases[] = {
      {"too many subpopulations", flagLine + 2, " 101 ", 0},
      {"too many individuals", flagLine + 3, " 99999999 ", 0},
      {"counts larger than the file", flagLine + 3, " 30000 ", 0},
      {"negative count", flagLine + 2, "-1 ", 0},
      {"ends inside a record", 0, "", full.size() - 2},
      {"membership not a Boolean", flagLine + 5, "1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = full;
    if (c.index) lines[c.index] = c.text;
    if (c.keep) lines.resize(c.keep);
    TempDir dir;
    Rig rig;
    ASSERT_EQ(rig.session.openProject(dir.write("okapi.kwf", joinCrLf(lines))), ProjectSession::OpenResult::Opened);
    EXPECT_FALSE(rig.session.project().metaInFile);
    EXPECT_EQ(rig.session.project().savedMeta.savedPopCount, 0);
    EXPECT_TRUE(rig.session.project().savedMeta.savedPopMember.empty());
    EXPECT_TRUE(rig.session.project().wizardMode) << "the values before the block are kept";
  }
}

// A project whose file has no metapopulation block must not keep the saved
// subpopulations of the project opened before it.
TEST(ProjectFileMeta, NextProjectDoesNotInheritSavedSubpopulations) {
  TempDir dir;
  Rig rig;
  ASSERT_EQ(rig.session.openProject(dir.write("full.kwf", golden("full.kwf"))), ProjectSession::OpenResult::Opened);
  ASSERT_TRUE(rig.session.project().metaInFile);
  rig.session.closeProject();
  auto lines = linesOf(golden("bare.kwf"));
  lines.resize(50);
  ASSERT_EQ(rig.session.openProject(dir.write("short.kwf", joinCrLf(lines))), ProjectSession::OpenResult::Opened);
  EXPECT_FALSE(rig.session.project().metaInFile);
  EXPECT_EQ(rig.session.project().savedMeta.savedPopCount, 0);
}

TEST(ProjectFileMeta, WorkspaceDecidesWhetherTheBlockIsWritten) {
  struct FakeMeta : kw::MetapopulationWorkspace {
    std::int32_t count = 0;
    std::int32_t subPopCount() const override { return count; }
    void metaSave(kw::ProjectFileWriter& w, const kw::Project&) override { w.line("META BLOCK"); }
  } meta;
  struct Case {
    std::int32_t count;
    bool metaDone;
    bool written;
  } cases[] = {{0, true, false}, {1, false, false}, {1, true, true}, {3, true, true}};
  for (const auto& c : cases) {
    TempDir dir;
    Rig rig;
    rig.session.workspaces().metapopulation = &meta;
    meta.count = c.count;
    rig.session.project().state.projectName = "okapi";
    rig.session.project().flags.metaDone = c.metaDone;
    std::string path = dir.file("okapi.kwf");
    ASSERT_TRUE(rig.session.saveProject(path));
    auto lines = linesOf(kwtest::readBytes(path));
    EXPECT_EQ(lines[55], c.written ? "#TRUE#" : "#FALSE#") << c.count << " " << c.metaDone;
    EXPECT_EQ(lines.size(), c.written ? 57u : 56u);
  }
}

TEST(ProjectFileSave, ReportIntentWritesOnlyTheReport) {
  TempDir dir;
  Rig rig;
  rig.session.project().state.projectName = "okapi";
  // Whatever the path ends in, the caller's intent decides what is written.
  for (std::string name : {"okapi.rtf", "okapi.RTF", "notes.kwf"}) {
    std::string path = dir.file(name);
    ASSERT_TRUE(rig.session.saveProject(path, ProjectSession::SaveTarget::ChosenReport));
    EXPECT_FALSE(kw::FileExists(path)) << name << ": the fake report writes nothing";
  }
  EXPECT_EQ(rig.report.saved.size(), 3u);
  std::string project = dir.file("project.rtf");
  ASSERT_TRUE(rig.session.saveProject(project, ProjectSession::SaveTarget::ProjectFile));
  EXPECT_EQ(linesOf(kwtest::readBytes(project))[0], "okapi");
  EXPECT_EQ(rig.report.saved.size(), 3u);
}

TEST(ProjectFileSave, FailureKeepsTheOldFileAndSaysSo) {
  TempDir dir;
  std::string path = dir.write("okapi.kwf", "the old file\r\n");
  struct Case {
    const char* name;
    std::function<void(Rig&)> setup;
    const char* says = "";
  } cases[] = {
      {"block writer throws",
       [](Rig& rig) {
         struct Throwing : fakes::FakeGoals {
           void capSave(kw::ProjectFileWriter& w, const kw::Project&) override {
             w.line("half");
             throw std::runtime_error("goals broke");
           }
         };
         static Throwing goals;
         rig.session.workspaces().goals = &goals;
         rig.session.project().flags.goalsDone = true;
       }},
      {"flag without its workspace",
       [](Rig& rig) {
         rig.session.workspaces().genetics = nullptr;
         rig.session.project().flags.genesDone = true;
       }},
      // The reader refuses such a name: the file would never open again.
      {"a project name the reader refuses", [](Rig& rig) { rig.session.project().state.projectName = "ok\x1a"; },
       "the project name \"ok\\x1A\" is not a valid file name"},
      {"no project name", [](Rig& rig) { rig.session.project().state.projectName = ""; },
       "the project name \"\" is not a valid file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.session.project().state.projectName = "okapi";
    c.setup(rig);
    EXPECT_FALSE(rig.session.saveProject(path));
    EXPECT_EQ(kwtest::readBytes(path), "the old file\r\n");
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].rfind("There was an error saving " + path, 0), 0u);
    EXPECT_NE(rig.messages.shown[0].find(c.says), std::string::npos) << rig.messages.shown[0];
  }
  // A report that cannot be saved is reported too.
  Rig rig;
  rig.session.project().state.projectName = "okapi";
  rig.session.project().state.projectFolder = dir.path();
  rig.report.saveOk = false;
  EXPECT_FALSE(rig.session.saveProject(dir.file("okapi.rtf"), ProjectSession::SaveTarget::Report));
  EXPECT_EQ(rig.messages.shown.size(), 1u);
}

TEST(ProjectFileSave, UnwritableFolderIsReported) {
  TempDir dir;
  Rig rig;
  rig.session.project().state.projectName = "okapi";
  EXPECT_FALSE(rig.session.saveProject(dir.file("missing/okapi.kwf")));
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].rfind("There was an error saving " + dir.file("missing/okapi.kwf"), 0), 0u);
}

// Texts that would break the line structure are written so the file still
// reads back line for line.
TEST(ProjectFileSave, LineBreaksInTextsDoNotShiftTheFrame) {
  TempDir dir;
  Rig rig;
  kw::Project& p = rig.session.project();
  p.state.projectName = "okapi";
  p.state.comments = "two\r\nlines";
  p.labels[kw::OverviewLabel::lblN].caption = "12\n0";
  std::string path = dir.file("okapi.kwf");
  ASSERT_TRUE(rig.session.saveProject(path));
  rig.session.closeProject();   // gives the file free for the next program
  Rig again;
  ASSERT_EQ(again.session.openProject(path), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(again.session.project().state.comments, "two\r\nlines");
  EXPECT_EQ(again.session.project().labels[kw::OverviewLabel::lblN].caption, "12\n0");
}

// Every text the frame and the blocks hold comes back from the file as it
// was saved, whatever control byte it holds: a Ctrl-Z or a line end in a
// summary line or a folder name must not make the project unopenable.
TEST(ProjectFileSave, EveryTextHoldingAnyControlByteReadsBack) {
  for (int b = 0; b < 0x20; ++b) {
    SCOPED_TRACE(b);
    const std::string c(1, static_cast<char>(b));
    const std::string text = c + "x" + c + c + "y" + c;
    TempDir dir;
    const std::string path = dir.file("okapi.kwf");
    kw::Project saved;
    {
      Rig rig;
      kw::Project& p = rig.session.project();
      kw::ProjectState& s = p.state;
      s.projectName = "okapi";
      for (std::string* t : {&s.projectFolder, &s.reportFile, &s.commonName, &s.species, &s.comments, &s.geneticFile,
                             &s.maleDemogFile, &s.femaleDemogFile, &s.geneticFolder, &s.demogFolder})
        *t = text;
      for (int i = 0; i < kw::kOverviewLabelCount; ++i) p.labels.at(i).caption = text;
      p.flags.demogInitDone = p.flags.demogDone = p.flags.genesDone = p.flags.goalsDone = true;
      rig.demography.init.current = {text, text, text};
      rig.demography.demog.current = {text, text};
      rig.genetics.block.current = {text, text};
      rig.goals.block.current = {text, text};
      p.metaInFile = true;
      p.savedMeta.savedPopCount = 1;
      p.savedMeta.savedIndCount = 0;
      p.savedMeta.savedPopIndex = {1, 0};
      p.savedMeta.savedPopName = {text, ""};
      p.savedMeta.savedPopParent = {0, 0};
      p.savedMeta.savedPopMember = {{true}, {false}};
      ASSERT_TRUE(rig.session.saveProject(path)) << (rig.messages.shown.empty() ? "" : rig.messages.shown[0]);
      saved = p;
    }
    Rig again;
    ASSERT_EQ(again.session.openProject(path), ProjectSession::OpenResult::Opened);
    EXPECT_TRUE(again.messages.shown.empty());
    const kw::Project& p = again.session.project();
    const kw::ProjectState& s = p.state;
    for (const std::string* t : {&s.projectFolder, &s.reportFile, &s.commonName, &s.species, &s.comments,
                                 &s.geneticFile, &s.maleDemogFile, &s.femaleDemogFile, &s.geneticFolder,
                                 &s.demogFolder})
      EXPECT_EQ(*t, text);
    EXPECT_EQ(p.labels, saved.labels);
    EXPECT_EQ(again.demography.init.current, (std::vector<std::string>{text, text, text}));
    EXPECT_EQ(again.demography.demog.current, (std::vector<std::string>{text, text}));
    EXPECT_EQ(again.genetics.block.current, (std::vector<std::string>{text, text}));
    EXPECT_EQ(again.goals.block.current, (std::vector<std::string>{text, text}));
    ASSERT_TRUE(p.metaInFile);
    EXPECT_EQ(p.savedMeta.savedPopName, saved.savedMeta.savedPopName);
  }
}

// A block that holds a workspace's settings (the demography's analysis, the
// goals) and cannot be read no longer keeps the project shut: the project
// opens with that block at its defaults and everything after it read, a
// message names the block and its line, and the file as it was is copied
// beside it before the first save replaces it, once. The blocks a project
// cannot stand without still refuse it.
TEST(ProjectFileOpen, AnUnreadableSettingsBlockOpensAtItsDefaultsAndTheFileIsKept) {
  struct Case {
    const char* name;
    bool demogFails, goalsFails, otherError;
    std::vector<const char*> named;   // in the message, in this order
  } cases[] = {
      {"demography block", true, false, false, {"the demography block (line 49): fake block damaged"}},
      {"goals block", false, true, false, {"the goals block (line 58): fake block damaged"}},
      {"both", true, true, false,
       {"the demography block (line 49): fake block damaged", "the goals block (line 58): fake block damaged"}},
      // A reader stopped by something other than the stream: named at the block's first line.
      {"goals block, another error", false, true, true, {"the goals block (line 57): fake size too large"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string bytes = golden("full.kwf");
    const std::string path = dir.write("okapi.kwf", bytes);
    dir.write("okapi.kwf.unreadable", "kept from an earlier time");
    Rig rig;
    if (c.demogFails) rig.demography.demog.failAfter = 1;
    if (c.goalsFails) rig.goals.block.failAfter = 1;
    rig.goals.block.otherError = c.otherError;
    ASSERT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
    const kw::Project& p = rig.session.project();
    EXPECT_EQ(p.flags.demogDone, !c.demogFails);
    EXPECT_EQ(p.flags.goalsDone, !c.goalsFails);
    // What follows each block passed over is read as saved.
    EXPECT_TRUE(p.flags.demogInitDone && p.flags.genesDone);
    EXPECT_EQ(rig.genetics.block.current, (std::vector<std::string>{" 0 ", "\"Flags\",\"X\",\"\""}));
    EXPECT_FLOAT_EQ(p.windows.totalMales, 61.5f);
    EXPECT_EQ(p.wizardStep, 7);
    EXPECT_EQ(p.savedMeta.savedPopCount, 2);
    EXPECT_EQ(rig.demography.log.commits, 1);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    std::string expected = "The project file " + path + " was opened, but part of it could not be read: ";
    for (std::size_t i = 0; i < c.named.size(); ++i)
      expected += std::string(i ? "; " : "") + c.named[i] +
                  "; it starts from its defaults, and the file as it was is copied to " + path +
                  ".unreadable2 before it is first saved over";
    EXPECT_EQ(rig.messages.shown[0], expected + ".");

    ASSERT_TRUE(rig.session.saveProject(path));
    EXPECT_EQ(kwtest::readBytes(path + ".unreadable2"), bytes);
    EXPECT_EQ(kwtest::readBytes(path + ".unreadable"), "kept from an earlier time");
    EXPECT_NE(kwtest::readBytes(path), bytes);
    ASSERT_TRUE(rig.session.saveProject(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".unreadable3"));
    EXPECT_EQ(kwtest::readBytes(path + ".unreadable2"), bytes);
  }

  // A project without its demographic data or its genetics is not the
  // project that was saved: still refused, and nothing is copied.
  for (bool startUp : {true, false}) {
    SCOPED_TRACE(startUp ? "demography start-up block" : "genetics block");
    TempDir dir;
    const std::string path = dir.write("okapi.kwf", golden("full.kwf"));
    Rig rig;
    (startUp ? rig.demography.init : rig.genetics.block).failAfter = 1;
    EXPECT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Damaged);
    EXPECT_FALSE(std::filesystem::exists(path + ".unreadable"));
  }
}

// The frame's texts as a keeper can enter them: a value the creation
// window's name check lets through, and every text of the other boxes, is
// written and reads back unchanged; a name the check refuses is refused by
// the writer as well, and no file is written.
TEST(ProjectFileFrame, EveryTextAKeeperCanEnterReadsBackOrIsRefusedAtEntry) {
  std::string printable;
  for (char c = 0x20; c < 0x7F; ++c) printable += c;
  std::string printableName;
  for (char c : printable)
    if (c != '/') printableName += c;
  enum Field { Name, CommonName, Species, Comments, Caption };
  struct Case {
    Field field;
    std::string value;
    bool accepted;          // by the window's check (the name's) and the writer
    std::string readBack;   // when it differs from value
  };
  const std::vector<Case> cases = {
      {Name, "a", true, ""},
      {Name, std::string(75, 'n'), true, ""},
      {Name, std::string(76, 'n'), false, ""},
      {Name, printableName.substr(0, 75), true, ""},
      {Name, printableName.substr(20, 75), true, ""},
      {Name, " okapi, \"zoo\" #TRUE# ", true, ""},
      {Name, "Z\xC3\xBCrich \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC", true, ""},
      {Name, std::string(37, 'a') + "\xC3\xBC" + std::string(36, 'a'), true, ""},   // 75 bytes
      {Name, std::string(37, 'a') + "\xC3\xBC" + std::string(37, 'a'), false, ""},  // 76 bytes
      {Name, "", false, ""},
      {Name, ".", false, ""},
      {Name, "..", false, ""},
      {Name, "a/b", false, ""},
      {CommonName, "", true, ""},
      {CommonName, printable, true, ""},
      {CommonName, "  Okapi  ", true, ""},
      {Species, printable, true, ""},
      {Species, "Okapia johnstoni \xC3\xA9", true, ""},
      {Species, "", true, "none"},
      {Species, " ", true, ""},
      {Comments, "", true, ""},
      {Comments, " ", true, ""},
      {Comments, printable, true, ""},
      {Comments, "COMMENTS: nested", true, ""},
      {Comments, std::string(5000, 'c'), true, ""},
      {Comments, "caf\xC3\xA9, \"quoted\", a,b; #FALSE#", true, ""},
      {Caption, "", true, ""},
      {Caption, printable, true, ""},
      {Caption, "VARIABLEWINDOWSTUFF", true, ""},
      {Caption, " 12 ", true, ""},
      {Caption, "\xC3\xA9t\xC3\xA9", true, ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + ": " + c.value.substr(0, 40));
    const int label = static_cast<int>(i) % kw::kOverviewLabelCount;
    TempDir dir;
    Rig writer;
    kw::Project& p = writer.session.project();
    p.state.projectName = "okapi";
    p.state.species = "Okapia johnstoni";
    std::string* text = c.field == Name         ? &p.state.projectName
                        : c.field == CommonName ? &p.state.commonName
                        : c.field == Species    ? &p.state.species
                        : c.field == Comments   ? &p.state.comments
                                                : &p.labels.at(label).caption;
    *text = c.value;
    if (c.field == Name) {
      EXPECT_EQ(textio::isValidProjectName(c.value), c.accepted);
      EXPECT_EQ(writer.session.initProject(c.value, dir.path(), ""), c.accepted);
      p.state.projectName = c.value;
    }
    const std::string path = dir.file("saved.kwf");
    ASSERT_EQ(writer.session.saveProject(path), c.accepted);
    if (!c.accepted) {
      EXPECT_FALSE(std::filesystem::exists(path));
      ASSERT_EQ(writer.messages.shown.size(), 1u);
      EXPECT_NE(writer.messages.shown[0].find("is not a valid file name"), std::string::npos);
      continue;
    }
    const kw::OverviewLabels labels = p.labels;
    writer.session.closeProject();  // gives up the file's lock
    Rig reader;
    ASSERT_EQ(reader.session.openProject(path), ProjectSession::OpenResult::Opened);
    EXPECT_TRUE(reader.messages.shown.empty()) << reader.messages.shown.front();
    const kw::Project& back = reader.session.project();
    const std::string expected = c.readBack.empty() ? c.value : c.readBack;
    EXPECT_EQ(back.state.projectName, c.field == Name ? expected : "okapi");
    EXPECT_EQ(back.state.commonName, c.field == CommonName ? expected : "");
    EXPECT_EQ(back.state.species, c.field == Species ? expected : "Okapia johnstoni");
    EXPECT_EQ(back.state.comments, c.field == Comments ? expected : "");
    EXPECT_EQ(back.labels, labels);
    // Saved again at once, the same bytes.
    ASSERT_TRUE(reader.session.saveProject(path + ".again.kwf"));
    EXPECT_EQ(kwtest::readBytes(path + ".again.kwf"), kwtest::readBytes(path));
  }
}

// A value after the demography's totals that cannot be read keeps its
// value and is named; the metapopulation block after it is still read.
TEST(ProjectFileEdges, AnUnreadableValueAfterTheTotalsIsNamedAndTheBlockAfterItRead) {
  auto lines = linesOf(golden("full.kwf"));
  ASSERT_EQ(lines[60], " 1 ");   // the value of "Include offspring"
  lines[60] = " 7 ";
  TempDir dir;
  Rig rig;
  rig.session.project().windows.chkOffspring = 2;
  const std::string path = dir.write("okapi.kwf", joinCrLf(lines));
  ASSERT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
  const kw::Project& p = rig.session.project();
  EXPECT_EQ(p.windows.chkOffspring, 2);
  EXPECT_EQ(p.windows.chkCull, 0);
  EXPECT_EQ(p.wizardStep, 7);
  EXPECT_TRUE(p.metaInFile);
  EXPECT_EQ(p.savedMeta.savedPopCount, 2);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0], "The project file " + path +
                                       " was opened, but part of it could not be read: the value of \"Include "
                                       "offspring\" (line 61): a count is out of range.");
}

// A metapopulation block that cannot be read: the rest of the project opens,
// a message names the block, and the block is not dropped by the next save:
// an unchanged project is written back byte for byte. Subpopulations the
// metapopulation workspace holds by then take its place.
TEST(ProjectFileMeta, AnUnreadableBlockIsNamedAndSavedBackAsItStood) {
  const auto full = linesOf(golden("full.kwf"));
  const std::size_t flagLine = 65;  // index of the metapopulation flag
  ASSERT_EQ(full[flagLine], "#TRUE#");
  struct Case {
    const char* name;
    std::size_t index;
    const char* text;
    std::size_t keep;
    const char* where;
  } cases[] = {
      {"flag not a Boolean", flagLine, "#MAYBE#", 0, "(line 66): #TRUE# or #FALSE# was expected"},
      {"too many subpopulations", flagLine + 2, " 101 ", 0, "(line 68): a count is out of range"},
      {"counts larger than the file", flagLine + 3, " 30000 ", 0, "shorter than its counts say"},
      {"ends inside a record", 0, "", full.size() - 2, "the file ends early"},
      {"membership not a Boolean", flagLine + 5, "1", 0, "(line 71): #TRUE# or #FALSE# was expected"},
  };
  struct FakeMeta : kw::MetapopulationWorkspace {
    std::int32_t count = 0;
    std::int32_t subPopCount() const override { return count; }
    void metaSave(kw::ProjectFileWriter& w, const kw::Project&) override { w.line("META BLOCK"); }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = full;
    if (c.index) lines[c.index] = c.text;
    if (c.keep) lines.resize(c.keep);
    const std::string bytes = joinCrLf(lines);
    TempDir dir;
    const std::string path = dir.write("okapi.kwf", bytes);
    for (bool withWorkspace : {false, true}) {
      SCOPED_TRACE(withWorkspace);
      Rig rig;
      FakeMeta meta;
      if (withWorkspace) rig.session.workspaces().metapopulation = &meta;
      ASSERT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
      EXPECT_TRUE(rig.session.project().wizardMode) << "the values before the block are kept";
      EXPECT_FALSE(rig.session.project().metaInFile);
      ASSERT_EQ(rig.messages.shown.size(), 1u);
      const std::string& m = rig.messages.shown[0];
      EXPECT_EQ(m.rfind("The project file " + path + " was opened, but part of it could not be read: "
                        "the metapopulation block ", 0), 0u) << m;
      EXPECT_NE(m.find(c.where), std::string::npos) << m;
      EXPECT_NE(m.find("it is kept as it stands and saved back unchanged"), std::string::npos) << m;
      const std::string again = dir.file(withWorkspace ? "with.kwf" : "without.kwf");
      ASSERT_TRUE(rig.session.saveProject(again));
      EXPECT_EQ(kwtest::readBytes(again), bytes);
      if (withWorkspace) {
        // The workspace's own subpopulations replace the block that was kept.
        meta.count = 1;
        rig.session.project().flags.metaDone = true;
        ASSERT_TRUE(rig.session.saveProject(again));
        auto written = linesOf(kwtest::readBytes(again));
        ASSERT_EQ(written.size(), flagLine + 2);
        EXPECT_EQ(written[flagLine], "#TRUE#");
        EXPECT_EQ(written[flagLine + 1], "META BLOCK");
      }
    }
  }
}

// The report is written only over the project's own: its report file, or a
// file that is a report already. A project file whose report line names the
// studbook's pedigree must not have Save replace the pedigree by a report.
TEST(ProjectFileSave, TheReportIsWrittenOnlyOverTheProjectsOwnOrAReport) {
  using Target = ProjectSession::SaveTarget;
  struct Case {
    const char* name;
    const char* file;       // in the project's folder
    const char* content;    // nullptr: no such file
    Target target;
    bool written;
  } cases[] = {
      {"own report, not there yet", "okapi.rtf", nullptr, Target::Report, true},
      {"own report over anything", "okapi.rtf", "whatever was there", Target::Report, true},
      {"another report", "notes.rtf", "{\\rtf1 notes}", Target::Report, true},
      {"another report after blanks", "notes.rtf", " \r\n{\\rtf1 notes}", Target::Report, true},
      {"the pedigree", "okapi.ped", "101 0 0 M\r\n", Target::Report, false},
      {"a text named .rtf", "notes.rtf", "plain words", Target::Report, false},
      {"a file not there", "elsewhere.rtf", nullptr, Target::Report, false},
      {"a file the keeper just chose", "elsewhere.rtf", nullptr, Target::ChosenReport, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Rig rig;
    rig.session.project().state.projectName = "okapi";
    rig.session.project().state.projectFolder = dir.path();
    const std::string path = c.content ? dir.write(c.file, c.content) : dir.file(c.file);
    EXPECT_EQ(rig.session.saveProject(path, c.target), c.written);
    EXPECT_EQ(rig.report.saved, c.written ? std::vector<std::string>{path} : std::vector<std::string>{});
    if (c.written) {
      EXPECT_TRUE(rig.messages.shown.empty());
      continue;
    }
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].rfind("There was an error saving " + path + ": it is not", 0), 0u)
        << rig.messages.shown[0];
    EXPECT_NE(rig.messages.shown[0].find(dir.file("okapi.rtf")), std::string::npos) << rig.messages.shown[0];
    if (c.content) {
      EXPECT_EQ(kwtest::readBytes(path), c.content);
    }
  }
}

// The file a save writes is locked before it is written: a save into a
// project another running program holds is refused (a copy of a project
// whose folder line names the original, say), and a project is held from
// its first save on, so that no second program can open it meanwhile.
TEST(ProjectLock, SavesLockTheirFileAndKeepOutOfAProjectHeldElsewhere) {
  TempDir orig, copy;
  auto lines = linesOf(golden("bare.kwf"));
  lines[2] = orig.path();   // the folder line
  const std::string original = orig.write("okapi.kwf", joinCrLf(lines));
  Rig first, second;
  ASSERT_EQ(first.session.openProject(original), ProjectSession::OpenResult::Opened);
  ASSERT_EQ(second.session.openProject(copy.write("okapi.kwf", joinCrLf(lines))), ProjectSession::OpenResult::Opened);
  second.session.project().state.comments = "the copy's edits";
  EXPECT_FALSE(second.session.saveProject(second.session.project().projectPath(".kwf")));
  EXPECT_EQ(kwtest::readBytes(original), joinCrLf(lines));
  ASSERT_EQ(second.messages.shown.size(), 1u);
  EXPECT_EQ(second.messages.shown[0].rfind("The project file " + original + " is open in ", 0), 0u)
      << second.messages.shown[0];
  EXPECT_NE(second.messages.shown[0].find("The project was not saved."), std::string::npos);
  EXPECT_EQ(second.session.lockedFile(), std::filesystem::canonical(copy.file("okapi.kwf")).string());

  // A new project: held from its first save on.
  TempDir dir;
  Rig maker, other;
  ASSERT_TRUE(maker.session.initProject("loris", dir.path(), ""));
  EXPECT_TRUE(maker.session.lockedFile().empty());
  const std::string made = dir.file("loris.kwf");
  ASSERT_TRUE(maker.session.saveProject(made));
  EXPECT_EQ(maker.session.lockedFile(), std::filesystem::canonical(made).string());
  EXPECT_EQ(other.session.openProject(made), ProjectSession::OpenResult::InUse);
  ASSERT_TRUE(maker.session.saveProject(made));
  // Saved under another name, the project lives there: the first file is free.
  const std::string renamed = dir.file("loris2.kwf");
  ASSERT_TRUE(maker.session.saveProject(renamed));
  EXPECT_EQ(maker.session.lockedFile(), std::filesystem::canonical(renamed).string());
  EXPECT_FALSE(std::filesystem::exists(made + ".lock"));
  EXPECT_EQ(other.session.openProject(made), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(other.session.openProject(renamed), ProjectSession::OpenResult::InUse);
}

// An empty lock file, which a program stopped before it wrote its record
// leaves, does not keep the project shut for good: it is taken over, by
// opening and by saving. Anything else at the lock's name that is no lock
// (a file of garbage, a link, even to the lock of a project that is open)
// is the keeper's: left as it is, and the project opens and saves without
// a lock.
TEST(ProjectLock, ALockFileNoProgramCanHaveLeftIsTakenOver) {
  TempDir held;
  const std::string heldProject = held.write("held.kwf", golden("bare.kwf"));
  Rig holder;
  ASSERT_EQ(holder.session.openProject(heldProject), ProjectSession::OpenResult::Opened);
  struct Case {
    const char* name;
    std::function<void(const std::string& lock)> make;
    bool keepers;
  } cases[] = {
      {"empty", [](const std::string& lock) { std::ofstream(lock, std::ios::binary).flush(); }, false},
      {"garbage", [](const std::string& lock) { std::ofstream(lock, std::ios::binary) << "garbage\n\x01\x02"; },
       true},
      {"link to a held lock",
       [&](const std::string& lock) { std::filesystem::create_symlink(heldProject + ".lock", lock); }, true},
      {"link to nothing", [](const std::string& lock) { std::filesystem::create_symlink("/nonexistent/x", lock); },
       true},
  };
  for (const auto& c : cases) {
    for (bool byOpening : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (byOpening ? ", opening" : ", saving"));
      TempDir dir;
      const std::string path = dir.write("okapi.kwf", golden("bare.kwf"));
      c.make(path + ".lock");
      TempDir shape;
      c.make(shape.file("lock"));
      Rig rig;
      if (byOpening) {
        EXPECT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
      } else {
        rig.session.project().state.projectName = "okapi";
        EXPECT_TRUE(rig.session.saveProject(path));
      }
      EXPECT_TRUE(rig.messages.shown.empty()) << rig.messages.shown[0];
      if (c.keepers) {
        EXPECT_TRUE(rig.session.lockedFile().empty());
        EXPECT_EQ(std::filesystem::is_symlink(path + ".lock"), std::filesystem::is_symlink(shape.file("lock")));
        if (std::filesystem::is_symlink(path + ".lock"))
          EXPECT_EQ(std::filesystem::read_symlink(path + ".lock"), std::filesystem::read_symlink(shape.file("lock")));
        else
          EXPECT_EQ(kwtest::readBytes(path + ".lock"), kwtest::readBytes(shape.file("lock")));
        continue;
      }
      EXPECT_EQ(rig.session.lockedFile(), std::filesystem::canonical(path).string());
      EXPECT_FALSE(std::filesystem::is_symlink(path + ".lock"));
      Rig second;
      EXPECT_EQ(second.session.openProject(path), ProjectSession::OpenResult::InUse);
    }
  }
  // The held project's lock, which one of the links pointed at, still holds.
  Rig late;
  EXPECT_EQ(late.session.openProject(heldProject), ProjectSession::OpenResult::InUse);
}

// Temporary files that a save or a write cut short left beside the
// project's files (its project file, report and pairing file, its working
// files, and the analysis's marker that reloading its results writes) are
// removed when the project is next opened or saved; other files of that
// folder are not touched, the keeper's hidden files with six letters after
// the name among them, and neither is a temporary another program is still
// writing.
TEST(ProjectFileSave, LeftoversOfASaveCutShortAreRemovedOnOpenAndSave) {
  struct WithWorkingFiles : fakes::FakeGenetics {
    WorkingFiles workingFiles() const override { return {{".tmp"}, {"kinships.txt"}}; }
  };
  const std::vector<std::string> leftovers = {".okapi.kwf.kinward-tmp-AbC123", ".okapi.rtf.kinward-tmp-x1Y2z3",
                                              ".okapi.prs.kinward-tmp-QQQQQQ", ".kincalc.fin.kinward-tmp-Fin123",
                                              ".okapi.tmp.kinward-tmp-Tmp123", ".kinships.txt.kinward-tmp-Kin123"};
  const std::vector<std::string> others = {".other.kwf.kinward-tmp-AbC123", ".okapi.kwf.kinward-tmp-AbC12",
                                           "okapi.kwf.kinward-tmp-AbC123",  ".okapi.ped.kinward-tmp-AbC123",
                                           ".okapi.kwf.kinward-tmp-Ab-123", ".okapi.kwf.backup",
                                           ".okapi.rtf.AbC123",             ".okapi.prs.before",
                                           ".other.tmp.kinward-tmp-Tmp123", ".kincalc.fin.backup",
                                           ".pedprep.fin.kinward-tmp-Ped123"};
  for (bool byOpening : {true, false}) {
    SCOPED_TRACE(byOpening ? "opening" : "saving");
    TempDir dir;
    const std::string path = dir.write("okapi.kwf", golden("bare.kwf"));
    for (const auto& name : leftovers) dir.write(name, "half a file");
    for (const auto& name : others) dir.write(name, "someone else's");
    // Another program, beside another project of the folder, is writing the
    // marker now.
    textio::detail::TempFile writing;
    ASSERT_TRUE(textio::detail::openTemp(dir.file("kincalc.fin"), writing, nullptr));
    WithWorkingFiles genetics;
    Rig rig;
    rig.session.workspaces().genetics = &genetics;
    if (byOpening) {
      ASSERT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
    } else {
      rig.session.project().state.projectName = "okapi";
      ASSERT_TRUE(rig.session.saveProject(path));
    }
    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const auto& name : others) EXPECT_EQ(kwtest::readBytes(dir.file(name)), "someone else's") << name;
    std::fputs("\r\nKINCALC is done.\r\n", writing.f);
    EXPECT_TRUE(textio::detail::commitTemp(dir.file("kincalc.fin"), writing, nullptr));
    rig.session.closeProject();
  }
}

// A project file reached through a link is saved into the file the link
// points to, the one that is locked; the link stays a link.
TEST(ProjectFileSave, SavingThroughALinkWritesTheFileItPointsTo) {
  TempDir real, elsewhere;
  const std::string target = real.write("okapi.kwf", golden("bare.kwf"));
  const std::string link = elsewhere.file("okapi.kwf");
  std::filesystem::create_symlink(target, link);
  Rig rig;
  ASSERT_EQ(rig.session.openProject(link), ProjectSession::OpenResult::Opened);
  EXPECT_EQ(rig.session.lockedFile(), std::filesystem::canonical(target).string());
  rig.session.project().state.comments = "saved through the link";
  ASSERT_TRUE(rig.session.saveProject(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(linesOf(kwtest::readBytes(target))[7], "COMMENTS: saved through the link");
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(rig.session.lockedFile(), std::filesystem::canonical(target).string());
}
