/*
 * Fills the drive box with the home folder as "c:" and then the mounted volumes lettered from "d",
 * keeps a folder list whose items carry the real folder name in Qt::UserRole, and keeps a file
 * list of one folder filtered by a pattern. Double-clicking a folder goes through
 * DirList::setPath, which rereads the folder on every call but emits pathChanged only when the
 * cleaned path differs.
 */
#include "reports/FolderLists.h"

#include <QDir>

#include "shell/Helpers.h"

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  addItem("c: " + QDir::homePath(), QDir::homePath());
  char letter = 'd';
  for (const std::string& v : kw::MountedVolumes()) {
    // Letters stop at 'z', so at most 23 volumes follow the home folder and any further ones are
    // left out.
    if (letter > 'z') break;
    const QString root = QString::fromStdString(v);
    addItem(QString(QChar(letter++)) + ": " + root, root);
  }
  connect(this, &QComboBox::activated, this, [this](int) { emit driveChosen(drive()); });
}

void DriveList::setDriveOf(const QString& path) {
  int best = 0;
  qsizetype bestLength = -1;
  for (int i = 0; i < count(); ++i) {
    const QString root = itemData(i).toString();
    // The longest matching root wins, and the '/' check keeps "/media/usb2" from matching
    // "/media/usb"; a path under no root falls back to item 0, the home folder.
    if ((path == root || path.startsWith(root + '/')) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  setCurrentIndex(best);
}

DirList::DirList(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const QString name = item->data(Qt::UserRole).toString();
    setPath(name == ".." ? QDir(path_).absoluteFilePath("..") : QDir(path_).filePath(name));
  });
}

bool DirList::setPath(const QString& path) {
  const QString clean = QDir::cleanPath(path);
  // An empty or missing folder leaves the list and path_ untouched.
  if (clean.isEmpty() || !QDir(clean).exists()) return false;
  const bool changed = clean != path_;
  path_ = clean;
  refresh();
  if (changed) emit pathChanged(path_);
  return true;
}

void DirList::refresh() {
  clear();
  auto add = [this](const QString& shown, const QString& name) {
    auto* item = new QListWidgetItem(shown, this);
    item->setData(Qt::UserRole, name);
  };
  // The first item shows the current folder and carries "."; double-clicking it resolves to the
  // same path and only rereads the folder.
  add("[" + path_ + "]", ".");
  if (!QDir(path_).isRoot()) add("..", "..");
  const QStringList dirs =
      QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& d : dirs) add("  " + d, d);
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit fileDoubleClicked(item->text()); });
}

void FileList::setPath(const QString& path) {
  path_ = path;
  refresh();
}

void FileList::setPattern(const QString& pattern) {
  pattern_ = pattern;
  refresh();
}

void FileList::refresh() {
  clear();
  if (path_.isEmpty()) return;
  // "*.txt" gives ".txt", matched case-insensitively at the name's end; "*.*" or any other pattern
  // gives an empty ending, which shows every file.
  const QString ext = pattern_.startsWith("*.") && pattern_ != "*.*" ? pattern_.mid(1) : QString();
  const QStringList files = QDir(path_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& f : files)
    if (ext.isEmpty() || f.endsWith(ext, Qt::CaseInsensitive)) addItem(f);
}
