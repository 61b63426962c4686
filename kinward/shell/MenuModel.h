// The main window's menu tree and the rules that switch its items while the
// program runs. Plain data, so the rules can be checked without widgets; the
// main window builds its menus from this table and mirrors the state.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace menus {

// What an item does when chosen.
enum class Kind {
  Parent,     // opens a submenu
  Separator,
  Command,    // its own command (file, report, data, settings, help, pop-up)
  Graph,      // draws a graph routine
  Caution,    // shows the caution on time-windowed data, then draws
  RankBy,     // moves the ranking measure of the mate grids
  None,       // an item without an action
};

// Parent of the menu bar's menus and of the two pop-up roots.
inline const std::string kMenuBar = "";
inline const std::string kPopupRoot = "#popup";

// Sentinel for graph routines that take no argument.
inline constexpr int kNoArg = -999;

struct Item {
  std::string name;
  std::string caption;
  std::string parent;       // kMenuBar, kPopupRoot or the parent item's name
  Kind kind;
  std::string routine;      // graph routine, or the rank key for RankBy
  int arg = kNoArg;         // graph routine's argument
};

// Every item in menu order.
const std::vector<Item>& tree();
const Item* find(const std::string& name);

struct ItemState {
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

class MenuState {
 public:
  // The design-time state: all enabled and visible except the sixteen items
  // the window's design hides; "mk" checked.
  MenuState();

  const ItemState& state(const std::string& name) const;
  void setEnabled(const std::string& name, bool on);
  void setVisible(const std::string& name, bool on);
  void setChecked(const std::string& name, bool on);

  // No project: Report, Graph and Data greyed, the File items that need a
  // project hidden.
  void applyStartUp();
  // A project exists: the four top menus enabled and the File items shown.
  // Hidden menus stay hidden.
  void applyProjectPresent();
  // Rank-by item chosen: when it is not yet checked it becomes the only
  // checked one of the six and its key is returned; nullopt otherwise.
  std::optional<std::string> chooseRankBy(const std::string& name);
  // The rank key of the checked item.
  std::string rankKey() const;
  // True when the user can reach the item: it and every menu above it are
  // visible and enabled (pop-up roots count as reachable when opened).
  bool reachable(const std::string& name) const;

  static const std::vector<std::string>& hiddenByDesign();
  static const std::vector<std::string>& fileItemsNeedingProject();
  static const std::vector<std::string>& rankByItems();

 private:
  std::map<std::string, ItemState> s_;
};

}  // namespace menus
