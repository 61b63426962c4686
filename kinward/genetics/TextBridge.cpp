/*
 * Converts between texts and arrays of single-byte character codes, and copies sized library
 * answers into strings.
 */
#include "genetics/TextBridge.h"

namespace genetics {

CharCodes StrToCodes(std::string_view text) {
  CharCodes codes;
  codes.reserve(text.size());
  // Going through unsigned char keeps bytes above 127 positive: byte 0xE9 becomes 233, not -23.
  for (char c : text) codes.push_back(static_cast<int16_t>(static_cast<unsigned char>(c)));
  return codes;
}

std::string CodesToCText(const CharCodes& codes) {
  std::string s;
  s.reserve(codes.size());
  for (int16_t c : codes) s.push_back(static_cast<char>(static_cast<uint16_t>(c) & 0xFF));
  return s;
}

std::string CodesToStr(const char* data, size_t length) {
  if (data == nullptr) return {};
  return std::string(data, length);
}

std::string CodesToStr(std::span<const unsigned char> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace genetics
