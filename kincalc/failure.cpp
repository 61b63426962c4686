#include "failure.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "output_file.h"
#include "textio.h"

namespace kincalc {

void errexit(const std::string& text) { throw RunFailure(text); }

std::string memoryErrorText(int code) { return textio::format("\nError #%d in memory allocation", code); }

void memerr(int code) { errexit(memoryErrorText(code)); }

void removeMarker() { ::unlink(kMarkerName); }

namespace {

// Text with every line feed written as CR LF.
std::string crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace

bool writeMarker(const std::string& statusText, const std::string& folder) {
  std::string path = folder.empty() ? std::string(kMarkerName) : textio::joinPath(folder, kMarkerName);
  std::string content = (!statusText.empty() && statusText[0] == '\n') ? statusText : "\n" + statusText;
  content = crlf(content + "\n");
  OutputFile f(path);
  if (!f.get()) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), f.get()) == content.size();
  return written && f.commit();
}

namespace {

// Everything the interrupt handler needs, prepared before it can run.
const char kInterruptMarker[] = "\r\nError: Exit due to operator interrupt.\r\n";

extern "C" void onbreak(int) {
  // Only async-signal-safe calls: the analysis may be inside malloc or stdio.
  // Whatever stands at the marker's name is replaced, never written through.
  removePartialOutputs();
  ::unlink(kMarkerName);
  int fd = ::open(kMarkerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd >= 0) {
    const char* p = kInterruptMarker;
    size_t left = sizeof kInterruptMarker - 1;
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    ::close(fd);
  }
  ::_exit(1);
}

}  // namespace

void installInterruptHandler() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onbreak;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
}

void holdInterrupt() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace kincalc
