// The hand-made results of a small pedigree in a project folder, and the
// genetics workspace of the project over them with the pairing screens that
// book its decisions, with the engine, the poll timer and the library
// session played by the test.
#pragma once

#include <string>

#include "genetics/GenesWorkspace.h"
#include "pairing/PairingModel.h"
#include "seam_doubles.h"
#include "shell/ProjectSession.h"
#include "testsupport.h"

namespace kwtest {

// What the pairing screens tell the user.
struct ScreensMessages : pairing::PairingHost {
  std::vector<std::string> shown;
  void showMessage(const std::string& t) override { shown.push_back(t); }
};

template <class Library>
struct HandResultsRig {
  TempDir dir;
  RecordingMessages messages;
  kw::ShellHost shell;
  kw::ProjectSession session{messages, shell};
  ScriptedStarter engine;
  ManualTimer timer;
  Library library;
  genetics::NoDemography demog;
  genetics::GenesWorkspace ws{session.project(), messages,
                              genetics::GenesServices{&engine, &timer, &library, &demog}, "/opt/kw"};
  ScreensMessages screensMessages;
  pairing::PairingModel screens{ws.model(), ws.window(), library, demog, session.project().labels, screensMessages};

  HandResultsRig() {
    ws.setPairingScreens(&screens);
    session.workspaces().genetics = &ws;
    session.initProject("hand", dir.path(), "");
    session.project().state.geneticFile = fixture("genetics/batch/parents.ped");
    for (const char* ext : {".his", ".gen", ".dat", ".fdr", ".inb", ".kin"})
      dir.write(std::string("hand") + ext, readBytes(fixture(std::string("genetics/results/hand") + ext)));
  }
};

}  // namespace kwtest
