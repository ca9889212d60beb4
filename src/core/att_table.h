// ATTs: the attachment values of every attachment set, a table of signed 16-bit numbers with four
// dimensions (set 0..N, part number, line, position in the line), every dimension counted from 0
// to its upper bound. Reads and writes outside the bounds are refused, never performed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kav {

class ATTTable {
 public:
  // Upper bounds of a freshly dimensioned table: sets 0..n, parts 0..16, lines 0..16, positions 0..16.
  static constexpr int32_t kPartBound = 16, kLineBound = 16, kPositionBound = 16;

  // Re-dimensions to the given upper bounds, all zeros. Refuses (and keeps the table as it was)
  // negative bounds and sizes beyond `maxElements`.
  bool Redim(int32_t bound1, int32_t bound2 = kPartBound, int32_t bound3 = kLineBound,
             int32_t bound4 = kPositionBound, int64_t maxElements = int64_t{1} << 28);

  std::optional<int16_t> Get(int32_t set, int32_t part, int32_t line, int32_t position) const {
    std::optional<size_t> at = Offset(set, part, line, position);
    if (!at) return std::nullopt;
    return values_[*at];
  }
  bool Set(int32_t set, int32_t part, int32_t line, int32_t position, int16_t value) {
    std::optional<size_t> at = Offset(set, part, line, position);
    if (!at) return false;
    values_[*at] = value;
    return true;
  }

  // Upper bound of dimension d (0..3); -1 in the first dimension while the table is empty.
  int32_t Bound(int d) const { return bounds_[d]; }
  bool Empty() const { return values_.empty(); }
  // The elements with dimension 1 varying fastest, then 2, 3 and 4 (the cache file's order).
  const std::vector<int16_t>& Values() const { return values_; }
  std::vector<int16_t>& MutableValues() { return values_; }

 private:
  std::optional<size_t> Offset(int32_t s, int32_t p, int32_t n, int32_t k) const {
    if (values_.empty() || s < 0 || p < 0 || n < 0 || k < 0 || s > bounds_[0] || p > bounds_[1] ||
        n > bounds_[2] || k > bounds_[3])
      return std::nullopt;
    const size_t e0 = static_cast<size_t>(bounds_[0]) + 1, e1 = static_cast<size_t>(bounds_[1]) + 1,
                 e2 = static_cast<size_t>(bounds_[2]) + 1;
    return static_cast<size_t>(s) + e0 * (static_cast<size_t>(p) + e1 * (static_cast<size_t>(n) + e2 * static_cast<size_t>(k)));
  }

  std::array<int32_t, 4> bounds_{-1, kPartBound, kLineBound, kPositionBound};
  std::vector<int16_t> values_;
};

}  // namespace kav
