// The start screen: a borderless child of the main window's client area with
// the program's version and a column of large buttons, met after start-up
// before any project is open.
#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class MDIForm1;

class frmIntro : public QWidget {
  Q_OBJECT
 public:
  // main: the window whose client area shows the start screen and whose
  // commands its buttons run; null in a test of the screen alone.
  explicit frmIntro(MDIForm1* main = nullptr, QWidget* parent = nullptr);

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

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QPointer<MDIForm1> main_;
  void unload();
};
