#include "create/FormSupport.h"

#include <QDir>

#include "shell/MDIForm1.h"
#include "shell/PseudoModal.h"
#include "shell/QtMessages.h"
#include "textio.h"

namespace creation {

namespace {
kw::Messages* testMessages = nullptr;
std::string programFolderOverride;
}

std::string programFolder() {
  return programFolderOverride.empty() ? textio::programFolder() : programFolderOverride;
}

void setProgramFolder(const std::string& folder) { programFolderOverride = folder; }

kw::Messages& formMessages() {
  if (testMessages) return *testMessages;
  if (MDIForm1* main = MDIForm1::instance()) return main->messages();
  static QtMessages boxes;
  return boxes;
}

void setFormMessages(kw::Messages* messages) { testMessages = messages; }

DialogStack* dialogStack() {
  MDIForm1* main = MDIForm1::instance();
  return main ? &main->dialogStack() : nullptr;
}

void pushDialog(QWidget* dialog) {
  if (DialogStack* stack = dialogStack()) new PseudoModal(dialog, *stack);
}

std::string openProjectFolder() {
  if (MDIForm1* main = MDIForm1::instance())
    if (!main->project().state.projectFolder.empty()) return main->project().state.projectFolder;
  return QDir::homePath().toStdString();
}

}  // namespace creation
