/*
 * Builds the graph pop-up as three stacked labels with one highlighted label, painted navy, which
 * mouse hover and the Up and Down keys both move. A left-button release on a label, or Return,
 * chooses it. Choosing Send To Report or Larger Version calls its callback when set, and choosing
 * Help does nothing here. setSource stores the graph, the window and the kind, greying Larger
 * Version for every kind but reports::kGraph.
 */
#include "graphs/frmRightClick.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "GraphView.h"
#include "reports/ReportInserter.h"

namespace {

// Each call replaces the label's whole style sheet with its colours and padding.
void colour(QLabel* label, const QColor& back, const QColor& fore) {
  label->setStyleSheet(QString("QLabel { background-color: %1; color: %2; padding: 3px 10px 3px 2px; }")
                           .arg(back.name(), fore.name()));
}

}  // namespace

frmRightClick::frmRightClick(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName("frmRightClick");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  int n = 0;
  // Every label is watched by eventFilter and given WA_Hover so that HoverEnter reaches it.
  for (QLabel** label : {&Label1, &Label2, &Label3}) {
    *label = new QLabel(this);
    (*label)->setObjectName(QString("Label%1").arg(++n));
    (*label)->installEventFilter(this);
    (*label)->setAttribute(Qt::WA_Hover);
    column->addWidget(*label);
  }
  Label1->setText(" Send To Report");
  Label2->setText(" Larger Version");
  Label3->setText(" Help");
  setStyleSheet("frmRightClick { background-color: palette(mid); }");
  setFocusPolicy(Qt::StrongFocus);
  largerColour_ = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
  // Nothing is highlighted at the start.
  paintLabels(nullptr);
}

void frmRightClick::setSource(std::int16_t kind, graph::GraphView* obj1, QWidget* obj2) {
  var1 = obj1;
  var2 = obj2;
  setType = kind;
  largerColour_ = kind == reports::kGraph ? QApplication::palette().color(QPalette::Active, QPalette::ButtonText)
                                         : QColor(128, 128, 128);
  // Repainting with nullptr also clears the highlight.
  paintLabels(nullptr);
}

void frmRightClick::paintLabels(QLabel* hovered) {
  highlighted_ = hovered;
  const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
  const QColor text = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
  const QColor navy(0, 0, 128);
  for (QLabel* l : {Label1, Label2, Label3}) {
    const QColor fore = l == Label2 ? largerColour_ : text;
    if (l == hovered) {
      // A hovered Larger Version turns white only for a graph; otherwise it stays grey on navy.
      const bool white = l != Label2 || setType == reports::kGraph;
      colour(l, navy, white ? QColor(Qt::white) : fore);
    } else {
      colour(l, face, fore);
    }
  }
}

bool frmRightClick::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  if (label) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
      paintLabels(label);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      choose(label);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmRightClick::choose(QLabel* label) {
  // A null label or Help matches neither branch and does nothing.
  if (label == Label1 && onSendToReport) onSendToReport();
  else if (label == Label2 && onLargerVersion) onLargerVersion();
}

void frmRightClick::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The keys go to the pop-up, also where no window manager hands them on;
  // it gives them back to the graph's window as it closes.
  setFocus(Qt::PopupFocusReason);
}

void frmRightClick::keyPressEvent(QKeyEvent* event) {
  const QList<QLabel*> items{Label1, Label2, Label3};
  // indexOf gives -1 when nothing is highlighted, so Down picks (-1+1)%3, the first label, and Up
  // picks the last. From the first label, Up gives (0+3-1)%3 = 2, the last.
  const int at = items.indexOf(highlighted_);
  switch (event->key()) {
    case Qt::Key_Down:
      paintLabels(items[(at + 1) % items.size()]);
      return;
    case Qt::Key_Up:
      paintLabels(items[at < 0 ? items.size() - 1 : (at + items.size() - 1) % items.size()]);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Auto-repeats are skipped so that a held Return chooses only once.
      if (!event->isAutoRepeat()) choose(highlighted_);
      return;
    default:
      // Escape closes a pop-up.
      QWidget::keyPressEvent(event);
  }
}
