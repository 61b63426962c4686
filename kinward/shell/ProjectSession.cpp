#include "shell/ProjectSession.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "completion_marker.h"
#include "shell/Helpers.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectPaths.h"
#include "shell/StagedSave.h"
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

// A file by one name whatever path or link reached it, so that two programs
// lock the same file alike and a save through a link writes the file the
// link points to. A file not made yet is named by its folder's real path.
std::string canonicalFile(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) {
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    canonical = folder.isEmpty() ? info.absoluteFilePath() : folder + "/" + info.fileName();
  }
  return canonical.toStdString();
}

// What stands at a lock file's name.
enum class LockName {
  Free,     // nothing, or a lock nobody holds any more (now removed)
  Lock,     // a lock's record that QLockFile judges: held, or of another machine
  Keepers,  // a file that is no lock: the keeper's, left as it is
  Stuck,    // a dead lock that cannot be removed (a read-only folder)
};

// A lock file that no living program holds but that QLockFile would wait on
// for good is removed: an empty file (a holder stopped before it wrote its
// record), or a record of this machine that no process holds (a project
// folder copied while it was open carries its lock file along, naming a
// process that is still running). A living holder keeps an exclusive lock
// on its lock file from the moment it made it, so a file that can be locked
// here is nobody's, also while its holder has not yet written its record.
// A record of another machine is left to QLockFile. Anything else at the
// name (a link, a folder, a file with no lock's record) is not a lock at
// all but a file of the keeper's: never removed, never written.
LockName examineLockFile(const std::string& lockPath, ProjectFolderAccess& access) {
  struct stat st {};
  if (::lstat(lockPath.c_str(), &st) != 0) return LockName::Free;
  if (!S_ISREG(st.st_mode)) return LockName::Keepers;
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return LockName::Keepers;
  LockName found = LockName::Lock;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    qint64 pid = 0;
    QString hostName, appName;
    struct stat opened {}, now {};
    const bool record = QLockFile(QString::fromStdString(lockPath)).getLockInfo(&pid, &hostName, &appName);
    const bool empty = ::fstat(fd, &opened) == 0 && opened.st_size == 0;
    if (!record && !empty) {
      found = LockName::Keepers;
    } else if (!record || hostName == QSysInfo::machineHostName()) {
      // Removed only if the name still names the file examined.
      const bool same = ::lstat(lockPath.c_str(), &now) == 0 && opened.st_dev == now.st_dev &&
                        opened.st_ino == now.st_ino;
      found = !same ? LockName::Lock : access.removeLockFile(lockPath) ? LockName::Free : LockName::Stuck;
    }
  }
  ::close(fd);
  return found;
}

enum class Lock { Taken, HeldElsewhere, Unavailable };

// Locks file (its lock file is file + ".lock"). HeldElsewhere names the
// holder in `holder`; Unavailable: no lock file can be made there.
Lock lockProjectFile(const std::string& file, std::unique_ptr<QLockFile>& lock, std::string& holder,
                     ProjectFolderAccess& access) {
  const std::string lockPath = file + ".lock";
  lock.reset();
  if (const LockName at = examineLockFile(lockPath, access); at == LockName::Keepers || at == LockName::Stuck)
    return Lock::Unavailable;
  lock = std::make_unique<QLockFile>(QString::fromStdString(lockPath));
  // Only a holder that is gone makes a lock stale, never its age: a
  // project stays open for hours.
  lock->setStaleLockTime(0);
  const ProjectFolderAccess::LockAttempt attempt = access.tryLock(*lock);
  if (attempt == ProjectFolderAccess::LockAttempt::Taken) return Lock::Taken;
  const bool held = attempt == ProjectFolderAccess::LockAttempt::Exists;
  if (held) {
    qint64 pid = 0;
    QString hostName, appName;
    holder = "another program";
    if (lock->getLockInfo(&pid, &hostName, &appName))
      holder = (appName.isEmpty() ? std::string("a program") : appName.toStdString()) + " (process " +
               std::to_string(pid) + (hostName.isEmpty() ? "" : " on " + hostName.toStdString()) + ")";
  }
  lock.reset();
  return held ? Lock::HeldElsewhere : Lock::Unavailable;
}

ProjectFolderAccess& fileSystemAccess() {
  static ProjectFolderAccess access;
  return access;
}

// Where a project file opened with a block passed over is kept as it was:
// beside it, its name with ".unreadable" added, or a number after that when
// the name is taken.
std::string unreadableCopyPath(const std::string& file) { return textio::unusedName(file + ".unreadable"); }

// A reader's reason as part of a sentence.
std::string clause(std::string text) {
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// A file that the report reader would take for a Rich Text document.
bool isRichText(const std::string& path) {
  if (!textio::fileExists(path)) return false;
  std::ifstream in(path, std::ios::binary);
  char head[256] = {};
  in.read(head, sizeof head);
  std::string_view s(head, static_cast<std::size_t>(in.gcount()));
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\n' || s.front() == '\t'))
    s.remove_prefix(1);
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  return s.substr(0, 5) == "{\\rtf";
}

// The report is written over nothing but the project's own: its report
// file, or a file that is a report already. A project file can name any
// file as its report (the studbook's pedigree, say).
bool mayWriteReport(const Project& p, const std::string& path, std::string& why) {
  const std::string own = p.projectPath(".rtf");
  if (canonicalFile(path) == canonicalFile(own) || isRichText(path)) return true;
  why = textio::fileExists(path)
            ? "it is not a Rich Text document and not this project's report file " + own +
                  ", so it was left as it is"
            : "it is not this project's report file " + own + " and holds no report yet";
  return false;
}

// The folder of a project file as the user reached it (not through links):
// the paths recorded inside the project's folder are relative to it.
std::string folderOfFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : whole).parent_path().lexically_normal().string();
}

// Whether a Save Project As into folder under name is a copy with files of
// its own: saved over itself, or under a name no save takes, it copies nothing.
bool savesACopy(const std::string& folder, const std::string& name, const std::string& fromFolder,
                const std::string& fromName) {
  // A folder reached through a link is the folder it leads to.
  const bool same = sameFolder(folder, fromFolder) || canonicalFile(folder) == canonicalFile(fromFolder);
  return !(same && name == fromName) && textio::isValidProjectName(name);
}

// A file a save puts at path replaces whatever stands there, a link
// included, and never writes through it: the file is named by its folder's
// real path and its own name.
std::string canonicalTarget(const std::string& path) {
  return textio::joinPath(canonicalFile(textio::dirName(path)), textio::baseName(path));
}

// How the overwrite question names what stands at path, or "" where
// nothing there is lost (nothing, an empty file; a folder, which no save
// replaces, fails the save instead).
std::string replacedEntry(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  if (S_ISREG(st.st_mode)) return st.st_size > 0 ? path : std::string();
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const std::string to = std::filesystem::read_symlink(path, ec).string();
    return path + " (a link to " + (ec ? std::string("another file") : to) +
           ", which stays as it is: the link itself is replaced)";
  }
  const char* kind = S_ISFIFO(st.st_mode) ? "a named pipe" : S_ISSOCK(st.st_mode) ? "a socket" : "a device";
  return path + " (" + kind + ", not a file: it is replaced, and nothing is read from it)";
}

// Copies from to to, replacing to atomically; false with why when it failed.
bool copyFile(const std::string& from, const std::string& to, std::string& why) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) {
    why = "it cannot be read";
    return false;
  }
  const bool ok = textio::atomicReplaceWith(to, [in](std::FILE* out) {
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      if (std::fwrite(buffer, 1, n, out) != n) return false;
    return !std::ferror(in);
  }, &why);
  std::fclose(in);
  if (!ok && why.empty()) why = "writing failed";
  return ok;
}

}  // namespace

bool ProjectFolderAccess::removeLockFile(const std::string& lockPath) {
  return ::unlink(lockPath.c_str()) == 0 || errno == ENOENT;
}

ProjectFolderAccess::LockAttempt ProjectFolderAccess::tryLock(QLockFile& lock) {
  if (lock.tryLock(0)) return LockAttempt::Taken;
  return lock.error() == QLockFile::LockFailedError ? LockAttempt::Exists : LockAttempt::Failed;
}

bool ProjectFolderAccess::canWriteIn(const std::string& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool ProjectFolderAccess::rename(const std::string& from, const std::string& to, unsigned flags) {
  return renameFile(from, to, flags);
}

ProjectSession::ProjectSession(Messages& messages, ShellHost& host)
    : messages_(messages), host_(host), access_(&fileSystemAccess()) {}

void ProjectSession::setFolderAccess(ProjectFolderAccess* access) {
  access_ = access ? access : &fileSystemAccess();
}

ProjectSession::~ProjectSession() = default;

std::string ProjectSession::caption() const { return "Kinward - " + project_.state.projectName; }

bool ProjectSession::initProject(const std::string& name, const std::string& folder,
                                 const std::string& comments) {
  if (!textio::isValidProjectName(name)) return false;
  // The project that was open is replaced: its file is free again.
  lock_.reset();
  lockedFile_.clear();
  unreadFile_ = {};
  Project& p = project_;
  p.unreadMetaBlock.clear();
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
  unreadFile_ = {};
}

bool ProjectSession::saveProject(const std::string& path, SaveTarget target) {
  const SaveOutcome outcome = trySave(path, target);
  if (!outcome.ok) messages_.show(outcome.message, outcome.icon);
  return outcome.ok;
}

ProjectSession::SaveOutcome ProjectSession::trySave(const std::string& path, SaveTarget target) {
  std::string error;
  bool ok = false;
  if (target != SaveTarget::ProjectFile) {
    if (!workspaces_.report) error = "there is no report document";
    else if (target == SaveTarget::ChosenReport || mayWriteReport(project_, path, error)) {
      Result saved = workspaces_.report->save(path);
      ok = saved.ok;
      error = saved.message;
    }
  } else {
    recoverSaves(folderOfFile(path));
    const std::string file = canonicalFile(path);
    std::unique_ptr<QLockFile> lock;
    std::string holder;
    if (file != lockedFile_ && lockProjectFile(file, lock, holder, *access_) == Lock::HeldElsewhere) {
      return {false, "The project file " + path + " is open in " + holder + ". The project was not saved.",
              Messages::Icon::Exclamation};
    }
    try {
      std::string bytes = writeProjectFile(project_, workspaces_, folderOfFile(path));
      // The file as it was opened, with a block it held passed over, is
      // kept before this first save replaces it.
      if (!unreadFile_.file.empty() && unreadFile_.file == file) {
        const std::string copy = unreadableCopyPath(file);
        std::string why;
        if (!textio::atomicReplace(copy, unreadFile_.bytes, &why))
          throw std::runtime_error("the file as it was opened could not be kept as " + copy + " (" + clause(why) +
                                   "), so it was not replaced");
        unreadFile_ = {};
      }
      ok = textio::atomicReplace(file, bytes, &error);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (ok && file != lockedFile_) {
      // The open project lives in the file just written now.
      lock_ = std::move(lock);
      lockedFile_ = lock_ ? file : std::string();
    }
    if (ok && lockedFile_ == file) removeLeftoverSaves(file);
  }
  if (!ok) return {false, "There was an error saving " + path + ": " + sentence(error), Messages::Icon::Critical};
  return {true, {}, {}};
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

bool ProjectSession::isReportFile(const std::string& path) const {
  const std::string& report = project_.state.reportFile;
  return !report.empty() && !path.empty() && canonicalFile(path) == canonicalFile(report);
}

std::vector<ProjectSession::FileCopy> ProjectSession::workingCopies(const std::string& fromFolder,
                                                                    const std::string& fromName,
                                                                    const std::string& folder,
                                                                    const std::string& name) const {
  std::vector<FileCopy> copies;
  if (sameFolder(fromFolder, folder) && fromName == name) return copies;
  for (Workspace* w : workspaces_.all()) {
    const Workspace::WorkingFiles files = w->workingFiles();
    for (const std::string& end : files.endings)
      copies.push_back({textio::joinPath(fromFolder, fromName + end), textio::joinPath(folder, name + end)});
    if (!sameFolder(fromFolder, folder))
      for (const std::string& file : files.names)
        copies.push_back({textio::joinPath(fromFolder, file), textio::joinPath(folder, file)});
  }
  return copies;
}

std::vector<std::string> ProjectSession::filesSaveWrites(const std::string& folder, const std::string& name) const {
  std::vector<std::string> files;
  for (Workspace* w : workspaces_.all())
    for (const std::string& end : w->workingFiles().written) files.push_back(textio::joinPath(folder, name + end));
  return files;
}

bool ProjectSession::carryWorkingFiles(const std::string& fromFolder, const std::string& fromName) {
  const ProjectState& s = project_.state;
  for (const FileCopy& c : workingCopies(fromFolder, fromName, s.projectFolder, s.projectName)) {
    std::string why;
    if (!textio::fileExists(c.from) || copyFile(c.from, c.to, why)) continue;
    messages_.show("The project's working file " + c.from + " could not be copied to " + c.to + ": " + sentence(why),
                   Messages::Icon::Exclamation);
    return false;
  }
  return true;
}

std::vector<ProjectSession::SaveAsFile> ProjectSession::saveAsFiles(const std::string& folder,
                                                                     const std::string& name,
                                                                     const std::string& fromFolder,
                                                                     const std::string& fromName) const {
  const ProjectState& s = project_.state;
  std::vector<SaveAsFile> files;
  files.push_back({name + std::string(kProjectFileExtension), {}, SaveAsFile::Kind::ProjectFile, true});
  // The copy's report goes beside it: the report as it stands on disk now,
  // or the report its next Save All writes there.
  const std::string own = textio::joinPath(folder, name + ".rtf");
  const bool copied = isRichText(s.reportFile) && canonicalFile(s.reportFile) != canonicalFile(own);
  files.push_back({name + ".rtf", copied ? s.reportFile : std::string(), SaveAsFile::Kind::Report, copied});
  for (const FileCopy& c : workingCopies(fromFolder, fromName, folder, name))
    files.push_back({textio::baseName(c.to), c.from, SaveAsFile::Kind::Working, textio::fileExists(c.from)});
  for (const std::string& file : filesSaveWrites(folder, name))
    files.push_back({textio::baseName(file), {}, SaveAsFile::Kind::Written, true});
  return files;
}

std::string ProjectSession::describe(const SaveAsFile& f) {
  switch (f.kind) {
    case SaveAsFile::Kind::ProjectFile: return "its project file";
    case SaveAsFile::Kind::Report: return "its report";
    // A working file the project has none of yet is named by its own name.
    case SaveAsFile::Kind::Working:
      return f.written ? "its working file copied from " + f.from : "its working file " + f.name;
    case SaveAsFile::Kind::Written: return "its file " + f.name + " written with the project file";
  }
  return {};
}

std::string ProjectSession::saveAsClash(const std::vector<SaveAsFile>& files, const std::string& folder,
                                        const std::string& name, const std::string& fromFolder,
                                        const std::string& fromName) const {
  const std::string refused = "The project cannot be saved as " + name + " in " + folder + ": ";
  const std::string again = " Please choose another name.";
  // Two of the copy's files at one name: one would be lost, and the copy
  // would miss it for good.
  const std::string lockName = name + std::string(kProjectFileExtension) + ".lock";
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].name == lockName)
      return refused + describe(files[i]) + " would be " + textio::joinPath(folder, lockName) +
             ", where the project file's lock goes." + again;
    for (std::size_t j = 0; j < i; ++j)
      if (files[j].name == files[i].name)
        return refused + describe(files[j]) + " and " + describe(files[i]) + " would both be " +
               textio::joinPath(folder, files[i].name) + "." + again;
  }
  // Nor may the copy take the place of a file of the open project, which
  // then would have lost it: only the report chosen where the copy's own
  // goes is the copy's from then on.
  const ProjectState& s = project_.state;
  std::vector<std::string> open = {lockedFile_.empty()
                                       ? canonicalFile(textio::joinPath(fromFolder, fromName + std::string(
                                                                                        kProjectFileExtension)))
                                       : lockedFile_};
  for (Workspace* w : workspaces_.all()) {
    const Workspace::WorkingFiles working = w->workingFiles();
    for (const std::string& end : working.endings) open.push_back(textio::joinPath(fromFolder, fromName + end));
    for (const std::string& file : working.names) open.push_back(textio::joinPath(fromFolder, file));
  }
  for (const std::string& file : filesSaveWrites(fromFolder, fromName)) open.push_back(file);
  for (std::string& file : open) file = canonicalFile(file);
  const std::string report = s.reportFile.empty() ? std::string() : canonicalFile(s.reportFile);
  for (const SaveAsFile& f : files) {
    const std::string target = canonicalTarget(textio::joinPath(folder, f.name));
    const bool isReport = !report.empty() && target == report && f.kind != SaveAsFile::Kind::Report;
    if (isReport || std::find(open.begin(), open.end(), target) != open.end())
      return refused + describe(f) + " would take the place of " + textio::joinPath(folder, f.name) +
             ", a file of the open project." + again;
  }
  // The lock file's name holds a file of the keeper's: the copy could not be
  // locked there, and its lock must never write over that file.
  const std::string lock = textio::joinPath(folder, lockName);
  if (examineLockFile(lock, *access_) == LockName::Keepers)
    return refused + lock + ", where the project file's lock goes, holds a file that is not a lock." +
           " Please choose another name, or move that file away.";
  return {};
}

ProjectSession::SaveAsQuestion ProjectSession::beforeSaveAs(const std::string& folder, const std::string& name,
                                                            const std::string& fromFolder,
                                                            const std::string& fromName) {
  recoverSaves(folder);
  SaveAsQuestion q;
  const std::string path = textio::joinPath(folder, name + std::string(kProjectFileExtension));
  if (!savesACopy(folder, name, fromFolder, fromName)) {
    if (NonEmptyFileExists(path)) q.replaced.push_back(path);
    return q;
  }
  const std::vector<SaveAsFile> files = saveAsFiles(folder, name, fromFolder, fromName);
  q.refusal = saveAsClash(files, folder, name, fromFolder, fromName);
  if (!q.refusal.empty()) return q;
  for (const SaveAsFile& f : files) {
    // The report's name is asked about even when nothing is copied there:
    // the copy's next Save All writes it.
    if (!f.written && f.kind != SaveAsFile::Kind::Report) continue;
    const std::string entry = replacedEntry(textio::joinPath(folder, f.name));
    if (!entry.empty()) q.replaced.push_back(entry);
  }
  return q;
}

void ProjectSession::recoverSaves(const std::string& folder) {
  const OwnNames own = [this](const std::string& lockName, const std::vector<std::string>& names) {
    return namesOfOneSaveAs(lockName, names);
  };
  for (const std::string& told :
       recoverCutShortSaves(folder, own, [this](const std::string& lock) { examineLockFile(lock, *access_); }))
    messages_.show(told, Messages::Icon::Exclamation);
}

bool ProjectSession::namesOfOneSaveAs(const std::string& lockName, const std::vector<std::string>& names) const {
  const std::string extension(kProjectFileExtension);
  const std::string lockEnd = extension + ".lock";
  // The project they are of, by its lock file or its project file.
  std::vector<std::string> projects;
  if (!lockName.empty()) {
    if (!endsWith(lockName, lockEnd)) return false;
    projects.push_back(lockName.substr(0, lockName.size() - lockEnd.size()));
  }
  for (const std::string& name : names)
    if (endsWith(name, extension)) projects.push_back(name.substr(0, name.size() - extension.size()));
  if (projects.empty()) return names.empty();
  for (const std::string& project : projects) {
    if (!textio::isValidProjectName(project) || (!lockName.empty() && lockName != project + lockEnd)) continue;
    const std::vector<std::string> own = filesOfProject(project);
    if (std::all_of(names.begin(), names.end(),
                    [&](const std::string& n) { return std::find(own.begin(), own.end(), n) != own.end(); }))
      return true;
  }
  return false;
}

std::vector<std::string> ProjectSession::filesOfProject(const std::string& project) const {
  std::vector<std::string> own = {project + std::string(kProjectFileExtension), project + ".rtf"};
  for (Workspace* w : workspaces_.all()) {
    const Workspace::WorkingFiles files = w->workingFiles();
    for (const std::string& end : files.endings) own.push_back(project + end);
    for (const std::string& end : files.written) own.push_back(project + end);
    own.insert(own.end(), files.names.begin(), files.names.end());
  }
  return own;
}

void ProjectSession::removeLeftoverSaves(const std::string& projectFile) const {
  const std::string project = textio::baseName(textio::withExtension(projectFile, ""));
  std::vector<std::string> own = filesOfProject(project);
  // The pairing file, which the genetics block's save writes only once the
  // analysis is done, and the analysis's marker, which reloading the
  // results writes in the project folder as the project opens.
  own.push_back(project + ".prs");
  own.push_back(completion::kKincalc);
  textio::removeLeftoverTemps(textio::dirName(projectFile), own);
}

bool ProjectSession::saveProjectAs(const std::string& folder, const std::string& name,
                                   const std::string& fromFolder, const std::string& fromName) {
  ProjectState& s = project_.state;
  const ProjectState before = s;
  const std::string path = textio::joinPath(folder, name + std::string(kProjectFileExtension));
  auto failed = [&](const std::string& message, Messages::Icon icon, const std::string& left) {
    s.projectFolder = before.projectFolder;
    s.projectName = before.projectName;
    s.reportFile = before.reportFile;
    messages_.show(message + " " + (left.empty() ? "Nothing was saved in " + folder + "." : left), icon);
    return false;
  };
  if (!savesACopy(folder, name, fromFolder, fromName)) {
    // Saved over itself: the plain save of its own file.
    s.projectFolder = folder;
    s.projectName = name;
    const SaveOutcome outcome = trySave(path, SaveTarget::ProjectFile);
    return outcome.ok || failed(outcome.message, outcome.icon, {});
  }
  recoverSaves(folder);
  const std::vector<SaveAsFile> files = saveAsFiles(folder, name, fromFolder, fromName);
  if (const std::string clash = saveAsClash(files, folder, name, fromFolder, fromName); !clash.empty())
    return failed(clash, Messages::Icon::Exclamation, {});

  // The staging folder's journal names the copy's lock before the lock is
  // made, so that a save stopped at any step leaves no lock of its own
  // behind; the copy is locked as an opened project is before anything is
  // written.
  const std::string file = canonicalTarget(path);
  StagedSave staged(folder, [this](const std::string& from, const std::string& to, unsigned flags) {
    return access_->rename(from, to, flags);
  });
  std::string why;
  if (!staged.begin(textio::baseName(file) + ".lock", why))
    return failed("There was an error saving " + path + ": " + sentence(why), Messages::Icon::Critical, {});
  std::unique_ptr<QLockFile> lock;
  std::string holder;
  if (lockProjectFile(file, lock, holder, *access_) == Lock::HeldElsewhere)
    return failed("The project file " + path + " is open in " + holder + ". The project was not saved.",
                  Messages::Icon::Exclamation, staged.undo());

  // Every file of the copy is written whole beside the others first.
  s.projectFolder = folder;
  s.projectName = name;
  s.reportFile = textio::joinPath(folder, name + ".rtf");
  std::vector<std::string> names;
  try {
    const std::string bytes = writeProjectFile(project_, workspaces_, folderOfFile(path), staged.stagingFolder());
    if (!textio::atomicReplace(staged.stagedPath(textio::baseName(path)), bytes, &why)) throw std::runtime_error(why);
  } catch (const std::exception& e) {
    return failed("There was an error saving " + path + ": " + sentence(e.what()), Messages::Icon::Critical,
                  staged.undo());
  }
  // A file copied there that could not be written or put in its place.
  auto notCopied = [&](const SaveAsFile& f, const std::string& left) {
    return failed((f.kind == SaveAsFile::Kind::Report ? "The project's report " : "The project's working file ") +
                      f.from + " could not be copied to " + textio::joinPath(folder, f.name) + ": " + sentence(why),
                  Messages::Icon::Exclamation, left);
  };
  for (const SaveAsFile& f : files) {
    if (!f.written) continue;
    names.push_back(f.name);
    if (f.from.empty()) continue;
    why.clear();
    if (!copyFile(f.from, staged.stagedPath(f.name), why)) return notCopied(f, staged.undo());
  }

  // Then each takes its place.
  std::string failedName;
  if (!staged.commit(names, why, &failedName)) {
    const std::string left = staged.undo();
    auto f = std::find_if(files.begin(), files.end(), [&](const SaveAsFile& x) { return x.name == failedName; });
    if (f == files.end() || f->from.empty())
      return failed("There was an error saving " + path + ": " + sentence(why), Messages::Icon::Critical, left);
    return notCopied(*f, left);
  }
  // The open project lives in the file just written now.
  lock_ = std::move(lock);
  lockedFile_ = lock_ ? file : std::string();
  unreadFile_ = {};
  if (lock_) removeLeftoverSaves(file);
  for (Workspace* w : workspaces_.all()) w->moved(project_);
  return true;
}

ProjectSession::OpenResult ProjectSession::readStaged(const std::string& path, const std::string& bytes,
                                                      const std::string& fileFolder, Project& staged,
                                                      std::vector<std::string>* notices, bool* passedOver) {
  auto damaged = [&](const std::string& why) {
    messages_.show("There was an error opening the project file " + path + ": " + why +
                   ". The project was not opened.", Messages::Icon::Critical);
    return OpenResult::Damaged;
  };
  std::vector<Workspace*> all = workspaces_.all();
  // A settings block that cannot be read is passed over on a fresh read of
  // the whole file, so that nothing it half read reaches any workspace.
  unsigned passOver = 0;
  std::vector<std::string> passed, later;
  FrameRead outcome = FrameRead::Read;
  Project attempt;
  for (;;) {
    for (Workspace* w : all) w->beginRead();
    attempt = staged;
    later.clear();
    try {
      ProjectFileReader r(bytes);
      outcome = readProjectFile(r, attempt, workspaces_, fileFolder, &later, passOver);
      break;
    } catch (const SettingsBlockError& e) {
      for (Workspace* w : all) w->discardRead();
      if (passOver & e.block()) return damaged(std::string(e.what()) + lineText(e.line()));
      passOver |= e.block();
      passed.push_back("the " + e.blockName() + lineText(e.line()) + ": " + clause(e.cause()) +
                       "; it starts from its defaults, and the file as it was is copied to " +
                       unreadableCopyPath(path) + " before it is first saved over");
    } catch (const ProjectFileError& e) {
      for (Workspace* w : all) w->discardRead();
      return damaged(std::string(e.what()) + lineText(e.line()));
    } catch (const std::exception& e) {
      for (Workspace* w : all) w->discardRead();
      return damaged(e.what());
    }
  }
  if (outcome == FrameRead::VersionRefused) {
    for (Workspace* w : all) w->discardRead();
    messages_.show("You are trying to open a project created with an earlier version of Kinward.\n"
                   "The project was not opened.");
    return OpenResult::OtherVersion;
  }
  staged = std::move(attempt);
  if (notices) {
    notices->insert(notices->end(), passed.begin(), passed.end());
    notices->insert(notices->end(), later.begin(), later.end());
  }
  if (passedOver) *passedOver = passOver != 0;
  return OpenResult::Opened;
}

ProjectSession::OpenResult ProjectSession::openProject(const std::string& path, bool closeFirst) {
  // What a save cut short left in the folder is settled first: the file to
  // open may be one it was writing.
  if (endsWith(path, kProjectFileExtension)) recoverSaves(folderOfFile(path));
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
  // Where no lock file can be made the project opens without one.
  const std::string file = canonicalFile(path);
  std::unique_ptr<QLockFile> lock;
  std::string holder;
  const Lock locked = file == lockedFile_ ? Lock::Taken : lockProjectFile(file, lock, holder, *access_);
  if (locked == Lock::HeldElsewhere) {
    messages_.show("The project file " + path + " is open in " + holder + ". The project was not opened.",
                   Messages::Icon::Exclamation);
    return OpenResult::InUse;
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
  std::vector<std::string> notices;
  bool passedOver = false;
  if (OpenResult r = readStaged(path, *bytes, fileFolder, staged, &notices, &passedOver); r != OpenResult::Opened) {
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
  unreadFile_ = {};
  if (passedOver) unreadFile_ = {file, std::move(*bytes)};
  if (lockedFile_ == file) removeLeftoverSaves(file);
  if (!notices.empty()) {
    std::string text = "The project file " + path + " was opened, but part of it could not be read: ";
    for (std::size_t i = 0; i < notices.size(); ++i) text += (i ? "; " : "") + notices[i];
    messages_.show(sentence(text), Messages::Icon::Exclamation);
  }
  const std::string& report = project_.state.reportFile;
  if (NonEmptyFileExists(report) && workspaces_.report) {
    if (Result loaded = workspaces_.report->load(report); !loaded)
      messages_.show("There was an error opening the report " + report + ": " + sentence(loaded.message),
                     Messages::Icon::Exclamation);
  }
  setUpProject();
  // Opened without a lock: where nothing can be written, no save can
  // replace the file either, and the keeper's work would be lost at the
  // first Save All.
  if (locked == Lock::Unavailable && !access_->canWriteIn(fileFolder) &&
      messages_.ask("The project file " + path +
                        " is in a folder where nothing can be written, so the project cannot be saved where it "
                        "is. Do you want to save it elsewhere with Save Project As?",
                    Messages::Buttons::YesNo, Messages::Icon::Exclamation) == Messages::Answer::Yes)
    host_.offerSaveProjectAs();
  return OpenResult::Opened;
}

std::string overwriteQuestion(const std::vector<std::string>& files) {
  std::string text = files.size() == 1 ? "Overwrite existing file?" : "Overwrite existing files?";
  for (const std::string& f : files) text += "\n" + f;
  return text;
}

}  // namespace kw
