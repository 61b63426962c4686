// The two conversions through which every text passes to and from the
// genetic management library and the population-size solver. Their C
// interfaces (kinlib.h) take texts as `const char*` and answer with a text of
// known length (KinlibText); these helpers keep the character-code view the callers reason in
// (one code per character, the low byte is what the library sees) and turn an
// answer back into exactly as many characters as it holds.
#pragma once

#include <cstddef>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace genetics {

// One element per character, element i the single-byte code of character i.
using CharCodes = std::vector<int16_t>;

// The codes of a text, in order. An empty text gives an empty array.
CharCodes StrToCodes(std::string_view text);

// The text a library's `const char*` parameter receives for the codes: the
// low byte of each element. std::string keeps its own terminator, so
// `.c_str()` is what is passed.
std::string CodesToCText(const CharCodes& codes);

// An answer of the library, `length` bytes from `data`, as text: every byte
// becomes one character, a zero byte included.
std::string CodesToStr(const char* data, size_t length);
std::string CodesToStr(std::span<const unsigned char> bytes);
// The answer of a library export (kinlib's KinlibText: a text and its
// length); a null text or a negative length gives "".
template <class Answer>
  requires requires(const Answer& a) {
    { a.text } -> std::convertible_to<const char*>;
    { a.length } -> std::convertible_to<long long>;
  }
std::string CodesToStr(const Answer& answer) {
  if (answer.text == nullptr || answer.length < 0) return {};
  return CodesToStr(answer.text, static_cast<size_t>(answer.length));
}

}  // namespace genetics
