#include "pairing/frmMatingInfo.h"

#include <QCursor>
#include <algorithm>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/KeyConventions.h"
#include "shell/NamedLabel.h"
#include "shell/SingleByteText.h"

namespace pairing {

namespace {

QPointer<frmMatingInfo> shown;

}  // namespace

frmMatingInfo::frmMatingInfo(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("frmMatingInfo");
  setWindowTitle("Info For Animal 788");
  setAttribute(Qt::WA_DeleteOnClose);
  // The window itself takes the keys: its labels take none.
  setFocusPolicy(Qt::StrongFocus);
  auto* v = new QVBoxLayout(this);
  lblInfo = kw::namedLabel("lblInfo", "", this);
  lblInfo2 = kw::namedLabel("lblInfo2", "", this);
  lblInfo3 = kw::namedLabel("lblInfo3", "", this);
  Label1 = kw::namedLabel("Label1", kMatingInfoHint, this);
  Label1->setAlignment(Qt::AlignCenter);
  for (QLabel* l : {lblInfo, lblInfo2, lblInfo3, Label1}) v->addWidget(l);
}

frmMatingInfo* frmMatingInfo::showInfo(const MatingInfoText& text, QWidget* owner, std::optional<QPoint> near) {
  // One that is closing (it lost the focus to the double-click) is not reused.
  if (!shown || !shown->isVisible()) {
    shown = new frmMatingInfo(owner ? owner->window() : nullptr);
    shown->move(near.value_or(QCursor::pos()) + QPoint(12, 12));
  }
  frmMatingInfo* w = shown;
  w->owner_ = owner;
  w->setWindowTitle(kw::singleByteText(text.caption));
  w->lblInfo->setText(kw::singleByteText(text.line1));
  w->lblInfo2->setText(kw::singleByteText(text.line2));
  w->lblInfo3->clear();
  w->adjustSize();
  // Whole on the screen, near where the animal was double-clicked.
  if (QScreen* screen = QGuiApplication::screenAt(w->pos())) {
    const QRect room = screen->availableGeometry();
    w->move(std::clamp(w->x(), room.left(), std::max(room.left(), room.right() - w->width())),
            std::clamp(w->y(), room.top(), std::max(room.top(), room.bottom() - w->height())));
  }
  w->show();
  w->raise();
  w->activateWindow();
  w->setFocus(Qt::ActiveWindowFocusReason);
  return w;
}

void frmMatingInfo::mousePressEvent(QMouseEvent* event) {
  (void)event;
  close();
}

// Any key closes it, as a click does; Escape comes as the window's close.
// A key still held from the one that opened it, or a modifier alone, does not.
bool frmMatingInfo::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_AltGr:
      case Qt::Key_Meta:
        break;
      default:
        if (!key->isAutoRepeat()) close();
    }
    return true;
  }
  return QWidget::event(event);
}

void frmMatingInfo::closeEvent(QCloseEvent* event) {
  // Where the keeper did not click elsewhere, the list it came from takes the
  // keyboard back, also without a window manager to hand it on.
  if (owner_ && isActiveWindow()) {
    kw::handKeyboardOn(this, owner_);
    owner_->setFocus(Qt::ActiveWindowFocusReason);
  }
  QWidget::closeEvent(event);
}

void frmMatingInfo::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) wasActive_ = true;
    else if (wasActive_) close();
  }
  QWidget::changeEvent(event);
}

}  // namespace pairing
