// "Kinward - Updates", the update check's result window: says whether a newer
// version exists and, on request, downloads the installation archive into
// the install folder. The archive is neither unpacked nor run.
#pragma once

#include <QDialog>

#include "update/UpdateCheck.h"

class QLabel;
class QPushButton;

class frmUpdate : public QDialog {
  Q_OBJECT
 public:
  explicit frmUpdate(update::Settings settings, QWidget* parent = nullptr);

  // -1: no answer; 0: up to date; otherwise the newer version. Sets the
  // window up for that result.
  void setNewVersion(float v);
  float newVersion = 0;

  // Update Now and the web address both run it.
  void download();

  QLabel* Label1;                 // where updates can be looked for
  QLabel* lblLink;                // the web address; a click downloads
  QLabel* lblUpdate;              // the result, then the download's progress
  QPushButton* SSUpdate;          // "Update Now"
  QPushButton* SSClose;           // "Update Later"
  QPushButton* SSCloseNoUpdate;   // "Close"
  QPushButton* SSCancel;          // "Cancel", during the download
  update::Transfer* Inet1;

 protected:
  void reject() override;

 private:
  update::Settings settings_;
  bool downloading_ = false;
};
