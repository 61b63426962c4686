/*
 * Carries the creation's calls into the main program. Each method forwards to the main window or
 * its session, shows, hides or fills one of its MDI windows looked up by name, or calls the
 * matching workspace procedure when one is set. Windows in the MDI area are shown and hidden
 * through their subwindow frame. The busy pointer lives in a member and is switched off when the
 * host goes. Report text is read as UTF-8, or as single-byte text when it is not valid UTF-8.
 */
#include "create/MainWindowHost.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringDecoder>
#include <QTextEdit>

#include "create/ProjectCreation.h"
#include "create/frmWait.h"
#include "shell/MDIForm1.h"
#include "shell/SingleByteText.h"

namespace creation {

namespace {

// Returns the MDI subwindow that frames w, or w itself when it has none. Showing and hiding go
// through this frame because a window inside a subwindow is seen only when its frame is.
QWidget* frameOf(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
  return w;
}

// Paths are UTF-8; lines taken from the studbook program's files are
// single-byte text.
QString displayText(const std::string& s) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString t = utf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
  // Bytes that are not valid UTF-8, such as a report line with a single-byte accented letter, are
  // decoded again as single-byte text.
  if (!utf8.hasError()) return t;
  return kw::singleByteText(s);
}

}  // namespace

// Each lambda holds main by reference and asks it again at every call, so main must outlive the
// returned host.
DialogHost dialogHostOf(MDIForm1& main) {
  DialogHost host;
  host.messages = [&main]() -> kw::Messages& { return main.messages(); };
  host.stack = &main.dialogStack();
  host.projectFolder = [&main] { return main.project().state.projectFolder; };
  return host;
}

// Switches off the busy pointer so that a host dropped in mid-work does not leave it on.
MainWindowHost::~MainWindowHost() { setBusy(false); }

void MainWindowHost::unloadStartScreen() { main_.unloadWindow("frmIntro"); }

void MainWindowHost::closeProject() {
  main_.session().closeProject();
}

bool MainWindowHost::initProject(const std::string& name, const std::string& folder,
                                 const std::string& comments) {
  return main_.session().initProject(name, folder, comments);
}

void MainWindowHost::setToolbarHeight() {
  main_.setToolbarHeight();
}

void MainWindowHost::showProjectCommands() {
  main_.showProjectCommands();
  main_.lblHelp->setText(QString::fromStdString(text::kHelpLine));
}

void MainWindowHost::showGuidedProjectCommands() {
  menus::MenuState& m = main_.menuState();
  for (const char* name : {"menuReport", "menuGraph"}) m.setEnabled(name, true);
  for (const char* name : {"menuSave", "menuSaveAs", "menuPrintReport"}) m.setVisible(name, true);
  main_.syncMenus();
  main_.picToolBar->show();
  main_.lblHelp->setText(QString::fromStdString(text::kHelpLine));
}

void MainWindowHost::showWait(const std::string& text) {
  auto* w = qobject_cast<frmWait*>(main_.window("frmWait"));
  if (!w) return;
  w->Label1->setText(QString::fromStdString(text));
  // Only to be read while the set-up works: the keys stay where they were,
  // which the window taking them and then going would leave on its frame,
  // where they show nowhere. It stays in front all the same.
  QPointer<QWidget> had = QApplication::focusWidget();
  // The active subwindow and the focused widget are saved before showing, since showing the wait
  // window can take both. Each is given back only if it is still visible, and the subwindow only
  // if it is not the wait window's own frame.
  QPointer<QMdiSubWindow> active = main_.mdiArea()->activeSubWindow();
  frameOf(w)->show();
  w->show();
  w->place(main_);
  if (active && active != frameOf(w) && active->isVisible()) main_.mdiArea()->setActiveSubWindow(active);
  if (had && had->isVisible()) had->setFocus(Qt::OtherFocusReason);
  // Raised last, so the wait window stays on top even though it is no longer the active subwindow.
  frameOf(w)->raise();
}

void MainWindowHost::unloadWait() {
  main_.unloadWindow("frmWait");
}

void MainWindowHost::setBusy(bool busy) { busy_.set(busy); }

void MainWindowHost::hideViewerAndOverview() {
  for (const char* name : {"frmViewer", "frmPVW"})
    if (QWidget* w = main_.window(name, false)) frameOf(w)->hide();
}

void MainWindowHost::fitReportViewer() {
  main_.fitReportViewer();
}

void MainWindowHost::showViewer() {
  if (QWidget* w = main_.window("frmViewer")) {
    frameOf(w)->show();
    w->show();
  }
}

void MainWindowHost::appendToReport(const std::string& text) {
  QWidget* viewer = main_.window("frmViewer");
  auto* rtf = viewer ? viewer->findChild<QTextEdit*>("rtfReport") : nullptr;
  if (!rtf) return;
  // At the end of the text, in the format found there.
  rtf->setFocus();
  // insertPlainText uses the character format at the cursor, so text moved to the end picks up the
  // format of the report's last characters.
  rtf->moveCursor(QTextCursor::End);
  rtf->insertPlainText(displayText(text));
}

void MainWindowHost::demogInit(const std::string& femaleReport, const std::string& maleReport) {
  // Each workspace procedure is optional; when it is not set, the call does nothing.
  if (auto& f = workspaces_.demogInit) f(femaleReport, maleReport);
}

void MainWindowHost::demogInit1a() {
  if (auto& f = workspaces_.demogInit1a) f();
}

std::string MainWindowHost::demogFilter() const {
  auto& f = workspaces_.demogFilter;
  // With no filter procedure set, the filter is the empty string.
  return f ? f() : std::string();
}

void MainWindowHost::genesInit(const std::string& geneticFile) {
  if (auto& f = workspaces_.genesInit) f(geneticFile);
}

void MainWindowHost::writeVx() {
  if (auto& f = workspaces_.writeVx) f();
}

void MainWindowHost::setKincalcFlags(const std::string& flags) {
  if (auto& f = workspaces_.setKincalcFlags) f(flags);
}

}  // namespace creation
