// The animal information pop-up: two lines of one animal's genetic figures
// over the lists it was asked for in (by a double-click or the keys of
// kw::opensPopUpByKey). It does not block the program and has the keyboard
// while it is open; a click on it, a key, or its losing the focus closes and
// deletes it, and the keyboard goes back to the list.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "pairing/MatingInfo.h"

class QLabel;

namespace pairing {

class frmMatingInfo : public QWidget {
  Q_OBJECT
 public:
  explicit frmMatingInfo(QWidget* parent = nullptr);
  // Shows the text in the pop-up that is open, or in a new one over `owner`'s
  // window near `near` (on the screen), or else near the mouse.
  static frmMatingInfo* showInfo(const MatingInfoText& text, QWidget* owner,
                                 std::optional<QPoint> near = std::nullopt);

  QLabel* lblInfo;
  QLabel* lblInfo2;
  QLabel* lblInfo3;
  QLabel* Label1;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool wasActive_ = false;
  QPointer<QWidget> owner_;
};

}  // namespace pairing
