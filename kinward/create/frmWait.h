// "Please Wait...": a small window in the main window's client area, shown
// while a project is set up (and by the genetics workspace's selection step).
#pragma once

#include <QWidget>

class MDIForm1;
class QLabel;

class frmWait : public QWidget {
  Q_OBJECT
 public:
  explicit frmWait(QWidget* parent = nullptr);
  QLabel* Label1;

  // Centres the window between the main window's tool bar and status strip.
  void place(MDIForm1& main);
};
