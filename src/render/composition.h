// The composition of a whole creature, DrawNorn: two passes over the drawing order of the Body's
// view. The layout pass ("ITER_RANGE") places every part on its parent's attachment point, reads
// the sprite index of every visible part whose file or age changed, and measures how far the
// creature reaches; the draw pass ("ITER_DRAW") sizes the canvas, places every part again shifted
// so that the creature starts at the global offset, and draws each visible part through the image
// cache or straight from its sprite file, later slots covering earlier ones.
//
// Also the tables the composition keeps between runs, by the game's part number: the sprite file
// headers and indexes it read, and the image cache.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/errors.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "render/c16_reader.h"
#include "render/image_cache.h"
#include "render/pixel_target.h"

namespace kav {

struct SpriteFileEntry {
  SpriteIndex Index;       // the index of the sprite file last read for the part
  std::string LoadedPath;  // the path it was read from; empty at start
  int32_t LoadedAge = 0;   // the age it was read for
};

struct RenderTables {
  std::array<SpriteHeader, kPartCount> SpriteHeaders{};
  std::array<SpriteFileEntry, kPartCount> SpriteFiles{};
  std::array<CachedImage, kPartCount> ImageCache{};
};

// The start-up state: zero headers; each Index one all-zero entry whose RowOffsets holds one
// element, no loaded path, age 0; every cached image Runs {0} with a zero key and empty texts.
void ResetRenderTables(RenderTables& tables);

// Empties the cache: every record Runs {0}, Breed "", SpeciesGender -1 and Pose -1 (so that it
// misses), no path; every sprite file entry LoadedPath "" and an Index of one zero entry.
void FlushImageCache(RenderTables& tables);

// The memory the cache holds, in bytes: per part 4 x the highest index of its run list, and for
// every entry of its sprite index 12 plus the highest index of the entry's RowOffsets. An array
// without elements adds nothing. 17 x 12 = 204 after a flush.
int64_t ImageCacheSize(const RenderTables& tables);

// The size as the options window shows it: bytes / 1024 with two decimals and "Kb" ("0.20Kb").
std::string ImageCacheSizeText(int64_t bytes);

// The canvas as the composition sees it.
class CompositionTarget : public PixelTarget {
 public:
  // Removes everything drawn, leaving the background.
  virtual void Erase() = 0;
  // The size-mode rule for the extent (left, top, right, bottom) and the global offsets, in its
  // three steps: the canvas's size, its tool tip, the scroll maxima. Only the first can fail: a
  // negative size is an invalid call (5), a picture beyond the program's limit
  // (core/picture_limits.h) "Out of memory" (7). Lenient, a failed size is skipped and the tool
  // tip and maxima are still set; strict, it ends the rule there. Gives the error, if any.
  virtual std::optional<ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                 double globalX, double globalY, bool lenient) = 0;
  // False for a target that only measures: the composition then lays out and places every part
  // as always, but decodes and draws no image.
  virtual bool WantsPixels() const { return true; }
};

struct CompositionEnvironment {
  LogSink& log;
  PlatformServices& services;
  ProgressBar& progress;
  std::function<GlobalSettings()> readGlobals;  // read at each use, as the controls are
  std::function<bool()> useCache;               // read again for every part
};

// Composes the creature of `settings` on the canvas: the view is the Body's pose, the drawing
// order state.ZOrderTable, the attachment data state.ATTIndex and state.ATTs, the sprite files
// those of state.C3Dir + state.ImagesSubdir. Logs "DrawNorn: Drawing", the two iterations and
// "DrawNorn: Done." at level 3; advances the progress bar once per occupied slot in each pass
// (the draw pass sets its value to 0 and its maximum to the last occupied slot, at least 1) and
// lets pending events run after each.
//
// Errors (a breed, digit and age without an attachment set, an attachment line or image outside
// the tables, a view outside the drawing order, a canvas size that cannot be set, negative or
// beyond the picture limit): the composition starts strict, where an error logs
// "DrawNorn: Error N:description" at level 1 and ends it, what was drawn staying. A visible part
// switches to lenient once it is placed; there a failing step is skipped and every value keeps
// what it held. The draw pass turns strict again after each part it draws.
//
// `layout`, when given, receives where the draw pass put the creature on the canvas.
struct CompositionLayout;
void DrawNorn(const PartSettingsTableType& settings, const AppState& state, RenderTables& tables,
              CompositionTarget& canvas, const CompositionEnvironment& env, CompositionLayout* layout = nullptr);

// Where a composition placed the creature on the canvas, as its draw pass left it: the Body's
// origin (its top left corner) and point 1 of every part, by the game's part number (the feet's
// point 1 is where they touch the ground). A walk is laid out from these.
struct CompositionLayout {
  bool BodyPlaced = false;  // the draw pass placed the Body
  int32_t BodyX = 0;
  int32_t BodyY = 0;
  std::array<std::array<int32_t, 2>, kPartCount> Point1{};
};

}  // namespace kav
