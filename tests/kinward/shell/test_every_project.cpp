// Every sample and test project, opened by the program as it is composed and
// saved at once, gives back its own bytes; and a settings block of the
// sample that cannot be read opens the sample with that block at its
// defaults, through the real block readers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../shellcore/fakes.h"
#include "composed_program.h"
#include "genetics/GenesWorkspace.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectSession.h"
#include "testsupport.h"
#include "textio.h"

namespace {

namespace fs = std::filesystem;
using kw::ProjectSession;

struct Recorder : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    shown.push_back(text);
    return Answer::No;
  }
};

// The composed program over a copy of the built program folder.
struct Program {
  Program() {
    main = kwtest::startComposedProgram(messages);
    kwtest::copyOfSample(root);
    reports::fileCommands(*main)->programFolder = root.path();
    QApplication::processEvents();
  }
  ~Program() {
    delete main.data();
    QApplication::processEvents();
  }
  std::string sample() const { return root.path() + "/Projects/okapi/okapi.kwf"; }
  // Opens the file and waits for the genetic results it reloads.
  ProjectSession::OpenResult open(const std::string& path) {
    const ProjectSession::OpenResult r = main->session().openProject(path, true);
    auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !genes || !genes->run().pending(); }, 30000));
    return r;
  }
  Recorder messages;
  kwtest::TempDir root;
  QPointer<MDIForm1> main;
};

std::vector<std::string> fixtureProjects() {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(kwtest::fixture("")))
    if (e.is_regular_file() && e.path().extension() == ".kwf") found.push_back(e.path().string());
  return found;
}

}  // namespace

TEST(EveryProject, OpenedAndSavedAtOnceKeepsItsBytes) {
  // The sample, through the File menu's Save All.
  {
    SCOPED_TRACE("the okapi sample");
    Program program;
    const std::string path = program.sample();
    const std::string bytes = kwtest::readBytes(path);
    ASSERT_EQ(program.open(path), ProjectSession::OpenResult::Opened);
    EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
    program.main->menuItem("menuSave")->trigger();
    EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
    EXPECT_EQ(kwtest::readBytes(path), bytes);
  }
  // Every project file among the test fixtures: those the program's own
  // workspaces read through the program, the others through the fakes that
  // wrote their blocks.
  const std::vector<std::string> projects = fixtureProjects();
  ASSERT_GE(projects.size(), 2u);
  for (const std::string& fixture : projects) {
    SCOPED_TRACE(fixture);
    kwtest::TempDir dir;
    const std::string bytes = kwtest::readBytes(fixture);
    const std::string path = dir.write(fs::path(fixture).filename().string(), bytes);
    const bool fakeBlocks = bytes.find("DEMOG:\r\n#TRUE#") != std::string::npos ||
                            bytes.find("GENES:\r\n#TRUE#") != std::string::npos;
    if (fakeBlocks) {
      fakes::SessionRig rig;
      ASSERT_EQ(rig.session.openProject(path), ProjectSession::OpenResult::Opened);
      EXPECT_TRUE(rig.messages.shown.empty()) << rig.messages.shown.front();
      ASSERT_TRUE(rig.session.saveProject(path));
    } else {
      Program program;
      ASSERT_EQ(program.open(path), ProjectSession::OpenResult::Opened);
      EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
      ASSERT_TRUE(program.main->session().saveProject(path));
    }
    EXPECT_EQ(kwtest::readBytes(path), bytes);
  }
}

// Undo in the report reaches only what the keeper did: pressed over and
// over after the sample opened, before and after typing, it takes away
// nothing the report held, and Save All writes the report's bytes again.
TEST(EveryProject, UndoInTheOpenedReportLeavesItsBytes) {
  Program program;
  const std::string path = program.sample();
  const std::string report = program.root.path() + "/Projects/okapi/okapi.rtf";
  const std::string bytes = kwtest::readBytes(report);
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(program.open(path), ProjectSession::OpenResult::Opened);
  QWidget* viewer = program.main->window("frmViewer", false);
  ASSERT_TRUE(viewer);
  auto* box = viewer->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(box);
  box->setFocus();
  const auto undoMany = [box] {
    for (int i = 0; i < 12; ++i) QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
  };
  undoMany();
  QTest::keyClicks(box, "typed");
  EXPECT_TRUE(box->toPlainText().contains("typed"));
  undoMany();
  EXPECT_FALSE(box->toPlainText().contains("typed")) << "the keeper's typing is not undone";
  program.main->menuItem("menuSave")->trigger();
  EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
  EXPECT_EQ(kwtest::readBytes(report), bytes);
}

// The sample with its goals block or its demography block made unreadable,
// as a file edited by hand or written by an older build can be: it opens,
// the block at its defaults and every other block read, and the first save
// keeps the file as it was beside it. The saved project opens cleanly.
TEST(EveryProject, TheSampleWithAnUnreadableSettingsBlockOpensWithoutIt) {
  struct Case {
    const char* name;
    const char* after;     // the line the damaged one follows
    int offset;            // lines after it
    const char* text;      // what the line becomes
    const char* named;     // the start of the message's part for the block
  } cases[] = {
      {"a growth rate out of range", "GOALS:", 3, "\"150\"", "the goals block (line "},
      {"a projection that is no number", "EXMALE:", 1, "x y z", "the demography block (line "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program;
    const std::string path = program.sample();
    std::vector<std::string> lines = fakes::linesOf(kwtest::readBytes(path));
    const auto at = std::find(lines.begin(), lines.end(), c.after);
    ASSERT_NE(at, lines.end());
    *(at + c.offset) = c.text;
    std::string damaged;
    for (const std::string& l : lines) damaged += l + "\r\n";
    ASSERT_TRUE(textio::atomicReplace(path, damaged));

    ASSERT_EQ(program.open(path), ProjectSession::OpenResult::Opened);
    const kw::Project& p = program.main->project();
    const bool goals = std::string(c.after) == "GOALS:";
    EXPECT_EQ(p.flags.goalsDone, !goals);
    EXPECT_EQ(p.flags.demogDone, goals);
    EXPECT_TRUE(p.flags.demogInitDone && p.flags.genesDone);
    EXPECT_EQ(p.state.projectName, "okapi");
    ASSERT_EQ(program.messages.shown.size(), 1u);
    EXPECT_NE(program.messages.shown[0].find(c.named), std::string::npos) << program.messages.shown[0];
    EXPECT_NE(program.messages.shown[0].find(path + ".unreadable"), std::string::npos);

    program.messages.shown.clear();
    program.main->menuItem("menuSave")->trigger();
    EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
    EXPECT_EQ(kwtest::readBytes(path + ".unreadable"), damaged);
    const std::string saved = kwtest::readBytes(path);
    EXPECT_NE(saved.find(goals ? "GOALS:\r\n#FALSE#\r\n" : "DEMOG:\r\n#FALSE#\r\n"), std::string::npos);
    ASSERT_EQ(program.open(path), ProjectSession::OpenResult::Opened);
    EXPECT_TRUE(program.messages.shown.empty()) << program.messages.shown.front();
  }
}
