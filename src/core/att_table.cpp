/*
 * Builds the new table in full before touching the old one, so a refused size changes neither
 * values nor bounds.
 */
#include "core/att_table.h"

#include <new>

namespace kav {

bool ATTTable::Redim(int32_t bound1, int32_t bound2, int32_t bound3, int32_t bound4, int64_t maxElements) {
  if (bound1 < 0 || bound2 < 0 || bound3 < 0 || bound4 < 0) return false;
  // Bounds are inclusive: bound1 = 9 with the defaults gives 10 * 17 * 17 * 17 = 49130 elements.
  const int64_t count = (int64_t{bound1} + 1) * (int64_t{bound2} + 1) * (int64_t{bound3} + 1) * (int64_t{bound4} + 1);
  if (count > maxElements) return false;
  try {
    std::vector<int16_t> fresh(static_cast<size_t>(count), 0);
    values_.swap(fresh);
  } catch (const std::bad_alloc&) {
    return false;
  }
  bounds_ = {bound1, bound2, bound3, bound4};
  return true;
}

}  // namespace kav
