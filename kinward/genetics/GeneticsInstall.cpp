#include "genetics/GeneticsInstall.h"

#include <QObject>
#include <QPointer>

#include "genetics/EngineConsole.h"
#include "genetics/GenesWorkspace.h"
#include "genetics/QtGenesServices.h"
#include "shell/QtSeams.h"
#include "shell/MDIForm1.h"
#include "textio.h"

namespace genetics {

namespace {

// The main window's messages, asked for at each use (tests may swap them).
class MainMessages : public kw::Messages {
 public:
  explicit MainMessages(MDIForm1& main) : main_(&main) {}
  void show(const std::string& text, Icon icon) override {
    if (main_) main_->messages().show(text, icon);
  }
  Answer ask(const std::string& text, Buttons buttons, Icon icon) override {
    return main_ ? main_->messages().ask(text, buttons, icon) : Answer::Cancel;
  }

 private:
  QPointer<MDIForm1> main_;
};

struct GeneticsParts : QObject {
  GeneticsParts(MDIForm1& main, DemographyLink* demog)
      : QObject(&main),
        messages(main),
        library(textio::programFolder()),
        console(nullptr) {
    workspace = std::make_unique<GenesWorkspace>(main.session().project(), messages,
                                                 GenesServices{&engine, &timer, &library, demog},
                                                 textio::programFolder());
    workspace->setConsole(&console);
    library.setMessageHandler([this](const std::string& text) {
      messages.show(text, kw::Messages::Icon::Critical);
    });
  }
  ~GeneticsParts() override {
    // The engine and the session end with the program.
    if (workspace) workspace->genesClose();
  }

  MainMessages messages;
  kw::QtProgramStarter engine;
  QtKinlibSession library;
  kw::QtPollTimer timer;
  EngineConsole console;
  std::unique_ptr<GenesWorkspace> workspace;
};

}  // namespace

GenesWorkspace& installGenetics(MDIForm1& main, DemographyLink* demog) {
  auto* parts = new GeneticsParts(main, demog);
  main.session().workspaces().genetics = parts->workspace.get();
  return *parts->workspace;
}

}  // namespace genetics
