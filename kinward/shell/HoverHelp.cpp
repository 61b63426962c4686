#include "HoverHelp.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

namespace {
const char* const kTextProperty = "kwHoverHelp";
const char* const kHintsProperty = "kwHoverHints";

// text and as many of hints, in order, as the line shows whole.
QString withHintsThatFit(const QLabel* line, QString text, const QStringList& hints) {
  if (!line) return text;
  const QFontMetrics fm = line->fontMetrics();
  const int room = line->contentsRect().width();
  for (const QString& hint : hints) {
    if (fm.horizontalAdvance(text + hint) > room) break;
    text += hint;
  }
  return text;
}
}  // namespace

HoverHelp& HoverHelp::instance() {
  static HoverHelp h;
  return h;
}

void HoverHelp::setLine(QLabel* line) { line_ = line; }
QLabel* HoverHelp::line() { return line_; }

void HoverHelp::show(const QString& text) {
  if (line_ && line_->text() != text) line_->setText(text);
}

namespace {
void watch(QWidget* w, const QString& text, QObject* filter) {
  w->setProperty(kTextProperty, text);
  // Moves without a button reach only widgets that track the mouse; a child
  // that does not track passes them on to its tracking parent.
  w->setMouseTracking(true);
  w->installEventFilter(filter);
}
}  // namespace

void HoverHelp::attach(QWidget* w, const QString& text) {
  watch(w, text, &instance());
  // A move over the control must not travel on to its background, which
  // would put the default text straight back.
  w->setAttribute(Qt::WA_NoMousePropagation, true);
}

void HoverHelp::attach(QWidget* w, const QString& text, const QStringList& hints) {
  attach(w, text);
  w->setProperty(kHintsProperty, hints);
}

void HoverHelp::attachBackground(QWidget* w) { watch(w, kDefault, &instance()); }

void HoverHelp::silence(QWidget* w) {
  w->setMouseTracking(false);
  w->setAttribute(Qt::WA_NoMousePropagation, true);
}

bool HoverHelp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
    QVariant text = watched->property(kTextProperty);
    if (text.isValid()) show(withHintsThatFit(line_, text.toString(), watched->property(kHintsProperty).toStringList()));
  }
  return QObject::eventFilter(watched, event);
}
