// What every window of the program does for a keeper who works by keyboard:
// its menu bar opens with Alt and a menu's letter and with F10, the control
// that has the focus is plainly marked, and a window that goes away hands
// the keyboard back.
#pragma once

#include <QString>

class QMenuBar;
class QWidget;

namespace kw {

// The caption with a keyboard mnemonic: its first letter that no menu before
// it on the bar has taken (noted in `taken`). The caption's words stay as
// they are.
QString withMnemonic(const QString& caption, QString& taken);

// F10 in window opens the first menu of the bar that can be used, as in
// other desktop programs. The shortcut is a child of the window named
// "menuBarKey".
void openFirstMenuOnF10(QMenuBar* bar, QWidget* window);

// A button or list with the focus wears a frame the keeper sees at a glance
// (round a list's current line; the style's own mark is a faint line, and
// only once a key has moved the focus): w and every button and list inside
// it.
void markFocusPlainly(QWidget* w);

// Where leaving has the keyboard, heir takes it (by default the window that
// owns leaving), as a window manager hands it back; without one it was left
// with no window at all. Called as leaving closes, before it is hidden.
void handKeyboardOn(const QWidget* leaving, QWidget* heir = nullptr);

}  // namespace kw
