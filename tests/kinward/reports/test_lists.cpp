// The project-open and save-as windows' drive, folder and file lists on
// their own: drives with letters, the folder list with ".." to go up, a
// pattern "*.ext" as the ending of the names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "reports/FolderLists.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QStringList texts(const QListWidget& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

TEST(ReportLists, DrivesHaveLettersAndTheHomeFolderIsTheFirst) {
  DriveList drives;
  ASSERT_GE(drives.count(), 1);
  EXPECT_LE(drives.count(), 24);
  EXPECT_EQ(drives.itemText(0), "c: " + QDir::homePath());
  for (int i = 1; i < drives.count(); ++i)
    EXPECT_EQ(drives.itemText(i), QString(QChar('c' + i)) + ": " + drives.itemData(i).toString());
  EXPECT_EQ(drives.drive(), QDir::homePath());
  drives.setDriveOf(QDir::homePath() + "/somewhere");
  EXPECT_EQ(drives.currentIndex(), 0);
  // A folder on none of the drives is on the file system's root, which joins
  // the list once, under the next letter: the box names the folder's drive.
  const int before = drives.count();
  drives.setDriveOf("/no-drive-holds-this");
  ASSERT_EQ(drives.count(), before + 1);
  EXPECT_EQ(drives.drive(), "/");
  EXPECT_EQ(drives.currentText(), QString(QChar('c' + before)) + ": /");
  drives.setDriveOf("/another/folder");
  EXPECT_EQ(drives.count(), before + 1);
  EXPECT_EQ(drives.drive(), "/");
  drives.setDriveOf(QDir::homePath());
  EXPECT_EQ(drives.currentIndex(), 0);
  QStringList chosen;
  QObject::connect(&drives, &DriveList::driveChosen, [&](const QString& root) { chosen << root; });
  emit drives.activated(0);
  EXPECT_EQ(chosen, QStringList{QDir::homePath()});
}

TEST(ReportLists, TheFolderListShowsTheFolderUpAndTheFoldersInside) {
  kwtest::TempDir root;
  fs::create_directories(root.path() + "/top/Beta");
  fs::create_directories(root.path() + "/top/alpha");
  std::ofstream(root.path() + "/top/file.txt") << "f";
  DirList list;
  QStringList changes;
  QObject::connect(&list, &DirList::pathChanged, [&](const QString& f) { changes << f; });
  EXPECT_TRUE(list.setPath(qs(root.path() + "/top/")));
  const QString top = qs(root.path() + "/top");
  EXPECT_EQ(list.path(), top);
  EXPECT_EQ(texts(list), (QStringList{"[" + top + "]", "..", "  alpha", "  Beta"}));
  EXPECT_FALSE(list.setPath(qs(root.path() + "/top/file.txt")));
  EXPECT_FALSE(list.setPath(qs(root.path() + "/top/missing")));
  EXPECT_FALSE(list.setPath(""));
  EXPECT_EQ(list.path(), top);
  EXPECT_EQ(changes, QStringList{top});

  emit list.itemDoubleClicked(list.item(0));
  EXPECT_EQ(list.path(), top);
  emit list.itemDoubleClicked(list.item(3));
  EXPECT_EQ(list.path(), top + "/Beta");
  emit list.itemDoubleClicked(list.item(1));
  EXPECT_EQ(list.path(), top);
  emit list.itemDoubleClicked(list.item(1));
  EXPECT_EQ(list.path(), qs(root.path()));
  EXPECT_EQ(changes.size(), 4);

  EXPECT_TRUE(list.setPath("/"));
  EXPECT_EQ(list.item(0)->text(), "[/]");
  EXPECT_FALSE(texts(list).contains(".."));
}

TEST(ReportLists, APatternIsTheEndingOfTheNamesWithoutRegardToCase) {
  kwtest::TempDir root;
  for (const char* name : {"a.KWF", "b.kwf.bak", "c.rtf", "README"}) std::ofstream(root.file(name)) << "x";
  fs::create_directories(root.path() + "/sub.kwf");
  FileList files;
  EXPECT_EQ(files.pattern(), "*.*");
  files.setFolder(qs(root.path()));
  EXPECT_EQ(files.folder(), qs(root.path()));
  EXPECT_EQ(texts(files), (QStringList{"a.KWF", "b.kwf.bak", "c.rtf", "README"}));
  files.setPattern("*.kwf");
  EXPECT_EQ(texts(files), QStringList{"a.KWF"});
  files.setPattern("*.kwf;*.rtf");
  EXPECT_EQ(texts(files), QStringList{});
  files.setPattern("README");
  EXPECT_EQ(texts(files), (QStringList{"a.KWF", "b.kwf.bak", "c.rtf", "README"}));
  QStringList opened;
  QObject::connect(&files, &FileList::fileDoubleClicked, [&](const QString& name) { opened << name; });
  emit files.itemDoubleClicked(files.item(2));
  EXPECT_EQ(opened, QStringList{"c.rtf"});
  files.setFolder("");
  EXPECT_EQ(files.count(), 0);
}

// A keeper scrolled down a long folder, then opened one of its folders: the
// new folder's list starts at its top, where it names the folder and offers
// ".." (it used to keep the old scroll position and hide both).
TEST(ReportLists, AnOpenedFolderIsShownFromTheTopOfItsList) {
  kwtest::TempDir root;
  for (int i = 0; i < 60; ++i) {
    fs::create_directories(root.path() + "/top/sub" + std::to_string(100 + i));
    fs::create_directories(root.path() + "/top/sub159/inner" + std::to_string(100 + i));
  }
  DirList list;
  list.resize(200, 120);
  list.show();
  ASSERT_TRUE(list.setPath(qs(root.path() + "/top")));
  QApplication::processEvents();
  list.scrollToBottom();
  QApplication::processEvents();
  ASSERT_GT(list.verticalScrollBar()->value(), 0);
  emit list.itemDoubleClicked(list.item(list.count() - 1));
  QApplication::processEvents();
  ASSERT_EQ(list.path(), qs(root.path() + "/top/sub159"));
  EXPECT_EQ(list.verticalScrollBar()->value(), 0);
  EXPECT_EQ(list.indexAt(QPoint(1, 1)).row(), 0) << "the folder's own line is in sight";
}

// The folders inside are indented, yet typing a name's first letters goes to
// its line as in any list: letters after each other narrow the name, the
// same letter again steps on to the next name that starts with it.
TEST(ReportLists, TypingAFoldersFirstLettersGoesToItsLine) {
  kwtest::TempDir root;
  for (const char* name : {"alpha", "Beta", "beta2", "gamma", "garden"})
    fs::create_directories(root.path() + "/top/" + name);
  struct Case {
    const char* typed;
    const char* line;
  };
  const Case cases[] = {{"g", "  gamma"}, {"gar", "  garden"}, {"B", "  Beta"}, {"bb", "  beta2"}, {"BETA2", "  beta2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DirList list;
    ASSERT_TRUE(list.setPath(qs(root.path() + "/top")));
    QTest::keyClicks(&list, c.typed);
    ASSERT_TRUE(list.currentItem());
    EXPECT_EQ(list.currentItem()->text(), c.line);
  }
  // No name starts so: the line stays where it was.
  DirList list;
  ASSERT_TRUE(list.setPath(qs(root.path() + "/top")));
  QTest::keyClicks(&list, "a");
  QTest::keyClicks(&list, "z");
  ASSERT_TRUE(list.currentItem());
  EXPECT_EQ(list.currentItem()->text(), "  alpha");
}

}  // namespace
