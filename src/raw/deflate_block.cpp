#include "raw/deflate_block.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace vq {
namespace {

// zlib counts in 32-bit units: feed and drain it in steps below that.
constexpr std::uint64_t kStep = std::numeric_limits<uInt>::max() / 2;

// Owns the inflation state so that every exit ends it.
class Inflater {
 public:
  Inflater() { ok_ = inflateInit(&stream_) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  [[nodiscard]] bool Ok() const { return ok_; }
  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

}  // namespace

bool InflateBlock(std::span<const std::uint8_t> input, std::uint64_t minBytes,
                  std::uint64_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  if (minBytes > maxBytes) return false;
  Inflater inflater;
  if (!inflater.Ok()) return false;
  out.resize(static_cast<std::size_t>(maxBytes));
  z_stream& z = inflater.Stream();
  std::uint64_t consumed = 0;
  std::uint64_t produced = 0;
  while (produced < maxBytes) {
    // zlib reads but never writes through next_in.
    z.next_in = const_cast<Bytef*>(input.data() + consumed);
    z.avail_in = static_cast<uInt>(std::min<std::uint64_t>(input.size() - consumed, kStep));
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(std::min(maxBytes - produced, kStep));
    const uInt inBefore = z.avail_in;
    const uInt outBefore = z.avail_out;
    const int status = inflate(&z, Z_NO_FLUSH);
    consumed += inBefore - z.avail_in;
    produced += outBefore - z.avail_out;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) return false;      // damaged data, or no memory
    if (z.avail_in == inBefore && z.avail_out == outBefore) break;  // the data ended early
  }
  if (produced < minBytes) return false;
  out.resize(static_cast<std::size_t>(produced));
  return true;
}

}  // namespace vq
