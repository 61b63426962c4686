#include "Views.h"

#include <map>

namespace views {

const std::vector<std::string>& windowsOf(const std::string& view) {
  static const std::map<std::string, std::vector<std::string>> table = {
      {kReport, {"frmViewer", "frmPVW"}},
      {kGenes, {"frmGenes", "frmSelection"}},
      {kDemog, {"frmDemog"}},
      {kCapacity, {"frmCapacity"}},
      {kMeta, {"frmMeta"}},
  };
  static const std::vector<std::string> none;
  auto it = table.find(view);
  return it == table.end() ? none : it->second;
}

void ViewState::switchView(const std::string& view, ViewHost& host) {
  for (const std::string& w : windowsOf(current_)) host.hideWindow(w);
  if (current_ == kReport) host.setClipMenuVisible(false);
  if (view == kReport) host.setClipMenuVisible(true);
  current_ = view;
}

}  // namespace views
