/*
 * Builds the shared Open File window and chains its lists. A drive choice moves the folder list to
 * that drive's remembered folder. A folder change sets the drive box quietly, notes the folder,
 * refreshes the file list and calls the folderChanged hook. Call prepare before showing;
 * openAction writes the path and returns to the caller.
 */
#include "create/FileOpenBase.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace creation {

FileOpenBase::FileOpenBase(DialogHost host, const char* objectName, QWidget* parent)
    : QDialog(parent), host_(std::move(host)) {
  setObjectName(objectName);
  setWindowTitle("Open File");
  // The window deletes itself once closed, so callers must not keep a plain pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  makeOpenFileControls<DriveList, FolderList, FileList>(this);
  // Neither button becomes the default when it takes focus.
  cmdOpen->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);

  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(Drive1);
  left->addWidget(Dir1, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(File1, 1);
  right->addWidget(lblPattern);
  lists->addLayout(left, 1);
  lists->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOpen);
  buttons->addWidget(cmdCancel);
  extra_ = new QVBoxLayout;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(extra_);
  layout->addLayout(buttons);
  resize(520, 360);

  connect(Drive1, &QComboBox::currentTextChanged, this,
          [this] { Dir1->setPath(Drive1->currentFolder()); });
  connect(Dir1, &kw::FolderList::pathChanged, this, [this](const QString& f) {
    {
      // The drive box names the drive of the folder shown; choosing it here
      // must not send the list back to the drive's last folder.
      const QSignalBlocker quiet(Drive1);
      Drive1->setDriveOf(f);
    }
    Drive1->noteFolder(f);
    File1->setFolder(f);
    folderChanged();
  });
  connect(File1, &kw::FileList::fileDoubleClicked, this, [this] { openAction(); });
  connect(cmdOpen, &QPushButton::clicked, this, [this] { openAction(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void FileOpenBase::prepare(QWidget* caller, QLineEdit* target, const QString& pattern) {
  caller_ = caller;
  target_ = target;
  showPattern(pattern);
  // A folder already shown is kept; otherwise the host's start folder.
  if (Dir1->path().isEmpty()) Dir1->setPath(QString::fromStdString(host_.startFolder()));
}

void FileOpenBase::openAction() {
  QString name = File1->fileName();
  if (name.isEmpty()) {
    // With nothing selected the window stays open.
    host_.messagesOrBoxes().show(kSelectFile);
    return;
  }
  if (target_) target_->setText(Dir1->path() + "/" + name);
  // Copied to a local before close, which sets the window's own deletion going.
  QPointer<QWidget> caller = caller_;
  close();
  if (caller) {
    caller->show();
    caller->raise();
    caller->activateWindow();
  }
}

}  // namespace creation
