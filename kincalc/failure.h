// How a kincalc run ends: every fatal condition becomes a RunFailure carrying
// the status text of the completion marker; the driver catches it, writes the
// marker and exits with code 1. Phases throw instead of exiting so that the
// engine can be run and tested inside another process.
#pragma once

#include <stdexcept>
#include <string>

#include "completion_marker.h"

namespace kincalc {

// The fatal end of a run. text() is the marker's status text, exactly as the
// caller of kincalc expects it (a leading "\n" supplies the empty first line).
class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(std::string text) : std::runtime_error(text), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Ends the run with the failure marker carrying text. Never returns.
[[noreturn]] void errexit(const std::string& text);

// errexit with "\nError #<code> in memory allocation".
[[noreturn]] void memerr(int code);

// The status text memerr uses for a code.
std::string memoryErrorText(int code);

// Runs an allocation (anything that may throw std::bad_alloc or
// std::length_error) and turns its failure into memerr(code).
// Test seam: the allocation of this code fails as if memory had run out
// (0: none does).
inline int failingAllocationForTests = 0;

template <class F>
void allocOrFail(int code, F&& allocate) {
  try {
    if (code == failingAllocationForTests) throw std::bad_alloc();
    allocate();
  } catch (const std::bad_alloc&) {
    memerr(code);
  } catch (const std::length_error&) {
    memerr(code);
  }
}

// The completion marker's name, always in the working directory.
inline constexpr const char* kMarkerName = completion::kKincalc;
inline constexpr const char* kSuccessText = completion::kKincalcDone;

// Writes the marker in folder (empty: the working directory): an empty line,
// the status text, a line end (CR LF, like every text file we write). A text
// that begins with a line break supplies the empty line itself. The marker is
// replaced as a whole, never written through a link. Returns false when the
// marker could not be written.
bool writeMarker(const std::string& statusText, const std::string& folder = "");

// Removes the marker of an earlier run, so that a marker saying done always
// belongs to the results beside it: called before anything else is written.
void removeMarker();

// Installs the operator-interrupt handler: it writes the failure marker
// "Error: Exit due to operator interrupt." with async-signal-safe calls only
// and ends the process with exit code 1.
void installInterruptHandler();

// Holds the interrupt back for the rest of the process: called before the
// run's final marker is written, so that it is never written twice or torn.
void holdInterrupt();

}  // namespace kincalc
