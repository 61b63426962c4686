// Helpers shared by the tests: a scratch folder per test and file bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kwtest {

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes bytes to name in the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The file's bytes; an empty string and a failed expectation when missing.
std::string readBytes(const std::string& path);

// Everything under folder, sorted, folders entered but links never
// followed: each entry's path below folder with its bytes ("name: bytes"),
// where a link leads ("name -> target"), or " (folder)" / " (other)".
std::vector<std::string> treeOf(const std::string& folder);

// The entries in folders (each folder's path and "/" and the name) that
// were opened while action ran, as the kernel's file notices tell them;
// the folders' own openings are left out.
std::vector<std::string> openedIn(const std::vector<std::string>& folders, const std::function<void()>& action);

std::string fixture(const std::string& rel);      // tests/fixtures/<rel>
std::string sharedData(const std::string& rel);   // tests/fixtures/shared/<rel> (copy of ../shared/data)
std::string programDir();                         // the built program folder

// A copy of the sample project that the build writes into the program
// folder (or into `programFolder`), in <root>/Projects/okapi: opening the
// sample replays its decisions into its culling file, and other test
// processes may hold the build's own open. Returns the copy's project folder.
std::string copyOfSample(const TempDir& root, const std::string& programFolder = programDir());

}  // namespace kwtest
