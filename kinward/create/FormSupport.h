// What the creation's windows take from the window they serve: its messages,
// its dialog stack and the open project's folder. Each works without a main
// window too, so that the windows can be tested alone.
#pragma once

#include <functional>
#include <string>

#include "shell/Messages.h"

class DialogStack;
class QWidget;

namespace creation {

// Handed to each creation dialog by its caller; the composition root makes
// the main window's (dialogHostOf in MainWindowHost.h). Left empty, the
// dialog stands alone: Qt message boxes, no stack, the home folder.
struct DialogHost {
  // Asked at each message, so that a test may put its own in place later.
  std::function<kw::Messages&()> messages;
  // The stack of pseudo-modal dialogs.
  DialogStack* stack = nullptr;
  // The open project's folder; empty when no project gave one.
  std::function<std::string()> projectFolder;

  kw::Messages& messagesOrBoxes() const;
  // The open project's folder, else the home folder.
  std::string startFolder() const;
  // Puts a pseudo-modal dialog on the stack for as long as it lives.
  void push(QWidget* dialog) const;
};

// A host whose messages are the given ones and that has neither stack nor
// project: a dialog alone.
DialogHost standaloneHost(kw::Messages& messages);

}  // namespace creation
