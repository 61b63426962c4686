// The animal information pop-up: two lines of one animal's genetic figures
// over the lists it was double-clicked in. It does not block the program; a
// click on it, or its losing the focus, closes and deletes it.
#pragma once

#include <QWidget>

#include "pairing/MatingInfo.h"

class QLabel;

namespace pairing {

class frmMatingInfo : public QWidget {
  Q_OBJECT
 public:
  explicit frmMatingInfo(QWidget* parent = nullptr);
  // Shows the text in the pop-up that is open, or in a new one over `owner`'s window.
  static frmMatingInfo* showInfo(const MatingInfoText& text, QWidget* owner);

  QLabel* lblInfo;
  QLabel* lblInfo2;
  QLabel* lblInfo3;
  QLabel* Label1;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool wasActive_ = false;
};

}  // namespace pairing
