// The program's own implementations of the seams: QTimer, QProcess with an
// argument list and a working folder (never a shell), the system clock.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTimer>
#include <memory>

#include "shell/Clock.h"
#include "shell/Seams.h"

namespace kw {

class QtPollTimer : public PollTimer {
 public:
  // Where a tick may run. A wait whose end unloads windows (a project
  // created or a new pedigree taken closes the open project's windows) must
  // not end inside a message box, menu or dialog that a window's handler
  // runs: the window would be destroyed under its own suspended handler.
  // Such a wait skips the ticks that come while a loop runs above the one it
  // started in, and goes on when that loop has ended.
  enum class Ticks { Anywhere, OnlyInTheLoopItStartedIn };

  explicit QtPollTimer(Ticks where = Ticks::Anywhere);
  void start(int intervalMs, std::function<void()> onTick) override;
  void stop() override;
  bool active() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> onTick_;
  Ticks where_;
  int startedAtLevel_ = 0;
};

// Ends the program it watches when it is destroyed.
class QtProgramStarter : public ProgramStarter {
 public:
  ~QtProgramStarter() override;
  bool start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workingFolder, std::string* error = nullptr) override;
  bool running() override;
  std::vector<std::string> takeOutput() override;
  void stop() override;

 private:
  void release();
  std::unique_ptr<QProcess> process_;
  QByteArray pending_;
};

class SystemClock : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace kw
