// Puts guided mode into the main window: the strip with the step's page, the
// step labels and Back, Next and Exit Wizard; the data note window; and the
// main window's guided-mode calls (start, resume, labels laid out again,
// whether a step has been reached).
#pragma once

#include <string>

class MDIForm1;

namespace kw {
class GuidedMode;
}

namespace guided {

// The program folder's extras folder receives the pages at each start.
kw::GuidedMode& installGuidedMode(MDIForm1& main, const std::string& programFolder);

}  // namespace guided
