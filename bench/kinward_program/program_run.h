// What the benches of the whole program share: the program started as main()
// starts it, by its splash, over a copy of the built program folder, so that
// opening the sample, which writes into its folder, never touches the
// build's own copy; and the waits on the program's loop until its main
// window is up and until the sample is open.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "genetics/GenesWorkspace.h"
#include "program/Composition.h"
#include "shell/MDIForm1.h"
#include "shell/ProjectSession.h"
#include "shell/StartUp.h"

namespace programbench {

inline bool waitFor(QEventLoop& loop, const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    loop.processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The program folder in root: what the program only runs or loads linked,
// every other file copied, and the sample copied without the lock of a
// process that may hold the build's own copy open.
inline bool copyProgramFolder(const std::filesystem::path& from, const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    const fs::path to = root / e.path().filename();
    const bool runs =
        e.is_regular_file() && (fs::status(e.path()).permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (e.path().filename() != "Projects" && (runs || e.path().extension() == ".so"))
      fs::create_symlink(e.path(), to, ec);
    else
      fs::copy(e.path(), to, fs::copy_options::recursive, ec);
    if (ec) {
      std::fprintf(stderr, "cannot copy %s: %s\n", e.path().c_str(), ec.message().c_str());
      return false;
    }
  }
  fs::remove(root / "Projects/okapi/okapi.kwf.lock", ec);
  return fs::exists(root / "Projects/okapi");
}

// The program over a copy, in root, of the program folder KW_PROGRAM_DIR
// names (builtFolder when it names none), its main window active; nullptr
// when it never came up, and why is said.
inline QPointer<MDIForm1> startProgram(QEventLoop& loop, const QTemporaryDir& root, const char* builtFolder) {
  const QByteArray fromEnv = qgetenv("KW_PROGRAM_DIR");
  const std::filesystem::path from =
      std::filesystem::absolute(fromEnv.isEmpty() ? std::string(builtFolder) : fromEnv.toStdString());
  if (!root.isValid() || !copyProgramFolder(from, root.path().toStdString())) {
    std::fprintf(stderr, "no program folder with the sample in %s\n", from.c_str());
    return nullptr;
  }
  const std::string folder = root.path().toStdString();
  QPointer<MDIForm1> main;
  SubMain([folder, &main](MDIForm1& m) {
    composeProgram(m, folder);
    main = &m;
  });
  if (!waitFor(loop, [&] { return main && main->isActiveWindow(); }, 20000)) {
    std::fprintf(stderr, "the main window never became active\n");
    return nullptr;
  }
  return main;
}

// Waits until the sample is open and its genetics have been worked out, as
// after a keeper's open; false, and said, when it did not open.
inline bool sampleOpened(QEventLoop& loop, MDIForm1& main) {
  const bool opened = waitFor(
      loop,
      [&] {
        auto* genes = dynamic_cast<genetics::GenesWorkspace*>(main.session().workspaces().genetics);
        return main.windowTitle() == "Kinward - okapi" && genes && !genes->run().pending();
      },
      60000);
  if (!opened) std::fprintf(stderr, "the sample did not open\n");
  return opened;
}

}  // namespace programbench
