// Resource names for the pictures of a document.
#pragma once

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include "rtf.h"

namespace rtf::detail {

// Adds data (image file bytes or an image) under a name not yet used in doc.
// The last number given out is kept on the document, so adding n pictures
// costs n look-ups, not n squared.
inline QString addPicture(QTextDocument& doc, const QVariant& data) {
  static const char* const kCounter = "rtfLastPicture";
  for (int n = doc.property(kCounter).toInt() + 1;; ++n) {
    const QString name = kResourcePrefix + QString::number(n);
    if (!doc.resource(QTextDocument::ImageResource, QUrl(name)).isValid()) {
      doc.addResource(QTextDocument::ImageResource, QUrl(name), data);
      doc.setProperty(kCounter, n);
      return name;
    }
  }
}

}  // namespace rtf::detail
