// Reading little-endian numbers and length-prefixed strings out of outside bytes, each read
// checked against what is left: a read past the end reads nothing and says so, and the cursor
// stays where it was. Shared by the readers of exported creatures (tag blocks, the history).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kav {

class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  size_t Offset() const { return at_; }
  size_t Remaining() const { return bytes_.size() - at_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

  std::optional<uint32_t> U32() {
    if (Remaining() < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes_[at_ + static_cast<size_t>(i)]);
    at_ += 4;
    return value;
  }
  std::optional<int32_t> S32() {
    const std::optional<uint32_t> value = U32();
    if (!value) return std::nullopt;
    return static_cast<int32_t>(*value);
  }
  std::optional<uint16_t> U16() {
    if (Remaining() < 2) return std::nullopt;
    const auto value = static_cast<uint16_t>(static_cast<uint8_t>(bytes_[at_]) | (static_cast<uint8_t>(bytes_[at_ + 1]) << 8));
    at_ += 2;
    return value;
  }
  // `count` bytes as they stand.
  std::optional<std::string_view> Bytes(size_t count) {
    if (Remaining() < count) return std::nullopt;
    const std::string_view bytes = bytes_.substr(at_, count);
    at_ += count;
    return bytes;
  }
  // A string as the game stores it: a u32 byte count, then the bytes (no terminator). A count
  // above what is left reads nothing.
  std::optional<std::string_view> String() {
    const size_t start = at_;
    const std::optional<uint32_t> length = U32();
    if (!length || *length > Remaining()) {
      at_ = start;
      return std::nullopt;
    }
    return Bytes(*length);
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace kav
