// kincalc's run order, from the command line to the completion marker.
#include "driver.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine.h"
#include "r250.h"
#include "results.h"
#include "textio.h"

namespace kincalc {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// The gene drop's seed: the clock's, unless KINCALC_SEED holds a whole
// number of 16 bits. A project that ships with the program is analysed under
// a fixed seed, so that the same studbook gives the same files on every build.
int dropSeed() {
  if (const char* fixed = std::getenv("KINCALC_SEED")) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(fixed, &end, 10);
    if (end != fixed && *end == '\0' && errno == 0 && v >= INT16_MIN && v <= INT16_MAX) return static_cast<int>(v);
  }
  return kw::R250::clockSeed();
}

void run(Analysis& a, int argc, const char* const argv[]) {
  // The base name is checked before any file is touched.
  a.settings = parseCommandLine(argc, argv);
  const std::string& base = a.settings.baseName;

  std::unique_ptr<std::FILE, FileCloser> input(std::fopen((base + ".tmp").c_str(), "rb"));
  if (!input) errexit("Error: Cannot find data file.");
  // Two inputs that would otherwise read as a count of 0 animals.
  struct stat st;
  if (::fstat(fileno(input.get()), &st) == 0 && S_ISDIR(st.st_mode))
    errexit("Error: Cannot read data file " + base + ".tmp: it is a folder.");
  textio::LineReader reader(input.get());
  std::string line1, line2;
  reader.next(line1);
  reader.next(line2);
  if (line2.empty() && line1.find('\r') != std::string::npos)
    errexit("Error: Cannot read data file " + base + ".tmp: its lines end with a carriage return alone.");
  readHeader(a, line1, line2);
  readPedigree(a, [&](std::string& line) { return reader.next(line); });
  input.reset();

  findFounders(a);
  readVx(a);
  normaliseStatus(a);
  if (a.settings.baselineMode != 0) readBaseline(a);

  // The inbreeding list is written while the matrix is built, the matrix
  // reports (.kin, .bin, .his, .xin, .rep) while it still lives, and while
  // the gene drop runs: they do not depend on it.
  KinshipHooks hooks = reportHooks();
  const std::function<void(Analysis&)> reports = std::move(hooks.reports);
  hooks.reports = nullptr;
  runKinship(a, hooks, true);
  const DropResult drop = runGeneDropBeside(a, dropSeed(), [&] { reports(a); });
  a.matrix.reset();

  if (!writeDin(a)) errexit("Error: Cannot create .din file.");
  writeResults(a, drop);
}

}  // namespace

int runKincalc(int argc, const char* const argv[]) {
  // A run killed before its end must not leave the last run's "done" beside
  // its own half-made results.
  removeMarker();
  say("\nPlease wait while KINCALC completes calculations ...\n");
  installInterruptHandler();
  // Numbers in every file use '.': the process locale is never consulted.
  Analysis a;
  std::string failure;
  try {
    run(a, argc, argv);
  } catch (const RunFailure& f) {
    failure = f.text();
  } catch (const std::bad_alloc&) {
    failure = "Error: Not enough memory for analysis.";
  } catch (const std::exception& e) {
    failure = std::string("Error: Cannot complete analysis: ") + e.what();
  }
  holdInterrupt();
  if (!failure.empty()) {
    writeMarker(failure);
    return 1;
  }
  if (!writeMarker(kSuccessText)) return 1;
  say(std::string("\n") + kSuccessText + "\n");
  return 0;
}

}  // namespace kincalc
