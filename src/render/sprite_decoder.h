// Drawing one image of a sprite file: its rows of runs are walked from the image's data offset,
// each 16-bit pixel of a colour run is decoded and coloured by the part's pigment effects and
// set on the target; transparent runs set nothing, so what lies below shows through.
//
// Run data: each run starts with a 16-bit tag; bit 0 set is a colour run of (tag >> 1) pixels,
// each a 16-bit value; bit 0 clear skips (tag >> 1) pixels. Rows change when the column
// reaches the image's width; the run lengths alone decide where a row ends. A tag of 0 changes
// nothing. The walk ends when the image's Height rows are complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/errors.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "render/c16_reader.h"
#include "render/pigments.h"
#include "render/pixel_target.h"

namespace kav {

// What a walk over an image's runs hears about, one row piece at a time (a run that passes the
// end of a row arrives as several pieces, each within one row).
class RunSink {
 public:
  virtual ~RunSink() = default;
  // `count` colour pixels of `row` from `column` on; `pixels` holds them as 16-bit little-endian
  // values (2 x count bytes). Returning false stops the walk.
  virtual bool ColourRun(int32_t row, int32_t column, const uint8_t* pixels, int32_t count) = 0;
  virtual void TransparentRun(int32_t /*row*/, int32_t /*column*/, int32_t /*count*/) {}
};

enum class RunWalkStatus {
  Complete,        // every row of the image was walked (or the image is empty)
  OutOfBytes,      // the bytes ended before the last row was complete
  EmptyColourRun,  // a colour run of length 0
  Stopped,         // the sink asked to stop
};

struct RunWalkResult {
  RunWalkStatus Status = RunWalkStatus::Complete;
  size_t BytesUsed = 0;  // bytes of the span read
  int32_t Row = 0;       // where the walk stood when it ended
  int32_t Column = 0;
};

// Walks the runs in `runData` (which starts at the image's row 0) of an image of the given size.
// Never reads outside the span; every step consumes at least one tag, so the walk always ends.
// An image whose width or height is not positive is complete at once.
RunWalkResult WalkImageRuns(std::span<const uint8_t> runData, int32_t width, int32_t height, RunSink& sink);

enum class DecodeStatus {
  Complete,
  OutOfBytes,
  EmptyColourRun,
  Overflow,  // a pigment step left the 32-bit range
};

// The error a decoding that did not complete is reported with.
ErrorCode DecodeError(DecodeStatus status);

// Decodes the runs in `runData` and sets the coloured pixels on the target with the image's top
// left pixel at (x, y). The pixels set before a fault stay.
DecodeStatus DecodeImageRuns(std::span<const uint8_t> runData, uint32_t flags, int32_t width, int32_t height,
                             PixelTarget& target, int32_t x, int32_t y, const PigmentList& pigments);
// The same with a colourer that the caller keeps from image to image (the images of one sprite
// file with one pigment list: each pixel value is coloured once for all of them).
DecodeStatus DecodeImageRuns(std::span<const uint8_t> runData, int32_t width, int32_t height, PixelTarget& target,
                             int32_t x, int32_t y, PixelColourer& colourer);

// Draws the image described by `entry` from the whole sprite file held in `fileBytes`, logging
// faults as ShowImageFromDisk does.
void DrawImageFromBytes(std::span<const uint8_t> fileBytes, const SpriteHeader& header, const SpriteIndexEntry& entry,
                        PixelTarget& target, int32_t x, int32_t y, const PigmentList& pigments, LogSink& log);
// The same with a colourer of the file's flags that the caller keeps from image to image.
void DrawImageFromBytes(std::span<const uint8_t> fileBytes, const SpriteIndexEntry& entry, PixelTarget& target,
                        int32_t x, int32_t y, PixelColourer& colourer, LogSink& log);

// Draws the image described by `entry` of the sprite file at `path` (found without regard to
// case) with its top left pixel at (x, y), coloured by the Pigments of `settings`. A missing
// file logs "ShowImageFromDisk: <path> not found!" at level 4; an image with a width or height
// of 0 draws nothing; a damaged image logs "ShowImageFromDisk: Error N:description" at level 1
// and keeps what was drawn up to the fault. A target that keeps a persistent image is
// refreshed afterwards.
void ShowImageFromDisk(const std::string& path, const SpriteHeader& header, const SpriteIndexEntry& entry,
                       PixelTarget& target, int32_t x, int32_t y, const PartSettings& settings, LogSink& log);

}  // namespace kav
