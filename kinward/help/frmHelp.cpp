#include "help/frmHelp.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

#include "rtf.h"

namespace {

constexpr int px(int twips) { return twips / 15; }

// Font sizes are compared in whole points, as the document states them.
bool sizeIs(const QTextCharFormat& f, int points) {
  return std::lround(f.fontPointSize()) == points;
}

}  // namespace

std::vector<HelpTopic> helpTopics(const QTextDocument& doc) {
  std::vector<HelpTopic> topics;
  int start = -1;
  auto close = [&](int end) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    // A heading's own paragraph end is part of its 12-point run.
    QString text = c.selectedText();
    text.replace(QChar::ParagraphSeparator, ' ').replace(QChar::LineSeparator, ' ');
    topics.push_back({text.simplified(), start});
    start = -1;
  };
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      if (sizeIs(f.charFormat(), 12) && start < 0)
        start = f.position();
      else if (sizeIs(f.charFormat(), 10) && start >= 0)
        close(f.position());
      // Text of any other size neither begins nor ends a heading.
    }
  }
  return topics;
}

frmHelp* frmHelp::load(const QString& path, kw::Messages& messages, QWidget* parent) {
  auto* w = new frmHelp(messages, parent);
  if (!w->loadDocument(path)) {
    delete w;
    messages.show("There was an error opening the help file.");
    return nullptr;
  }
  return w;
}

frmHelp::frmHelp(kw::Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), messages_(messages) {
  setObjectName("frmHelp");
  setWindowTitle("Kinward Help");
  // Roomier than the design's 8520 x 5850 twips: at that size a topic shows
  // a few lines at a time.
  resize(px(13500), px(9300));
  // Below this the search box and the document would have no room.
  setMinimumSize(px(9000), px(3000));

  Shape1 = new QFrame(this);
  Shape1->setObjectName("Shape1");
  Shape1->setAutoFillBackground(true);
  QPalette navy = Shape1->palette();
  navy.setColor(QPalette::Window, QColor(0, 0, 128));
  Shape1->setPalette(navy);

  Label1 = new QLabel("Kinward Help", this);
  Label1->setObjectName("Label1");
  QFont title = Label1->font();
  title.setPointSize(12);
  title.setBold(true);
  Label1->setFont(title);
  QPalette white = Label1->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(white);
  Label1->setGeometry(px(240), px(216), px(3012), px(372));

  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  Text1->setGeometry(px(4560), px(240), px(1812), px(300));
  Text1->setPlaceholderText("Search the help");
  connect(Text1, &QLineEdit::returnPressed, this, &frmHelp::find);

  ssFind = new QPushButton("Find It", this);
  ssFind->setObjectName("ssFind");
  ssFind->setGeometry(px(6480), px(228), px(852), px(330));
  connect(ssFind, &QPushButton::clicked, this, &frmHelp::find);

  ssClose = new QPushButton("Close", this);
  ssClose->setObjectName("ssClose");
  ssClose->setGeometry(px(7440), px(228), px(852), px(330));
  connect(ssClose, &QPushButton::clicked, this, &QWidget::hide);

  VSIndex = new QTableWidget(0, 2, this);
  VSIndex->setObjectName("VSIndex");
  VSIndex->horizontalHeader()->hide();
  VSIndex->verticalHeader()->hide();
  VSIndex->verticalHeader()->setDefaultSectionSize(px(300));
  VSIndex->setColumnWidth(0, px(2172));
  // The heading's position is kept beside it, out of sight.
  VSIndex->setColumnHidden(1, true);
  VSIndex->horizontalHeader()->setStretchLastSection(true);
  VSIndex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VSIndex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VSIndex->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VSIndex->setSelectionBehavior(QAbstractItemView::SelectRows);
  VSIndex->setSelectionMode(QAbstractItemView::SingleSelection);
  VSIndex->setShowGrid(false);
  VSIndex->setWordWrap(false);
  VSIndex->setGeometry(px(240), px(600), px(2172), px(5052));
  connect(VSIndex, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { jumpToTopic(row); });

  rtfHelp = new QTextEdit(this);
  rtfHelp->setObjectName("rtfHelp");
  rtfHelp->setReadOnly(true);
  // Keyboard selection and the caret stay, so a found word shows selected.
  rtfHelp->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  rtfHelp->setGeometry(px(2520), px(600), px(5772), px(5052));
}

bool frmHelp::loadDocument(const QString& path) {
  loadingIndex_ = true;
  VSIndex->setRowCount(0);
  lastFound_ = -1;
  QTextDocument* doc = rtfHelp->document();
  if (!rtf::readFile(path, *doc)) {
    loadingIndex_ = false;
    return false;
  }
  int rows = 0, widest = 0;
  for (const HelpTopic& t : helpTopics(*doc)) {
    VSIndex->setRowCount(++rows);
    // The index grows to the height of 21 rows; later rows scroll.
    if (rows < 22) indexHeight_ = VSIndex->rowHeight(0) * rows + px(60);
    auto* heading = new QTableWidgetItem(t.heading);
    heading->setToolTip(t.heading);
    VSIndex->setItem(rows - 1, 0, heading);
    VSIndex->setItem(rows - 1, 1, new QTableWidgetItem(QString::number(t.position)));
    widest = std::max(widest, VSIndex->fontMetrics().horizontalAdvance(t.heading));
  }
  // Wide enough for the longest heading, so no topic is cut short.
  indexWidth_ = std::clamp(widest + px(600), px(2172), px(4200));
  VSIndex->setColumnWidth(0, indexWidth_);
  rtfHelp->moveCursor(QTextCursor::Start);
  loadingIndex_ = false;
  return true;
}

void frmHelp::find() {
  const QString text = Text1->text();
  const QTextCursor match = rtfHelp->document()->find(text, lastFound_ + 1);
  if (match.isNull() || text.isEmpty()) {
    lastFound_ = -1;
    messages_.show("The search string \"" + text.toStdString() + "\" was not found!");
    return;
  }
  lastFound_ = match.selectionStart();
  rtfHelp->setTextCursor(match);
  rtfHelp->ensureCursorVisible();
  rtfHelp->setFocus();
}

void frmHelp::jumpToTopic(int row) {
  if (loadingIndex_ || row < 0 || row >= VSIndex->rowCount()) return;
  QTableWidgetItem* heading = VSIndex->item(row, 0);
  QTableWidgetItem* position = VSIndex->item(row, 1);
  if (!heading || heading->text().isEmpty() || !position) return;
  bool ok = false;
  const int at = position->text().toInt(&ok);
  if (!ok) return;
  QTextCursor c(rtfHelp->document());
  c.setPosition(std::clamp(at, 0, rtfHelp->document()->characterCount() - 1));
  rtfHelp->setTextCursor(c);
  // The heading at the top of the box, as the reader expects after a jump.
  QScrollBar* bar = rtfHelp->verticalScrollBar();
  bar->setValue(bar->value() + rtfHelp->cursorRect().top() - px(60));
}

void frmHelp::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int W = width(), H = height();
  const int m = px(120);
  Shape1->setGeometry(m, m, W - 2 * m, H - 2 * m);
  VSIndex->resize(indexWidth_, VSIndex->height());
  const int textLeft = VSIndex->x() + indexWidth_ + px(108);
  rtfHelp->setGeometry(textLeft, px(600), W - textLeft - px(240), H - px(600) - px(240));
  ssClose->move(W - px(240) - ssClose->width(), ssClose->y());
  ssFind->move(ssClose->x() - px(120) - ssFind->width(), ssFind->y());
  Text1->resize(std::max(ssFind->x() - px(120) - Text1->x(), px(600)), Text1->height());
  if (rtfHelp->height() < indexHeight_) {
    VSIndex->resize(VSIndex->width(), rtfHelp->height());
    VSIndex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  } else {
    VSIndex->resize(VSIndex->width(), indexHeight_ > 0 ? indexHeight_ : rtfHelp->height());
    // Past 21 topics the index stops growing; its later rows stay within
    // reach by a scroll bar.
    VSIndex->setVerticalScrollBarPolicy(VSIndex->rowCount() > 21 ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
  }
}

void frmHelp::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (placed_) return;
  placed_ = true;
  // Over the main window its place is the main window's to give (inside the
  // client area, like every other window); on its own, the middle of the
  // screen the first time it is shown.
  if (parentWidget()) return;
  if (QScreen* s = screen()) {
    const QRect r = s->availableGeometry();
    move(r.center() - rect().center());
  }
}
