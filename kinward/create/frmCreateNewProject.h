// "Create New Project": the window in which the user describes a new project
// and whose Create button runs the creation. While the user types it proposes
// the studbook program's files and shows each demographic report's species
// and filter conditions.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "create/CreationServices.h"
#include "create/FormSupport.h"
#include "create/ProjectCreation.h"
#include "shell/Messages.h"

class MDIForm1;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCreateNewProject : public QDialog, private creation::CreationWindow {
  Q_OBJECT
 public:
  // What the window uses besides its controls. The messages, the host and
  // the project must be given; the others, left empty, are the program's
  // own: QProcess, a QTimer, the system clock, the program folder, the
  // studbook program's data folder and the standard open-file box.
  struct Services {
    kw::Messages* messages = nullptr;
    kw::ProgramStarter* starter = nullptr;
    kw::PollTimer* timer = nullptr;
    kw::Clock* clock = nullptr;
    // The main program around the window (its own hiding and showing stay
    // with the window).
    creation::CreationHost* host = nullptr;
    // Places the window when it is shown; left empty, where Qt puts it.
    std::function<void(QWidget* window)> place;
    kw::Project* project = nullptr;
    // What the Set Folder window and the file choosers take from the main
    // window; left empty, they stand alone.
    creation::DialogHost dialogs;
    std::string programFolder;
    std::string dataFolder;
    // The open-file box: start folder and filter; nullopt when cancelled.
    std::function<std::optional<QString>(const QString& folder, const QString& filter)> chooseFile;
    // The guided form: a window of the main window's client area without
    // Create and Cancel, whose creation is the guided one.
    bool guided = false;
    // How the window is unloaded once the project is set up; left empty, it
    // closes itself.
    std::function<void()> unload;
  };

  frmCreateNewProject(Services services, QWidget* parent);
  ~frmCreateNewProject() override;

  // Set by the main window's New Project command: the open project is closed
  // before the new one is made.
  void setCloseProjectFirst(bool on) { creation_->closeProjectFirst = on; }
  bool closeProjectFirst() const { return creation_->closeProjectFirst; }
  const std::string& dataFolder() const { return dataFolder_; }
  creation::ProjectCreation& creation() { return *creation_; }
  // The window keeps the host it was given, e.g. the one made for it.
  void keepHost(std::unique_ptr<creation::CreationHost> host) { ownHost_ = std::move(host); }

  // Controls, by their names in the window's design.
  QFrame* SSPanel1;            // frame of the name, folder and date
  QLineEdit* txtProjectName;
  QLineEdit* txtDirectory;
  QPushButton* cmdBrowse;
  QLineEdit* txtDate;
  QFrame* SSPanel2;            // frame of the demographic reports
  QCheckBox* chkNoDemog;
  QLineEdit* txtFemale;
  QPushButton* cmdBrowseFemale;
  QLabel* lblFemaleSpecies;
  QLabel* lblFemaleFilter;
  QLineEdit* txtMale;
  QPushButton* cmdBrowseMale;
  QLabel* lblMaleSpecies;
  QLabel* lblMaleFilter;
  QFrame* SSPanel3;            // frame of the genetic data file
  QCheckBox* chkNoGenes;
  QLineEdit* txtFName;
  QPushButton* Command1;       // Browse for the genetic data file
  QFrame* SSPanel4;            // frame of the comments and the buttons
  QLineEdit* txtComments;
  QPushButton* cmdCreate;
  QPushButton* cmdCancel;

  static inline const char* const kNoDemogTyping =
      "You have selected not to import demographic data for this project.  If you wish to include "
      "demographic data in analyses, please uncheck the box below.";

 protected:
  // Runs the creation on the entries as they stand.
  creation::ProjectCreation::Result create();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void buildNamePanel();
  void buildReportPanel();
  void addReportRows(QGridLayout* grid, int row, bool female);
  void buildGeneticPanel();
  void buildCommentPanel();
  void connectControls();
  void attachHelp();
  void nameChanged();
  void reportChanged(bool female);
  void browseFile(QLineEdit* box, const QString& filter);
  std::string today() const;
  // The window itself, or the frame that holds it in the client area.
  QWidget* frame();

  // creation::CreationWindow
  void hideCreationWindow() override;
  void showCreationWindowAgain() override;
  void unloadCreationWindow() override;

  Services services_;
  std::string programFolder_;
  std::string dataFolder_;
  std::unique_ptr<creation::CreationHost> ownHost_;
  std::unique_ptr<kw::ProgramStarter> ownStarter_;
  std::unique_ptr<kw::PollTimer> ownTimer_;
  std::unique_ptr<kw::Clock> ownClock_;
  kw::Clock* clock_ = nullptr;
  std::unique_ptr<creation::ProjectCreation> creation_;
  // The report box that took the last key press, and the key: only that
  // key's release there is typing in the box.
  QObject* pressedIn_ = nullptr;
  int pressedKey_ = 0;
};

namespace creation {

struct CreationWorkspaces;

// Registers the creation's windows with the main window and hands it the
// way to open the new-project window. Returns the workspace procedures the
// creation calls for main, for the composition root to fill in; they live
// as long as the main window. The programs and the Projects folder are
// found in programFolder (empty: the program's own folder).
CreationWorkspaces& installProjectCreation(MDIForm1& main, const std::string& programFolder = {});

// Opens the new-project window of main modally (making it, with a host on
// main and the workspace procedures installed for main, when there is
// none); closeProjectFirst as the New Project command sets it.
frmCreateNewProject* showNewProject(MDIForm1& main, bool closeProjectFirst);

// Registers the guided form with main, as a window of its client area made
// with a host on main and the workspace procedures installed for main.
void registerWizardCreate(MDIForm1& main);

}  // namespace creation
