// The open project: its state texts, its flags and the shell's companions of
// them. One instance, owned by ProjectSession and shared by every workspace;
// the project file's frame is exactly what this record holds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ProjectFileStream.h"

namespace kw {

// The program's version as the project file's second line records it; a file
// is accepted when its version line starts with the first four characters.
inline constexpr std::string_view kProgramVersion = "1.201";
inline constexpr std::string_view kProjectFileExtension = ".kwf";

struct ProjectState {
  std::string projectName;
  std::string projectFolder;     // without a closing '/'
  Date calcDate{std::chrono::year(1900), std::chrono::January, std::chrono::day(1)};
  std::string reportFile;
  std::string commonName;
  std::string species;
  std::string comments;
  std::string geneticFile;
  std::string maleDemogFile;
  std::string femaleDemogFile;
  std::string geneticFolder;
  std::string demogFolder;
};

struct ProjectFlags {
  bool demogInitDone = false;
  bool demogDone = false;
  bool genesDone = false;
  bool goalsDone = false;
  bool metaDone = false;
  bool noDemog = false;
  bool noGenes = false;
  bool genesReload = false;
};

// Colours are packed 0x00BBGGRR; system colours are negative and kept as they are.
inline constexpr std::int32_t kBlack = 0;
inline constexpr std::int32_t kRed = 255;
inline constexpr std::int32_t kGreen = 49152;

// The thirteen value labels of the overview panel, in the order the project
// file stores them.
enum class OverviewLabel {
  lblAgeDist, lblBirthsNeeded, lblMK, lblGD, lblGenTime, lblImportance, lblInbreeding,
  lblLamDesired, lblLamHist, lblN, lblNe, lblPopObj, lblRecommend
};
inline constexpr int kOverviewLabelCount = 13;

struct LabelValue {
  std::string caption;
  std::int32_t colour = kBlack;
  bool operator==(const LabelValue&) const = default;
};

class OverviewLabels {
 public:
  OverviewLabels() { reset(); }
  // The values a freshly loaded panel shows: "---" in black, and "no" in red
  // for the age distribution, the genetic importance and the recommendations.
  void reset();
  LabelValue& operator[](OverviewLabel l) { return v_[static_cast<std::size_t>(l)]; }
  const LabelValue& operator[](OverviewLabel l) const { return v_[static_cast<std::size_t>(l)]; }
  LabelValue& at(int i) { return v_.at(static_cast<std::size_t>(i)); }
  const LabelValue& at(int i) const { return v_.at(static_cast<std::size_t>(i)); }
  bool operator==(const OverviewLabels&) const = default;

 private:
  std::array<LabelValue, kOverviewLabelCount> v_;
};

// The metapopulation block as last read from a project file. Each array has
// one entry more than there are records, as the block's reader sizes them.
struct SavedMetapopulation {
  std::int32_t savedPopCount = 0;   // number of subpopulation records
  std::int32_t savedIndCount = 0;   // highest member index
  std::vector<std::int32_t> savedPopIndex;
  std::vector<std::string> savedPopName;
  std::vector<std::int32_t> savedPopParent;
  std::vector<std::vector<bool>> savedPopMember;   // [record][0 .. savedIndCount]
  void clear() { *this = SavedMetapopulation{}; }
};

// Values of workspace windows that the frame saves and restores. The
// workspaces keep them current; closing a project puts them back to what a
// freshly loaded window holds.
struct FrameWindowValues {
  float totalMales = 0;          // the demography's males of the age distribution
  float totalFemales = 0;        // and females
  std::int16_t chkOffspring = 0; // value of "Include offspring in age structure data" (0, 1, 2)
  std::int16_t chkCull = 0;      // value of "Apply cullings to age structure data"
};

struct Project {
  ProjectState state;
  ProjectFlags flags;
  OverviewLabels labels;
  FrameWindowValues windows;

  std::string currentView = "report";   // "report", "genes", "demog", "capacity" or "meta"
  std::string viewerState = "normal";   // "normal" or "maximized"
  std::int16_t totalN = 0;
  bool metaInFile = false;
  SavedMetapopulation savedMeta;
  // The file's end from the metapopulation flag on, as it stood, when
  // opening could not read that block; written back by the next save.
  std::string unreadMetaBlock;
  bool wizardMode = false;
  std::int16_t wizardStep = 0;

  // <projectFolder>/<projectName><ext>, e.g. the project file or the batch input file.
  std::string projectPath(std::string_view ext) const;

  // Writes a new population size into the overview's lblN. A changed size
  // takes the effective size with it (effectiveSizeEstimate), so that lblNe
  // never stands beside a size it was not worked out for; neRatioLine gives
  // the genetic summary's Ne/N line and is asked only then. Left empty, lblNe
  // stays as it is.
  void setPopulationSize(const std::string& caption, const std::function<std::string()>& neRatioLine);
};

// The effective-size estimate that follows a change of lblN: n times the Ne/N
// ratio that begins the genetic summary's ratio line, "0.0". nullopt when the
// genetic analysis is not done (lblNe keeps what it holds).
std::optional<std::string> effectiveSizeEstimate(const std::string& nCaption, bool genesDone,
                                                 const std::string& ratioLine);

}  // namespace kw
