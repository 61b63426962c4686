// Reloading demographic reports into an open project (Data > Demography >
// New Data): the two paths are checked, the outside report converter is
// started on each report, and the demography workspace loads both reports
// again, keeping the current age distribution.
//
// A reload that the demography refuses (a report it cannot read) leaves the
// project as it was: its demographic folder, the genetics window's two
// age-structure boxes and the demography's own results.
#pragma once

#include <optional>
#include <string>

#include "create/CreationServices.h"
#include "shell/Messages.h"
#include "shell/Project.h"

namespace creation {

namespace text {
inline const std::string kPrnOnly = "Please select only files of type *.prn!";
inline const std::string kFilesMissing = "Please be sure the files you have selected exist!";
inline const std::string kPrnBrowse = "Click browse to locate an appropriate .prn file!";
}  // namespace text

class DemogReloadHost {
 public:
  virtual ~DemogReloadHost() = default;
  virtual void switchView(const std::string& view) = 0;
  virtual void setBusy(bool busy) = 0;
  // The demography loads both reports with the age distribution kept, derives
  // its tables and analyses and shows its window. False when it refused a
  // report; it has then told the user why and changed nothing.
  virtual bool demogReload(const std::string& female, const std::string& male) = 0;
};

// Both paths end in ".prn" or ".PRN" and name existing, non-empty files;
// otherwise the message for the user.
std::optional<std::string> checkReportPaths(const std::string& female, const std::string& male);

// The paths the reload window starts with: <dataFolder>/f and m, each with
// the first seven characters of the project name and ".prn", where that
// report is there (found without regard to case), else the Browse hint.
struct ReportPaths {
  std::string female;
  std::string male;
};
ReportPaths defaultReportPaths(const std::string& projectName, const std::string& dataFolder);

class DemogReload {
 public:
  DemogReload(kw::Project& project, kw::Messages& messages, DemogReloadHost& host,
              kw::ProgramStarter& starter, std::string programFolder);

  // Continue (setFolder true: the demographic folder becomes the male
  // report's) and Enter in a path box (the folder is kept). True when the
  // reports were loaded and the window may go; false when a check or the
  // demography refused them.
  bool load(const std::string& female, const std::string& male, bool setFolder);

 private:
  void startConverters(const std::string& male, const std::string& female);

  kw::Project& project_;
  kw::Messages& messages_;
  DemogReloadHost& host_;
  kw::ProgramStarter& starter_;
  std::string programFolder_;
};

}  // namespace creation
