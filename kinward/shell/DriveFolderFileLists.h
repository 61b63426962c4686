// The chained drive, folder and file lists of the folder and file windows:
// a drive list (the home folder stands for the current drive, mounted
// volumes for the others), a folder list of the current folder and the
// folders inside it, and a file list of the current folder's files that
// match a pattern. Project creation and the project-open and save-as
// windows show and match them each in their own way; each list takes its
// way when made, and an area names its lists once through Preset.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <map>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace kw {

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  // How a drive reads: its root's path alone, or a letter before the path
  // ("c: " for home, then "d: " to "z: " for the volumes, and no further).
  enum class Labels { Paths, Letters };
  explicit DriveList(Labels labels, QWidget* parent = nullptr);
  // The drive that holds path (the deepest drive root it starts with);
  // empty when none does.
  static QString driveOf(const QString& path, const QStringList& drives);
  // The drives' roots, in the list's order.
  QStringList drives() const;
  // The chosen drive's root.
  QString drive() const { return currentData().toString(); }
  // Selects the drive that holds path. A path on none of them (the program
  // folder may lie outside the home folder) is held by the file system's
  // root, which then joins the list as its last drive: the box always names
  // the drive of the folder its folder list shows.
  void setDriveOf(const QString& path);
  // The folder last noted on the chosen drive (its root at first).
  QString currentFolder() const;
  // Notes the folder opened on its drive, as the drive's current folder.
  void noteFolder(const QString& folder);

 signals:
  // The user picked a drive; a selection made in code is not told.
  void driveChosen(const QString& root);

 private:
  Labels labels_;
  char nextLetter_ = 'd';
  std::map<QString, QString> current_;
};

class FolderList : public QListWidget {
  Q_OBJECT
 public:
  // How the list shows where it is: PathDown, the path from the root down
  // to the folder, each level indented one step further, the folder
  // selected; UpEntry, the folder in brackets, then ".." to go up (not at
  // the root). The folders inside follow, indented.
  enum class Layout { PathDown, UpEntry };
  explicit FolderList(Layout layout, QWidget* parent = nullptr);
  // The folder opened in the list (not merely highlighted).
  QString path() const { return path_; }
  // Opens folder when it is an existing folder; false (and no change) else.
  bool setPath(const QString& folder);
  // Reads the folder again (after folders were made in it).
  void refresh();
  // Opens the folder above the one opened, with the folder left as the
  // current line; false at the root.
  bool goUp();
  // The keys that go up a folder in the desktop's file windows: Backspace
  // and Alt+Up. The list answers them itself; a window passes them on from
  // its other controls where they mean nothing else.
  static bool isUpKey(const QKeyEvent* e);
  // Typing the first letters of a name goes to its line, as in any list;
  // the indentation of the lines does not count.
  void keyboardSearch(const QString& search) override;

 signals:
  void pathChanged(const QString& folder);

 protected:
  // Return opens the highlighted line's folder, as a double click does;
  // Backspace and Alt+Up go up a folder.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Layout layout_;
  QString path_;
  QString typed_;
  QElapsedTimer typedAt_;
};

class FileList : public QListWidget {
  Q_OBJECT
 public:
  // How the pattern picks the files, in either case as the studbook
  // program's files come in either: NameFilters, as patterns such as
  // "*.prn" or "*.dbf;*.ped"; Extension, a pattern "*.ext" as the ending
  // the names must have, every file for any other pattern.
  enum class Matching { NameFilters, Extension };
  explicit FileList(Matching matching, QWidget* parent = nullptr);
  void setPattern(const QString& pattern);
  QString pattern() const { return pattern_; }
  void setFolder(const QString& folder);
  QString folder() const { return folder_; }
  // The selected file's name; empty when none is selected.
  QString fileName() const;
  void refresh();

 signals:
  // A double-click on a file, or Return on the current one, which it selects:
  // the keyboard's way to the double-click.
  void fileDoubleClicked(const QString& name);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Matching matching_;
  QString pattern_ = QStringLiteral("*.*");
  QString folder_;
};

// A list made in the one way an area shows it, so that the area's windows
// (and their callers) name the kind alone.
template <class List, auto kWay>
class Preset : public List {
 public:
  explicit Preset(QWidget* parent = nullptr) : List(kWay, parent) {}
};

// The controls of a window that opens a file: the three lists, the label
// naming the pattern, Open and Cancel. They are made under the window in
// that order, under the names the window's callers and tests find them by;
// the window lays them out and chains the lists as it needs.
class OpenFileControls {
 public:
  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  QLabel* lblPattern = nullptr;
  QPushButton* cmdOpen = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  ~OpenFileControls() = default;
  template <class Drives, class Folders, class Files>
  void makeOpenFileControls(QWidget* window) {
    Drive1 = new Drives(window);
    Dir1 = new Folders(window);
    File1 = new Files(window);
    nameOpenFileControls(window);
  }
  // The file list's pattern, and the label that names it.
  void showPattern(const QString& pattern);

 private:
  void nameOpenFileControls(QWidget* window);
};

}  // namespace kw
