/*
 * Fills in the overview panel's default label values, builds paths to the project's files, and
 * keeps the effective size in step with the population size. setPopulationSize writes lblN, and
 * then asks effectiveSizeEstimate for lblNe only when the caption changed and a ratio call was
 * given.
 */
#include "shell/Project.h"

#include <cmath>

#include "textio.h"

namespace kw {

void OverviewLabels::reset() {
  for (auto& v : v_) v = LabelValue{"---", kBlack};
  for (OverviewLabel l : {OverviewLabel::lblAgeDist, OverviewLabel::lblImportance, OverviewLabel::lblRecommend})
    (*this)[l] = LabelValue{"no", kRed};
}

std::string Project::projectPath(std::string_view ext) const {
  return textio::joinPath(state.projectFolder, state.projectName + std::string(ext));
}

void Project::setPopulationSize(const std::string& caption, const std::function<std::string()>& neRatioLine) {
  LabelValue& n = labels[OverviewLabel::lblN];
  // An unchanged caption returns here, so neRatioLine is not asked and lblNe keeps its value.
  if (n.caption == caption) return;
  n.caption = caption;
  if (!neRatioLine) return;
  if (auto ne = effectiveSizeEstimate(caption, flags.genesDone, flags.genesDone ? neRatioLine() : std::string()))
    labels[OverviewLabel::lblNe].caption = *ne;
}

std::optional<std::string> effectiveSizeEstimate(const std::string& nCaption, bool genesDone,
                                                 const std::string& ratioLine) {
  if (!genesDone) return std::nullopt;
  // Single precision, and halves rounded away from zero, as the value was
  // always shown.
  float ratio = static_cast<float>(textio::leadingDouble(ratioLine));
  float n = static_cast<float>(textio::parseDouble(nCaption).value_or(0.0));
  // For example, n "25" and a ratio line starting "0.25" give 6.25; times ten that is 62.5, which
  // std::round takes to 63, so the result is "6.3".
  double tenths = std::round(static_cast<double>(n * ratio) * 10.0);
  return textio::format("%.1f", tenths / 10.0);
}

}  // namespace kw
