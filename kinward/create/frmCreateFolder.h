// "Create Folder": makes one or more nested folders below a base folder and
// points the caller's folder list at the deepest one made.
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

#include "create/FolderWidgets.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmCreateFolder : public QDialog {
  Q_OBJECT
 public:
  explicit frmCreateFolder(QWidget* parent = nullptr);

  // Shows the dialog and returns at once, as a pseudo-modal dialog; above a
  // modal caller (the Set Folder dialog) it is shown modally so that the
  // user can work in it.
  static void ShowCreateFolder(const std::string& baseFolder, creation::FolderList* callerList);

  // What the call stores before the window shows.
  void load(const std::string& baseFolder, creation::FolderList* callerList);
  const std::string& baseFolder() const { return base_; }

  QLabel* lblCreateIn;
  QLineEdit* txtCreate;
  QPushButton* cmdCreate;
  QPushButton* cmdCancel;

 private:
  void create();
  std::string base_;
  QPointer<creation::FolderList> list_;
};
