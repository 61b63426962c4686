// Result files are never written in place. Each is written as a new file
// beside its name and renamed over the name once it is whole, so a link
// standing at the name (a project folder unpacked from someone else's
// archive may hold one) is replaced and never written through, and a run
// that ends early leaves no half-written file under a result's name.
#pragma once

#include <cstdio>
#include <string>

namespace kincalc {

class OutputFile {
 public:
  // Creates the new file beside path; get() is null when it can't be made.
  explicit OutputFile(std::string path);
  // A file neither committed nor abandoned is abandoned.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* get() const { return f_; }
  const std::string& path() const { return path_; }

  // Closes the new file and renames it over path. False when it could not
  // be written whole or renamed; the new file is then gone and path is as
  // it was.
  bool commit();
  // Closes and removes the new file; path is left as it was.
  void abandon();

 private:
  std::string path_;
  std::string temp_;
  std::FILE* f_ = nullptr;
  int slot_ = -1;  // its entry in the list the interrupt handler clears
};

// Test seam: the new file of every name that ends in suffix is opened on
// device instead (a test names /dev/full to see the disk fill up part way
// through that file). An empty suffix turns it off.
void redirectOutputForTests(std::string suffix, std::string device);

// Removes every new file still being written. Async-signal-safe: the
// interrupt handler calls it before the process ends.
void removePartialOutputs();

}  // namespace kincalc
