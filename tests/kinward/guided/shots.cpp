// Saves pictures of the guided strip at several steps over the sample
// project, for a look by eye (whole-screen pictures: run it on a display of
// its own).
// Usage: kinward_guided_shots <program folder> <picture folder> <prefix>.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "screen_shots.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const std::string program = std::filesystem::absolute(argv[1]).lexically_normal().string();
  // Absolute: opening a project changes the current folder.
  const QString dir = QDir(argv[2]).absolutePath(), prefix = argv[3];
  auto screen = [&](const QString& name) { kwtest::saveScreen(dir + "/" + prefix + "-" + name); };
  MDIForm1* main = StartUp([&](MDIForm1& m) { composeProgram(m, program); });
  main->showMaximized();
  // Without a window manager nothing maximizes the window: the whole screen.
  main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  kwtest::settleEvents();
  auto next = [&] { QTest::mouseClick(main->findChild<QLabel*>("lblWizardNext"), Qt::LeftButton); };
  // The start screen's guided-mode button, which it keeps hidden.
  QWidget* intro = main->window("frmIntro", false);
  if (!intro) return 1;
  intro->findChild<QPushButton*>("ssWizard")->click();
  screen("step1");
  next();
  screen("step2");
  // A copy of the sample project, opened as set-up opens one saved in guided
  // mode: the steps change the project, and the build's sample stays as built.
  kwtest::TempDir root;
  const std::string sample = kwtest::copyOfSample(root, program) + "/okapi.kwf";
  main->project().wizardMode = false;
  if (main->session().openProject(sample) != kw::ProjectSession::OpenResult::Opened) return 1;
  if (!QTest::qWaitFor([&] { return main->project().flags.genesDone; }, 60000)) return 1;
  main->guidedModeCalls().resumeGuidedMode(3);
  screen("step4");
  // The selection step on its first visit, reached by Next (a revisit asks).
  main->guidedModeCalls().resumeGuidedMode(8);
  next();
  screen("step10");
  for (int step : {10, 12, 16, 17, 18, 20, 21}) {
    main->guidedModeCalls().resumeGuidedMode(step);
    screen(QStringLiteral("step%1").arg(step + 1));
  }
  // The hover title over the first and the last step label.
  for (int i : {0, 21}) {
    auto* label = main->findChild<QLabel*>(QStringLiteral("lblWizardStep%1").arg(i));
    const QPointF at(label->width() / 2.0, label->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    screen(QStringLiteral("hover%1").arg(i + 1));
  }
  delete main;
  return 0;
}
