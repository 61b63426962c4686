// The pictures a report holds. Header only.
#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

namespace kwtest {

inline int pictures(const QTextEdit& report) {
  int n = 0;
  for (QTextBlock b = report.document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) ++n;
  return n;
}

}  // namespace kwtest
