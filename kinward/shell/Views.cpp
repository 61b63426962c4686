/*
 * Holds which windows belong to each client-area view and which view is current; switchView hides
 * the outgoing view's windows through a ViewHost and moves the Clipboard menu with the report
 * view.
 */
#include "Views.h"

#include <map>

namespace views {

namespace {

const std::map<std::string, std::vector<std::string>>& viewWindows() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {kReport, {"frmViewer", "frmPVW"}},
      {kGenes, {"frmGenes", "frmSelection"}},
      {kDemog, {"frmDemog"}},
      {kCapacity, {"frmCapacity"}},
      {kMeta, {"frmMeta"}},
  };
  return table;
}

}  // namespace

const std::vector<std::string>& windowsOf(const std::string& view) {
  // A name that is no view gets this shared empty list by reference.
  static const std::vector<std::string> none;
  auto it = viewWindows().find(view);
  return it == viewWindows().end() ? none : it->second;
}

bool isViewWindow(const std::string& objectName) {
  for (const auto& [view, windows] : viewWindows())
    for (const std::string& w : windows)
      if (w == objectName) return true;
  return false;
}

void ViewState::switchView(const std::string& view, ViewHost& host) {
  for (const std::string& w : windowsOf(current_)) host.hideWindow(w);
  // Report to report turns the menu off, then on again, so it ends shown.
  if (current_ == kReport) host.setClipMenuVisible(false);
  if (view == kReport) host.setClipMenuVisible(true);
  current_ = view;
}

}  // namespace views
