/*
 * A plain chooser that adds nothing to FileOpenBase. ShowFileOpen prepares it for the target box
 * and pattern, then runs it with exec, so it returns only after the window closes.
 */
#include "create/frmFileOpen.h"

#include <QLineEdit>

frmFileOpen::frmFileOpen(creation::DialogHost host, QWidget* parent)
    : FileOpenBase(std::move(host), "frmFileOpen", parent) {}

void frmFileOpen::ShowFileOpen(const creation::DialogHost& host, QWidget* caller, QLineEdit* target,
                               const QString& pattern) {
  auto* w = new frmFileOpen(host, caller);
  w->prepare(caller, target, pattern);
  w->exec();
}
