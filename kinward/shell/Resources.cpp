#include "shell/Resources.h"

#include <QFile>
#include <cerrno>

#include "textio.h"

// The resources live in this static library; register them on first use so
// that no caller has to know about it.
static void registerSampleResources() {
  static bool done = [] {
    Q_INIT_RESOURCE(samples);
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
  errno = 0;
  if (textio::atomicReplace(path, *bytes)) return 0;
  return errno != 0 ? errno : EIO;
}

bool SaveTkResFiles(const std::string& femalePath, const std::string& malePath, Messages& messages) {
  if (SaveResFile(kFemaleSampleReport, femalePath) != 0 || SaveResFile(kMaleSampleReport, malePath) != 0) {
    messages.show("ERROR: SaveTkResFiles() has encountered an unexpected error saving a file to disk",
                  Messages::Icon::Critical);
    return false;
  }
  return true;
}

}  // namespace kw
