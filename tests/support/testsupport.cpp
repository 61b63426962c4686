#include "testsupport.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "textio.h"

namespace kwtest {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kwtest.XXXXXX";
  if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "cannot make a scratch folder";
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only files behind; make them writable first.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  std::string p = file(name);
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) {
    ADD_FAILURE() << "cannot write " << p;
    return p;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return p;
}

std::string readBytes(const std::string& path) {
  auto s = textio::readFile(path);
  if (!s) {
    ADD_FAILURE() << "missing file " << path;
    return {};
  }
  return *s;
}

std::string fixture(const std::string& rel) { return std::string(KW_FIXTURES_DIR) + "/" + rel; }
// The shared real-world data is copied into the fixtures (with its licence
// notice), so the tests need nothing outside the repository.
std::string sharedData(const std::string& rel) {
  return std::string(KW_FIXTURES_DIR) + "/shared/" + rel;
}
std::string programDir() { return KW_PROGRAM_DIR; }

std::string copyOfSample(const TempDir& root, const std::string& programFolder) {
  namespace fs = std::filesystem;
  const std::string sample = fs::absolute(programFolder).lexically_normal().string() + "/Projects/okapi";
  const std::string folder = root.path() + "/Projects/okapi";
  std::error_code ec;
  fs::create_directories(root.path() + "/Projects", ec);
  fs::copy(sample, folder, fs::copy_options::recursive, ec);
  if (ec) ADD_FAILURE() << "cannot copy " << sample << ": " << ec.message();
  // The lock of a process that holds the build's sample open must not come
  // along, or the copy would look held by that process. The project file
  // itself is copied as it is: its paths follow its folder.
  fs::remove(folder + "/okapi.kwf.lock", ec);
  return folder;
}

std::vector<std::string> treeOf(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(folder).string();
    const auto status = it->symlink_status();
    if (fs::is_symlink(status)) entries.push_back(rel + " -> " + fs::read_symlink(it->path()).string());
    else if (fs::is_regular_file(status)) entries.push_back(rel + ": " + readBytes(it->path().string()));
    else entries.push_back(rel + (fs::is_directory(status) ? " (folder)" : " (other)"));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> openedIn(const std::vector<std::string>& folders, const std::function<void()>& action) {
  std::vector<std::string> opened;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "no file notices to be had";
    action();
    return opened;
  }
  std::map<int, std::string> watched;
  for (const std::string& folder : folders) {
    const int w = ::inotify_add_watch(fd, folder.c_str(), IN_OPEN);
    if (w < 0) ADD_FAILURE() << "cannot watch " << folder;
    else watched[w] = folder;
  }
  action();
  // Each notice is queued as the open happens, so all are there now.
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(at);
      if (e->len > 0) opened.push_back(watched[e->wd] + "/" + e->name);
      at += sizeof(inotify_event) + e->len;
    }
  }
  ::close(fd);
  return opened;
}

}  // namespace kwtest
