/*
 * Builds a ready-to-draw creature from a game folder and catches its drawing in memory, where
 * tests can count and inspect pixels. The constructor fills the fixture's shared state in order:
 * shipped data files, folder names, breed lists, then attachment data. After that a test changes
 * `settings` or `globals` and calls Compose, which draws onto `canvas`. The free functions prepare
 * folders and sprite files on disk, so they must run before whatever reads them.
 */
#include "support/sample_creature.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "core/app_state.h"
#include "core/platform_paths.h"
#include "datafiles/breed_names_file.h"
#include "datafiles/zorder_file.h"
#include "gamedata/att_files.h"
#include "gamedata/breeds.h"
#include "render/c16_reader.h"
#include "support/c16_builder.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kavtest {

void MemoryCanvas::SetPixel(int32_t x, int32_t y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[Index(x, y)] = colour;
  ++drawnPixels;
}

void MemoryCanvas::SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) {
  if (y < 0 || y >= height_ || count <= 0) return;
  // Clips the run to the row; `from` and `to` are indexes into `colours`, not columns. With a
  // width of 10, x = -3 and count = 8 they become 3 and 8, so five colours land in columns 0 to 4.
  // The 64-bit sums keep a far-off x from overflowing.
  const int64_t from = std::max<int64_t>(0, -int64_t{x}), to = std::min<int64_t>(count, int64_t{width_} - x);
  if (from >= to) return;
  std::copy(colours + from, colours + to, pixels_.begin() + static_cast<std::ptrdiff_t>(Index(0, y) + x + from));
  drawnPixels += to - from;
}

void MemoryCanvas::Erase() { std::fill(pixels_.begin(), pixels_.end(), kNothing); }

std::optional<kav::ErrorCode> MemoryCanvas::ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                         double globalX, double globalY, bool) {
  const double w = std::nearbyint(static_cast<double>(right) - left + globalX);
  const double h = std::nearbyint(static_cast<double>(bottom) - top + globalY);
  // The negated test refuses a NaN size too. A refusal returns before anything changes, so the old
  // picture and counters stay.
  if (!(w >= 0 && h >= 0)) return kav::ErrorCode::InvalidProcedureCall;
  if (w > 4096 || h > 4096) return kav::ErrorCode::OutOfMemory;
  width_ = static_cast<int32_t>(w);
  height_ = static_cast<int32_t>(h);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), kNothing);
  drawnPixels = 0;
  pixelsAtRefresh_ = 0;
  pixelsPerRefresh.clear();
  return std::nullopt;
}

void CopySampleGame(const std::filesystem::path& sample, const std::filesystem::path& into) {
  if (!std::filesystem::is_directory(sample / "Body Data")) throw std::runtime_error("no sample game in " + sample.string());
  std::filesystem::create_directories(into);
  // Without an overwrite option the copy throws on a file that is already there, so `into` must
  // not hold an earlier copy.
  std::filesystem::copy(sample, into, std::filesystem::copy_options::recursive);
}

void CopySampleGameWithAFarJoint(const std::filesystem::path& sample, const std::filesystem::path& into,
                                 int distance) {
  CopySampleGame(sample, into);
  const std::filesystem::path body = into / "Body Data" / "b04a.att";
  const std::string text = ReadWholeFile(body);
  std::string lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::istringstream numbers(text.substr(start, end - start));
    std::vector<std::string> values(std::istream_iterator<std::string>{numbers}, {});
    if (values.size() < 4) throw std::runtime_error("no first joint in " + body.string());
    // The third and fourth numbers of a line place the first joint: "10 20 30 40 50" becomes "10
    // 20 30000 30000 50" with the default distance.
    values[2] = values[3] = std::to_string(distance);
    std::string line;
    for (const std::string& value : values) line += (line.empty() ? "" : " ") + value;
    lines += line + "\r\n";
    start = end + 2;
  }
  std::ofstream(body, std::ios::binary | std::ios::trunc) << lines;
}

void PaintWithManyColours(const std::filesystem::path& file) {
  kav::SpriteHeader header;
  kav::SpriteIndex index;
  RecordingLog log;
  kav::ReadImage(file.string(), header, index, log);
  if (index.empty()) throw std::runtime_error("no images in " + file.string());
  C16Builder builder;
  for (const kav::SpriteIndexEntry& image : index) {
    PixelRows rows(static_cast<size_t>(std::max<int16_t>(image.Height, 1)),
                   std::vector<PixelCell>(static_cast<size_t>(std::max<int16_t>(image.Width, 1))));
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) {
        // Channels from 128 up in steps the 5-6-5 pixels keep: 16 x 16 x 4 colours before they repeat.
        const int r = 128 + static_cast<int>(x % 16) * 8, g = 128 + static_cast<int>(y % 16) * 8;
        // Blue changes from one 16 x 16 tile to the next, so colours stay distinct across 32 x 32
        // pixels. Pixel (17, 20) gets red 136, green 160 and blue 152, three steps up from (1 + 2)
        // % 4.
        const int b = 128 + static_cast<int>((x / 16 + 2 * (y / 16)) % 4) * 8;
        rows[y][x] = Pixel565(r, g, b);
      }
    }
    builder.AddImage(rows);
  }
  builder.WriteTo(file);
}

SampleCreature::SampleCreature(const std::filesystem::path& game) {
  kav::ResetRenderTables(tables);
  CopyShippedDataFiles(fx.folder.path());
  fx.state.C3Dir = game.string();
  fx.state.ImagesSubdir = kav::ImagesSubdirText();
  fx.state.BodyDataSubdir = kav::BodyDataSubdirText();
  // An early return leaves `loaded_` false and the log uncleared, so Errors() can still give what
  // was logged.
  if (!kav::LoadBreedNames(fx.context) || !kav::LoadZOrder(fx.context)) return;
  LocateBreeds(fx.context, progress);
  kav::FillATTIndex(fx.state.ATTIndex, -1);
  kav::LoadAllATTs(fx.context, progress, kav::CountHeadATTFiles(fx.context));
  SetAll('A', 0, 0);
  // Errors() reads the log, so this must be worked out before the log is cleared below. The index
  // was filled with -1, so 0 or more in its first cell shows that loading set it.
  loaded_ = !fx.state.FatalError && !fx.state.BreedList.empty() && fx.state.ATTIndex[0][0][0] >= 0 && Errors().empty();
  fx.log.lines.clear();
}

std::vector<std::string> SampleCreature::Errors() const {
  std::vector<std::string> errors;
  for (const LogLine& line : fx.log.lines)
    if (line.level == 1) errors.push_back(line.text);
  return errors;
}

void SampleCreature::SetAll(char breed, int32_t digit, int32_t pose) {
  for (int part = 0; part < kav::kPartCount; ++part) {
    settings[part].Breed.assign(1, breed);
    settings[part].SpeciesGender = digit;
    settings[part].Pose = pose;
  }
}

void SampleCreature::Compose() {
  // The lambdas read `globals` and `useCache` when called, so what a test changed since the last
  // composition takes effect.
  kav::CompositionEnvironment env{fx.log, fx.services, progress, [this] { return globals; },
                                  [this] { return useCache; }};
  kav::DrawNorn(settings, fx.state, tables, canvas, env);
}

}  // namespace kavtest
