// A project file from the fuzzer's bytes, opened through the session with
// the test doubles standing in for the workspaces' blocks.
#include <QCoreApplication>

#include "fakes.h"
#include "fuzzsupport.h"
#include "shell/ProjectSession.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kwfuzz::writeFile("fuzz.kwf", data, size);
  fakes::RecordingMessages messages;
  fakes::RecordingHost host;
  fakes::FakeDemography demography;
  fakes::FakeGenetics genetics;
  fakes::FakeGoals goals;
  fakes::FakeReport report;
  kw::ProjectSession session(messages, host);
  auto& w = session.workspaces();
  w.demography = &demography;
  w.genetics = &genetics;
  w.goals = &goals;
  w.report = &report;
  session.openProject(path);
  return 0;
}
