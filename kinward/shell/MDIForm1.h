// The main window: an MDI frame that holds every view of the program.
#pragma once

#include <QMainWindow>

class QMdiArea;

class MDIForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit MDIForm1(QWidget* parent = nullptr);
  QMdiArea* mdiArea() const { return mdi_; }

 private:
  QMdiArea* mdi_;
};
