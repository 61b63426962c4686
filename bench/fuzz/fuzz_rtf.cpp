// An RTF document from the fuzzer's bytes, read into a fresh QTextDocument and
// laid out as far as asking for its plain text.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdlib>

#include "rtf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTextDocument doc;
  QString error;
  rtf::ReadReport report;
  rtf::Limits limits;
  // Keep the fuzzer's memory small; the limits are the reader's own checks.
  limits.maxPictureBytes = 1 << 20;
  limits.maxPicturePixels = 4'000'000;
  limits.maxTotalPixels = 8'000'000;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (rtf::read(bytes, doc, &error, &report, limits)) {
    volatile qsizetype n = doc.toPlainText().size();
    (void)n;
    // What was read must write back.
    volatile qsizetype w = rtf::write(doc).size();
    (void)w;
  }
  return 0;
}
