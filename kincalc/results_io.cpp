#include "results_io.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "failure.h"
#include "textio.h"

namespace kincalc {

void finishOutput(OutputFile& f, bool written, const char* failure) {
  if (written && f.commit()) return;
  f.abandon();
  std::remove(f.path().c_str());
  errexit(failure);
}

namespace {

// The text blocks, kept for the next writer of the thread: a new block's
// pages would cost more than filling them.
struct SpareBlocks {
  std::vector<std::unique_ptr<char[]>> blocks;
};
thread_local SpareBlocks spareBlocks;

}  // namespace

TextOut::TextOut(std::FILE* f) : f_(f) {
  std::vector<std::unique_ptr<char[]>>& spare = spareBlocks.blocks;
  if (spare.empty()) {
    buf_ = new char[kBlock + kSlack];
  } else {
    buf_ = spare.back().release();
    spare.pop_back();
  }
  cur_ = buf_;
  full_ = buf_ + kBlock;
}

TextOut::~TextOut() {
  flush();
  try {
    spareBlocks.blocks.emplace_back(buf_);
  } catch (const std::bad_alloc&) {
    delete[] buf_;
  }
}

void TextOut::put(std::string_view s) {
  while (!s.empty()) {
    const void* nl = std::memchr(s.data(), '\n', s.size());
    const std::size_t run = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - s.data()) : s.size();
    putPlain(s.substr(0, run));
    if (!nl) break;
    putPlain("\r\n");
    s.remove_prefix(run + 1);
  }
}

void TextOut::putLong(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = std::min(s.size(), kSlack);
    putPlain(s.substr(0, n));
    s.remove_prefix(n);
  }
}

bool TextOut::flush() {
  const std::size_t n = static_cast<std::size_t>(cur_ - buf_);
  if (n > 0 && f_ && std::fwrite(buf_, 1, n, f_) != n) ok_ = false;
  cur_ = buf_;
  return ok_;
}

void TextOut::putf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string s = textio::vformat(fmt, ap);
  va_end(ap);
  put(s);
}

namespace {

// Writes q / 10^decimals right-aligned in width at out, for q >= 0, exactly
// as printf's "%<width>.<decimals>f" prints that decimal value; answers the
// end of the text (at most 24 characters past width).
char* fixedPoint(char* out, int64_t q, int decimals, int width) {
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, q);
  int len = static_cast<int>(r.ptr - digits);
  // At least one digit before the point.
  const int whole = std::max(len - decimals, 1);
  const int n = whole + 1 + decimals;
  for (int k = n; k < width; ++k) *out++ = ' ';
  const int pad = whole + decimals - len;  // zeros the digits lack in front
  std::memmove(digits + pad, digits, static_cast<size_t>(len));
  std::memset(digits, '0', static_cast<size_t>(pad));
  len += pad;
  std::memcpy(out, digits, static_cast<size_t>(whole));
  out += whole;
  *out++ = '.';
  std::memcpy(out, digits + whole, static_cast<size_t>(decimals));
  return out + decimals;
}

}  // namespace

// The matrix reports print millions of cells; printf per cell would make
// writing them slower than computing the matrix. The printed value is
// cell x 5e-7 rounded to 4 decimals, i.e. cell / 200 rounded to an integer:
// away from an exact tie (cell % 200 == 100) the rounding of the double
// product cannot change that integer, so it is computed exactly here; ties
// and negative cells go through printf to round as it does.
//
// Kinships lie in 0 .. 1 (1.5 for the most inbred): the texts of 0.0000 to
// 2.0000 are made once and copied.
void TextOut::putKinship9(int32_t cell) {
  constexpr int kTexts = 20001;
  static const std::unique_ptr<char[]> texts = [] {
    std::unique_ptr<char[]> t(new char[9 * kTexts + 32]);
    for (int q = 0; q < kTexts; ++q) fixedPoint(t.get() + 9 * q, q, 4, 9);
    return t;
  }();
  if (cell >= 0 && cell % 200 != 100) {
    const int64_t q = (static_cast<int64_t>(cell) + 100) / 200;
    if (q < kTexts) {
      std::memcpy(cur_, texts.get() + q * 9, 9);
      cur_ += 9;
    } else {
      cur_ = fixedPoint(cur_, q, 4, 9);
    }
    if (cur_ >= full_) flush();
  } else {
    putf("%9.4f", cell * 5e-7);
  }
}

// cell x 0.0001 to 3 decimals: cell / 10 rounded; ties at cell % 10 == 5.
void TextOut::putPercent8(int32_t cell) {
  if (cell >= 0 && cell % 10 != 5) {
    cur_ = fixedPoint(cur_, (static_cast<int64_t>(cell) + 5) / 10, 3, 8);
    if (cur_ >= full_) flush();
  } else {
    putf("%8.3f", cell * 0.0001);
  }
}

void BinOut::f64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  le(bits, 8);
}

void BinOut::i32s(const int32_t* v, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    bytes(v, n * sizeof(int32_t));
  } else {
    for (std::size_t k = 0; k < n; ++k) i32(v[k]);
  }
}

void BinOut::bytes(const void* p, std::size_t n) {
  buf_.append(static_cast<const char*>(p), n);
  if (buf_.size() >= kFlushAt) flush();
}

void BinOut::text(const char* s, std::size_t width) {
  const std::size_t len = strnlen(s, width - 1);  // always room for the terminator
  bytes(s, len);
  zeros(width - len);
}

bool BinOut::flush() {
  if (!buf_.empty() && f_) {
    if (std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) ok_ = false;
  }
  buf_.clear();
  return ok_;
}

}  // namespace kincalc
