// The image cache: for each of the 17 body parts (by the game's part number) the last image drawn
// for it, already decoded and coloured, kept in memory as a run list together with the settings it
// was made for. A composition whose part is unchanged draws it from memory without opening the
// sprite file; otherwise the part is decoded again into its record first.
//
// Run list: the image's runs as the sprite file stores them, every colour pixel replaced by its
// final colour value. A run starts with its 16-bit tag widened with its sign (bit 0: colour run,
// bits 1..15: length n); a colour run's tag is followed by its n colour values, a transparent run
// has nothing more. The list has one element per byte of the image's run data plus one, all 0
// before decoding, so what follows the last run reads as empty transparent runs and the last
// element is never a tag. A part without its sprite file gets the list {0}: it draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/part_settings.h"
#include "core/services.h"
#include "render/c16_reader.h"
#include "render/pixel_target.h"

namespace kav {

struct CachedImage {
  std::vector<int32_t> Runs{0};
  // The key: what the runs were made for.
  int32_t Pose = 0;
  int32_t SpeciesGender = 0;
  std::string Breed;
  std::string Signature;  // the pigment list's signature
  int32_t Age = 0;
  int16_t EyesClosed = 0;  // 0 or 1
  int32_t Face = 0;
  int32_t Hair = 0;
  double Pregnancy = 0;
  std::string Path;  // the sprite file the runs came from
};

// Decodes image `entry` of the sprite file at `path` (found without regard to case) into
// `record.Runs`, coloured by the Pigments of `settings`. Every row of the image is decoded; the
// image's run data ends where its last row is complete. The key fields are left alone.
// A missing file logs "PreloadImage: <path> not found!" at level 4 and leaves Runs {0}. A damaged
// image logs "PreloadImage: Error N:description" at level 1 and keeps the runs decoded up to the
// fault (the rest of the list is 0).
void PreloadImage(const std::string& path, const SpriteHeader& header, const SpriteIndexEntry& entry,
                  const PartSettings& settings, CachedImage& record, LogSink& log);

// Draws `record.Runs` onto the target with the image's top left pixel at (x, y), one span per row
// piece, until the entry's Height rows are complete (the empty runs behind them are not walked).
// An image whose width or height is not positive draws nothing. A colour run that claims more
// values than the list holds draws those it has and logs
// "DrawImage: Error 9:Subscript out of range". The target is refreshed afterwards, always.
void DrawImage(PixelTarget& target, int32_t x, int32_t y, const CachedImage& record, const SpriteIndexEntry& entry,
               LogSink& log);

// Whether the record was made for these settings: pose, species and gender, breed, signature, the
// age, eyes, face, hair and pregnancy, and the sprite file's path, all equal.
bool ImageCacheHit(const CachedImage& record, const std::string& path, const PartSettings& settings,
                   const GlobalSettings& globals);

// The cache's lookup for one part of a composition's draw pass, image `imageNumber` of the part's
// sprite file drawn with its top left pixel at (x, y). With the cache off the image is drawn
// straight from the file (ShowImageFromDisk) and the record is not touched. With it on, a record
// made for other settings is decoded again (PreloadImage) and given the new key, even when the
// decoding failed; then the record is drawn (DrawImage).
// False, with nothing drawn and nothing changed, when the index has no image of that number.
bool ImageCacheLookup(CachedImage& record, bool useCache, const std::string& path, const SpriteHeader& header,
                      const SpriteIndex& index, int64_t imageNumber, const PartSettings& settings,
                      const GlobalSettings& globals, PixelTarget& target, int32_t x, int32_t y, LogSink& log);

}  // namespace kav
