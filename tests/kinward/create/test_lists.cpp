// The creation dialogs' drive, folder and file lists on their own: drives by
// their paths, each remembering the folder last opened on it; the folder
// list shows the path down to its folder; patterns are name filters.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <fstream>

#include "create/FolderWidgets.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Collects the list's item texts in order, so a whole list can be compared at once.
QStringList texts(const QListWidget& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

// The first drive is the home folder, and it starts with the home folder as its current folder.
// noteFolder updates the drive that holds the folder and ignores a folder that no drive holds.
TEST(CreationLists, DrivesAreTheirPathsAndRememberTheFolderOpenedOnThem) {
  creation::DriveList drives;
  ASSERT_GE(drives.count(), 1);
  EXPECT_EQ(drives.itemText(0), QDir::homePath());
  EXPECT_EQ(drives.drives().front(), QDir::homePath());
  EXPECT_EQ(drives.currentFolder(), QDir::homePath());
  drives.noteFolder(QDir::homePath() + "/somewhere");
  EXPECT_EQ(drives.currentFolder(), QDir::homePath() + "/somewhere");
  drives.noteFolder("/no-drive-holds-this");
  EXPECT_EQ(drives.currentFolder(), QDir::homePath() + "/somewhere");
  // driveOf matches whole path parts and takes the longest: "/a/b/c" falls under "/a/b" rather
  // than "/a", while "/a/bc" is not under "/a/b", so it gets "".
  EXPECT_EQ(creation::DriveList::driveOf("/a/b/c", {"/a", "/a/b", "/x"}), "/a/b");
  EXPECT_EQ(creation::DriveList::driveOf("/a/bc", {"/a/b"}), "");
}

TEST(CreationLists, TheFolderListShowsThePathDownThenTheFoldersInside) {
  kwtest::TempDir root;
  fs::create_directories(root.path() + "/top/Beta");
  fs::create_directories(root.path() + "/top/alpha");
  std::ofstream(root.path() + "/top/file.txt") << "f";
  creation::FolderList list;
  QStringList changes;
  QObject::connect(&list, &creation::FolderList::pathChanged, [&](const QString& f) { changes << f; });
  // The trailing slash is dropped from the path kept, and pathChanged fires once.
  list.setPath(qs(root.path() + "/top/"));
  EXPECT_EQ(list.path(), qs(root.path() + "/top"));
  EXPECT_EQ(changes, QStringList{qs(root.path() + "/top")});

  QStringList chain;
  // The chain runs from the filesystem root down to top, built by climbing with cdUp until it
  // fails and prepending each folder.
  for (QDir d(qs(root.path() + "/top"));;) {
    chain.prepend(d.absolutePath());
    if (!d.cdUp()) break;
  }
  QStringList expected;
  // Each folder on the way down is indented two spaces per depth and shown by its own name, the
  // root as "/". The folders inside top come one step deeper, in an order that ignores case, so
  // alpha comes before Beta.
  for (int i = 0; i < chain.size(); ++i)
    expected << QString(i * 2, ' ') + (chain[i] == "/" ? QString("/") : QDir(chain[i]).dirName());
  const QString inside(chain.size() * 2, ' ');
  expected << inside + "alpha" << inside + "Beta";
  EXPECT_EQ(texts(list), expected);
  // The current row is top itself, the last entry of the chain.
  EXPECT_EQ(list.currentRow(), chain.size() - 1);

  // A file or a missing folder leaves the list where it is.
  list.setPath(qs(root.path() + "/top/file.txt"));
  list.setPath(qs(root.path() + "/top/missing"));
  EXPECT_EQ(list.path(), qs(root.path() + "/top"));
  EXPECT_EQ(changes.size(), 1);

  // Double-clicking the last entry opens Beta. In Beta's list the chain is one longer, so index
  // chain.size()-2 still holds root.path(), which the second double-click opens, for three changes
  // in all.
  emit list.itemDoubleClicked(list.item(list.count() - 1));
  EXPECT_EQ(list.path(), qs(root.path() + "/top/Beta"));
  emit list.itemDoubleClicked(list.item(chain.size() - 2));
  EXPECT_EQ(list.path(), qs(root.path()));
  EXPECT_EQ(changes.size(), 3);
}

TEST(CreationLists, FilePatternsAreNameFiltersWithoutRegardToCase) {
  kwtest::TempDir root;
  for (const char* name : {"a.DBF", "b.ped", "c.txt", "README"}) std::ofstream(root.file(name)) << "x";
  fs::create_directories(root.path() + "/sub.dbf");
  creation::FileList files;
  // The default "*.*" lists only names that contain a dot, so README and the folder sub.dbf are
  // left out at first.
  EXPECT_EQ(files.pattern(), "*.*");
  files.setFolder(qs(root.path()));
  EXPECT_EQ(files.folder(), qs(root.path()));
  EXPECT_EQ(texts(files), (QStringList{"a.DBF", "b.ped", "c.txt"}));
  // Patterns are separated by ';' and ignore case; an empty pattern lists every file, README
  // included, but still no folders.
  files.setPattern("*.dbf;*.ped");
  EXPECT_EQ(texts(files), (QStringList{"a.DBF", "b.ped"}));
  files.setPattern("");
  EXPECT_EQ(texts(files), (QStringList{"a.DBF", "b.ped", "c.txt", "README"}));
  files.setPattern("README");
  EXPECT_EQ(texts(files), QStringList{"README"});
  // fileName() is empty until a row is selected.
  EXPECT_EQ(files.fileName(), "");
  files.setCurrentRow(0);
  EXPECT_EQ(files.fileName(), "README");
  // An empty folder empties the list.
  files.setFolder("");
  EXPECT_EQ(files.count(), 0);
}

}  // namespace
