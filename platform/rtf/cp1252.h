// The Windows Western code page that RTF's \'hh escapes use (\ansicpg1252):
// Latin-1 except for 0x80 to 0x9F.
#pragma once

#include <QChar>
#include <cstdint>

namespace rtf::detail {

inline char16_t cp1252ToUnicode(std::uint8_t b) {
  static constexpr char16_t high[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  if (b >= 0x80 && b < 0xA0) return high[b - 0x80];
  return b;
}

// The code page byte of a character, or -1 when the code page has none.
inline int unicodeToCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int b = 0x80; b < 0xA0; ++b)
    if (c != 0xFFFD && cp1252ToUnicode(static_cast<std::uint8_t>(b)) == c) return b;
  return -1;
}

}  // namespace rtf::detail
