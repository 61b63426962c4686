// A project whose analysis ran on the real engine, with the library session
// open and the pairing model filled from it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <map>
#include <memory>

#include "genetics/BatchInput.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "pairing/PairingModel.h"
#include "shell/ProjectSession.h"
#include "real_engine_rig.h"
#include "shell/QtSeams.h"
#include "testsupport.h"
#include "textio.h"

namespace pairingtest {

using namespace genetics;
using namespace pairing;

using kwtest::RecordingMessages;

struct Host : PairingHost {
  std::vector<std::string> messages;
  int changes = 0;
  std::function<void()> onChanged;   // what a window on show does with a change
  void showMessage(const std::string& t) override { messages.push_back(t); }
  void changed() override {
    ++changes;
    if (onChanged) onChanged();
  }
};

// Counts the session's per-animal queries on their way to the real library.
struct CountingSession : QtKinlibSession {
  using QtKinlibSession::QtKinlibSession;
  std::map<std::string, int> asked;
  double vbgetmeankin(const std::string& id) override { return ++asked["mk " + id], QtKinlibSession::vbgetmeankin(id); }
  double vbgetkinvalue(const std::string& id) override { return ++asked["kv " + id], QtKinlibSession::vbgetkinvalue(id); }
  double vbgetuniq1(const std::string& id) override { return ++asked["gu " + id], QtKinlibSession::vbgetuniq1(id); }
  double vbgetprloss(const std::string& id) override { return ++asked["pl " + id], QtKinlibSession::vbgetprloss(id); }
  // Every pair handed to the library's pair operations, as "<call> <sire>,<dam>".
  std::vector<std::string> pairs;
  std::string tryn(const std::string& s, const std::string& d) override {
    return pairs.push_back("tryn " + s + "," + d), QtKinlibSession::tryn(s, d);
  }
  std::string vbaddn(const std::string& s, const std::string& d) override {
    return pairs.push_back("vbaddn " + s + "," + d), QtKinlibSession::vbaddn(s, d);
  }
  std::string vbadd0(const std::string& s, const std::string& d) override {
    return pairs.push_back("vbadd0 " + s + "," + d), QtKinlibSession::vbadd0(s, d);
  }
  // Every animal whose removal was previewed.
  std::vector<std::string> cullPreviews;
  std::string vbcull1(const std::string& id) override {
    return cullPreviews.push_back(id), QtKinlibSession::vbcull1(id);
  }
};

struct Rig : kwtest::RealEngineRig<CountingSession> {
  Host host;
  std::unique_ptr<PairingModel> model;

  Rig() {
    model = std::make_unique<PairingModel>(ws->model(), ws->window(), library, demog, session.project().labels, host);
    model->keepBoxesIn(session.project().windows);
    ws->setPairingScreens(model.get());
  }

  // Runs the engine on the pedigree and waits for the load.
  // libraryOptions: the session's options ("L=3"), the default when empty.
  bool analyse(const std::string& pedigree, const std::string& libraryOptions = "") {
    if (!session.initProject("pop", dir.path(), "")) return false;
    kw::ProjectState& st = session.project().state;
    st.geneticFile = dir.write("pop.ped", kwtest::readBytes(pedigree));
    st.calcDate = kw::Date{std::chrono::year(2025), std::chrono::December, std::chrono::day(31)};
    GenesProject gp{dir.path(), "pop", st.geneticFile, {2025, 12, 31}};
    if (!readExchangeWriteStudbook2(gp, "pop", ws->model(), demog).ok) return false;
    ws->model().kincalcFlags = "X";
    ws->model().kinlibFlags = libraryOptions;
    if (!ws->genesInit2("pop", false)) return false;
    return wait() && ws->window().libOpen;
  }
};

// A culling file's text as the library writes it: each identifier
// right-aligned in six characters, CR LF.
inline std::string cullLines(std::initializer_list<std::string> ids) {
  std::string s;
  for (const std::string& id : ids) s += textio::format("%6s\r\n", id.c_str());
  return s;
}

inline std::string pedigreeOf(const std::string& name) {
  return kwtest::fixture(name == "loris" ? "genetics/loris/loris.ped" : "genetics/batch/parents.ped");
}

}  // namespace pairingtest
