// Saves whole-screen pictures of each genetics graph of the Graph menu, its
// projections, and of the custom builder over a copy of the sample project,
// among them the tally over time sorted and the projections, for a look by
// eye (run it on a display of its own).
// Usage: kinward_graphs_menu_shots <program folder> <picture folder>.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "screen_shots.h"
#include "graphs/frmGraphCustom.h"
#include "graphs/frmGraphSetup.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/Messages.h"
#include "shell/StartUp.h"
#include "testsupport.h"

namespace {

class Quiet : public kw::Messages {
 public:
  void show(const std::string&, Icon) override {}
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Yes; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const std::string program = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const QString dir = argv[2];
  auto settle = [] { kwtest::settleEvents(); };
  auto screen = [&](const QString& name) { kwtest::saveScreen(dir + "/" + name); };
  Quiet quiet;
  MDIForm1* main = StartUp([&](MDIForm1& m) { composeProgram(m, program); });
  main->showMaximized();
  kwtest::TempDir root;
  kwtest::copyOfSample(root, program);
  reports::fileCommands(*main)->programFolder = root.path();
  settle();
  QWidget* intro = main->window("frmIntro", false);
  if (!intro) return 1;
  QTest::mouseClick(intro->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return main->project().flags.genesDone; }, 60000)) return 1;
  main->setMessages(&quiet);
  settle();
  for (const char* item : {"menuPlotGD", "menuPlotFounders", "menuPlotFGE", "menuPlotMeanF", "menuRepresent",
                           "menuDescend", "menuContrib", "menuRetent", "menuPotRetent", "menuMKHist"}) {
    QAction* a = main->menuItem(item);
    a->setVisible(true);
    a->trigger();
    screen(item);
    if (auto* d = main->findChild<frmGraphSetup*>("frmGraphSetup")) d->cmdCancel->click();
  }
  // The projections: years 0 to T, each at its own year.
  for (const char* item : {"menuNProject", "menuNProjectMale", "menuNProjectFemale"}) {
    main->menuItem(item)->trigger();
    screen(item);
    if (auto* d = main->findChild<frmGraphSetup*>("frmGraphSetup")) d->cmdCancel->click();
  }
  main->menuItem("menuCustom")->trigger();
  auto* custom = qobject_cast<frmGraphCustom*>(main->window("frmGraphCustom", false));
  if (!custom) return 1;
  custom->List1->item(22)->setSelected(true);
  custom->List1->item(25)->setSelected(true);
  custom->chkSort->setChecked(true);
  screen("custom");
  // A mixed selection, cleared: the list to plot against follows its last set.
  custom->List1->clearSelection();
  custom->List1->item(10)->setSelected(true);
  custom->List1->item(28)->setSelected(true);
  screen("custom_mixed_cleared");
  custom->List1->item(22)->setSelected(true);
  custom->List1->item(25)->setSelected(true);
  custom->cmdNext->click();
  screen("custom_preview");
  // Gene diversity and mean inbreeding over time, sorted by gene diversity:
  // the year without animals is a gap, sorted last.
  if (auto* d = main->findChild<frmGraphSetup*>("frmGraphSetup")) d->cmdBack->click();
  settle();
  custom->List1->clearSelection();
  custom->List1->item(18)->setSelected(true);
  custom->List1->item(21)->setSelected(true);
  custom->cmdNext->click();
  screen("custom_tally_sorted");
  if (auto* d = main->findChild<frmGraphSetup*>("frmGraphSetup")) d->cmdBack->click();
  settle();
  custom->List1->clearSelection();
  custom->List1->item(0)->setSelected(true);
  custom->List1->item(1)->setSelected(true);
  custom->cmdNext->click();
  screen("custom_projections");
  delete main;
  return 0;
}
