#pragma once
// Binary file streams for readers and parsers. FileStream works on a buffered runtime
// file; WholeFileStream reads the whole file into memory when opened and serves the same
// operations from there. The 16- and 32-bit reads follow the stream's byte order, 'II'
// (little-endian, the default) or 'MM' (big-endian).
//
// Seeks clamp to the last byte of the file, not its end: a reader that needs to know
// whether an offset lies inside the file checks StreamSize itself.
#include <cstdint>
#include <cstdio>

#include "core/byte_buffer.h"
#include "core/text_string.h"

namespace vq {

inline constexpr std::uint16_t kByteOrderIntel = 0x4949;     // 'II'
inline constexpr std::uint16_t kByteOrderMotorola = 0x4D4D;  // 'MM'

enum class SeekOrigin : std::int32_t { Current = 0, Start = 1, End = 2 };

class FileStream {
 public:
  FileStream() = default;
  explicit FileStream(const TextString& path);
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  virtual ~FileStream();

  // Closes the file, forgets the path, byte order 'II'.
  virtual void Reset();
  // Opens the path with a runtime mode such as "rb" (closing an open file first); paths of
  // four characters or fewer are refused. Returns whether the stream is open.
  virtual bool OpenStream(const char* mode);
  virtual void CloseStream();
  // Whether a read has met the end of the file.
  [[nodiscard]] virtual bool StreamAtEnd();
  // Reads up to `count` bytes; the number read, 0 when closed.
  virtual std::uint64_t ReadStreamBytes(void* buffer, std::uint64_t count);
  // Scans one decimal integer at the position; the scanner's field count.
  virtual std::int32_t ReadStreamInteger(std::int32_t* value);
  // Writes; the number written, 0 when closed.
  virtual std::uint64_t WriteStreamBytes(const void* buffer, std::uint64_t count);
  // Moves to the target clamped to [0, size - 1] and returns it; -1 when closed or empty.
  virtual std::int64_t SeekStream(std::int64_t offset, SeekOrigin origin);
  [[nodiscard]] virtual std::uint64_t StreamSize();
  [[nodiscard]] virtual std::uint64_t StreamPosition();

  // Resets, then takes and splits the path.
  void SetPath(const TextString& path);
  [[nodiscard]] const TextString& FullPath() const { return path_; }
  [[nodiscard]] const TextString& Extension() const { return extension_; }
  [[nodiscard]] const TextString& Folder() const { return folder_; }
  [[nodiscard]] const TextString& Name() const { return name_; }
  [[nodiscard]] bool IsOpen() const { return open_; }

  std::int64_t RewindStream() { return SeekStream(0, SeekOrigin::Start); }
  [[nodiscard]] std::uint16_t StreamByteOrder() const { return byteOrder_; }
  // 'II' and 'MM' are taken as they are; any other value detects the order from the first
  // two bytes of the file (the position is kept). False when closed or not detected.
  bool SetStreamByteOrder(std::uint16_t order);
  // Through ReadStreamBytes; order 0 means the stream's own. 0 when closed.
  [[nodiscard]] std::uint8_t ReadStreamByte();
  [[nodiscard]] std::uint16_t ReadStreamU16(std::uint16_t order = 0);
  [[nodiscard]] std::uint32_t ReadStreamU32(std::uint16_t order = 0);
  // Takes `count` bits into `accumulator`, reading a byte into its low byte each time
  // `bitPosition` (0..8) reaches 8; the bits taken move up out of the low byte.
  void ReadStreamBits(std::uint32_t* accumulator, std::int32_t* bitPosition, std::int32_t count);

 protected:
  void MarkOpen(bool open) { open_ = open; }

 private:
  TextString path_;
  TextString extension_;
  TextString folder_;
  TextString name_;
  bool open_ = false;
  std::uint16_t byteOrder_ = kByteOrderIntel;
  std::FILE* file_ = nullptr;
};

class WholeFileStream : public FileStream {
 public:
  WholeFileStream() = default;
  explicit WholeFileStream(const TextString& path) : FileStream(path) {}

  void Reset() override;
  // Loads the whole file (the mode is not used); an empty or unreadable file gives false.
  // A stream with no path, or one shorter than two characters, opens empty.
  bool OpenStream(const char* mode) override;
  void CloseStream() override;
  // True once every byte has been read: the position is at the size.
  [[nodiscard]] bool StreamAtEnd() override;
  // Delivers min(count, size - position) bytes and returns that count.
  std::uint64_t ReadStreamBytes(void* buffer, std::uint64_t count) override;
  // Scans "%d" at the position, then steps over the number and any digits and decimal
  // points that follow it.
  std::int32_t ReadStreamInteger(std::int32_t* value) override;
  // Writes at the position, extending the buffer with zero bytes as needed; returns the
  // number written.
  std::uint64_t WriteStreamBytes(const void* buffer, std::uint64_t count) override;
  std::int64_t SeekStream(std::int64_t offset, SeekOrigin origin) override;
  [[nodiscard]] std::uint64_t StreamSize() override;
  [[nodiscard]] std::uint64_t StreamPosition() override;

 private:
  ByteBuffer bytes_;
  std::uint64_t position_ = 0;
};

// What a file's first bytes say it is.
enum class ImageFileKind : std::int32_t {
  Unknown = 0,
  Jpeg = 1,          // FF D8 (or D8 FF)
  Tiff = 2,          // 'II' or 'MM'
  PhotoCd = 4,       // 32 bytes of FF
  RawContainer = 5,  // 'II' or 'MM' followed by a 26-byte header length
};
// Opens the stream's path "rb", looks at the first bytes and closes it again.
[[nodiscard]] ImageFileKind DetectImageFileKind(FileStream& stream);

}  // namespace vq
