// The program's genetics workspace inside a real project session, over the
// real engine and library of the build's program folder. Header only: the
// tests that include it link the genetics run.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "seam_doubles.h"
#include "shell/ProjectSession.h"
#include "shell/QtSeams.h"
#include "testsupport.h"

namespace kwtest {

// Library: the library session, the real one or one that watches the calls
// on their way to it.
template <class Library = genetics::QtKinlibSession>
struct RealEngineRig {
  TempDir dir;
  RecordingMessages messages;
  kw::ShellHost shellHost;
  kw::ProjectSession session{messages, shellHost};
  kw::QtProgramStarter engine;
  std::unique_ptr<kw::QtPollTimer> timer;
  Library library{programDir()};
  genetics::NoDemography demog;
  std::unique_ptr<genetics::GenesWorkspace> ws;

  RealEngineRig() {
    timer = std::make_unique<kw::QtPollTimer>();
    ws = std::make_unique<genetics::GenesWorkspace>(
        session.project(), messages, genetics::GenesServices{&engine, timer.get(), &library, &demog}, programDir());
    library.setMessageHandler([this](const std::string& t, const std::string&) { messages.shown.push_back(t); });
    session.workspaces().genetics = ws.get();
  }

  // Waits up to a minute for the run to end; false when it still runs.
  bool wait() {
    QElapsedTimer t;
    t.start();
    while (ws->run().pending() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !ws->run().pending();
  }
};

}  // namespace kwtest
