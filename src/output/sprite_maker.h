// The sprite maker: renders the body parts of the current creature one picture at a time, each
// part alone with its own pigment effects and without placement, and saves every picture as a
// Windows bitmap named after the part's sprite file and the image's number ("A04A_005.bmp").
// With "Do not rotate body parts" a visible part makes one picture, its current pose; otherwise
// one picture per image of its sprite file. With "Don't save (preview)" the pictures are only
// drawn, one after the other, on the canvas.
//
// A run works on a snapshot of the part settings taken when it starts, so edits made while it
// runs (it lets pending window events run after every picture) do not reach it; the age and the
// two check boxes are read again for every part or picture and do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "core/app_state.h"
#include "core/services.h"
#include "output/canvas.h"

namespace kav {

// What a run reads from the window as it goes, and the one button it switches.
class SpriteMakerHost {
 public:
  virtual ~SpriteMakerHost() = default;
  // "Do not rotate body parts", read for every part.
  virtual bool DontRotate() = 0;
  // "Don't save (preview)", read at the start and before every save.
  virtual bool NoSave() = 0;
  // The output folder as its box holds it.
  virtual std::string OutputFolder() = 0;
  // The age code of the global settings (0 Baby .. 6 Senile), read for every part.
  virtual int32_t AgeCode() = 0;
  // The tags of the part tree's nodes (each a catalogue index in decimal), in the order the nodes
  // were added to the tree.
  virtual std::vector<std::string> NodeTags() = 0;
  // Enables or disables the sprite maker's "Make" button; the composition's "Make" does nothing
  // while it is disabled.
  virtual void EnableMakeButton(bool enabled) = 0;
};

struct SpriteMakerEnvironment {
  LogSink& log;
  PlatformServices& services;
  ProgressBar& progress;
  // When set, a bitmap that could not be written is told here, with its path and the reason,
  // instead of its log line: the console program reports such failures grouped, with their paths.
  std::function<void(const std::string& path, const std::error_code& error)> saveFailed = {};
};

// What a run did, for callers that report it (the console program).
struct SpriteMakerReport {
  bool Ran = false;     // false when it stopped at once (saving on and no output folder)
  int32_t Total = 0;    // pictures counted in the counting pass
  int32_t Drawn = 0;    // pictures drawn on the canvas
  int32_t Saved = 0;    // bitmap files written
  int32_t Failed = 0;   // pictures that could not be made or written (each logged)
};

// The suffix of image `image`: "_" and the number with at least three digits ("_007", "_1234").
std::string SpriteSuffix(int32_t image);

// One run of the sprite maker over `state` (part settings, catalogue, game folder) on `canvas`.
// A visible part whose sprite file does not exist makes no picture and is not counted; the
// missing file is logged once by the sprite reader. Every failure inside the run is logged at
// level 1 as "MakeSprites: Error #N: description" (a failed save goes to env.saveFailed instead
// when that is set) and the run goes on with the next picture.
// The bitmaps are written whole or not at all, without waiting for the disk.
SpriteMakerReport MakeSprites(const AppState& state, Canvas& canvas, SpriteMakerHost& host,
                              const SpriteMakerEnvironment& env);

}  // namespace kav
