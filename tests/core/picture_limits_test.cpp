// The picture limit: no side beyond 32767 pixels and at most 256 MiB of 32-bit pixels.
#include "core/picture_limits.h"

#include <gtest/gtest.h>

#include <climits>

namespace kav {
namespace {

TEST(PictureLimitTest, SidesAndBytesAtAndBeyondTheLimit) {
  struct Case {
    int64_t width, height;
    std::optional<ErrorCode> fault;
  };
  const Case cases[] = {
      {1, 1, std::nullopt},
      {0, 0, std::nullopt},
      {0, 40000, ErrorCode::OutOfMemory},  // no pixels, but a side beyond 32767
      {8192, 8192, std::nullopt},          // exactly 256 MiB
      {8193, 8192, ErrorCode::OutOfMemory},
      {32767, 2048, std::nullopt},
      {32767, 2049, ErrorCode::OutOfMemory},
      {32767, 1, std::nullopt},
      {32768, 1, ErrorCode::OutOfMemory},
      {1, 32768, ErrorCode::OutOfMemory},
      {32767, 32767, ErrorCode::OutOfMemory},
      {INT64_MAX, INT64_MAX, ErrorCode::OutOfMemory},
      {-1, 5, ErrorCode::InvalidProcedureCall},
      {5, -1, ErrorCode::InvalidProcedureCall},
      {-1, 40000, ErrorCode::InvalidProcedureCall},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureSizeFault(c.width, c.height), c.fault) << c.width << "x" << c.height;
    if (c.width >= 0 && c.height >= 0) {
      EXPECT_EQ(PictureWithinLimit(c.width, c.height), !c.fault.has_value()) << c.width << "x" << c.height;
    }
  }
}

}  // namespace
}  // namespace kav
