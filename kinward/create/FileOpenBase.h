// What the two "Open File" windows share: the chained drive, folder and file
// lists, the pattern label and the open action, which writes the chosen
// file's path into a text box of the calling window.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "create/FolderWidgets.h"
#include "create/FormSupport.h"

class QLineEdit;
class QVBoxLayout;

namespace creation {

inline const char* const kSelectFile = "Please select a file or click Cancel!";

class FileOpenBase : public QDialog, public kw::OpenFileControls {
  Q_OBJECT
 public:
  // The steps of the call before the window shows: the caller and its text
  // box, the file list's pattern and the label naming it. The folder list
  // starts at the open project's folder.
  void prepare(QWidget* caller, QLineEdit* target, const QString& pattern);

 protected:
  FileOpenBase(DialogHost host, const char* objectName, QWidget* parent);
  const DialogHost& dialogHost() const { return host_; }
  // Room for a window's own controls, between the lists and the buttons.
  QVBoxLayout* extraArea() const { return extra_; }
  virtual void folderChanged() {}
  void openAction();

 private:
  DialogHost host_;
  QPointer<QWidget> caller_;
  QPointer<QLineEdit> target_;
  QVBoxLayout* extra_;
};

}  // namespace creation
