// "Open File": the plain chooser of one input file, shown modally.
#pragma once

#include "create/FileOpenBase.h"

class frmFileOpen : public creation::FileOpenBase {
  Q_OBJECT
 public:
  explicit frmFileOpen(creation::DialogHost host, QWidget* parent = nullptr);
  // Returns when the window has closed; an opened file's path is then in target.
  static void ShowFileOpen(const creation::DialogHost& host, QWidget* caller, QLineEdit* target,
                           const QString& pattern);
};
