/*
 * Wires the data reloads into the main window. The constructor builds a genetic reload, which
 * shares this object's pedprep_ and poll timer, and a demographic reload, which shares its
 * converters. Both take this object as their host and are hooked to two menu items. Host calls
 * either show or hide named child windows, pass to the optional ReloadCalls (with a fixed answer
 * when one is unset), or run a wait box for studbook conversion. A dialog found by
 * bringOpenDialogForward is returned in place of a new one.
 */
#include "create/DataReloadInstall.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressDialog>

#include "create/FormSupport.h"
#include "create/MainWindowHost.h"
#include "create/frmExchangeLoad.h"
#include "create/frmprnLoad.h"
#include "shell/MDIForm1.h"
#include "shell/PseudoModal.h"
#include "textio.h"

namespace creation {

namespace {

// Inside an MDI area the subwindow frame must be shown or hidden, not just the form inside it; any
// other widget is its own frame.
QWidget* frameOf(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
  return w;
}

}  // namespace

DataReloads::DataReloads(MDIForm1& main, ReloadCalls calls, std::string programFolder)
    : QObject(&main),
      main_(main),
      calls_(std::move(calls)),
      timer_(kw::QtPollTimer::Ticks::OnlyInTheLoopItStartedIn) {
  // The object serves as both hosts; these references pick the base each reload receives.
  GeneticReloadHost& genesHost = *this;
  DemogReloadHost& demogHost = *this;
  genetic_ = std::make_unique<GeneticReload>(main.project(), main.messages(), genesHost, pedprep_,
                                             timer_, programFolder);
  demog_ = std::make_unique<DemogReload>(main.project(), main.messages(), demogHost, converters_,
                                         programFolder);
  if (QAction* a = main.menuItem("menuGenesNew"))
    connect(a, &QAction::triggered, this, [this] { genetic_->menuGenesNew(); });
  if (QAction* a = main.menuItem("menuDemogNewData"))
    connect(a, &QAction::triggered, this, [this] { prnLoad(); });
}

DataReloads::~DataReloads() {
  // The destructor ends with the busy state off, whatever state a reload left it in.
  genetic_.reset();
  setBusy(false);
}

frmprnLoad* DataReloads::prnLoad() {
  if (frmprnLoad* open = bringOpenDialogForward<frmprnLoad>()) return open;
  const kw::ProjectState& s = main_.project().state;
  // The folder is <home>/studline/<project name>; for a project named Zoo that is ~/studline/Zoo.
  const ReportPaths paths =
      defaultReportPaths(s.projectName, QDir::homePath().toStdString() + "/studline/" + s.projectName);
  auto* w = new frmprnLoad(*demog_, dialogHostOf(main_), &main_);
  w->txtFemale->setText(QString::fromStdString(paths.female));
  w->txtMale->setText(QString::fromStdString(paths.male));
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

frmExchangeLoad* DataReloads::showExchangeLoad(const std::string& path) {
  if (frmExchangeLoad* open = bringOpenDialogForward<frmExchangeLoad>()) return open;
  auto* w = new frmExchangeLoad(*genetic_, dialogHostOf(main_), &main_);
  w->txtFName->setText(QString::fromStdString(path));
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

void DataReloads::switchView(const std::string& view) { main_.switchView(view); }

void DataReloads::showChild(const std::string& name) {
  if (QWidget* w = main_.window(name)) {
    frameOf(w)->show();
    w->show();
    w->raise();
  }
}

void DataReloads::showGenesWindow() { showChild("frmGenes"); }

void DataReloads::hideGenesWindow() {
  // Hiding loads the window without showing it.
  if (QWidget* w = main_.window("frmGenes")) frameOf(w)->hide();
}

void DataReloads::unloadGenesWindow() { main_.unloadWindow("frmGenes"); }

void DataReloads::showSelection() { showChild("frmSelection"); }

void DataReloads::showCreateIndividual() { showChild("frmCreateIndividual"); }

// With no call installed the lists count as empty; an unset genesInit answers false and an unset
// demogReload answers true.
bool DataReloads::selectionListsEmpty() {
  return calls_.selectionListsEmpty ? calls_.selectionListsEmpty() : true;
}

void DataReloads::readSelectionData(const std::string& name) {
  if (calls_.readSelectionData) calls_.readSelectionData(name);
}

void DataReloads::genesRerun() {
  if (calls_.genesRerun) calls_.genesRerun();
}

bool DataReloads::genesInit(const std::string& geneticFile) {
  return calls_.genesInit && calls_.genesInit(geneticFile);
}

std::optional<std::string> DataReloads::chooseGeneticFile(const std::string& initialFolder) {
  // A chooseFile set on this object replaces the dialog; a cancelled dialog gives nullopt.
  if (chooseFile) return chooseFile(initialFolder);
  const QString path = QFileDialog::getOpenFileName(
      &main_, "Open", QString::fromStdString(initialFolder),
      "Genetic Data Files (*.dbf *.ped *.DBF *.PED)", nullptr, QFileDialog::ReadOnly);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void DataReloads::setBusy(bool busy) { busy_.set(busy); }

void DataReloads::showConversionWait(std::function<void()> onCancel) {
  // Ending any earlier box first keeps at most one in wait_. It also detaches that box's handlers,
  // so replacing it does not cancel the new conversion.
  endConversionWait();
  wait_ = new QProgressDialog("Please be patient while the studbook table is converted.", "Cancel",
                              0, 0, &main_);
  wait_->setObjectName("frmConvertWait");
  wait_->setWindowTitle("Please Wait...");
  wait_->setMinimumDuration(0);
  wait_->setAutoClose(false);
  wait_->setAutoReset(false);
  connect(wait_, &QProgressDialog::canceled, this, [onCancel] { onCancel(); });
  // The box goes with the project it waits for: so does the conversion,
  // whose pedigree would otherwise reach the project opened next.
  connect(wait_, &QObject::destroyed, this, [onCancel] { onCancel(); });
  wait_->show();
}

// An already ended or never shown box is a no-op, so repeated calls are harmless.
void DataReloads::endConversionWait() {
  if (!wait_) return;
  QProgressDialog* w = wait_;
  wait_ = nullptr;
  // Disconnecting before deletion keeps the destroyed handler from firing onCancel when the wait
  // ends normally; deleteLater defers the deletion to the event loop.
  w->disconnect(this);
  w->hide();
  w->deleteLater();
}

bool DataReloads::demogReload(const std::string& female, const std::string& male) {
  return calls_.demogReload ? calls_.demogReload(female, male) : true;
}

DataReloads& installDataReloads(MDIForm1& main, ReloadCalls calls, const std::string& folder) {
  // The object is parented to main through QObject, so main's teardown deletes it; an empty folder
  // means the program's own folder.
  return *new DataReloads(main, std::move(calls), folder.empty() ? textio::programFolder() : folder);
}

}  // namespace creation
