// Makes a modeless dialog behave as a modal one through the main window's
// dialog stack: the dialog goes on the stack when it is made, comes off when
// it closes or is destroyed, and when it loses activation while topmost the
// program beeps and brings every stacked dialog back to the front.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "shell/DialogStack.h"

class PseudoModal : public QObject, public StackedWindow {
  Q_OBJECT
 public:
  // Pushes dialog on stack; the helper lives as long as the dialog.
  PseudoModal(QWidget* dialog, DialogStack& stack);
  ~PseudoModal() override;

  // A dialog that opens a file dialog of its own sets this first, so that
  // the deactivation the file dialog causes does not bring the stack forward.
  void setBrowsing(bool on) { browsing_ = on; }
  bool browsing() const { return browsing_; }

  std::string stackCaption() const override;
  void showInFront() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void leaveStack();
  QPointer<QWidget> dialog_;
  DialogStack& stack_;
  bool onStack_ = false;
  bool browsing_ = false;
  bool closing_ = false;
};
