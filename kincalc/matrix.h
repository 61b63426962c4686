// The additive relationship matrix: the lower triangle of rows 0..capacity in
// one block, row r holding r + 1 signed 32-bit cells (relationship x 1e6,
// rounded). Row 0 and column 0 belong to no animal and stay 0.
//
// One block rather than one allocation per row, in small pages: a kincalc
// run builds the matrix once, in a fresh process, so what counts is the
// first build, page faults included. Huge pages would spare the build's
// column reads their TLB misses, but their first touch is erratic on virtual
// machines (from a few hundredths of a second to most of one for 8000 rows);
// small pages fault at a steady cost. populateAhead() takes that cost off the
// build: a helper thread faults the pages in ahead of the rows being filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>

namespace kincalc {

class KinshipMatrix {
 public:
  KinshipMatrix() = default;
  ~KinshipMatrix();
  KinshipMatrix(const KinshipMatrix&) = delete;
  KinshipMatrix& operator=(const KinshipMatrix&) = delete;

  // Allocates rows 0..capacity, all cells 0. False when the block can't be had.
  bool allocate(int capacity);
  // Starts faulting the block's pages in on a thread of its own, front to
  // back, while the caller fills rows; their contents are never touched.
  // Without the means to (an old kernel, no thread to be had) the pages fault
  // in as rows are filled, as they would anyway.
  void populateAhead();
  void release();
  bool allocated() const { return data_ != nullptr; }
  // Exchanges the two blocks (and the faulting of their pages).
  void swap(KinshipMatrix& other) noexcept;

  int capacity() const { return capacity_; }
  // Bytes of the triangle (the matrix's own size).
  std::size_t bytes() const { return cellsFor(capacity_) * sizeof(int32_t); }

  static std::size_t offset(int r) { return static_cast<std::size_t>(r) * (static_cast<std::size_t>(r) + 1) / 2; }
  static std::size_t cellsFor(int capacity) { return offset(capacity + 1); }

  int32_t* row(int r) { return data_ + offset(r); }
  const int32_t* row(int r) const { return data_ + offset(r); }

  // The cell of rows r and s in either order.
  int32_t cell(int r, int s) const { return r >= s ? data_[offset(r) + s] : data_[offset(s) + r]; }
  void set(int r, int s, int32_t v) { (r >= s ? data_[offset(r) + s] : data_[offset(s) + r]) = v; }

  // Clears rows from..to (inclusive).
  void clearRows(int from, int to);

 private:
  int32_t* data_ = nullptr;
  std::size_t mappedBytes_ = 0;
  int capacity_ = 0;
  std::thread populating_;
};

}  // namespace kincalc
