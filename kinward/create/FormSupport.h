// What the creation's windows take from the main window: its messages, its
// dialog stack and the open project's folder. Each works without a main
// window too, so that the windows can be tested alone.
#pragma once

#include <string>

#include "shell/Messages.h"

class DialogStack;
class QWidget;

namespace creation {

// The main window's messages; Qt message boxes without one. A test can put
// its own in their place.
kw::Messages& formMessages();
void setFormMessages(kw::Messages* messages);

// The main window's stack of pseudo-modal dialogs; null without a main window.
DialogStack* dialogStack();

// Puts a pseudo-modal dialog on the stack for as long as it lives.
void pushDialog(QWidget* dialog);

// The program folder: the executable's folder, unless a test put the built
// program folder in its place.
std::string programFolder();
void setProgramFolder(const std::string& folder);

// The open project's folder; the home folder when no project gave one.
std::string openProjectFolder();

}  // namespace creation
