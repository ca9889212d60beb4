#include "editor/column_widths.h"

#include <algorithm>
#include <numeric>

namespace kav {

std::vector<int> FitColumnWidths(const std::vector<int>& wanted, int room, int smallest) {
  std::vector<int> widths(wanted.size());
  // Columns from the narrowest up: each takes what it wants while that is no more than an even
  // share of what is left; from the first that wants more, all share the rest evenly.
  std::vector<size_t> order(wanted.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&wanted](size_t a, size_t b) { return wanted[a] < wanted[b]; });
  int left = room;
  for (size_t i = 0; i < order.size(); ++i) {
    const int want = std::max(wanted[order[i]], 0);
    const int columns = static_cast<int>(order.size() - i);
    const int share = std::max(left, 0) / columns;
    if (want <= share) {
      widths[order[i]] = want;
      left -= want;
      continue;
    }
    // The remaining columns all want more than an even share: each gets the share (the first
    // ones the odd pixels), never less than the smallest width or than fits its content.
    int odd = std::max(left, 0) % columns;
    for (size_t j = i; j < order.size(); ++j) {
      const int even = share + (odd > 0 ? 1 : 0);
      if (odd > 0) --odd;
      widths[order[j]] = std::max(even, std::min(smallest, wanted[order[j]]));
    }
    break;
  }
  return widths;
}

}  // namespace kav
