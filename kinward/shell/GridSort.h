// The two sorts of a grid that the result and selection tables offer: by a
// heading label standing over a grid without a heading row (each click turns
// the order round, remembered in the label's "Tag" property), and by a click
// on a grid's own heading row. Rows keep their cells' colours; the grid's
// generic order puts numbers (by value) before texts (by character codes).
#pragma once

#include <functional>

class QLabel;
class QTableWidget;

namespace gridsort {

// What a table's help line adds, where it has room, to name the keyboard's
// way to a sort by a heading label: the labels are the table's stops just
// before it. Short, as the line is one line of the main window.
inline constexpr char kSortByKeyHelp[] = "  Shift+Tab, Space: sort.";

// Sorts grid by column (the heading label's index): descending when the
// label's Tag reads 1, then Tag "2"; otherwise ascending, then Tag "1". Row 0
// becomes the current row and the indicator reads "Currently sorted by " &
// the label's caption & ".". A grid without rows is left as it is.
void SortByLabel(QTableWidget* grid, QLabel* label, int column, QLabel* indicator);

// A click on the heading of column: sorts by it, descending when the first
// row's text is smaller than the last row's, else ascending; the current
// row and column stay where they were. With showCaption the indicator reads
// "Currently sorted by " & the heading.
void SortByHeader(QTableWidget* grid, int column, bool showCaption, QLabel* indicator);

// What a table's help line adds, where it has room, to name the keyboard's
// way to a sort by its heading row (the menu key does the same).
inline constexpr char kSortByHeadingKeyHelp[] = "  Shift+F10: sort.";

// The keyboard's way to a click on a heading of grid's heading row, which
// takes no focus: the context-menu key or Shift+F10 in grid offers "Sort by"
// each column on show, the current cell's column highlighted; the one chosen
// is sorted by as a click on its heading sorts (sortBy). Escape sorts none.
void SortByHeadingOnKey(QTableWidget* grid, std::function<void(int column)> sortBy);

}  // namespace gridsort
