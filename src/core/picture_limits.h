// The largest picture the program makes in memory. A sprite image, the canvas and a background
// picture are each refused beyond it, so that no file (and no number typed) can make the program
// allocate without bound: no side beyond 32767 pixels and at most 256 MiB of 32-bit pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "core/errors.h"

namespace kav {

inline constexpr int64_t kMaxPictureSide = 32767;
inline constexpr int64_t kMaxPictureBytes = int64_t{256} * 1024 * 1024;

// Whether a picture of width x height 32-bit pixels stays within the limit. A side below 1 makes
// no pixels and is not the limit's concern.
bool PictureWithinLimit(int64_t width, int64_t height);

// Why a picture of that size cannot be made: a negative side is an invalid call (error 5), a
// picture beyond the limit reads as "Out of memory" (error 7). Nothing when it can be made.
std::optional<ErrorCode> PictureSizeFault(int64_t width, int64_t height);

}  // namespace kav
