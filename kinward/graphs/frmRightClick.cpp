#include "graphs/frmRightClick.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "GraphView.h"
#include "reports/ReportInserter.h"

namespace {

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
  largerColour_ = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
  paintLabels(nullptr);
}

void frmRightClick::setSource(std::int16_t kind, graph::GraphView* obj1, QWidget* obj2) {
  var1 = obj1;
  var2 = obj2;
  setType = kind;
  largerColour_ = kind == reports::kGraph ? QApplication::palette().color(QPalette::Active, QPalette::ButtonText)
                                         : QColor(128, 128, 128);
  paintLabels(nullptr);
}

void frmRightClick::paintLabels(QLabel* hovered) {
  const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
  const QColor text = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
  const QColor navy(0, 0, 128);
  for (QLabel* l : {Label1, Label2, Label3}) {
    const QColor fore = l == Label2 ? largerColour_ : text;
    if (l == hovered) {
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
      if (label == Label1 && onSendToReport) onSendToReport();
      else if (label == Label2 && onLargerVersion) onLargerVersion();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
