#include "host/companion_records.h"

#include <cstring>

namespace vq {

CompanionMessage MakeCompanionSignal(std::int32_t code) {
  CompanionMessage message{};
  message.code = code;
  return message;
}

CompanionMessage MakeCompanionShort(std::int32_t code, std::int16_t value) {
  CompanionMessage message = MakeCompanionSignal(code);
  std::memcpy(message.payload, &value, sizeof value);
  return message;
}

CompanionMessage MakeCompanionDouble(std::int32_t code, double value) {
  CompanionMessage message = MakeCompanionSignal(code);
  std::memcpy(message.payload, &value, sizeof value);
  return message;
}

CompanionMessage MakeCompanionText(std::int32_t code, std::string_view text) {
  CompanionMessage message = MakeCompanionSignal(code);
  const std::size_t length =
      text.size() < kCompanionPayloadBytes ? text.size() : kCompanionPayloadBytes - 1;
  text.copy(reinterpret_cast<char*>(message.payload), length);
  return message;
}

CompanionMessage MakeCompanionWord(std::int32_t code, std::uint32_t value) {
  CompanionMessage message = MakeCompanionSignal(code);
  std::memcpy(message.payload, &value, sizeof value);
  return message;
}

ResolutionPreset SnapBasicResolution(double resolution) {
  if (resolution < 111) return {72, 4};
  if (resolution < 225) return {150, 5};
  return {300, 6};
}

TargetLayout DecodeTargetLayout(std::uint32_t word) {
  return {static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
          static_cast<int>(word >> 16)};
}

}  // namespace vq
