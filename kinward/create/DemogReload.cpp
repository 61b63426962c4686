/*
 * Checks and loads a pair of demographic reports. checkReportPaths refuses bad endings and missing
 * or empty files; defaultReportPaths proposes the starting paths from the project name.
 * DemogReload::load runs that check, switches to the demography view, starts the converter on each
 * report and then asks the host to reload both, putting the demographic folder and the two
 * age-structure boxes back when the host refuses.
 */
#include "create/DemogReload.h"

#include <filesystem>
#include <system_error>

#include "shell/Helpers.h"
#include "textio.h"

namespace creation {

namespace {

bool prnEnding(const std::string& path) {
  // A path shorter than four characters cannot hold the ending.
  if (path.size() < 4) return false;
  const std::string end = path.substr(path.size() - 4);
  // Only an all-lower or all-upper ending passes, so ".Prn" is refused.
  return end == ".prn" || end == ".PRN";
}

}  // namespace

std::optional<std::string> checkReportPaths(const std::string& female, const std::string& male) {
  // The ending is checked first, so a missing "x.txt" gets the .prn message.
  if (!prnEnding(female) || !prnEnding(male)) return text::kPrnOnly;
  if (!kw::NonEmptyFileExists(female) || !kw::NonEmptyFileExists(male)) return text::kFilesMissing;
  return std::nullopt;
}

ReportPaths defaultReportPaths(const std::string& projectName, const std::string& dataFolder) {
  // substr on a shorter name takes it whole: "Okapi" gives "fOkapi.prn", "Elephants" gives
  // "fElephan.prn".
  const std::string stem = projectName.substr(0, 7) + ".prn";
  auto find = [&](const std::string& name) -> std::string {
    if (textio::folderExists(dataFolder))
      if (std::optional<std::string> p = textio::findNoCase(dataFolder, name))
        if (kw::NonEmptyFileExists(*p)) return *p;
    // A missing folder, no match or an empty file yields the hint text in place of a path.
    return text::kPrnBrowse;
  };
  return {find("f" + stem), find("m" + stem)};
}

DemogReload::DemogReload(kw::Project& project, kw::Messages& messages, DemogReloadHost& host,
                         kw::ProgramStarter& starter, std::string programFolder)
    : project_(project), messages_(messages), host_(host), starter_(starter),
      programFolder_(std::move(programFolder)) {}

void DemogReload::startConverters(const std::string& male, const std::string& female) {
  // Nothing reads what the converter leaves, so nothing waits for it; where
  // it is not installed the reports are still loaded.
  const std::string program = programFolder_ + "/numconvprn";
  const std::string marker = programFolder_ + "/numconv.fin";
  for (const std::string* report : {&male, &female}) {
    std::error_code ec;
    // The marker is removed before each start, whether or not the program exists.
    std::filesystem::remove(marker, ec);
    if (!textio::fileExists(program)) continue;
    starter_.start(program, {*report}, programFolder_);
  }
}

bool DemogReload::load(const std::string& female, const std::string& male, bool setFolder) {
  if (std::optional<std::string> refused = checkReportPaths(female, male)) {
    messages_.show(*refused);
    return false;
  }
  host_.switchView("demog");
  // Clears the busy pointer on either return below, refused or loaded.
  struct Busy {
    DemogReloadHost& h;
    bool on;
    Busy(DemogReloadHost& host, bool b) : h(host), on(b) {
      if (on) h.setBusy(true);
    }
    ~Busy() {
      if (on) h.setBusy(false);
    }
  } busy(host_, setFolder);

  startConverters(male, female);
  const std::string folderBefore = project_.state.demogFolder;
  const kw::FrameWindowValues boxesBefore = project_.windows;
  // A bare name without '/' leaves the folder unchanged.
  if (setFolder && male.find('/') != std::string::npos) project_.state.demogFolder = kw::FolderOf(male);
  project_.windows.chkOffspring = 0;
  project_.windows.chkCull = 0;
  if (host_.demogReload(female, male)) return true;
  project_.state.demogFolder = folderBefore;
  project_.windows = boxesBefore;
  return false;
}

}  // namespace creation
