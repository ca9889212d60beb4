// The widths of a list's columns in a list of fixed width: each column as wide as its content
// wants when they all fit; otherwise the narrow columns keep what they want and the wide ones share
// what is left, so that only the longest texts are cut.
#pragma once

#include <vector>

namespace kav {

// `wanted` holds each column's content width, `room` the list's inner width, `smallest` the
// narrowest a column may get (a column that wants less gets what it wants). All in pixels.
std::vector<int> FitColumnWidths(const std::vector<int>& wanted, int room, int smallest);

}  // namespace kav
