// The one gate every command of the program passes before it runs, however
// the keeper chose it: a menu's entry (its menu opened by its Alt letter,
// F10, a click or the pop-up keys), a tool bar button, a window's tab or
// close box, a key of the program's own.
//
// A box that checks its value as the keeper leaves it (a text box, a table's
// cell being edited) knows that its value is pending from the keeper's first
// edit until its check has run. The gate runs the check of the pending box
// first, wherever the keys are and whatever came before, so that a command
// works on, and a save writes, what the window shows. A check that brings up
// a window (a refusal) stops the command: the refusal shows alone, the
// command waits for the keeper to choose it again, and a click that chose it
// is not played again after the refusal is answered.
#pragma once

class QWidget;

namespace kw {

// Puts the gate over the whole application, once however often it is
// called.
void keepCommandGate();

// Whether the keeper has edited box since its value was last checked.
bool isPending(const QWidget* box);

}  // namespace kw
