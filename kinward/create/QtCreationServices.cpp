#include "create/QtCreationServices.h"

#include <QProcess>
#include <QStringList>

namespace creation {

bool ProcessStarter::start(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list,
                                 QString::fromStdString(workingFolder));
}

QtPollTimer::QtPollTimer() {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // The tick may stop the timer and end the wait; keep the callback alive
    // while it runs.
    std::function<void()> f = onTick_;
    if (f) f();
  });
}

void QtPollTimer::start(int intervalMs, std::function<void()> onTick) {
  onTick_ = std::move(onTick);
  timer_.start(intervalMs);
}

void QtPollTimer::stop() { timer_.stop(); }

bool QtPollTimer::active() const { return timer_.isActive(); }

}  // namespace creation
