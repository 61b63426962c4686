// The hand-made results of a small pedigree in a project folder, and the
// genetics workspace of the project over them, with the engine, the poll
// timer and the library session played by the test.
#pragma once

#include <string>

#include "genetics/GenesWorkspace.h"
#include "seam_doubles.h"
#include "shell/ProjectSession.h"
#include "testsupport.h"

namespace kwtest {

template <class Library>
struct HandResultsRig {
  TempDir dir;
  RecordingMessages messages;
  kw::ShellHost shell;
  kw::ProjectSession session{messages, shell};
  ScriptedStarter engine;
  ManualTimer timer;
  Library library;
  genetics::GenesWorkspace ws{session.project(), messages,
                              genetics::GenesServices{&engine, &timer, &library, nullptr}, "/opt/kw"};

  HandResultsRig() {
    session.workspaces().genetics = &ws;
    session.initProject("hand", dir.path(), "");
    session.project().state.geneticFile = fixture("genetics/batch/parents.ped");
    for (const char* ext : {".his", ".gen", ".dat", ".fdr", ".inb", ".kin"})
      dir.write(std::string("hand") + ext, readBytes(fixture(std::string("genetics/results/hand") + ext)));
  }
};

}  // namespace kwtest
