#pragma once
// Status: the outcome of an operation whose failure a user may see. It carries what kind of
// failure it was (for the caller's decisions) and the string-table id of the message that
// explains it (for the user); Ok carries neither. Result<T> is a value or a failed Status.
#include <cstdint>
#include <optional>
#include <utility>

namespace vq {

enum class StatusCode : std::uint8_t {
  Ok = 0,
  Cancelled,  // the user or a caller stopped it; usually shown as nothing
  Busy,       // something else holds what it needs
  OutOfMemory,
  NotFound,      // a file, record or element that is not there
  AccessDenied,  // there, but it cannot be opened or written
  ReadFailed,
  WriteFailed,
  BadData,      // outside data that does not parse or is out of range
  Unsupported,  // well-formed, but a kind this system does not handle
  Full,         // a fixed-size store or list has no room left
  TooLarge,     // larger than a limit of the format or of the caller's buffer
  Failed,       // anything else
};

// A string-table id; 0 means "no message of its own" (the caller chooses one).
using MessageId = std::uint16_t;

class [[nodiscard]] Status {
 public:
  constexpr Status() noexcept = default;
  constexpr Status(StatusCode code, MessageId message) noexcept : code_(code), message_(message) {}
  // A failure of `code` with no message of its own.
  constexpr explicit Status(StatusCode code) noexcept : code_(code) {}

  [[nodiscard]] static constexpr Status Ok() noexcept { return {}; }
  [[nodiscard]] constexpr bool IsOk() const noexcept { return code_ == StatusCode::Ok; }
  [[nodiscard]] constexpr explicit operator bool() const noexcept { return IsOk(); }
  [[nodiscard]] constexpr StatusCode Code() const noexcept { return code_; }
  [[nodiscard]] constexpr MessageId Message() const noexcept { return message_; }
  // Marks a status as deliberately not acted upon.
  constexpr void IgnoreError() const noexcept {}

  friend constexpr bool operator==(const Status&, const Status&) noexcept = default;

 private:
  StatusCode code_ = StatusCode::Ok;
  MessageId message_ = 0;
};

// Either a value or the failed Status that explains why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  // NOLINTBEGIN(google-explicit-constructor): a value or a status converts, as a return does.
  Result(T value) : value_(std::move(value)) {}
  Result(Status status) noexcept : status_(status) {
    if (status_.IsOk()) status_ = Status(StatusCode::Failed);  // a Result with no value fails
  }
  // NOLINTEND(google-explicit-constructor)

  [[nodiscard]] bool IsOk() const noexcept { return value_.has_value(); }
  [[nodiscard]] explicit operator bool() const noexcept { return IsOk(); }
  [[nodiscard]] const Status& GetStatus() const noexcept { return status_; }
  // The value; only when IsOk().
  [[nodiscard]] T& Value() & { return *value_; }
  [[nodiscard]] const T& Value() const& { return *value_; }
  [[nodiscard]] T&& Value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  // The value, or `fallback` when there is none.
  [[nodiscard]] T ValueOr(T fallback) && {
    return value_ ? std::move(*value_) : std::move(fallback);
  }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace vq
