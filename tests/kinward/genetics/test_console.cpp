// The engine's progress window: it appears with the first line, keeps the
// lines in order and goes when the run is done.
#include <gtest/gtest.h>

#include "genetics/EngineConsole.h"

using namespace genetics;

TEST(EngineConsole, ShowsTheLinesWhileTheEngineRuns) {
  EngineConsole console;
  EXPECT_FALSE(console.isVisible());
  console.showProgress("Calculating kinship matrix ...");
  console.showProgress("   1 percent of animals added to kinship matrix");
  EXPECT_TRUE(console.isVisible());
  EXPECT_EQ(console.txtProgress()->toPlainText(),
            "Calculating kinship matrix ...\n   1 percent of animals added to kinship matrix");
  console.endProgress();
  EXPECT_FALSE(console.isVisible());
  // The next run starts with an empty window.
  console.showProgress("Reading in pedigree data ...");
  EXPECT_EQ(console.txtProgress()->toPlainText(), "Reading in pedigree data ...");
}

#include "genetics/GeneticsInstall.h"
#include "genetics/GenesWorkspace.h"
#include "shell/MDIForm1.h"

// The main window gets the workspace: the project session reaches it, and
// the window closes with it.
TEST(GeneticsInstall, RegistersTheWorkspaceWithTheProjectSession) {
  auto* main = new MDIForm1;
  NoDemography demog;
  GenesWorkspace& ws = installGenetics(*main, demog);
  EXPECT_EQ(main->session().workspaces().genetics, &ws);
  EXPECT_FALSE(ws.run().pending());
  delete main;
}

#include "genetics/GenesFormsHost.h"
#include "override_cursors.h"

// The hourglass of the genetics windows and run: up once however often they
// ask, and gone with the main window even while a run still holds it.
TEST(GeneticsInstall, TheHourglassIsUpOnceAndGoesWithTheMainWindow) {
  kwtest::expectOneHourglass([] {
    auto* main = new MDIForm1;
    static NoDemography demog;
    installGenetics(*main, demog);
    auto* host = dynamic_cast<GenesFormsHost*>(
        main->findChild<QObject*>("GeneticsParts", Qt::FindDirectChildrenOnly));
    EXPECT_NE(host, nullptr);
    return kwtest::BusyHost{[host](bool busy) {
                              if (host) host->setBusy(busy);
                            },
                            [main] { delete main; }};
  });
}
