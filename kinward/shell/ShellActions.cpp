/*
 * Turns clicks on the tool bar's buttons, on the overview panel's descriptors and on two reset
 * menu items into calls on a Host, and chooses what to do from the project's flags: whether
 * demography, genetics and goals are done, and whether guided mode is on. The unnamed helpers hold
 * the paths shared by buttons and descriptors. A descriptor's fixed table row gives the
 * guided-mode step it needs and the tab it opens.
 */
#include "ShellActions.h"

#include <array>

#include "Views.h"

namespace actions {

namespace {

void genetics(Host& host) {
  // Shared by the Genetics button and the genetics descriptors once the
  // analysis exists: show the window, and rerun when the previous results
  // are to be reloaded and their input is still there.
  host.switchView(views::kGenes);
  host.showWindow("frmGenes");
}

// Selection data are read only while the lists are still empty, so existing lists are not read
// again.
void selectionPath(Host& host) {
  host.hideWindow("frmGenes");
  if (host.selectionListsEmpty()) host.readSelectionData();
  host.showWindow("frmSelection");
}

// Nothing changes but the kGoalsNeedBoth message unless both analyses are done; the goals flag is
// set only after the capacity window is shown.
void goals(Host& host) {
  if (!(host.genesDone() && host.demogDone())) {
    host.message(kGoalsNeedBoth);
    return;
  }
  host.switchView(views::kCapacity);
  host.hideWindow("frmDemog");
  host.showWindow("frmCapacity");
  host.setGoalsDone();
}

}  // namespace

// A button name matching no branch does nothing.
void toolbarClick(const std::string& button, Host& host) {
  if (button == "ssClipboard") {
    host.switchView(views::kReport);
    host.showWindow("frmViewer");
  } else if (button == "ssDemography") {
    host.setBusy(true);
    host.switchView(views::kDemog);
    if (host.demogDone()) {
      host.showWindow("frmDemog");
    } else {
      // A demography not yet worked out is computed and then opened at its first panel; the busy
      // state brackets both paths.
      host.demogInit2();
      host.demogShowFirstPanel();
    }
    host.setBusy(false);
  } else if (button == "ssGenetics") {
    if (host.genesDone()) {
      genetics(host);
      // The reload flag is cleared only after a rerun, so a later click just shows the results.
      if (host.batchInputExists() && host.genesReload()) {
        host.genesRerun();
        host.clearGenesReload();
      }
      return;
    }
    host.switchView(views::kGenes);
    if (host.noGenes())
      host.showWindow("frmCreateIndividual");
    else
      selectionPath(host);
  } else if (button == "ssGoals") {
    goals(host);
  } else if (button == "ssMeta") {
    if (!host.genesDone()) {
      host.message(kMetaNeedsGenes);
      return;
    }
    host.switchView(views::kMeta);
    host.showWindow("frmMeta");
    host.setMetaDone();
  } else if (button == "ssPairwell") {
    // Without genetics this button returns silently, whereas ssMeta tells the user.
    if (!host.genesDone()) return;
    host.message(kPairwellWait);
    host.setBusy(true);
    host.writePairwellFile();
    host.setBusy(false);
    host.message(kPairwellDone);
  }
}

// A linear search of a fixed 13-row static table: the pointer stays valid for the program's
// lifetime, and an unknown name gives nullptr. For example, "lblMKLabel" gives step 14, Genetics,
// tab 5.
const Descriptor* findDescriptor(const std::string& name) {
  static const std::array<Descriptor, 13> table = {{
      {"lblNLabel", 5, Descriptor::Demography, 3},
      {"lblLamHistLabel", 4, Descriptor::Demography, 1},
      {"lblGenTimeLabel", 4, Descriptor::Demography, 1},
      {"lblAgeDistLabel", 5, Descriptor::Demography, 3},
      {"lblBirthsNeededLabel", 19, Descriptor::Demography, 7},
      {"lblGDLabel", 10, Descriptor::Genetics, 1},
      {"lblImportanceLabel", 12, Descriptor::Genetics, 3},
      {"lblInbreedingLabel", 13, Descriptor::Genetics, 4},
      {"lblMKLabel", 14, Descriptor::Genetics, 5},
      {"lblNeLabel", 17, Descriptor::Genetics, 8},
      {"lblRecommendLabel", 20, Descriptor::Genetics, 6},
      {"lblLamDesiredLabel", 18, Descriptor::Goals, 0},
      {"lblPopObjLabel", 18, Descriptor::Goals, 0},
  }};
  for (const Descriptor& d : table)
    if (d.name == name) return &d;
  return nullptr;
}

void descriptorClick(const std::string& name, Host& host) {
  const Descriptor* d = findDescriptor(name);
  if (d == nullptr) return;
  // Outside guided mode the descriptor's step is never checked.
  if (host.wizardMode() && !host.wizardStepReached(d->step)) {
    host.message(kWizardNotThere);
    return;
  }
  switch (d->group) {
    case Descriptor::Demography:
      host.setBusy(true);
      // Unlike the Demography button, a demography not yet worked out gets no demogShowFirstPanel;
      // the tab chosen here is selected first.
      host.demogSelectTab(d->tab);
      host.switchView(views::kDemog);
      if (host.demogDone())
        host.showWindow("frmDemog");
      else
        host.demogInit2();
      host.setBusy(false);
      break;
    case Descriptor::Genetics:
      if (host.genesDone()) {
        host.genesSelectPanel(d->tab);
        genetics(host);
        // Unlike the Genetics button, the descriptors leave the reload flag
        // as it is.
        if (host.batchInputExists() && host.genesReload()) host.genesRerun();
        return;
      }
      // Answering no leaves everything as it was.
      if (!host.askYesNo(kRunGenesNow)) return;
      host.switchView(views::kGenes);
      selectionPath(host);
      break;
    case Descriptor::Goals:
      goals(host);
      break;
  }
}

void genesResetData(Host& host) {
  // When genetics are not done this does nothing and says nothing, unlike goalsResetData.
  if (host.genesDone()) host.genesReset();
}

void goalsResetData(Host& host) {
  if (host.goalsDone())
    host.goalsReset();
  else
    host.message(kGoalsNotCalculated);
}

}  // namespace actions
