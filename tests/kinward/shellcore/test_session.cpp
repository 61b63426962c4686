// A project's set-up and close: what a new project starts from, what an
// opened project reloads, and what closing clears and keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"
#include "shell/ProjectSession.h"
#include "testsupport.h"

using kw::ProjectSession;

namespace {

// True only when the host recorded this exact string as one whole entry, so "resumeGuidedMode 4"
// does not match a bare "resumeGuidedMode".
bool called(const fakes::RecordingHost& h, const std::string& call) {
  return std::find(h.calls.begin(), h.calls.end(), call) != h.calls.end();
}

// One session wired to recording fakes; messages and host are declared before session so they are
// built before it takes them, and the workspace pointers are set afterwards so demography and
// genetics count what the session does to them.
struct Rig {
  fakes::RecordingMessages messages;
  fakes::RecordingHost host;
  fakes::FakeDemography demography;
  fakes::FakeGenetics genetics;
  ProjectSession session{messages, host};
  Rig() {
    session.workspaces().demography = &demography;
    session.workspaces().genetics = &genetics;
  }
};

}  // namespace

TEST(InitProject, NewProjectInheritsNoAnalysis) {
  Rig rig;
  kw::Project& p = rig.session.project();
  // Every flag is set so the test can tell the flags initProject clears from the ones it leaves
  // alone.
  p.flags = {true, true, true, true, true, true, true, true};
  p.totalN = 120;
  p.metaInFile = true;
  p.savedMeta.savedPopCount = 1;
  p.wizardMode = true;
  ASSERT_TRUE(rig.session.initProject("okapi", "/data/okapi", "first try"));
  EXPECT_EQ(p.state.projectName, "okapi");
  EXPECT_EQ(p.state.projectFolder, "/data/okapi");
  EXPECT_EQ(p.state.comments, "first try");
  EXPECT_FALSE(p.flags.demogDone || p.flags.genesDone || p.flags.goalsDone || p.flags.metaDone);
  EXPECT_EQ(p.totalN, 0);
  // initProject clears the demography fake's edits once.
  EXPECT_EQ(rig.demography.clearEdits, 1);
  // Left as they were: the inputs' flags, guided mode.
  EXPECT_TRUE(p.flags.demogInitDone && p.flags.noDemog && p.flags.noGenes);
  EXPECT_TRUE(p.wizardMode);
  // Saved subpopulations belong to the project that held them.
  EXPECT_FALSE(p.metaInFile);
  EXPECT_EQ(p.savedMeta.savedPopCount, 0);
  EXPECT_EQ(rig.host.caption, "Kinward - okapi");
  EXPECT_EQ(p.viewerState, "normal");
}

TEST(InitProject, RefusesNamesThatAreNotOnePathComponent) {
  // The refused names are empty, a slash, ".", "..", a tab and 76 characters. Each one must leave
  // the old name in place and make no host call at all.
  for (std::string name : {std::string(), std::string("a/b"), std::string("."), std::string(".."),
                           std::string("tab\there"), std::string(76, 'x')}) {
    Rig rig;
    rig.session.project().state.projectName = "before";
    EXPECT_FALSE(rig.session.initProject(name, "/data", "")) << name;
    EXPECT_EQ(rig.session.project().state.projectName, "before");
    EXPECT_TRUE(rig.host.calls.empty());
  }
  Rig rig;
  // A 75-character name is accepted, so 75 is the longest name that passes.
  EXPECT_TRUE(rig.session.initProject(std::string(75, 'x'), "/data", ""));
}

TEST(SetUpProject, StepsInOrder) {
  Rig rig;
  rig.host.glossaryOk = false;   // a missing glossary does not stop the set-up
  rig.session.project().state.projectName = "okapi";
  rig.session.project().wizardMode = true;
  rig.session.project().wizardStep = 4;
  rig.session.setUpProject();
  // The order matters: the program folder is entered before the glossary opens, and guided mode
  // resumes last, after the caption is set.
  EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"enterProgramFolder", "openGlossary", "setCaption",
                                                        "resumeGuidedMode 4"}));
  EXPECT_EQ(rig.host.caption, "Kinward - okapi");
}

TEST(SetUpProject, GuidedModeResumesFromStepThree) {
  struct Case {
    bool mode;
    int step;
    bool resumed;
  } cases[] = {{true, 2, false}, {true, 3, true}, {true, 21, true}, {false, 5, false}, {true, 22, false}};
  for (const auto& c : cases) {
    Rig rig;
    rig.session.project().wizardMode = c.mode;
    rig.session.project().wizardStep = static_cast<std::int16_t>(c.step);
    rig.session.setUpProject();
    // The expected call is the host's own record format, "resumeGuidedMode " followed by the step.
    EXPECT_EQ(called(rig.host, "resumeGuidedMode " + std::to_string(c.step)), c.resumed) << c.mode << " " << c.step;
  }
}

TEST(SetUpProject, ReloadsGeneticResultsOnlyWithTheBatchInputFile) {
  struct Case {
    const char* name;
    bool reloadFlag;
    const char* batchBytes;   // nullptr: no batch input file
    int reloads;
    bool flagAfter;
  } cases[] = {
      {"flag and file", true, "Analysis date: 15/03/2024\r\n", 1, false},
      {"flag, no file", true, nullptr, 0, true},
      {"flag, empty file", true, "", 0, true},
      {"file, no flag", false, "x", 0, false},
  };
  // Each case builds a fresh folder and rig. The reload happens and the flag clears only when both
  // the flag and a non-empty "<name>.tmp" exist. Without that file, the flag stays set for a later
  // set-up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kwtest::TempDir dir;
    if (c.batchBytes) dir.write("okapi.tmp", c.batchBytes);
    Rig rig;
    kw::Project& p = rig.session.project();
    p.state.projectName = "okapi";
    p.state.projectFolder = dir.path();
    p.flags.genesReload = c.reloadFlag;
    rig.session.setUpProject();
    EXPECT_EQ(rig.genetics.reloads, c.reloads);
    EXPECT_EQ(p.flags.genesReload, c.flagAfter);
  }
}

TEST(CloseProject, ClearsAnalysesAndKeepsTheInputs) {
  // The genetics session is closed only when genesDone was set, yet both workspaces' close logs
  // count one either way.
  for (bool genesDone : {false, true}) {
    Rig rig;
    kw::Project& p = rig.session.project();
    p.state.projectName = "okapi";
    p.currentView = "genes";
    // genesDone sits third in the flag list and follows the loop; every other flag starts true.
    p.flags = {true, true, genesDone, true, true, true, true, true};
    p.metaInFile = true;
    p.wizardMode = true;
    p.labels[kw::OverviewLabel::lblN] = {"120", kw::kBlack};
    p.windows.totalMales = 60;
    rig.session.closeProject();
    EXPECT_EQ(rig.genetics.sessionsClosed, genesDone ? 1 : 0);
    EXPECT_FALSE(p.flags.demogInitDone || p.flags.demogDone || p.flags.genesDone || p.flags.goalsDone ||
                 p.flags.metaDone);
    EXPECT_TRUE(p.flags.noDemog && p.flags.noGenes && p.flags.genesReload);
    // Unlike initProject, closing keeps metaInFile and guided mode.
    EXPECT_TRUE(p.metaInFile && p.wizardMode);
    EXPECT_EQ(p.state.projectName, "okapi");
    EXPECT_EQ(p.currentView, "report");
    EXPECT_EQ(p.labels, kw::OverviewLabels{});
    EXPECT_EQ(p.windows.totalMales, 0);
    EXPECT_EQ(rig.demography.log.closes, 1);
    EXPECT_EQ(rig.genetics.log.closes, 1);
    // The view is switched to the report before anything else, and window unloading comes last.
    EXPECT_EQ(rig.host.calls.front(), "switchView report");
    EXPECT_EQ(rig.host.calls.back(), "unloadWindows");
  }
}

TEST(OverviewLabels, ValuesAtCreation) {
  kw::OverviewLabels l;
  EXPECT_EQ(l[kw::OverviewLabel::lblAgeDist], (kw::LabelValue{"no", kw::kRed}));
  EXPECT_EQ(l[kw::OverviewLabel::lblImportance], (kw::LabelValue{"no", kw::kRed}));
  EXPECT_EQ(l[kw::OverviewLabel::lblRecommend], (kw::LabelValue{"no", kw::kRed}));
  int dashes = 0;
  // Each comparison adds 1 when it is true, so dashes counts the labels at "---" in black. Those
  // ten plus the three red "no" labels are the defaults checked here.
  for (int i = 0; i < kw::kOverviewLabelCount; ++i) dashes += l.at(i) == kw::LabelValue{"---", kw::kBlack};
  EXPECT_EQ(dashes, 10);
}
