// What a keeper who works by keyboard meets in every window of the program,
// the same everywhere rather than form by form.
//
// The keys a keeper's hands expect on this desktop:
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
// - A menu bar opens with Alt and a menu's letter and with F10. Alt with a
//   letter that no menu and no control of the window has does nothing: it
//   never types into a box.
// - The context-menu key and Shift+F10 open the pop-up of the control with
//   the focus, as a right click on it does.
// - The arrow keys choose the option button they bring the focus to in its
//   group, whether or not the one they left was chosen.
// The control that has the focus is plainly marked (PlainFocusStyle). A
// window that opens takes the keyboard, as a window manager gives it; one
// that goes away hands it back.
#pragma once

#include <QPoint>
#include <QProxyStyle>
#include <QString>
#include <functional>
#include <vector>

class QAbstractItemView;
class QKeyEvent;
class QMenuBar;
class QWidget;

namespace kw {

// Puts the conventions over the whole application, once however often it is
// called (each main window calls it as it is made), and the gate before
// each command (CommandGate.h) with them.
void keepKeyConventions();

// The table that w is, or whose cell editor w is (inCell), in w's own
// window: the list of a combo box's pop-up is a table of its own window and
// keeps its keys.
QAbstractItemView* tableOf(QWidget* w, bool& inCell);

// The menu bar, or a menu or pop-up of the program.
bool isMenu(const QWidget* w);

// A window of its own, not a menu, pop-up or tip.
bool ownWindow(const QWidget* w);

// The caption with a keyboard mnemonic: its first letter that no menu before
// it on the bar has taken (noted in `taken`). The caption's words stay as
// they are.
QString withMnemonic(const QString& caption, QString& taken);

// F10 in window opens the first menu of the bar that can be used, as in
// other desktop programs. The shortcut is a child of the window named
// "menuBarKey".
void openFirstMenuOnF10(QMenuBar* bar, QWidget* window);

// The application's style (keepKeyConventions puts it over the whole
// application): the control that has the focus wears a frame of two pixels
// in the text colour, whatever moved the focus there, as the links do. The
// style's own marks are faint lines or a pale fill, and most show only
// after a key has moved the focus, so the control a window gives the focus
// as it opens wore none. The frame goes round a button's caption, a box's
// or option's caption (its indicator where it has none), a tab's caption, a
// list's or table's current line or cell, a whole text box, combo box or
// spin box, and the menu bar's current title while the bar has the keys
// with no menu open. A text box of many lines, and a list or table that
// shows no current line (an empty one), wear it over their edge, laid there
// by keepKeyConventions while they have the focus. A control that needs a
// style of its own takes one derived from this, so that it keeps the frame.
class PlainFocusStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};

// Where leaving has the keyboard, or the program has asked for it to be
// given to leaving and no answer has come yet, heir takes it (by default the
// window that owns leaving), as a window manager hands it back; without one
// it was left with no window at all. A window of its own that is hidden
// hands it on so by itself; a window that leaves a particular heir calls
// this as it closes, before it is hidden.
void handKeyboardOn(const QWidget* leaving, QWidget* heir = nullptr);

// Return or the keypad's Enter, with no other modifier.
bool isReturnKey(const QKeyEvent& key);

// The context-menu key or Shift+F10, pressed (not held).
bool isPopUpKey(const QKeyEvent& key);

// Return opens the pop-up too, where it has nothing else to do.
enum class PopUpOnReturn { No, Yes };

// The pop-up keys on w call open with the point, in w, that a right click
// asking for the same would have: the middle of a list's current line, or
// else of w. A w that took no focus (a picture) becomes a stop in the Tab
// order and wears the plain focus frame, drawn round it, not on it, so that
// a picture taken of w shows none.
void opensPopUpByKey(QWidget* w, std::function<void(QPoint)> open, PopUpOnReturn onReturn = PopUpOnReturn::No);

// Tab goes from each control of `order` to the next: the order the keeper
// reads a window in where its controls were made in another.
void tabInReadingOrder(const std::vector<QWidget*>& order);

}  // namespace kw
