// Texts on their way to the widgets that are single-byte, one character a
// byte: identifiers, locations and the library's figures, and lines read
// from the studbook program's reports.
#pragma once

#include <QString>
#include <string>

namespace kw {

inline QString singleByteText(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace kw
