// The sample creature's game folder, as the build generated it: every file is read back with the
// program's own readers, and the creature is put together by the game's placement rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "core/att_table.h"
#include "core/sprite_names.h"
#include "datafiles/breed_names_file.h"
#include "gamedata/att_files.h"
#include "gamedata/breeds.h"
#include "render/c16_reader.h"
#include "render/sprite_decoder.h"
#include "render/sprite_naming.h"
#include "support/context_fixture.h"
#include "support/pixel_grid.h"
#include "support/strict_c16.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::PixelGrid;
using kavtest::RecordingLog;

const std::filesystem::path kGame = KAVELSTRUM_SAMPLE_DIR;
const std::filesystem::path kImages = kGame / "Images";
const std::filesystem::path kBodyData = kGame / "Body Data";

constexpr int kParts = 17;
constexpr int kLines = 16;  // poses per file: four directions of four poses

// The game's part numbers (letters a..q).
enum Part { a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q };

struct Creature {
  int breed, digit, age;
};

std::string Describe(const Creature& cr) {
  return std::string("breed ") + char('a' + cr.breed) + ", digit " + std::to_string(cr.digit) + ", age " +
         std::to_string(cr.age);
}

std::vector<Creature> SampleCreatures() {
  std::vector<Creature> all;
  for (int breed : {0, 1})
    for (int digit : {0, 4})
      for (int age : {0, 2, 4}) all.push_back({breed, digit, age});
  return all;
}

// Images per file: 16 poses, times 12 for the head (six expressions, eyes open and closed),
// 4 for the body (pregnancy stages), 3 for the hair (hair states).
int FramesPerPose(int part) { return part == a ? 12 : part == b ? 4 : part == q ? 3 : 1; }

// Points per attachment line, as the game's files have them: six body joints; the head's neck,
// mouth, two ears and hair; two for every other part (where it hangs, and where its child hangs or
// a point further along it when it ends a chain).
int PointsPerLine(int part) {
  switch (part) {
    case a: return 5;
    case b: return 6;
    default: return 2;
  }
}

std::string FileName(int part, const Creature& cr, const char* extension) {
  std::string name = SpriteBaseName(part, cr.age, cr.breed, cr.digit) + extension;
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

// One part's sprite file read back: its header and index, and every image decoded onto a grid of
// its own size. `log` holds whatever the reader and the decoder reported.
struct DecodedSprite {
  SpriteHeader header;
  SpriteIndex index;
  std::vector<PixelGrid> images;
};

struct DecodedCreature {
  Creature creature;
  std::array<DecodedSprite, kParts> sprites;
  ATTTable atts;  // set 0: the creature's attachment files
  RecordingLog log;

  const PixelGrid& Image(int part, int image) const { return sprites[part].images.at(static_cast<size_t>(image)); }
  // Point `point` of `part` in attachment line `line`.
  std::pair<int, int> Point(int part, int line, int point) const {
    return {atts.Get(0, part, line, 2 * point).value_or(-1), atts.Get(0, part, line, 2 * point + 1).value_or(-1)};
  }
};

// Reads and decodes the 17 sprite files and parses the 17 attachment files of a creature. Fails
// the test (and gives what it could read) when a file is missing or does not parse.
DecodedCreature Load(const Creature& cr) {
  DecodedCreature out;
  out.creature = cr;
  out.atts.Redim(0);
  for (int part = 0; part < kParts; ++part) {
    // The names are lower case on disk, as an installed game has them.
    const std::filesystem::path sprite = kImages / FileName(part, cr, ".c16");
    const std::filesystem::path att = kBodyData / FileName(part, cr, ".att");
    EXPECT_TRUE(std::filesystem::is_regular_file(sprite)) << sprite;
    EXPECT_TRUE(std::filesystem::is_regular_file(att)) << att;

    DecodedSprite& s = out.sprites[part];
    ReadImage(sprite.string(), s.header, s.index, out.log);
    const std::string bytes = kavtest::ReadWholeFile(sprite);
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (const SpriteIndexEntry& entry : s.index) {
      s.images.emplace_back(entry.Width, entry.Height);
      DrawImageFromBytes(span, s.header, entry, s.images.back(), 0, 0, PigmentList{}, out.log);
    }
    std::optional<ErrorCode> parse = ParseATTText(kavtest::ReadWholeFile(att), out.atts, 0, part);
    EXPECT_FALSE(parse) << att << ": error " << ErrorNumber(*parse);
  }
  return out;
}

bool Opaque(const PixelGrid& image, int x, int y) { return image.At(x, y).has_value(); }

TEST(SampleGameTest, EverySpriteFileReadsBackWithTheGamesImageLayout) {
  for (const Creature& cr : SampleCreatures()) {
    SCOPED_TRACE(Describe(cr));
    const DecodedCreature dc = Load(cr);
    // No missing file, no wrong terminator, no image that fails to decode.
    EXPECT_TRUE(dc.log.lines.empty()) << testing::PrintToString(dc.log.Texts());
    for (int part = 0; part < kParts; ++part) {
      const DecodedSprite& s = dc.sprites[part];
      const int frames = FramesPerPose(part);
      ASSERT_EQ(s.header.ImageCount, kLines * frames) << "part " << part;
      // Breed a is written in 5-6-5, breed b in 5-5-5, both with the C16 bit, and every file reads
      // with the strictest readers of the game's files.
      EXPECT_EQ(s.header.Flags, cr.breed == 0 ? 3u : 2u) << "part " << part;
      EXPECT_EQ(kavtest::StrictC16Problem(kavtest::ReadWholeFile(kImages / FileName(part, cr, ".c16"))), "")
          << "part " << part;
      for (int line = 0; line < kLines; ++line) {
        const SpriteIndexEntry& first = s.index[static_cast<size_t>(line)];
        EXPECT_GT(first.Width, 0);
        EXPECT_GT(first.Height, 0);
        // Every frame of a pose has the pose's size, so the pose's joints fit each of them.
        for (int frame = 1; frame < frames; ++frame) {
          const SpriteIndexEntry& other = s.index[static_cast<size_t>(kLines * frame + line)];
          EXPECT_EQ(other.Width, first.Width) << "part " << part << ", image " << kLines * frame + line;
          EXPECT_EQ(other.Height, first.Height) << "part " << part << ", image " << kLines * frame + line;
        }
      }
    }
  }
}

TEST(SampleGameTest, AttachmentFilesHaveOneLineOfPointsPerPose) {
  for (const Creature& cr : SampleCreatures())
    for (int part = 0; part < kParts; ++part) {
      const std::filesystem::path file = kBodyData / FileName(part, cr, ".att");
      SCOPED_TRACE(file.string());
      const std::string text = kavtest::ReadWholeFile(file);
      ATTTable atts;
      atts.Redim(0);
      ASSERT_FALSE(ParseATTText(text, atts, 0, part));
      EXPECT_EQ(ATTFileDamage(text, part), std::nullopt) << "a sound file, as the console program sees it";

      size_t start = 0;
      for (int line = 0; line < kLines; ++line) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "line " << line << " is not ended by CR LF";
        const std::string numbers = text.substr(start, end - start);
        start = end + 2;
        // Numbers separated by single spaces, nothing else.
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), ' '), 2 * PointsPerLine(part) - 1) << numbers;
        EXPECT_TRUE(std::all_of(numbers.begin(), numbers.end(), [](char ch) { return ch == ' ' || std::isdigit(ch); }))
            << numbers;
        EXPECT_EQ(numbers.find("  "), std::string::npos) << numbers;
        // Positions beyond the line's points stay empty.
        EXPECT_EQ(atts.Get(0, part, line, 2 * PointsPerLine(part)), 0);
      }
      EXPECT_EQ(start, text.size()) << "exactly 16 lines";
    }
}

TEST(SampleGameTest, BreedDetectionFindsExactlyTheSampleBreeds) {
  kavtest::ContextFixture fx;
  kavtest::CopyShippedDataFiles(fx.folder.path());
  ASSERT_TRUE(LoadBreedNames(fx.context));
  fx.state.C3Dir = kGame.string();
  kavtest::FakeProgressBar splash;
  LocateBreeds(fx.context, splash);
  EXPECT_EQ(fx.state.BreedList, (std::vector<BreedListEntry>{{"[A] Meadow norn", "Male", "Norn", "A0"},
                                                              {"[A] Meadow norn", "Female", "Norn", "A4"},
                                                              {"[B] Ember norn", "Male", "Norn", "B0"},
                                                              {"[B] Ember norn", "Female", "Norn", "B4"}}));
  EXPECT_FALSE(fx.log.Contains(1, "LocateBreeds: Error")) << testing::PrintToString(fx.log.Texts());

  // Every part of the sample's breeds is there, and no other breed's.
  for (int part = 0; part < kParts; ++part)
    for (int breed = 0; breed < 26; ++breed)
      for (int digit = 0; digit < 8; ++digit)
        EXPECT_EQ(BreedExists(kImages.string(), part, breed, digit), breed < 2 && (digit == 0 || digit == 4))
            << "part " << part << ", breed " << breed << ", digit " << digit;
}

TEST(SampleGameTest, AgesBetweenTheSamplesFallBackToTheYoungerAge) {
  struct Case {
    int age;
    const char* name;
  };
  const Case cases[] = {{0, "B40B"}, {1, "B40B"}, {2, "B42B"}, {3, "B42B"}, {4, "B44B"}, {6, "B44B"}};
  for (const Case& cs : cases) EXPECT_EQ(FindSpriteName(kImages.string(), 1, cs.age, 1, 4), cs.name) << cs.age;
}

// Where each part hangs: the catalogue's parent and the x position of the parent's point in the
// parent's line (the body's joints 0..10, a limb's point 1 at 2, the head's ears and hair at 4..8).
struct Joint {
  int child, parent, position;
  const char* name;
};
constexpr Joint kJoints[] = {
    {a, b, 0, "neck"},           {c, b, 2, "left hip"},      {f, b, 4, "right hip"},    {i, b, 6, "left shoulder"},
    {k, b, 8, "right shoulder"}, {m, b, 10, "tail root"},    {d, c, 2, "left knee"},    {e, d, 2, "left ankle"},
    {g, f, 2, "right knee"},     {h, g, 2, "right ankle"},   {j, i, 2, "left elbow"},   {l, k, 2, "right elbow"},
    {n, m, 2, "tail"},           {o, a, 4, "left ear"},      {p, a, 6, "right ear"},    {q, a, 8, "hair"},
};

TEST(SampleGameTest, TheCreatureHoldsTogetherInEveryPose) {
  for (const Creature& cr : SampleCreatures()) {
    SCOPED_TRACE(Describe(cr));
    const DecodedCreature dc = Load(cr);
    for (int line = 0; line < kLines; ++line) {
      // Every point lies inside each image of its pose.
      for (int part = 0; part < kParts; ++part)
        for (int point = 0; point < PointsPerLine(part); ++point) {
          auto [x, y] = dc.Point(part, line, point);
          const SpriteIndexEntry& entry = dc.sprites[part].index[static_cast<size_t>(line)];
          EXPECT_TRUE(x >= 0 && y >= 0 && x < entry.Width && y < entry.Height)
              << "part " << part << ", line " << line << ", point " << point << " at " << x << "," << y;
        }

      // Place every part by the game's rule, the body at (0, 0): a part's point 0 goes on its
      // parent's point. The canvas pixel of each joint is then drawn by both parts, in every
      // frame of the pose (faces, pregnancy stages, hair states).
      std::array<std::pair<int, int>, kParts> at{};
      for (const Joint& joint : kJoints) {
        auto [px, py] = dc.Point(joint.parent, line, joint.position / 2);
        auto [cx, cy] = dc.Point(joint.child, line, 0);
        const int jx = at[joint.parent].first + px, jy = at[joint.parent].second + py;
        at[joint.child] = {jx - cx, jy - cy};
        for (int frame = 0; frame < FramesPerPose(joint.parent); ++frame) {
          const PixelGrid& image = dc.Image(joint.parent, kLines * frame + line);
          EXPECT_TRUE(Opaque(image, jx - at[joint.parent].first, jy - at[joint.parent].second))
              << joint.name << " on the parent, line " << line << ", frame " << frame;
        }
        for (int frame = 0; frame < FramesPerPose(joint.child); ++frame) {
          const PixelGrid& image = dc.Image(joint.child, kLines * frame + line);
          EXPECT_TRUE(Opaque(image, jx - at[joint.child].first, jy - at[joint.child].second))
              << joint.name << " on the child, line " << line << ", frame " << frame;
        }
      }
    }
  }
}

// Pixel-for-pixel equality of two images, or of one with the other's mirror image.
bool Same(const PixelGrid& x, const PixelGrid& y, bool mirrored) {
  if (x.Width() != y.Width() || x.Height() != y.Height()) return false;
  for (int32_t row = 0; row < x.Height(); ++row)
    for (int32_t col = 0; col < x.Width(); ++col)
      if (x.At(col, row) != y.At(mirrored ? x.Width() - 1 - col : col, row)) return false;
  return true;
}

TEST(SampleGameTest, DirectionsAndFramesShowWhatTheGameExpects) {
  for (const Creature& cr : SampleCreatures()) {
    SCOPED_TRACE(Describe(cr));
    const DecodedCreature dc = Load(cr);
    for (int part = 0; part < kParts; ++part)
      for (int pose = 0; pose < 4; ++pose) {
        // Facing left (4-7) is the mirror image of facing right (0-3), points included.
        for (int frame = 0; frame < FramesPerPose(part); ++frame)
          EXPECT_TRUE(Same(dc.Image(part, 16 * frame + pose), dc.Image(part, 16 * frame + 4 + pose), true))
              << "part " << part << ", pose " << pose << ", frame " << frame;
        const int width = dc.sprites[part].index[static_cast<size_t>(pose)].Width;
        for (int point = 0; point < PointsPerLine(part); ++point) {
          auto [rx, ry] = dc.Point(part, pose, point);
          auto [lx, ly] = dc.Point(part, 4 + pose, point);
          EXPECT_EQ(lx, width - 1 - rx) << "part " << part << ", pose " << pose << ", point " << point;
          EXPECT_EQ(ly, ry);
        }
      }
    for (int line = 0; line < kLines; ++line) {
      // Eyes closed differ from open in every expression but facing away; each expression
      // differs from the normal face when the face shows.
      for (int face = 0; face < 6; ++face) {
        const bool faceShows = line < 12;
        EXPECT_EQ(Same(dc.Image(a, 32 * face + line), dc.Image(a, 32 * face + 16 + line), false), !faceShows)
            << "eyes, face " << face << ", line " << line;
        if (face > 0) {
          EXPECT_EQ(Same(dc.Image(a, line), dc.Image(a, 32 * face + line), false), !faceShows)
              << "face " << face << ", line " << line;
        }
      }
      for (int stage = 1; stage < 4; ++stage)
        EXPECT_FALSE(Same(dc.Image(b, 16 * (stage - 1) + line), dc.Image(b, 16 * stage + line), false))
            << "pregnancy " << stage << ", line " << line;
      for (int state = 1; state < 3; ++state)
        EXPECT_FALSE(Same(dc.Image(q, 16 * (state - 1) + line), dc.Image(q, 16 * state + line), false))
            << "hair " << state << ", line " << line;
      // The four poses of a direction differ.
      if (line % 4 == 0) continue;
      for (int part = 0; part < kParts; ++part)
        EXPECT_FALSE(Same(dc.Image(part, line - 1), dc.Image(part, line), false)) << "part " << part << ", line " << line;
    }
  }
}

// The average colour of an image's drawn pixels, as red, green and blue.
std::array<double, 3> AverageColour(const PixelGrid& image) {
  std::array<double, 3> sum{};
  int count = 0;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      if (auto colour = image.At(x, y)) {
        for (int ch = 0; ch < 3; ++ch) sum[ch] += (*colour >> (8 * ch)) & 0xFF;
        ++count;
      }
  for (double& channel : sum) channel /= std::max(count, 1);
  return sum;
}

TEST(SampleGameTest, BreedsAndAgesLookDifferent) {
  for (int digit : {0, 4}) {
    std::array<std::array<SpriteIndexEntry, 3>, 2> body{}, head{};  // [breed][age a 0, 2, 4], side view
    std::array<std::array<double, 3>, 2> colour{};
    for (int breed : {0, 1})
      for (int ageAt = 0; ageAt < 3; ++ageAt) {
        const DecodedCreature dc = Load({breed, digit, 2 * ageAt});
        body[breed][ageAt] = dc.sprites[b].index[1];
        head[breed][ageAt] = dc.sprites[a].index[1];
        if (ageAt == 2) colour[breed] = AverageColour(dc.Image(b, 1));
      }
    for (int breed : {0, 1}) {
      // Baby, adolescent and adult grow in steps that show.
      for (int ageAt = 1; ageAt < 3; ++ageAt) {
        EXPECT_GE(body[breed][ageAt].Width - body[breed][ageAt - 1].Width, 8) << breed << "," << ageAt;
        EXPECT_GE(body[breed][ageAt].Height - body[breed][ageAt - 1].Height, 5) << breed << "," << ageAt;
        EXPECT_GT(head[breed][ageAt].Width, head[breed][ageAt - 1].Width) << breed << "," << ageAt;
      }
    }
    // An adult's parts are the size of the game's adults: a head of about 50 x 50, a body of
    // about 80 x 60 (the side view of the body, without a pregnancy).
    for (int breed : {0, 1}) {
      EXPECT_NEAR(head[breed][2].Width, 50, 10);
      EXPECT_NEAR(head[breed][2].Height, 50, 10);
      EXPECT_NEAR(body[breed][2].Width, 80, 10);
      EXPECT_NEAR(body[breed][2].Height, 60, 12);
    }
    // The Meadow norn is green, the Ember norn red; the Ember norn's body is the longer one.
    EXPECT_GT(colour[0][1], colour[0][0]) << "Meadow green over red";
    EXPECT_GT(colour[1][0], colour[1][1] + 60) << "Ember red over green";
    const double meadowShape = double(body[0][2].Width) / body[0][2].Height;
    const double emberShape = double(body[1][2].Width) / body[1][2].Height;
    EXPECT_GT(emberShape, meadowShape + 0.15);
  }
}

}  // namespace
}  // namespace kav
