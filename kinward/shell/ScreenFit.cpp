#include "shell/ScreenFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace kw {

QRect fittedFrame(const QRect& frame, const QSize& least, const QMargins& border, const QRect& area) {
  const QSize leastFrame = least.expandedTo(QSize(0, 0)).grownBy(border);
  const QSize size = frame.size().boundedTo(area.size()).expandedTo(leastFrame);
  const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.left() + area.width() - size.width()));
  const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.top() + area.height() - size.height()));
  return {QPoint(x, y), size};
}

QRect availableArea(const QWidget* window) {
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void fitIntoScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  const QRect area = availableArea(window);
  if (area.isEmpty()) return;
  // A window not yet shown has no border yet: its own size is what counts.
  const QRect frame = window->frameGeometry();
  const QMargins border = frameBorder(window);
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  const QRect fitted = fittedFrame(frame, least, border, area);
  if (fitted.size() != frame.size()) window->resize(fitted.size().shrunkBy(border));
  if (fitted.topLeft() != frame.topLeft()) window->move(fitted.topLeft());
}

QMargins frameBorder(const QWidget* window) {
  const QRect inner = window->geometry();
  const QRect frame = window->frameGeometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

void refitWhenTheScreenChanges(QWidget* window) {
  const auto watch = [window](QScreen* screen) {
    const auto refit = [window, screen] {
      if (window->isVisible() && window->screen() == screen &&
          !availableArea(window).contains(window->frameGeometry()))
        fitIntoScreen(window);
    };
    QObject::connect(screen, &QScreen::geometryChanged, window, refit);
    QObject::connect(screen, &QScreen::availableGeometryChanged, window, refit);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(qApp, &QGuiApplication::screenAdded, window, watch);
}

void bringIntoSight(QMdiArea* area, const QWidget* w) {
  if (!area || !w) return;
  const QRect view = area->viewport()->rect();
  const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
  // A control larger than the view whose top left corner is in it is in
  // sight as it stands: a view shown with the keys on its wide tab strip
  // stays at its top left.
  const auto shift = [](int lo, int hi, int viewLo, int viewHi) {
    if (hi - lo > viewHi - viewLo) return lo < viewLo || lo > viewHi ? lo - viewLo : 0;
    if (lo < viewLo) return lo - viewLo;
    return hi > viewHi ? hi - viewHi : 0;
  };
  const int dx = shift(r.left(), r.right(), view.left(), view.right());
  const int dy = shift(r.top(), r.bottom(), view.top(), view.bottom());
  if (dx) area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
  if (dy) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
}

void followFocus(QMdiArea* area) {
  const auto frameOf = [](QWidget* w) -> QMdiSubWindow* {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
    return nullptr;
  };
  QObject::connect(qApp, &QApplication::focusChanged, area, [area, frameOf](QWidget* old, QWidget* now) {
    if (!now || QApplication::mouseButtons() != Qt::NoButton) return;
    QMdiSubWindow* sub = frameOf(now);
    if (!sub || sub->mdiArea() != area) return;
    // Only a move within one window: the focus a window takes as it is
    // shown or activated (a view switch) came before the window was placed,
    // and following it scrolled the area away from the view's top left.
    if (frameOf(old) != sub) return;
    bringIntoSight(area, now);
  });
}

BodyScrollArea::BodyScrollArea(QWidget* parent) : QScrollArea(parent) {
  setObjectName("scrollBody");
  // No stop of its own in the Tab order, where it has nothing to show as
  // having the focus: Tab goes through its controls, and it scrolls to the
  // one that takes the focus.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Tab alone scrolled there: the arrow keys that move through a group of
  // options, and a window that gives a control the focus, left it out of
  // sight on a short screen.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && widget() && widget()->isAncestorOf(now)) ensureWidgetVisible(now, 4, 4);
  });
}

QSize BodyScrollArea::sizeHint() const {
  const QWidget* body = widget();
  if (!body) return QScrollArea::sizeHint();
  const int f = 2 * frameWidth();
  return body->sizeHint().expandedTo(body->minimumSizeHint()) + QSize(f, f);
}

QSize BodyScrollArea::minimumSizeHint() const {
  const QWidget* body = widget();
  if (!body) return QScrollArea::minimumSizeHint();
  // As wide as the controls need beside a vertical scroll bar, so that a
  // short screen scrolls one way only; a few lines high.
  const int f = 2 * frameWidth();
  const QSize least = body->minimumSizeHint();
  const int lines = 6 * fontMetrics().lineSpacing();
  return {least.width() + verticalScrollBar()->sizeHint().width() + f, std::min(least.height(), lines) + f};
}

QBoxLayout* scrollingBody(QWidget* window, QLayout* body, QLayout* buttons) {
  auto* content = new QWidget;
  content->setObjectName("scrollBodyContents");
  body->setContentsMargins(0, 0, 0, 0);
  content->setLayout(body);
  auto* area = new BodyScrollArea(window);
  area->setWidget(content);
  auto* column = new QVBoxLayout(window);
  column->addWidget(area, 1);
  column->addLayout(buttons);
  // Its whole design where the screen holds it: Qt would open a window that
  // can shrink at two thirds of the screen at most.
  window->resize(window->sizeHint());
  return column;
}

}  // namespace kw
