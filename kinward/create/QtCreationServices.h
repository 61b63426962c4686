// The program's own implementations of the creation's services.
#pragma once

#include <QObject>
#include <QTimer>

#include "create/CreationServices.h"

namespace creation {

// QProcess with an argument list and a working folder, detached: the
// creation never waits for the process itself.
class ProcessStarter : public ProgramStarter {
 public:
  bool start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workingFolder) override;
};

class QtPollTimer : public PollTimer {
 public:
  QtPollTimer();
  void start(int intervalMs, std::function<void()> onTick) override;
  void stop() override;
  bool active() const override;

 private:
  QTimer timer_;
  std::function<void()> onTick_;
};

class SystemClock : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace creation
