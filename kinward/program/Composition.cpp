#include "program/Composition.h"

#include "create/CreationWorkspaces.h"
#include "create/DataReloadInstall.h"
#include "create/MainWindowHost.h"
#include "create/frmCreateFolder.h"
#include "create/frmCreateNewProject.h"
#include "demography/DemogGraphs.h"
#include "demography/DemogWorkspace.h"
#include "demography/DemographyInstall.h"
#include "genetics/GeneticsInstall.h"
#include "genetics/GenesWorkspace.h"
#include "goals/GoalsInstall.h"
#include "graphs/GeneticsGraphs.h"
#include "graphs/GraphsInstall.h"
#include "guided/GuidedInstall.h"
#include "help/HelpInstall.h"
#include "meta/MetaInstall.h"
#include "pairing/PairingInstall.h"
#include "pairing/PairingModel.h"
#include "reports/FileCommands.h"
#include "reports/ReportsInstall.h"
#include "shell/MDIForm1.h"
#include "update/UpdateInstall.h"
#include "textio.h"

void joinCreation(creation::CreationWorkspaces& created, demography::DemogWorkspace* demog,
                  genetics::GenesWorkspace* genes) {
  if (demog) {
    created.demogInit = [demog](const std::string& female, const std::string& male) {
      demog->demogInit(female, male);
    };
    created.demogInit1a = [demog] { demog->demogInit1a(); };
    created.demogFilter = [demog] { return demog->demogFilter(); };
  }
  if (genes) {
    created.genesInit = [genes](const std::string& file) { genes->genesInit(file); };
    created.writeVx = [genes] { genes->writeVx(); };
    created.setKincalcFlags = [genes](const std::string& flags) { genes->model().kincalcFlags = flags; };
  }
}

// Each part of the program that has windows or commands of its own gets its
// host here: its install function takes the main window, registers the
// part's windows and workspace with it, fills in its own set of the calls
// the main window's commands make (shell/PartCalls.h) and makes the small
// interfaces the part's model needs (its messages, its host, its seams)
// from it; a part's forms never look the main window up. Where a part needs
// another, this function joins them (the creation's set-up to the
// workspaces, the reloads, the demography's neighbours) or hands the one
// to the other's install function. A new workspace adds its install
// function below and is handed what it needs of the parts installed before
// it.
void composeProgram(MDIForm1& main, const std::string& programFolder) {
  main.setProgramFolder(programFolder);
  help::installHelp(main, programFolder);
  reports::installReports(main);
  reports::fileCommands(main)->programFolder = programFolder;
  update::installUpdateCheck(main, update::loadSettings(programFolder));
  graphs::Graphs& graphWindows = graphs::installGraphs(main);
  creation::CreationWorkspaces& created = creation::installProjectCreation(main, programFolder);
  demography::DemogWorkspace& demog = demography::installDemography(main);
  demography::installDemogGraphs(main, graphWindows);
  genetics::GenesWorkspace& genes = genetics::installGenetics(main, demog.model(), programFolder);
  joinCreation(created, &demog, &genes);
  goals::installGoals(main, demog.model(), genes, programFolder);
  // The reproductive plan's defaults aim at the goals' objective: the size
  // needed, which the overview holds only once a goal was met.
  demog.model().neighbours().goalsPopulationSize = [&main]() -> std::optional<float> {
    const std::optional<double> size =
        textio::parseDouble(main.project().labels[kw::OverviewLabel::lblPopObj].caption);
    if (size && *size > 0 && *size < 1e9) return static_cast<float>(*size);
    return std::nullopt;
  };
  graphs::installGeneticsGraphs(main, graphWindows, genes,
                                [&demog] { return demography::customGraphTables(demog.model()); });
  pairing::PairingModel& pairs = pairing::installPairing(main, genes, demog.model());
  meta::installMetapopulation(main, genes, programFolder);
  guided::installGuidedMode(main, programFolder);
  demog.model().neighbours().clearAgeStructureBoxes = [&pairs](bool alsoCullings) {
    pairs.clearAgeStructureBoxes(alsoCullings);
  };
  demog.model().neighbours().geneticsLitterText = [&genes] { return genes.options().txtLitter; };
  demog.model().neighbours().neRatioLine = [&genes] { return genes.neRatioLine(); };
  creation::ReloadCalls reload;
  reload.genesInit = [&genes](const std::string& file) { return genes.takeNewData(file).ok; };
  reload.genesRerun = [&genes, &main] {
    genes.genesInit2(main.project().state.projectName, false);
  };
  reload.demogReload = [&demog, &main](const std::string& female, const std::string& male) {
    // The age distribution of the open project stays; the reports bring
    // the rates.
    const bool ok = demog.model().reloadReports(female, male);
    if (ok) demography::demographyReloaded(main);
    return ok;
  };
  creation::installDataReloads(main, std::move(reload), programFolder);
  reports::fileCommands(main)->showNewProject = [&main](bool closeFirst) {
    creation::showNewProject(main, closeFirst);
  };
  reports::fileCommands(main)->createFolder = [&main](QWidget* parent, const QString& below,
                                                      std::function<void(const QString&)> made) {
    frmCreateFolder::showCreateFolderBelow(creation::dialogHostOf(main), parent, below,
                                           std::move(made));
  };
}
