/*
 * Implements the dialog that makes nested folders below a base folder and passes the deepest one
 * made to its caller. Each static entry point first brings an already open dialog forward;
 * otherwise it builds a new one, loads it with the base folder and a created_ callback, and shows
 * it modally or not. create() makes the folders and closes the window only when the callback
 * accepts the result. The callback either points a folder list at the folder or forwards it to a
 * caller's function.
 */
#include "create/frmCreateFolder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "create/FileDialogsModel.h"
#include "shell/PseudoModal.h"

frmCreateFolder::frmCreateFolder(creation::DialogHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)) {
  setObjectName("frmCreateFolder");
  setWindowTitle("Create Folder");
  // The dialog deletes itself when closed, so no entry point frees it.
  setAttribute(Qt::WA_DeleteOnClose);
  lblCreateIn = new QLabel(this);
  lblCreateIn->setObjectName("lblCreateIn");
  lblCreateIn->setWordWrap(true);
  txtCreate = new QLineEdit(this);
  txtCreate->setObjectName("txtCreate");
  cmdCreate = new QPushButton("Create", this);
  cmdCreate->setObjectName("cmdCreate");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdCreate);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblCreateIn);
  layout->addWidget(txtCreate);
  layout->addLayout(buttons);
  resize(360, 120);

  connect(cmdCreate, &QPushButton::clicked, this, &frmCreateFolder::create);
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmCreateFolder::load(const std::string& baseFolder, creation::FolderList* callerList) {
  // The caller's list may be destroyed while the dialog is open. The QPointer then reads null, the
  // callback answers false and create() shows the failure message instead of touching the list.
  QPointer<creation::FolderList> list = callerList;
  // The callback overload pushes the dialog on the host and sets the label; its empty callback is
  // replaced just below.
  load(baseFolder, std::function<void(const QString&)>());
  created_ = [list](const QString& deepest) {
    if (!list) return false;
    list->setPath(deepest);
    list->refresh();
    return true;
  };
}

void frmCreateFolder::load(const std::string& baseFolder,
                           std::function<void(const QString&)> onCreated) {
  host_.push(this);
  base_ = baseFolder;
  created_ = [onCreated](const QString& deepest) {
    if (onCreated) onCreated(deepest);
    return true;
  };
  lblCreateIn->setText(QString::fromStdString("Create folder in " + baseFolder));
}

void frmCreateFolder::create() {
  // Levels made before a failure stay, and the base follows them: a further
  // click makes the name typed then below the deepest one.
  bool ok = creation::createFolderLevels(base_, txtCreate->text().toStdString());
  // The dialog closes only when the folders were made and the callback accepted them. Otherwise
  // the message shows and the dialog stays open for another try. A dialog whose load was never
  // called has no callback and always reports failure.
  if (ok && created_ && created_(QString::fromStdString(base_))) {
    close();
    return;
  }
  host_.messagesOrBoxes().show(creation::kCreateFolderFailed);
}

QString frmCreateFolder::createFolderBelow(const creation::DialogHost& host, QWidget* parent,
                                           const QString& baseFolder) {
  QString made;
  if (bringOpenDialogForward<frmCreateFolder>()) return made;
  auto* w = new frmCreateFolder(host, parent);
  // exec() blocks until the dialog closes, so the lambda writes into the local made before it is
  // returned; Cancel leaves it empty.
  w->load(baseFolder.toStdString(), [&made](const QString& deepest) { made = deepest; });
  w->exec();
  return made;
}

frmCreateFolder* frmCreateFolder::showCreateFolderBelow(const creation::DialogHost& host,
                                                       QWidget* parent, const QString& baseFolder,
                                                       std::function<void(const QString&)> made) {
  // When a dialog is already open it is returned with its own callback, and the made passed here
  // is never called.
  if (frmCreateFolder* open = bringOpenDialogForward<frmCreateFolder>()) return open;
  auto* w = new frmCreateFolder(host, parent);
  w->load(baseFolder.toStdString(), std::move(made));
  w->show();
  return w;
}

void frmCreateFolder::ShowCreateFolder(const creation::DialogHost& host, const std::string& baseFolder,
                                       creation::FolderList* callerList) {
  if (bringOpenDialogForward<frmCreateFolder>()) return;
  QWidget* modal = QApplication::activeModalWidget();
  // With a modal window active the dialog is parented on it so it stays above it; otherwise it
  // uses the list's window, or no parent.
  auto* w = new frmCreateFolder(host, modal ? modal : (callerList ? callerList->window() : nullptr));
  w->load(baseFolder, callerList);
  if (modal) {
    w->exec();
  } else {
    w->show();
  }
}
