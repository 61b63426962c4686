// The start screen: a borderless child of the main window's client area with
// the program's version and a column of large buttons, met after start-up
// before any project is open.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class frmIntro : public QWidget {
  Q_OBJECT
 public:
  explicit frmIntro(QWidget* parent = nullptr);

  QLabel* Image1;
  QFrame* SSPanel1;
  QLabel* lblVersion;
  QFrame* SSPanel3;
  QPushButton* ssCreateNew;
  QPushButton* ssOpen;
  QPushButton* ssAbout;
  QPushButton* ssWizard;
  QPushButton* ssQuit;
  QFrame* SSPanel4;
  QLabel* Label7;
  QPushButton* SSCommand1;

 private:
  void unload();
};
