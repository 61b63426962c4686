#include "shell/ProjectSession.h"

#include <QFileInfo>
#include <QLockFile>
#include <QString>

#include <exception>
#include <filesystem>
#include <optional>

#include "shell/Helpers.h"
#include "shell/ProjectFile.h"
#include "textio.h"

namespace kw {

namespace {

// Project files are small; anything far larger is not one, and is refused
// before it is read into memory. The largest real file is dominated by a
// full metapopulation block (100 records of 32001 lines).
constexpr std::size_t kMaxProjectFileBytes = 64u << 20;

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string lineText(int line) { return line > 0 ? " (line " + std::to_string(line) + ")" : ""; }

// An error text closed as a sentence once: some already end with a full stop.
std::string sentence(const std::string& text) {
  return !text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?') ? text : text + ".";
}

// The project file by one name whatever path or link reached it, so that
// two programs lock the same file alike.
std::string canonicalProjectFile(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  const QString canonical = info.canonicalFilePath();
  return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toStdString();
}

}  // namespace

ProjectSession::ProjectSession(Messages& messages, ShellHost& host) : messages_(messages), host_(host) {}

ProjectSession::~ProjectSession() = default;

std::string ProjectSession::caption() const { return "Kinward - " + project_.state.projectName; }

bool ProjectSession::initProject(const std::string& name, const std::string& folder,
                                 const std::string& comments) {
  if (!textio::isValidProjectName(name)) return false;
  // The project that was open is replaced: its file is free again.
  lock_.reset();
  lockedFile_.clear();
  Project& p = project_;
  p.state.projectName = name;
  p.state.projectFolder = folder;
  p.state.comments = comments;
  p.totalN = 0;
  p.flags.demogDone = p.flags.genesDone = p.flags.goalsDone = p.flags.metaDone = false;
  if (workspaces_.demography) workspaces_.demography->clearEditFlags();
  // Saved subpopulations belong to the project whose file held them; a new
  // project must not rebuild them.
  p.metaInFile = false;
  p.savedMeta.clear();
  setUpProject();
  return true;
}

void ProjectSession::setUpProject() {
  Project& p = project_;
  p.viewerState = "normal";
  host_.enterProgramFolder();
  host_.openGlossary();  // without the glossary the rest of the set-up still runs
  host_.setCaption(caption());
  if (p.wizardMode && p.wizardStep >= 3 && p.wizardStep <= 21) host_.resumeGuidedMode(p.wizardStep);
  if (p.flags.genesReload && workspaces_.genetics && NonEmptyFileExists(p.projectPath(".tmp"))) {
    workspaces_.genetics->reloadResults(p);
    p.flags.genesReload = false;
  }
}

void ProjectSession::closeProject() {
  Project& p = project_;
  host_.switchView("report");
  p.currentView = "report";
  if (p.flags.genesDone && workspaces_.genetics) workspaces_.genetics->closeSession();
  p.flags.demogInitDone = p.flags.genesDone = p.flags.demogDone = p.flags.goalsDone = p.flags.metaDone = false;
  for (Workspace* w : workspaces_.all()) w->close();
  // The overview panel and the workspaces' windows are unloaded with the
  // project: the next load starts from their values at creation.
  p.labels.reset();
  p.windows = FrameWindowValues{};
  host_.unloadWindows();
  lock_.reset();
  lockedFile_.clear();
}

bool ProjectSession::saveProject(const std::string& path, SaveTarget target) {
  std::string error;
  bool ok = false;
  if (target == SaveTarget::Report) {
    if (!workspaces_.report) error = "there is no report document";
    else {
      Result saved = workspaces_.report->save(path);
      ok = saved.ok;
      error = saved.message;
    }
  } else {
    try {
      std::string bytes = writeProjectFile(project_, workspaces_);
      ok = textio::atomicReplace(path, bytes, &error);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (!ok) messages_.show("There was an error saving " + path + ": " + sentence(error), Messages::Icon::Critical);
  return ok;
}

ProjectSession::OpenResult ProjectSession::openProject(const std::string& path) {
  if (!endsWith(path, kProjectFileExtension) || !NonEmptyFileExists(path)) {
    messages_.show(path + " is not a valid Kinward project file!");
    return OpenResult::Refused;
  }
  auto damaged = [&](const std::string& why) {
    messages_.show("There was an error opening the project file " + path + ": " + why +
                   ". The project was not opened.", Messages::Icon::Critical);
    return OpenResult::Damaged;
  };
  // The lock is taken before anything is read and kept only when the
  // project opens; the project open until now keeps its own lock otherwise.
  const std::string file = canonicalProjectFile(path);
  std::unique_ptr<QLockFile> lock;
  if (file != lockedFile_) {
    lock = std::make_unique<QLockFile>(QString::fromStdString(file + ".lock"));
    // Only a holder that is gone makes a lock stale, never its age: a
    // project stays open for hours.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
      if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString hostName, appName;
        std::string holder = "another program";
        if (lock->getLockInfo(&pid, &hostName, &appName))
          holder = (appName.isEmpty() ? std::string("a program") : appName.toStdString()) + " (process " +
                   std::to_string(pid) + (hostName.isEmpty() ? "" : " on " + hostName.toStdString()) + ")";
        messages_.show("The project file " + path + " is open in " + holder +
                           ". The project was not opened.",
                       Messages::Icon::Exclamation);
        return OpenResult::InUse;
      }
      lock.reset();  // no lock file can be made here: open without one
    }
  }
  std::optional<std::string> bytes;
  {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return damaged("it cannot be read");
    if (size > kMaxProjectFileBytes) return damaged("it is far too large for a project file");
    bytes = textio::readFile(path);
    if (!bytes) return damaged("it cannot be read");
  }

  std::vector<Workspace*> all = workspaces_.all();
  Project staged = project_;
  for (Workspace* w : all) w->beginRead();
  FrameRead outcome = FrameRead::Read;
  try {
    ProjectFileReader r(std::move(*bytes));
    outcome = readProjectFile(r, staged, workspaces_);
  } catch (const ProjectFileError& e) {
    for (Workspace* w : all) w->discardRead();
    return damaged(std::string(e.what()) + lineText(e.line()));
  } catch (const std::exception& e) {
    for (Workspace* w : all) w->discardRead();
    return damaged(e.what());
  }
  if (outcome == FrameRead::VersionRefused) {
    for (Workspace* w : all) w->discardRead();
    messages_.show(
        "You are trying to open a project created with an earlier version of Kinward.\n"
        "Kinward will close.\n"
        "Please restart Kinward and create a new project.");
    return OpenResult::EndProgram;
  }

  project_ = std::move(staged);
  if (file != lockedFile_) {
    lock_ = std::move(lock);
    lockedFile_ = lock_ ? file : std::string();
  }
  for (Workspace* w : all) w->commitRead(project_);
  const std::string& report = project_.state.reportFile;
  if (NonEmptyFileExists(report) && workspaces_.report) {
    if (Result loaded = workspaces_.report->load(report); !loaded)
      messages_.show("There was an error opening the report " + report + ": " + sentence(loaded.message),
                     Messages::Icon::Exclamation);
  }
  setUpProject();
  return OpenResult::Opened;
}

}  // namespace kw
