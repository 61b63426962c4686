#include "shell/BusyPointer.h"

#include <QApplication>

namespace kw {

namespace {
// The holders of the whole program; only the GUI thread asks.
int holders = 0;
}  // namespace

void BusyPointer::set(bool busy) {
  if (busy == held_) return;
  held_ = busy;
  if (busy) {
    if (holders++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (--holders == 0) {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace kw
