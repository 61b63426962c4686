// Saves pictures of the genetics windows for a look by eye, over a copy of
// the sample project of the build's program folder (the selection step
// deletes the project's pairing and culling files, which the sample must
// keep for the tests that open it): the genetics window at each tab, the
// Kinship Finder, the options, the selection and the new-individual window;
// over the pairing tab, the typed-pair window and the animal information
// pop-up (whole-screen pictures: run it on a display of its own).
// Usage: kinward_genetics_shots <program folder> <picture folder>.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "create/FormSupport.h"
#include "create/CreationWorkspaces.h"
#include "create/frmCreateNewProject.h"
#include "demography/DemogWorkspace.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/frmGenes.h"
#include "genetics/frmGenesOptions.h"
#include "genetics/frmKinFinder.h"
#include "pairing/PairingPages.h"
#include "pairing/frmTypePair.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "screen_shots.h"
#include "testsupport.h"
#include "textio.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  // In full: the analysis makes the project folder the current one.
  const std::string program = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const QString dir = argv[2];
  auto settle = [&] {
    for (int i = 0; i < 20; ++i) app.processEvents();
  };
  auto save = [&](QWidget* w, const QString& name) { w->grab().save(dir + "/" + name + ".png"); };

  // The whole program: the sample holds goals and subpopulations, which a
  // program without those workspaces refuses to open.
  MDIForm1* main = StartUp([&](MDIForm1& m) { composeProgram(m, program); });
  auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
  if (!genes) return 4;
  main->setEndProgram([] {});
  // The start screen opens the sample of the folder the file commands name.
  kwtest::TempDir root;
  const std::string sample = kwtest::copyOfSample(root, program);
  if (!textio::fileExists(sample + "/okapi.kwf")) return 5;
  reports::fileCommands(*main)->programFolder = root.path();
  main->resize(1500, 950);
  settle();
  QWidget* intro = main->window("frmIntro", false);
  QTest::mouseClick(intro->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return !genes->run().pending(); }, 30000)) return 1;
  QTest::mouseClick(main->ssGenetics, Qt::LeftButton);
  settle();
  auto* g = qobject_cast<genetics::frmGenes*>(main->window("frmGenes"));
  for (int k = 1; k <= g->tabs->count(); ++k) {
    g->TabStrip1_Click(k);
    settle();
    save(main, QString("genes-tab%1").arg(k));
  }
  auto shoot = [&](const QString& name) {
    for (int i = 0; i < 30; ++i) QTest::qWait(10);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name + ".png");
  };
  g->TabStrip1_Click(6);
  auto* page = g->findChild<pairing::PairingPage*>();
  if (!page) return 3;
  QTest::mouseClick(page->lblTypePair, Qt::LeftButton);
  auto* typed = page->findChild<pairing::frmTypePair*>("frmTypePair");
  if (!typed) return 4;
  shoot("typepair-empty");
  const QString sire = page->VSMate1->item(0, 0)->text(), dam = page->VSMate2->item(0, 0)->text();
  QTest::keyClicks(typed->Text1, sire);
  QTest::keyClicks(typed->Text2, dam.left(1));
  shoot("typepair-partial");
  typed->Text2->setText(dam);
  shoot("typepair-evaluated");
  QTest::keyClick(typed->Text2, Qt::Key_Return);
  shoot("typepair-accepted");
  typed->Text1->clear();
  QTimer::singleShot(500, [&] {
    shoot("typepair-invalid");
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  QTest::mouseClick(typed->cmdAcceptPair, Qt::LeftButton);
  typed->close();
  settle();
  auto* mates = page->VSMate1;
  const QPoint at = mates->visualRect(mates->model()->index(2, 0)).center();
  QCursor::setPos(mates->viewport()->mapToGlobal(at));
  QTest::mouseClick(mates->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(mates->viewport(), Qt::LeftButton, {}, at);
  shoot("matinginfo");
  QTest::mouseClick(page->lblTypePair, Qt::LeftButton);   // the pop-up loses the focus
  shoot("matinginfo-gone");
  g->findChild<pairing::frmTypePair*>("frmTypePair")->close();
  g->TabStrip1_Click(11);
  g->showPanel(9);
  QTest::mouseClick(g->PickCensusGraph, Qt::LeftButton);
  settle();
  save(main, "genes-census-birthtype");
  auto* finder = g->kinFinder();
  finder->show();
  settle();
  save(finder, "kinfinder");
  finder->hide();
  auto* options = qobject_cast<QDialog*>(main->window("frmGenesOptions"));
  options->show();
  settle();
  save(options, "options");
  kwtest::saveScreen(dir + "/options-screen");
  options->hide();
  main->setMenuVisible("menuGenesSelection", true);
  main->setMenuEnabled("menuGenesSelection", true);
  main->menuItem("menuGenesSelection")->trigger();
  settle();
  save(main, "selection");
  QWidget* sel = main->window("frmSelection");
  QTest::mouseClick(sel->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
  settle();
  save(main, "create");
  save(main->window("frmCreateIndividual"), "create-window");

  genes->genesClose();
  return 0;
}
