/*
 * Keeps the triangle in one anonymous mapping. allocate maps a zeroed block for rows 0..capacity,
 * and populateAhead may fault its pages in on a helper thread. release joins that thread before
 * unmapping, and swap moves the mapping and the thread together.
 */
#include "matrix.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace kincalc {

KinshipMatrix::~KinshipMatrix() { release(); }

bool KinshipMatrix::allocate(int capacity) {
  // Any earlier block is unmapped first, so a failed allocate leaves the matrix empty.
  release();
  if (capacity < 0) return false;
  std::size_t bytes = cellsFor(capacity) * sizeof(int32_t);
  // Anonymous pages come zeroed and are committed only when first written.
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
#ifdef MADV_NOHUGEPAGE
  // Small pages even where huge ones are the system's default (see matrix.h).
  ::madvise(p, bytes, MADV_NOHUGEPAGE);
#endif
  data_ = static_cast<int32_t*>(p);
  mappedBytes_ = bytes;
  capacity_ = capacity;
  return true;
}

void KinshipMatrix::populateAhead() {
#ifdef MADV_POPULATE_WRITE
  // No second helper is started while one is still joinable.
  if (!data_ || populating_.joinable()) return;
  char* base = reinterpret_cast<char*>(data_);
  const std::size_t bytes = mappedBytes_;
  try {
    populating_ = std::thread([base, bytes] {
      // Chunks, so that the rows filled first are ready first.
      constexpr std::size_t kChunk = std::size_t{2} << 20;
      for (std::size_t o = 0; o < bytes; o += kChunk)
        if (::madvise(base + o, std::min(kChunk, bytes - o), MADV_POPULATE_WRITE) != 0) return;
    });
  } catch (const std::system_error&) {
  }
#endif
}

void KinshipMatrix::swap(KinshipMatrix& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(mappedBytes_, other.mappedBytes_);
  std::swap(capacity_, other.capacity_);
  populating_.swap(other.populating_);
}

void KinshipMatrix::release() {
  // The join comes first so the helper never advises pages after they are unmapped.
  if (populating_.joinable()) populating_.join();
  if (data_) ::munmap(data_, mappedBytes_);
  data_ = nullptr;
  mappedBytes_ = 0;
  capacity_ = 0;
}

void KinshipMatrix::clearRows(int from, int to) {
  if (!data_ || from > to) return;
  if (from < 0) from = 0;
  if (to > capacity_) to = capacity_;
  if (from > to) return;
  // Rows from..to span offset(to + 1) - offset(from) cells; rows 2..3 are cells 3..9, seven cells.
  std::memset(data_ + offset(from), 0, (offset(to + 1) - offset(from)) * sizeof(int32_t));
}

}  // namespace kincalc
