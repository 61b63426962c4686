#include "demography/DemographyInstall.h"

#include <QObject>
#include <QPointer>

#include "create/CreationWorkspaces.h"
#include "demography/DemogWorkspace.h"
#include "shell/MDIForm1.h"

namespace demography {

namespace {

// The main window's messages, asked for at each use.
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

struct DemographyParts : QObject {
  explicit DemographyParts(MDIForm1& main)
      : QObject(&main), messages(main), workspace(main.session().project(), messages) {}
  MainMessages messages;
  DemogWorkspace workspace;
};

}  // namespace

DemogWorkspace& installDemography(MDIForm1& main) {
  auto* parts = new DemographyParts(main);
  DemogWorkspace& ws = parts->workspace;
  main.session().workspaces().demography = &ws;
  auto& created = creation::creationWorkspaces();
  created.demogInit = [&ws](const std::string& female, const std::string& male) { ws.demogInit(female, male); };
  created.demogInit1a = [&ws] { ws.demogInit1a(); };
  created.demogFilter = [&ws] { return ws.demogFilter(); };
  main.calls().demogInit2 = [&ws] { ws.showDemography(); };
  return ws;
}

}  // namespace demography
