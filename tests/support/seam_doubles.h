// Test doubles of the shell's seams (shell/Seams.h): a timer ticked by hand,
// a program starter that records what it was asked to start and plays the
// program's part as the test scripts it, the user messages kept, and a
// project folder on a read-only file system.
#pragma once

#include <QLockFile>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/Messages.h"
#include "shell/ProjectSession.h"
#include "shell/Seams.h"

namespace kwtest {

// Keeps every message shown; every question is answered Ok.
struct RecordingMessages : kw::Messages {
  std::vector<std::string> shown;
  void show(const std::string& text, Icon) override { shown.push_back(text); }
  Answer ask(const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

struct ManualTimer : kw::PollTimer {
  int interval = 0;
  int starts = 0;
  bool on = false;
  std::function<void()> tickFn;
  void start(int intervalMs, std::function<void()> onTick) override {
    interval = intervalMs;
    tickFn = std::move(onTick);
    on = true;
    ++starts;
  }
  void stop() override { on = false; }
  bool active() const override { return on; }
  // One tick, as the timer would fire it; false when the timer is off.
  bool fire() {
    if (!on) return false;
    std::function<void()> f = tickFn;
    if (f) f();
    return true;
  }
};

struct Started {
  std::string program;
  std::vector<std::string> args;
  std::string workingFolder;
};

struct ScriptedStarter : kw::ProgramStarter {
  std::vector<Started> started;     // every start asked for, in order
  bool succeed = true;              // false: every start fails with startError
  std::string startError = "No such file or directory";
  // Runs after a start is recorded, e.g. to play the started program's part.
  std::function<void(const Started&)> onStart;
  bool isRunning = false;           // the last program started still runs
  std::deque<std::string> output;   // what it prints next
  int starts = 0;
  int stops = 0;
  std::string program;              // the last program asked for
  std::vector<std::string> args;    // and its arguments

  bool start(const std::string& p, const std::vector<std::string>& a, const std::string& folder,
             std::string* error = nullptr) override {
    ++starts;
    program = p;
    args = a;
    started.push_back({p, a, folder});
    if (onStart) onStart(started.back());
    if (!succeed) {
      if (error) *error = startError;
      return false;
    }
    isRunning = true;
    return true;
  }
  bool running() override { return isRunning; }
  std::vector<std::string> takeOutput() override {
    std::vector<std::string> v(output.begin(), output.end());
    output.clear();
    return v;
  }
  void stop() override {
    ++stops;
    isRunning = false;
  }
};

// A project folder as a read-only file system keeps it: nothing there can
// be removed or made, whoever runs the test (the superuser can write into
// any folder whatever its permissions). A lock file that is there cannot be
// made anew, as QLockFile then finds.
struct ReadOnlyFolder : kw::ProjectFolderAccess {
  bool removeLockFile(const std::string&) override { return false; }
  LockAttempt tryLock(QLockFile& lock) override {
    return std::filesystem::exists(lock.fileName().toStdString()) ? LockAttempt::Exists : LockAttempt::Failed;
  }
  bool canWriteIn(const std::string&) override { return false; }
};

}  // namespace kwtest
