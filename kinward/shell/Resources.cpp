/*
 * Provides the sample reports and the help document from embedded Qt resources and writes them to
 * disk. The resources are registered once, by a function-local static set up on first use.
 * SaveResFile returns 0 on success, errno or EIO on a failed write, and kResourceNotFound when the
 * number is unknown or the resource will not open. The SaveTk functions turn any failure into a
 * critical message and return false.
 */
#include "shell/Resources.h"

#include <QFile>
#include <cerrno>
#include <filesystem>

#include "shell/Helpers.h"
#include "textio.h"

// The resources live in this static library; register them on first use so
// that no caller has to know about it.
static void registerSampleResources() {
  // The lambda runs only once, on the first call; the static's initialization is thread-safe under
  // C++11.
  static bool done = [] {
    Q_INIT_RESOURCE(samples);
    Q_INIT_RESOURCE(help);
    return true;
  }();
  (void)done;
}

namespace kw {

namespace {
constexpr int kResourceNotFound = 326;
}

std::optional<std::string> resourceBytes(int number) {
  registerSampleResources();
  const char* name = nullptr;
  switch (number) {
    case kFemaleSampleReport: name = ":/samples/Fdefault.prn"; break;
    case kMaleSampleReport: name = ":/samples/Mdefault.prn"; break;
    case kHelpDocument: name = ":/help/kwhelp.rtf"; break;
    // Any other number yields nullopt, which SaveResFile reports as kResourceNotFound.
    default: return std::nullopt;
  }
  QFile f(QString::fromLatin1(name));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

int SaveResFile(int number, const std::string& path) {
  auto bytes = resourceBytes(number);
  if (!bytes) return kResourceNotFound;
  // errno is cleared so that a failure which sets no error code is reported as EIO, not as a stale
  // value.
  errno = 0;
  if (textio::atomicReplace(path, *bytes)) return 0;
  return errno != 0 ? errno : EIO;
}

bool SaveTkResFiles(const std::string& femalePath, const std::string& malePath, Messages& messages) {
  // Evaluation short-circuits, so if the female report fails the male one is never written; one
  // message covers both.
  if (SaveResFile(kFemaleSampleReport, femalePath) != 0 || SaveResFile(kMaleSampleReport, malePath) != 0) {
    messages.show("ERROR: SaveTkResFiles() has encountered an unexpected error saving a file to disk",
                  Messages::Icon::Critical);
    return false;
  }
  return true;
}

std::string helpDocumentPath(const std::string& programFolder) {
  return textio::joinPath(textio::joinPath(programFolder, "help"), "kwhelp.rtf");
}

bool SaveTkResFilesHelp(const std::string& programFolder, Messages& messages) {
  const std::string folder = textio::joinPath(programFolder, "help");
  bool ok = true;
  // create_directory makes only this last folder, not missing parents, so a missing programFolder
  // makes ok false.
  if (!FolderExists(folder)) {
    std::error_code ec;
    ok = std::filesystem::create_directory(folder, ec) && !ec;
  }
  // The help document is written only once the folder exists or has been made.
  if (ok) ok = SaveResFile(kHelpDocument, helpDocumentPath(programFolder)) == 0;
  if (!ok)
    messages.show("ERROR: SaveTkResFilesHelp() has encountered an unexpected error saving a file to disk",
                  Messages::Icon::Critical);
  return ok;
}

}  // namespace kw
