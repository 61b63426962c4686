// The File and Report commands, the project-open window and the save-as
// window, driven through the real main window with scripted answers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <filesystem>
#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "reports/FileCommands.h"
#include "reports/FolderLists.h"
#include "reports/ReportInserter.h"
#include "reports/ReportsInstall.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "reports/frmViewer.h"
#include "rtf.h"
#include "shell/MDIForm1.h"
#include "shell/StartUp.h"
#include "seam_doubles.h"
#include "focus_marks.h"
#include "testsupport.h"
#include "textio.h"

namespace {

using Answer = kw::Messages::Answer;

class ScriptedMessages : public kw::Messages {
 public:
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string& text, Buttons, Icon) override {
    asked.push_back(text);
    if (answers.empty()) return Answer::Cancel;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<Answer> answers;
  std::vector<std::string> shown, asked;
};

// The program just started, with the report side installed, dialogs that
// answer from the test, and a program folder of the test's own.
struct Started {
  Started() {
    main = StartUp();
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setMessages(&messages);
    main->setEndProgram([] {});
    reports::installReports(*main);
    commands = reports::fileCommands(*main);
    commands->programFolder = programDir.path();
    commands->showNewProject = [this](bool closeFirst) { newProjectShown.push_back(closeFirst); };
    commands->askOpenReport = [this](const std::string&) { return nextFile(); };
    commands->askSaveReport = [this](const std::string&) { return nextFile(); };
    main->setProjectFileBox([this](const std::string&, const std::string&) { return nextFile(); });
    QApplication::processEvents();
  }
  ~Started() {
    frmProjectFileOpen::closeProjectFirst = false;
    delete main.data();
    QApplication::processEvents();
  }
  std::optional<std::string> nextFile() {
    if (files.empty()) return std::nullopt;
    std::string f = files.front();
    files.pop_front();
    return f;
  }
  kw::Project& project() { return main->project(); }
  QTextEdit* report() { return qobject_cast<frmViewer*>(main->window("frmViewer"))->rtfReport; }
  frmSaveFileAs* saveAs() { return main->findChild<frmSaveFileAs*>("frmSaveFileAs"); }
  frmProjectFileOpen* openWindow() {
    auto* w = qobject_cast<frmProjectFileOpen*>(main->window("frmProjectFileOpen", false));
    return w && w->isVisible() ? w : nullptr;
  }
  // In the open window the File menu showed: the folder opened in the
  // folder list, the file clicked in the file list, then Open.
  void openChosen(const std::string& folder, const std::string& name) {
    frmProjectFileOpen* w = openWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Dir1->setPath(QString::fromStdString(folder)));
    const QList<QListWidgetItem*> items = w->File1->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name;
    w->File1->scrollToItem(items[0]);
    QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, {}, w->File1->visualItemRect(items[0]).center());
    ASSERT_EQ(w->File1->fileName().toStdString(), name);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QApplication::processEvents();
  }
  void trigger(const char* item) { main->menuItem(item)->trigger(); }
  // The menu item that shows the save window, then in that window the folder
  // opened in the folder list, the name typed, and Save.
  void saveThrough(const char* item, const std::string& folder, const char* name) {
    trigger(item);
    frmSaveFileAs* w = saveAs();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Dir1->setPath(QString::fromStdString(folder)));
    w->txtFileName->setText(name);
    w->cmdSave->click();
    QApplication::processEvents();
  }

  // An open project "okapi" in data/, its report file beside it.
  void openProjectInData() {
    project().state.projectName = "okapi";
    project().state.projectFolder = data.path();
    project().state.reportFile = data.file("okapi.rtf");
  }
  // The sample project as the program ships it: Projects/okapi/okapi.kwf.
  std::string writeSample() {
    const std::string folder = programDir.path() + "/Projects/okapi";
    std::filesystem::create_directories(folder);
    kw::Project saved = project();
    project().state.projectName = "okapi";
    project().state.projectFolder = folder;
    project().state.reportFile = folder + "/okapi.rtf";
    project().state.species = "Okapia johnstoni";
    EXPECT_TRUE(main->session().saveProject(folder + "/okapi.kwf"));
    project() = saved;
    return folder;
  }

  kwtest::TempDir programDir, data;
  QPointer<MDIForm1> main;
  reports::FileCommands* commands = nullptr;
  ScriptedMessages messages;
  std::deque<std::string> files;
  std::vector<bool> newProjectShown;
};

bool isProjectFile(const std::string& bytes) { return bytes.rfind("okapi\r\n1.201", 0) == 0; }

// The names in a folder, sorted, hidden ones included.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A workspace whose working files are the test's.
struct WorkingFilesOf : kw::PairingWorkspace {
  explicit WorkingFilesOf(WorkingFiles f) : files(std::move(f)) {}
  WorkingFiles workingFiles() const override { return files; }
  WorkingFiles files;
};
bool isReport(const std::string& bytes) { return bytes.rfind("{\\rtf1", 0) == 0; }

// ------------------------------------------------------------ saving

TEST(SaveAll, WritesTheProjectFileAndThenTheReport) {
  Started s;
  s.openProjectInData();
  s.data.write("okapi.kwf", "an older project file");
  s.trigger("menuSave");
  EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("okapi.kwf"))));
  EXPECT_TRUE(isReport(kwtest::readBytes(s.data.file("okapi.rtf"))));
  EXPECT_EQ(s.saveAs(), nullptr);
  EXPECT_TRUE(s.messages.shown.empty());
}

TEST(SaveAll, ANeverSavedProjectGetsTheReportFirstThenTheSaveAsWindow) {
  Started s;
  s.openProjectInData();
  s.trigger("menuSave");
  EXPECT_TRUE(isReport(kwtest::readBytes(s.data.file("okapi.rtf"))));
  EXPECT_FALSE(textio::fileExists(s.data.file("okapi.kwf")));
  frmSaveFileAs* w = s.saveAs();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->txtFileName->text(), "okapi.kwf");
  EXPECT_EQ(w->txtFileType->text(), "Kinward File (.kwf)");
  EXPECT_EQ(w->Dir1->path().toStdString(), s.data.path());
  EXPECT_EQ(s.main->dialogStack().top(), 0);

  w->cmdSave->click();
  QApplication::processEvents();
  EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("okapi.kwf"))));
  EXPECT_EQ(s.saveAs(), nullptr);
  EXPECT_EQ(s.main->dialogStack().top(), -1);

  // Saved once, Save All asks nothing more.
  s.trigger("menuSave");
  EXPECT_EQ(s.saveAs(), nullptr);
}

TEST(SaveAsWindow, TheTypedNameDecidesTargetNameAndFolder) {
  struct Case {
    const char* typed;
    const char* pattern;
    const char* file;          // written in the folder; "" when nothing is
    // The project's name afterwards; "" when it stays where and as it was
    // (nothing written, or a report set aside).
    const char* projectName;
    // The project's own report follows a project file saved elsewhere.
    bool reportFollows;
  } cases[] = {
      {"okapi.kwf", "*.kwf", "okapi.kwf", "okapi", true},
      {"okapi", "*.kwf", "okapi.kwf", "okapi", true},
      {"OKAPI.KWF", "*.kwf", "OKAPI.KWF.kwf", "OKAPI.KWF", true},
      // No name: nothing is written, since the file would not open again.
      {".kwf", "*.kwf", "", "", false},
      {"notes.rtf", "*.rtf", "notes.rtf", "", false},
      // A report name typed into the project's window is still a project file.
      {"notes.rtf", "*.kwf", "notes.rtf.kwf", "notes.rtf", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    Started s;
    s.openProjectInData();
    s.main->setWindowTitle("Kinward - okapi");
    kwtest::TempDir other;
    frmSaveFileAs* w = frmSaveFileAs::ShowFileSave(*s.main, "Any", k.pattern, "okapi",
                                                   QString::fromStdString(other.path()), false);
    w->txtFileName->setText(k.typed);
    w->cmdSave->click();
    QApplication::processEvents();
    if (!*k.file) {
      EXPECT_FALSE(textio::fileExists(other.file(".kwf")));
      ASSERT_EQ(s.messages.shown.size(), 1u);
      EXPECT_NE(s.messages.shown[0].find("the project name \"\" is not a valid file name"), std::string::npos)
          << s.messages.shown[0];
    }
    const std::string bytes = *k.file ? kwtest::readBytes(other.file(k.file)) : std::string();
    if (std::string(k.pattern) == "*.rtf") {
      EXPECT_TRUE(isReport(bytes));
    } else if (*k.file) {
      EXPECT_TRUE(bytes.rfind(std::string(k.projectName) + "\r\n1.201", 0) == 0) << bytes.substr(0, 40);
    }
    const bool moved = *k.projectName;
    EXPECT_EQ(s.project().state.projectName, moved ? k.projectName : "okapi");
    EXPECT_EQ(s.project().state.projectFolder, moved ? other.path() : s.data.path());
    EXPECT_EQ(s.main->windowTitle().toStdString(), std::string("Kinward - ") + s.project().state.projectName);
    EXPECT_EQ(s.project().state.reportFile,
              k.reportFollows ? other.file(std::string(k.projectName) + ".rtf") : s.data.file("okapi.rtf"));
  }
}

// Save Project As into another folder under another name: the copy takes
// the report as it stood on disk, records it relative to its folder, and
// its next Save All writes the copy's report, never the original's.
TEST(SaveAsWindow, ACopyElsewhereTakesItsOwnReportAndLeavesTheOriginals) {
  Started s;
  s.openProjectInData();
  s.data.write("okapi.kwf", "an older project file");
  ASSERT_TRUE(SendToReport(QString("saved with the original"), 3, nullptr, 0, -1));
  s.trigger("menuSave");
  const std::string original = kwtest::readBytes(s.data.file("okapi.rtf"));
  ASSERT_TRUE(isReport(original));
  ASSERT_TRUE(SendToReport(QString("not saved before the copy"), 3, nullptr, 0, -1));

  kwtest::TempDir other;
  ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuSaveAs", other.path(), "calf"));
  EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
  EXPECT_EQ(s.project().state.reportFile, other.file("calf.rtf"));
  EXPECT_EQ(kwtest::readBytes(other.file("calf.rtf")), original);
  const std::vector<std::string> lines = textio::splitLines(kwtest::readBytes(other.file("calf.kwf")));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[4], "./calf.rtf");

  ASSERT_TRUE(SendToReport(QString("the copy's own"), 3, nullptr, 0, -1));
  s.trigger("menuSave");
  EXPECT_EQ(kwtest::readBytes(s.data.file("okapi.rtf")), original);
  QTextDocument back;
  ASSERT_TRUE(rtf::readFile(QString::fromStdString(other.file("calf.rtf")), back));
  EXPECT_TRUE(back.toPlainText().contains("not saved before the copy"));
  EXPECT_TRUE(back.toPlainText().endsWith("the copy's own"));

  // The copy's folder moved elsewhere opens on its own report.
  kwtest::TempDir moved;
  for (const char* name : {"calf.kwf", "calf.rtf"})
    std::filesystem::copy_file(other.file(name), moved.file(name));
  std::filesystem::remove(other.file("calf.rtf"));
  s.report()->clear();
  ASSERT_EQ(s.main->session().openProject(moved.file("calf.kwf"), true), kw::ProjectSession::OpenResult::Opened);
  EXPECT_EQ(s.project().state.reportFile, moved.file("calf.rtf"));
  EXPECT_TRUE(s.report()->toPlainText().endsWith("the copy's own"));
  EXPECT_EQ(kwtest::readBytes(s.data.file("okapi.rtf")), original);
}

// A report the keeper chose (Save Report As) is the original's: Save
// Project As gives the copy its own report beside its project file, a copy
// of the chosen one as it stands on disk, and the copy's next Save All
// writes there, never into the original's.
TEST(SaveAsWindow, ACopyGetsItsOwnReportWhereverTheOriginalKeepsIts) {
  struct Case {
    const char* what;
    const char* folder;  // "data", "other" (the copy's) or "third"
    const char* name;
  } cases[] = {
      {"beside the project under another name", "data", "notes"},
      {"in another folder", "third", "notes"},
      {"in another folder under the project's name", "third", "okapi"},
      // Then the copy takes that file as its own, once the keeper agrees.
      {"where the copy's own report would go", "other", "calf"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Started s;
    s.openProjectInData();
    kwtest::TempDir other, third;
    const std::string own = s.data.write("okapi.rtf", "{\\rtf1 the original's own}");
    const std::string folder = std::string(k.folder) == "data"    ? s.data.path()
                               : std::string(k.folder) == "other" ? other.path()
                                                                  : third.path();
    ASSERT_TRUE(SendToReport(QString("chosen"), 3, nullptr, 0, -1));
    s.files = {textio::joinPath(folder, k.name)};
    s.trigger("menuSaveReportAs");
    const std::string chosen = textio::joinPath(folder, std::string(k.name) + ".rtf");
    ASSERT_EQ(s.project().state.reportFile, chosen);
    const std::string chosenBytes = kwtest::readBytes(chosen);
    const bool atCopysOwn = chosen == other.file("calf.rtf");
    if (atCopysOwn) s.messages.answers = {Answer::Ok};

    ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuSaveAs", other.path(), "calf"));
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
    EXPECT_EQ(s.messages.asked, atCopysOwn ? std::vector<std::string>{"Overwrite existing file?\n" + chosen}
                                           : std::vector<std::string>{});
    ASSERT_TRUE(textio::fileExists(other.file("calf.kwf")));
    EXPECT_EQ(s.project().state.reportFile, other.file("calf.rtf"));
    EXPECT_EQ(kwtest::readBytes(other.file("calf.rtf")), chosenBytes);

    ASSERT_TRUE(SendToReport(QString("typed into the copy"), 3, nullptr, 0, -1));
    s.trigger("menuSave");
    QTextDocument back;
    ASSERT_TRUE(rtf::readFile(QString::fromStdString(other.file("calf.rtf")), back));
    EXPECT_TRUE(back.toPlainText().endsWith("typed into the copy"));
    if (!atCopysOwn) {
      EXPECT_EQ(kwtest::readBytes(chosen), chosenBytes);
    }
    EXPECT_EQ(kwtest::readBytes(own), "{\\rtf1 the original's own}");
  }
}

// Save Project As under the name "notes" into a folder that holds the
// keeper's notes files: one question names every file the save would write
// over before a byte is written; Cancel writes nothing and leaves the
// project and the window as they were; OK writes them.
TEST(SaveAsWindow, OneQuestionNamesEveryFileTheSaveWouldWriteOver) {
  WorkingFilesOf working({{".tmp", ".txt", ".dat", ".rep", ".gen"}, {"kinships.txt"}});
  Started s;
  s.main->session().workspaces().pairing = &working;
  s.openProjectInData();
  s.main->setWindowTitle("Kinward - okapi");
  for (const char* end : {".tmp", ".txt", ".dat", ".rep"}) s.data.write(std::string("okapi") + end, "the project's");
  s.data.write("kinships.txt", "the project's");
  s.data.write("okapi.rtf", "{\\rtf1 the project's report}");
  ASSERT_TRUE(s.main->session().saveProject(s.data.file("okapi.kwf")));

  kwtest::TempDir keeper;
  const std::vector<std::string> kept = {"notes.kwf", "notes.rtf", "notes.txt", "notes.dat", "notes.rep",
                                         "kinships.txt", "notes.gen"};
  for (const std::string& name : kept) keeper.write(name, "the keeper's " + name);
  keeper.write("notes.tmp", "");  // empty: nothing to lose
  // notes.gen has no working file of the project to replace it: not named.
  const std::string question = "Overwrite existing files?\n" + keeper.file("notes.kwf") + "\n" +
                               keeper.file("notes.rtf") + "\n" + keeper.file("notes.txt") + "\n" +
                               keeper.file("notes.dat") + "\n" + keeper.file("notes.rep") + "\n" +
                               keeper.file("kinships.txt");

  s.messages.answers = {Answer::Cancel};
  ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuSaveAs", keeper.path(), "notes"));
  EXPECT_EQ(s.messages.asked, std::vector<std::string>{question});
  for (const std::string& name : kept) EXPECT_EQ(kwtest::readBytes(keeper.file(name)), "the keeper's " + name);
  EXPECT_EQ(kwtest::readBytes(keeper.file("notes.tmp")), "");
  EXPECT_EQ(s.project().state.projectName, "okapi");
  EXPECT_EQ(s.project().state.projectFolder, s.data.path());
  EXPECT_EQ(s.project().state.reportFile, s.data.file("okapi.rtf"));
  EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");
  ASSERT_NE(s.saveAs(), nullptr);

  s.messages.asked.clear();
  s.messages.answers = {Answer::Ok};
  s.saveAs()->cmdSave->click();
  QApplication::processEvents();
  EXPECT_EQ(s.messages.asked, std::vector<std::string>{question});
  EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
  EXPECT_EQ(s.project().state.projectName, "notes");
  EXPECT_EQ(kwtest::readBytes(keeper.file("notes.rtf")), "{\\rtf1 the project's report}");
  for (const char* name : {"notes.tmp", "notes.txt", "notes.dat", "notes.rep", "kinships.txt"})
    EXPECT_EQ(kwtest::readBytes(keeper.file(name)), "the project's") << name;
  EXPECT_EQ(kwtest::readBytes(keeper.file("notes.gen")), "the keeper's notes.gen");
  s.main->session().workspaces().pairing = nullptr;
}

// A Save Project As that fails part way (a working file's name is taken
// by a folder, as a full disk stops a write) takes back all it wrote: the
// files it made go, a file it wrote over is back as it was, what was there
// before stays, and the message says that nothing was saved there.
TEST(SaveAsWindow, AFailedSaveTakesBackAllItWroteThere) {
  WorkingFilesOf working({{".tmp", ".txt", ".fvx", ".mvx"}, {}});
  struct Case {
    const char* taken;  // the name a folder holds
    const char* message;
  } cases[] = {
      {"calf.mvx", "The project's working file "},  // the last file it copies
      {"calf.rtf", "The project's report "},
      {"calf.kwf", "There was an error saving "},   // the first file it writes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    Started s;
    s.main->session().workspaces().pairing = &working;
    s.openProjectInData();
    s.main->setWindowTitle("Kinward - okapi");
    for (const char* end : {".tmp", ".txt", ".fvx", ".mvx"}) s.data.write(std::string("okapi") + end, "the project's");
    const std::string own = s.data.write("okapi.rtf", "{\\rtf1 the project's own}");
    ASSERT_TRUE(s.main->session().saveProject(s.data.file("okapi.kwf")));
    const std::string held = s.main->session().lockedFile();

    kwtest::TempDir other;
    other.write("calf.txt", "the keeper's notes");
    other.write("letter.doc", "the keeper's letter");
    std::filesystem::create_directories(other.file(c.taken));
    const std::vector<std::string> before = entriesOf(other.path());

    s.messages.answers = {Answer::Ok};
    ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuSaveAs", other.path(), "calf"));
    EXPECT_EQ(s.messages.asked, std::vector<std::string>{"Overwrite existing file?\n" + other.file("calf.txt")});
    ASSERT_EQ(s.messages.shown.size(), 1u);
    const std::string& message = s.messages.shown[0];
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    const std::string nothing = " Nothing was saved in " + other.path() + ".";
    EXPECT_EQ(message.substr(message.size() - std::min(message.size(), nothing.size())), nothing) << message;
    EXPECT_EQ(entriesOf(other.path()), before);
    EXPECT_EQ(kwtest::readBytes(other.file("calf.txt")), "the keeper's notes");
    EXPECT_EQ(kwtest::readBytes(other.file("letter.doc")), "the keeper's letter");
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.project().state.projectFolder, s.data.path());
    EXPECT_EQ(s.project().state.reportFile, own);
    EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");
    EXPECT_EQ(s.main->session().lockedFile(), held);
    EXPECT_EQ(kwtest::readBytes(own), "{\\rtf1 the project's own}");
    s.main->session().workspaces().pairing = nullptr;
  }
}

TEST(SaveAsWindow, RefusalsAndTheOverwriteQuestion) {
  Started s;
  s.openProjectInData();
  s.data.write("okapi.kwf", "a file, not a folder");
  frmSaveFileAs* w = frmSaveFileAs::ShowFileSave(*s.main, "Kinward File", "*.kwf", "okapi",
                                                 QString::fromStdString(s.data.path()), false);
  struct Refused {
    const char* typed;
    const char* message;
  } refused[] = {
      {"", "Please select a file or click Cancel!"},
      {"no such folder/b", "Please enter a valid file name or click Cancel!"},
      {"../no such folder/b", "Please enter a valid file name or click Cancel!"},
      {"okapi.kwf/b", "Please enter a valid file name or click Cancel!"},
      {"a\tb/c", "Please enter a valid file name or click Cancel!"},
      {"/..", "Please enter a valid file name or click Cancel!"},
      {"..", "Please enter a valid file name or click Cancel!"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.typed);
    s.messages.shown.clear();
    w->txtFileName->setText(r.typed);
    w->cmdSave->click();
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{r.message});
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.saveAs(), w);
    EXPECT_EQ(w->Dir1->path().toStdString(), s.data.path());
  }

  // An empty file is overwritten without a question.
  s.data.write("empty.kwf", "");
  w->txtFileName->setText("empty.kwf");
  w->cmdSave->click();
  QApplication::processEvents();
  EXPECT_TRUE(s.messages.asked.empty());
  EXPECT_FALSE(kwtest::readBytes(s.data.file("empty.kwf")).empty());

  // A file with content: the question; Cancel writes nothing, the window
  // stays, and the project keeps the name and caption of its last save:
  // a following Save All must not write over the file the keeper kept.
  s.data.write("kept.kwf", "keep me");
  w = frmSaveFileAs::ShowFileSave(*s.main, "Kinward File", "*.kwf", "x",
                                  QString::fromStdString(s.data.path()), false);
  // Double-clicking a file puts its name in the box.
  auto items = w->File1->findItems("kept.kwf", Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  emit w->File1->itemDoubleClicked(items[0]);
  EXPECT_EQ(w->txtFileName->text(), "kept.kwf");
  s.messages.answers = {Answer::Cancel};
  w->cmdSave->click();
  EXPECT_EQ(s.messages.asked, std::vector<std::string>{"Overwrite existing file?\n" + s.data.file("kept.kwf")});
  EXPECT_EQ(kwtest::readBytes(s.data.file("kept.kwf")), "keep me");
  EXPECT_EQ(s.project().state.projectName, "empty");
  EXPECT_EQ(s.main->windowTitle(), "Kinward - empty");
  EXPECT_EQ(s.saveAs(), w);
  w->cmdCancel->click();
  QApplication::processEvents();
  EXPECT_EQ(s.saveAs(), nullptr);
  EXPECT_EQ(s.main->dialogStack().top(), -1);
  s.trigger("menuSave");
  EXPECT_EQ(kwtest::readBytes(s.data.file("kept.kwf")), "keep me");
}

// A Save Project As that fails (a folder holds the project file's name, or
// the name of a working file it copies) leaves the project's folder, name,
// report and caption as they were; the next try, once the name is free,
// does all a first try does.
TEST(SaveAsWindow, AFailedSaveLeavesTheProjectAndARetryCarriesItsFiles) {
  struct WithWorkingFile : kw::PairingWorkspace {
    WorkingFiles workingFiles() const override { return {{".tmp"}, {}}; }
  } working;
  struct Case {
    const char* taken;     // the name a folder holds
    const char* message;   // the start of the one message
  } cases[] = {
      {"calf.kwf", "There was an error saving "},
      {"calf.tmp", "The project's working file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    Started s;
    s.main->session().workspaces().pairing = &working;
    s.openProjectInData();
    s.data.write("okapi.tmp", "the batch input");
    const std::string own = s.data.write("okapi.rtf", "{\\rtf1 the project's own}");
    s.main->setWindowTitle("Kinward - okapi");
    // Saved once where it is: the session holds its file locked.
    ASSERT_TRUE(s.main->session().saveProject(s.data.file("okapi.kwf")));
    const std::string held = s.main->session().lockedFile();
    ASSERT_FALSE(held.empty());
    kwtest::TempDir other;
    std::filesystem::create_directories(other.file(c.taken));
    auto saveAsCalf = [&] { s.saveThrough("menuSaveAs", other.path(), "calf"); };
    saveAsCalf();
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0].rfind(c.message, 0), 0u) << s.messages.shown[0];
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.project().state.projectFolder, s.data.path());
    EXPECT_EQ(s.project().state.reportFile, own);
    EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");
    EXPECT_EQ(s.saveAs(), nullptr);
    // The project's own file stays held, so that no other program opens
    // the project while it is open here.
    EXPECT_EQ(s.main->session().lockedFile(), held);
    EXPECT_TRUE(textio::fileExists(held + ".lock"));

    s.messages.shown.clear();
    std::filesystem::remove(other.file(c.taken));
    // The failed try left nothing there to ask about.
    saveAsCalf();
    EXPECT_TRUE(s.messages.asked.empty()) << s.messages.asked.front();
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
    EXPECT_EQ(s.project().state.projectName, "calf");
    EXPECT_EQ(s.project().state.projectFolder, other.path());
    EXPECT_EQ(s.main->windowTitle(), "Kinward - calf");
    EXPECT_TRUE(textio::fileExists(other.file("calf.kwf")));
    EXPECT_EQ(kwtest::readBytes(other.file("calf.tmp")), "the batch input");
    EXPECT_EQ(kwtest::readBytes(other.file("calf.rtf")), "{\\rtf1 the project's own}");
    EXPECT_EQ(s.project().state.reportFile, other.file("calf.rtf"));
    s.main->session().workspaces().pairing = nullptr;
  }
}

// ------------------------------------------------ a folder that is hostile

// Each entry of a folder as it stands, hidden ones included: its name, its
// kind, and its bytes or where it links to.
std::vector<std::string> snapshot(const std::string& folder) {
  std::vector<std::string> entries;
  for (const std::string& name : entriesOf(folder)) {
    const std::string path = textio::joinPath(folder, name);
    const auto status = std::filesystem::symlink_status(path);
    if (std::filesystem::is_symlink(status))
      entries.push_back(name + " -> " + std::filesystem::read_symlink(path).string());
    else if (std::filesystem::is_regular_file(status))
      entries.push_back(name + ": " + kwtest::readBytes(path));
    else
      entries.push_back(name + (std::filesystem::is_directory(status) ? " (folder)" : " (other)"));
  }
  return entries;
}

// The open project "okapi" saved once in data/, with a report and a working
// file of each ending and name working gives.
void saveOkapiWithItsFiles(Started& s, WorkingFilesOf& working) {
  s.main->session().workspaces().pairing = &working;
  s.openProjectInData();
  s.main->setWindowTitle("Kinward - okapi");
  for (const std::string& end : working.files.endings) s.data.write("okapi" + end, "the project's okapi" + end);
  for (const std::string& name : working.files.names) s.data.write(name, "the project's " + name);
  s.data.write("okapi.rtf", "{\\rtf1 the project's own}");
  ASSERT_TRUE(s.main->session().saveProject(s.data.file("okapi.kwf")));
}

bool isProjectFileOf(const std::string& name, const std::string& bytes) {
  return bytes.rfind(name + "\r\n1.201", 0) == 0;
}

// A name at which two of the copy's files, or one of its files and one of
// the open project's, would be one file is refused in the window before a
// byte is written, and so is a name whose lock file's name holds a file of
// the keeper's: the message names the clash; the project, the window and
// the folder stay as they were.
TEST(SaveAsWindow, ANameWhoseFilesWouldLandOnEachOtherIsRefused) {
  struct Case {
    const char* what;
    bool sameFolder;
    const char* name;
    const char* message;  // with <other>, <data> for the folders
    bool noBaseline = false;  // the project has no kinships.txt of its own
  } cases[] = {
      {"the working file and the baseline kinships", false, "kinships",
       "The project cannot be saved as kinships in <other>: its working file copied from <data>/okapi.txt and its "
       "working file copied from <data>/kinships.txt would both be <other>/kinships.txt. Please choose another "
       "name."},
      {"the working file and a baseline the project has none of", false, "kinships",
       "The project cannot be saved as kinships in <other>: its working file copied from <data>/okapi.txt and its "
       "working file kinships.txt would both be <other>/kinships.txt. Please choose another name.",
       true},
      {"the working file and the other baseline", false, "relateds",
       "The project cannot be saved as relateds in <other>: its working file copied from <data>/okapi.txt and its "
       "working file copied from <data>/relateds.txt would both be <other>/relateds.txt. Please choose another "
       "name."},
      {"beside the open project", true, "kinships",
       "The project cannot be saved as kinships in <data>: its working file copied from <data>/okapi.txt would "
       "take the place of <data>/kinships.txt, a file of the open project. Please choose another name."},
      {"a keeper's file at the lock's name", false, "calf",
       "The project cannot be saved as calf in <other>: <other>/calf.kwf.lock, where the project file's lock goes, "
       "holds a file that is not a lock. Please choose another name, or move that file away."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFilesOf working({{".tmp", ".txt"}, {"kinships.txt", "relateds.txt"}});
    Started s;
    ASSERT_NO_FATAL_FAILURE(saveOkapiWithItsFiles(s, working));
    if (c.noBaseline) std::filesystem::remove(s.data.file("kinships.txt"));
    kwtest::TempDir other;
    const std::string folder = c.sameFolder ? s.data.path() : other.path();
    other.write("kinships.txt", "the keeper's baseline kinships");
    other.write("relateds.txt", "the keeper's relateds");
    other.write("calf.kwf.lock", "the keeper's notes on the lock");
    const std::vector<std::string> before = snapshot(folder);

    s.messages.answers = {Answer::Ok};
    ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuSaveAs", folder, c.name));
    std::string message = c.message;
    for (const auto& [mark, path] : {std::pair{std::string("<other>"), other.path()}, {"<data>", s.data.path()}})
      for (std::size_t at; (at = message.find(mark)) != std::string::npos;) message.replace(at, mark.size(), path);
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{message});
    EXPECT_TRUE(s.messages.asked.empty()) << s.messages.asked.front();
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.project().state.projectFolder, s.data.path());
    EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");
    ASSERT_NE(s.saveAs(), nullptr);
    EXPECT_TRUE(s.saveAs()->isVisible());
    s.main->session().workspaces().pairing = nullptr;
  }
}

// Whatever stands at one of the copy's names that is not a file (a link,
// wherever it leads, a named pipe) is named in the question as it is, and
// the save replaces it itself: it never writes through a link (not into
// the open project's own file, not outside the folder, not into the
// keeper's notes beside it), never reads a pipe, and never makes a lock
// file elsewhere. Each new file gets the mode the project's files get, and
// the keeper's hidden files there stay.
TEST(SaveAsWindow, WhatStandsAtTheCopysNamesIsReplacedNeverWrittenThrough) {
  struct Case {
    const char* what;
    const char* at;  // the copy's name that is no file
    std::function<void(const std::string& path, const std::string& openProject, const kwtest::TempDir& other,
                       const kwtest::TempDir& outside)>
        make;
    std::function<std::string(const std::string& path, const std::string& openProject,
                              const kwtest::TempDir& other, const kwtest::TempDir& outside)>
        named;  // its line in the question
  } cases[] = {
      {"a link to the open project's own file", "calf.kwf",
       [](const std::string& path, const std::string& own, auto&, auto&) {
         std::filesystem::create_symlink(own, path);
       },
       [](const std::string& path, const std::string& own, auto&, auto&) {
         return path + " (a link to " + own + ", which stays as it is: the link itself is replaced)";
       }},
      {"a link to a file outside the folder", "calf.kwf",
       [](const std::string& path, auto&, auto&, const kwtest::TempDir& outside) {
         std::filesystem::create_symlink(outside.file("letter.doc"), path);
       },
       [](const std::string& path, auto&, auto&, const kwtest::TempDir& outside) {
         return path + " (a link to " + outside.file("letter.doc") + ", which stays as it is: the link itself is "
                       "replaced)";
       }},
      {"a link to the keeper's notes beside it", "calf.kwf",
       [](const std::string& path, auto&, auto&, auto&) { std::filesystem::create_symlink("notes.txt", path); },
       [](const std::string& path, auto&, auto&, auto&) {
         return path + " (a link to notes.txt, which stays as it is: the link itself is replaced)";
       }},
      {"a link to a folder", "calf.txt",
       [](const std::string& path, auto&, auto&, const kwtest::TempDir& outside) {
         std::filesystem::create_symlink(outside.path(), path);
       },
       [](const std::string& path, auto&, auto&, const kwtest::TempDir& outside) {
         return path + " (a link to " + outside.path() + ", which stays as it is: the link itself is replaced)";
       }},
      {"a named pipe", "calf.txt",
       [](const std::string& path, auto&, auto&, auto&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
       [](const std::string& path, auto&, auto&, auto&) {
         return path + " (a named pipe, not a file: it is replaced, and nothing is read from it)";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFilesOf working({{".tmp", ".txt"}, {}});
    Started s;
    ASSERT_NO_FATAL_FAILURE(saveOkapiWithItsFiles(s, working));
    const std::string own = s.data.file("okapi.kwf");
    const std::string ownBytes = kwtest::readBytes(own);
    kwtest::TempDir other, outside;
    outside.write("letter.doc", "the keeper's letter");
    other.write("notes.txt", "the keeper's notes");
    other.write(".calf.kwf.backup", "the keeper's backup");
    other.write(".calf.kwf.AbC123", "the keeper's other backup");
    const std::string at = other.file(c.at);
    c.make(at, own, other, outside);
    const std::vector<std::string> outsideBefore = snapshot(outside.path());

    s.messages.answers = {Answer::Ok};
    ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuSaveAs", other.path(), "calf"));
    EXPECT_EQ(s.messages.asked,
              std::vector<std::string>{"Overwrite existing file?\n" + c.named(at, own, other, outside)});
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
    EXPECT_EQ(s.project().state.projectName, "calf");
    // Each of the copy's names holds a file of its own now, made as every
    // file of the project is.
    for (const char* name : {"calf.kwf", "calf.rtf", "calf.tmp", "calf.txt"}) {
      const auto status = std::filesystem::symlink_status(other.file(name));
      EXPECT_TRUE(std::filesystem::is_regular_file(status)) << name;
      EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
                std::filesystem::perms(0644))
          << name;
    }
    EXPECT_TRUE(isProjectFileOf("calf", kwtest::readBytes(other.file("calf.kwf"))));
    EXPECT_EQ(kwtest::readBytes(other.file("calf.txt")), "the project's okapi.txt");
    // What the link led to is as it was, and nothing of the save is there.
    EXPECT_EQ(kwtest::readBytes(own), ownBytes);
    EXPECT_EQ(snapshot(outside.path()), outsideBefore);
    EXPECT_EQ(kwtest::readBytes(other.file("notes.txt")), "the keeper's notes");
    EXPECT_EQ(kwtest::readBytes(other.file(".calf.kwf.backup")), "the keeper's backup");
    EXPECT_EQ(kwtest::readBytes(other.file(".calf.kwf.AbC123")), "the keeper's other backup");
    EXPECT_EQ(entriesOf(other.path()),
              (std::vector<std::string>{".calf.kwf.AbC123", ".calf.kwf.backup", "calf.kwf", "calf.kwf.lock",
                                        "calf.rtf", "calf.tmp", "calf.txt", "notes.txt"}));
    // The original reopens as itself.
    ASSERT_EQ(s.main->session().openProject(own, true), kw::ProjectSession::OpenResult::Opened);
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.project().state.reportFile, s.data.file("okapi.rtf"));
    s.main->session().workspaces().pairing = nullptr;
  }
}

// A Save Project As that fails before all its files are in place (the
// name open in another program, a disk that is full for the project file
// or for its last working file) leaves every file of the folder as it was,
// keeps nothing of its own there, and its message says just that: nothing
// was saved, with no file named as not put back that never changed.
TEST(SaveAsWindow, AFailedSaveLeavesEveryFileAndNothingOfItsOwn) {
  struct Case {
    const char* what;
    bool heldElsewhere;
    rlim_t room;  // the largest file the save may write; 0: no limit
    const char* message;
  } cases[] = {
      {"the target open in another program", true, 0, "The project file "},
      {"no room for the project file", false, 64, "There was an error saving "},
      {"no room for the last working file", false, 100000, "The project's working file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFilesOf working({{".tmp", ".txt", ".fvx"}, {}});
    Started s;
    ASSERT_NO_FATAL_FAILURE(saveOkapiWithItsFiles(s, working));
    s.data.write("okapi.fvx", std::string(200000, 'x'));
    const std::string held = s.main->session().lockedFile();
    kwtest::TempDir other;
    other.write("calf.kwf", "the keeper's calf project");
    other.write("calf.txt", "the keeper's notes");
    other.write(".calf.kwf.backup", "the keeper's backup");
    std::optional<QLockFile> elsewhere;
    if (c.heldElsewhere) {
      elsewhere.emplace(QString::fromStdString(other.file("calf.kwf.lock")));
      ASSERT_TRUE(elsewhere->tryLock(0));
    }
    const std::vector<std::string> before = snapshot(other.path());

    rlimit was {};
    ::getrlimit(RLIMIT_FSIZE, &was);
    const auto sigxfsz = ::signal(SIGXFSZ, SIG_IGN);
    if (c.room) {
      const rlimit room{c.room, was.rlim_max};
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &room), 0);
    }
    s.messages.answers = {Answer::Ok};
    s.saveThrough("menuSaveAs", other.path(), "calf");
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, sigxfsz);

    EXPECT_EQ(s.messages.asked, std::vector<std::string>{"Overwrite existing files?\n" + other.file("calf.kwf") +
                                                         "\n" + other.file("calf.txt")});
    ASSERT_EQ(s.messages.shown.size(), 1u);
    const std::string& message = s.messages.shown[0];
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    const std::string nothing = " Nothing was saved in " + other.path() + ".";
    EXPECT_EQ(message.substr(message.size() - std::min(message.size(), nothing.size())), nothing) << message;
    EXPECT_EQ(message.find("put back"), std::string::npos) << message;
    EXPECT_EQ(snapshot(other.path()), before);
    if (elsewhere) elsewhere->unlock();
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.main->session().lockedFile(), held);
    s.main->session().workspaces().pairing = nullptr;
  }
}

// Puts files in place as the file system does, and kills the program right
// after the given number of such steps (0: at the first).
struct KilledAfterRenames : kw::ProjectFolderAccess {
  explicit KilledAfterRenames(int moves) : killAt(moves) {}
  bool rename(const std::string& from, const std::string& to, unsigned flags) override {
    if (killAt == 0) ::raise(SIGKILL);
    const bool moved = kw::ProjectFolderAccess::rename(from, to, flags);
    if (++made == killAt) ::raise(SIGKILL);
    return moved;
  }
  int killAt, made = 0;
};

// A Save Project As killed at any point leaves the keeper's files whole and
// findable, and the next open of a project in that folder, or the next save
// into it, takes it back and says so (or, killed before it moved anything,
// that it wrote nothing there): every file there before is back with its
// bytes, and nothing of the program's own (a staged copy, a file moved
// aside, the dead program's lock) stays.
TEST(SaveAsWindow, ASaveKilledOnTheWayIsTakenBackByTheNextLookAtItsFolder) {
  WorkingFilesOf working({{".tmp", ".txt"}, {}});
  // The copy's four files, each put in place in one step: two change places
  // with the keeper's files, two go to free names.
  for (int killAt = 0; killAt <= 4; ++killAt) {
    for (bool byOpening : {true, false}) {
      SCOPED_TRACE(std::to_string(killAt) + (byOpening ? " moves, then opening there" : " moves, then saving there"));
      Started s;
      ASSERT_NO_FATAL_FAILURE(saveOkapiWithItsFiles(s, working));
      kwtest::TempDir other;
      std::filesystem::copy_file(s.data.file("okapi.kwf"), other.file("calf.kwf"));
      const std::string keepersProject = kwtest::readBytes(other.file("calf.kwf"));
      other.write("calf.tmp", "the keeper's batch input");
      other.write(".calf.kwf.backup", "the keeper's backup");
      const std::vector<std::string> before = snapshot(other.path());

      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        KilledAfterRenames killed(killAt);
        s.main->session().setFolderAccess(&killed);
        s.main->session().saveProjectAs(other.path(), "calf", s.data.path(), "okapi");
        ::_exit(3);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      ASSERT_NE(snapshot(other.path()), before);

      // Killed at its first move, it had written nothing there.
      const std::string told = "A Save Project As into " + other.path() +
                               (killAt == 0 ? " was cut short before it wrote anything there; nothing in the "
                                              "folder was changed."
                                            : " was cut short, and it was taken back");
      if (byOpening) {
        s.messages.answers = {Answer::No};  // the open project is not saved first
        s.trigger("menuOpenProject");
        s.openChosen(other.path(), "calf.kwf");
        // The keeper's own project is what opened.
        EXPECT_EQ(s.project().state.projectFolder, other.path());
        EXPECT_EQ(kwtest::readBytes(other.file("calf.kwf")), keepersProject);
        s.main->session().closeProject();
      } else {
        s.messages.answers = {Answer::Cancel};
        s.saveThrough("menuSaveAs", other.path(), "calf");
      }
      ASSERT_FALSE(s.messages.shown.empty());
      EXPECT_EQ(s.messages.shown[0].rfind(told, 0), 0u) << s.messages.shown[0];
      EXPECT_EQ(snapshot(other.path()), before);
      s.main->session().workspaces().pairing = nullptr;
    }
  }
}

// A save's journal may name only the files a Save As writes for one
// project and that project's lock: a staging folder whose journal names a
// file of the keeper's (which, empty, a lock line would remove; or which an
// entry would move) is none of the program's, and opening a project beside
// it leaves it, and every file of the folder, as it is, and says where it is.
TEST(SaveAsWindow, AStagingFolderWhoseJournalNamesOtherFilesIsLeftWhole) {
  struct Case {
    const char* what;
    const char* from;  // journal text replaced
    const char* to;
  } cases[] = {
      {"a lock line naming an empty file of the keeper's", "lock calf.kwf.lock\n", "lock notes.txt\n"},
      {"an entry naming a file of the keeper's", " calf.tmp\n", " letter.doc\n"},
  };
  WorkingFilesOf working({{".tmp", ".txt"}, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s;
    ASSERT_NO_FATAL_FAILURE(saveOkapiWithItsFiles(s, working));
    kwtest::TempDir other;
    std::filesystem::copy_file(s.data.file("okapi.kwf"), other.file("calf.kwf"));
    other.write("calf.tmp", "the keeper's batch input");
    other.write("notes.txt", "");
    other.write("letter.doc", "the keeper's letter");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KilledAfterRenames killed(1);
      s.main->session().setFolderAccess(&killed);
      s.main->session().saveProjectAs(other.path(), "calf", s.data.path(), "okapi");
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    std::string staging;
    for (const std::string& name : entriesOf(other.path()))
      if (name.rfind(".kinward-save-", 0) == 0) staging = other.file(name);
    ASSERT_FALSE(staging.empty());
    std::string journal = kwtest::readBytes(staging + "/journal");
    const auto at = journal.find(c.from);
    ASSERT_NE(at, std::string::npos) << journal;
    journal.replace(at, std::strlen(c.from), c.to);
    ASSERT_TRUE(textio::atomicReplace(staging + "/journal", journal));
    // The dead program's lock on the copy is taken over by the open, as any
    // dead lock is, and goes with the project's close.
    auto withoutLock = [](std::vector<std::string> entries) {
      std::erase_if(entries, [](const std::string& e) { return e.rfind("calf.kwf.lock", 0) == 0; });
      return entries;
    };
    const std::vector<std::string> before = withoutLock(kwtest::treeOf(other.path()));

    s.messages.answers = {Answer::No};
    s.trigger("menuOpenProject");
    s.openChosen(other.path(), "calf.kwf");
    ASSERT_FALSE(s.messages.shown.empty());
    EXPECT_EQ(s.messages.shown[0].rfind(staging + " has the name of a folder that Kinward works in", 0), 0u)
        << s.messages.shown[0];
    EXPECT_NE(s.messages.shown[0].find("left as it is"), std::string::npos) << s.messages.shown[0];
    s.main->session().closeProject();
    EXPECT_EQ(withoutLock(kwtest::treeOf(other.path())), before);
    s.main->session().workspaces().pairing = nullptr;
  }
}

// The save window by keyboard alone: a name typed with its folder (whole, or
// from the folder shown) saves in that folder, as in any file box; the name
// still obeys the rules for a name (RefusalsAndTheOverwriteQuestion).
TEST(SaveAsWindow, ATypedPathSavesInItsFolder) {
  struct Case {
    const char* what;
    std::string typed;       // {other} and {otherName} stand for the other folder
    const char* folder;      // where the window's list stands afterwards: "data", "other", "data/sub"
    const char* projectName; // "" when nothing is saved
    bool returnInNameBox;    // Return where the name was typed, else Save pressed
  } cases[] = {
      {"a whole path", "{other}/calf.kwf", "other", "calf", false},
      {"a folder inside the one shown", "sub/calf", "data/sub", "calf", false},
      {"up and into another", "../{otherName}/calf", "other", "calf", false},
      {"a folder alone is opened", "{other}/", "other", "", false},
      {"a whole path, then Return", "{other}/calf.kwf", "other", "calf", true},
      {"a folder alone, then Return", "{other}/", "other", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s;
    s.openProjectInData();
    kwtest::TempDir other;
    std::filesystem::create_directories(s.data.file("sub"));
    std::string typed = c.typed;
    const std::string otherName = std::filesystem::path(other.path()).filename().string();
    for (const auto& [mark, value] : {std::pair<std::string, std::string>("{otherName}", otherName),
                                      std::pair<std::string, std::string>("{other}", other.path())})
      if (auto at = typed.find(mark); at != std::string::npos) typed.replace(at, mark.size(), value);
    const std::string folder = std::string(c.folder) == "other"    ? other.path()
                               : std::string(c.folder) == "data" ? s.data.path()
                                                                  : s.data.file("sub");

    s.trigger("menuSaveAs");
    frmSaveFileAs* w = s.saveAs();
    ASSERT_NE(w, nullptr);
    if (c.returnInNameBox) {
      // The window opens with the keyboard in the name box and the offered
      // name selected, so what the keeper types takes its place.
      EXPECT_EQ(w->focusWidget(), w->txtFileName);
    } else {
      w->txtFileName->setFocus();
      w->txtFileName->selectAll();
    }
    QTest::keyClicks(w->txtFileName, QString::fromStdString(typed));
    if (c.returnInNameBox) {
      QTest::keyClick(w->txtFileName, Qt::Key_Return);
    } else {
      w->cmdSave->setFocus();
      QTest::keyClick(w->cmdSave, Qt::Key_Space);
    }
    QApplication::processEvents();
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
    if (*c.projectName) {
      EXPECT_EQ(s.saveAs(), nullptr);
      EXPECT_EQ(kwtest::readBytes(textio::joinPath(folder, "calf.kwf")).rfind("calf\r\n1.201", 0), 0u);
      EXPECT_EQ(s.project().state.projectName, c.projectName);
      EXPECT_EQ(s.project().state.projectFolder, folder);
      EXPECT_EQ(s.main->windowTitle().toStdString(), std::string("Kinward - ") + c.projectName);
    } else {
      ASSERT_EQ(s.saveAs(), w);
      EXPECT_EQ(w->Dir1->path().toStdString(), folder);
      EXPECT_EQ(w->File1->folder().toStdString(), folder);
      EXPECT_EQ(w->txtFileName->text(), "");
      EXPECT_EQ(s.project().state.projectName, "okapi");
      EXPECT_EQ(s.project().state.projectFolder, s.data.path());
      w->cmdCancel->click();
    }
  }
}

// Return on a folder of the folder list opens it, and on ".." the folder
// above, as a double click does; typing a name's first letters finds its line.
// The focused button is plainly marked.
TEST(SaveAsWindow, ReturnOnAFolderInTheListOpensIt) {
  Started s;
  s.openProjectInData();
  std::filesystem::create_directories(s.data.file("sub/inner"));
  s.trigger("menuSaveAs");
  frmSaveFileAs* w = s.saveAs();
  ASSERT_NE(w, nullptr);
  struct Step {
    const char* keys;  // typed before Return; "" for the line ".." by the arrows
    const char* opened;
  } steps[] = {{"su", "sub"}, {"in", "sub/inner"}, {"", "sub"}, {"", ""}};
  w->Dir1->setFocus();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.opened);
    if (*step.keys) {
      QTest::keyClicks(w->Dir1, step.keys);
    } else {
      QTest::keyClick(w->Dir1, Qt::Key_Home);
      QTest::keyClick(w->Dir1, Qt::Key_Down);
      ASSERT_EQ(w->Dir1->currentItem()->text(), "..");
    }
    QTest::keyClick(w->Dir1, Qt::Key_Return);
    const std::string opened = *step.opened ? s.data.file(step.opened) : s.data.path();
    EXPECT_EQ(w->Dir1->path().toStdString(), opened);
    EXPECT_EQ(w->File1->folder().toStdString(), opened);
    EXPECT_EQ(s.saveAs(), w) << "the window stays open";
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
  }
  EXPECT_TRUE(s.messages.shown.empty());

  // The button the keys reach is plainly marked.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->cmdSave->setFocus(Qt::TabFocusReason);
  const QImage focused = w->cmdSave->grab().toImage();
  w->txtFileName->setFocus(Qt::TabFocusReason);
  const QImage plain = w->cmdSave->grab().toImage();
  EXPECT_GE(kwtest::plainlyChanged(focused, plain), 2 * (w->cmdSave->width() + w->cmdSave->height()));
  w->cmdCancel->click();
}

// A message the save window raises is the keeper's to answer: it stays in
// front, with the keyboard, and the window does not come back over it.
TEST(SaveAsWindow, AMessageOpensAboveTheWindowThatRaisedIt) {
  Started s;
  s.openProjectInData();
  int beeps = 0;
  s.main->dialogStack().setBeep([&] { ++beeps; });
  s.trigger("menuSaveAs");
  frmSaveFileAs* w = s.saveAs();
  ASSERT_NE(w, nullptr);
  QTest::qWait(100);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::qWait(100);
  s.main->setMessages(nullptr);  // the program's own message boxes
  w->txtFileName->clear();
  w->cmdSave->setFocus();
  // What the box showed, who owned it and which window had the keyboard
  // while it waited.
  QString text;
  const QWidget *owner = nullptr, *active = nullptr;
  bool activeIsTheBox = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    watch.stop();
    text = box->text();
    owner = box->parentWidget();
    QTest::qWait(200);
    if (!box) return;
    active = QApplication::activeWindow();
    activeIsTheBox = active == box;
    QTest::keyClick(box, Qt::Key_Return);
  });
  watch.start();
  QTest::keyClick(w->cmdSave, Qt::Key_Space);
  s.main->setMessages(&s.messages);
  EXPECT_EQ(text, "Please select a file or click Cancel!");
  EXPECT_EQ(owner, w);
  EXPECT_TRUE(activeIsTheBox) << (active ? active->objectName().toStdString() : "(none)");
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(s.saveAs(), w);
  EXPECT_TRUE(w->isVisible());
  w->cmdCancel->click();
}

TEST(SaveAsWindow, TheEndFlagEndsTheProgramWhenTheWindowCloses) {
  Started s;
  s.openProjectInData();
  int ended = 0;
  frmSaveFileAs::endProgram = [&](MDIForm1&) { ++ended; };
  frmSaveFileAs* w = frmSaveFileAs::ShowFileSave(*s.main, "Kinward File", "*.kwf", "okapi",
                                                 QString::fromStdString(s.data.path()), false);
  w->cmdCancel->click();
  EXPECT_EQ(ended, 0);
  w = frmSaveFileAs::ShowFileSave(*s.main, "Kinward File", "*.kwf", "okapi",
                                  QString::fromStdString(s.data.path()), true);
  w->cmdCancel->click();
  EXPECT_EQ(ended, 1);
  frmSaveFileAs::endProgram = nullptr;
  QApplication::processEvents();
}

// A project file can name any file as its report; Save never writes the
// report over one that is neither the project's own report nor a report.
TEST(SaveAll, NeverWritesTheReportOverAFileThatIsNotAReport) {
  Started s;
  s.openProjectInData();
  s.data.write("okapi.kwf", "an older project file");
  const std::string pedigree = s.data.write("okapi.ped", "101 0 0 M\r\n");
  s.project().state.reportFile = pedigree;
  s.trigger("menuSave");
  EXPECT_EQ(kwtest::readBytes(pedigree), "101 0 0 M\r\n");
  EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("okapi.kwf"))));
  ASSERT_EQ(s.messages.shown.size(), 1u);
  EXPECT_EQ(s.messages.shown[0].rfind("There was an error saving " + pedigree + ": it is not a Rich Text document", 0),
            0u)
      << s.messages.shown[0];
}

// A project file another running program holds is not saved over, and
// neither is the report beside it: by Save All, nor by New Project's save.
TEST(SaveAll, AProjectAnotherProgramHoldsIsLeftAsItIsWithItsReport) {
  for (const char* item : {"menuSave", "menuNewProject"}) {
    SCOPED_TRACE(item);
    Started s;
    s.openProjectInData();
    const std::string file = s.data.write("okapi.kwf", "an older project file");
    QLockFile held(QString::fromStdString(std::filesystem::canonical(file).string() + ".lock"));
    ASSERT_TRUE(held.tryLock(0));
    s.messages.answers = {Answer::Yes};
    s.trigger(item);
    EXPECT_EQ(kwtest::readBytes(file), "an older project file");
    EXPECT_FALSE(textio::fileExists(s.data.file("okapi.rtf")));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_NE(s.messages.shown[0].find("is open in"), std::string::npos) << s.messages.shown[0];
    held.unlock();
    s.messages.shown.clear();
    s.messages.answers = {Answer::Yes};
    s.trigger(item);
    EXPECT_TRUE(isProjectFile(kwtest::readBytes(file)));
    EXPECT_TRUE(isReport(kwtest::readBytes(s.data.file("okapi.rtf"))));
    EXPECT_TRUE(s.messages.shown.empty());
  }
}

TEST(SaveReportAs, AddsTheExtensionAndLaterSavesGoToTheNewFile) {
  Started s;
  s.openProjectInData();
  s.data.write("okapi.kwf", "an older project file");
  ASSERT_TRUE(SendToReport(QString("from the analyses"), 3, nullptr, 0, -1));
  s.files = {s.data.file("notes")};
  s.trigger("menuSaveReportAs");
  EXPECT_EQ(s.project().state.reportFile, s.data.file("notes.rtf"));
  EXPECT_TRUE(isReport(kwtest::readBytes(s.data.file("notes.rtf"))));
  EXPECT_FALSE(textio::fileExists(s.data.file("notes")));
  EXPECT_TRUE(s.report()->toPlainText().endsWith("from the analyses"));

  ASSERT_TRUE(SendToReport(QString("more"), 3, nullptr, 0, -1));
  s.trigger("menuSave");
  std::unique_ptr<QTextDocument> back(new QTextDocument);
  ASSERT_TRUE(rtf::readFile(QString::fromStdString(s.data.file("notes.rtf")), *back));
  EXPECT_TRUE(back->toPlainText().endsWith("more"));
  EXPECT_FALSE(textio::fileExists(s.data.file("okapi.rtf")));
  EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("okapi.kwf"))));

  // A cancelled box changes nothing.
  s.trigger("menuSaveReportAs");
  EXPECT_EQ(s.project().state.reportFile, s.data.file("notes.rtf"));
}

// A Save Report As that fails (a folder that is not there, a name taken by a
// folder) leaves the report where it was kept: Save All still writes it
// there, and the project file names it.
TEST(SaveReportAs, AFailedSaveLeavesTheReportWhereItWas) {
  Started s;
  s.openProjectInData();
  s.data.write("okapi.kwf", "an older project file");
  ASSERT_TRUE(SendToReport(QString("kept work"), 3, nullptr, 0, -1));
  std::filesystem::create_directories(s.data.file("taken.rtf"));
  for (const std::string& chosen : {s.data.file("no such folder/notes"), s.data.file("taken")}) {
    SCOPED_TRACE(chosen);
    s.messages.shown.clear();
    s.files = {chosen};
    s.trigger("menuSaveReportAs");
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0].rfind("There was an error saving ", 0), 0u) << s.messages.shown[0];
    EXPECT_EQ(s.project().state.reportFile, s.data.file("okapi.rtf"));
  }
  s.messages.shown.clear();
  s.trigger("menuSave");
  EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
  QTextDocument back;
  ASSERT_TRUE(rtf::readFile(QString::fromStdString(s.data.file("okapi.rtf")), back));
  EXPECT_TRUE(back.toPlainText().endsWith("kept work"));
  EXPECT_NE(kwtest::readBytes(s.data.file("okapi.kwf")).find("okapi.rtf"), std::string::npos);
}

// Setting the old report aside (New Report, Yes) and Save Report As put the
// report where the keeper chose, in another folder under another name; the
// project stays in its folder under its name, and Save All then writes its
// file there, beside its working files.
TEST(SaveReportAs, AReportSavedElsewhereNeverMovesTheProject) {
  const std::string shipped = std::string(KW_SOURCE_DIR) + "/kinward/reports/default.rtf";
  for (bool byNewReport : {true, false}) {
    SCOPED_TRACE(byNewReport ? "New Report, Yes" : "Save Report As");
    Started s;
    std::filesystem::create_directories(s.programDir.path() + "/extras");
    s.programDir.write("extras/default.rtf", kwtest::readBytes(shipped));
    s.openProjectInData();
    s.main->setWindowTitle("Kinward - okapi");
    s.data.write("okapi.kwf", "an older project file");
    ASSERT_TRUE(SendToReport(QString("old work"), 3, nullptr, 0, -1));
    kwtest::TempDir other;
    if (byNewReport) {
      s.messages.answers = {Answer::Yes};
      ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuNewReport", other.path(), "set aside"));
    } else {
      s.files = {other.file("set aside")};
      s.trigger("menuSaveReportAs");
    }
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
    QTextDocument back;
    ASSERT_TRUE(rtf::readFile(QString::fromStdString(other.file("set aside.rtf")), back));
    EXPECT_TRUE(back.toPlainText().endsWith("old work"));
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.project().state.projectFolder, s.data.path());
    EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");

    s.trigger("menuSave");
    EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("okapi.kwf"))));
    EXPECT_FALSE(textio::fileExists(other.file("set aside.kwf")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.path()), {}), 1);
  }
}

// ------------------------------------------------------------ new project

TEST(NewProject, WithoutAProjectAsksButSavesNothing) {
  Started s;
  s.messages.answers = {Answer::Yes};
  s.trigger("menuNewProject");
  EXPECT_EQ(s.messages.asked, std::vector<std::string>{reports::kSavePriorProject});
  EXPECT_TRUE(s.messages.shown.empty());  // no "error saving" for an empty path
  EXPECT_EQ(s.newProjectShown, std::vector<bool>{true});
}

TEST(NewProject, Answers) {
  {
    SCOPED_TRACE("Cancel");
    Started s;
    s.openProjectInData();
    s.messages.answers = {Answer::Cancel};
    s.trigger("menuNewProject");
    EXPECT_TRUE(s.newProjectShown.empty());
  }
  {
    SCOPED_TRACE("No");
    Started s;
    s.openProjectInData();
    s.messages.answers = {Answer::No};
    s.trigger("menuNewProject");
    EXPECT_FALSE(textio::fileExists(s.data.file("okapi.rtf")));
    EXPECT_EQ(s.newProjectShown, std::vector<bool>{true});
  }
  {
    SCOPED_TRACE("Yes, saved before");
    Started s;
    s.openProjectInData();
    s.data.write("okapi.kwf", "older");
    s.messages.answers = {Answer::Yes};
    s.trigger("menuNewProject");
    EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("okapi.kwf"))));
    EXPECT_TRUE(isReport(kwtest::readBytes(s.data.file("okapi.rtf"))));
    EXPECT_EQ(s.newProjectShown, std::vector<bool>{true});
  }
  {
    SCOPED_TRACE("Yes, never saved: the save box; cancelled, the form still comes");
    Started s;
    s.openProjectInData();
    s.messages.answers = {Answer::Yes};
    s.trigger("menuNewProject");
    EXPECT_TRUE(isReport(kwtest::readBytes(s.data.file("okapi.rtf"))));
    EXPECT_FALSE(textio::fileExists(s.data.file("okapi.kwf")));
    EXPECT_EQ(s.newProjectShown, std::vector<bool>{true});
  }
  {
    SCOPED_TRACE("Yes, never saved: saved where the box says");
    Started s;
    s.openProjectInData();
    s.messages.answers = {Answer::Yes};
    s.files = {s.data.file("chosen.kwf")};
    s.trigger("menuNewProject");
    EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("chosen.kwf"))));
  }
}

// ------------------------------------------------------------ opening

TEST(OpenProject, FromTheStartScreenOpensTheSampleAndReadiesTheWindow) {
  Started s;
  s.writeSample();
  ASSERT_NE(s.main->window("frmIntro", false), nullptr);
  s.main->startScreenCalls().showProjectOpen();  // the start screen's "Open Okapi Project"
  QApplication::processEvents();

  EXPECT_TRUE(s.messages.asked.empty());
  EXPECT_TRUE(s.messages.shown.empty());
  EXPECT_EQ(s.project().state.projectName, "okapi");
  EXPECT_EQ(s.project().state.species, "Okapia johnstoni");
  EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");
  EXPECT_EQ(s.main->window("frmIntro", false), nullptr);
  EXPECT_EQ(s.main->window("frmProjectFileOpen", false), nullptr);
  EXPECT_EQ(s.main->dialogStack().top(), -1);
  for (const char* m : {"menuReport", "menuGraph", "menuData", "menuSettings"})
    EXPECT_TRUE(s.main->menuState().state(m).enabled) << m;
  for (const char* m : {"menuSave", "menuSaveAs", "menuPrintReport", "menuNewReport",
                        "menuOpenReport", "menuSaveReportAs"})
    EXPECT_TRUE(s.main->menuItem(m)->isVisible()) << m;
  EXPECT_FALSE(s.main->picToolBar->isHidden());
  EXPECT_FALSE(s.main->window("frmViewer")->isHidden());
  // The viewer is fitted to the client area even when the open is what
  // loads it (it once showed as an empty 0 x 0 frame).
  const QWidget* viewerFrame = s.main->window("frmViewer")->parentWidget();
  EXPECT_GT(viewerFrame->width(), 100);
  EXPECT_GT(viewerFrame->height(), 100);
  const QWidget* rtf = s.main->window("frmViewer")->findChild<QWidget*>("rtfReport");
  EXPECT_EQ(rtf->width(), viewerFrame->width() - 20);  // a margin of 300 twips
  EXPECT_EQ(s.main->lblHelp->text(), "Move the mouse around and help or instructions will appear here!");
}

TEST(OpenProject, GuidedModeLeavesTheDataMenusAndTheViewerAlone) {
  Started s;
  const std::string folder = s.writeSample();
  // The sample saved in guided mode at a step that resumes nothing.
  {
    kw::Project saved = s.project();
    s.project().state.projectName = "okapi";
    s.project().state.projectFolder = folder;
    s.project().wizardMode = true;
    s.project().wizardStep = 1;
    ASSERT_TRUE(s.main->session().saveProject(folder + "/okapi.kwf"));
    s.project() = saved;
  }
  frmProjectFileOpen::ShowFileOpen(*s.main, s.programDir.path());
  EXPECT_TRUE(s.main->menuState().state("menuReport").enabled);
  EXPECT_TRUE(s.main->menuItem("menuGraph")->isEnabled());
  EXPECT_FALSE(s.main->menuState().state("menuData").enabled);
  EXPECT_FALSE(s.main->menuItem("menuNewReport")->isVisible());
  EXPECT_TRUE(s.main->menuItem("menuSave")->isVisible());
  EXPECT_FALSE(s.main->picToolBar->isHidden());
  QWidget* viewer = s.main->window("frmViewer", false);
  EXPECT_TRUE(!viewer || viewer->parentWidget()->isHidden());
}

TEST(OpenProject, FromTheMenuOffersToSaveTheOpenProjectFirst) {
  {
    SCOPED_TRACE("Cancel keeps the project open");
    Started s;
    s.writeSample();
    s.openProjectInData();
    s.project().flags.genesDone = true;
    s.messages.answers = {Answer::Cancel};
    s.trigger("menuOpenProject");
    EXPECT_EQ(s.messages.asked, std::vector<std::string>{reports::kSavePriorProject});
    EXPECT_EQ(s.project().state.projectFolder, s.data.path());
    EXPECT_TRUE(s.project().flags.genesDone);
  }
  {
    SCOPED_TRACE("Yes saves, then the chosen sample is opened");
    Started s;
    const std::string sample = s.writeSample();
    s.openProjectInData();
    s.data.write("okapi.kwf", "older");
    s.messages.answers = {Answer::Yes};
    s.trigger("menuOpenProject");
    s.openChosen(sample, "okapi.kwf");
    EXPECT_TRUE(isProjectFile(kwtest::readBytes(s.data.file("okapi.kwf"))));
    EXPECT_TRUE(isReport(kwtest::readBytes(s.data.file("okapi.rtf"))));
    EXPECT_EQ(s.project().state.species, "Okapia johnstoni");
    EXPECT_FALSE(frmProjectFileOpen::closeProjectFirst);
  }
  {
    SCOPED_TRACE("Yes for a never-saved project with the save box cancelled opens nothing");
    Started s;
    s.writeSample();
    s.openProjectInData();
    s.project().flags.demogDone = true;
    s.messages.answers = {Answer::Yes};
    s.trigger("menuOpenProject");
    EXPECT_EQ(s.project().state.projectFolder, s.data.path());
    EXPECT_TRUE(s.project().flags.demogDone);
  }
  {
    SCOPED_TRACE("Yes with a save that fails keeps the project open");
    Started s;
    s.writeSample();
    s.openProjectInData();
    s.data.write("okapi.kwf", "older");
    s.project().state.reportFile = s.data.file("no such folder/okapi.rtf");
    s.project().flags.genesDone = true;
    s.messages.answers = {Answer::Yes};
    s.trigger("menuOpenProject");
    EXPECT_EQ(s.messages.shown.size(), 1u);  // the session's "There was an error saving ..."
    EXPECT_EQ(s.project().state.projectFolder, s.data.path());
    EXPECT_TRUE(s.project().flags.genesDone);
  }
  {
    SCOPED_TRACE("No closes and opens");
    Started s;
    const std::string sample = s.writeSample();
    s.openProjectInData();
    s.project().flags.genesDone = true;
    s.messages.answers = {Answer::No};
    s.trigger("menuOpenProject");
    s.openChosen(sample, "okapi.kwf");
    EXPECT_EQ(s.project().state.species, "Okapia johnstoni");
    EXPECT_FALSE(s.project().flags.genesDone);
  }
}

TEST(OpenProject, AFailedOpenLeavesTheWindowAsForNoProject) {
  {
    SCOPED_TRACE("from the start screen, no sample");
    Started s;
    frmProjectFileOpen::ShowFileOpen(*s.main, s.programDir.path());
    QApplication::processEvents();
    EXPECT_EQ(s.messages.shown.size(), 1u);
    EXPECT_FALSE(s.main->menuState().state("menuReport").enabled);
    EXPECT_FALSE(s.main->menuItem("menuSave")->isVisible());
    EXPECT_TRUE(s.main->picToolBar->isHidden());
    EXPECT_NE(s.main->window("frmIntro", false), nullptr);
    EXPECT_EQ(s.main->dialogStack().top(), -1);
  }
  {
    SCOPED_TRACE("from the menu with no project open, a damaged file");
    Started s;
    s.data.write("cut.kwf", "okapi\r\n1.201\r\n");
    s.trigger("menuOpenProject");
    EXPECT_TRUE(s.messages.asked.empty());
    s.openChosen(s.data.path(), "cut.kwf");
    EXPECT_EQ(s.messages.shown.size(), 1u);
    EXPECT_TRUE(s.project().state.projectName.empty());
    EXPECT_FALSE(s.main->menuState().state("menuReport").enabled);
    EXPECT_FALSE(s.main->menuItem("menuSave")->isVisible());
    EXPECT_TRUE(s.main->picToolBar->isHidden());
    EXPECT_EQ(s.main->windowTitle(), "Kinward");
    EXPECT_EQ(s.openWindow(), nullptr);
  }
}

// A file that does not open leaves the open project open, as it was: not a
// project file, one of another version, a damaged one.
TEST(OpenProject, AFileThatDoesNotOpenKeepsTheOpenProject) {
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"an empty file", "empty.kwf", ""},
      {"another version", "old.kwf", "okapi\r\n1.10\r\n"},
      {"damaged", "cut.kwf", "okapi\r\n1.201\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s;
    const std::string sample = s.writeSample();
    s.trigger("menuOpenProject");
    s.openChosen(sample, "okapi.kwf");
    ASSERT_EQ(s.project().state.species, "Okapia johnstoni");
    s.project().flags.demogDone = true;
    s.data.write(c.name, c.bytes);
    s.messages.answers = {Answer::No};
    s.trigger("menuOpenProject");
    s.openChosen(s.data.path(), c.name);
    EXPECT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.project().state.projectName, "okapi");
    EXPECT_EQ(s.project().state.projectFolder, sample);
    EXPECT_TRUE(s.project().flags.demogDone);
    EXPECT_TRUE(s.main->menuState().state("menuReport").enabled);
    EXPECT_TRUE(s.main->menuItem("menuSave")->isVisible());
    EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");
    EXPECT_FALSE(frmProjectFileOpen::closeProjectFirst);
    EXPECT_EQ(s.openWindow(), nullptr);
  }
}

// File > Open Project: the window at the sample's folder, any project file
// chosen there or in another folder; nothing chosen asks for a choice, and
// Cancel opens nothing.
TEST(OpenProject, FromTheMenuTheKeeperChoosesTheFile) {
  Started s;
  const std::string sample = s.writeSample();
  // A second project in a folder of its own.
  const std::string other = s.data.path() + "/loris";
  std::filesystem::create_directories(other);
  s.project().state.projectName = "loris";
  s.project().state.projectFolder = other;
  s.project().state.species = "Nycticebus pygmaeus";
  ASSERT_TRUE(s.main->session().saveProject(other + "/loris.kwf"));
  s.project().state = kw::ProjectState{};

  s.trigger("menuOpenProject");
  frmProjectFileOpen* w = s.openWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Dir1->path().toStdString(), sample);
  ASSERT_EQ(w->File1->count(), 1);
  EXPECT_EQ(w->File1->item(0)->text(), "okapi.kwf");
  EXPECT_TRUE(s.project().state.projectName.empty()) << "nothing opens before the keeper chooses";
  QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
  EXPECT_EQ(s.messages.shown, std::vector<std::string>{"Please select a file or click Cancel!"});
  ASSERT_EQ(s.openWindow(), w);

  s.messages.shown.clear();
  s.openChosen(other, "loris.kwf");
  EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
  EXPECT_EQ(s.project().state.projectName, "loris");
  EXPECT_EQ(s.project().state.species, "Nycticebus pygmaeus");
  EXPECT_EQ(s.main->windowTitle(), "Kinward - loris");
  EXPECT_EQ(s.openWindow(), nullptr);
  EXPECT_EQ(s.main->dialogStack().top(), -1);

  // Over the open project, the sample chosen; then Cancel changes nothing.
  s.messages.answers = {Answer::No};
  s.trigger("menuOpenProject");
  s.openChosen(sample, "okapi.kwf");
  EXPECT_EQ(s.project().state.projectName, "okapi");
  s.messages.answers = {Answer::No};
  s.trigger("menuOpenProject");
  ASSERT_TRUE(s.openWindow());
  QTest::mouseClick(s.openWindow()->cmdCancel, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(s.openWindow(), nullptr);
  EXPECT_EQ(s.project().state.projectName, "okapi");
  EXPECT_FALSE(frmProjectFileOpen::closeProjectFirst);
  EXPECT_EQ(s.main->dialogStack().top(), -1);
}

// Return on a project file in the list opens it, as Open does; so does a
// double-click. Where no file is current, Return opens nothing.
TEST(OpenProject, ReturnOrADoubleClickOnAFileOpensIt) {
  Started s;
  s.writeSample();
  s.trigger("menuOpenProject");
  frmProjectFileOpen* w = s.openWindow();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->File1->count(), 1);
  w->File1->setFocus();
  w->File1->setCurrentRow(-1);
  QTest::keyClick(w->File1, Qt::Key_Return);
  EXPECT_EQ(s.openWindow(), w);
  EXPECT_TRUE(s.project().state.projectName.empty());
  w->File1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  QTest::keyClick(w->File1, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
  EXPECT_EQ(s.project().state.projectName, "okapi");
  EXPECT_EQ(s.main->windowTitle(), "Kinward - okapi");
  EXPECT_EQ(s.openWindow(), nullptr);
  EXPECT_EQ(s.main->dialogStack().top(), -1);

  s.messages.answers = {Answer::No};
  s.trigger("menuOpenProject");
  w = s.openWindow();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->File1->count(), 1);
  const QPoint at = w->File1->visualItemRect(w->File1->item(0)).center();
  QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w->File1->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(s.messages.asked.size(), 1u) << "the open project was offered for saving";
  EXPECT_EQ(s.project().state.projectName, "okapi");
  EXPECT_EQ(s.openWindow(), nullptr);
}

// A project whose recorded folders are gone opens with a message naming them.
// A project in a read-only folder, its lock file left by a program that is
// gone: it opens, and the keeper's Yes to the offer opens the save-as window
// for the project file.
TEST(OpenProject, AProjectThatCannotBeSavedWhereItIsOffersSaveProjectAs) {
  kwtest::ReadOnlyFolder readOnly;
  Started s;
  // A copy of the sample that this program has not locked, and an empty
  // lock file beside it.
  const std::string path = s.data.file("okapi.kwf");
  std::filesystem::copy_file(s.writeSample() + "/okapi.kwf", path);
  s.data.write("okapi.kwf.lock", "");
  s.main->session().setFolderAccess(&readOnly);
  s.messages.answers = {Answer::Yes};
  s.trigger("menuOpenProject");
  s.openChosen(s.data.path(), "okapi.kwf");
  QApplication::processEvents();
  EXPECT_EQ(s.project().state.projectFolder, s.data.path());
  ASSERT_EQ(s.messages.asked.size(), 1u);
  EXPECT_NE(s.messages.asked[0].find("cannot be saved where it is"), std::string::npos) << s.messages.asked[0];
  frmSaveFileAs* w = s.saveAs();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->txtFileName->text(), "okapi.kwf");
  EXPECT_EQ(w->txtFileType->text(), "Kinward File (.kwf)");
  w->cmdCancel->click();
  s.main->session().setFolderAccess(nullptr);
}

TEST(OpenProject, AProjectWhoseFoldersAreGoneSaysSo) {
  Started s;
  const std::string gone = s.data.path() + "/gone";
  std::filesystem::create_directories(gone);
  s.project().state.projectName = "okapi";
  s.project().state.projectFolder = gone;
  s.project().state.geneticFolder = gone + "/studbook";
  // Saved away from its folder, so the file records the folders whole.
  ASSERT_TRUE(s.main->session().saveProject(s.data.file("okapi.kwf")));
  s.project().state = kw::ProjectState{};
  std::filesystem::remove_all(gone);
  s.trigger("menuOpenProject");
  s.openChosen(s.data.path(), "okapi.kwf");
  EXPECT_EQ(s.project().state.projectName, "okapi");
  EXPECT_EQ(s.messages.shown,
            std::vector<std::string>{"The project file " + s.data.file("okapi.kwf") +
                                     " names folders that no longer exist:\n" + gone + "\n" + gone +
                                     "/studbook\nThe project's files in them cannot be used."});
}

TEST(OpenProject, AMissingSampleFolderFallsBackToTheProgramFolder) {
  Started s;
  frmProjectFileOpen::ShowFileOpen(*s.main, s.programDir.path());
  ASSERT_EQ(s.messages.shown.size(), 1u);
  EXPECT_NE(s.messages.shown[0].find(s.programDir.path() + "/okapi.kwf"), std::string::npos)
      << s.messages.shown[0];
}

// ------------------------------------------------------------ reports

TEST(OpenReport, LoadsTheFileAndPointsTheReportAtIt) {
  Started s;
  s.openProjectInData();
  QTextDocument doc;
  QTextCursor(&doc).insertText("an earlier report");
  s.data.write("earlier.rtf", rtf::write(doc).toStdString());
  s.data.write("words.rtf", "not rich text");

  s.files = {s.data.file("words.rtf")};
  s.trigger("menuOpenReport");
  EXPECT_EQ(s.messages.shown.size(), 1u);
  EXPECT_EQ(s.project().state.reportFile, s.data.file("okapi.rtf"));
  EXPECT_EQ(s.report()->toPlainText(), "Kinward\nCustomized report");

  s.files = {s.data.file("earlier.rtf")};
  s.trigger("menuOpenReport");
  EXPECT_EQ(s.project().state.reportFile, s.data.file("earlier.rtf"));
  EXPECT_EQ(s.report()->toPlainText(), "an earlier report");

  s.trigger("menuOpenReport");  // cancelled
  EXPECT_EQ(s.project().state.reportFile, s.data.file("earlier.rtf"));
}

TEST(NewReport, ReplacesTheReportByTheTemplate) {
  const std::string shipped = std::string(KW_SOURCE_DIR) + "/kinward/reports/default.rtf";
  auto withTemplate = [&](Started& s) {
    std::filesystem::create_directories(s.programDir.path() + "/extras");
    s.programDir.write("extras/default.rtf", kwtest::readBytes(shipped));
    s.openProjectInData();
    SendToReport(QString("old work"), 3, nullptr, 0, -1);
  };
  {
    SCOPED_TRACE("No");
    Started s;
    withTemplate(s);
    s.messages.answers = {Answer::No};
    s.trigger("menuNewReport");
    EXPECT_EQ(s.messages.asked, std::vector<std::string>{reports::kSaveOldReport});
    EXPECT_EQ(s.report()->toPlainText(), "Kinward\nCustomized report\n");
    EXPECT_EQ(s.project().state.reportFile, s.data.file("okapi.rtf"));
  }
  {
    SCOPED_TRACE("Cancel");
    Started s;
    withTemplate(s);
    s.messages.answers = {Answer::Cancel};
    s.trigger("menuNewReport");
    EXPECT_TRUE(s.report()->toPlainText().endsWith("old work"));
  }
  {
    SCOPED_TRACE("Yes: the old report is saved first");
    Started s;
    withTemplate(s);
    s.messages.answers = {Answer::Yes};
    s.trigger("menuNewReport");
    frmSaveFileAs* w = s.saveAs();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtFileName->text(), "okapi.rtf");
    EXPECT_EQ(w->txtFileType->text(), "Rich Text Format (.rtf)");
    EXPECT_TRUE(s.report()->toPlainText().endsWith("old work"));
    w->txtFileName->setText("old");
    w->cmdSave->click();
    QApplication::processEvents();
    std::unique_ptr<QTextDocument> back(new QTextDocument);
    ASSERT_TRUE(rtf::readFile(QString::fromStdString(s.data.file("old.rtf")), *back));
    EXPECT_TRUE(back->toPlainText().endsWith("old work"));
    EXPECT_EQ(s.report()->toPlainText(), "Kinward\nCustomized report\n");
  }
  {
    SCOPED_TRACE("Yes, then the save-as window cancelled: the old report stays");
    Started s;
    withTemplate(s);
    s.messages.answers = {Answer::Yes};
    s.trigger("menuNewReport");
    ASSERT_NE(s.saveAs(), nullptr);
    s.saveAs()->cmdCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(s.saveAs(), nullptr);
    EXPECT_TRUE(s.report()->toPlainText().endsWith("old work"));
  }
  {
    SCOPED_TRACE("a missing template is a message, the report stays");
    Started s;
    s.openProjectInData();
    SendToReport(QString("old work"), 3, nullptr, 0, -1);
    s.messages.answers = {Answer::No};
    s.trigger("menuNewReport");
    EXPECT_EQ(s.messages.shown.size(), 1u);
    EXPECT_TRUE(s.report()->toPlainText().endsWith("old work"));
  }
}

// A report loaded (by Open Report, by New Report's template, by a project
// opened), or the report the viewer starts with, is where undo stops:
// pressed over and over, before and after the keeper types, it takes nothing
// of what the report held, so that the next save writes the same report.
TEST(ReportUndo, NeverReachesPastWhatTheKeeperDid) {
  QTextDocument written;
  QTextCursor c(&written);
  c.insertText("Studbook report");
  for (const char* line : {"Population Statistics", "Genetic Diversity = 0.93", "Other variables"}) {
    c.insertBlock();
    c.insertText(line);
  }
  const std::string report = rtf::write(written).toStdString();
  struct Case {
    const char* name;
    std::function<void(Started&)> load;
    QString begins = "Studbook report";
  } cases[] = {
      {"the viewer's start", [](Started&) {}, "Kinward\nCustomized report"},
      {"Open Report",
       [&](Started& s) {
         s.openProjectInData();
         s.files = {s.data.write("earlier.rtf", report)};
         s.trigger("menuOpenReport");
       }},
      {"New Report's template",
       [&](Started& s) {
         std::filesystem::create_directories(s.programDir.path() + "/extras");
         s.programDir.write("extras/default.rtf", report);
         s.openProjectInData();
         s.messages.answers = {Answer::No};
         s.trigger("menuNewReport");
       }},
      {"a project opened",
       [&](Started& s) {
         const std::string folder = s.writeSample();
         ASSERT_TRUE(textio::atomicReplace(folder + "/okapi.rtf", report));
         s.main->startScreenCalls().showProjectOpen();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Started s;
    k.load(s);
    QApplication::processEvents();
    ASSERT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
    ASSERT_TRUE(s.report()->toPlainText().startsWith(k.begins)) << s.report()->toPlainText().toStdString();
    const std::string loaded = rtf::write(*s.report()->document()).toStdString();
    const auto undoMany = [&s] {
      for (int i = 0; i < 12; ++i) s.trigger("menuUndo");
    };
    undoMany();
    EXPECT_EQ(rtf::write(*s.report()->document()).toStdString(), loaded);
    QTest::keyClicks(s.report(), "typed");
    ASSERT_TRUE(s.report()->toPlainText().contains("typed"));
    undoMany();
    EXPECT_EQ(rtf::write(*s.report()->document()).toStdString(), loaded);
  }
}

// New Report, Yes: the old report is never kept in the file the new report
// is saved to (the project's own report, as the window first proposes, or a
// report the keeper chose), for the next Save All would write the new one
// over it. The name is refused with a message and the window stays; kept
// under another name, the old report outlives the next Save All.
TEST(NewReport, TheOldReportIsNeverKeptWhereTheNewOneIsSaved) {
  const std::string shipped = std::string(KW_SOURCE_DIR) + "/kinward/reports/default.rtf";
  for (const char* reportName : {"okapi", "notes"}) {
    SCOPED_TRACE(reportName);
    Started s;
    std::filesystem::create_directories(s.programDir.path() + "/extras");
    s.programDir.write("extras/default.rtf", kwtest::readBytes(shipped));
    s.openProjectInData();
    s.data.write("okapi.kwf", "an older project file");
    const std::string report = s.data.file(std::string(reportName) + ".rtf");
    ASSERT_TRUE(SendToReport(QString("old work"), 3, nullptr, 0, -1));
    s.files = {report};
    s.trigger("menuSaveReportAs");
    ASSERT_EQ(s.project().state.reportFile, report);
    ASSERT_TRUE(isReport(kwtest::readBytes(report)));

    s.messages.answers = {Answer::Yes, Answer::Ok};
    ASSERT_NO_FATAL_FAILURE(s.saveThrough("menuNewReport", s.data.path(), reportName));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0].rfind("The old report cannot be kept in " + report + ": ", 0), 0u)
        << s.messages.shown[0];
    EXPECT_EQ(s.messages.asked, std::vector<std::string>{reports::kSaveOldReport});
    EXPECT_NE(s.saveAs(), nullptr);
    EXPECT_TRUE(s.report()->toPlainText().endsWith("old work"));

    s.messages.shown.clear();
    s.saveAs()->txtFileName->setText("kept");
    s.saveAs()->cmdSave->click();
    QApplication::processEvents();
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
    EXPECT_EQ(s.report()->toPlainText(), "Kinward\nCustomized report\n");
    s.trigger("menuSave");
    QTextDocument kept, saved;
    ASSERT_TRUE(rtf::readFile(QString::fromStdString(s.data.file("kept.rtf")), kept));
    EXPECT_TRUE(kept.toPlainText().endsWith("old work"));
    ASSERT_TRUE(rtf::readFile(QString::fromStdString(report), saved));
    EXPECT_EQ(saved.toPlainText(), "Kinward\nCustomized report\n");
  }
}

TEST(ReportMenu, FullScreenTwiceReturnsToTheNormalLayout) {
  Started s;
  frmViewer* v = qobject_cast<frmViewer*>(s.main->window("frmViewer"));
  v->frame()->show();
  s.main->fitReportViewer();
  const QRect normal = v->frame()->geometry();
  const QRect box = v->rtfReport->geometry();

  s.trigger("menuFull");
  EXPECT_TRUE(s.main->menuItem("menuFull")->isChecked());
  EXPECT_EQ(s.project().viewerState, "maximized");
  EXPECT_TRUE(v->lblBar->isHidden());
  EXPECT_EQ(v->frame()->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(v->rtfReport->geometry().top(), 8);
  EXPECT_EQ(v->rtfReport->width(), v->width() - 20);

  s.trigger("menuFull");
  EXPECT_FALSE(s.main->menuItem("menuFull")->isChecked());
  EXPECT_EQ(s.project().viewerState, "normal");
  EXPECT_FALSE(v->lblBar->isHidden());
  EXPECT_EQ(v->frame()->geometry(), normal);
  EXPECT_EQ(v->rtfReport->geometry(), box);
}

TEST(ReportMenu, EditKeysActOnTheReport) {
  Started s;
  QTextEdit* box = s.report();
  box->selectAll();
  s.trigger("menuCopy");
  EXPECT_EQ(QApplication::clipboard()->text(), "Kinward\nCustomized report");
  QTextCursor c = box->textCursor();
  c.movePosition(QTextCursor::End);
  box->setTextCursor(c);
  s.trigger("menuPaste");
  EXPECT_EQ(box->toPlainText(), "Kinward\nCustomized reportKinward\nCustomized report");
  s.trigger("menuUndo");
  EXPECT_EQ(box->toPlainText(), "Kinward\nCustomized report");
  box->selectAll();
  s.trigger("menuCut");
  EXPECT_EQ(box->toPlainText(), "");
}

TEST(ReportMenu, GenerateTemplatedReportShowsOnlyItsMessages) {
  struct Case {
    bool demog, genes, goals;
    std::deque<Answer> answers;
    std::vector<std::string> shown, asked;
  } cases[] = {
      {false, true, true, {}, {"You must run Demographic analyses before creating Reports"}, {}},
      {true, false, true, {}, {"You must run Genetic analyses before creating Reports"}, {}},
      {true, true, false, {Answer::No}, {},
       {"You should complete Goals before creating Reports\n    Do you wish to continue?"}},
      {true, true, false, {Answer::Yes, Answer::Ok}, {},
       {"You should complete Goals before creating Reports\n    Do you wish to continue?",
        "IMPORTANT: These reports will not work if you use Word97.\nPlease cancel now if you do "
        "not have Word2000 or a newer version on this computer."}},
      {true, true, true, {Answer::Ok}, {},
       {"IMPORTANT: These reports will not work if you use Word97.\nPlease cancel now if you do "
        "not have Word2000 or a newer version on this computer."}},
  };
  for (const Case& k : cases) {
    Started s;
    s.project().flags.demogDone = k.demog;
    s.project().flags.genesDone = k.genes;
    s.project().flags.goalsDone = k.goals;
    s.messages.answers = k.answers;
    s.commands->generateReport();
    EXPECT_EQ(s.messages.shown, k.shown);
    EXPECT_EQ(s.messages.asked, k.asked);
  }
}

TEST(ReportMenu, PrintsTheSelectionOrTheWholeReport) {
  Started s;
  ASSERT_TRUE(SendToReport(QString("Selected words"), 3, nullptr, 0, -1));
  kwtest::TempDir out;
  QString pdf;
  s.commands->askPrinter = [&](QPrinter& p, bool) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  };
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  auto textOf = [&](const QString& file) {
    QProcess p;
    p.start(pdftotext, {file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };

  pdf = QString::fromStdString(out.file("all.pdf"));
  s.trigger("menuPrintReport");
  EXPECT_TRUE(textio::fileExists(out.file("all.pdf")));

  QTextCursor c = s.report()->textCursor();
  c.movePosition(QTextCursor::End);
  c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  s.report()->setTextCursor(c);
  pdf = QString::fromStdString(out.file("part.pdf"));
  s.trigger("menuPrintReport");
  EXPECT_TRUE(textio::fileExists(out.file("part.pdf")));

  if (!pdftotext.isEmpty()) {
    EXPECT_TRUE(textOf(QString::fromStdString(out.file("all.pdf"))).contains("Customized report"));
    const QString part = textOf(QString::fromStdString(out.file("part.pdf")));
    EXPECT_TRUE(part.contains("Selected words"));
    EXPECT_FALSE(part.contains("Customized report"));
  }

  // A cancelled print box prints nothing.
  s.commands->askPrinter = [](QPrinter&, bool) { return false; };
  pdf = QString::fromStdString(out.file("none.pdf"));
  s.trigger("menuPrintReport");
  EXPECT_FALSE(textio::fileExists(out.file("none.pdf")));
}

TEST(Template, TheShippedTemplateIsTheStartDocument) {
  QTextDocument doc;
  ASSERT_TRUE(rtf::readFile(QString(KW_SOURCE_DIR) + "/kinward/reports/default.rtf", doc));
  EXPECT_EQ(doc.toPlainText(), "Kinward\nCustomized report\n");
  EXPECT_TRUE(textio::fileExists(kwtest::programDir() + "/extras/default.rtf"));
}

}  // namespace
