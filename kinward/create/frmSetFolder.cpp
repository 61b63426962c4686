/*
 * Builds the Set Folder dialog: a drive box above a folder list, with Set Folder, Create Folder
 * and Cancel. The drive box and the folder list follow each other. A drive choice opens that
 * drive's noted folder, and a folder change selects its drive without echoing back, then notes the
 * folder for that drive. load must run before the window shows, since it stores the target and
 * pushes the window on the dialog host. ShowSetFolder does both and runs the dialog modally.
 */
#include "create/frmSetFolder.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "create/frmCreateFolder.h"

frmSetFolder::frmSetFolder(creation::DialogHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)) {
  setObjectName("frmSetFolder");
  setWindowTitle("Set Folder");
  setAttribute(Qt::WA_DeleteOnClose);
  Drive1 = new creation::DriveList(this);
  Drive1->setObjectName("Drive1");
  Dir1 = new creation::FolderList(this);
  Dir1->setObjectName("Dir1");
  cmdSetFolder = new QPushButton("Set Folder", this);
  cmdSetFolder->setObjectName("cmdSetFolder");
  cmdCreateFolder = new QPushButton("Create Folder", this);
  cmdCreateFolder->setObjectName("cmdCreateFolder");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdSetFolder->setAutoDefault(false);
  cmdCreateFolder->setAutoDefault(false);
  // No button is auto-default, so Enter does not set, create or cancel by itself.
  cmdCancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSetFolder);
  buttons->addWidget(cmdCreateFolder);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Drive1);
  layout->addWidget(Dir1, 1);
  layout->addLayout(buttons);
  resize(360, 320);

  // Choosing a drive opens the folder that the drive list gives for it, which is the one
  // noteFolder below last recorded.
  connect(Drive1, &QComboBox::currentTextChanged, this,
          [this] { Dir1->setPath(Drive1->currentFolder()); });
  connect(Dir1, &creation::FolderList::pathChanged, this, [this](const QString& f) {
    {
      // The drive box names the drive of the folder shown; choosing it here
      // must not send the list back to the drive's last folder.
      const QSignalBlocker quiet(Drive1);
      Drive1->setDriveOf(f);
    }
    // Done after the blocker ends, so the folder is remembered as this drive's last one for the
    // next drive choice.
    Drive1->noteFolder(f);
  });
  connect(cmdSetFolder, &QPushButton::clicked, this, [this] {
    // target_ is a QPointer, so if the box was destroyed while the dialog was open it reads null
    // and nothing is written.
    if (target_) target_->setText(Dir1->path());
    close();
  });
  connect(cmdCreateFolder, &QPushButton::clicked, this,
          [this] { frmCreateFolder::ShowCreateFolder(host_, Dir1->path().toStdString(), Dir1); });
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmSetFolder::load(QLineEdit* target, const std::string& startFolder) {
  target_ = target;
  // The target is stored before the push, so it is in place before the window can be used.
  host_.push(this);
  // Only the folder list moves to the start folder, not the drive list.
  Dir1->setPath(QString::fromStdString(startFolder));
}

void frmSetFolder::ShowSetFolder(const creation::DialogHost& host, QLineEdit* target,
                                 const std::string& startFolder) {
  // Parented to the target's top-level window so the dialog belongs to the caller; with no target
  // it has no parent, and Set Folder only closes it.
  auto* w = new frmSetFolder(host, target ? target->window() : nullptr);
  w->load(target, startFolder);
  // exec returns once the dialog closes; WA_DeleteOnClose then deletes it, so w is not touched
  // afterwards.
  w->exec();
}
