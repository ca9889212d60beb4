/*
 * Makes a creature whose every image can be recognised by colour, then composes it with the
 * program's own code and searches the canvas for those colours. The constructor prepares the state
 * and installs a standard breed; tests may add breeds, change settings or the order, call Compose
 * and then ask where a marker lies or whether a fill shows. Files and colours go by part number,
 * while settings and drawing orders go by catalogue index, so the queries convert through
 * FilePart.
 */
#include "support/creature_fixture.h"

#include <stdexcept>
#include <string>

#include "core/catalogue.h"
#include "core/numbers.h"
#include "core/platform_paths.h"
#include "core/sprite_names.h"
#include "gamedata/att_files.h"
#include "support/att_fixtures.h"
#include "support/c16_builder.h"

namespace kavtest {

namespace {

constexpr int32_t kMaxTestCanvas = 4096;

// Green repeats after 64 images, so blue carries the rest: image 70 at shade 1 has green 24 and
// blue 8 + 32 = 40. With images below 256 and shades 0..3 the result stays at or below 120, which
// leaves the upper half, from 128, to the markers.
int Blue(int32_t image, int shade) { return 8 * (image / 64) + 32 * shade; }

}  // namespace

uint32_t FillColour(int32_t p, int32_t image, int shade) {
  return kav::ColourValue(8 * (p + 1), 4 * (image % 64), Blue(image, shade));
}

uint32_t MarkerColour(int32_t p, int32_t image, int shade) {
  return kav::ColourValue(8 * (p + 1), 4 * (image % 64), Blue(image, shade) + 128);
}

CreatureShape StandardCreature(int scale) {
  struct Base {
    int w, h, images;
    std::vector<int> line;
  };
  // By part number a..q.
  const Base base[kav::kPartCount] = {
      {8, 6, 194, {4, 6, 0, 0, 0, 1, 8, 1, 4, 0}},             // a Head: 16 + 32 x 5 face frames on top of the poses
      {12, 10, 65, {6, 0, 3, 10, 9, 10, 1, 3, 11, 3, 12, 7}},  // b Body: 48 pregnancy frames
      {3, 5, 17, {1, 0, 1, 5}},                                // c Left thigh
      {3, 4, 17, {1, 0, 1, 4}},                                // d Left shin
      {4, 2, 17, {1, 0}},                                      // e Left foot
      {3, 5, 17, {1, 0, 1, 5}},                                // f Right thigh
      {3, 4, 17, {1, 0, 1, 4}},                                // g Right shin
      {4, 2, 17, {1, 0}},                                      // h Right foot
      {2, 4, 17, {1, 0, 1, 4}},                                // i Left humerus
      {2, 3, 17, {1, 0}},                                      // j Left radius
      {2, 4, 17, {1, 0, 1, 4}},                                // k Right humerus
      {2, 3, 17, {1, 0}},                                      // l Right radius
      {4, 2, 17, {0, 1, 4, 1}},                                // m Tail root
      {3, 2, 17, {0, 1}},                                      // n Tail tip
      {2, 3, 17, {1, 3}},                                      // o Left ear
      {2, 3, 17, {1, 3}},                                      // p Right ear
      {6, 2, 49, {3, 2}},                                      // q Hair: 16 x 2 hair frames
  };
  CreatureShape shape;
  for (int p = 0; p < kav::kPartCount; ++p) {
    PartShape& part = shape.Parts[p];
    part.Width = static_cast<int16_t>(base[p].w * scale);
    part.Height = static_cast<int16_t>(base[p].h * scale);
    part.Images = base[p].images;
    std::vector<int> line = base[p].line;
    // Only sizes and coordinates scale; the image counts stay the same.
    for (int& v : line) v *= scale;
    part.Lines.assign(17, line);
  }
  return shape;
}

std::optional<kav::ErrorCode> TestCanvas::ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                       double globalX, double globalY, bool lenientMode) {
  // The arguments are recorded before any check, so a test can see them even when the size is
  // refused.
  ++sizings;
  extent = {left, top, right, bottom};
  offsetX = globalX;
  offsetY = globalY;
  lenient = lenientMode;
  double width = fixedWidth, height = fixedHeight;
  if (mode == Mode::Automatic) {
    // Working in double avoids integer overflow for extreme extents and lets the limits be checked
    // before the cast. An extent of 0 to 19 with offset 0.5 gives 19.5, rounded to 20; 18.5 would
    // give 18.
    width = kav::RoundHalfEven(static_cast<double>(right) - left + globalX);
    height = kav::RoundHalfEven(static_cast<double>(bottom) - top + globalY);
  }
  if (width < 0 || height < 0) return kav::ErrorCode::InvalidProcedureCall;
  // A side of exactly 4096 passes, and so does zero. A refused size leaves the previous grid in
  // place.
  if (width > kMaxTestCanvas || height > kMaxTestCanvas) return kav::ErrorCode::OutOfMemory;
  grid = PixelGrid(static_cast<int32_t>(width), static_cast<int32_t>(height));
  return std::nullopt;
}

std::optional<Point> TestCanvas::Find(uint32_t colour) const {
  for (int32_t y = 0; y < grid.Height(); ++y)
    for (int32_t x = 0; x < grid.Width(); ++x)
      if (grid.At(x, y) == colour) return Point{x, y};
  return std::nullopt;
}

CreatureFixture::CreatureFixture() : game(dir.path() / "Creatures 3") {
  kav::InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  state.C3Dir = game.Root().string();
  state.ImagesSubdir = kav::ImagesSubdirText();
  state.BodyDataSubdir = kav::BodyDataSubdirText();
  kav::FillATTIndex(state.ATTIndex, -1);
  // The bound is the last index, so sets 0 to 7 exist. The standard breed takes set 0, leaving
  // room for seven more AddBreed calls.
  if (!state.ATTs.Redim(7)) throw std::runtime_error("cannot size the attachment table");
  kav::ResetRenderTables(tables);
  // This comes last because loading the attachments needs the index and the table set up above.
  AddBreed('A', 0, 4, StandardCreature());
}

void CreatureFixture::WriteSprites(GameFolderBuilder& where, char breed, int digit, int age,
                                   const CreatureShape& shape) {
  for (int p = 0; p < kav::kPartCount; ++p) {
    const PartShape& part = shape.Parts[p];
    C16Builder builder(true);
    for (int32_t i = 0; i < part.Images; ++i) {
      // Red is in the low byte of a colour value, then green, then blue, hence the shifts below.
      const uint32_t f = FillColour(p, i, shape.Shade), m = MarkerColour(p, i, shape.Shade);
      const PixelCell fillCell = Pixel565(f & 0xFF, (f >> 8) & 0xFF, (f >> 16) & 0xFF);
      const PixelCell markerCell = Pixel565(m & 0xFF, (m >> 8) & 0xFF, (m >> 16) & 0xFF);
      PixelRows rows(static_cast<size_t>(part.Height),
                     std::vector<PixelCell>(static_cast<size_t>(part.Width), fillCell));
      // A part with no width or height has no pixel to mark.
      if (!rows.empty() && !rows[0].empty()) rows[0][0] = markerCell;
      builder.AddImage(rows);
    }
    std::string name = kav::SpriteBaseName(p, age, breed - 'A', digit) + ".c16";
    where.AddSprite(name, builder.Bytes());
  }
}

void CreatureFixture::AddBreed(char breed, int digit, int age, const CreatureShape& shape) {
  WriteSprites(game, breed, digit, age, shape);
  // A log of its own keeps loading messages out of the one tests inspect.
  RecordingLog loadLog;
  // All parts of the breed share this one set number.
  const int32_t set = nextSet++;
  for (int p = 0; p < kav::kPartCount; ++p) {
    std::string name = kav::SpriteBaseName(p, age, breed - 'A', digit) + ".att";
    std::filesystem::path file = game.AddAttachment(name, AttachmentText(shape.Parts[p].Lines));
    if (!kav::NewLoadATT(file.string(), p, age, digit, breed - 'A', set, state, loadLog))
      throw std::runtime_error("cannot read " + file.string());
  }
}

void CreatureFixture::SetOrder(int view, std::initializer_list<int> order) {
  // Slots hold -1 when empty, so nothing of the earlier order remains. The new order must fit the
  // view's slots.
  state.ZOrderTable[view].fill(-1);
  int slot = 0;
  for (int part : order) state.ZOrderTable[view][slot++] = part;
}

std::vector<int> CreatureFixture::UncoveredOrder() {
  using namespace parts;
  // Later parts lie on top. The Left ear reaches the Head's marker at (2,-6), so the Head follows
  // it; the Body spans the humeri's and radii's corners, so it goes first.
  return {Body,     LeftEar,  RightEar,  Hair,       Head,        LeftThigh, RightThigh, LeftHumerus, RightHumerus,
          TailRoot, LeftShin, RightShin, LeftRadius, RightRadius, LeftFoot,  RightFoot,  TailTip};
}

void CreatureFixture::Compose() {
  // The callbacks read the fixture's fields each time they are called, so a change made while
  // events are processed is seen by the next call.
  kav::CompositionEnvironment env{log, services, progress, [this] { return globals; }, [this] { return useCache; }};
  kav::DrawNorn(state.PartSettingsTable, state, tables, canvas, env);
}

std::optional<Point> CreatureFixture::MarkerOf(int part, int32_t image, int shade) const {
  return canvas.Find(MarkerColour(FilePart(part), image, shade));
}

bool CreatureFixture::Shows(int part, int32_t image, int shade) const {
  // A 1x1 image holds only its marker, so this finds nothing for it.
  return canvas.Find(FillColour(FilePart(part), image, shade)).has_value();
}

}  // namespace kavtest
