// A user's whole path through the real program: the main window with the
// report side installed, the New Project window opened from it, the loris
// studbook table converted by the real pedprep, and the project set up with
// its header in the report.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <filesystem>

#include "create/FormSupport.h"
#include "create/MainWindowHost.h"
#include "create/frmCreateFolder.h"
#include "create/frmCreateNewProject.h"
#include "create/frmDemogFileOpen.h"
#include "doubles.h"
#include "reports/ReportsInstall.h"
#include "reports/frmSaveFileAs.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

TEST(CreatingAProject, FromTheStudbookTableThroughPedprepToTheReport) {
  // The data folder's path holds a space and the Projects folder starts empty, so the run has to
  // carry such a path through the conversion and make the project folder itself. The exchange
  // table and the two reports are copies of the shared loris data.
  kwtest::TempDir root;
  const std::string data = root.path() + "/stud line/loris";
  fs::create_directories(data);
  fs::copy_file(kwtest::sharedData("loris/exchange.dbf"), data + "/exchange.dbf");
  fs::copy_file(kwtest::sharedData("loris/mloris.prn"), data + "/mloris.prn");
  fs::copy_file(kwtest::sharedData("loris/floris.prn"), data + "/floris.prn");
  // Only the Projects parent is made here; the loris folder below it is left for the creation to
  // make, which the is_directory check after the run confirms.
  fs::create_directories(root.path() + "/Projects");

  // StartUp runs the callback on the new main window, so both the report side and the project
  // creation are installed before any menu or window is used; the creation is also handed the
  // test's program folder.
  QPointer<MDIForm1> main = StartUp([](MDIForm1& m) {
    reports::installReports(m);
    creation::installProjectCreation(m, kwtest::programDir());
  });
  // With delete-on-close off, Qt will not destroy the window when it closes, so the QPointer stays
  // valid until the explicit delete at the end of the test.
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  doubles::ScriptedMessages messages;   // every question answered Yes
  // Every message the run shows lands in messages.shown, which the wait below prints if the
  // creation does not finish.
  main->setMessages(&messages);
  QApplication::processEvents();

  // The second argument comes back as closeProjectFirst(), checked just below.
  frmCreateNewProject* form = creation::showNewProject(*main, true);
  ASSERT_TRUE(form);
  // The raw pointer is used only while the form lives; the QPointer turns null when the form is
  // destroyed, and that is the signal the wait uses to know the creation has finished.
  QPointer<frmCreateNewProject> alive = form;
  EXPECT_TRUE(form->closeProjectFirst());
  // The name is typed key by key, as a user would, and the boxes below are set after it so that
  // they replace whatever typing the name proposed from the form's own data folder.
  QTest::keyClicks(form->txtProjectName, "loris");
  form->txtDirectory->setText(QString::fromStdString(root.path() + "/Projects/loris"));
  form->txtMale->setText(QString::fromStdString(data + "/mloris.prn"));
  form->txtFemale->setText(QString::fromStdString(data + "/floris.prn"));
  form->txtFName->setText(QString::fromStdString(data + "/exchange.dbf"));
  // Setting the male box is enough to scan the report, so its species shows before Create is
  // clicked.
  EXPECT_EQ(form->lblMaleSpecies->text(), "Nycticebus pygmaeus");
  QTest::keyClicks(form->txtComments, "end to end");
  QTest::mouseClick(form->cmdCreate, Qt::LeftButton);

  // Once Create is clicked, the form hides and a wait window stands on the main window while the
  // conversion runs.
  EXPECT_FALSE(form->isVisible());
  EXPECT_NE(main->window("frmWait", false), nullptr);
  // qWaitFor keeps the event loop turning for up to 8000 ms until the form has been deleted; on a
  // timeout the failure prints the messages shown so far.
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 8000))
      << ::testing::PrintToString(messages.shown);

  // After the creation, the title carries the project name, the wait window is gone, and the
  // menus, toolbar and Save As item that need an open project are available.
  EXPECT_EQ(main->windowTitle(), "Kinward - loris");
  EXPECT_EQ(main->window("frmWait", false), nullptr);
  EXPECT_TRUE(main->menu("menuGraph")->menuAction()->isEnabled());
  EXPECT_TRUE(main->menu("menuData")->menuAction()->isEnabled());
  EXPECT_TRUE(main->picToolBar->isVisible());
  EXPECT_TRUE(main->menuItem("menuSaveAs")->isVisible());
  const kw::ProjectState& s = main->project().state;
  // The genetic file is not the exchange table that was chosen but the converted pedigree written
  // beside it in the data folder, under the project's name.
  EXPECT_EQ(s.geneticFile, data + "/loris.ped");
  EXPECT_EQ(s.reportFile, root.path() + "/Projects/loris/loris.rtf");
  EXPECT_TRUE(fs::is_directory(root.path() + "/Projects/loris"));
  // The report text is read from the rtfReport editor inside the viewer window, and the header
  // lines are matched as plain text.
  auto* rtf = main->window("frmViewer")->findChild<QTextEdit*>("rtfReport");
  ASSERT_TRUE(rtf);
  const QString report = rtf->toPlainText();
  EXPECT_TRUE(report.contains("Project: loris\nReport compiled under Kinward, version 1.201\n"));
  EXPECT_TRUE(report.contains("Comments: end to end\n"));
  EXPECT_TRUE(report.contains(QString::fromStdString("Genetic data from: " + data + "/loris.ped\n")));
  // No override cursor is left behind, so the busy cursor the creation raised was taken down
  // again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The main window is deleted by hand because delete-on-close is off; the events that follow are
  // then allowed to run before the test ends.
  delete main.data();
  QApplication::processEvents();
}

// The dialog stack's top() is the index of the uppermost dialog, so -1 means an empty stack. Two
// choosers are pushed in turn, and closing them pops them in reverse order.
TEST(CreatingAProject, PseudoModalChoosersStandOnTheDialogStack) {
  QPointer<MDIForm1> main = StartUp([](MDIForm1& m) { creation::installProjectCreation(m); });
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  doubles::ScriptedMessages messages;
  main->setMessages(&messages);
  // The chooser writes its answer into target, a line edit owned by caller, the window that asked
  // for it.
  QWidget caller;
  QLineEdit target(&caller);
  QPointer<frmDemogFileOpen> chooser = frmDemogFileOpen::ShowFileOpen(creation::dialogHostOf(*main), &caller, &target, "*.prn");
  // A top() of 0 means the chooser is the only entry, standing at the bottom of the stack.
  ASSERT_EQ(main->dialogStack().top(), 0);
  EXPECT_EQ(main->dialogStack().at(0)->stackCaption(), "Open File");
  // The folder window is built, loaded with the temp folder and a callback that ignores the folder
  // made, and only shown after that; it enters the stack above the chooser when shown.
  QPointer<frmCreateFolder> folder = new frmCreateFolder(creation::dialogHostOf(*main));
  folder->load(QDir::tempPath().toStdString(), [](const QString&) {});
  folder->show();
  EXPECT_EQ(main->dialogStack().top(), 1);
  QTest::mouseClick(folder->cmdCancel, Qt::LeftButton);
  EXPECT_EQ(main->dialogStack().top(), 0);
  // Escape closes the chooser as Cancel does.
  QTest::keyClick(chooser, Qt::Key_Escape);
  // Closing the chooser schedules its deletion, so posted deferred deletes must run before the
  // QPointer reads null and the stack is empty again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->dialogStack().top(), -1);
  EXPECT_TRUE(chooser.isNull());
  delete main.data();
  QApplication::processEvents();
}

// Create Folder above Save File As stands on the stack as it does above the
// other folder windows, rather than blocking the program as a modal box.
TEST(CreatingAProject, CreateFolderAboveSaveFileAsIsPseudoModal) {
  // A scratch folder serves as the save window's starting folder and as the parent of the folder
  // created below.
  kwtest::TempDir root;
  QPointer<MDIForm1> main = StartUp([](MDIForm1& m) {
    reports::installReports(m);
    creation::installProjectCreation(m);
  });
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  doubles::ScriptedMessages messages;
  main->setMessages(&messages);
  // ShowFileSave receives the main window, caption, pattern, proposed name, starting folder and a
  // flag; the QPointer catches the window deleting itself.
  QPointer<frmSaveFileAs> save = frmSaveFileAs::ShowFileSave(
      *main, "Kinward File", "*.kwf", "okapi", QString::fromStdString(root.path()), false);
  ASSERT_TRUE(save);
  // The save window's createFolder hook is replaced so that its button opens the creation's folder
  // window on the main window's dialog host. That window's parent is the save window, and its made
  // callback hands the new folder back.
  save->createFolder = [m = main.data()](QWidget* parent, const QString& below,
                                         std::function<void(const QString&)> made) {
    frmCreateFolder::showCreateFolderBelow(creation::dialogHostOf(*m), parent, below, std::move(made));
  };
  ASSERT_EQ(main->dialogStack().top(), 0);
  QTest::mouseClick(save->cmdCreateFolder, Qt::LeftButton);
  // No application-modal widget is active, so the folder window stands on the stack as a plain
  // window and the program is not blocked.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(main->dialogStack().top(), 1);
  // The folder window is found as a child of the save window because the hook passes the save
  // window as its parent.
  QPointer<frmCreateFolder> folder = save->findChild<frmCreateFolder*>();
  ASSERT_TRUE(folder);
  EXPECT_EQ(main->dialogStack().at(1)->stackCaption(), "Create Folder");
  QTest::keyClicks(folder->txtCreate, "new");
  // Clicking Create makes root/new, closes the folder window, and moves the save window's folder
  // list to the new folder through the made callback.
  QTest::mouseClick(folder->cmdCreate, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(folder.isNull());
  EXPECT_EQ(main->dialogStack().top(), 0);
  EXPECT_EQ(save->Dir1->path(), QString::fromStdString(root.path() + "/new"));
  delete main.data();
  QApplication::processEvents();
}

}  // namespace
