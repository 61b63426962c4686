// The about box: the program's name, version, build date and how to cite it.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* lblVersion;
  QLabel* lblDate;
  QLabel* Label2;
  QPlainTextEdit* txtCite;
  QPushButton* SSCommand1;

  // However the box goes (Close, Escape, its close box).
  void done(int result) override;
};
