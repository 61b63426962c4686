// The chained lists of the folder and file dialogs: a drive list (the home
// folder stands for the current drive, mounted volumes for the others), a
// folder list that shows the path down to its current folder and the
// folders inside it, and a file list of the current folder's entries that
// match a pattern.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <map>

namespace creation {

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);
  // The drive that holds path (the deepest drive root it starts with).
  static QString driveOf(const QString& path, const QStringList& drives);
  QStringList drives() const;
  // The folder last opened on the chosen drive (its root at first).
  QString currentFolder() const;
  // Notes the folder opened on its drive, as the drive's current folder.
  void noteFolder(const QString& folder);

 private:
  std::map<QString, QString> current_;
};

class FolderList : public QListWidget {
  Q_OBJECT
 public:
  explicit FolderList(QWidget* parent = nullptr);
  // The folder opened in the list (not merely highlighted).
  QString path() const { return path_; }
  void setPath(const QString& folder);
  // Reads the folder again (after folders were made in it).
  void refresh();

 signals:
  void pathChanged(const QString& folder);

 private:
  QString path_;
};

class FileList : public QListWidget {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);
  // Patterns such as "*.prn" or "*.dbf;*.ped"; matched without regard to
  // case, as the studbook program's files come in either.
  void setPattern(const QString& pattern);
  QString pattern() const { return pattern_; }
  void setFolder(const QString& folder);
  QString folder() const { return folder_; }
  // The selected file's name; empty when none is selected.
  QString fileName() const;
  void refresh();

 private:
  QString pattern_ = QStringLiteral("*.*");
  QString folder_;
};

}  // namespace creation
