/*
 * Shows the splash image centred on the primary screen at reduced opacity. On its first show it
 * queues the start-up callback, runs it under a busy pointer once the splash has painted, then
 * closes and so deletes itself.
 */
#include "frmLoading.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "shell/Artwork.h"
#include "shell/BusyPointer.h"

frmLoading::frmLoading(std::function<void()> startUp)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), startUp_(std::move(startUp)) {
  setObjectName("frmLoading");
  setAttribute(Qt::WA_DeleteOnClose);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(artwork::splash());
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(Image1);
  setFixedSize(Image1->pixmap().size());
  if (QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
  // A platform without translucency leaves the splash opaque; start-up goes on either way.
  TranslucentForm(this, 210);
}

bool frmLoading::TranslucentForm(QWidget* w, std::uint8_t alpha) {
  if (w == nullptr) return false;
  const double wanted = alpha / 255.0;
  w->setWindowOpacity(wanted);
  // Reads the opacity back; a value within 0.01 of the request counts as done.
  return std::abs(w->windowOpacity() - wanted) < 0.01;
}

void frmLoading::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (activated_) return;
  activated_ = true;
  // Let the splash reach the screen before the long work starts.
  QTimer::singleShot(0, this, [this] { activate(); });
}

void frmLoading::activate() {
  kw::BusyPointer busy(true);
  repaint();
  // User input is held back, so no click reaches the program before start-up has run.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (startUp_) startUp_();
  close();
}
