#include "demography/DemographyInstall.h"

#include <QObject>
#include <QPointer>

#include "demography/DemogWorkspace.h"
#include "shell/MDIForm1.h"
#include "shell/MainMessages.h"

namespace demography {

namespace {

struct DemographyParts : QObject {
  explicit DemographyParts(MDIForm1& main)
      : QObject(&main), messages(main), workspace(main.session().project(), messages) {}
  kw::MainMessages messages;
  DemogWorkspace workspace;
};

}  // namespace

DemogWorkspace& installDemography(MDIForm1& main) {
  auto* parts = new DemographyParts(main);
  DemogWorkspace& ws = parts->workspace;
  main.session().workspaces().demography = &ws;
  main.demographyCalls().demogInit2 = [&ws] { ws.showDemography(); };
  return ws;
}

}  // namespace demography
