#include "create/frmWait.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>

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
  resize(420, 110);
}

void frmWait::place(MDIForm1& main) {
  QWidget* frame = this;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) frame = sub;
  // Wide enough for the text in three lines, and tall enough for the whole
  // of it at that width.
  constexpr int kWidth = 420;
  const QMargins m = layout()->contentsMargins();
  const int textHeight = Label1->heightForWidth(kWidth - m.left() - m.right());
  const int wanted = std::max(textHeight, Label1->sizeHint().height()) + m.top() + m.bottom() + 8;
  const QSize border = frame->size() - size();
  resize(kWidth, wanted);
  frame->resize(QSize(kWidth, wanted) + border);
  // Across the client area (the tool bar may not be laid out yet), and above
  // its middle: the set-up's messages are centred on the main window and
  // must not hide the text.
  const QWidget* client = main.mdiArea()->viewport();
  const int left = (client->width() - frame->width()) / 2;
  const int top = client->height() / 2 - frame->height() - 90;
  frame->move(std::max(left, 0), std::max(top, 8));
}
