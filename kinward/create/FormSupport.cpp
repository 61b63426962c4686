/*
 * Fallbacks for an empty DialogHost: Qt message boxes, the home folder and no stack.
 */
#include "create/FormSupport.h"

#include <QDir>

#include "shell/PseudoModal.h"
#include "shell/QtMessages.h"

namespace creation {

kw::Messages& DialogHost::messagesOrBoxes() const {
  if (messages) return messages();
  // One shared set of boxes is made on first use.
  static QtMessages boxes;
  return boxes;
}

std::string DialogHost::startFolder() const {
  std::string folder = projectFolder ? projectFolder() : std::string();
  return folder.empty() ? QDir::homePath().toStdString() : folder;
}

void DialogHost::push(QWidget* dialog) const {
  if (stack) new PseudoModal(dialog, *stack);
}

DialogHost standaloneHost(kw::Messages& messages) {
  DialogHost host;
  // The reference is captured, so messages must outlive the host.
  host.messages = [&messages]() -> kw::Messages& { return messages; };
  return host;
}

}  // namespace creation
