// Saves pictures of the goals screen for a look by eye, over a copy of the
// sample project of the build's program folder: the main window maximised
// with the single comparisons, a refused grid entry, then the multiple
// comparisons, then each of them with a goal of the during form, and the
// founders needed for an end goal.
// Usage: kinward_goals_shots <program folder> <picture folder> <suffix>.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <filesystem>

#include "genetics/AnalysisRun.h"
#include "genetics/GenesWorkspace.h"
#include "goals/frmCapacity.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const std::string program = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const QString dir = argv[2], suffix = argv[3];
  kwtest::TempDir root;
  const std::string folder = kwtest::copyOfSample(root, program);
  MDIForm1* main = StartUp([&](MDIForm1& m) { composeProgram(m, program); });
  main->setGeometry(app.primaryScreen()->availableGeometry());
  main->show();
  if (main->session().openProject(folder + "/okapi.kwf") != kw::ProjectSession::OpenResult::Opened) return 1;
  auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main->session().workspaces().genetics);
  if (!QTest::qWaitFor([&] { return !genes->run().pending(); }, 30000)) return 1;
  QTest::mouseClick(main->ssGoals, Qt::LeftButton);
  auto* cap = qobject_cast<goals::frmCapacity*>(main->window("frmCapacity", false));
  if (!cap) return 1;
  QTest::qWait(300);
  app.primaryScreen()->grabWindow(0).save(dir + "/goals_single_" + suffix + ".png");
  // A growth rate outside its field's domain typed into the grid: the
  // message over the screen, the cell's former text behind it.
  QTimer::singleShot(500, [&] {
    app.primaryScreen()->grabWindow(0).save(dir + "/goals_refused_" + suffix + ".png");
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  cap->VSCapSingle->setCurrentCell(1, 2);
  cap->VSCapSingle->editItem(cap->VSCapSingle->item(1, 2));
  QTest::qWait(100);
  if (auto* editor = cap->VSCapSingle->viewport()->findChild<QLineEdit*>()) {
    editor->selectAll();
    QTest::keyClicks(editor, "-5");
    QTest::keyClick(editor, Qt::Key_Return);
  }
  QTest::qWait(1000);  // the screen repainted where the message was
  app.primaryScreen()->grabWindow(0).save(dir + "/goals_after_" + suffix + ".png");
  QTest::mouseClick(cap->ssMulti, Qt::LeftButton);
  QTest::qWait(300);
  app.primaryScreen()->grabWindow(0).save(dir + "/goals_multiple_" + suffix + ".png");
  // The during form at 90 % with founders added from year 40 to year 80,
  // solved for the founders per event; then the multiple panel's during form.
  QTest::mouseClick(cap->ssSingle, Qt::LeftButton);
  cap->VSCapSingle->item(8, 2)->setText("1");
  cap->VSCapSingle->item(9, 2)->setText("40");
  cap->VSCapSingle->item(10, 2)->setText("80");
  cap->txtCapGDDuring->setText("90");
  cap->optCapSingle1->setChecked(true);
  cap->comboSingle->setCurrentText("New Founders per Addition Event");
  QTest::qWait(300);
  app.primaryScreen()->grabWindow(0).save(dir + "/goals_during_" + suffix + ".png");
  // The end form at 90 % after 100 years, solved for the founders per event:
  // 0.28 of them meet it, shown as the one that does.
  cap->optCapSingle0->setChecked(true);
  cap->txtCapGD->setText("90");
  QTest::keyClick(cap->txtCapGD, Qt::Key_Return);
  QTest::qWait(300);
  app.primaryScreen()->grabWindow(0).save(dir + "/goals_end_founders_" + suffix + ".png");
  cap->optCapSingle1->setChecked(true);
  cap->txtCapGDDuring->setText("87");
  cap->comboSingle->setCurrentText("Population Size Needed to Meet Goals");
  QTest::mouseClick(cap->ssMulti, Qt::LeftButton);
  cap->optCapMulti1->setChecked(true);
  QTest::qWait(300);
  app.primaryScreen()->grabWindow(0).save(dir + "/goals_multiple_during_" + suffix + ".png");
  delete main;
  return 0;
}
