#include "create/frmWait.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "shell/MDIForm1.h"

frmWait::frmWait(QWidget* parent) : QWidget(parent) {
  setObjectName("frmWait");
  setWindowTitle("Please Wait...");
  Label1 = new QLabel("Please be patient while initial calculations are carried out...", this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  resize(360, 110);
}

void frmWait::place() {
  MDIForm1* main = MDIForm1::instance();
  if (!main) return;
  QWidget* frame = this;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) frame = sub;
  const int left = (main->picToolBar->width() - frame->width()) / 2;
  const int top = (main->picStatus->y() - main->picToolBar->height() - frame->height()) / 2;
  frame->move(std::max(left, 0), std::max(top, 0));
}
