// "Create Folder": makes one or more nested folders below a base folder and
// points the caller's folder list at the deepest one made. There is one at a
// time: each Show below brings the open one forward instead of making another.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

#include "create/FolderWidgets.h"
#include "create/FormSupport.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmCreateFolder : public QDialog {
  Q_OBJECT
 public:
  explicit frmCreateFolder(creation::DialogHost host, QWidget* parent = nullptr);

  // Shows the dialog and returns at once, as a pseudo-modal dialog; above a
  // modal caller (the Set Folder dialog) it is shown modally so that the
  // user can work in it.
  static void ShowCreateFolder(const creation::DialogHost& host, const std::string& baseFolder,
                               creation::FolderList* callerList);

  // Shows the dialog modally and answers the deepest folder made, or an
  // empty text when the user cancelled; for callers whose folder list is of
  // another kind (the Save File As dialog).
  static QString createFolderBelow(const creation::DialogHost& host, QWidget* parent,
                                   const QString& baseFolder);
  // Shows the dialog pseudo-modal above a pseudo-modal caller (the Save File
  // As window) and returns at once; made hears of the deepest folder made.
  static frmCreateFolder* showCreateFolderBelow(const creation::DialogHost& host, QWidget* parent,
                                                const QString& baseFolder,
                                                std::function<void(const QString&)> made);

  // What the call stores before the window shows.
  void load(const std::string& baseFolder, creation::FolderList* callerList);
  // The same for a caller told of the deepest folder made by a callback.
  void load(const std::string& baseFolder, std::function<void(const QString&)> onCreated);
  const std::string& baseFolder() const { return base_; }

  QLabel* lblCreateIn;
  QLineEdit* txtCreate;
  QPushButton* cmdCreate;
  QPushButton* cmdCancel;

 private:
  void create();
  creation::DialogHost host_;
  std::string base_;
  std::function<bool(const QString&)> created_;   // false: the caller's list is gone
};
