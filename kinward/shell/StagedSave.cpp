#include "shell/StagedSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <utility>

#include "textio.h"

namespace kw {

namespace {

constexpr const char* kStagingPrefix = ".kinward-save-";
constexpr const char* kJournalHead = "Kinward save journal 1";
constexpr const char* kDoneHead = "Kinward save done 1";
constexpr const char* kJournal = "journal";
constexpr const char* kDone = "done";
constexpr const char* kBefore = "before";
// Where the journal and the mark are written before they take their names,
// so that either stands whole or not at all.
constexpr const char* kJournalPart = "journal.part";
constexpr const char* kDonePart = "done.part";
constexpr off_t kLongestRecord = 1 << 20;
// The staging folder's own mark of whose it is, kept with the folder itself
// where the file system can: the clean-up cannot help passing through an
// empty folder, which has no journal to tell it by.
constexpr const char* kOwnAttribute = "user.kinward-save";
// How often a save makes a new staging folder when another program's look
// took the one it made before it held it.
constexpr int kMakeAttempts = 8;

// An open descriptor, closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  // Gives the descriptor up to the caller, to close.
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() { close(); }
  // Closes it now: 0, or -1 with errno set (a write may fail only here).
  int close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }

 private:
  int fd_;
};

bool isOneName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
         name != "." && name != "..";
}

// Which folder a journal was written in: a copy of the folder, or one
// unpacked from an archive, is another.
struct Identity {
  unsigned long long dev = 0;
  unsigned long long ino = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

std::string identityText(const Identity& id) { return std::to_string(id.dev) + ' ' + std::to_string(id.ino); }

// The mark the saving program gives its staging folder: the folder's
// identity, and the lock file it holds, if one.
std::string ownMark(const Identity& id, const std::string& lockName) {
  return identityText(id) + (lockName.empty() ? "" : " " + lockName);
}

// Whether the folder dir, whose identity is own, bears the mark the saving
// program gave it (a copy of it, or one unpacked, is another folder); if
// so, lockName is the lock file the mark names.
bool bearsOwnMark(int dir, const Identity& own, std::string& lockName) {
  char value[512];
  const ssize_t n = ::fgetxattr(dir, kOwnAttribute, value, sizeof value);
  if (n <= 0) return false;
  const std::string mark(value, static_cast<std::size_t>(n));
  const std::string id = identityText(own);
  if (mark == id) return true;
  if (mark.rfind(id + " ", 0) != 0) return false;
  lockName = mark.substr(id.size() + 1);
  return isOneName(lockName);
}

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

// What a journal or a mark holds.
struct Record {
  Identity folder;
  std::string lockName;
  std::vector<Entry> entries;
};

bool isStagingName(std::string_view name) {
  const std::string_view prefix(kStagingPrefix);
  return name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix &&
         textio::isMkstempSuffix(name.substr(prefix.size()));
}

// The entry name in dir, never followed.
bool statAt(int dir, const std::string& name, struct stat* st = nullptr) {
  struct stat s {};
  const bool there = (dir >= 0 || dir == AT_FDCWD) && ::fstatat(dir, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0;
  if (st) *st = s;
  return there;
}

bool exists(const std::string& path, struct stat* st = nullptr) { return statAt(AT_FDCWD, path, st); }

// A rename or removal reaches the disk only once its folder is flushed.
void syncFolder(int dir) {
  if (dir >= 0) ::fsync(dir);
}

void syncFolder(const std::string& folder) {
  const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  syncFolder(fd.get());
}

// renameat2, and RENAME_NOREPLACE also where the file system knows no flags
// (short of a race).
bool renameAt(int fromDir, const std::string& from, int toDir, const std::string& to, unsigned flags) {
  if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), flags) == 0) return true;
  if (flags != RENAME_NOREPLACE || (errno != EINVAL && errno != ENOSYS)) return false;
  if (statAt(toDir, to)) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0;
}

// Writes a small file of the save's own whole, flushed to disk, at part,
// then gives it its name: it stands at name whole or not at all. stepped is
// called after each of the two changes.
bool writeRecord(int dir, const std::string& name, const std::string& text, const std::function<void()>& stepped) {
  const std::string part = name + ".part";
  Fd fd(::openat(dir, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  ok = ::fsync(fd.get()) == 0 && ok;
  if (fd.close() == 0 && ok) {
    stepped();
    if (::renameat(dir, part.c_str(), dir, name.c_str()) == 0) {
      syncFolder(dir);
      stepped();
      return true;
    }
  }
  const int saved = errno;
  ::unlinkat(dir, part.c_str(), 0);
  errno = saved;
  return false;
}

std::string recordText(const char* head, const Identity& folder, const std::string& lockName,
                       const std::vector<Entry>& entries) {
  std::ostringstream out;
  out << head << "\n" << "folder " << identityText(folder) << "\n";
  if (!lockName.empty()) out << "lock " << lockName << "\n";
  for (const Entry& e : entries)
    out << (e.before ? 1 : 0) << ' ' << (e.staged ? 1 : 0) << ' ' << static_cast<unsigned long long>(e.dev) << ' '
        << static_cast<unsigned long long>(e.ino) << ' ' << e.size << ' ' << e.mtimeNs << ' ' << e.name << "\n";
  out << "end\n";
  return out.str();
}

// A record as recordText writes it, or nothing: a record cut short, or
// with anything else in it, is none of the program's.
std::optional<Record> parseRecord(const std::string& text, const char* head) {
  std::istringstream in(text);
  std::string line;
  Record record;
  if (!std::getline(in, line) || line != head || !std::getline(in, line)) return std::nullopt;
  {
    std::istringstream fields(line);
    std::string word;
    if (!(fields >> word >> record.folder.dev >> record.folder.ino) || word != "folder" || !fields.eof())
      return std::nullopt;
  }
  bool first = true;
  while (std::getline(in, line)) {
    if (line == "end") return in.peek() == std::char_traits<char>::eof() ? std::optional(record) : std::nullopt;
    if (first && line.rfind("lock ", 0) == 0) {
      first = false;
      record.lockName = line.substr(5);
      if (!isOneName(record.lockName)) return std::nullopt;
      continue;
    }
    first = false;
    std::istringstream fields(line);
    int before = 0, staged = 0;
    unsigned long long dev = 0, ino = 0;
    Entry e;
    if (!(fields >> before >> staged >> dev >> ino >> e.size >> e.mtimeNs) || fields.get() != ' ' ||
        (before != 0 && before != 1) || (staged != 0 && staged != 1))
      return std::nullopt;
    std::getline(fields, e.name);
    if (!isOneName(e.name)) return std::nullopt;
    e.before = before != 0;
    e.staged = staged != 0;
    e.dev = static_cast<dev_t>(dev);
    e.ino = static_cast<ino_t>(ino);
    record.entries.push_back(std::move(e));
  }
  return std::nullopt;
}

// The small file name of the staging folder dir, read only as the regular
// file it must be (never through a link, never blocking on a pipe); nothing
// when it is anything else or too long to be the program's.
std::optional<std::string> readSmallFile(int dir, const std::string& name) {
  struct stat st {};
  if (!statAt(dir, name, &st) || !S_ISREG(st.st_mode) || st.st_size > kLongestRecord) return std::nullopt;
  const Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino)
    return std::nullopt;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
    if (n < 0 || text.size() > static_cast<std::size_t>(kLongestRecord)) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

enum class Found { Absent, Ours, Foreign };

// The journal or mark name of the staging folder dir, read only as the
// regular file it must be, and only if it is the folder's own.
Found readRecord(int dir, const Identity& own, const char* name, const char* head, Record& record) {
  if (!statAt(dir, name)) return errno == ENOENT ? Found::Absent : Found::Foreign;
  const std::optional<std::string> text = readSmallFile(dir, name);
  if (!text) return Found::Foreign;
  std::optional<Record> parsed = parseRecord(*text, head);
  if (!parsed || !(parsed->folder == own)) return Found::Foreign;
  record = std::move(*parsed);
  return Found::Ours;
}

// Whether name, the part of a journal or mark that a stop before it took
// its name left in the staging folder dir, is the folder's own: made and
// not yet written (empty), or recording the folder's own identity, or, where
// the file system keeps it, in a folder that bears its own mark. A whole
// part that names the save's lock file tells it, to lockName.
bool isOwnPart(int dir, const Identity& own, const std::string& name, bool marked, std::string& lockName) {
  const char* head = name == kJournalPart ? kJournalHead : name == kDonePart ? kDoneHead : nullptr;
  const std::optional<std::string> text = head ? readSmallFile(dir, name) : std::nullopt;
  if (!text) return false;
  if (const std::optional<Record> whole = parseRecord(*text, head); whole && whole->folder == own) {
    if (lockName.empty()) lockName = whole->lockName;
    return true;
  }
  return marked || text->empty() || text->rfind(std::string(head) + "\nfolder " + identityText(own) + "\n", 0) == 0;
}

// The names in dir, "." and ".." left out; nothing when it cannot be read.
std::optional<std::vector<std::string>> namesIn(int dir) {
  std::vector<std::string> names;
  const int copy = dir >= 0 ? ::dup(dir) : -1;
  DIR* d = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!d) {
    if (copy >= 0) ::close(copy);
    return std::nullopt;
  }
  // The copy shares its place in the listing with dir.
  ::rewinddir(d);
  while (dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  ::closedir(d);
  return names;
}

// The names of the entries in dir that are not folders, never followed.
std::vector<std::string> filesIn(int dir) {
  std::vector<std::string> names = namesIn(dir).value_or(std::vector<std::string>{});
  std::erase_if(names, [dir](const std::string& name) {
    struct stat st {};
    return !statAt(dir, name, &st) || S_ISDIR(st.st_mode);
  });
  return names;
}

// Whether dir holds nothing but the given names.
bool holdsOnly(int dir, std::initializer_list<const char*> allowed) {
  const std::optional<std::vector<std::string>> names = namesIn(dir);
  return names && std::all_of(names->begin(), names->end(), [&](const std::string& name) {
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; });
  });
}

std::string listed(const std::vector<std::string>& items, const char* joint) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? joint : "") + items[i];
  return text;
}

// How a staging folder was settled.
struct Settled {
  enum class Kind { Foreign, Cleared, TakenBack, Finished } kind = Kind::Foreign;
  std::vector<std::string> restored;  // keeper's files back at their names
  std::vector<std::string> left;      // what is not back as it was, and where it is
  bool gone = false;                  // the staging folder is gone
  // Taken back before the save had put any file in the folder or moved any
  // away: the keeper's folder is as it was throughout.
  bool untouched = false;
};

// One staging folder of folder, open as stagingFd, and how to settle it.
class Settling {
 public:
  Settling(int folderFd, std::string folder, int stagingFd, std::string staging, const StagedSave::Step& step)
      : folderFd_(folderFd),
        folder_(std::move(folder)),
        stagingFd_(stagingFd),
        staging_(std::move(staging)),
        step_(step) {}

  // Takes the save back, or finishes it once it was marked done; a folder
  // that is none of the program's is left whole. ownNames: what a journal
  // may name; dropLock: for the lock a dead saving program left.
  Settled settle(const OwnNames& ownNames, const std::function<void(const std::string&)>& dropLock) {
    Settled out;
    struct stat st {};
    if (::fstat(stagingFd_, &st) != 0) return out;
    const Identity own = identityOf(st);
    Record journal, done;
    const Found hasJournal = readRecord(stagingFd_, own, kJournal, kJournalHead, journal);
    const Found hasDone = readRecord(stagingFd_, own, kDone, kDoneHead, done);
    if (hasJournal == Found::Foreign || hasDone == Found::Foreign) return out;
    if (hasJournal == Found::Absent && hasDone == Found::Absent) {
      // Stopped before its journal took its name, or at the end of a
      // clean-up whose work is all done: a folder that holds nothing, or
      // nothing but parts of a journal or mark of its own, loses nothing
      // when it goes, and there is nothing to tell.
      std::string lockName;
      const bool marked = bearsOwnMark(stagingFd_, own, lockName);
      const std::optional<std::vector<std::string>> names = namesIn(stagingFd_);
      if (!names) return out;
      for (const std::string& name : *names)
        if (!isOwnPart(stagingFd_, own, name, marked, lockName)) return out;
      if (ownNames && !ownNames(lockName, {})) return out;
      out.kind = Settled::Kind::Cleared;
      out.gone = clearAway({}, [&] { letGo(lockName, dropLock); });
      return out;
    }
    // Whatever the journal or mark names must be a Save As's own.
    if (hasJournal == Found::Ours && ownNames) {
      std::vector<std::string> names;
      for (const Entry& e : journal.entries) names.push_back(e.name);
      if (!ownNames(journal.lockName, names)) return out;
    }
    if (hasDone == Found::Ours && ownNames && !ownNames(done.lockName, {})) return out;
    if (statAt(stagingFd_, kBefore, &st)) {
      if (!S_ISDIR(st.st_mode)) return out;
      before_ = Fd(::openat(stagingFd_, kBefore, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!before_) return out;
    } else if (errno != ENOENT) {
      return out;
    }

    std::vector<std::string> kept;
    if (hasDone == Found::Ours) {
      out.kind = Settled::Kind::Finished;
      finish(hasJournal == Found::Ours ? journal.entries : std::vector<Entry>{});
    } else {
      out.kind = Settled::Kind::TakenBack;
      out.untouched = noneMoved(journal.entries);
      // A save that moved nothing goes back to its journal of before it
      // listed its files, so that a look stopped while it clears the files
      // away leaves the next one to find it so too.
      if (out.untouched && !journal.entries.empty() &&
          writeRecord(stagingFd_, kJournal, recordText(kJournalHead, own, journal.lockName, {}),
                      [this] { stepped(); }))
        journal.entries.clear();
      takeBack(journal.entries, out, kept);
    }
    const std::string& lockName = hasDone == Found::Ours ? done.lockName : journal.lockName;
    out.gone = clearAway(kept, [&] { letGo(lockName, dropLock); });
    return out;
  }

  // The lock file a dead saving program left, to dropLock.
  void letGo(const std::string& lockName, const std::function<void(const std::string&)>& dropLock) {
    if (lockName.empty() || !dropLock) return;
    dropLock(textio::joinPath(folder_, lockName));
    stepped();
  }

  // What a save that was marked done replaced goes: what changed places
  // with its files, and what was moved aside.
  void finish(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
      remove(stagingFd_, e.name);
      remove(before_.get(), e.name);
    }
  }

  // Whether the save had moved nothing of entries: each file of its own is
  // still in the staging folder, unchanged, and nothing that stood at a
  // name was moved aside. A file of the save's leaves the staging folder
  // only to take its name in the folder, or once a look began to take the
  // save back (takeBack), so one missing there tells that the folder was
  // changed.
  bool noneMoved(const std::vector<Entry>& entries) const {
    return std::all_of(entries.begin(), entries.end(), [this](const Entry& e) {
      return (!e.staged || isOursAt(stagingFd_, e)) && !(e.before && statAt(before_.get(), e.name));
    });
  }

  // Takes the moves of entries back, the last first: each entry moved away
  // returns to its name, and each file the save put where nothing stood is
  // removed. Only the save's own file (known by identity) is ever removed or
  // replaced. An entry moved away is in the staging folder: under its own
  // name there, where it was exchanged with the save's file, or in before/,
  // where it was moved aside; it goes back as the entry it is, a link as a
  // link. An entry still kept in the staging folder goes to kept.
  // Stopped half way, the next call carries on where this one stopped.
  void takeBack(const std::vector<Entry>& entries, Settled& out, std::vector<std::string>& kept) {
    if (entries.empty()) {
      // Stopped before anything was moved: all there is is the save's own.
      for (const std::string& name : filesIn(before_.get())) remove(before_.get(), name);
      for (const std::string& name : filesIn(stagingFd_))
        if (name != kJournal) remove(stagingFd_, name);
      return;
    }
    // The save's files that never took their place go first: a look
    // stopped after putting back what was moved aside then still leaves
    // the next one to see that the save had begun (noneMoved).
    for (const Entry& e : entries)
      if (isOursAt(stagingFd_, e)) remove(stagingFd_, e.name);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const Entry& e = *it;
      const std::string target = textio::joinPath(folder_, e.name);
      const bool there = statAt(folderFd_, e.name);
      const bool ours = isOursAt(folderFd_, e);
      int from = -1;
      std::string earlier;
      if (e.before && statAt(before_.get(), e.name)) {
        from = before_.get();
        earlier = textio::joinPath(textio::joinPath(staging_, kBefore), e.name);
      } else if (e.before && statAt(stagingFd_, e.name) && !isOursAt(stagingFd_, e)) {
        from = stagingFd_;
        earlier = textio::joinPath(staging_, e.name);
      }
      if (from < 0) {
        if (!e.before && ours) {
          if (::unlinkat(folderFd_, e.name.c_str(), 0) != 0) out.left.push_back(target + " could not be removed");
          else stepped();
        }
        continue;
      }
      if (ours ? ::renameat(from, e.name.c_str(), folderFd_, e.name.c_str()) == 0
               : !there && renameAt(from, e.name, folderFd_, e.name, RENAME_NOREPLACE)) {
        stepped();
        out.restored.push_back(target);
        continue;
      }
      if (there && !ours) {
        // An entry came to the name since: both are kept.
        const std::string beside = unusedName(e.name + ".kept");
        if (renameAt(from, e.name, folderFd_, beside, RENAME_NOREPLACE)) {
          stepped();
          out.left.push_back(target + " was written since, so its earlier content was put beside it as " +
                             textio::joinPath(folder_, beside));
          continue;
        }
      }
      out.left.push_back(target + " could not be put back; its earlier content is kept as " + earlier);
      kept.push_back(earlier);
    }
  }

  // The rest of the staging folder, in the order that keeps it known for
  // what it is to the last: the save's lock let go (letGo), the parts of a
  // journal or mark and before/ first, then the journal, then the mark,
  // then the folder. An entry of the keeper's named in kept, which
  // could not be put back, stays, and with it the journal. True when the
  // folder is gone.
  bool clearAway(const std::vector<std::string>& kept, const std::function<void()>& letGo) {
    letGo();
    remove(stagingFd_, kJournalPart);
    remove(stagingFd_, kDonePart);
    if (before_ && ::unlinkat(stagingFd_, kBefore, AT_REMOVEDIR) == 0) stepped();
    before_.reset();
    syncFolder(stagingFd_);
    if (!kept.empty() || !holdsOnly(stagingFd_, {kJournal, kDone})) return false;
    remove(stagingFd_, kJournal);
    syncFolder(stagingFd_);
    remove(stagingFd_, kDone);
    // Only a holder of the folder removes it, so one gone already is gone.
    const bool gone =
        ::unlinkat(folderFd_, textio::baseName(staging_).c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
    if (gone) stepped();
    syncFolder(folderFd_);
    return gone;
  }

 private:
  // Removes the entry name of dir, never a folder and never what a link
  // leads to.
  void remove(int dir, const std::string& name) {
    if (dir >= 0 && ::unlinkat(dir, name.c_str(), 0) == 0) stepped();
  }

  static bool isOursAt(int dir, const Entry& e) {
    struct stat st {};
    return statAt(dir, e.name, &st) && e.isFile(st);
  }

  // base, or base and a number, free in the folder.
  std::string unusedName(const std::string& base) const {
    std::string name = base;
    for (int n = 2; statAt(folderFd_, name); ++n) name = base + std::to_string(n);
    return name;
  }

  void stepped() {
    if (step_) step_();
  }

  int folderFd_;
  std::string folder_;
  int stagingFd_;
  std::string staging_;
  const StagedSave::Step& step_;
  Fd before_;
};

// Why the save cannot go on in folder, by the last call's errno.
std::string noFileIn(const std::string& folder) {
  return "no file can be made in " + folder + " (" + std::strerror(errno) + ")";
}

}  // namespace

bool markFolder(int dir, const std::string& name, const std::string& value) {
  return ::fsetxattr(dir, name.c_str(), value.data(), value.size(), 0) == 0;
}

bool renameFile(const std::string& from, const std::string& to, unsigned flags) {
  return renameAt(AT_FDCWD, from, AT_FDCWD, to, flags);
}

StagedSave::StagedSave(std::string folder, Rename rename, Step step, Mark mark)
    : folder_(std::move(folder)), rename_(std::move(rename)), step_(std::move(step)), mark_(std::move(mark)) {
  if (!rename_) rename_ = renameFile;
  if (!mark_) mark_ = markFolder;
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
  const Fd folderFd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Another program's look at the folder may take a staging folder that is
  // not yet held for one cut short, and clear it away (it is empty): the
  // save then makes another, and fails only where no folder can be made.
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    std::string tmpl = textio::joinPath(folder_, std::string(kStagingPrefix) + "XXXXXX");
    if (!folderFd || !::mkdtemp(tmpl.data())) {
      why = noFileIn(folder_);
      return false;
    }
    const std::string name = textio::baseName(tmpl);
    Fd fd(::openat(folderFd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const int notOpened = fd ? 0 : errno;
    stepped();
    const bool held = fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
    if (!held) errno = fd ? errno : notOpened;
    // Taken by another look before it was held: cleared away, or held by
    // it now (and cleared away once it is done).
    if (!held && (errno == ENOENT || errno == EWOULDBLOCK)) continue;
    if (held && !textio::standsAt(fd.get(), folderFd.get(), name)) continue;
    struct stat st {};
    if (held && ::fstat(fd.get(), &st) == 0) {
      // Where the file system keeps no such mark, the journal alone tells.
      mark_(fd.get(), kOwnAttribute, ownMark(identityOf(st), lockName_));
      stepped();
      if (writeRecord(fd.get(), kJournal, recordText(kJournalHead, identityOf(st), lockName_, {}),
                      [this] { stepped(); })) {
        staging_ = tmpl;
        lockFd_ = fd.release();
        syncFolder(folderFd.get());
        return true;
      }
    }
    why = noFileIn(folder_);
    ::unlinkat(folderFd.get(), name.c_str(), AT_REMOVEDIR);
    return false;
  }
  // Each folder made was held by another program before the save could
  // hold it; files can be made there, so no error of the file system tells
  // why.
  why = "another program kept every folder that Kinward made in " + folder_ +
        " to work in while it saves; nothing in the folder was changed";
  return false;
}

void StagedSave::stepped() {
  if (step_) step_();
}

std::string StagedSave::stagedPath(const std::string& name) const { return textio::joinPath(staging_, name); }

bool StagedSave::commit(const std::vector<std::string>& names, std::string& why, std::string* failed) {
  std::vector<Entry> entries;
  for (const std::string& name : names) {
    Entry e;
    e.name = name;
    struct stat st {};
    if (exists(textio::joinPath(folder_, name), &st)) e.before = !S_ISDIR(st.st_mode);
    if (statAt(lockFd_, name, &st) && S_ISREG(st.st_mode)) {
      e.staged = true;
      e.dev = st.st_dev;
      e.ino = st.st_ino;
      e.size = st.st_size;
      e.mtimeNs = Entry::timeOf(st);
    }
    entries.push_back(std::move(e));
  }
  const std::string before = textio::joinPath(staging_, kBefore);
  struct stat own {};
  if (::fstat(lockFd_, &own) != 0 || ::mkdirat(lockFd_, kBefore, 0700) != 0) {
    why = noFileIn(folder_);
    return false;
  }
  stepped();
  if (!writeRecord(lockFd_, kJournal, recordText(kJournalHead, identityOf(own), lockName_, entries),
                   [this] { stepped(); })) {
    why = noFileIn(folder_);
    return false;
  }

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
  if (!writeRecord(lockFd_, kDone, recordText(kDoneHead, identityOf(own), lockName_, {}), [this] { stepped(); })) {
    why = "the save could not be marked done in " + staging_ + " (" + std::strerror(errno) + ")";
    return false;
  }
  done_ = true;
  // What the keeper agreed to replace goes now; were the program stopped
  // here, the next look at the folder would finish this. The lock stays
  // the saving program's.
  const Fd folderFd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd) {
    Settling settling(folderFd.get(), folder_, lockFd_, staging_, step_);
    settling.settle({}, {});
  }
  staging_.clear();
  release();
  return true;
}

std::string StagedSave::undo() {
  if (staging_.empty()) return {};
  Settled settled;
  const Fd folderFd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd) settled = Settling(folderFd.get(), folder_, lockFd_, staging_, step_).settle({}, {});
  staging_.clear();
  done_ = true;
  release();
  if (settled.left.empty()) return {};
  return "Not all that was saved there could be taken back: " + listed(settled.left, "; ") + ".";
}

std::vector<std::string> recoverCutShortSaves(const std::string& folder, const OwnNames& ownNames,
                                              const std::function<void(const std::string&)>& dropLock,
                                              const StagedSave::Step& step) {
  std::vector<std::string> told;
  const Fd folderFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd) return told;
  std::vector<std::string> found = namesIn(folderFd.get()).value_or(std::vector<std::string>{});
  std::erase_if(found, [](const std::string& name) { return !isStagingName(name); });
  std::sort(found.begin(), found.end());
  for (const std::string& name : found) {
    const std::string staging = textio::joinPath(folder, name);
    struct stat st {};
    if (!statAt(folderFd.get(), name, &st) || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const Fd fd(::openat(folderFd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) continue;
    if (step) step();
    // A save still in progress holds the folder; one that another look
    // held and settled meanwhile is gone, or another folder by now.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !textio::standsAt(fd.get(), folderFd.get(), name)) continue;
    const Settled settled = Settling(folderFd.get(), folder, fd.get(), staging, step).settle(ownNames, dropLock);
    const std::string where = "A Save Project As into " + folder + " was cut short";
    std::string text;
    switch (settled.kind) {
      case Settled::Kind::Cleared:
        if (settled.gone) continue;
        text = staging + " could not be removed";
        break;
      case Settled::Kind::Foreign:
        text = staging + " has the name of a folder that Kinward works in while it saves a project, but Kinward "
                         "cannot tell that it made it (it may have come with the project), so it was left as it "
                         "is, with all that is in it";
        break;
      case Settled::Kind::Finished:
        text = where + " after all its files were in place: it was finished, and the files it replaced there were "
                       "removed";
        if (!settled.gone) text += "; " + staging + " could not be removed";
        break;
      case Settled::Kind::TakenBack:
        if (settled.untouched && settled.restored.empty() && settled.left.empty()) {
          text = where + " before it wrote anything there; nothing in the folder was changed";
          if (!settled.gone) text += "; " + staging + " could not be removed";
          break;
        }
        text = where + ", and it was taken back: the files it had begun to write there were removed";
        if (!settled.restored.empty())
          text += ", and " + listed(settled.restored, ", ") + (settled.restored.size() == 1 ? " is" : " are") +
                  " back as before";
        if (!settled.left.empty()) text += "; but " + listed(settled.left, "; ");
        if (!settled.gone && settled.left.empty()) text += "; " + staging + " could not be removed";
        break;
    }
    told.push_back(text + ".");
  }
  return told;
}

}  // namespace kw
