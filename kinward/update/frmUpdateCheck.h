// "Kinward - Updates", the first of the update check's two windows: a
// progress bar while the version file is fetched, then the result window.
// Shown modally; each showing runs one check.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

#include "shell/Messages.h"
#include "update/UpdateCheck.h"

class QLabel;
class QPushButton;
class QTimer;

// The white box that fills from the left as the check waits.
class UpdateProgressBox : public QWidget {
  Q_OBJECT
 public:
  explicit UpdateProgressBox(QWidget* parent = nullptr);
  void setFilled(int width, const QColor& colour);
  int filled() const { return filled_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int filled_ = 0;
  QColor colour_;
};

class frmUpdateCheck : public QDialog {
  Q_OBJECT
 public:
  frmUpdateCheck(update::Settings settings, kw::Messages& messages, QWidget* parent = nullptr);

  // The version check: -1 for no answer, 0 when not newer, else the
  // server's version.
  float CheckVersion();

  // Shows the result; by default the result window, modally.
  std::function<void(float newVersion)> showResult;

  QLabel* Label1;                   // "Checking for possible updates..."; the bar's colour
  UpdateProgressBox* picProgress;
  QPushButton* ssCancel;
  QTimer* Timer1;                   // the bar's animation and the check's time limit
  update::Transfer* Inet1;

  static constexpr int kTickLimit = 100;

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void activate();
  void tick();
  void unload();

  update::Settings settings_;
  kw::Messages& messages_;
  bool checking_ = false;
  int step_ = 0;
  int position_ = 0;
  int ticks_ = 0;
};
