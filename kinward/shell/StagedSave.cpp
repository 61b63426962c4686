#include "shell/StagedSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>

#include "textio.h"

namespace kw {

namespace {

constexpr const char* kStagingPrefix = ".kinward-save-";
constexpr const char* kJournalHead = "Kinward save journal 1";
constexpr const char* kJournal = "journal";
constexpr const char* kDone = "done";
constexpr const char* kBefore = "before";

// One name the save puts a file at: what stood there, and the file it put.
struct Entry {
  bool before = false;  // something (not a folder) stood at the name
  bool staged = false;  // the save puts a file of its own there
  // Which file that is, and that it is unchanged: a file the keeper wrote
  // over in place since keeps its number, but not its time.
  dev_t dev = 0;
  ino_t ino = 0;
  long long size = 0;
  long long mtimeNs = 0;
  std::string name;

  bool isFile(const struct stat& st) const {
    return staged && S_ISREG(st.st_mode) && st.st_dev == dev && st.st_ino == ino && st.st_size == size &&
           timeOf(st) == mtimeNs;
  }
  static long long timeOf(const struct stat& st) {
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
};

bool isStagingName(std::string_view name) {
  const std::string_view prefix(kStagingPrefix);
  if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
  for (char c : name.substr(prefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool exists(const std::string& path, struct stat* st = nullptr) {
  struct stat s {};
  const bool there = ::lstat(path.c_str(), &s) == 0;
  if (st) *st = s;
  return there;
}

// A rename reaches the disk only once its folder is flushed.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a small file of the save's own whole, flushed to disk.
bool writeWhole(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

// The name of a lock file the save made, on the journal's second line.
std::string lockLine(const std::string& lockName) { return lockName.empty() ? "" : "lock " + lockName + "\n"; }

std::string journalText(const std::string& lockName, const std::vector<Entry>& entries) {
  std::ostringstream out;
  out << kJournalHead << "\n" << lockLine(lockName);
  for (const Entry& e : entries)
    out << (e.before ? 1 : 0) << ' ' << (e.staged ? 1 : 0) << ' ' << static_cast<unsigned long long>(e.dev) << ' '
        << static_cast<unsigned long long>(e.ino) << ' ' << e.size << ' ' << e.mtimeNs << ' ' << e.name << "\n";
  out << "end\n";
  return out.str();
}

struct Journal {
  std::string lockName;
  std::vector<Entry> entries;
};

bool isOneName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The journal of a staging folder: nullopt when it is none of ours. A
// journal without its entries (the save stopped before it moved anything)
// gives none.
std::optional<Journal> readJournal(const std::string& staging) {
  const std::string path = textio::joinPath(staging, kJournal);
  struct stat st {};
  if (!exists(path, &st) || !S_ISREG(st.st_mode) || st.st_size > (1 << 20)) return std::nullopt;
  const std::optional<std::string> text = textio::readFile(path);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHead) return std::nullopt;
  Journal journal;
  std::vector<Entry>& entries = journal.entries;
  while (std::getline(in, line)) {
    if (line == "end") return journal;
    if (line.rfind("lock ", 0) == 0 && entries.empty() && journal.lockName.empty()) {
      if (isOneName(line.substr(5))) journal.lockName = line.substr(5);
      continue;
    }
    std::istringstream fields(line);
    int before = 0, staged = 0;
    unsigned long long dev = 0, ino = 0;
    Entry e;
    if (!(fields >> before >> staged >> dev >> ino >> e.size >> e.mtimeNs) || fields.get() != ' ')
      return Journal{journal.lockName, {}};
    std::getline(fields, e.name);
    // A name is one name in the folder; anything else is no journal of ours.
    if (!isOneName(e.name)) return Journal{journal.lockName, {}};
    e.before = before != 0;
    e.staged = staged != 0;
    e.dev = static_cast<dev_t>(dev);
    e.ino = static_cast<ino_t>(ino);
    entries.push_back(std::move(e));
  }
  // Cut short while it was written: nothing had been moved yet.
  return Journal{journal.lockName, {}};
}

// Takes the moves of entries back, the last first: each file moved away
// returns to its name, and each file the save put where nothing stood is
// removed. Only the save's own file (known by identity) is ever removed or
// replaced. A file moved away is in the staging folder: under its own name
// there, where it was exchanged with the save's file, or in before/, where
// it was moved aside. What is back goes to restored; what is not to left,
// and the file still kept in the staging folder to kept.
void takeBack(const std::string& folder, const std::string& staging, const std::vector<Entry>& entries,
              std::vector<std::string>& restored, std::vector<std::string>& left, std::vector<std::string>& kept) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const std::string target = textio::joinPath(folder, it->name);
    const std::string aside = textio::joinPath(textio::joinPath(staging, kBefore), it->name);
    const std::string staged = textio::joinPath(staging, it->name);
    auto isOurs = [&](const std::string& path) {
      struct stat st {};
      return exists(path, &st) && it->isFile(st);
    };
    const bool there = exists(target);
    const bool ours = isOurs(target);
    std::string earlier;
    if (it->before && exists(aside)) earlier = aside;
    else if (it->before && exists(staged) && !isOurs(staged)) earlier = staged;
    if (earlier.empty()) {
      if (!it->before && ours && ::unlink(target.c_str()) != 0) left.push_back(target + " could not be removed");
      continue;
    }
    if (ours ? std::rename(earlier.c_str(), target.c_str()) == 0 : !there && moveWithoutReplacing(earlier, target)) {
      restored.push_back(target);
      continue;
    }
    if (there && !ours) {
      // A file came to the name since: both are kept.
      const std::string beside = textio::unusedName(target + ".kept");
      if (moveWithoutReplacing(earlier, beside)) {
        left.push_back(target + " was written since, so its earlier content was put beside it as " + beside);
        continue;
      }
    }
    left.push_back(target + " could not be put back; its earlier content is kept as " + earlier);
    kept.push_back(earlier);
  }
}

// Removes the staging folder and what is the save's own in it: its journal,
// its mark, the files it staged, and (the save finished) the files it
// replaced; a file of the keeper's named in kept, which could not be put
// back, stays, and with it the folder.
bool removeStaging(const std::string& staging, const std::vector<std::string>& kept = {}) {
  auto clear = [&kept](const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 && e->d_name != std::string(kJournal))
          names.push_back(e->d_name);
      ::closedir(d);
    }
    for (const std::string& n : names) {
      const std::string p = textio::joinPath(folder, n);
      struct stat st {};
      if (exists(p, &st) && !S_ISDIR(st.st_mode) && std::find(kept.begin(), kept.end(), p) == kept.end())
        ::unlink(p.c_str());
    }
  };
  const std::string before = textio::joinPath(staging, kBefore);
  clear(before);
  ::rmdir(before.c_str());
  clear(staging);
  // The journal goes last: until then the folder is known as the save's.
  if (!kept.empty()) return false;
  ::unlink(textio::joinPath(staging, kJournal).c_str());
  return ::rmdir(staging.c_str()) == 0;
}

// Why the save cannot go on in folder, by the last call's errno.
std::string noFileIn(const std::string& folder) {
  return "no file can be made in " + folder + " (" + std::strerror(errno) + ")";
}

std::string listed(const std::vector<std::string>& items, const char* joint) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? joint : "") + items[i];
  return text;
}

}  // namespace

bool moveWithoutReplacing(const std::string& from, const std::string& to) {
  return renameFile(from, to, RENAME_NOREPLACE);
}

bool renameFile(const std::string& from, const std::string& to, unsigned flags) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return true;
  if (flags != RENAME_NOREPLACE || (errno != EINVAL && errno != ENOSYS)) return false;
  // A file system without the flag: the same, short of a race.
  if (exists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

StagedSave::StagedSave(std::string folder, Rename rename) : folder_(std::move(folder)), rename_(std::move(rename)) {
  if (!rename_) rename_ = renameFile;
}

StagedSave::~StagedSave() {
  if (!done_ && !staging_.empty()) undo();
  release();
}

void StagedSave::release() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

bool StagedSave::begin(const std::string& lockName, std::string& why) {
  lockName_ = lockName;
  std::string tmpl = textio::joinPath(folder_, std::string(kStagingPrefix) + "XXXXXX");
  if (!::mkdtemp(tmpl.data())) {
    why = noFileIn(folder_);
    return false;
  }
  staging_ = tmpl;
  lockFd_ = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 ||
      !writeWhole(textio::joinPath(staging_, kJournal), std::string(kJournalHead) + "\n" + lockLine(lockName_))) {
    why = noFileIn(folder_);
    removeStaging(staging_);
    staging_.clear();
    release();
    return false;
  }
  syncFolder(staging_);
  syncFolder(folder_);
  return true;
}

std::string StagedSave::stagedPath(const std::string& name) const { return textio::joinPath(staging_, name); }

bool StagedSave::commit(const std::vector<std::string>& names, std::string& why, std::string* failed) {
  std::vector<Entry> entries;
  for (const std::string& name : names) {
    Entry e;
    e.name = name;
    struct stat st {};
    if (exists(textio::joinPath(folder_, name), &st)) e.before = !S_ISDIR(st.st_mode);
    if (exists(stagedPath(name), &st) && S_ISREG(st.st_mode)) {
      e.staged = true;
      e.dev = st.st_dev;
      e.ino = st.st_ino;
      e.size = st.st_size;
      e.mtimeNs = Entry::timeOf(st);
    }
    entries.push_back(std::move(e));
  }
  const std::string before = textio::joinPath(staging_, kBefore);
  const std::string part = textio::joinPath(staging_, "journal.part");
  if (::mkdir(before.c_str(), 0700) != 0 || !writeWhole(part, journalText(lockName_, entries)) ||
      std::rename(part.c_str(), textio::joinPath(staging_, kJournal).c_str()) != 0) {
    why = noFileIn(folder_);
    return false;
  }
  syncFolder(staging_);

  for (const Entry& e : entries) {
    const std::string target = textio::joinPath(folder_, e.name);
    if (failed) *failed = e.name;
    // The new file and what stood at its name change places in one step,
    // so that the name never stands empty; a file system that cannot do so
    // moves the old one aside first.
    if (e.before && e.staged && rename_(stagedPath(e.name), target, RENAME_EXCHANGE)) continue;
    if (e.before && !rename_(target, textio::joinPath(before, e.name), RENAME_NOREPLACE) && errno != ENOENT) {
      why = target + " could not be moved aside (" + std::strerror(errno) + ")";
      return false;
    }
    if (e.staged && !rename_(stagedPath(e.name), target, RENAME_NOREPLACE)) {
      struct stat st {};
      why = errno == EEXIST && exists(target, &st) && S_ISDIR(st.st_mode)
                ? "a folder has the name " + target
                : "it could not be put in its place as " + target + " (" + std::strerror(errno) + ")";
      return false;
    }
  }
  if (failed) failed->clear();
  syncFolder(folder_);
  if (!writeWhole(textio::joinPath(staging_, kDone), "")) {
    why = "the save could not be marked done in " + staging_ + " (" + std::strerror(errno) + ")";
    return false;
  }
  syncFolder(staging_);
  done_ = true;
  // What the keeper agreed to replace goes now; were the program stopped
  // here, the next look at the folder would finish this.
  removeStaging(staging_);
  staging_.clear();
  release();
  return true;
}

std::string StagedSave::undo() {
  if (staging_.empty()) return {};
  std::vector<std::string> restored, left, kept;
  if (std::optional<Journal> journal = readJournal(staging_))
    takeBack(folder_, staging_, journal->entries, restored, left, kept);
  removeStaging(staging_, kept);
  staging_.clear();
  done_ = true;
  release();
  syncFolder(folder_);
  if (left.empty()) return {};
  return "Not all that was saved there could be taken back: " + listed(left, "; ") + ".";
}

std::vector<std::string> recoverCutShortSaves(const std::string& folder,
                                              const std::function<void(const std::string&)>& dropLock) {
  std::vector<std::string> told;
  std::vector<std::string> found;
  if (DIR* d = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (isStagingName(e->d_name)) found.push_back(textio::joinPath(folder, e->d_name));
    ::closedir(d);
  }
  for (const std::string& staging : found) {
    struct stat st {};
    if (!exists(staging, &st) || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A save still in progress holds the folder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    const std::optional<Journal> journal = readJournal(staging);
    if (!journal) {
      // Stopped before its journal was whole, the folder holds at most the
      // start of it; anything else is none of ours.
      const std::string journal = textio::joinPath(staging, kJournal);
      const std::optional<std::string> start = exists(journal, &st) && S_ISREG(st.st_mode) && st.st_size < 64
                                                   ? textio::readFile(journal)
                                                   : std::nullopt;
      if (start && (std::string(kJournalHead) + "\n").rfind(*start, 0) == 0) ::unlink(journal.c_str());
      ::rmdir(staging.c_str());
      ::close(fd);
      continue;
    }
    const std::string where = "A Save Project As into " + folder + " was cut short";
    if (exists(textio::joinPath(staging, kDone))) {
      removeStaging(staging);
      told.push_back(where + " after all its files were in place: it was finished, and the files it replaced "
                             "there were removed.");
    } else {
      std::vector<std::string> restored, left, kept;
      takeBack(folder, staging, journal->entries, restored, left, kept);
      const bool gone = removeStaging(staging, kept);
      std::string text = where + ", and it was taken back: the files it had begun to write there were removed";
      if (!restored.empty()) text += ", and " + listed(restored, ", ") + (restored.size() == 1 ? " is" : " are") +
                                     " back as before";
      if (!left.empty()) text += "; but " + listed(left, "; ");
      if (!gone && left.empty()) text += "; " + staging + " could not be removed";
      told.push_back(text + ".");
    }
    // The lock its program held on the new project file is nobody's now.
    if (!journal->lockName.empty() && dropLock) dropLock(textio::joinPath(folder, journal->lockName));
    syncFolder(folder);
    ::close(fd);
  }
  return told;
}

}  // namespace kw
