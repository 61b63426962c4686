/*
 * Registers the update check window with the main window, built from settings that are either read
 * from the program folder or given by the caller, and turns on the update menu only when a server
 * is set.
 */
#include "update/UpdateInstall.h"

#include "shell/MDIForm1.h"
#include "update/frmUpdateCheck.h"
#include "textio.h"

namespace update {

void installUpdateCheck(MDIForm1& main) { installUpdateCheck(main, loadSettings(textio::programFolder())); }

void installUpdateCheck(MDIForm1& main, const Settings& settings) {
  kw::Messages& messages = main.messages();
  main.registerWindow(
      "frmUpdateCheck",
      [settings, &messages, &main]() -> QWidget* {
        return new frmUpdateCheck(settings, messages, &main);
      },
      false);
  // Without a server the check could only ever fail.
  if (!settings.server.isEmpty()) {
    main.setMenuVisible("menuUpdate", true);
    main.setMenuEnabled("menuUpdate", true);
  }
}

}  // namespace update
