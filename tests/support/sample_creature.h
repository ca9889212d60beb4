// The sample creature as the program sees it after start-up: the generated sample game folder
// (build/sample-game) read the way the program reads a game (breed names, breed detection, every
// attachment file, the shipped drawing order), ready for DrawNorn, and a canvas in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/part_settings.h"
#include "render/composition.h"
#include "support/context_fixture.h"

namespace kavtest {

// A canvas of 32-bit colours that the Automatic size mode re-makes at every composition: the
// extent plus the global offsets (halves rounded to even). Every pixel starts transparent
// (nothing drawn); sizes beyond 4096 or negative are refused.
class MemoryCanvas : public kav::CompositionTarget {
 public:
  static constexpr uint32_t kNothing = 0xFFFFFFFFu;  // no colour of 24 bits

  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override;
  // The picture is refreshed once per part drawn: the pixels set since the last refresh are that
  // part's.
  void Refresh() override {
    pixelsPerRefresh.push_back(drawnPixels - pixelsAtRefresh_);
    pixelsAtRefresh_ = drawnPixels;
  }
  bool PersistentImage() const override { return persistent_; }
  void SetPersistentImage(bool on) override { persistent_ = on; }
  void Erase() override;
  std::optional<kav::ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                              double globalX, double globalY, bool lenient) override;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Drawn(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && pixels_[Index(x, y)] != kNothing;
  }
  uint32_t* Data() { return pixels_.data(); }
  int64_t drawnPixels = 0;                // pixels set since the last sizing, inside the canvas
  std::vector<int64_t> pixelsPerRefresh;  // since the last sizing

 private:
  int64_t pixelsAtRefresh_ = 0;
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + x; }
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
  bool persistent_ = true;
};

// Copies everything in the sample game folder `sample` into the folder `into` (made when missing),
// so that a test has a game folder of its own that no other test running beside it writes to
// (the game-folder test writes a file into "Body Data").
void CopySampleGame(const std::filesystem::path& sample, const std::filesystem::path& into);

// Copies the sample game folder `sample` to `into`, with one point of the adult male breed A
// Body moved far away: its first joint (where the Head hangs) at `distance`, `distance` in every
// view (30000 unless told), so that the creature reaches that many pixels across both ways in
// every pose.
void CopySampleGameWithAFarJoint(const std::filesystem::path& sample, const std::filesystem::path& into,
                                 int distance = 30000);

// Paints every image of the sprite file `file` anew as a rectangle of its own size whose pixels
// all differ in colour (a smooth ramp of some thousand colours, none of them dark): a part with
// more colours than a GIF's table holds.
void PaintWithManyColours(const std::filesystem::path& file);

class SampleCreature {
 public:
  // Reads the game folder `game` as the program's start-up does; every part is breed A, digit 0
  // (an adult male with the default settings). Loaded() tells whether that went without error.
  explicit SampleCreature(const std::filesystem::path& game);
  bool Loaded() const { return loaded_; }

  // One composition of `settings` (every part's record) with `globals` onto the canvas.
  void Compose();
  // The messages logged at level 1 (errors) since the log was last cleared.
  std::vector<std::string> Errors() const;
  // Every part (catalogue entries 0..16) set to the breed letter, digit and pose.
  void SetAll(char breed, int32_t digit, int32_t pose);

  ContextFixture fx;
  kav::PartSettingsTableType settings{};
  kav::GlobalSettings globals;
  kav::RenderTables tables;
  MemoryCanvas canvas;
  FakeProgressBar progress;
  bool useCache = true;

 private:
  bool loaded_ = false;
};

}  // namespace kavtest
