// The creation's windows driven by their controls' names: the new-project
// form from typing a name to a created project, and the folder and file
// dialogs handing their answers back to the calling window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "create/FileDialogsModel.h"
#include "create/FormSupport.h"
#include "create/MainWindowHost.h"
#include "create/frmCreateFolder.h"
#include "create/frmCreateNewProject.h"
#include "create/frmDemogFileOpen.h"
#include "create/frmFileOpen.h"
#include "create/frmSetFolder.h"
#include "doubles.h"
#include "override_cursors.h"
#include "shell/MDIForm1.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

// The parent folders are made first, and the bytes are written in binary so that \r\n line ends
// reach the file unchanged.
void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

class NewProjectForm : public ::testing::Test {
 protected:
  // root is declared before program and data, whose initialisers call root.path(); members are
  // built in declaration order, so root must stay first.
  kwtest::TempDir root;
  std::string program = root.path() + "/program";
  std::string data = root.path() + "/studline";
  kw::Project project;
  doubles::ScriptedMessages messages;
  // The recording host keeps the calls the form makes on it, and initFolder, the folder it was
  // asked to set up.
  doubles::RecordingHost host;
  // The starter records each process it is asked to start, including the working folder the
  // failed-conversion test writes into.
  doubles::RecordingStarter starter;
  // The manual timer fires only when the test calls fire(), so the wait for the conversion is
  // stepped by hand.
  doubles::ManualTimer timer;
  // The fixed clock's day is the one the date box shows as 3/5/2026 under the US locale set below.
  doubles::FixedClock clock;
  // A QPointer, because several tests end with the form deleting itself.
  QPointer<frmCreateNewProject> form;

  void SetUp() override {
    // The default locale is set before the form is built, so its short date reads month/day/year.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    host.project = &project;
    fs::create_directories(program + "/Projects");
    fs::create_directories(data + "/okapi");
    // The loris reports and table are copied under okapi names, so typing "okapi" finds them where
    // the form looks: the data folder, then a folder with the project's name.
    fs::copy_file(kwtest::sharedData("loris/mloris.prn"), data + "/okapi/mokapi.prn");
    fs::copy_file(kwtest::sharedData("loris/floris.prn"), data + "/okapi/fokapi.prn");
    fs::copy_file(kwtest::sharedData("loris/exchange.dbf"), data + "/okapi/exchange.dbf");
    frmCreateNewProject::Services s;
    // With the standalone host, the form's choosers do not need a main window.
    s.dialogs = creation::standaloneHost(messages);
    s.messages = &messages;
    s.starter = &starter;
    s.timer = &timer;
    s.clock = &clock;
    s.host = &host;
    s.project = &project;
    s.programFolder = program;
    s.dataFolder = data;
    form = new frmCreateNewProject(s, nullptr);
    form->show();
  }
  void TearDown() override {
    // Deleting through the QPointer is harmless when the form has already gone, since deleting a
    // null pointer does nothing.
    delete form.data();
  }
  // keyClicks sends one key event per character, which is what drives the form's proposals on each
  // change of the name.
  void type(QLineEdit* box, const QString& text) { QTest::keyClicks(box, text); }
};

TEST_F(NewProjectForm, LoadsWithTodayAndTheProjectsFolder) {
  EXPECT_EQ(form->windowTitle(), "Create New Project");
  EXPECT_EQ(form->txtDate->text(), "3/5/2026");   // the fixed clock's day, short format
  EXPECT_EQ(form->txtDirectory->text(), qs(program + "/Projects"));
  EXPECT_EQ(form->dataFolder(), data);
  // No report is chosen yet: the labels are as for a report that does not
  // exist, not the design's placeholders.
  for (QLabel* l : {form->lblFemaleSpecies, form->lblMaleSpecies, form->lblFemaleFilter,
                    form->lblMaleFilter})
    EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
}

// Each character typed re-proposes; at "okapi" the folder, both reports and the table are found,
// and the reports are scanned into the labels.
TEST_F(NewProjectForm, TypingANameProposesFilesAndScansTheReports) {
  type(form->txtProjectName, "okapi");
  EXPECT_EQ(form->txtDirectory->text(), qs(program + "/Projects/okapi"));
  EXPECT_EQ(form->txtMale->text(), qs(data + "/okapi/mokapi.prn"));
  EXPECT_EQ(form->txtFemale->text(), qs(data + "/okapi/fokapi.prn"));
  EXPECT_EQ(form->txtFName->text(), qs(data + "/okapi/exchange.dbf"));
  EXPECT_EQ(form->lblFemaleSpecies->text(), "Nycticebus pygmaeus");
  // The filter label keeps the report scan's text as it stands, with a leading space and two
  // spaces between the fields.
  EXPECT_EQ(form->lblMaleFilter->text(),
            " Locations: ALL/  Dates: During 01/01/1966 <= date .and. date <= 31/12/2025 ");
  // A report scan puts the calculation date back to today.
  EXPECT_EQ(form->txtDate->text(), "3/5/2026");

  // "aux" is a device name, for which the proposals change nothing, so every box keeps what
  // "okapi" proposed.
  form->txtProjectName->setText("aux");
  EXPECT_EQ(form->txtDirectory->text(), qs(program + "/Projects/okapi"));
  EXPECT_EQ(form->txtMale->text(), qs(data + "/okapi/mokapi.prn"));
}

// Ticking the no-demographic-data box empties both report boxes, and typing in them is refused
// with a message. Unticking puts the proposal back; the no-genetic-data box does the same for the
// table.
TEST_F(NewProjectForm, NoDemographicDataEmptiesTheReportBoxesAndRefusesTyping) {
  type(form->txtProjectName, "okapi");
  form->chkNoDemog->setChecked(true);
  EXPECT_EQ(form->txtFemale->text(), "");
  EXPECT_EQ(form->txtMale->text(), "");
  QTest::keyClicks(form->txtMale, "x");
  EXPECT_EQ(form->txtMale->text(), "");
  EXPECT_EQ(messages.shown.back(), frmCreateNewProject::kNoDemogTyping);
  form->chkNoDemog->setChecked(false);
  EXPECT_EQ(form->txtMale->text(), qs(data + "/okapi/mokapi.prn"));

  form->chkNoGenes->setChecked(true);
  EXPECT_EQ(form->txtFName->text(), "");
  form->chkNoGenes->setChecked(false);
  EXPECT_EQ(form->txtFName->text(), qs(data + "/okapi/exchange.dbf"));
}

// The message comes once for each key typed in a report box: a release
// whose press the box did not take (the Tab that came into the box, the
// Return or Escape that closed the message) says nothing.
TEST_F(NewProjectForm, NoDemographicDataSaysSoOncePerKeyTypedInAReportBox) {
  form->chkNoDemog->setChecked(true);
  messages.shown.clear();
  for (QLineEdit* box : {form->txtFemale, form->txtMale}) {
    SCOPED_TRACE(box->objectName().toStdString());
    const size_t before = messages.shown.size();
    // A release with no press taken by the box must stay silent.
    QTest::keyRelease(box, Qt::Key_Tab);
    EXPECT_EQ(messages.shown.size(), before) << "the Tab into the box";
    QTest::keyClick(box, Qt::Key_X);
    EXPECT_EQ(messages.shown.size(), before + 1);
    EXPECT_EQ(box->text(), "");
    for (Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_X}) {
      QTest::keyRelease(box, closing);
      EXPECT_EQ(messages.shown.size(), before + 1) << "the key that closed the message";
    }
    // Another key pressed in the box says it again.
    QTest::keyClick(box, Qt::Key_Y);
    EXPECT_EQ(messages.shown.size(), before + 2);
  }
  // The press taken by one box and released in the other says nothing.
  QTest::keyPress(form->txtFemale, Qt::Key_Z);
  QTest::keyRelease(form->txtMale, Qt::Key_Z);
  // Each box has shown the message twice by now, so four. The Z pressed in the female box and
  // released in the male box adds none; only its release in the female box makes the fifth.
  EXPECT_EQ(messages.shown.size(), 4u);
  QTest::keyRelease(form->txtFemale, Qt::Key_Z);
  EXPECT_EQ(messages.shown.size(), 5u);
  EXPECT_EQ(messages.shown.back(), frmCreateNewProject::kNoDemogTyping);
}

// Return in the comments box is swallowed: no text is added, no message appears and the form stays
// open.
TEST_F(NewProjectForm, EnterInTheCommentsAddsNothingAndCreatesNothing) {
  type(form->txtComments, "one");
  QTest::keyClick(form->txtComments, Qt::Key_Return);
  EXPECT_EQ(form->txtComments->text(), "one");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(form->isVisible());
}

// Create with no name shows only the enter-name message and leaves the form open.
TEST_F(NewProjectForm, ARefusedEntryKeepsTheWindowWithItsEntries) {
  QTest::mouseClick(form->cmdCreate, Qt::LeftButton);
  EXPECT_EQ(messages.shown, std::vector<std::string>{creation::text::kEnterName});
  EXPECT_TRUE(form->isVisible());
}

// Cancel unloads through a deferred delete, so posted deletes are run before the QPointer is
// checked; the host was never called and no project folder was made.
TEST_F(NewProjectForm, CancelUnloadsTheWindowAndTouchesNothing) {
  type(form->txtProjectName, "okapi");
  QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(fs::exists(program + "/Projects/okapi"));
}

// With both no-data boxes ticked there is nothing to convert, so Create sets the project up at
// once. The trailing slash added to the folder does not reach the host's initFolder.
TEST_F(NewProjectForm, CreatingWithoutDataUnloadsTheWindow) {
  type(form->txtProjectName, "okapi");
  form->chkNoDemog->setChecked(true);
  form->chkNoGenes->setChecked(true);
  form->txtDirectory->setText(form->txtDirectory->text() + "/");
  QTest::mouseClick(form->cmdCreate, Qt::LeftButton);
  EXPECT_EQ(project.state.projectName, "okapi");
  EXPECT_EQ(host.initFolder, program + "/Projects/okapi");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

// Create hides the form and starts the timer, and the test writes the finish file the conversion
// leaves in its working folder. When fired, the timer reads the error from its text after the
// blank first line, shows the form again with the name kept, and reports the failure against the
// pedigree path okapi/okapi.ped.
TEST_F(NewProjectForm, AFailedConversionShowsTheWindowAgain) {
  type(form->txtProjectName, "okapi");
  QTest::mouseClick(form->cmdCreate, Qt::LeftButton);
  ASSERT_TRUE(timer.active());
  EXPECT_FALSE(form->isVisible());
  const std::string work = starter.started.at(0).workingFolder;
  writeFile(work + "/pedprep.fin", "\r\nError: Cannot create studbook.ped file.");
  timer.fire();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->txtProjectName->text(), "okapi");
  EXPECT_EQ(messages.shown.back(),
            creation::text::convertFailed(data + "/okapi/okapi.ped",
                                          "Error: Cannot create studbook.ped file."));
}

// The form is rebuilt with a chooseFile callback in place of the file window and no dialogs,
// starter, timer or clock. The callback records the folder and filter it was asked with; an empty
// optional stands for a cancelled choice. TearDown deletes this second form through the same
// QPointer.
TEST_F(NewProjectForm, BrowsingPutsTheChosenFileInItsBox) {
  // Rebuilt with a file box that answers by itself.
  delete form.data();
  frmCreateNewProject::Services s;
  s.messages = &messages;
  s.host = &host;
  s.project = &project;
  s.programFolder = program;
  s.dataFolder = data;
  QString askedFolder, askedFilter;
  std::optional<QString> answer = qs(data + "/okapi/fokapi.prn");
  s.chooseFile = [&](const QString& folder, const QString& filter) {
    askedFolder = folder;
    askedFilter = filter;
    return answer;
  };
  form = new frmCreateNewProject(s, nullptr);
  QTest::mouseClick(form->cmdBrowseFemale, Qt::LeftButton);
  EXPECT_EQ(askedFolder, qs(data));
  EXPECT_TRUE(askedFilter.startsWith("Demographic Data Files"));
  EXPECT_EQ(form->txtFemale->text(), qs(data + "/okapi/fokapi.prn"));
  answer.reset();   // cancelled
  // Command1 is the genetic-file browse button, as its filter shows; the cancelled choice leaves
  // the still empty box unchanged.
  QTest::mouseClick(form->Command1, Qt::LeftButton);
  EXPECT_TRUE(askedFilter.startsWith("Genetic Data Files"));
  EXPECT_EQ(form->txtFName->text(), "");
}

// ------------------------------------------------------------ folder dialogs

class Dialogs : public ::testing::Test {
 protected:
  kwtest::TempDir root;
  doubles::ScriptedMessages messages;
};

TEST_F(Dialogs, SetFolderWritesTheOpenedFolderAndCancelKeepsTheText) {
  fs::create_directories(root.path() + "/Projects/sub");
  QLineEdit target("before");
  // Cancel is tried first, so the Set Folder pass after it starts from an unchanged target.
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    QPointer<frmSetFolder> w = new frmSetFolder(creation::standaloneHost(messages));
    w->load(&target, root.path() + "/Projects");
    EXPECT_EQ(w->windowTitle(), "Set Folder");
    EXPECT_EQ(w->Dir1->path(), qs(root.path() + "/Projects"));
    // The drive box names the drive of the folder the list shows, and
    // choosing it so leaves the list where it is.
    EXPECT_EQ(w->Drive1->drive(), creation::DriveList::driveOf(w->Dir1->path(), w->Drive1->drives()));
    EXPECT_FALSE(w->Drive1->drive().isEmpty());
    w->Dir1->setPath(qs(root.path() + "/Projects/sub"));
    EXPECT_EQ(w->Drive1->drive(), creation::DriveList::driveOf(w->Dir1->path(), w->Drive1->drives()));
    EXPECT_EQ(w->Dir1->path(), qs(root.path() + "/Projects/sub"));
    // Set Folder writes the list's folder into the target; Cancel leaves "before" there. Either
    // button unloads the window through a deferred delete.
    QTest::mouseClick(cancel ? w->cmdCancel : w->cmdSetFolder, Qt::LeftButton);
    EXPECT_EQ(target.text(), cancel ? QString("before") : qs(root.path() + "/Projects/sub"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
  }
}

TEST_F(Dialogs, CreateFolderPointsTheCallersListAtTheDeepestFolder) {
  creation::FolderList list;
  list.setPath(qs(root.path()));
  QPointer<frmCreateFolder> w = new frmCreateFolder(creation::standaloneHost(messages));
  w->load(root.path(), &list);
  EXPECT_EQ(w->lblCreateIn->text(), qs("Create folder in " + root.path()));
  // An empty name fails at its only level, shows the failure message, and leaves the caller's list
  // untouched.
  QTest::mouseClick(w->cmdCreate, Qt::LeftButton);   // empty name
  EXPECT_EQ(messages.shown, std::vector<std::string>{creation::kCreateFolderFailed});
  EXPECT_EQ(list.path(), qs(root.path()));
  w->txtCreate->setText("a/b");
  // "a/b" makes both levels and points the caller's list at a/b, the deepest one; the window then
  // deletes itself.
  QTest::mouseClick(w->cmdCreate, Qt::LeftButton);
  EXPECT_EQ(list.path(), qs(root.path() + "/a/b"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

TEST_F(Dialogs, FileOpenHandsThePathBackAndAsksForASelection) {
  writeFile(root.path() + "/data/exchange.DBF", "d");
  writeFile(root.path() + "/data/notes.txt", "n");
  QWidget caller;
  QLineEdit target(&caller);
  QPointer<frmFileOpen> w = new frmFileOpen(creation::standaloneHost(messages));
  w->prepare(&caller, &target, "*.dbf");
  EXPECT_EQ(w->windowTitle(), "Open File");
  EXPECT_EQ(w->lblPattern->text(), "Files of type *.dbf");
  w->Dir1->setPath(qs(root.path() + "/data"));
  // "*.dbf" takes exchange.DBF whatever its case and leaves notes.txt out, so one file is listed.
  ASSERT_EQ(w->File1->count(), 1);   // the pattern ignores case
  // Open with no file selected asks for a selection and keeps the window.
  QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
  EXPECT_EQ(messages.shown, std::vector<std::string>{creation::kSelectFile});
  EXPECT_FALSE(w.isNull());
  w->File1->setCurrentRow(0);
  QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
  EXPECT_EQ(target.text(), qs(root.path() + "/data/exchange.DBF"));
  // After the choice, the full path is in the target and the caller is visible.
  EXPECT_TRUE(caller.isVisible());
}

// Return on the file list's current file is the keyboard's double-click: it
// takes the file, as the Open button does, in both open windows; another
// key, or Return with a modifier, takes none.
TEST_F(Dialogs, ReturnOnAFileOpensItAsADoubleClickDoes) {
  writeFile(root.path() + "/data/exchange.DBF", "d");
  writeFile(root.path() + "/data/floris.prn", "p");
  struct Case {
    const char* pattern;
    bool demog;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* taken;
  };
  const Case cases[] = {
      {"*.dbf", false, Qt::Key_Return, Qt::NoModifier, "exchange.DBF"},
      {"*.dbf", false, Qt::Key_Enter, Qt::KeypadModifier, "exchange.DBF"},
      {"*.prn", true, Qt::Key_Return, Qt::NoModifier, "floris.prn"},
      {"*.dbf", false, Qt::Key_Return, Qt::ControlModifier, ""},
      {"*.dbf", false, Qt::Key_Right, Qt::NoModifier, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + QKeySequence(c.key | c.mods).toString().toStdString());
    QWidget caller;
    QLineEdit target(&caller);
    // A QPointer to the shared base holds either window, so the same steps drive both kinds.
    QPointer<creation::FileOpenBase> w;
    if (c.demog)
      w = frmDemogFileOpen::ShowFileOpen(creation::standaloneHost(messages), &caller, &target, c.pattern);
    else {
      auto* f = new frmFileOpen(creation::standaloneHost(messages));
      f->prepare(&caller, &target, c.pattern);
      w = f;
    }
    w->Dir1->setPath(qs(root.path() + "/data"));
    ASSERT_EQ(w->File1->count(), 1);
    // Tabbed into, the list has a current file that is not yet selected.
    w->File1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    ASSERT_EQ(w->File1->fileName(), "");
    QTest::keyClick(w->File1, c.key, c.mods);
    // A case with an empty taken expects the target left empty.
    EXPECT_EQ(target.text().toStdString(), *c.taken ? root.path() + "/data/" + c.taken : std::string());
    EXPECT_TRUE(messages.shown.empty());
    // A window that took a file may already be closing, so only one still alive is closed by hand.
    if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Clicking a report in the list fills the preview labels, activating the window again clears them,
// and moving to another folder empties them.
TEST_F(Dialogs, DemogFileOpenPreviewsTheClickedReport) {
  fs::create_directories(root.path() + "/data/other");
  fs::copy_file(kwtest::sharedData("loris/floris.prn"), root.path() + "/data/floris.prn");
  QWidget caller;
  QLineEdit target(&caller);
  QPointer<frmDemogFileOpen> w = frmDemogFileOpen::ShowFileOpen(creation::standaloneHost(messages), &caller, &target, "*.prn");
  w->Dir1->setPath(qs(root.path() + "/data"));
  ASSERT_EQ(w->File1->count(), 1);
  QListWidgetItem* item = w->File1->item(0);
  // The click is sent to the list's viewport at the centre of the item's rectangle, where a user's
  // click would land.
  QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, {},
                    w->File1->visualItemRect(item).center());
  EXPECT_EQ(w->lblSpecies->text(), "Nycticebus pygmaeus");
  EXPECT_EQ(w->lblSex->text(), "female");
  // The preview's filter is trimmed at the front, unlike the new-project form's label for the same
  // report.
  EXPECT_EQ(w->lblFilter->text(),
            "Locations: ALL/ Dates: During 01/01/1966 <= date .and. date <= 31/12/2025 ");
  // Coming back from another window empties the preview; the file stays selected.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w, &activate);
  EXPECT_EQ(w->lblSpecies->text(), "");
  EXPECT_EQ(w->File1->fileName(), "floris.prn");
  QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, {},
                    w->File1->visualItemRect(item).center());
  EXPECT_EQ(w->lblSex->text(), "female");
  w->Dir1->setPath(qs(root.path() + "/data/other"));
  EXPECT_EQ(w->lblSpecies->text(), "");
  EXPECT_EQ(w->lblFilter->text(), "");
  // Cancel leaves the target empty.
  QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  EXPECT_EQ(target.text(), "");
}

}  // namespace

// The creation's hourglass on the main window: up once however often the
// creation and the reloads ask, and gone with its host even while busy.
TEST(MainWindowHost, TheHourglassIsUpOnceAndGoesWithTheHost) {
  MDIForm1 main;
  const creation::CreationWorkspaces workspaces;
  // The factory builds a host on the main window and hands the check its setBusy and a deleter.
  // One hourglass is expected however often setBusy(true) is called, and none once the host is
  // deleted while busy.
  kwtest::expectOneHourglass([&] {
    auto* host = new creation::MainWindowHost(main, workspaces);
    return kwtest::BusyHost{[host](bool busy) { host->setBusy(busy); }, [host] { delete host; }};
  });
}
