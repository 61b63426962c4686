// "Set Folder": the user picks an existing folder, whose path goes into a
// text box of the calling window.
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

#include "create/FolderWidgets.h"
#include "create/FormSupport.h"

class QLineEdit;
class QPushButton;

class frmSetFolder : public QDialog {
  Q_OBJECT
 public:
  explicit frmSetFolder(creation::DialogHost host, QWidget* parent = nullptr);

  // Shows the dialog modally; "Set Folder" writes the folder opened in its
  // list into target, "Cancel" leaves target as it was.
  static void ShowSetFolder(const creation::DialogHost& host, QLineEdit* target,
                            const std::string& startFolder);

  // What the call stores before the window shows: the target and the folder
  // the list opens at.
  void load(QLineEdit* target, const std::string& startFolder);

  creation::DriveList* Drive1;
  creation::FolderList* Dir1;
  QPushButton* cmdSetFolder;
  QPushButton* cmdCreateFolder;
  QPushButton* cmdCancel;

 private:
  creation::DialogHost host_;
  QPointer<QLineEdit> target_;
};
