/*
 * Serves two kinds of byte stream behind one set of virtual calls: FileStream works on a C runtime
 * file, while WholeFileStream loads the file through a temporary FileStream and then answers from
 * its buffer. The byte, 16-bit, 32-bit, bit and byte-order helpers are built on the virtual reads
 * and seeks, so they serve both kinds. A path is set first and the stream opened after it, since
 * setting a path resets the stream. The fixed-size helpers give zeros for bytes they could not
 * read, so a caller that must tell data from the end checks the size or position.
 */
#include "core/file_stream.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"

namespace vq {
namespace {

constexpr std::int32_t kShortestStreamPath = 5;  // characters
constexpr std::int32_t kShortestLoadPath = 2;

// Takes 64-bit offsets on both platforms; plain fseek takes a long, which has 32 bits on Windows
// and could not address files of 2 GB and more.
int SeekTo(std::FILE* file, std::int64_t offset, int whence) {
#ifdef _WIN32
  return ::_fseeki64(file, offset, whence);
#else
  return ::fseeko(file, static_cast<off_t>(offset), whence);
#endif
}

std::int64_t TellOf(std::FILE* file) {
#ifdef _WIN32
  return ::_ftelli64(file);
#else
  return static_cast<std::int64_t>(::ftello(file));
#endif
}

// The seek target for both stream kinds: clamped to [0, size - 1], -1 for an empty file.
std::int64_t ClampedTarget(std::int64_t offset, SeekOrigin origin, std::uint64_t position,
                           std::uint64_t size) {
  // An empty file has no last byte to clamp to, and std::clamp needs its upper bound to be no less
  // than its lower one.
  if (size == 0) return -1;
  std::int64_t target = offset;
  if (origin == SeekOrigin::Current) target = static_cast<std::int64_t>(position) + offset;
  if (origin == SeekOrigin::End) target = static_cast<std::int64_t>(size) + offset;
  // With a size of 10, End with offset 0 gives 9 rather than 10, and End with offset -20 gives 0.
  return std::clamp<std::int64_t>(target, 0, static_cast<std::int64_t>(size) - 1);
}

bool IsDigitOrPoint(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

FileStream::FileStream(const TextString& path) { SetPath(path); }

FileStream::~FileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

void FileStream::Reset() {
  // The qualified call closes the runtime file alone and does not reach WholeFileStream's
  // override, whose buffer is freed by that class's own Reset.
  FileStream::CloseStream();
  path_.Free();
  extension_.Free();
  folder_.Free();
  name_.Free();
  byteOrder_ = kByteOrderIntel;
}

void FileStream::SetPath(const TextString& path) {
  // A virtual call: on a constructed WholeFileStream it drops the loaded bytes as well. From the
  // FileStream constructor it runs the base version, because the derived members do not exist yet.
  Reset();
  path_.AssignString(path);
  path_.SplitPath(&folder_, &name_, &extension_);
}

bool FileStream::OpenStream(const char* mode) {
  FileStream::CloseStream();
  if (mode == nullptr || path_.Length() < kShortestStreamPath) return false;
  file_ = std::fopen(path_.CStr(), mode);
  open_ = file_ != nullptr;
  return open_;
}

void FileStream::CloseStream() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  open_ = false;
}

bool FileStream::StreamAtEnd() { return file_ != nullptr && std::feof(file_) != 0; }

std::uint64_t FileStream::ReadStreamBytes(void* buffer, std::uint64_t count) {
  if (file_ == nullptr || buffer == nullptr) return 0;
  return std::fread(buffer, 1, static_cast<std::size_t>(count), file_);
}

std::int32_t FileStream::ReadStreamInteger(std::int32_t* value) {
  if (file_ == nullptr || value == nullptr) return 0;
  int scanned = 0;
  // The result is 1 for a number, 0 for text that is not one, and EOF (negative) when the input
  // ends first; `value` changes only for 1.
  const int fields = std::fscanf(file_, "%d", &scanned);
  if (fields == 1) *value = scanned;
  return fields;
}

std::uint64_t FileStream::WriteStreamBytes(const void* buffer, std::uint64_t count) {
  if (file_ == nullptr || buffer == nullptr) return 0;
  return std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_);
}

std::int64_t FileStream::SeekStream(std::int64_t offset, SeekOrigin origin) {
  if (file_ == nullptr) return -1;
  const std::int64_t target = ClampedTarget(offset, origin, StreamPosition(), StreamSize());
  if (target < 0 || SeekTo(file_, target, SEEK_SET) != 0) return -1;
  return target;
}

// Measures by seeking to the end and back, so the position survives. A successful seek clears the
// runtime's end-of-file mark, so StreamAtEnd has to be asked before this call or SeekStream, not
// after.
std::uint64_t FileStream::StreamSize() {
  if (file_ == nullptr) return 0;
  const std::int64_t position = TellOf(file_);
  if (position < 0 || SeekTo(file_, 0, SEEK_END) != 0) return 0;
  const std::int64_t size = TellOf(file_);
  (void)SeekTo(file_, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

std::uint64_t FileStream::StreamPosition() {
  if (file_ == nullptr) return 0;
  const std::int64_t position = TellOf(file_);
  return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool FileStream::SetStreamByteOrder(std::uint16_t order) {
  // Tests open_ rather than file_, because a WholeFileStream has no runtime file of its own.
  if (!open_) return false;
  if (order == kByteOrderIntel || order == kByteOrderMotorola) {
    byteOrder_ = order;
    return true;
  }
  const std::uint64_t position = StreamPosition();
  unsigned char first[2] = {};
  const bool read = SeekStream(0, SeekOrigin::Start) == 0 && ReadStreamBytes(first, 2) == 2;
  (void)SeekStream(static_cast<std::int64_t>(position), SeekOrigin::Start);
  // Both marks consist of one letter twice, so the value comes out the same whichever byte is
  // taken as the high one: 'I','I' gives 0x4949.
  if (!read || first[0] != first[1]) return false;
  const auto found = static_cast<std::uint16_t>(first[0] << 8 | first[1]);
  if (found != kByteOrderIntel && found != kByteOrderMotorola) return false;
  byteOrder_ = found;
  return true;
}

std::uint8_t FileStream::ReadStreamByte() {
  std::uint8_t byte = 0;
  (void)ReadStreamBytes(&byte, 1);
  return byte;
}

std::uint16_t FileStream::ReadStreamU16(std::uint16_t order) {
  // Zeroed first, so a read cut short by the end leaves the remaining bytes 0: a lone last byte
  // 0x12 reads as 0x0012 in 'II' order and 0x1200 in 'MM' order.
  unsigned char bytes[2] = {};
  (void)ReadStreamBytes(bytes, 2);
  if (order == 0) order = byteOrder_;
  // Any order other than 'II' is read as big-endian, not just 'MM'.
  return ReadOrdered16(bytes, order != kByteOrderIntel);
}

std::uint32_t FileStream::ReadStreamU32(std::uint16_t order) {
  unsigned char b[4] = {};
  (void)ReadStreamBytes(b, 4);
  if (order == 0) order = byteOrder_;
  return ReadOrdered32(b, order != kByteOrderIntel);
}

void FileStream::ReadStreamBits(std::uint32_t* accumulator, std::int32_t* bitPosition,
                                std::int32_t count) {
  if (accumulator == nullptr || bitPosition == nullptr) return;
  if (*bitPosition < 0 || *bitPosition > 8) *bitPosition = 0;
  while (count > 0) {
    // Takes at most what is left of the current byte. With the accumulator at 0xAB and the
    // position at 0, taking 4 bits gives 0xAB0 at position 4. Taking 4 more gives 0xAB00 at
    // position 8, where the next byte, say 0xCD, is added to make 0xABCD at position 0. Starting
    // at position 8 makes the first step 0 bits wide, which loads a byte before any bits are
    // taken.
    const std::int32_t take = std::min((count - 1) % 8 + 1, 8 - *bitPosition);
    *accumulator <<= take;
    *bitPosition += take;
    count -= take;
    if (*bitPosition == 8) {
      *accumulator += ReadStreamByte();
      *bitPosition -= 8;
    }
  }
}

void WholeFileStream::Reset() {
  FileStream::Reset();
  bytes_.Free();
  position_ = 0;
  MarkOpen(false);
}

bool WholeFileStream::OpenStream(const char* /*mode*/) {
  position_ = 0;
  // Opening an open stream only rewinds it: the loaded bytes stay, including those changed by
  // WriteStreamBytes.
  if (IsOpen()) return true;
  // Without a usable path the stream starts as an empty memory buffer, which WriteStreamBytes can
  // fill.
  if (FullPath().Length() < kShortestLoadPath) {
    bytes_.Free();
    MarkOpen(true);
    return true;
  }
  FileStream file(FullPath());
  if (!file.OpenStream("rb")) return false;
  const std::uint64_t size = file.StreamSize();
  if (size == 0 || !bytes_.Reallocate(size)) return false;
  if (file.ReadStreamBytes(bytes_.Data(), size) != size) {
    bytes_.Free();
    return false;
  }
  MarkOpen(true);
  return true;
}

void WholeFileStream::CloseStream() {
  if (!IsOpen()) return;
  bytes_.Free();
  position_ = 0;
  MarkOpen(false);
}

// Turns true as soon as the last byte is delivered, whereas FileStream reports the end only after
// a read has tried to go past it.
bool WholeFileStream::StreamAtEnd() { return IsOpen() && position_ >= bytes_.Size(); }

std::uint64_t WholeFileStream::ReadStreamBytes(void* buffer, std::uint64_t count) {
  if (!IsOpen() || buffer == nullptr || position_ >= bytes_.Size()) return 0;
  const std::uint64_t delivered = std::min<std::uint64_t>(count, bytes_.Size() - position_);
  std::memcpy(buffer, bytes_.Bytes() + position_, static_cast<std::size_t>(delivered));
  position_ += delivered;
  return delivered;
}

std::int32_t WholeFileStream::ReadStreamInteger(std::int32_t* value) {
  if (!IsOpen() || value == nullptr) return 0;
  // The buffer has no terminator: scan a bounded, terminated copy.
  char window[64] = {};
  const std::uint64_t size = bytes_.Size();
  const std::uint64_t available = position_ < size ? size - position_ : 0;
  const auto copied =
      static_cast<std::size_t>(std::min<std::uint64_t>(available, sizeof window - 1));
  if (copied > 0) std::memcpy(window, bytes_.Bytes() + position_, copied);
  int scanned = 0;
  int consumed = 0;
  // %n stores the characters used, leading blanks included, and is not counted in the result. From
  // "12.50 7" the scan takes 12 and uses 2 characters; the loop below then skips ".50", leaving
  // the position at 5. When no number is found, position and value stay as they were.
  const int fields = std::sscanf(window, "%d%n", &scanned, &consumed);
  if (fields != 1) return fields;
  *value = scanned;
  position_ += static_cast<std::uint64_t>(consumed);
  while (position_ < size && IsDigitOrPoint(bytes_.Bytes()[position_])) ++position_;
  return fields;
}

std::uint64_t WholeFileStream::WriteStreamBytes(const void* buffer, std::uint64_t count) {
  if (!IsOpen() || buffer == nullptr || count == 0) return 0;
  const std::uint64_t end = position_ + count;
  // Grows by the shortfall alone: with size 10, position 8 and count 5 the end is 13, so 3 bytes
  // are added. A failed growth leaves the position unchanged.
  if (end > bytes_.Size() && !bytes_.Grow(end - bytes_.Size())) return 0;
  std::memcpy(bytes_.Data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t WholeFileStream::SeekStream(std::int64_t offset, SeekOrigin origin) {
  if (!IsOpen()) return -1;
  const std::int64_t target = ClampedTarget(offset, origin, position_, bytes_.Size());
  if (target >= 0) position_ = static_cast<std::uint64_t>(target);
  return target;
}

std::uint64_t WholeFileStream::StreamSize() { return bytes_.Size(); }

std::uint64_t WholeFileStream::StreamPosition() { return position_; }

ImageFileKind DetectImageFileKind(FileStream& stream) {
  unsigned char head[32] = {};
  if (!stream.OpenStream("rb")) return ImageFileKind::Unknown;
  const std::uint64_t got = stream.ReadStreamBytes(head, sizeof head);
  stream.CloseStream();
  // The count is checked along with the bytes, since the unread part of `head` is zero and must
  // not pass for file content. Two equal letters alone mean TIFF; 0x1A and 0 after them, in either
  // order, mean the raw container.
  if (got >= 2 && head[0] == head[1] && (head[0] == 'I' || head[0] == 'M')) {
    const bool rawHeader =
        got >= 4 && ((head[2] == 0x1A && head[3] == 0) || (head[2] == 0 && head[3] == 0x1A));
    return rawHeader ? ImageFileKind::RawContainer : ImageFileKind::Tiff;
  }
  if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xD8) || (head[0] == 0xD8 && head[1] == 0xFF))) {
    return ImageFileKind::Jpeg;
  }
  // Needs the full 32 bytes, so a shorter file made up of FF bytes stays Unknown.
  if (got == sizeof head &&
      std::all_of(std::begin(head), std::end(head), [](unsigned char b) { return b == 0xFF; })) {
    return ImageFileKind::PhotoCd;
  }
  return ImageFileKind::Unknown;
}

}  // namespace vq
