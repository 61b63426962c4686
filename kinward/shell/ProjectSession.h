// The open project's life: creation's set-up, opening, saving and closing.
// Holds the one Project and the registered workspaces; speaks to the user
// through Messages and to the main window through ShellHost.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/Messages.h"
#include "shell/Project.h"
#include "shell/ShellHost.h"
#include "shell/Workspaces.h"

class QLockFile;

namespace kw {

// The steps of locking and saving a project file that a folder where
// nothing can be written (a read-only file system, say) makes fail. The
// session uses the file system's own; tests put a folder of their own in
// place, since a test run by the superuser can write anywhere.
class ProjectFolderAccess {
 public:
  enum class LockAttempt {
    Taken,
    Exists,   // a lock file is there and could not be taken over
    Failed,   // no lock file could be made
  };
  virtual ~ProjectFolderAccess() = default;
  // Removes a lock file that no running program holds; false when it stays.
  virtual bool removeLockFile(const std::string& lockPath);
  // Makes and locks the lock file `lock` names.
  virtual LockAttempt tryLock(QLockFile& lock);
  // Whether a file can be made in folder: a save writes the project file
  // as a new file beside the old one and renames it.
  virtual bool canWriteIn(const std::string& folder);
  // Puts a file written under another name in its place, as renameat2
  // does with flags: never replacing anything at to, or changing places
  // with it (a Save Project As puts each of its files in place so); false
  // with errno set.
  virtual bool rename(const std::string& from, const std::string& to, unsigned flags);
};

class ProjectSession {
 public:
  ProjectSession(Messages& messages, ShellHost& host);
  ~ProjectSession();

  Project& project() { return project_; }
  const Project& project() const { return project_; }
  Workspaces& workspaces() { return workspaces_; }

  // "Kinward - " and the project's name.
  std::string caption() const;

  // A new project: stores name, folder and comments, clears the analyses'
  // flags and sets the project up. Returns false, changing nothing, when the
  // name is not a valid project name (textio::isValidProjectName); creation
  // checks the name with its own message before it gets here.
  bool initProject(const std::string& name, const std::string& folder, const std::string& comments);

  // The set-up common to creating and opening a project.
  void setUpProject();

  // Ends the open project's analyses and unloads their windows. The state
  // texts and the inputs' flags stay until the next project replaces them.
  void closeProject();

  // What a save writes. The caller's intent decides, never the path's ending:
  // a report path is never given the project file's frame.
  enum class SaveTarget {
    ProjectFile,
    // The project's report file. Written only where it is the project's
    // own: <projectFolder>/<projectName>.rtf, or a file that is a Rich Text
    // document already; a report file that names anything else (a project
    // file can name any file) is refused before a byte is written.
    Report,
    // A report file the keeper has just chosen in a save box.
    ChosenReport,
  };

  // Writes the project file (atomically) or the report document to path.
  // On failure shows "There was an error saving ..." and returns false; an
  // existing file is then left as it was.
  //
  // The project file written is the one path names, through any link; it
  // is locked as openProject locks it before a byte is written, and a save
  // into a file another running program holds is refused with a message.
  // Once written, it is the file this session holds (a new project's first
  // save, Save As): the lock of the file held before is given up. Temporary
  // files that saves cut short left beside the project's files are removed.
  // The first save over a file opened with a block passed over keeps the
  // file as it was first (openProject); a copy that cannot be made stops it.
  // A Save Project As that a killed program left half done in the folder is
  // settled first (recoverCutShortSaves), and the keeper told.
  bool saveProject(const std::string& path, SaveTarget target = SaveTarget::ProjectFile);

  // Before a Save Project As into folder under name, of the project whose
  // files are in fromFolder under fromName: what a save cut short left in
  // folder is settled (and the keeper told), then either the save is
  // refused, for a name at which two of the copy's files, or one of its
  // files and one of the open project's, would be one file, or at whose
  // lock file a file of the keeper's stands; or the question names what
  // the save would replace, each as it is: a file with content, a link
  // (the link is replaced, never what it leads to), a pipe or the like
  // (replaced, never read). Saved over its own file, only the project file.
  struct SaveAsQuestion {
    std::string refusal;                // the message, when the save is refused
    std::vector<std::string> replaced;  // the question's lines
  };
  SaveAsQuestion beforeSaveAs(const std::string& folder, const std::string& name, const std::string& fromFolder,
                              const std::string& fromName);

  // Save Project As: the project, whose files are in fromFolder under
  // fromName, saved as <folder>/<name>.kwf. Saved into another folder or
  // under another name it is a copy with files of its own: its report is
  // <folder>/<name>.rtf, where the report file as it stands on disk is
  // copied, and its working files are copied there, so that neither the
  // copy nor the original ever writes the other's files. Every file is
  // written whole first and only then put in place (StagedSave), replacing
  // what stands at its name, links included, never writing through one.
  // The project lives there only once all of it is in place, and then every
  // workspace is told (Workspace::moved). A save that
  // fails on the way (or is refused, beforeSaveAs) leaves the project as it
  // was, takes back everything it did there, and its message says that
  // nothing was saved there, or names each file that is not back and where
  // its earlier content is.
  bool saveProjectAs(const std::string& folder, const std::string& name, const std::string& fromFolder,
                     const std::string& fromName);

  // After the project was saved into another folder or under another name
  // (it is already the project at the new place), copies its working files
  // (Workspace::workingFiles) from fromFolder, named after fromName, to the
  // project's folder under its name, so that the saved project finds them
  // when it is opened again and its next analysis runs there. The files at
  // the old place stay as they are. A file that cannot be copied is named in
  // a message, and false returned; files that are not there are skipped.
  bool carryWorkingFiles(const std::string& fromFolder, const std::string& fromName);

  // Whether path names the file the report is saved to (through any link).
  bool isReportFile(const std::string& path) const;

  enum class OpenResult {
    Opened,       // read, committed, report loaded and set up
    Refused,      // not a project file (wrong extension, missing or empty)
    Damaged,      // could not be read; the open project is unchanged
    OtherVersion, // written by another version; the open project is unchanged
    InUse,        // another running program holds it open; nothing changed
  };

  // Opens the project file at path. The whole file is read into a staging
  // copy first; only a file read to its end replaces the open project. Every
  // outcome but Opened has shown its message. With closeFirst the open
  // project is closed (closeProject) once the file has been read whole, just
  // before the opened one takes its place; a file that cannot be read leaves
  // it open.
  //
  // The paths the file records inside its project's folder follow the file
  // (ProjectPaths.h).
  //
  // An opened project's file is locked (a lock file beside it, named after
  // it with ".lock" added) until the project is closed or replaced, so that a
  // second running program cannot open it and later save over this one's
  // edits. A lock left by a program that is gone is taken over, and so is a
  // lock file that no program can have left (an empty one); a folder where
  // no lock file can be made, or where such a lock file cannot be removed,
  // opens without one, and so does a file whose lock's name holds something
  // that is no lock (a link, a file without a lock's record), which is the
  // keeper's and left as it is. A Save Project As that a killed program left
  // half done in the file's folder is settled before the file is read. When nothing can be
  // written there either, the keeper is told that the project cannot be
  // saved where it is and offered Save Project As (ShellHost). A file whose
  // end (the metapopulation block) could not be read opens with a message
  // naming what could not be read.
  //
  // A block that holds a workspace's settings and cannot be read does not
  // keep the project shut: it opens with that block at its defaults, a
  // message names the block and the line, and the file as it was read is
  // copied beside it (its name with ".unreadable" added, or ".unreadable2"
  // and on when that is taken) before the first save replaces it.
  OpenResult openProject(const std::string& path, bool closeFirst = false);

  // The project's folder, genetic data folder and demographic data folder,
  // those of them that are recorded but no longer exist, each named once:
  // a project opened from a file whose folders are gone has none of its
  // working files.
  std::vector<std::string> missingFolders() const;

  // The project file this session holds locked, or empty.
  const std::string& lockedFile() const { return lockedFile_; }

  // The file system steps of locking and saving; null puts the file
  // system's own back. The access must outlive its use here.
  void setFolderAccess(ProjectFolderAccess* access);

 private:
  struct FileCopy {
    std::string from, to;
  };
  struct SaveOutcome {
    bool ok = false;
    std::string message;  // what to show when it failed
    Messages::Icon icon = Messages::Icon::Critical;
  };
  // saveProject without its message.
  SaveOutcome trySave(const std::string& path, SaveTarget target);
  // The working files of the project at fromFolder under fromName, each
  // with where the same project at folder under name keeps it, whether or
  // not it is there.
  std::vector<FileCopy> workingCopies(const std::string& fromFolder, const std::string& fromName,
                                      const std::string& folder, const std::string& name) const;
  // The files the project file's save writes or clears beside it at folder
  // under name (Workspace::WorkingFiles::written).
  std::vector<std::string> filesSaveWrites(const std::string& folder, const std::string& name) const;

  // One file of a Save Project As copy, by its name in the target folder.
  struct SaveAsFile {
    enum class Kind { ProjectFile, Report, Working, Written };
    std::string name;
    std::string from;     // the file copied there, if one
    Kind kind;
    bool written;         // whether this save puts a file there
  };
  // The file as a message names it: "its report".
  static std::string describe(const SaveAsFile& f);
  std::vector<SaveAsFile> saveAsFiles(const std::string& folder, const std::string& name,
                                      const std::string& fromFolder, const std::string& fromName) const;
  // Why the copy cannot be saved at folder under name, or "".
  std::string saveAsClash(const std::vector<SaveAsFile>& files, const std::string& folder, const std::string& name,
                          const std::string& fromFolder, const std::string& fromName) const;
  // Settles what saves cut short left in folder, telling the keeper.
  void recoverSaves(const std::string& folder);
  // Whether a lock file's name and names are those one Save Project As
  // writes for one project (saveAsFiles, as the working files are now).
  bool namesOfOneSaveAs(const std::string& lockName, const std::vector<std::string>& names) const;
  // The names of the files project keeps in its folder: its project file,
  // report and working files (as the workspaces keep them now).
  std::vector<std::string> filesOfProject(const std::string& project) const;
  // Removes the temporaries that a save or a write cut short left beside
  // the files of the project whose file is projectFile (and beside the
  // analysis's marker in its folder). Only the holder of the project file's
  // lock does this: no one else writes them now.
  void removeLeftoverSaves(const std::string& projectFile) const;

  // Reads the file's bytes into staged through the workspaces' staging. On
  // failure the staging is discarded, the message shown, and the result
  // returned; on success the workspaces hold the staged blocks, and what
  // the file's tolerant end could not read is added to notices.
  // A settings block (ProjectFile.h) that cannot be read is passed over and
  // named in notices, and passedOver set.
  OpenResult readStaged(const std::string& path, const std::string& bytes, const std::string& fileFolder,
                        Project& staged, std::vector<std::string>* notices = nullptr,
                        bool* passedOver = nullptr);

  Messages& messages_;
  ShellHost& host_;
  Project project_;
  Workspaces workspaces_;
  std::unique_ptr<QLockFile> lock_;
  std::string lockedFile_;
  ProjectFolderAccess* access_;
  // The project file as it was read, when a block of it was passed over:
  // kept beside it before the first save replaces it.
  struct UnreadFile {
    std::string file;   // canonical
    std::string bytes;
  } unreadFile_;
};

// The question asked before a save writes over files that hold something:
// "Overwrite existing file?" (or "files?"), then each file's path.
std::string overwriteQuestion(const std::vector<std::string>& files);

}  // namespace kw
