#include "results_io.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "failure.h"
#include "textio.h"

namespace kincalc {

void finishOutput(OutputFile& f, bool written, const char* failure) {
  if (written && f.commit()) return;
  f.abandon();
  std::remove(f.path().c_str());
  errexit(failure);
}

void TextOut::putf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string s = textio::vformat(fmt, ap);
  va_end(ap);
  put(s);
}

namespace {

// Appends q / 10^decimals right-aligned in width, for q >= 0, exactly as
// printf's "%<width>.<decimals>f" prints that decimal value.
void fixedPoint(std::string& out, int64_t q, int decimals, int width) {
  char tmp[32];
  int n = 0;
  for (int d = 0; d < decimals; ++d) {
    tmp[n++] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  tmp[n++] = '.';
  do {
    tmp[n++] = static_cast<char>('0' + q % 10);
    q /= 10;
  } while (q > 0);
  if (width > n) out.append(static_cast<size_t>(width - n), ' ');
  while (n > 0) out.push_back(tmp[--n]);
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
  static const std::string texts = [] {
    std::string t;
    t.reserve(9 * kTexts);
    for (int q = 0; q < kTexts; ++q) fixedPoint(t, q, 4, 9);
    return t;
  }();
  if (cell >= 0 && cell % 200 != 100) {
    const int64_t q = (static_cast<int64_t>(cell) + 100) / 200;
    if (q < kTexts) buf_.append(texts, static_cast<size_t>(q) * 9, 9);
    else fixedPoint(buf_, q, 4, 9);
    if (buf_.size() >= kFlushAt) flush();
  } else {
    putf("%9.4f", cell * 5e-7);
  }
}

// cell x 0.0001 to 3 decimals: cell / 10 rounded; ties at cell % 10 == 5.
void TextOut::putPercent8(int32_t cell) {
  if (cell >= 0 && cell % 10 != 5) {
    fixedPoint(buf_, (static_cast<int64_t>(cell) + 5) / 10, 3, 8);
    if (buf_.size() >= kFlushAt) flush();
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
