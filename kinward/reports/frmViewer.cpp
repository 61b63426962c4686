#include "reports/frmViewer.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>

#include "shell/HoverHelp.h"
#include "shell/LinkLabel.h"
#include "shell/MDIForm1.h"

namespace {

constexpr int px(int twips) { return twips / 15; }

constexpr int kButtonWidth = 105, kButtonHeight = 27;
// The title strip holds the size buttons whole, with a pixel above and below.
constexpr int kBarHeight = kButtonHeight + 2;

// Blue capitals on white, framed, as the two size buttons read.
QPixmap buttonPicture(const QString& caption) {
  QPixmap pm(kButtonWidth, kButtonHeight);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QColor(0, 0, 160));
  p.drawRect(0, 0, kButtonWidth - 1, kButtonHeight - 1);
  QFont f("Arial");
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, caption);
  return pm;
}

}  // namespace

frmViewer::frmViewer(MDIForm1* main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName("frmViewer");
  setWindowTitle("Kinward Clipboard");
  resize(px(9000), px(6000));
  setAutoFillBackground(true);

  lblBar = new QLabel("Kinward Clipboard", this);
  lblBar->setObjectName("lblBar");
  lblBar->setGeometry(0, 0, width(), kBarHeight);
  lblBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblBar->setIndent(6);
  lblBar->setAutoFillBackground(true);
  QPalette bar = lblBar->palette();
  bar.setColor(QPalette::Window, QColor(0, 0, 128));
  bar.setColor(QPalette::WindowText, Qt::white);
  lblBar->setPalette(bar);
  QFont barFont = lblBar->font();
  barFont.setBold(true);
  lblBar->setFont(barFont);

  // The full-screen button lies in front of the smaller one; hiding it
  // uncovers the other.
  imgSmallerBttn = new kw::LinkLabel(this);
  imgSmallerBttn->setObjectName("imgSmallerBttn");
  imgSmallerBttn->setPixmap(buttonPicture("SMALLER"));
  imgFullScreenBttn = new kw::LinkLabel(this);
  imgFullScreenBttn->setObjectName("imgFullScreenBttn");
  imgFullScreenBttn->setPixmap(buttonPicture("FULL SCREEN"));
  for (kw::LinkLabel* b : {imgSmallerBttn, imgFullScreenBttn}) b->resize(kButtonWidth, kButtonHeight);
  coverSmaller(true);
  imgFullScreenBttn->onClick = [this] { fullScreenClick(); };
  imgSmallerBttn->onClick = [this] { smallerClick(); };

  // Made after the buttons, so that Tab reaches the strip's button before
  // the report it stands above.
  rtfReport = new QTextEdit(this);
  rtfReport->setObjectName("rtfReport");
  rtfReport->setAcceptRichText(true);
  rtfReport->setGeometry(px(150), reportTop(), width() - px(300), height() - reportTop() - px(180));
  fillStartDocument(rtfReport);

  placeButtons();
  imgSmallerBttn->raise();
  imgFullScreenBttn->raise();

  HoverHelp::attachBackground(this);
  HoverHelp::silence(lblBar);
  HoverHelp::attach(imgFullScreenBttn, "Click here to make this data window fill the whole screen.");
  HoverHelp::attach(imgSmallerBttn, "Click here to return this data window to its original size.");
  const QString reportHelp =
      "This is the report for the current project.  You can send data to this report by right "
      "clicking on a graphic, table, etc...";
  HoverHelp::attach(rtfReport, reportHelp);
  HoverHelp::attach(rtfReport->viewport(), reportHelp);
}

void frmViewer::fillStartDocument(QTextEdit* report) {
  QTextDocument* doc = report->document();
  doc->clear();
  QTextCursor c(doc);
  QTextCharFormat title;
  title.setFontFamilies({"Times New Roman"});
  title.setFontPointSize(16);
  title.setFontItalic(true);
  c.setCharFormat(title);
  c.insertText("Kinward", title);
  QTextCharFormat sub = title;
  sub.setFontItalic(false);
  sub.setFontPointSize(12);
  c.insertBlock(QTextBlockFormat(), sub);
  c.insertText("Customized report", sub);
  // The report the keeper starts from; undo does not empty it.
  doc->clearUndoRedoStacks();
  report->document()->setModified(false);
}

QWidget* frmViewer::frame() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

bool frmViewer::event(QEvent* e) {
  // In the client area the viewer has no frame of its own: its title strip
  // is lblBar.
  if (e->type() == QEvent::ParentChange) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
      // The frame gives the keyboard to the report when it comes up, not
      // to the size button that is the viewer's first stop.
      rtfReport->setFocus(Qt::OtherFocusReason);
    }
  }
  return QWidget::event(e);
}

int frmViewer::reportTop() { return kBarHeight + 4; }

// The buttons keep one place whatever the layout: inside the title strip at
// its right end, which follows the window's width.
void frmViewer::placeButtons() {
  lblBar->resize(width(), kBarHeight);
  for (kw::LinkLabel* b : {imgFullScreenBttn, imgSmallerBttn})
    b->move(width() - kButtonWidth - px(60), (kBarHeight - kButtonHeight) / 2);
}

void frmViewer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // In full screen a resize of the main window refits the window; the box
  // follows it.
  fitBoxToMargins();
  placeButtons();
}

void frmViewer::fullScreenClick() {
  // The report box grows with the window, keeping its corner and the margins
  // it has: a window filling the screen around a box of the old size would
  // leave the keeper nothing more to read.
  const QRect box = rtfReport->geometry();
  fullMargins_ = QSize(width() - box.right(), height() - box.bottom());
  if (main_) {
    // The whole client area, between the tool bar and the status strip: not
    // the tool bar's width, which also spans the strip at the right edge
    // and would cut off the window's right end with this button.
    const QSize area = main_->clientSize();
    main_->project().viewerState = "maximized";
    frame()->setGeometry(0, 0, area.width(), std::max(area.height(), 50));
    // Over the overview panel that stands beside it.
    frame()->raise();
  }
  coverSmaller(false);
  imgFullScreenBttn->hide();
  fitBoxToMargins();
  placeButtons();
}

void frmViewer::fitBoxToMargins() {
  if (!fullMargins_ || !imgFullScreenBttn->isHidden()) return;
  const QPoint corner = rtfReport->pos();
  rtfReport->setGeometry(QRect(corner, QPoint(std::max(corner.x(), width() - fullMargins_->width()),
                                              std::max(corner.y(), height() - fullMargins_->height()))));
}

void frmViewer::smallerClick() {
  fullMargins_.reset();
  if (main_) {
    main_->fitReportViewer();
    main_->project().viewerState = "normal";
  }
  imgFullScreenBttn->show();
  imgFullScreenBttn->raise();
  coverSmaller(true);
  placeButtons();
}

// The smaller-view button lies under the full-screen one until that one is
// hidden: covered, Tab passes it by. The focus passes from the button used
// to the one that takes its place, so that Return at once undoes it.
void frmViewer::coverSmaller(bool covered) {
  if (!covered) imgSmallerBttn->setFocusPolicy(Qt::StrongFocus);
  kw::LinkLabel* used = covered ? imgSmallerBttn : imgFullScreenBttn;
  if (used->hasFocus()) (covered ? imgFullScreenBttn : imgSmallerBttn)->setFocus(Qt::OtherFocusReason);
  if (covered) imgSmallerBttn->setFocusPolicy(Qt::NoFocus);
}
