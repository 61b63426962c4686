// The chained drive, folder and file lists of the project-open and save-as
// windows. Drives are the user's home folder (for the current drive) and the
// mounted volumes; the folder list shows the current folder's subfolders
// with ".." to go up; the file list shows the current folder's files that
// match its pattern.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);
  // The drive's root: home or a volume's mount point.
  QString drive() const { return currentData().toString(); }
  // Selects the drive that holds path (home when none does).
  void setDriveOf(const QString& path);
 signals:
  void driveChosen(const QString& root);
};

class DirList : public QListWidget {
  Q_OBJECT
 public:
  explicit DirList(QWidget* parent = nullptr);
  QString path() const { return path_; }
  // Goes to path when it is an existing folder; false (and no change) else.
  bool setPath(const QString& path);
  void refresh();
 signals:
  void pathChanged(const QString& path);

 private:
  QString path_;
};

class FileList : public QListWidget {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);
  QString path() const { return path_; }
  QString pattern() const { return pattern_; }
  void setPath(const QString& path);
  // A pattern "*.ext": files whose names end in ".ext", in any case.
  void setPattern(const QString& pattern);
  void refresh();
 signals:
  void fileDoubleClicked(const QString& name);

 private:
  QString path_;
  QString pattern_ = QStringLiteral("*.*");
};
