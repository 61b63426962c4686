// Saves pictures of the demography window for a look by eye, over a copy of
// the sample project of the build's program folder: every tab of the window
// in the main window at 1280x1024, 1024x768 and 800x600.
// Usage: kinward_demography_shots <program folder> <picture folder>.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "demography/frmDemog.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"
#include "textio.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const std::string program = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const QString dir = argv[2];
  auto settle = [&] {
    for (int i = 0; i < 20; ++i) app.processEvents();
    QTest::qWait(50);
  };
  MDIForm1* main = StartUp([&](MDIForm1& m) { composeProgram(m, program); });
  main->setEndProgram([] {});
  kwtest::TempDir root;
  const std::string sample = kwtest::copyOfSample(root, program);
  if (!textio::fileExists(sample + "/okapi.kwf")) return 5;
  reports::fileCommands(*main)->programFolder = root.path();
  main->resize(1280, 1024);
  settle();
  QWidget* intro = main->window("frmIntro", false);
  QTest::mouseClick(intro->findChild<QPushButton*>("ssOpen"), Qt::LeftButton);
  settle();
  QTest::qWait(3000);
  main->toolbarClick("ssDemography");
  settle();
  auto* d = qobject_cast<demography::frmDemog*>(main->window("frmDemog", false));
  if (!d) return 3;
  for (QSize size : {QSize(1280, 1024), QSize(1024, 768), QSize(800, 600)}) {
    main->resize(size);
    settle();
    for (int k = 1; k <= demography::kDemogTabs; ++k) {
      d->selectTab(k);
      settle();
      main->grab().save(dir + QString("/demog-%1-tab%2.png").arg(size.width()).arg(k));
    }
  }
  return 0;
}
