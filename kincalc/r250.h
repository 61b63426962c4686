// The R250 shift-register random generator and the bit source built on it.
//
// Every user keeps its own generator object: kincalc's gene drop and the
// management library's rerun each seed their own, so nothing is shared
// between them or between sessions. A fixed seed gives a fixed stream, which
// is what the tests rely on.
#pragma once

#include <array>
#include <cstdint>

namespace kw {

// The linear congruential generator that seeds R250: x := x * 214013 +
// 2531011 (mod 2^32), each output the bits 16..30 of x (0 .. 0x7FFF).
class SeedLcg {
 public:
  explicit SeedLcg(uint32_t seed) : x_(seed) {}
  uint16_t next() {
    x_ = x_ * 214013u + 2531011u;
    return static_cast<uint16_t>((x_ >> 16) & 0x7FFFu);
  }

 private:
  uint32_t x_;
};

class R250 {
 public:
  explicit R250(int seed = 1) { r250init(seed); }

  // Seeds the 250 words and restarts the bit source, so a seed always
  // gives the same stream of words and bits.
  void r250init(int seed);
  // The next 16-bit word: x[n] = x[n-250] XOR x[n-147].
  uint16_t r250() {
    const int j = index_ < 147 ? index_ + 103 : index_ - 147;
    words_[index_] ^= words_[j];
    const uint16_t result = words_[index_];
    index_ = index_ == 249 ? 0 : index_ + 1;
    return result;
  }
  // One word scaled to 0 .. 1, both ends included.
  double r250u() { return r250() / 65535.0; }
  // One random bit; each word drawn yields 16 bits, lowest first.
  int randbit() {
    if (bitsLeft_ == 0) {
      bitWord_ = r250();
      bitsLeft_ = 15;
    } else {
      bitWord_ >>= 1;
      --bitsLeft_;
    }
    return bitWord_ & 1;
  }

  // The seed the analysis uses when none is fixed: the current time in
  // seconds, its low 16 bits taken as a signed 16-bit number.
  static int clockSeed();

 private:
  std::array<uint16_t, 250> words_{};
  int index_ = 0;
  uint16_t bitWord_ = 0;
  int bitsLeft_ = 0;
};

}  // namespace kw
