// Saves pictures of the update and reload windows for a look by eye: the
// update check while it waits, the result window in each state and while it
// downloads, the demographic reports' window with the loris reports, the
// studbook-table chooser and the conversion's wait window.
// Usage: kinward_reload_shots <folder> <loris data folder>.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include "create/DataReloadInstall.h"
#include "create/frmExchangeLoad.h"
#include "create/frmprnLoad.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "update/frmUpdate.h"
#include "update/frmUpdateCheck.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? argv[1] : QDir::currentPath();
  const QString data = argc > 2 ? argv[2] : QDir::currentPath();
  auto settle = [&] {
    for (int i = 0; i < 20; ++i) app.processEvents();
  };
  auto save = [&](QWidget* w, const char* name) {
    settle();
    w->grab().save(dir + "/" + name + ".png");
  };

  // The check asks a local server that never answers; the picture is
  // taken while it waits, then Cancel ends it.
  struct Quiet : kw::Messages {
    void show(const std::string&, Icon) override {}
    Answer ask(const std::string&, Buttons, Icon) override { return Answer::No; }
  } quiet;
  QTcpServer silent;
  silent.listen(QHostAddress::LocalHost, 0);
  update::Settings local;
  local.server = QUrl(QString("http://127.0.0.1:%1").arg(silent.serverPort()));
  {
    frmUpdateCheck check(local, quiet);
    bool done = false;
    check.showResult = [&](float) { done = true; };
    check.show();
    QTimer::singleShot(3000, &check, [&] {
      check.grab().save(dir + "/update_check.png");
      check.ssCancel->click();
    });
    while (!done) app.processEvents(QEventLoop::WaitForMoreEvents);
  }
  // The address is only shown.
  update::Settings settings;
  settings.server = QUrl("http://updates.example.org");
  for (float v : {1.3f, 0.0f, -1.0f}) {
    frmUpdate result(settings);
    result.setNewVersion(v);
    result.show();
    save(&result, v > 0 ? "update_newer" : v < 0 ? "update_noanswer" : "update_current");
  }

  MDIForm1* main = StartUp([](MDIForm1&) {});
  main->setEndProgram([] {});
  main->setMessages(&quiet);
  main->project().state.projectName = "loris";
  creation::DataReloads& reloads = creation::installDataReloads(*main, {});
  settle();
  frmprnLoad* prn = reloads.prnLoad();
  prn->txtFemale->setText(data + "/floris.prn");
  prn->txtMale->setText(data + "/mloris.prn");
  prn->preview();
  save(prn, "prnload");
  prn->close();
  frmExchangeLoad* ex = reloads.showExchangeLoad((data + "/exchange.dbf").toStdString());
  save(ex, "exchangeload");
  ex->close();
  settle();
  QProgressDialog wait("Please be patient while the studbook table is converted.", "Cancel", 0, 0);
  wait.setWindowTitle("Please Wait...");
  wait.show();
  save(&wait, "convert_wait");
  // The frame stays on screen for a while so that a screen capture can take it.
  QTimer::singleShot(argc > 3 ? std::atoi(argv[3]) : 0, &app, &QApplication::quit);
  const int rc = app.exec();
  return rc;
}
