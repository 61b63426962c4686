// A project with the metapopulation workspace over the recording library,
// saved and opened through the shell's project file.
#pragma once

#include <string>

#include "fake_library.h"
#include "meta/MetaWorkspace.h"
#include "seam_doubles.h"
#include "shell/ProjectFile.h"

namespace metatest {

struct ProjectRig {
  FakeLibrary lib;
  kwtest::RecordingMessages msg;
  meta::MetaWorkspace ws{lib, msg};
  kw::Workspaces workspaces;
  kw::Project live;
  ProjectRig() {
    workspaces.metapopulation = &ws;
    live.state.projectName = "cycle";
    live.flags.noGenes = true;
  }
  std::string save() { return kw::writeProjectFile(live, workspaces); }
  void open(const std::string& bytes) {
    kw::Project staged;
    ws.beginRead();
    kw::ProjectFileReader r(bytes);
    kw::readProjectFile(r, staged, workspaces);
    live = staged;
    ws.commitRead(live);
  }
};

}  // namespace metatest
