// The views of the main window's client area and the switch between them.
// The client area shows one view at a time; leaving a view hides its windows,
// and the caller of switchView shows the new view's windows itself.
#pragma once

#include <string>
#include <vector>

namespace views {

inline const std::string kReport = "report";
inline const std::string kGenes = "genes";
inline const std::string kDemog = "demog";
inline const std::string kCapacity = "capacity";
inline const std::string kMeta = "meta";

// The windows (by object name) hidden when the view is left; empty for a
// name that is no view.
const std::vector<std::string>& windowsOf(const std::string& view);

// Whether the window (by object name) is one of some view's windows.
bool isViewWindow(const std::string& objectName);

// What the switch acts on: the windows and the report view's Clipboard menu.
class ViewHost {
 public:
  virtual ~ViewHost() = default;
  virtual void hideWindow(const std::string& objectName) = 0;
  virtual void setClipMenuVisible(bool visible) = 0;
};

class ViewState {
 public:
  const std::string& current() const { return current_; }
  // Start-up and closing a project put the report view back without hiding
  // anything.
  void reset() { current_ = kReport; }
  // Hides the current view's windows (for "report" also the Clipboard menu),
  // shows the Clipboard menu when entering "report", and records the view.
  void switchView(const std::string& view, ViewHost& host);

 private:
  std::string current_ = kReport;
};

// The destination of the graph routines: -1 draws in the graph window.
// Start-up sets it; the graph routines change it while they draw elsewhere.
inline int graphMode = -1;

}  // namespace views
