#include "shell/ProjectSession.h"

#include <QFileInfo>
#include <QLockFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

#include "shell/Helpers.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectPaths.h"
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

// The folder of a project file as the user reached it (not through links):
// the paths recorded inside the project's folder are relative to it.
std::string folderOfFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : whole).parent_path().lexically_normal().string();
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
      std::string bytes = writeProjectFile(project_, workspaces_, folderOfFile(path));
      ok = textio::atomicReplace(path, bytes, &error);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (!ok) messages_.show("There was an error saving " + path + ": " + sentence(error), Messages::Icon::Critical);
  return ok;
}

std::vector<std::string> ProjectSession::missingFolders() const {
  std::vector<std::string> missing;
  for (const std::string* folder : {&project_.state.projectFolder, &project_.state.geneticFolder,
                                    &project_.state.demogFolder}) {
    if (folder->empty() || textio::folderExists(*folder)) continue;
    if (std::find(missing.begin(), missing.end(), *folder) == missing.end()) missing.push_back(*folder);
  }
  return missing;
}

bool ProjectSession::carryWorkingFiles(const std::string& fromFolder, const std::string& fromName) {
  const ProjectState& s = project_.state;
  if (sameFolder(fromFolder, s.projectFolder) && fromName == s.projectName) return true;
  std::vector<std::pair<std::string, std::string>> copies;  // from, to
  for (Workspace* w : workspaces_.all()) {
    const Workspace::WorkingFiles files = w->workingFiles();
    for (const std::string& end : files.endings)
      copies.emplace_back(textio::joinPath(fromFolder, fromName + end), project_.projectPath(end));
    if (!sameFolder(fromFolder, s.projectFolder))
      for (const std::string& name : files.names)
        copies.emplace_back(textio::joinPath(fromFolder, name), textio::joinPath(s.projectFolder, name));
  }
  for (const auto& [from, to] : copies) {
    if (!textio::fileExists(from)) continue;
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::string error;
    bool ok = in && textio::atomicReplaceWith(to, [in](std::FILE* out) {
      char buffer[1 << 16];
      std::size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, out) != n) return false;
      return !std::ferror(in);
    }, &error);
    if (!in) error = "it cannot be read";
    else std::fclose(in);
    if (!ok) {
      messages_.show("The project's working file " + from + " could not be copied to " + to + ": " +
                         sentence(error.empty() ? std::string("writing failed") : error),
                     Messages::Icon::Exclamation);
      return false;
    }
  }
  return true;
}

ProjectSession::OpenResult ProjectSession::readStaged(const std::string& path, std::string bytes,
                                                      const std::string& fileFolder, Project& staged) {
  auto damaged = [&](const std::string& why) {
    messages_.show("There was an error opening the project file " + path + ": " + why +
                   ". The project was not opened.", Messages::Icon::Critical);
    return OpenResult::Damaged;
  };
  std::vector<Workspace*> all = workspaces_.all();
  for (Workspace* w : all) w->beginRead();
  FrameRead outcome = FrameRead::Read;
  try {
    ProjectFileReader r(std::move(bytes));
    outcome = readProjectFile(r, staged, workspaces_, fileFolder);
  } catch (const ProjectFileError& e) {
    for (Workspace* w : all) w->discardRead();
    return damaged(std::string(e.what()) + lineText(e.line()));
  } catch (const std::exception& e) {
    for (Workspace* w : all) w->discardRead();
    return damaged(e.what());
  }
  if (outcome == FrameRead::VersionRefused) {
    for (Workspace* w : all) w->discardRead();
    messages_.show("You are trying to open a project created with an earlier version of Kinward.\n"
                   "The project was not opened.");
    return OpenResult::OtherVersion;
  }
  return OpenResult::Opened;
}

ProjectSession::OpenResult ProjectSession::openProject(const std::string& path, bool closeFirst) {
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
  const std::string fileFolder = folderOfFile(path);

  if (closeFirst) {
    // The open project is closed only for a file that reads whole, so the
    // file is read once before closing it; closing empties the workspaces'
    // staging with their results, so it is read again after.
    Project trial = project_;
    if (OpenResult r = readStaged(path, *bytes, fileFolder, trial); r != OpenResult::Opened) return r;
    for (Workspace* w : workspaces_.all()) w->discardRead();
    // Reopening the file that is open keeps its lock through the close.
    if (file == lockedFile_) lock = std::move(lock_);
    closeProject();
  }
  Project staged = project_;
  if (OpenResult r = readStaged(path, std::move(*bytes), fileFolder, staged); r != OpenResult::Opened) {
    // Closed for a file that then did not read: no project is open, so
    // nothing can save the closed one's emptied state over its files.
    if (closeFirst) project_.state = ProjectState{};
    return r;
  }

  project_ = std::move(staged);
  if (file != lockedFile_) {
    lock_ = std::move(lock);
    lockedFile_ = lock_ ? file : std::string();
  }
  for (Workspace* w : workspaces_.all()) w->commitRead(project_);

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
