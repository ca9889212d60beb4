// What a sprite file's header and index tell without its pixels: the pixel format, the number of
// images, each image's size, and whether the file is long enough for what its index promises.
// Only the start of the file is read (the header and the index records), so that a whole game
// folder of sprite files can be looked over in a moment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace kav {

struct SpriteImageSize {
  int16_t Width = 0;
  int16_t Height = 0;
  bool operator==(const SpriteImageSize&) const = default;
};

struct SpriteSizes {
  uint32_t Flags = 0;      // bit 0 set: 5-6-5 pixels, clear: 5-5-5
  int32_t ImageCount = 0;  // as the header says (0 when the file ends before it)
  std::vector<SpriteImageSize> Images;  // the images whose records were read whole, in order
  uint64_t FileSize = 0;
  // Empty for a sound file; else what is wrong, in words: the file ends inside its header or its
  // index, the count is negative, an image is larger than any picture, or an image's rows start
  // past the end of the file.
  std::string Damage;
};

// Reads what the index says from the first bytes of a file of `fileSize` bytes. `head` may hold
// fewer bytes than the index needs: `needMore` then tells how many bytes from the start would do,
// and the sizes read so far stand (used to read a file in growing stretches). Never reads outside
// `head`.
SpriteSizes SpriteSizesFromBytes(std::span<const uint8_t> head, uint64_t fileSize, uint64_t* needMore = nullptr);

// Reads the header and index of the sprite file `file` (the path as it is on disk). Nothing, with
// the reason in `error`, when the file cannot be read or is no regular file.
std::optional<SpriteSizes> ReadSpriteSizes(const std::filesystem::path& file, std::error_code& error);

}  // namespace kav
