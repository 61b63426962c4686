#include "shell/KeyboardUse.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOption>

namespace kw {

QString withMnemonic(const QString& caption, QString& taken) {
  for (int i = 0; i < caption.size(); ++i) {
    const QChar c = caption.at(i).toLower();
    if (!c.isLetter() || taken.contains(c)) continue;
    taken += c;
    return caption.left(i) + '&' + caption.mid(i);
  }
  return caption;
}

void openFirstMenuOnF10(QMenuBar* bar, QWidget* window) {
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  f10->setObjectName("menuBarKey");
  QObject::connect(f10, &QShortcut::activated, bar, [bar] {
    for (QAction* a : bar->actions())
      if (a->isVisible() && a->isEnabled() && a->menu()) {
        bar->setActiveAction(a);
        return;
      }
  });
}

namespace {

// The application's style with a focus frame of two pixels in the text
// colour, drawn whenever the control has the focus (round a list's current
// line): the style's own mark on a command button is a faint line of the
// highlight colour, and elsewhere it shows only after a key has moved the
// focus, so the control a window gives the focus as it opens wore none.
class PlainFocusStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus))
      drawFrame(subElementRect(SE_PushButtonFocusRect, option, widget), option->palette, painter);
  }
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect)
      drawFrame(option->rect, option->palette, painter);
    else
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

 private:
  static void drawFrame(const QRect& r, const QPalette& palette, QPainter* painter) {
    painter->save();
    QPen pen(palette.color(QPalette::WindowText), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    painter->restore();
  }
};

QStyle* plainFocusStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new PlainFocusStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

void markFocusPlainly(QWidget* w) {
  // A widget's style is its own: the controls inside take it one by one.
  QList<QWidget*> controls = w->findChildren<QWidget*>();
  controls.prepend(w);
  for (QWidget* c : controls)
    if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QAbstractItemView*>(c)) c->setStyle(plainFocusStyle());
}

void handKeyboardOn(const QWidget* leaving, QWidget* heir) {
  if (!leaving || !leaving->isActiveWindow()) return;
  if (!heir && leaving->parentWidget()) heir = leaving->parentWidget()->window();
  if (heir && heir != leaving->window() && heir->isVisible()) heir->activateWindow();
}

}  // namespace kw
