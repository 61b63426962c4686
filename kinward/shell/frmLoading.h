// The splash shown while the program starts: a small translucent window
// without title bar, centred on the screen. Its activation runs the start-up
// body and then unloads it.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;

class frmLoading : public QWidget {
  Q_OBJECT
 public:
  // startUp runs once, when the splash is first on screen.
  explicit frmLoading(std::function<void()> startUp);

  // Makes w translucent: alpha 0 is fully transparent, 255 opaque. False
  // when the platform cannot do it (the window then stays opaque).
  static bool TranslucentForm(QWidget* w, std::uint8_t alpha);

  QLabel* Image1;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void activate();
  std::function<void()> startUp_;
  bool activated_ = false;
};
