// Puts the data reloads into the main window: Data > Demography > New Data
// shows the demographic reports' window, Data > Genetics > New Data reloads
// genetic data, and the studbook-table chooser is registered for the
// genetics workspace. The main window reaches them through the menu items
// only; both items stay as the menu model leaves them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "create/DemogReload.h"
#include "create/GeneticReload.h"
#include "shell/BusyPointer.h"
#include "shell/QtSeams.h"

class MDIForm1;
class frmExchangeLoad;
class frmprnLoad;

namespace creation {

// The workspace procedures the reloads call, handed in by the composition
// root. One left empty does nothing; an empty genesInit refuses.
struct ReloadCalls {
  // The project's pedigree becomes its batch input; false when refused (the
  // workspace has told the user why and changed nothing).
  std::function<bool(const std::string& geneticFile)> genesInit;
  std::function<void()> genesRerun;
  // The selection screen's lists (filled in by the genetics windows).
  std::function<bool()> selectionListsEmpty;
  std::function<void(const std::string& name)> readSelectionData;
  // Both reports loaded again with the age distribution kept (filled in by
  // the demography); false when refused.
  std::function<bool(const std::string& female, const std::string& male)> demogReload;
};

class DataReloads : public QObject, private GeneticReloadHost, private DemogReloadHost {
  Q_OBJECT
 public:
  DataReloads(MDIForm1& main, ReloadCalls calls, std::string programFolder);
  ~DataReloads() override;

  GeneticReload& genetic() { return *genetic_; }
  DemogReload& demog() { return *demog_; }
  ReloadCalls& calls() { return calls_; }

  // The open box of the genetic-data reload; a test may answer it.
  std::function<std::optional<std::string>(const std::string& folder)> chooseFile;

  // The demographic reports' window with the default paths (the menu item).
  frmprnLoad* prnLoad();
  // The studbook-table chooser with its path box filled.
  frmExchangeLoad* showExchangeLoad(const std::string& path);
  // The conversion's wait window while it is shown.
  QProgressDialog* conversionWait() const { return wait_; }

 private:
  // GeneticReloadHost and DemogReloadHost
  void switchView(const std::string& view) override;
  void showGenesWindow() override;
  void hideGenesWindow() override;
  void unloadGenesWindow() override;
  void showSelection() override;
  void showCreateIndividual() override;
  bool selectionListsEmpty() override;
  void readSelectionData(const std::string& name) override;
  void genesRerun() override;
  bool genesInit(const std::string& geneticFile) override;
  std::optional<std::string> chooseGeneticFile(const std::string& initialFolder) override;
  void setBusy(bool busy) override;
  void showConversionWait(std::function<void()> onCancel) override;
  void endConversionWait() override;
  bool demogReload(const std::string& female, const std::string& male) override;

  void showChild(const std::string& name);

  MDIForm1& main_;
  ReloadCalls calls_;
  // Apart, so that ending pedprep never ends a report converter.
  kw::QtProgramStarter pedprep_;
  kw::QtProgramStarter converters_;
  kw::QtPollTimer timer_;
  std::unique_ptr<GeneticReload> genetic_;
  std::unique_ptr<DemogReload> demog_;
  // Unloaded with the project it waits for (a project closing unloads every
  // window), so it is guarded.
  QPointer<QProgressDialog> wait_;
  kw::BusyPointer busy_;
};

// Lives as long as the main window. The programs are found in programFolder
// (empty: the program's own folder).
DataReloads& installDataReloads(MDIForm1& main, ReloadCalls calls, const std::string& programFolder = {});

}  // namespace creation
