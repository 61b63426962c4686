// The program's seams to time and to other programs: every area that waits
// for a file or starts a program does it through these (and reads the clock
// through kw::Clock of shell/Clock.h), so
// that a test drives a poll tick by tick and plays the started program's
// part. The program passes the Qt implementations (shell/QtSeams.h), tests
// the doubles of tests/support/seam_doubles.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kw {

// A repeating timer on the user-interface thread. start() replaces the
// callback and the interval of a timer already running.
class PollTimer {
 public:
  virtual ~PollTimer() = default;
  virtual void start(int intervalMs, std::function<void()> onTick) = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
};

// Starts programs without waiting for them. The arguments reach the program
// one by one, exactly as given: no shell ever sees them, so blanks, quotes
// and ';' in a path are harmless. The starter watches the program it started
// last: whether it still runs, what it printed, and ending it. A program
// started before it runs on by itself.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // False, with *error when given, when the program could not be started.
  virtual bool start(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingFolder, std::string* error = nullptr) = 0;
  // The last program started has not yet ended.
  virtual bool running() = 0;
  // The lines it printed since the last call (a last line without its end
  // is handed over once the program has ended).
  virtual std::vector<std::string> takeOutput() = 0;
  // Ends it if it runs, and returns once it has ended.
  virtual void stop() = 0;
};


}  // namespace kw
