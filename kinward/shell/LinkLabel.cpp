/*
 * A label that acts like a button: focused by Tab or click, it runs onClick, then emits clicked(),
 * on a left release over it or an unrepeated Return, Enter or Space, and paints the shared focus
 * frame over itself while focused.
 */
#include "shell/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/KeyConventions.h"

namespace kw {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Tab reaches it, and a click gives it the focus as a button's does.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void LinkLabel::showAsLink() {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 255));
  setPalette(p);
}

void LinkLabel::activate() {
  if (!isEnabled()) return;
  if (onClick) onClick();
  emit clicked();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside its rect, after a press dragged away, does nothing, as with a button.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    e->accept();
    activate();
    return;
  }
  QLabel::mouseReleaseEvent(e);
}

void LinkLabel::keyPressEvent(QKeyEvent* e) {
  // Space counts only bare or with the keypad flag alone; an auto-repeated press is ignored, so a
  // held key acts once.
  const bool space = e->key() == Qt::Key_Space && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if ((space || isReturnKey(*e)) && !e->isAutoRepeat()) {
    e->accept();
    activate();
    return;
  }
  QLabel::keyPressEvent(e);
}

void LinkLabel::paintEvent(QPaintEvent* e) {
  QLabel::paintEvent(e);
  if (!hasFocus()) return;
  QPainter p(this);
  drawFocusFrame(p, rect(), palette());
}

LinkLabel* namedLink(const char* name, const QString& text, std::function<void()> click, QWidget* parent) {
  auto* l = new LinkLabel(text, parent);
  l->setObjectName(name);
  l->showAsLink();
  l->onClick = std::move(click);
  return l;
}

void drawFocusFrame(QPainter& painter, const QRect& r, const QPalette& palette) {
  painter.save();
  QPen pen(palette.color(QPalette::WindowText), 2);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Inset by one pixel so the two-pixel pen stays inside r.
  painter.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
  painter.restore();
}

}  // namespace kw
