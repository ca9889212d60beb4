#include "core/picture_limits.h"

namespace kav {

bool PictureWithinLimit(int64_t width, int64_t height) {
  if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
  if (width <= 0 || height <= 0) return true;
  // Both sides are at most 32767 here, so the product fits easily.
  return width * height * 4 <= kMaxPictureBytes;
}

std::optional<ErrorCode> PictureSizeFault(int64_t width, int64_t height) {
  if (width < 0 || height < 0) return ErrorCode::InvalidProcedureCall;
  if (!PictureWithinLimit(width, height)) return ErrorCode::OutOfMemory;
  return std::nullopt;
}

}  // namespace kav
