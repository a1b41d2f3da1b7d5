#pragma once
// The row-streaming engine under the two-dimensional float filters. A filter never holds a
// whole image as floats: the engine keeps a window of 2r + 1 float rows (three planes each)
// around the current row, converts source rows of 8-bit, 16-bit or float samples into it as
// the window moves down, and converts the filter's output row back into the destination.
// Source and destination may be the same rows: a row is stored only after the window took
// its copy, and the rows below are loaded before anything overwrites them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/locked_flag.h"

namespace vq {

// Where a filter's rows lie. Strides count samples: sample (x, plane p) of a row lies at the
// row's start + x * pixelStride + p * planeStride. One-plane images give planeStride 0, so
// that the three planes coincide and are filtered alike.
struct FilterRows {
  std::int32_t currentRow = 0;  // index of the row the positions point at
  std::int32_t rowCount = 0;    // rows of the buffer: loading clamps to 0..rowCount-1
  std::int32_t clampRows = 0;   // kept with the geometry; changes no result
  std::int32_t bandX = 0;       // the same
  std::int32_t imageWidth = 0;  // the same
  std::int32_t bandWidth = 0;   // columns filtered and stored
  std::int32_t rowStride = 0;
  std::int32_t pixelStride = 0;
  std::int32_t planeStride = 0;
  std::int32_t planeCount = 3;  // per-plane flags kept
  bool swapPlanes = false;      // source planes 0 and 1 trade places in the window
};

// Which float row a store writes: a window row to the destination, or an output row.
enum class StoredRow { Window, Output, SecondOutput };

class FilterKernel {
 public:
  explicit FilterKernel(LockedFlag* cancel = nullptr) : cancel_(cancel) {}
  virtual ~FilterKernel() = default;
  FilterKernel(const FilterKernel&) = delete;
  FilterKernel& operator=(const FilterKernel&) = delete;

  // Record the positions (the current row's first band pixel) and the geometry, allocate the
  // row buffers on first use and load the window; false when memory is short.
  [[nodiscard]] bool Begin8(std::uint8_t* source, std::uint8_t* destination,
                            std::uint8_t* secondDestination, const FilterRows& rows);
  [[nodiscard]] bool Begin16(std::uint16_t* source, std::uint16_t* destination,
                             std::uint16_t* secondDestination, const FilterRows& rows);
  [[nodiscard]] bool BeginFloat(float* source, float* destination, float* secondDestination,
                                const FilterRows& rows);

  // A box of size div 2 radius, every weight 1 / (2r + 1)^2; false when memory is short.
  [[nodiscard]] virtual bool BuildKernel(std::int32_t size);
  // The masked chroma smoothing of 8-bit rows: planes 1 and 2 of rows first + r .. end - r - 1
  // move towards their window's mean weighted by max(0, 1 - mask / 50); plane 0 is kept.
  // False when cancelled.
  [[nodiscard]] virtual bool Apply(std::uint8_t* source, std::uint8_t* destination,
                                   std::uint8_t* secondDestination, std::int32_t firstRow,
                                   std::int32_t endRow, const std::uint8_t* mask,
                                   std::int32_t maskRowStride, std::int32_t maskPixelStride,
                                   std::int32_t maskPlaneStride);

  [[nodiscard]] std::int32_t Radius() const { return radius_; }
  [[nodiscard]] std::int32_t PlaneLength() const { return planeLength_; }
  [[nodiscard]] std::int32_t BandWidth() const { return rows_.bandWidth; }
  // The kernel's weight at window row offset k and column offset l (both -r..r).
  [[nodiscard]] float KernelWeight(std::int32_t k, std::int32_t l) const {
    return kernel_[static_cast<std::size_t>((k + radius_) * (2 * radius_ + 1) + l + radius_)];
  }

 protected:
  // Fixes the radius before the first Begin; the kernel becomes (2r + 1)^2 zero weights.
  [[nodiscard]] bool SetRadius(std::int32_t radius);
  void SetKernelWeight(std::int32_t k, std::int32_t l, float weight) {
    kernel_[static_cast<std::size_t>((k + radius_) * (2 * radius_ + 1) + l + radius_)] = weight;
  }
  // Window row at offset -r..r; window column c holds band column c - r, plane p at p * P.
  [[nodiscard]] float* WindowRow(std::int32_t offset) const {
    return window_[static_cast<std::size_t>(offset + radius_)];
  }
  [[nodiscard]] float* OutputRow() const { return output_; }
  void SetPlaneFiltered(std::int32_t plane, bool filtered) {
    if (plane >= 0 && plane < static_cast<std::int32_t>(planeFlags_.size()))
      planeFlags_[static_cast<std::size_t>(plane)] = filtered ? 1 : 0;
  }
  // True when the filter is to stop: the cancel flag is set.
  [[nodiscard]] bool Cancelled() const;
  // Begin again on the positions of the last Begin of that sample size (the separable
  // filters' second pass).
  template <typename T>
  [[nodiscard]] bool BeginAgain();
  // A filter operation's own positions (equal to those given to Begin).
  template <typename T>
  void SetPositions(T* source, T* destination, T* secondDestination);
  template <typename T>
  [[nodiscard]] bool Begin(T* source, T* destination, T* secondDestination, const FilterRows& rows);
  // The source row current + offset (clamped to the buffer) into window row `offset`; false
  // when |offset| exceeds the radius.
  template <typename T>
  [[nodiscard]] bool LoadRow(std::int32_t offset);
  // Moves the window and every position down one row.
  template <typename T>
  bool AdvanceRows();
  // Writes a float row into the current destination row. Integers keep the low bits of the
  // truncated value: the filters clamp before they store.
  template <typename T>
  [[nodiscard]] bool StoreRow(std::int32_t offset, StoredRow which);

 private:
  template <typename T>
  struct Positions {
    T* source = nullptr;
    T* destination = nullptr;
    T* secondDestination = nullptr;
    // Where the last Begin of this sample size started, for BeginAgain.
    T* beganSource = nullptr;
    T* beganDestination = nullptr;
    T* beganSecondDestination = nullptr;
    FilterRows beganRows;
  };
  template <typename T>
  Positions<T>& PositionsOf();
  [[nodiscard]] bool AllocateRows();

  LockedFlag* cancel_;
  std::int32_t radius_ = 0;
  std::vector<float> kernel_ = std::vector<float>(1, 1.0f);
  FilterRows rows_;
  bool hasSecondDestination_ = false;
  std::int32_t paddedWidth_ = 0;  // W = band width + 2r
  std::int32_t planeLength_ = 0;  // P: W rounded up to a multiple of 4
  std::int32_t rowFloats_ = 0;    // floats between the starts of two row buffers
  std::vector<float> rowBlock_;   // every row buffer, 16-byte aligned within
  std::vector<float*> window_;
  float* output_ = nullptr;
  float* secondOutput_ = nullptr;
  std::vector<std::uint8_t> planeFlags_;
  Positions<std::uint8_t> positions8_;
  Positions<std::uint16_t> positions16_;
  Positions<float> positionsFloat_;
};

// Float to the truncated integer that stores keep the low bits of (NaN gives 0).
[[nodiscard]] std::int64_t TruncatedSample(float value);

}  // namespace vq
