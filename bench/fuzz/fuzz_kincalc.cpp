// kincalc's input readers from the fuzzer's bytes. The first byte picks the
// baseline mode (0, 1 or 2); the rest is the batch input, then optionally
// "\n@@\n" and the baseline file, then "\n@@\n" and the two reproductive
// value files separated by "\n@@\n". A table that reads is run through the
// rest of the run in a scratch folder: the kinship phase with a small matrix
// and its reports, a short gene drop and the result files.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "fuzzsupport.h"
#include "results.h"

namespace {

std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> parts;
  const std::string_view sep = "\n@@\n";
  for (;;) {
    const size_t p = s.find(sep);
    if (p == std::string_view::npos) {
      parts.push_back(s);
      return parts;
    }
    parts.push_back(s.substr(0, p));
    s.remove_prefix(p + sep.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The result files are written to the working directory.
  return ::chdir(kwfuzz::scratch().c_str()) == 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static std::FILE* devnull = std::fopen("/dev/null", "w");
  kincalc::setConsole(devnull);
  const int mode = data[0] % 3;
  const auto parts =
      split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  kincalc::Analysis a;
  a.settings.baselineMode = mode;
  a.settings.capacityLimit = 16;
  a.settings.baseName = "f";
  a.settings.iterations = 5;
  try {
    kincalc::readBatchInput(a, parts[0]);
    kincalc::findFounders(a);
    if (parts.size() > 2) {
      const std::string f(parts[2]);
      const std::string m(parts.size() > 3 ? std::string(parts[3]) : std::string());
      kincalc::readVxTexts(a, &f, parts.size() > 3 ? &m : nullptr);
    }
    kincalc::normaliseStatus(a);
    if (mode != 0 && parts.size() > 1)
      kincalc::readBaselineText(a, parts[1], mode, mode == 1 ? "kinships.txt" : "relateds.txt");
    // The matrix phase's time grows with the square of the table; keep the
    // fuzzer's inputs to tables that finish quickly.
    if (a.count > 400) return 0;
    kincalc::runKinship(a, kincalc::reportHooks());
    const kincalc::DropResult drop = kincalc::runGeneDrop(a, 12345);
    kincalc::writeDin(a);
    kincalc::writeResults(a, drop);
  } catch (const kincalc::RunFailure&) {
  }
  return 0;
}
