#include "update/frmUpdateCheck.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "update/frmUpdate.h"

namespace {
constexpr int px(int twips) { return twips / 15; }
const char* const kNoConnection =
    "Could not connect to server...  Check your internet connection or try again later.";
const char* const kTimedOut =
    "Could not connect to update server...  Check your internet connection or try again later.";
}  // namespace

UpdateProgressBox::UpdateProgressBox(QWidget* parent) : QWidget(parent) {}

void UpdateProgressBox::setFilled(int width, const QColor& colour) {
  filled_ = std::clamp(width, 0, this->width());
  colour_ = colour;
  update();
}

void UpdateProgressBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (filled_ > 0) p.fillRect(QRect(0, 0, filled_, height()), colour_);
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

frmUpdateCheck::frmUpdateCheck(update::Settings settings, kw::Messages& messages, QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)), messages_(messages) {
  setObjectName("frmUpdateCheck");
  setWindowTitle("Kinward - Updates");
  setFixedSize(px(5400), px(2100));

  Label1 = new QLabel("Checking for possible updates...", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(px(360), px(240), px(4680), px(300));
  QPalette pal = Label1->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
  Label1->setPalette(pal);

  picProgress = new UpdateProgressBox(this);
  picProgress->setObjectName("picProgress");
  picProgress->setGeometry(px(360), px(660), px(4680), px(360));

  ssCancel = new QPushButton("Cancel", this);
  ssCancel->setObjectName("ssCancel");
  ssCancel->setGeometry(px(2100), px(1320), px(1200), px(420));
  connect(ssCancel, &QPushButton::clicked, this, [this] {
    Timer1->stop();
    Inet1->cancel();
    unload();
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &frmUpdateCheck::tick);

  Inet1 = new update::Transfer(this);
  Inet1->setObjectName("Inet1");

  showResult = [settings = settings_, parent](float v) {
    frmUpdate result(settings, parent);
    result.setNewVersion(v);
    result.exec();
  };
}

void frmUpdateCheck::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The check runs once the window is on screen; its wait keeps the window
  // responsive.
  if (!checking_) {
    checking_ = true;
    QTimer::singleShot(0, this, &frmUpdateCheck::activate);
  }
}

void frmUpdateCheck::reject() {
  // Closing the window is its Cancel.
  Timer1->stop();
  Inet1->cancel();
  unload();
}

void frmUpdateCheck::unload() { QDialog::done(QDialog::Rejected); }

void frmUpdateCheck::activate() {
  // In twips, as the box was designed, so that the limit finds it half full.
  step_ = picProgress->width() * 15 / 2 / kTickLimit;
  position_ = 0;
  ticks_ = 0;
  picProgress->setFilled(0, Label1->palette().color(QPalette::WindowText));
  Timer1->start();
  const float result = CheckVersion();
  Timer1->stop();
  picProgress->setFilled(picProgress->width(), Label1->palette().color(QPalette::WindowText));
  // The window goes before the result window comes; the next showing runs a
  // new check.
  auto show = showResult;
  unload();
  checking_ = false;
  if (show) show(result);
}

float frmUpdateCheck::CheckVersion() {
  Inet1->cancel();
  const update::Transfer::Result r =
      Inet1->fetch(settings_.versionUrl(), settings_.versionLimit, settings_.versionTimeoutMs);
  // Only a whole 200 answer is the version file: an error page, a cut-off or
  // oversized answer is no answer, not "up to date".
  const float v = update::compareVersion(r.ok() ? r.body : QByteArray());
  if (v < 0) {
    Inet1->cancel();
    messages_.show(kNoConnection);
  }
  return v;
}

void frmUpdateCheck::tick() {
  if (ticks_ <= kTickLimit) {
    position_ += step_;
    ++ticks_;
    picProgress->setFilled(position_ / 15, Label1->palette().color(QPalette::WindowText));
    return;
  }
  Timer1->stop();
  Inet1->cancel();
  messages_.show(kTimedOut);
  unload();
}
