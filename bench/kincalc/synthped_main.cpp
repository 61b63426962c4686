// synthped: writes a synthetic studbook pedigree as a batch input file.
//   synthped [--animals N] [--founders N] [--years N] [--living SHARE]
//            [--unknown SHARE] [--year YYYY] [--seed N] [output]
// Without an output file the text goes to standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "synthped.h"
#include "textio.h"

// Reads options into Params, generates the text and writes it to the named file or to standard
// output. It exits with 2 on bad arguments and 1 on a failed write.
int main(int argc, char* argv[]) {
  synthped::Params p;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "synthped: %s needs a value\n", name);
        std::exit(2);
      }
      // Consumes the next argument, so the value is never read as an option itself.
      return argv[++i];
    };
    auto number = [&](const char* name) {
      auto v = textio::parseDouble(value(name));
      if (!v) {
        std::fprintf(stderr, "synthped: %s needs a number\n", name);
        std::exit(2);
      }
      return *v;
    };
    // Values are parsed as doubles and cut toward zero, so "--animals 2.9" gives 2.
    if (arg == "--animals") p.animals = static_cast<int>(number("--animals"));
    else if (arg == "--founders") p.founders = static_cast<int>(number("--founders"));
    else if (arg == "--years") p.years = static_cast<int>(number("--years"));
    else if (arg == "--living") p.living = number("--living");
    else if (arg == "--unknown") p.unknownFounders = number("--unknown");
    else if (arg == "--year") p.analysisYear = static_cast<int>(number("--year"));
    else if (arg == "--seed") p.seed = static_cast<uint64_t>(number("--seed"));
    else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "synthped: unknown option %s\n", arg.c_str());
      return 2;
    } else out = arg;
  }
  // Only the animal count is range-checked here; generate adjusts the other values itself.
  if (p.animals < 1 || p.animals > 32000) {
    std::fprintf(stderr, "synthped: --animals must be 1 to 32000\n");
    return 2;
  }
  const std::string text = synthped::generate(p);
  if (out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::string error;
  // Writing goes through textio::atomicReplace, which fills error when it fails.
  if (!textio::atomicReplace(out, text, &error)) {
    std::fprintf(stderr, "synthped: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
