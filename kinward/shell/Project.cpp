#include "shell/Project.h"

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

}  // namespace kw
