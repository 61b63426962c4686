// The keys a keeper's hands expect on this desktop, the same in every window
// of the program rather than form by form:
// - Tab and Shift+Tab leave a table (also from a cell being edited, whose
//   edit is kept as when the keeper clicks elsewhere); the arrow keys move
//   within it.
// - Return presses the button that has the focus, outside the dialogs as in
//   them; a box or an option keeps Space alone.
// - Escape, when the control that has the focus does not use it, presses the
//   window's "Cancel" button, or else closes the window as its close box
//   does (with whatever the window asks on closing). Dialogs cancel
//   themselves; the main window, the windows of its views and a window
//   without a close box stay.
#pragma once

namespace kw {

// Puts the conventions over the whole application, once however often it is
// called (each main window calls it as it is made).
void keepKeyConventions();

}  // namespace kw
