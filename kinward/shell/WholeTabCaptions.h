// A tab strip whose captions are never shortened: a shortened caption
// ("Inbree…") does not say which page it leads to. Where the window is too
// narrow for them all, the strip scrolls by its arrows.
#pragma once

#include <QTabBar>
#include <QToolButton>

namespace kw {

inline void keepTabCaptionsWhole(QTabBar* bar) {
  bar->setElideMode(Qt::ElideNone);
  bar->setUsesScrollButtons(true);
  // The arrows are for the mouse: on the strip the arrow keys already bring
  // the chosen tab into view, and Tab goes on to the page, not to them.
  for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    arrow->setFocusPolicy(Qt::NoFocus);
}

}  // namespace kw
