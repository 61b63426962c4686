#include "MDIForm1.h"

#include <QMdiArea>

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
  setObjectName("MDIForm1");
  setWindowTitle("Kinward");
  mdi_->setObjectName("mdiArea");
  setCentralWidget(mdi_);
  resize(1024, 720);
}
