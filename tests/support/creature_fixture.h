// A hand-made creature for composition tests and benchmarks: a game folder on the real disk whose
// sprite files hold solid rectangles (one colour per part and image, the top left pixel a marker
// colour of its own) and whose attachment files put every joint at a known place, the program
// state loaded with those attachment files, and a canvas that sizes itself by the size modes.
//
// The standard creature (scale 1), by part number: image size and attachment line (x, y pairs).
//   a Head 8x6  (4,6) (0,0) (0,1) (8,1) (4,0)    point 0 the neck; points 2, 3, 4 ears and hair
//   b Body 12x10 (6,0) (3,10) (9,10) (1,3) (11,3) (12,7)   head, thighs, humeri, tail root
//   c/f thighs 3x5 (1,0) (1,5)     d/g shins 3x4 (1,0) (1,4)     e/h feet 4x2 (1,0)
//   i/k humeri 2x4 (1,0) (1,4)     j/l radii 2x3 (1,0)
//   m tail root 4x2 (0,1) (4,1)    n tail tip 3x2 (0,1)
//   o/p ears 2x3 (1,3)             q hair 6x2 (3,2)
// Its parts' top left corners in the layout pass (the Body at 0, 0):
//   Body (0,0)  Head (2,-6)  Left/Right thigh (2,10)/(8,10)  Left/Right humerus (0,3)/(10,3)
//   Tail root (12,6)  Left/Right shin (2,15)/(8,15)  Left/Right radius (0,7)/(10,7)
//   Left/Right foot (2,19)/(8,19)  Tail tip (16,6)  Left/Right ear (1,-8)/(9,-8)  Hair (3,-8)
// so all 17 parts reach from (0,-8) to (19,21), and the 14 of the default order from (0,-6).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "core/part_settings.h"
#include "render/composition.h"
#include "support/fakes.h"
#include "support/game_folder_builder.h"
#include "support/pixel_grid.h"
#include "support/temp_dir.h"

namespace kavtest {

// Catalogue indexes of the parts.
namespace parts {
constexpr int Body = 0, Head = 1, LeftThigh = 2, RightThigh = 3, LeftHumerus = 4, RightHumerus = 5, TailRoot = 6,
              LeftShin = 7, RightShin = 8, LeftRadius = 9, RightRadius = 10, LeftFoot = 11, RightFoot = 12,
              TailTip = 13, LeftEar = 14, RightEar = 15, Hair = 16;
}  // namespace parts

// Colours of image `image` of part number `p` (shade 0..3 tells breeds apart): the image's top left
// pixel has the marker colour, every other pixel the fill colour. All of them differ, and 5-6-5
// pixels hold them exactly.
uint32_t FillColour(int32_t p, int32_t image, int shade = 0);
uint32_t MarkerColour(int32_t p, int32_t image, int shade = 0);

struct PartShape {
  int16_t Width = 0;
  int16_t Height = 0;
  int32_t Images = 17;                  // images in the sprite file
  std::vector<std::vector<int>> Lines;  // the attachment line of each pose
};

struct CreatureShape {
  std::array<PartShape, kav::kPartCount> Parts;  // by part number
  int Shade = 0;
};

// The standard creature above, every size and coordinate multiplied by `scale`; 17 attachment
// lines (poses 0..16), all alike. The Head's file has the images of every face and closed eyes,
// the Body's those of every pregnancy, the Hair's those of every hair state.
CreatureShape StandardCreature(int scale = 1);

struct Point {
  int32_t x, y;
  bool operator==(const Point&) const = default;
};

// The canvas of a composition: a grid of pixels that the size mode re-makes (empty) at each
// composition. Automatic: the extent plus the global offsets, rounded halves to even; Background
// and Custom: the fixed size. Sizes that are negative (error 5) or beyond 4096 (error 7) are
// refused.
class TestCanvas : public kav::CompositionTarget {
 public:
  enum class Mode { Automatic, Background, Custom };

  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { grid.SetPixel(x, y, colour); }
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override {
    grid.SetPixels(x, y, colours, count);
  }
  void Refresh() override { grid.Refresh(); }
  bool PersistentImage() const override { return grid.PersistentImage(); }
  void SetPersistentImage(bool on) override { grid.SetPersistentImage(on); }
  void Erase() override { grid = PixelGrid(grid.Width(), grid.Height()); }
  std::optional<kav::ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                              double globalX, double globalY, bool lenient) override;

  std::optional<uint32_t> At(int32_t x, int32_t y) const { return grid.At(x, y); }
  // Where a colour is on the canvas (its first place, row by row).
  std::optional<Point> Find(uint32_t colour) const;
  int32_t Width() const { return grid.Width(); }
  int32_t Height() const { return grid.Height(); }

  Mode mode = Mode::Automatic;
  int32_t fixedWidth = 0, fixedHeight = 0;  // the Background and Custom sizes
  PixelGrid grid{1, 1};
  // What the last size mode call was given.
  int sizings = 0;
  std::array<int32_t, 4> extent{};  // left, top, right, bottom
  double offsetX = 0, offsetY = 0;
  bool lenient = false;
};

class CreatureFixture {
 public:
  // The catalogue, default part settings and drawing order, an empty attachment index with room
  // for 8 sets, and the standard creature installed as breed A, digit 0, age 4.
  CreatureFixture();

  // Writes the sprite files of a breed (letter, digit, age) in the given shape into a game folder.
  static void WriteSprites(GameFolderBuilder& game, char breed, int digit, int age, const CreatureShape& shape);
  // Writes the sprite and attachment files of a breed into the fixture's game folder and reads its
  // attachment files into the next attachment set (for that age and the older ones).
  void AddBreed(char breed, int digit, int age, const CreatureShape& shape);

  // Fills the slots of a view with the given catalogue indexes from slot 0 on; the rest empty.
  void SetOrder(int view, std::initializer_list<int> order);
  // An order of all 17 parts in which no part covers another's marker.
  static std::vector<int> UncoveredOrder();

  // One composition of state.PartSettingsTable with the fixture's globals and cache option.
  void Compose();
  kav::PartSettings& Settings(int part) { return state.PartSettingsTable[part]; }
  // Where the marker of image `image` of a part (catalogue index) is on the canvas.
  std::optional<Point> MarkerOf(int part, int32_t image = 0, int shade = 0) const;
  // Whether the fill colour of that image shows anywhere on the canvas.
  bool Shows(int part, int32_t image = 0, int shade = 0) const;
  int32_t FilePart(int part) const { return state.BodyParts[part].FilePart; }

  TempDir dir;
  GameFolderBuilder game;
  kav::AppState state;
  kav::RenderTables tables;
  RecordingLog log;
  FakeServices services;
  FakeProgressBar progress;
  TestCanvas canvas;
  kav::GlobalSettings globals;
  bool useCache = false;
  int32_t nextSet = 0;
};

}  // namespace kavtest
