#include "reports/FileCommands.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFragment>
#include <QUrl>

#include "reports/ReportDocument.h"
#include "reports/ReportText.h"
#include "reports/frmProjectFileOpen.h"
#include "reports/frmSaveFileAs.h"
#include "reports/frmViewer.h"
#include "shell/FileBoxes.h"
#include "shell/Helpers.h"
#include "shell/MDIForm1.h"
#include "textio.h"

namespace reports {

namespace {

using Answer = kw::Messages::Answer;
using Buttons = kw::Messages::Buttons;
using Target = kw::ProjectSession::SaveTarget;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The open and save boxes of the report commands; a save box proposes the
// file's name when folder names a file.
std::optional<std::string> fileBox(MDIForm1& main, bool save, const std::string& folder,
                                   const QString& filter, const QString& suffix) {
  std::optional<QString> chosen;
  if (!save) {
    chosen = kw::openFileBox(&main, q(folder), filter);
  } else {
    const QFileInfo where(q(folder));
    const bool isFile = where.suffix().compare(suffix, Qt::CaseInsensitive) == 0;
    chosen = kw::saveFileBox(&main, isFile ? where.absolutePath() : q(folder),
                             isFile ? where.fileName() : QString(), filter, suffix, main.messages());
  }
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

}  // namespace

FileCommands::FileCommands(MDIForm1& main)
    : QObject(&main), programFolder(textio::programFolder()), main_(main) {
  setObjectName("reportFileCommands");
  askOpenReport = [this](const std::string& folder) {
    return fileBox(main_, false, folder, "Report Files (*.rtf)", "rtf");
  };
  askSaveReport = [this](const std::string& folder) {
    return fileBox(main_, true, folder, "Report Files (*.rtf)", "rtf");
  };
  askPrinter = [this](QPrinter& printer, bool hasSelection) {
    QPrintDialog box(&printer, &main_);
    box.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    return box.exec() == QDialog::Accepted;
  };
}

bool FileCommands::hasProject() const { return !main_.project().state.projectName.empty(); }

std::string FileCommands::projectFilePath() const { return main_.project().projectPath(".kwf"); }

std::string FileCommands::templatePath() const {
  return textio::joinPath(textio::joinPath(programFolder, "extras"), "default.rtf");
}

QTextEdit* FileCommands::report() {
  auto* v = qobject_cast<frmViewer*>(main_.window("frmViewer"));
  return v ? v->rtfReport : nullptr;
}

bool FileCommands::saveReport() {
  const std::string& path = main_.project().state.reportFile;
  if (path.empty()) return false;
  return main_.session().saveProject(path, Target::Report);
}

std::optional<std::string> FileCommands::askProjectFile() {
  const kw::ProjectState& s = main_.project().state;
  return main_.askProjectFile(s.projectFolder, projectFilePath());
}

// ------------------------------------------------------------ the project

void FileCommands::newProject() {
  const Answer a = main_.messages().ask(kSavePriorProject, Buttons::YesNoCancel);
  if (a == Answer::Cancel) return;
  // With no project there is nothing to save, and no path to save it to.
  if (a == Answer::Yes && hasProject()) {
    kw::ProjectSession& s = main_.session();
    if (kw::NonEmptyFileExists(projectFilePath())) {
      // A project file that was not saved (another program holds it, say)
      // leaves its report alone too.
      if (s.saveProject(projectFilePath(), Target::ProjectFile)) saveReport();
    } else {
      saveReport();
      // From the save box on, a cancel or a failed save skips the rest.
      if (std::optional<std::string> path = askProjectFile())
        if (s.saveProject(*path, Target::ProjectFile)) saveReport();
    }
  }
  if (showNewProject)
    showNewProject(true);
  else if (main_.startScreenCalls().showNewProject)
    main_.startScreenCalls().showNewProject();
}

void FileCommands::openProject() {
  // Opening closes the open project: its unsaved work is offered for saving
  // first, as closing the program does.
  if (hasProject()) {
    const Answer a = main_.messages().ask(kSavePriorProject, Buttons::YesNoCancel);
    if (a == Answer::Cancel) return;
    if (a == Answer::Yes) {
      kw::ProjectSession& s = main_.session();
      if (kw::NonEmptyFileExists(projectFilePath())) {
        if (!s.saveProject(projectFilePath(), Target::ProjectFile)) return;
        if (!saveReport()) return;
      } else {
        if (!saveReport()) return;
        std::optional<std::string> path = askProjectFile();
        if (!path || !s.saveProject(*path, Target::ProjectFile)) return;
      }
    }
  }
  // The keeper chooses the project file in the window, which opens at the
  // sample's folder; the open project is closed when the chosen one opens.
  frmProjectFileOpen::closeProjectFirst = true;
  frmProjectFileOpen::ShowFileChoose(main_, programFolder);
}

void FileCommands::saveAll() {
  kw::ProjectSession& s = main_.session();
  if (kw::NonEmptyFileExists(projectFilePath())) {
    if (s.saveProject(projectFilePath(), Target::ProjectFile)) saveReport();
    return;
  }
  saveReport();
  saveProjectAs();
}

void FileCommands::saveProjectAs() {
  const kw::ProjectState& st = main_.project().state;
  frmSaveFileAs::ShowFileSave(main_, "Kinward File", "*.kwf", q(st.projectName), q(st.projectFolder), false)
      ->createFolder = createFolder;
}

// ------------------------------------------------------------ the report

void FileCommands::loadTemplate() {
  std::string error;
  if (!loadReport(report(), templatePath(), &error))
    main_.messages().show("There was an error opening the report " + templatePath() + ": " + error,
                          kw::Messages::Icon::Exclamation);
}

void FileCommands::newReport() {
  const Answer a = main_.messages().ask(kSaveOldReport, Buttons::YesNoCancel);
  if (a == Answer::Cancel) return;
  if (a == Answer::No) {
    loadTemplate();
    return;
  }
  const kw::ProjectState& st = main_.project().state;
  // The old report gives way to the template only once it is saved: a
  // cancelled or failed save keeps it.
  frmSaveFileAs* w = frmSaveFileAs::ShowFileSave(main_, "Rich Text Format", "*.rtf", q(st.projectName),
                                                 q(st.projectFolder), false, [this](bool saved) {
                                                   if (saved) loadTemplate();
                                                 });
  w->createFolder = createFolder;
  // The old report kept in the file the new one is saved to would be
  // written over by the next Save All.
  w->refusal = [this](const std::string& path) -> std::string {
    if (!main_.session().isReportFile(path)) return {};
    return "The old report cannot be kept in " + path +
           ": the new report is saved to that file, and the next Save All would write it over the old one. "
           "Please choose another name.";
  };
}

void FileCommands::openReport() {
  std::optional<std::string> path = askOpenReport ? askOpenReport(main_.project().state.projectFolder)
                                                  : std::nullopt;
  if (!path) return;
  // The report file changes only to a file that was read as a report, so
  // that a later save never writes the report over some other file.
  std::string error;
  if (!loadReport(report(), *path, &error)) {
    main_.messages().show("There was an error opening the report " + *path + ": " + error,
                          kw::Messages::Icon::Exclamation);
    return;
  }
  main_.project().state.reportFile = *path;
}

void FileCommands::saveReportAs() {
  std::optional<std::string> path = askSaveReport ? askSaveReport(main_.project().state.projectFolder)
                                                  : std::nullopt;
  if (!path) return;
  const std::string file = withReportExtension(*path);
  // The report is kept at the chosen file only once it is written there: a
  // failed try leaves Save All writing it where it was.
  if (!main_.session().saveProject(file, Target::ChosenReport)) return;
  main_.project().state.reportFile = file;
  std::string error;
  loadReport(report(), file, &error);
}

void FileCommands::printReport() {
  QTextEdit* box = report();
  if (!box || !askPrinter) return;
  QPrinter printer(QPrinter::HighResolution);
  const QTextCursor sel = box->textCursor();
  if (!askPrinter(printer, sel.hasSelection())) return;
  if (!sel.hasSelection()) {
    box->document()->print(&printer);
    return;
  }
  // The selection alone, with its pictures.
  QTextDocument part;
  part.setDefaultFont(box->document()->defaultFont());
  QTextCursor(&part).insertFragment(sel.selection());
  for (QTextBlock b = part.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      const QUrl name(f.toImageFormat().name());
      part.addResource(QTextDocument::ImageResource, name,
                       box->document()->resource(QTextDocument::ImageResource, name));
    }
  part.print(&printer);
}

// ------------------------------------------------------------ edit keys

void FileCommands::undo() {
  if (QTextEdit* b = report()) {
    b->setFocus();
    b->undo();
  }
}

void FileCommands::copy() {
  if (QTextEdit* b = report()) {
    b->setFocus();
    b->copy();
  }
}

void FileCommands::cut() {
  if (QTextEdit* b = report()) {
    b->setFocus();
    b->cut();
  }
}

void FileCommands::paste() {
  if (QTextEdit* b = report()) {
    b->setFocus();
    b->paste();
  }
}

void FileCommands::fullScreen() {
  auto* v = qobject_cast<frmViewer*>(main_.window("frmViewer"));
  menus::MenuState& menu = main_.menuState();
  if (menu.state("menuFull").checked) {
    main_.fitReportViewer();
    main_.project().viewerState = "normal";
    menu.setChecked("menuFull", false);
    main_.syncMenus();
    return;
  }
  if (v) {
    const int height = main_.picStatus->y() - main_.picToolBar->height();
    v->frame()->setGeometry(0, 0, main_.picToolBar->width(), std::max(height, 50));
    v->lblBar->hide();
    v->rtfReport->setGeometry(v->rtfReport->x(), 8, v->width() - 20, v->height() - 20);
  }
  main_.project().viewerState = "maximized";
  menu.setChecked("menuFull", true);
  main_.syncMenus();
  if (v) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(v->frame())) main_.mdiArea()->setActiveSubWindow(sub);
    v->activateWindow();
    v->setFocus();
  }
}

void FileCommands::generateReport() {
  const kw::ProjectFlags& f = main_.project().flags;
  kw::Messages& m = main_.messages();
  if (!f.demogDone) {
    m.show("You must run Demographic analyses before creating Reports");
    return;
  }
  if (!f.genesDone) {
    m.show("You must run Genetic analyses before creating Reports");
    return;
  }
  if (!f.goalsDone &&
      m.ask("You should complete Goals before creating Reports\n    Do you wish to continue?",
            Buttons::YesNo) == Answer::No)
    return;
  m.ask("IMPORTANT: These reports will not work if you use Word97.\nPlease cancel now if you do "
        "not have Word2000 or a newer version on this computer.",
        Buttons::OkCancel);
}

// ------------------------------------------------------------ wiring

FileCommands* fileCommands(MDIForm1& main) {
  return main.findChild<FileCommands*>("reportFileCommands", Qt::FindDirectChildrenOnly);
}

FileCommands* installFileCommands(MDIForm1& main) {
  if (FileCommands* c = fileCommands(main)) return c;
  auto* c = new FileCommands(main);
  const std::pair<const char*, void (FileCommands::*)()> items[] = {
      {"menuNewProject", &FileCommands::newProject},
      {"menuOpenProject", &FileCommands::openProject},
      {"menuSave", &FileCommands::saveAll},
      {"menuSaveAs", &FileCommands::saveProjectAs},
      {"menuNewReport", &FileCommands::newReport},
      {"menuOpenReport", &FileCommands::openReport},
      {"menuSaveReportAs", &FileCommands::saveReportAs},
      {"menuPrintReport", &FileCommands::printReport},
      {"menuUndo", &FileCommands::undo},
      {"menuCopy", &FileCommands::copy},
      {"menuCut", &FileCommands::cut},
      {"menuPaste", &FileCommands::paste},
      {"menuFull", &FileCommands::fullScreen},
      {"menuGenerateReport", &FileCommands::generateReport},
  };
  for (const auto& [name, slot] : items)
    if (QAction* a = main.menuItem(name)) QObject::connect(a, &QAction::triggered, c, slot);
  // The start screen's "Open Okapi Project": no question, no closing.
  main.startScreenCalls().showProjectOpen = [m = &main, c] { frmProjectFileOpen::ShowFileOpen(*m, c->programFolder); };
  return c;
}

}  // namespace reports
