// Saves pictures of the guided strip at several steps over the sample
// project, for a look by eye (whole-screen pictures: run it on a display of
// its own).
// Usage: kinward_guided_shots <program folder> <picture folder> <prefix>.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "screen_shots.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const std::string program = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const QString dir = argv[2], prefix = argv[3];
  auto settle = [] { kwtest::settleEvents(); };
  auto screen = [&](const QString& name) { kwtest::saveScreen(dir + "/" + prefix + "-" + name); };
  MDIForm1* main = StartUp([&](MDIForm1& m) { composeProgram(m, program); });
  main->showMaximized();
  settle();
  main->guidedModeCalls().startGuidedMode(0);
  screen("step1");
  // The new-project form that the project step shows.
  if (auto* next = main->findChild<QLabel*>("lblWizardNext")) {
    QTest::mouseClick(next, Qt::LeftButton);
    screen("step2");
  }
  QWidget* intro = main->window("frmIntro", false);
  if (intro) QTest::mouseClick(intro->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return main->project().flags.genesDone; }, 60000)) return 1;
  settle();
  main->guidedModeCalls().resumeGuidedMode(3);
  screen("step4");
  // The selection step on its first visit, reached by Next (a revisit asks).
  main->guidedModeCalls().resumeGuidedMode(8);
  QTest::mouseClick(main->findChild<QWidget*>("lblWizardNext"), Qt::LeftButton);
  screen("step10");
  for (int step : {10, 18}) {
    main->guidedModeCalls().resumeGuidedMode(step);
    screen(QStringLiteral("step%1").arg(step + 1));
  }
  delete main;
  return 0;
}
