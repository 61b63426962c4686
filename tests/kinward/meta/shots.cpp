// Saves pictures of the metapopulation window and the comparison window over
// a copy of the sample project, for a look by eye (whole-screen pictures:
// run it on a display of its own).
// Usage: kinward_meta_shots <program folder> <picture folder> <prefix>.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "screen_shots.h"
#include "meta/frmMeta.h"
#include "meta/frmMetaCompare.h"
#include "program/Composition.h"
#include "reports/FileCommands.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const std::string program = std::filesystem::absolute(argv[1]).lexically_normal().string();
  const QString dir = argv[2], prefix = argv[3];
  auto settle = [] { kwtest::settleEvents(); };
  auto screen = [&](const QString& name) { kwtest::saveScreen(dir + "/" + prefix + "-" + name); };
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
  settle();
  main->ssMeta->setVisible(true);
  QTest::mouseClick(main->ssMeta, Qt::LeftButton);
  screen("meta");
  auto* f = qobject_cast<meta::frmMeta*>(main->window("frmMeta", false));
  if (!f) return 1;
  QTimer::singleShot(300, [&] {
    screen("compare");
    if (auto* c = qobject_cast<meta::frmMetaCompare*>(QApplication::activeModalWidget())) c->hide();
  });
  QTest::mouseClick(f->ssCompare, Qt::LeftButton);
  delete main;
  return 0;
}
