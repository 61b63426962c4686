/*
 * Implements the poll timer over a QTimer and the program starter over a QProcess. The timer keeps
 * the latest callback and the event-loop level at which it was started, and each timeout calls a
 * copy of that callback unless the restricted mode finds a nested loop running. The starter owns
 * at most one process at a time: start first releases any previous one, and takeOutput reads the
 * merged output and splits it into lines. A pending buffer carries a partial line from one call to
 * the next.
 */
#include "shell/QtSeams.h"

#include <QStringList>
#include <QThread>

namespace kw {

// ------------------------------------------------------------ timer

QtPollTimer::QtPollTimer(Ticks where) : where_(where) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // A deeper loop level means a nested loop (a message box's or menu's exec) runs above the
    // start. For example, started at level 1 with a box open at level 2, the tick is dropped; the
    // timer keeps firing, so the first tick after the box closes runs.
    if (where_ == Ticks::OnlyInTheLoopItStartedIn && QThread::currentThread()->loopLevel() > startedAtLevel_)
      return;
    // The tick may stop the timer and end the wait, or start it again with
    // another callback; keep this one alive while it runs.
    std::function<void()> f = onTick_;
    if (f) f();
  });
}

void QtPollTimer::start(int intervalMs, std::function<void()> onTick) {
  onTick_ = std::move(onTick);
  // Recorded on every start, so a restart from inside a nested loop counts that loop as its own.
  startedAtLevel_ = QThread::currentThread()->loopLevel();
  timer_.start(intervalMs);
}

void QtPollTimer::stop() { timer_.stop(); }

// ------------------------------------------------------------ programs

QtProgramStarter::~QtProgramStarter() { stop(); }

void QtProgramStarter::release() {
  if (!process_) return;
  // Unread output belongs to the old program and is discarded with it.
  pending_.clear();
  if (process_->state() == QProcess::NotRunning) {
    process_.reset();
    return;
  }
  // A program still running runs on by itself; its process object goes when
  // it ends.
  QProcess* p = process_.release();
  // With p as the context object, the process deletes itself once it finishes, as process_ no
  // longer owns it.
  QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
}

bool QtProgramStarter::start(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingFolder, std::string* error) {
  // A previous program is not killed here, only released to run on.
  release();
  process_ = std::make_unique<QProcess>();
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  process_->setProgram(QString::fromStdString(program));
  process_->setArguments(list);
  process_->setWorkingDirectory(QString::fromStdString(workingFolder));
  // Standard error is interleaved into the one stream that takeOutput reads.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->setStandardInputFile(QProcess::nullDevice());
  process_->start(QIODevice::ReadOnly);
  // This blocks for up to 10 seconds. On failure the error text is taken before the process is
  // killed and reset, so process_ is empty when false is returned.
  if (!process_->waitForStarted(10000)) {
    if (error) *error = process_->errorString().toStdString();
    process_->kill();
    process_->waitForFinished(2000);
    process_.reset();
    return false;
  }
  return true;
}

bool QtProgramStarter::running() {
  if (!process_) return false;
  // Lets the process object notice an end without an event loop (tests).
  if (process_->state() == QProcess::Running) process_->waitForFinished(0);
  return process_->state() != QProcess::NotRunning;
}

std::vector<std::string> QtProgramStarter::takeOutput() {
  std::vector<std::string> lines;
  if (!process_) return lines;
  pending_ += process_->readAll();
  qsizetype nl;
  // For example, a pending "a\r\nb" yields the line "a" and keeps "b" until more output or the end
  // of the program.
  while ((nl = pending_.indexOf('\n')) >= 0) {
    QByteArray line = pending_.left(nl);
    if (line.endsWith('\r')) line.chop(1);
    lines.push_back(QString::fromLatin1(line).toStdString());
    pending_.remove(0, nl + 1);
  }
  // A last line without a newline is returned only once the program has ended.
  if (process_->state() == QProcess::NotRunning && !pending_.isEmpty()) {
    lines.push_back(QString::fromLatin1(pending_).toStdString());
    pending_.clear();
  }
  return lines;
}

void QtProgramStarter::stop() {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();
    // This waits for up to 5 seconds; the object is destroyed either way.
    process_->waitForFinished(5000);
  }
  process_.reset();
  pending_.clear();
}

}  // namespace kw
