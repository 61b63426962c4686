/*
 * Holds the main window's fixed menu table and the switchable state of its items. The table is
 * built once on first use and searched by name; MenuState copies every name from it into its own
 * map of enabled, visible and checked flags, then the start-up and project rules, the rank-by
 * choice and the reachability check read and change those flags. Every setter first looks the name
 * up and throws std::out_of_range for a name missing from the map, so the map's keys stay exactly
 * the table's names.
 */
#include "MenuModel.h"

#include <stdexcept>

namespace menus {

namespace {

// Builders for one kind of item each: P opens a submenu, C runs its own command, N does nothing;
// none of them has a routine or an argument.
Item P(const char* n, const char* c, const char* parent) { return {n, c, parent, Kind::Parent, "", kNoArg}; }
Item C(const char* n, const char* c, const char* parent) { return {n, c, parent, Kind::Command, "", kNoArg}; }
Item N(const char* n, const char* c, const char* parent) { return {n, c, parent, Kind::None, "", kNoArg}; }
// The argument defaults to kNoArg, so menuVx passes none, while menuCensusTotal passes -1, which
// is a real argument distinct from the sentinel.
Item G(const char* n, const char* c, const char* parent, const char* r, int a = kNoArg) {
  return {n, c, parent, Kind::Graph, r, a};
}
// A caution item carries its graph routine but never an argument.
Item W(const char* n, const char* c, const char* parent, const char* r) {
  return {n, c, parent, Kind::Caution, r, kNoArg};
}
// Every rank-by item hangs under menuPair and keeps its rank key in routine, which may differ from
// the caption: menuRelMK shows "Relative mk" but yields the key "Rel mk".
Item R(const char* n, const char* c, const char* key) {
  return {n, c, "menuPair", Kind::RankBy, key, kNoArg};
}

}  // namespace

// Built once on the first call and never changed, so pointers returned by find stay valid. Entries
// are in menu order, and in this table each parent comes before its children.
const std::vector<Item>& tree() {
  static const std::vector<Item> t = {
      P("menuFile", "File", ""),
      C("menuNewProject", "New Project", "menuFile"),
      C("menuNewReport", "New Report", "menuFile"),
      C("menuOpenProject", "Open Project", "menuFile"),
      C("menuOpenReport", "Open Report", "menuFile"),
      C("menuSave", "Save All", "menuFile"),
      C("menuSaveAs", "Save Project As", "menuFile"),
      C("menuSaveReportAs", "Save Report As", "menuFile"),
      C("menuPrintReport", "Print Report", "menuFile"),
      C("menuQuit", "Quit", "menuFile"),
      P("menuReport", "Report", ""),
      P("menuClip", "Clipboard", "menuReport"),
      C("menuUndo", "Undo    Ctrl+Z", "menuClip"),
      C("menuCopy", "Copy    Ctrl+C", "menuClip"),
      C("menuCut", "Cut      Ctrl+X", "menuClip"),
      C("menuPaste", "Paste   Ctrl+V", "menuClip"),
      C("menuFull", "Full Screen", "menuClip"),
      C("menuGenerateReport", "Generate Templated Report", "menuReport"),
      P("menuData", "Data", ""),
      P("menuDataDemog", "Demography", "menuData"),
      C("menuDemogNewData", "New Data", "menuDataDemog"),
      C("menuDemogResetData", "Reset Data", "menuDataDemog"),
      P("menuGeneticsData", "Genetics", "menuData"),
      C("menuGenesNew", "New Data", "menuGeneticsData"),
      C("menuGenesSelection", "New Selection", "menuGeneticsData"),
      C("menuGeneticsResetData", "Reset Data", "menuGeneticsData"),
      P("menuCensusData", "Census", "menuData"),
      C("menuCensusNew", "New Data", "menuCensusData"),
      P("menuGoals", "Goals", "menuData"),
      C("menuGoalsReset", "Reset Data", "menuGoals"),
      P("menuGraph", "Graph", ""),
      P("menuDemog", "Demography", "menuGraph"),
      G("menuMxMale", "Mx - Actual vs Model - Males", "menuDemog", "plotMx", 0),
      G("menuMxFemale", "Mx - Actual vs Model - Females", "menuDemog", "plotMx", 1),
      G("menuPxMale", "Px - Actual vs Model - Males", "menuDemog", "plotPx", 0),
      G("menuPxFemale", "Px - Actual vs Model - Females", "menuDemog", "plotPx", 1),
      G("menuLxMale", "Lx - Actual vs Model - Males", "menuDemog", "plotLx", 0),
      G("menuLxFemale", "Lx - Actual vs Model - Females", "menuDemog", "plotLx", 1),
      G("menuVx", "Vx - Males vs Females", "menuDemog", "plotVx"),
      G("menuNProjectMale", "N Projections - Males", "menuDemog", "plotProjection", 1),
      G("menuNProjectFemale", "N Projections - Females", "menuDemog", "plotProjection", 2),
      G("menuNProject", "N Projections", "menuDemog", "plotProjection", 0),
      P("menuGenetics", "Genetics", "menuGraph"),
      P("menuPop", "Population Data", "menuGenetics"),
      W("menuPlotGD", "GD vs. Time", "menuPop", "plotGD"),
      W("menuPlotFounders", "Founders vs. Time", "menuPop", "plotFounders"),
      W("menuPlotFGE", "f.g.e. vs. Time", "menuPop", "plotFGE"),
      W("menuPlotMeanF", "Mean F vs. Time", "menuPop", "plotMeanF"),
      P("menuFounderData", "Founder Data", "menuGenetics"),
      G("menuRepresent", "Representation", "menuFounderData", "plotRepresent"),
      G("menuDescend", "Descendants", "menuFounderData", "plotDescend"),
      G("menuContrib", "Contribution", "menuFounderData", "plotContrib"),
      G("menuRetent", "Retention", "menuFounderData", "plotRetent"),
      G("menuPotRetent", "Potential Retention", "menuFounderData", "plotPotRetent"),
      P("menuIndData", "Individual Data", "menuGenetics"),
      G("menuMKHist", "Mean Kinship Histogram", "menuIndData", "plotMKHist"),
      P("menuCensus", "Census", "menuGraph"),
      G("menuCensusTotal", "Total", "menuCensus", "plotCensus", -1),
      G("menuCensusMales", "Males", "menuCensus", "plotCensus", 0),
      G("menuCensusFemales", "Females", "menuCensus", "plotCensus", 1),
      C("menuCustom", "Custom", "menuGraph"),
      P("menuSettings", "Settings", ""),
      P("menuDemogSettings", "Demography", "menuSettings"),
      C("menuDemogOptions", "General Options", "menuDemogSettings"),
      P("menuGenesSettings", "Genetics", "menuSettings"),
      C("menuGeneticsOptions", "General Options", "menuGenesSettings"),
      P("menuPair", "Rank Data By", "menuGenesSettings"),
      R("menuMK", "mk", "mk"),
      R("menuKV", "kv", "kv"),
      R("menuGU", "GU", "GU"),
      R("menuProbLost", "P(Lost)", "P(Lost)"),
      R("menuFOKE", "FOKE", "FOKE"),
      R("menuRelMK", "Relative mk", "Rel mk"),
      P("menuHelp", "Help", ""),
      C("menuHelpFile", "Help", "menuHelp"),
      C("menuDefinition", "Definition", "menuHelp"),
      C("menuUpdate", "Check Web for Updates", "menuHelp"),
      C("menuAbout", "About", "menuHelp"),
      P("menuPopupPop", "Population Popup", kPopupRoot.c_str()),
      N("menuPopupCompare", "Compare", "menuPopupPop"),
      N("menuPopupDeletePopulation", "Delete", "menuPopupPop"),
      P("menuPopupMoveMenu", "Popup Move", kPopupRoot.c_str()),
      C("menuPopupCopy", "Copy Individual(s)", "menuPopupMoveMenu"),
      C("menuPopupMove", "Move Individual(s)", "menuPopupMoveMenu"),
      {"menuSep1", "-", "menuPopupMoveMenu", Kind::Separator, "", kNoArg},
      C("menuPopupTestCopy", "Test Copy", "menuPopupMoveMenu"),
      C("menuPopupTestMove", "Test Move", "menuPopupMoveMenu"),
  };
  return t;
}

// A linear scan that returns the first item with that name, or nullptr for an unknown name.
const Item* find(const std::string& name) {
  for (const Item& i : tree())
    if (i.name == name) return &i;
  return nullptr;
}

// Sixteen names; the constructor makes each of them hidden, disabled and unchecked.
const std::vector<std::string>& MenuState::hiddenByDesign() {
  static const std::vector<std::string> v = {
      "menuReport", "menuGenerateReport", "menuDataDemog", "menuDemogNewData",
      "menuGenesNew", "menuGenesSelection", "menuCensusData", "menuDemog",
      "menuPlotFGE", "menuCensus", "menuSettings", "menuDemogSettings",
      "menuPair", "menuUpdate", "menuPopupPop", "menuPopupMoveMenu"};
  return v;
}

const std::vector<std::string>& MenuState::fileItemsNeedingProject() {
  static const std::vector<std::string> v = {"menuNewReport", "menuOpenReport", "menuSaveReportAs",
                                             "menuSave", "menuSaveAs", "menuPrintReport"};
  return v;
}

// In the same order as the six R entries; rankKey returns the first checked one in this order.
const std::vector<std::string>& MenuState::rankByItems() {
  static const std::vector<std::string> v = {"menuMK", "menuKV", "menuGU",
                                             "menuProbLost", "menuFOKE", "menuRelMK"};
  return v;
}

// Every item starts enabled, visible and unchecked. The hidden-by-design items are then
// overwritten with all three flags false, and menuMK becomes the checked measure.
MenuState::MenuState() {
  for (const Item& i : tree()) s_[i.name] = ItemState{};
  for (const std::string& n : hiddenByDesign()) s_[n] = ItemState{false, false, false};
  s_["menuMK"].checked = true;
}

// The setters call this only for its check, so that their s_[name] never inserts a key that is not
// in the table.
const ItemState& MenuState::state(const std::string& name) const {
  auto it = s_.find(name);
  if (it == s_.end()) throw std::out_of_range("no menu item " + name);
  return it->second;
}

void MenuState::setEnabled(const std::string& name, bool on) {
  (void)state(name);
  s_[name].enabled = on;
}
void MenuState::setVisible(const std::string& name, bool on) {
  (void)state(name);
  s_[name].visible = on;
}
void MenuState::setChecked(const std::string& name, bool on) {
  (void)state(name);
  s_[name].checked = on;
}

// Only greys the three top menus; menuSettings is already disabled by design and is left as it is.
void MenuState::applyStartUp() {
  for (const char* m : {"menuReport", "menuGraph", "menuData"}) setEnabled(m, false);
  for (const std::string& n : fileItemsNeedingProject()) setVisible(n, false);
}

// Sets only the enabled flag, so menuReport and menuSettings, which are hidden by design, are
// enabled yet stay invisible. reachable therefore still returns false for them and for everything
// beneath them.
void MenuState::applyProjectPresent() {
  for (const char* m : {"menuReport", "menuGraph", "menuData", "menuSettings"}) setEnabled(m, true);
  for (const std::string& n : fileItemsNeedingProject()) setVisible(n, true);
}

// Throws for any name that is not a rank-by item, even one from the table such as menuFile. For
// example, with menuMK checked, choosing menuKV unchecks menuMK, checks menuKV and returns "kv".
// Choosing menuMK again returns nullopt, so nothing is reported.
std::optional<std::string> MenuState::chooseRankBy(const std::string& name) {
  const Item* item = find(name);
  if (item == nullptr || item->kind != Kind::RankBy) throw std::out_of_range("no rank-by item " + name);
  if (state(name).checked) return std::nullopt;
  for (const std::string& n : rankByItems()) s_[n].checked = (n == name);
  return item->routine;
}

// An empty key is returned only when no rank-by item is checked, which can happen only through
// setChecked.
std::string MenuState::rankKey() const {
  for (const std::string& n : rankByItems())
    if (state(n).checked) return find(n)->routine;
  return {};
}

// Walks up the parent chain, checking each item's own flags. For example, menuCopy passes,
// menuClip passes, then menuReport is hidden by design, so the result is false. An unknown name,
// or a parent that is not in the table, ends the walk with false rather than an exception.
bool MenuState::reachable(const std::string& name) const {
  const Item* item = find(name);
  while (item != nullptr) {
    const ItemState& st = state(item->name);
    if (!st.visible || !st.enabled) return false;
    // Stops at a menu bar menu or a pop-up root: nothing above these has flags to check.
    if (item->parent == kMenuBar || item->parent == kPopupRoot) return true;
    item = find(item->parent);
  }
  return false;
}

}  // namespace menus
