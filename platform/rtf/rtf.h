// Rich Text Format for our documents: a writer and a reader over
// QTextDocument for the subset the program uses. Paragraphs with their
// alignment, tabs and line breaks; per run the font, size, bold, italic,
// underline and text colour; any Unicode character; pictures (written as PNG,
// read as PNG or JPEG).
//
// The reader reads files from anywhere, so it is bounded: group nesting,
// picture bytes and picture pixels have limits, and a picture it cannot or
// will not show becomes a placeholder text. Groups and destinations it does
// not know are skipped, never shown as text.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QImage;
class QTextDocument;

namespace rtf {

// The text that stands in the document for a picture the reader does not show
// (a format other than PNG or JPEG, damaged data, or one beyond the limits).
inline const QString kPicturePlaceholder = QStringLiteral("[picture]");

// The name prefix of the image resources the reader adds to a document.
inline const QString kResourcePrefix = QStringLiteral("rtfpict:");

struct Limits {
  int maxDepth = 256;                          // nesting of groups
  std::int64_t maxPictureBytes = 32ll << 20;   // one picture's file data
  std::int64_t maxPicturePixels = 40'000'000;  // one picture, width x height
  std::int64_t maxTotalPixels = 200'000'000;   // all pictures of the document
  std::int64_t maxFileBytes = 256ll << 20;     // readFile
};

struct ReadReport {
  int pictures = 0;       // pictures shown
  int placeholders = 0;   // pictures replaced by the placeholder
};

// The whole document as RTF. The output depends only on the document, so a
// document read back from it writes the same bytes again.
QByteArray write(const QTextDocument& doc);

// Replaces doc's content with the RTF in data. Returns false with *error set
// when data is not RTF or nests deeper than the limit; doc is then left
// cleared or partly filled, so read into a fresh document and keep it only
// on success.
bool read(const QByteArray& data, QTextDocument& doc, QString* error = nullptr,
          ReadReport* report = nullptr, const Limits& limits = {});

// The same for a file: missing, unreadable or larger than the limit gives
// false with *error set.
bool readFile(const QString& path, QTextDocument& doc, QString* error = nullptr,
              ReadReport* report = nullptr, const Limits& limits = {});

// Picture data is kept as the resource under the given name: PNG or JPEG
// file bytes (as the reader stores them), a QImage or a QPixmap. The writer
// accepts all of them. Adds the image to doc and returns the resource name.
QString addImage(QTextDocument& doc, const QImage& image);

}  // namespace rtf
