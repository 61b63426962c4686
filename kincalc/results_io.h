// Output helpers of the result files: a buffered writer that turns every
// "\n" into CR LF (the files are text files with CR LF line ends whatever
// the platform), numbers always with '.', and a fast path for the kinship
// cells that fill the large matrix reports.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "output_file.h"

namespace kincalc {

// A value fit to print: anything that is not a finite number prints as 0,
// so no "nan" or "inf" ever reaches a result file.
inline double printable(double x) {
  return (x == x && x - x == 0) ? x : 0.0;
}

class TextOut {
 public:
  explicit TextOut(std::FILE* f);
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  // Text with "\n" written as CR LF.
  void put(std::string_view s);
  // Text known to hold no line break.
  void putPlain(std::string_view s) {
    if (s.size() > kSlack) {
      putLong(s);
      return;
    }
    std::memcpy(cur_, s.data(), s.size());
    cur_ += s.size();
    if (cur_ >= full_) flush();
  }
  // printf in the C locale, then put().
  void putf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // A kinship cell printed "%9.4f" as cell x 5e-7, and a relationship in
  // percent printed "%8.3f" as cell x 0.0001.
  void putKinship9(int32_t cell);
  void putPercent8(int32_t cell);

  bool flush();
  bool ok() const { return ok_; }

 private:
  // The text goes into one block and leaves it in writes of a block's size:
  // kBlock bytes, and kSlack past them so that a piece of text that starts
  // before the block is full always fits.
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  static constexpr std::size_t kSlack = 256;
  void putLong(std::string_view s);

  std::FILE* f_;
  char* buf_;
  char* cur_;
  char* full_;
  bool ok_ = true;
};

// Puts a written output file in place. A file that could not be written
// whole -- a full disk, a failed write of the writer (written false) -- is
// dropped together with the earlier run's file of that name and ends the
// run with failure, its creation failure text: a short or stale result file
// must never stand as this run's.
void finishOutput(OutputFile& f, bool written, const char* failure);

// Little-endian binary output, field by field with fixed widths.
class BinOut {
 public:
  explicit BinOut(std::FILE* f) : f_(f) { buf_.reserve(kFlushAt + 256); }
  ~BinOut() { flush(); }
  BinOut(const BinOut&) = delete;
  BinOut& operator=(const BinOut&) = delete;

  void i16(int v) { le(static_cast<uint16_t>(static_cast<int16_t>(v)), 2); }
  void i32(int32_t v) { le(static_cast<uint32_t>(v), 4); }
  void f64(double v);
  void i32s(const int32_t* v, std::size_t n);
  void bytes(const void* p, std::size_t n);
  void zeros(std::size_t n) { buf_.append(n, '\0'); }
  // A text field of width bytes: the text up to its terminator, then zeros
  // (so the bytes after the terminator are defined).
  void text(const char* s, std::size_t width);

  bool flush();
  bool ok() const { return ok_; }

 private:
  void le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) buf_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    if (buf_.size() >= kFlushAt) flush();
  }
  static constexpr std::size_t kFlushAt = 1 << 16;
  std::FILE* f_;
  std::string buf_;
  bool ok_ = true;
};

}  // namespace kincalc
