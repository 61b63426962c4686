#include "create/frmFileOpen.h"

#include <QLineEdit>

frmFileOpen::frmFileOpen(QWidget* parent) : FileOpenBase("frmFileOpen", parent) {}

void frmFileOpen::ShowFileOpen(QWidget* caller, QLineEdit* target, const QString& pattern) {
  auto* w = new frmFileOpen(caller);
  w->prepare(caller, target, pattern);
  w->exec();
}
