/*
 * Builds the drive box, folder list and file list that the open-file windows chain together, and
 * names the controls of such a window. DriveList keeps each drive's root as item data, maps any
 * path to the deepest root that holds it, and remembers in a map the last folder noted per drive.
 * FolderList holds the opened folder in path_ and rebuilds every row from disk whenever it is set;
 * each row carries the folder it opens under kPathRole, and a double click, Return and the up keys
 * all go through setPath. FileList lists its folder's files that pass its pattern, rebuilt
 * whenever the folder or the pattern changes. nameOpenFileControls dereferences the three lists,
 * so makeOpenFileControls must create them first.
 */
#include "shell/DriveFolderFileLists.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "shell/Helpers.h"
#include "shell/KeyConventions.h"

namespace kw {

namespace {
// The folder a folder list's line opens.
constexpr int kPathRole = Qt::UserRole + 1;
}  // namespace

// ------------------------------------------------------------ drives

DriveList::DriveList(Labels labels, QWidget* parent) : QComboBox(parent), labels_(labels) {
  // The home folder is always item 0, the item setDriveOf falls back to when a relative path lies
  // on no listed drive.
  const QString home = QDir::homePath();
  addItem(labels == Labels::Letters ? "c: " + home : home, home);
  for (const std::string& v : kw::MountedVolumes()) {
    const QString root = QString::fromStdString(v);
    if (labels == Labels::Paths) {
      addItem(root, root);
      continue;
    }
    // MountedVolumes returns its roots sorted, so the letters follow path order; once past 'z', a
    // lettered list leaves out the remaining volumes, while a Paths list takes them all.
    if (nextLetter_ > 'z') break;
    addItem(QString(QChar(nextLetter_++)) + ": " + root, root);
  }
  // activated fires only on a user's pick, so setCurrentIndex in code never emits driveChosen.
  connect(this, &QComboBox::activated, this, [this](int) { emit driveChosen(drive()); });
}

QStringList DriveList::drives() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemData(i).toString();
  return out;
}

// The longest matching root wins: for path "/media/u/disk/a" and drives "/home/u", "/media/u" and
// "/media/u/disk", the result is "/media/u/disk". A root must be followed by "/", so "/home/u"
// does not hold "/home/user2"; the root "/" is tested as it stands, not as "//".
QString DriveList::driveOf(const QString& path, const QStringList& drives) {
  QString best;
  for (const QString& d : drives)
    if ((path == d || path.startsWith(d == "/" ? d : d + "/")) && d.size() > best.size()) best = d;
  return best;
}

void DriveList::setDriveOf(const QString& path) {
  QString d = driveOf(path, drives());
  // Once "/" is listed, driveOf finds it for any absolute path, so the root joins the list at most
  // once.
  if (d.isEmpty() && path.startsWith('/')) {
    d = QStringLiteral("/");
    if (labels_ == Labels::Paths || nextLetter_ > 'z')
      addItem(d, d);
    else
      addItem(QString(QChar(nextLetter_++)) + ": " + d, d);
  }
  // A relative path with no drive selects item 0, the home folder.
  setCurrentIndex(d.isEmpty() ? 0 : findData(d));
}

QString DriveList::currentFolder() const {
  auto it = current_.find(drive());
  // Before any folder is noted, a drive's current folder is its root.
  return it != current_.end() ? it->second : drive();
}

void DriveList::noteFolder(const QString& folder) {
  QString d = driveOf(folder, drives());
  // A folder on no listed drive is not remembered.
  if (!d.isEmpty()) current_[d] = folder;
}

// ------------------------------------------------------------ folders

FolderList::FolderList(Layout layout, QWidget* parent) : QListWidget(parent), layout_(layout) {
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    setPath(item->data(kPathRole).toString());
  });
}

bool FolderList::setPath(const QString& folder) {
  // cleanPath makes "a/b/.." equal "a", so a ".." row or a trailing slash does not count as a
  // change of folder.
  const QString clean = QDir::cleanPath(folder);
  if (clean.isEmpty() || !QFileInfo(clean).isDir()) return false;
  const bool changed = clean != path_;
  path_ = clean;
  // The list is reread even when the folder is unchanged, so new subfolders appear; pathChanged
  // fires only on a real change.
  refresh();
  if (changed) emit pathChanged(path_);
  return true;
}

void FolderList::refresh() {
  clear();
  if (path_.isEmpty()) return;
  auto add = [this](const QString& shown, const QString& opens) {
    auto* item = new QListWidgetItem(shown, this);
    item->setData(kPathRole, opens);
  };
  const QDir here(path_);
  QString indent;
  if (layout_ == Layout::PathDown) {
    QStringList chain;
    // Walks up with cdUp and prepends each level, so the root comes first: "/home/u/docs" gives
    // "/", "  home", "    u", "      docs", and its subfolders are indented one step deeper still.
    for (QDir d(path_);;) {
      chain.prepend(d.absolutePath());
      if (!d.cdUp()) break;
    }
    for (const QString& p : chain) {
      add(indent + (p == "/" ? QStringLiteral("/") : QFileInfo(p).fileName()), p);
      indent += "  ";
    }
    // Row count() - 1 is the folder itself, the last level of the chain, because the subfolders
    // are added only after this.
    setCurrentRow(count() - 1);
  } else {
    add("[" + path_ + "]", path_);
    // The ".." row stores an uncleaned path; setPath cleans it when it is opened.
    if (!here.isRoot()) add("..", here.absoluteFilePath(".."));
    indent = "  ";
  }
  for (const QString& sub : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    add(indent + sub, here.filePath(sub));
  // A folder opens at the top of its list, where it names itself and offers
  // the way up, not at the scroll position of the folder shown before.
  if (layout_ == Layout::UpEntry) {
    scrollToTop();
    // The list that keeps the focus as Return opens a folder shows it on
    // the folder's own line, and the arrow keys go on from there; nothing
    // is selected by it.
    setCurrentRow(0, QItemSelectionModel::NoUpdate);
  }
}

bool FolderList::goUp() {
  QDir up(path_);
  if (path_.isEmpty() || !up.cdUp()) return false;
  const QString left = path_;
  // setPath refuses a parent that is not an existing folder, and the list then stays as it was.
  if (!setPath(up.absolutePath())) return false;
  for (int row = 0; row < count(); ++row)
    if (item(row)->data(kPathRole).toString() == left) {
      setCurrentRow(row, QItemSelectionModel::NoUpdate);
      scrollToItem(item(row));
      break;
    }
  return true;
}

bool FolderList::isUpKey(const QKeyEvent* e) {
  // The keypad modifier is dropped so that keypad keys count as their plain versions.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  return (e->key() == Qt::Key_Backspace && mods == Qt::NoModifier) ||
         (e->key() == Qt::Key_Up && mods == Qt::AltModifier);
}

void FolderList::keyPressEvent(QKeyEvent* e) {
  if (isReturnKey(*e) && currentItem()) {
    // Taken here: passed on, a dialog would press its default button too.
    e->accept();
    setPath(currentItem()->data(kPathRole).toString());
    return;
  }
  if (isUpKey(e)) {
    e->accept();
    goUp();
    return;
  }
  QListWidget::keyPressEvent(e);
}

void FolderList::keyboardSearch(const QString& search) {
  if (search.isEmpty() || count() == 0) return;
  // Keystrokes that come within the application's keyboard interval extend typed_; a slower
  // keystroke starts a new search.
  const bool goingOn = typedAt_.isValid() && typedAt_.elapsed() <= QApplication::keyboardInputInterval();
  typed_ = goingOn ? typed_ + search : search;
  typedAt_.start();
  // The same letter again steps on to the next name that starts with it.
  const bool repeated = typed_.size() > 1 && typed_.count(typed_.front()) == typed_.size();
  const QString prefix = repeated ? QString(typed_.front()) : typed_;
  // A single letter, or a repeat of one letter, starts one row past the current row; a longer
  // prefix starts at the current row, so typing "b" then "o" can stay on "boxes".
  const int from = currentRow() + (typed_.size() == 1 || repeated ? 1 : 0);
  for (int k = 0; k < count(); ++k) {
    // Wraps both ways: with no current row, from may be -1, and ((-1 % n) + n) % n is n - 1, the
    // last row.
    const int row = ((from + k) % count() + count()) % count();
    // trimmed() drops the indentation, so an indented "  docs" matches "d".
    if (item(row)->text().trimmed().startsWith(prefix, Qt::CaseInsensitive)) {
      setCurrentRow(row);
      scrollToItem(item(row));
      return;
    }
  }
}

// ------------------------------------------------------------ files

FileList::FileList(Matching matching, QWidget* parent) : QListWidget(parent), matching_(matching) {
  // Only the item's text, the bare file name, is emitted, not its path.
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit fileDoubleClicked(item->text()); });
}

void FileList::keyPressEvent(QKeyEvent* e) {
  if (!isReturnKey(*e) || !currentItem()) {
    QListWidget::keyPressEvent(e);
    return;
  }
  e->accept();
  QListWidgetItem* item = currentItem();
  // Selecting the item is what makes fileName() return it, since fileName() ignores a current row
  // that is not selected.
  item->setSelected(true);
  emit fileDoubleClicked(item->text());
}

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
  return item && item->isSelected() ? item->text() : QString();
}

void FileList::refresh() {
  clear();
  // An empty folder leaves the list empty rather than reading QDir's default folder.
  if (folder_.isEmpty()) return;
  QDir d(folder_);
  d.setFilter(QDir::Files);
  d.setSorting(QDir::Name | QDir::IgnoreCase);
  if (matching_ == Matching::NameFilters) {
    // Without QDir::CaseSensitive the name filters ignore case.
    d.setNameFilters(pattern_.split(';', Qt::SkipEmptyParts));
    addItems(d.entryList());
    return;
  }
  // "*.prn" gives the ending ".prn"; "*.*" and any pattern not starting "*." give an empty ending,
  // which lets every file through.
  const QString ending = pattern_.startsWith("*.") && pattern_ != "*.*" ? pattern_.mid(1) : QString();
  for (const QString& f : d.entryList())
    if (ending.isEmpty() || f.endsWith(ending, Qt::CaseInsensitive)) addItem(f);
}

// ------------------------------------------------------------ open windows

void OpenFileControls::nameOpenFileControls(QWidget* window) {
  Drive1->setObjectName("Drive1");
  Dir1->setObjectName("Dir1");
  File1->setObjectName("File1");
  // The label and buttons are created only after the three lists, which must already exist here.
  lblPattern = new QLabel(window);
  lblPattern->setObjectName("lblPattern");
  cmdOpen = new QPushButton("Open", window);
  cmdOpen->setObjectName("cmdOpen");
  cmdCancel = new QPushButton("Cancel", window);
  cmdCancel->setObjectName("cmdCancel");
}

void OpenFileControls::showPattern(const QString& pattern) {
  File1->setPattern(pattern);
  lblPattern->setText("Files of type " + pattern);
}

}  // namespace kw
