#include "output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "textio.h"

namespace kincalc {

namespace {

// The new files being written, for the interrupt handler: plain arrays it
// can read without allocating. A run has at most five open at once.
constexpr int kSlots = 8;
char partialPath[kSlots][PATH_MAX];
volatile sig_atomic_t slotUsed[kSlots];

// Keeps the interrupt handler out while the list changes.
class InterruptHeld {
 public:
  InterruptHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~InterruptHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

int addSlot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  InterruptHeld held;
  for (int k = 0; k < kSlots; ++k) {
    if (slotUsed[k]) continue;
    std::memcpy(partialPath[k], path.c_str(), path.size() + 1);
    slotUsed[k] = 1;
    return k;
  }
  return -1;
}

void dropSlot(int& slot) {
  if (slot < 0) return;
  InterruptHeld held;
  slotUsed[slot] = 0;
  slot = -1;
}

std::string redirectSuffix, redirectDevice;

bool redirected(const std::string& path) {
  return !redirectSuffix.empty() && path.size() >= redirectSuffix.size() &&
         path.compare(path.size() - redirectSuffix.size(), redirectSuffix.size(), redirectSuffix) == 0;
}

// The mode a plainly created file gets: what fopen would have given.
mode_t createMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void redirectOutputForTests(std::string suffix, std::string device) {
  redirectSuffix = std::move(suffix);
  redirectDevice = std::move(device);
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (redirected(path_)) {
    f_ = std::fopen(redirectDevice.c_str(), "wb");
    return;
  }
  const std::string dir = textio::dirName(path_);
  std::string tmpl = textio::joinPath(dir.empty() ? "." : dir, "." + textio::baseName(path_) + ".XXXXXX");
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  // Listed before it exists, so an interrupt can never leave it behind.
  {
    InterruptHeld held;
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return;
    temp_ = buf.data();
    slot_ = addSlot(temp_);
    ::fchmod(fd, createMode());
    f_ = ::fdopen(fd, "wb");
    if (!f_) {
      ::close(fd);
      ::unlink(temp_.c_str());
      dropSlot(slot_);
      temp_.clear();
    }
  }
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::commit() {
  if (!f_) return false;
  bool ok = std::fflush(f_) == 0 && std::ferror(f_) == 0;
  ok = std::fclose(f_) == 0 && ok;
  f_ = nullptr;
  if (temp_.empty()) return ok;  // redirected for a test
  ok = ok && std::rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  dropSlot(slot_);
  temp_.clear();
  return ok;
}

void OutputFile::abandon() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  dropSlot(slot_);
  temp_.clear();
}

void removePartialOutputs() {
  for (int k = 0; k < kSlots; ++k)
    if (slotUsed[k]) ::unlink(partialPath[k]);
}

}  // namespace kincalc
