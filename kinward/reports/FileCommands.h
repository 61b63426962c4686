// The File and Report menus' commands: new, open and save of the project
// and its report, printing, the report's edit keys and its full-screen
// switch. The project file and the report are always saved by separate,
// explicit steps.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "reports/frmSaveFileAs.h"

class MDIForm1;
class QPrinter;
class QTextEdit;

namespace reports {

inline const std::string kSavePriorProject = "Do you wish to save changes to your prior project?";
inline const std::string kSaveOldReport = "Would you like to save the the old report?";

class FileCommands : public QObject {
  Q_OBJECT
 public:
  explicit FileCommands(MDIForm1& main);

  // The common dialogs, replaced by tests. nullopt: cancelled.
  std::function<std::optional<std::string>(const std::string& folder)> askOpenReport;
  std::function<std::optional<std::string>(const std::string& folder)> askSaveReport;
  // The print box: false when cancelled; may set the printer up.
  std::function<bool(QPrinter& printer, bool hasSelection)> askPrinter;
  // Opens the new-project window, which closes the open project first when
  // asked to; unset, the start screen's New Project call is used.
  std::function<void(bool closeProjectFirst)> showNewProject;
  // The Create Folder window the save-as window offers (the creation's,
  // handed in by the composition root); unset, a plain name box.
  frmSaveFileAs::CreateFolder createFolder;
  // The program folder, where the report template and the sample project are.
  std::string programFolder;

  void newProject();
  void openProject();
  void saveAll();
  void saveProjectAs();
  void newReport();
  void openReport();
  void saveReportAs();
  void printReport();
  void undo();
  void copy();
  void cut();
  void paste();
  void fullScreen();
  void generateReport();

  // The report template, <program folder>/extras/default.rtf.
  std::string templatePath() const;

 private:
  bool hasProject() const;
  std::string projectFilePath() const;
  // The report saved to reportFile; false when it failed (the session has
  // said why) or there is no report file.
  bool saveReport();
  // The save box for the project file; nullopt when cancelled.
  std::optional<std::string> askProjectFile();
  void loadTemplate();
  QTextEdit* report();
  MDIForm1& main_;
};

// Makes the commands (a child of the main window) and connects them to the
// menu items by name.
FileCommands* installFileCommands(MDIForm1& main);
// The commands installed in the main window, if any.
FileCommands* fileCommands(MDIForm1& main);

}  // namespace reports
