/*
 * Drive, folder and file lists for the Open File windows. The drive box lists the home folder and
 * mounted volumes, and remembers the last folder opened on each. The folder list shows the chain
 * from the root down to its folder, then that folder's subfolders. A double click moves into an
 * entry, and pathChanged fires only on a real change. The file list shows the files of its folder
 * that match the pattern.
 */
#include "create/FolderWidgets.h"

#include <QDir>
#include <QFileInfo>

#include "shell/Helpers.h"

namespace creation {

namespace {
// Holds each entry's full path apart from its indented label.
constexpr int kPathRole = Qt::UserRole + 1;
}

// ------------------------------------------------------------ drives

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  addItem(QDir::homePath());
  for (const std::string& v : kw::MountedVolumes()) addItem(QString::fromStdString(v));
}

QStringList DriveList::drives() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

QString DriveList::driveOf(const QString& path, const QStringList& drives) {
  QString best;
  for (const QString& d : drives)
    if ((path == d || path.startsWith(d + "/")) && d.size() > best.size()) best = d;
  return best;
}

QString DriveList::currentFolder() const {
  auto it = current_.find(currentText());
  // A drive never noted gives its own path.
  return it != current_.end() ? it->second : currentText();
}

void DriveList::noteFolder(const QString& folder) {
  QString d = driveOf(folder, drives());
  // A folder under no listed drive is not remembered.
  if (!d.isEmpty()) current_[d] = folder;
}

// ------------------------------------------------------------ folders

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    setPath(item->data(kPathRole).toString());
  });
}

void FolderList::setPath(const QString& folder) {
  QString clean = QDir::cleanPath(folder);
  // A path that is not a folder is ignored and the list keeps its state.
  if (!QFileInfo(clean).isDir()) return;
  bool changed = clean != path_;
  path_ = clean;
  refresh();
  // The list is refreshed even when unchanged; only a change is signalled.
  if (changed) emit pathChanged(path_);
}

void FolderList::refresh() {
  clear();
  if (path_.isEmpty()) return;
  // The path from the root down, each level indented, then the folders inside.
  QStringList chain;
  for (QDir d(path_);; ) {
    chain.prepend(d.absolutePath());
    // cdUp fails at the root, which ends the chain.
    if (!d.cdUp()) break;
  }
  int depth = 0;
  for (const QString& p : chain) {
    QString name = p == "/" ? QStringLiteral("/") : QFileInfo(p).fileName();
    // Two blanks per level: "/home/ann" gives "/", "  home", "    ann", and its subfolders at six
    // blanks.
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + name, this);
    item->setData(kPathRole, p);
    ++depth;
  }
  setCurrentRow(count() - 1);
  QDir here(path_);
  for (const QString& sub : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + sub, this);
    item->setData(kPathRole, here.filePath(sub));
  }
}

// ------------------------------------------------------------ files

FileList::FileList(QWidget* parent) : QListWidget(parent) {}

void FileList::setPattern(const QString& pattern) {
  pattern_ = pattern;
  refresh();
}

void FileList::setFolder(const QString& folder) {
  folder_ = folder;
  refresh();
}

QString FileList::fileName() const {
  QListWidgetItem* item = currentItem();
  // Only a current item that is also selected counts.
  return item && item->isSelected() ? item->text() : QString();
}

void FileList::refresh() {
  clear();
  if (folder_.isEmpty()) return;
  QDir d(folder_);
  // "*.prn;*.txt" gives two filters, with empty parts dropped.
  d.setNameFilters(pattern_.split(';', Qt::SkipEmptyParts));
  // Without QDir::CaseSensitive the name filters ignore case.
  d.setFilter(QDir::Files);
  d.setSorting(QDir::Name | QDir::IgnoreCase);
  addItems(d.entryList());
}

}  // namespace creation
