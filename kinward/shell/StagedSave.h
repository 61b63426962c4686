// A save that puts several files into a folder at once (Save Project As)
// and that neither a failure nor a killed program can leave half done.
//
// Every new file is first written whole into a staging folder of the save's
// own, made inside the target folder (so that moving a file from one to the
// other is a rename: it needs no room and cannot half happen). Only then is
// each file put in its place: what stood at its name (a file, a link, a
// pipe: never a folder) changes places with it in one rename (or, where the
// file system cannot, is moved into the staging folder first), never read
// and never written through; where nothing stood, the rename never replaces
// anything that came since. A journal in the staging folder, written before
// the first file is moved, lists what was there; once every file is in
// place a mark says the save is done. So whatever stops the program, the
// next look at the folder (recoverCutShortSaves) can take the save back or
// finish it, and the staging folder goes either way.
//
// The clean-up, the save's own and a recovery's alike, keeps what tells how
// the save ended to the last: everything else goes first, then the journal,
// then the mark, then the folder. Stopped at any of those steps, the next
// look still finds the journal (and takes back) or the mark (and finishes),
// and carries on from there: the folder ends with every earlier file at its
// name, or with the whole copy, never with parts of both.
//
// The staging folder is named ".kinward-save-" and six letters or digits.
// It is known as the program's own by its journal or mark, read as regular
// files: each names the folder's own device and number, which a folder
// copied along with a project, or unpacked from an archive, does not have,
// and the files of one Save As of one project (OwnNames). A folder that
// holds nothing, or nothing but the parts of its own journal or mark (known
// by the same identity), is cleared away without a word, whatever the file
// system keeps: it holds nothing of the keeper's. Any other folder of that
// name (a link inside it where a folder or file of the save's stands, a
// journal of another folder) is left whole and the keeper told where it
// is. A recovery works from the staging folder's own descriptor and never
// follows a link: an entry of the keeper's that a save moved there, a link
// or a pipe, goes back as the entry it is.
//
// The saving program holds an exclusive lock on the staging folder while it
// works, and so does a look at the folder while it settles one, so that
// neither takes a folder the other works in. A save whose new folder was
// taken by a look before it could hold it makes another.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kw {

class StagedSave {
 public:
  // Renames from to to as renameat2 does with flags (RENAME_NOREPLACE or
  // RENAME_EXCHANGE); false with errno set.
  using Rename = std::function<bool(const std::string& from, const std::string& to, unsigned flags)>;
  // Called after each change the save and its clean-up make, and once a
  // staging folder is open but not yet held (tests stop the program there,
  // or look at the folder as another program would).
  using Step = std::function<void()>;
  // Gives the open folder dir the extended attribute name with value, as
  // fsetxattr does; false where the file system keeps none.
  using Mark = std::function<bool(int dir, const std::string& name, const std::string& value)>;

  // folder: where the files go. rename: the step that puts a file in its
  // place (renameFile; tests cut it short). mark: how the staging folder
  // is marked as the save's own (markFolder; tests take a file system that
  // keeps no mark).
  StagedSave(std::string folder, Rename rename, Step step = {}, Mark mark = {});
  // A save neither committed nor taken back is taken back.
  ~StagedSave();
  StagedSave(const StagedSave&) = delete;
  StagedSave& operator=(const StagedSave&) = delete;

  // Makes the staging folder and its journal; false with why. lockName: the
  // lock file (a name in the folder) the saving program holds for the new
  // project file, removed by a recovery if it is left dead.
  bool begin(const std::string& lockName, std::string& why);
  // Where the new file for name (a name in the folder) is written.
  std::string stagedPath(const std::string& name) const;

  // Puts each name's staged file in its place, in order; a name without a
  // staged file is cleared (what stands there is moved away). On failure
  // everything done is taken back, and why set; undo() tells what could not
  // be put back.
  // failed names the name that could not be put in place, if one.
  bool commit(const std::vector<std::string>& names, std::string& why, std::string* failed = nullptr);

  // Takes back all the save did: removes what it made and puts back what it
  // moved away. Returns a sentence naming each file that is not back as it
  // was and where its earlier content is now, or "" when all is back.
  std::string undo();

  // The staging folder, once begun.
  const std::string& stagingFolder() const { return staging_; }

 private:
  void release();
  void stepped();

  std::string folder_;
  Rename rename_;
  Step step_;
  Mark mark_;
  std::string staging_;
  std::string lockName_;
  int lockFd_ = -1;  // the staging folder, held
  bool done_ = false;
};

// renameat2 with flags; RENAME_NOREPLACE works also where the file system
// knows no flags (short of a race).
bool renameFile(const std::string& from, const std::string& to, unsigned flags);
// fsetxattr on dir.
bool markFolder(int dir, const std::string& name, const std::string& value);

// Whether a journal's lock file and names are those of one Save As of one
// project: the lock name may be empty, the names none.
using OwnNames = std::function<bool(const std::string& lockName, const std::vector<std::string>& names)>;

// Takes back, or finishes where all its files were already in place, each
// save into folder that a killed program left there (and that no running
// program is still doing). One sentence for each, saying what was done,
// for the keeper; and one for each folder of a staging folder's name that
// is none of the program's, which is left as it is. dropLock is given the
// path of the lock file such a save made, to remove it if no program holds
// it. step: as for StagedSave.
std::vector<std::string> recoverCutShortSaves(const std::string& folder, const OwnNames& ownNames,
                                              const std::function<void(const std::string&)>& dropLock = {},
                                              const StagedSave::Step& step = {});

}  // namespace kw
