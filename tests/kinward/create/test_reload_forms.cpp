// The reload windows driven by their controls' names, and both reloads
// reached from the main window's menu items, with the real pedprep.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "create/DataReloadInstall.h"
#include "create/FormSupport.h"
#include "create/frmExchangeLoad.h"
#include "create/frmprnLoad.h"
#include "doubles.h"
#include "reload_doubles.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"
#include "textio.h"

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

struct PrnWindow : ::testing::Test {
  kwtest::TempDir d;
  kw::Project project;
  doubles::ScriptedMessages messages;
  doubles::RecordingReloadHost host;
  doubles::RecordingStarter starter;
  std::string female, male;
  std::unique_ptr<creation::DemogReload> reload;
  // The QPointer turns null when the window deletes itself, which the tests wait on.
  QPointer<frmprnLoad> w;

  void SetUp() override {
    fs::create_directories(d.path() + "/reports");
    fs::copy_file(kwtest::sharedData("loris/floris.prn"), d.path() + "/reports/floris.prn");
    fs::copy_file(kwtest::sharedData("loris/mloris.prn"), d.path() + "/reports/mloris.PRN");
    female = d.path() + "/reports/floris.prn";
    male = d.path() + "/reports/mloris.PRN";
    project.state.demogFolder = "/old";
    reload = std::make_unique<creation::DemogReload>(project, messages, host, starter, d.path());
    w = new frmprnLoad(*reload, creation::DialogHost{});
    w->txtFemale->setText(qs(female));
    w->txtMale->setText(qs(male));
  }
  // If the window has already deleted itself, data() is null and the delete does nothing.
  void TearDown() override { delete w.data(); }
};

TEST_F(PrnWindow, ActivationPreviewsBothReportsAndTypingEmptiesOne) {
  EXPECT_EQ(w->windowTitle(), "Demographic Information Files");
  EXPECT_EQ(w->lblFemaleSpecies->text(), "the species name");
  // Before preview the labels hold their placeholder text. preview reads both reports and fills in
  // the species.
  w->preview();
  EXPECT_EQ(w->lblFemaleSpecies->text(), "Nycticebus pygmaeus");
  EXPECT_EQ(w->lblMaleSpecies->text(), "Nycticebus pygmaeus");
  EXPECT_FALSE(w->lblMaleFilter->text().isEmpty());
  // One backspace makes the male path name nothing. Only the male labels empty; the female ones
  // keep their values.
  QTest::keyClick(w->txtMale, Qt::Key_Backspace);
  EXPECT_EQ(w->lblMaleSpecies->text(), "");
  EXPECT_EQ(w->lblMaleFilter->text(), "");
  EXPECT_EQ(w->lblFemaleSpecies->text(), "Nycticebus pygmaeus");
  // A path that names nothing empties its labels at the next activation.
  w->preview();
  EXPECT_EQ(w->lblMaleSpecies->text(), "");
}

TEST_F(PrnWindow, ContinueChecksThePathsThenLoadsAndCloses) {
  w->show();
  // A mixed-case ".Prn" is refused with kPrnOnly, and the window stays open.
  w->txtMale->setText(qs(d.path() + "/reports/mloris.Prn"));
  QTest::mouseClick(w->cmdContinue, Qt::LeftButton);
  EXPECT_EQ(messages.shown, std::vector<std::string>{creation::text::kPrnOnly});
  EXPECT_TRUE(w->isVisible());
  w->txtMale->setText(qs(male));
  QTest::mouseClick(w->cmdContinue, Qt::LeftButton);
  // On success the window closes and deletes itself. qWaitFor runs events for up to 2 s until the
  // pointer is null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000));
  EXPECT_EQ(host.steps().back(), "demogReload " + female + " " + male);
  EXPECT_EQ(project.state.demogFolder, d.path() + "/reports");
}

TEST_F(PrnWindow, EnterLoadsWithoutMovingTheFolderAndARefusalKeepsTheWindow) {
  w->show();
  host.demogOk = false;
  // Return in a field loads through the Enter path. The refused load keeps the window open.
  QTest::keyClick(w->txtFemale, Qt::Key_Return);
  EXPECT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  host.demogOk = true;
  QTest::keyClick(w->txtFemale, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000));
  // The Enter path leaves the demographic folder where it was.
  EXPECT_EQ(project.state.demogFolder, "/old");
  EXPECT_EQ(host.steps().back(), "demogReload " + female + " " + male);
}

TEST(ExchangeWindow, TakesOnlyAnExistingTable) {
  kwtest::TempDir d;
  kw::Project project;
  project.state.projectName = "loris";
  project.state.geneticFolder = d.path();
  doubles::ScriptedMessages messages;
  doubles::RecordingReloadHost host;
  doubles::RecordingStarter starter;
  doubles::ManualTimer timer;
  creation::GeneticReload reload(project, messages, host, starter, timer, d.path());
  QPointer<frmExchangeLoad> w = new frmExchangeLoad(reload, creation::DialogHost{});
  w->show();
  EXPECT_EQ(w->windowTitle(), "Genetic Information File");
  // ".Dbf" gives kDbfOnly. The ".dbf" path does not exist yet and gives kFilesMissing, and the
  // window stays open through both.
  w->txtFName->setText(qs(d.path() + "/exchange.Dbf"));
  QTest::mouseClick(w->cmdContinue, Qt::LeftButton);
  w->txtFName->setText(qs(d.path() + "/exchange.dbf"));
  QTest::keyClick(w->txtFName, Qt::Key_Return);
  EXPECT_EQ(messages.shown, (std::vector<std::string>{creation::text::kDbfOnly,
                                                      creation::text::kFilesMissing}));
  EXPECT_TRUE(w->isVisible());
  // Once the table exists, Continue starts pedprep on it, closes the window and leaves the poll
  // timer running.
  d.write("exchange.dbf", "table");
  QTest::mouseClick(w->cmdContinue, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000));
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(starter.started[0].args.at(0), d.path() + "/exchange.dbf");
  EXPECT_TRUE(timer.active());
}

// ------------------------------------------------------------------ from the menus

struct FromTheMenus : ::testing::Test {
  kwtest::TempDir root;
  std::string data;
  QPointer<MDIForm1> main;
  doubles::ScriptedMessages messages;
  creation::DataReloads* reloads = nullptr;
  std::vector<std::string> initialised;   // the genetic file each genesInit saw

  void SetUp() override {
    data = root.path() + "/stud line/loris";
    fs::create_directories(data);
    fs::create_directories(root.path() + "/Projects/loris");
    fs::copy_file(kwtest::sharedData("loris/exchange.dbf"), data + "/exchange.dbf");
    textio::atomicReplace(data + "/loris.ped", "the earlier pedigree\r\n");
    // The callback installs both reloads on the new main window. Its genesInit records the
    // project's genetic file as it stands when genesInit is called, not the argument.
    main = StartUp([this](MDIForm1& m) {
      creation::ReloadCalls calls;
      calls.genesInit = [this, &m](const std::string&) {
        initialised.push_back(m.project().state.geneticFile);
        return true;
      };
      reloads = &creation::installDataReloads(m, calls, kwtest::programDir());
    });
    // With delete-on-close off, TearDown's delete is the only one. The end-program action is
    // replaced by one that does nothing.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setEndProgram([] {});
    main->setMessages(&messages);
    kw::Project& p = main->project();
    p.state.projectName = "loris";
    p.state.projectFolder = root.path() + "/Projects/loris";
    p.state.geneticFile = data + "/loris.ped";
    p.state.geneticFolder = data;
    p.flags.genesDone = true;
    main->showProjectCommands();
    // Both items are hidden and disabled by design; the commands behind them
    // are reached once they are switched on.
    for (const char* item : {"menuGenesNew", "menuDemogNewData"}) main->setMenuEnabled(item, true);
    // Lets the enabled menu items and the shown commands take effect before a test triggers them.
    QApplication::processEvents();
  }
  void TearDown() override {
    delete main.data();
    QApplication::processEvents();
  }
};

TEST_F(FromTheMenus, NewGeneticDataConvertsTheTableWhileTheWaitWindowShows) {
  std::string boxFolder;
  // Replaces the file box, returns the copied table and records the folder the box would open in.
  reloads->chooseFile = [&](const std::string& folder) -> std::optional<std::string> {
    boxFolder = folder;
    return data + "/exchange.dbf";
  };
  main->menuItem("menuGenesNew")->trigger();
  EXPECT_EQ(boxFolder, data);
  ASSERT_NE(reloads->conversionWait(), nullptr);
  EXPECT_TRUE(reloads->conversionWait()->isVisible());
  EXPECT_EQ(main->currentView(), "genes");
  // The real pedprep runs here, so the test waits up to 8 s for the wait to end.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !reloads->genetic().waiting(); }, 8000));
  EXPECT_EQ(reloads->conversionWait(), nullptr);
  EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.shown);
  EXPECT_EQ(initialised, std::vector<std::string>{data + "/loris.ped"});
  // The one-line earlier pedigree has been replaced by the 363-line conversion.
  EXPECT_EQ(textio::readLines(data + "/loris.ped")->size(), 363u);
  // The busy cursor must have been restored once the wait ended.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FromTheMenus, CancelInTheWaitWindowChangesNothing) {
  reloads->chooseFile = [&](const std::string&) -> std::optional<std::string> {
    return data + "/exchange.dbf";
  };
  main->menuItem("menuGenesNew")->trigger();
  QProgressDialog* wait = reloads->conversionWait();
  ASSERT_NE(wait, nullptr);
  // The wait window's push button is its cancel.
  auto* cancel = wait->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_FALSE(reloads->genetic().waiting());
  EXPECT_EQ(reloads->conversionWait(), nullptr);
  // Waits 300 ms so that a late poll or a late program end would show. None of them may reach
  // genesInit or the pedigree.
  QTest::qWait(300);
  EXPECT_TRUE(initialised.empty());
  EXPECT_EQ(kwtest::readBytes(data + "/loris.ped"), "the earlier pedigree\r\n");
  EXPECT_EQ(main->project().state.geneticFile, data + "/loris.ped");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FromTheMenus, NewDemographicDataShowsTheReportsWindow) {
  main->menuItem("menuDemogNewData")->trigger();
  auto* w = main->findChild<frmprnLoad*>("frmprnLoad");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // No reports where the studbook program leaves them: the hint.
  EXPECT_EQ(w->txtFemale->text().toStdString(), creation::text::kPrnBrowse);
  EXPECT_EQ(w->txtMale->text().toStdString(), creation::text::kPrnBrowse);
  // Events are processed so the cancelled window closes before TearDown.
  QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  QApplication::processEvents();
}

}  // namespace
