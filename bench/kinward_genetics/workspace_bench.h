// What the benchmarks that load the genetics workspace on the synthetic
// pedigree share: their command line, stand-ins for the seams the workspace
// polls through (the engine is run beforehand, the poll is ticked by hand),
// and the clean-up of the analysed folder.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shell/Seams.h"
#include "synthped.h"

namespace synthbench {

// The engine has run before the workspace looks: nothing is ever started.
struct NoStarter : kw::ProgramStarter {
  bool start(const std::string&, const std::vector<std::string>&, const std::string&, std::string*) override {
    return false;
  }
  bool running() override { return false; }
  std::vector<std::string> takeOutput() override { return {}; }
  void stop() override {}
};

// The poll is driven by hand: one tick is the load.
struct HandTimer : kw::PollTimer {
  bool on = false;
  void start(int, std::function<void()>) override { on = true; }
  void stop() override { on = false; }
  bool active() const override { return on; }
};

// [animals] [living share] [runs], 8000 animals, half living, 5 runs by default.
struct Args {
  synthped::Params params;
  int runs = 5;
};

inline Args parseArgs(int argc, char** argv) {
  Args a;
  a.params.animals = argc > 1 ? std::atoi(argv[1]) : 8000;
  a.params.living = argc > 2 ? std::atof(argv[2]) : 0.5;
  a.runs = argc > 3 ? std::atoi(argv[3]) : 5;
  return a;
}

// Removes the analysed folder; the benchmark's figures stand whatever this says.
inline void removeFolder(const std::string& folder) {
  const std::string cmd = "rm -rf '" + folder + "'";
  (void)std::system(cmd.c_str());
}

}  // namespace synthbench
