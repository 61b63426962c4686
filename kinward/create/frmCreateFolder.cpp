#include "create/frmCreateFolder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "create/FileDialogsModel.h"
#include "create/FormSupport.h"

frmCreateFolder::frmCreateFolder(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCreateFolder");
  setWindowTitle("Create Folder");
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
  creation::pushDialog(this);
  base_ = baseFolder;
  list_ = callerList;
  lblCreateIn->setText(QString::fromStdString("Create folder in " + baseFolder));
}

void frmCreateFolder::create() {
  // Levels made before a failure stay, and the base follows them: a further
  // click makes the name typed then below the deepest one.
  bool ok = creation::createFolderLevels(base_, txtCreate->text().toStdString());
  if (ok && list_) {
    list_->setPath(QString::fromStdString(base_));
    list_->refresh();
    close();
    return;
  }
  creation::formMessages().show(creation::kCreateFolderFailed);
}

void frmCreateFolder::ShowCreateFolder(const std::string& baseFolder,
                                       creation::FolderList* callerList) {
  QWidget* modal = QApplication::activeModalWidget();
  auto* w = new frmCreateFolder(modal ? modal : (callerList ? callerList->window() : nullptr));
  w->load(baseFolder, callerList);
  if (modal) {
    w->exec();
  } else {
    w->show();
  }
}
