/*
 * Registers the report viewer with the main window, then gives the inserter and the report
 * document one locator that finds the viewer's report box anew on each call, and ties the
 * document's lifetime to the main window.
 */
#include "reports/ReportsInstall.h"

#include <QPointer>
#include <QTextEdit>
#include <memory>

#include "reports/FileCommands.h"
#include "reports/ReportDocument.h"
#include "reports/ReportInserter.h"
#include "reports/frmViewer.h"
#include "shell/MDIForm1.h"

namespace reports {

void installReports(MDIForm1& main) {
  MDIForm1* m = &main;
  m->registerWindow("frmViewer", [m] { return new frmViewer(m); }, true);
  QPointer<MDIForm1> guard(m);
  // Once the main window is destroyed, the guard is null and the locator returns nullptr instead
  // of touching it.
  auto box = [guard]() -> QTextEdit* {
    if (!guard) return nullptr;
    auto* v = qobject_cast<frmViewer*>(guard->window("frmViewer"));
    return v ? v->rtfReport : nullptr;
  };
  setReportLocator(box);
  // The document lives as long as the main window.
  auto* document = new ReportDocument(box);
  QObject::connect(m, &QObject::destroyed, [document] { delete document; });
  m->session().workspaces().report = document;
  installFileCommands(main);
}

}  // namespace reports
