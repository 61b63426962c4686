// Saves pictures of the metapopulation window and the comparison window over
// a copy of the sample project, for a look by eye (whole-screen pictures:
// run it on a display of its own).
// Usage: kinward_meta_shots <program folder> <picture folder> <prefix>.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "screen_shots.h"
#include "meta/frmMeta.h"
#include "meta/frmMetaCompare.h"
#include "meta/frmSubPopName.h"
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
  // Without a window manager nothing maximizes: fit the main window to the
  // screen by hand, as a keeper at a small screen would.
  main->setGeometry(main->screen()->availableGeometry());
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
  // The information on the first animal listed.
  f->vsPop->setCurrentCell(0, 1);
  QTest::mouseClick(f->SSInfoIndividual, Qt::LeftButton);
  settle();
  screen("info");
  // A name the project file cannot hold, refused as it is entered.
  QTimer::singleShot(300, [&] {
    auto* d = qobject_cast<meta::frmSubPopName*>(QApplication::activeModalWidget());
    if (!d) return;
    d->Text1->setText(QString::fromUtf8("Zoo \"North\" €"));
    QTimer::singleShot(300, [&] {
      screen("refused");
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
      QTimer::singleShot(200, [] {
        if (auto* n = qobject_cast<meta::frmSubPopName*>(QApplication::activeModalWidget())) n->reject();
      });
    });
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->ssCreateSubpop, Qt::LeftButton);
  QTimer::singleShot(300, [&] {
    screen("compare");
    if (auto* c = qobject_cast<meta::frmMetaCompare*>(QApplication::activeModalWidget())) c->hide();
  });
  QTest::mouseClick(f->ssCompare, Qt::LeftButton);
  delete main;
  return 0;
}
