/*
 * Checks a sprite file's bytes front to back and returns the first problem as text. One pass reads
 * the header and the index into records; a second walks each line's runs while `expected` carries
 * the offset where the next line must start. That offset moves only by bytes actually walked, so
 * gaps, overlaps and reordered lines are refused.
 */
#include "strict_c16.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavtest {

namespace {

class Bytes {
 public:
  explicit Bytes(const std::string& bytes) : bytes_(bytes) {}
  // U16 and U32 do not check bounds, so Has must be asked first. Subtracting from the size avoids
  // the overflow that at + n could have: with 10 bytes, Has(8, 4) compares 4 with 2 and is false.
  bool Has(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
  uint32_t U16(size_t at) const {
    return static_cast<uint8_t>(bytes_[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes_[at + 1])) << 8;
  }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  size_t Size() const { return bytes_.size(); }

 private:
  const std::string& bytes_;
};

struct Record {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> lineStarts;
};

}  // namespace

std::string StrictC16Problem(const std::string& text) {
  const Bytes b(text);
  if (!b.Has(0, 6)) return "shorter than the header";
  const uint32_t flags = b.U32(0);
  if ((flags & 2u) == 0) return "flag word " + std::to_string(flags) + " lacks the C16 bit";
  if (flags > 3u) return "flag word " + std::to_string(flags) + " has bits above bit 1";
  const uint32_t count = b.U16(4);
  std::vector<Record> records;
  size_t at = 6;
  for (uint32_t i = 0; i < count; ++i) {
    if (!b.Has(at, 8)) return "record " + std::to_string(i) + " is cut short";
    Record r;
    r.lineStarts.push_back(b.U32(at));
    r.width = b.U16(at + 4);
    r.height = b.U16(at + 6);
    at += 8;
    if (r.width == 0 || r.height == 0 || r.width > 32767 || r.height > 32767)
      return "image " + std::to_string(i) + " has the size " + std::to_string(r.width) + " x " + std::to_string(r.height);
    for (uint32_t line = 1; line < r.height; ++line, at += 4) {
      if (!b.Has(at, 4)) return "record " + std::to_string(i) + " is cut short";
      r.lineStarts.push_back(b.U32(at));
    }
    records.push_back(std::move(r));
  }
  size_t expected = at;  // the first image's data follows the index at once
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    for (size_t line = 0; line < r.lineStarts.size(); ++line) {
      const std::string where = "image " + std::to_string(i) + ", line " + std::to_string(line);
      if (r.lineStarts[line] != expected)
        return where + " starts at " + std::to_string(r.lineStarts[line]) + ", not where the line before ended (" +
               std::to_string(expected) + ")";
      size_t pos = expected;
      uint32_t covered = 0;
      for (;;) {
        if (!b.Has(pos, 2)) return where + " runs past the end of the file";
        const uint32_t tag = b.U16(pos);
        pos += 2;
        if (tag == 0) break;
        // The low bit tells whether pixels follow, the rest is the run's length: tag 11 is 5
        // pixels with 10 bytes of data, tag 10 is 5 pixels with none. Tag 1 has length 0 and is
        // refused.
        const uint32_t n = tag >> 1;
        if (n == 0) return where + " has an empty run";
        covered += n;
        if (covered > r.width) return where + " runs past the width " + std::to_string(r.width);
        if (tag & 1u) {
          if (!b.Has(pos, 2 * static_cast<size_t>(n))) return where + " runs past the end of the file";
          pos += 2 * static_cast<size_t>(n);
        }
      }
      if (covered != r.width)
        return where + " covers " + std::to_string(covered) + " of the width " + std::to_string(r.width);
      expected = pos;
    }
  }
  // With no images `expected` is still 6, so the smallest file that passes has 8 bytes.
  if (!b.Has(expected, 2) || b.U16(expected) != 0) return "no closing 16-bit zero after the last image";
  if (expected + 2 != b.Size()) return std::to_string(b.Size() - expected - 2) + " bytes follow the closing zero";
  return {};
}

}  // namespace kavtest
