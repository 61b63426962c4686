// The screens' texts on their way to the widgets: identifiers, locations and
// the library's figures are single-byte text, one character a byte.
#pragma once

#include <QString>
#include <string>

namespace pairing {

inline QString q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace pairing
