#include "matrix.h"

#include <sys/mman.h>

#include <cstring>

namespace kincalc {

KinshipMatrix::~KinshipMatrix() { release(); }

bool KinshipMatrix::allocate(int capacity) {
  release();
  if (capacity < 0) return false;
  std::size_t bytes = cellsFor(capacity) * sizeof(int32_t);
  // Anonymous pages come zeroed and are committed only when first written.
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
  ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
  data_ = static_cast<int32_t*>(p);
  mappedBytes_ = bytes;
  capacity_ = capacity;
  return true;
}

void KinshipMatrix::release() {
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
  std::memset(data_ + offset(from), 0, (offset(to + 1) - offset(from)) * sizeof(int32_t));
}

}  // namespace kincalc
