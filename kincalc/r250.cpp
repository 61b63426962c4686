#include "r250.h"

#include <ctime>

namespace kw {

void R250::r250init(int seed) {
  SeedLcg lcg(static_cast<uint32_t>(seed));
  // Two passes: first every word from the seeding generator, then one more
  // draw per word deciding its top bit. Interleaving the two would give a
  // different (and weaker) start state than the published generator.
  for (auto& w : words_) w = lcg.next();
  for (auto& w : words_)
    if (lcg.next() > 0x4000) w |= 0x8000;
  // Make 16 words linearly independent: word 3 + 11 j gets bit 15 - j set
  // and every bit above it cleared.
  uint16_t mask = 0xFFFF;
  uint16_t msb = 0x8000;
  for (int j = 0; j < 16; ++j) {
    uint16_t& w = words_[3 + 11 * j];
    w = static_cast<uint16_t>((w & mask) | msb);
    mask >>= 1;
    msb >>= 1;
  }
  index_ = 0;
  bitWord_ = 0;
  bitsLeft_ = 0;
}

int R250::clockSeed() {
  const auto now = static_cast<uint32_t>(std::time(nullptr));
  return static_cast<int16_t>(now & 0xFFFFu);
}

}  // namespace kw
