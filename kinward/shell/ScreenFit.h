// Every window of the program on the screen it is shown on: a top-level
// window is no larger than the screen's available area (the part that task
// bars and docks leave free) and lies inside it, whatever size its design
// gives it; and a window whose controls need more room than a small screen
// has keeps its command buttons in view while the controls scroll.
#pragma once

#include <QMargins>
#include <QRect>
#include <QScrollArea>

class QBoxLayout;
class QLayout;
class QMdiArea;
class QWidget;

namespace kw {

// The frame a top-level window takes in the available area `area`: its size
// bounded by the area, though never below `least` (what its contents cannot
// do without), and its frame moved inside the area; where it is still larger,
// its top left corner shows. `frame` and the result include the window's
// border and title; `border` is their sum at each side.
QRect fittedFrame(const QRect& frame, const QSize& least, const QMargins& border, const QRect& area);

// The available area of the screen the window is on (the primary screen's
// when it is on none yet).
QRect availableArea(const QWidget* window);

// Sizes and moves a top-level window as fittedFrame says, on its own screen.
void fitIntoScreen(QWidget* window);

// The border and title a window manager put round a top-level window, at
// each side; none while it has no frame.
QMargins frameBorder(const QWidget* window);

// Fits the window into its screen again (fitIntoScreen) whenever the size of
// the screen it is on changes and it no longer lies inside: a move to another
// screen is no change of size, and the keeper's moves stay as made.
void refitWhenTheScreenChanges(QWidget* window);

// Scrolls the client area `area` so that w, a control of one of its windows,
// is in view (its top left corner where it is larger than the view), as Tab
// brings it there.
void bringIntoSight(QMdiArea* area, const QWidget* w);

// Scrolls the client area `area` so that a control of one of its windows
// that takes the keyboard focus while out of view comes into view (its top
// left corner where it is larger than the view): a window wider or taller
// than a small screen's client area is then worked with the keyboard alone.
// A click gives the focus to what is already in view and scrolls nothing,
// and so does the focus a window takes as it is shown or activated.
void followFocus(QMdiArea* area);

// A scroll area that asks for the whole of its contents when there is room
// and can still be made as small as a short screen needs: a window keeps its
// design size on a large screen and scrolls its controls on a small one.
class BodyScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit BodyScrollArea(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};

// Lays a window out as its controls (body, taken over) in a BodyScrollArea
// above its command row (buttons, taken over), which stays in view at every
// size. Returns the window's new top-level layout.
QBoxLayout* scrollingBody(QWidget* window, QLayout* body, QLayout* buttons);

}  // namespace kw
