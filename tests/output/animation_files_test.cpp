#include "output/animation_files.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/genome_file.h"
#include "editor/animation_plan.h"
#include "output/animation_decoding.h"
#include "output/animation_frames.h"
#include "support/memory_limit.h"
#include "support/sample_creature.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::DecodedAnimation;
using kavtest::DecodeGif;
using kavtest::DecodeWebP;

constexpr QRgb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;
// A transparent pixel with a colour under it, which a WebP keeps ("exact") and a GIF cannot.
constexpr QRgb kClearTeal = 0x00123456u;

QImage Frame(const std::vector<std::string>& rows) {
  QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const char c = rows[y][x];
      image.setPixel(x, y, c == 'r' ? kRed : c == 'g' ? kGreen : c == 'b' ? kBlue : c == 'k' ? kBlack : kClearTeal);
    }
  }
  return image;
}

// Three steps of few colours; the second and third are the same picture.
AnimationPictures FewColours(bool transparent) {
  AnimationPictures pictures;
  pictures.Transparent = transparent;
  pictures.Frames = {Frame({"rr..bb", "rk..kb", "..gg..", "kkkkkk", "r....b"}),
                     Frame({"..rr..", "..kk..", "gggggg", ".b..b.", "kk..kk"}),
                     Frame({"..rr..", "..kk..", "gggggg", ".b..b.", "kk..kk"})};
  if (!transparent) {
    for (QImage& frame : pictures.Frames) {
      for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
          if (qAlpha(frame.pixel(x, y)) == 0) frame.setPixel(x, y, kBlack);
        }
      }
    }
  }
  pictures.DelaysMs = {100, 100, 250};
  return pictures;
}

// Equal where the original is opaque; transparent (alpha 0) where it is transparent.
void ExpectSamePicture(const QImage& decoded, const QImage& original, bool colourUnderClear, const std::string& what) {
  ASSERT_EQ(decoded.size(), original.size()) << what;
  int wrong = 0;
  for (int y = 0; y < original.height(); ++y) {
    for (int x = 0; x < original.width(); ++x) {
      const QRgb want = original.pixel(x, y), got = decoded.pixel(x, y);
      const bool same = qAlpha(want) == 0 ? (colourUnderClear ? got == want : qAlpha(got) == 0) : got == want;
      if (!same && ++wrong <= 3) ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << got << " not " << want;
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

TEST(AnimationFiles, AGifOfFewColoursDecodesToEveryFrameExactly) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    const AnimationPictures pictures = FewColours(transparent);
    std::string error;
    GifReport colours;
    const std::string bytes = EncodeGif(pictures, error, &colours);
    ASSERT_FALSE(bytes.empty()) << error;
    EXPECT_EQ(colours.QuantisedFrames, 0);
    const DecodedAnimation decoded = DecodeGif(bytes);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.loopCount, 0);  // forever
    ASSERT_EQ(decoded.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      ExpectSamePicture(decoded.frames[i].picture, pictures.Frames[i], false, "frame " + std::to_string(i));
      EXPECT_EQ(decoded.frames[i].delay, GifDelay(pictures.DelaysMs[i]));
    }
  }
}

TEST(AnimationFiles, GifDelaysAreRoundedHundredthsOfAtLeastTwo) {
  const std::vector<std::pair<int, int>> cases = {{100, 10}, {104, 10}, {105, 11}, {33, 3},  {250, 25},
                                                  {25, 3},   {15, 2},   {10, 2},   {0, 2},   {60000, 6000}};
  for (const auto& [ms, hundredths] : cases) EXPECT_EQ(GifDelay(ms), hundredths) << ms;
}

// More colours than a table holds: giflib's median cut (on colours cut to 5 bits a channel) keeps
// every colour of a smooth ramp close, most of them very close; a transparent pixel stays
// transparent.
TEST(AnimationFiles, AGifFrameOfManyColoursIsReducedByMedianCut) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    AnimationPictures pictures;
    pictures.Transparent = transparent;
    QImage frame(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) frame.setPixel(x, y, qRgb((x * 20 + y) % 256, y * 8, 255 - x * 3));  // 800 colours
    }
    frame.setPixel(3, 3, 0u);
    pictures.Frames = {frame};
    pictures.DelaysMs = {100};
    std::string error;
    GifReport colours;
    const std::string bytes = EncodeGif(pictures, error, &colours);
    ASSERT_FALSE(bytes.empty()) << error;
    EXPECT_EQ(colours.QuantisedFrames, 1);
    const DecodedAnimation decoded = DecodeGif(bytes);
    ASSERT_EQ(decoded.frames.size(), 1u);
    const QImage& back = decoded.frames[0].picture;
    int worst = 0;
    long total = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (x == 3 && y == 3) continue;
        const QRgb a = frame.pixel(x, y), b = back.pixel(x, y);
        EXPECT_EQ(qAlpha(b), 255);
        const int r = std::abs(qRed(a) - qRed(b)), g = std::abs(qGreen(a) - qGreen(b)), bl = std::abs(qBlue(a) - qBlue(b));
        worst = std::max({worst, r, g, bl});
        total += r + g + bl;
      }
    }
    EXPECT_LE(worst, 48);
    EXPECT_LE(total / (3 * 40 * 20 - 3), 8);
    EXPECT_EQ(qAlpha(back.pixel(3, 3)), transparent ? 0 : 255);
  }
}

// Colours of the opaque pixels of a decoded frame.
std::set<QRgb> OpaqueColours(const QImage& picture) {
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) != 0) colours.insert(picture.pixel(x, y));
    }
  }
  return colours;
}

// A frame of 1024 colours, none of them dark; with transparency its left quarter is transparent
// (black under it, as a composed frame has). The median cut gets the whole table for the drawn
// pixels (255 colours with transparency, 256 without), and the report says how many.
TEST(AnimationFiles, AReducedGifFrameGivesItsWholeTableToTheDrawnPixels) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    QImage frame(96, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 96; ++x) {
        const int u = x % 64;
        frame.setPixel(x, y, qRgb(128 + (u % 16) * 8, 128 + (y % 16) * 8, 128 + (u / 16 + 2 * (y / 16)) % 4 * 8));
        if (transparent && x >= 64) frame.setPixel(x, y, 0u);
      }
    }
    AnimationPictures pictures;
    pictures.Transparent = transparent;
    pictures.Frames = {frame, frame};
    pictures.DelaysMs = {100, 100};
    std::string error;
    GifReport report;
    const DecodedAnimation decoded = DecodeGif(EncodeGif(pictures, error, &report));
    ASSERT_EQ(decoded.frames.size(), 2u) << decoded.error << error;
    const int table = transparent ? 255 : 256;
    EXPECT_EQ(report.QuantisedFrames, 2);
    EXPECT_EQ(report.TableColours, table);
    EXPECT_EQ(OpaqueColours(decoded.frames[0].picture).size(), static_cast<size_t>(table));
    for (int y = 0; y < 32; ++y) {
      EXPECT_EQ(qAlpha(decoded.frames[0].picture.pixel(70, y)), transparent ? 0 : 255);
      EXPECT_EQ(qAlpha(decoded.frames[0].picture.pixel(10, y)), 255);
    }
    EXPECT_EQ(GifReportLines(report, 2),
              std::vector<std::string>{"2 of 2 frames had more colours than a GIF holds and were reduced to " +
                                       std::to_string(table)});
  }
}

// A GIF keeps hundredths of a second: each frame ends at the steps' time so far rounded to the
// nearest hundredth, so that steps of shared time (in-between poses) last as long as their
// whole; the shortest delay, 2 hundredths, is made up for where later frames are long enough,
// and said where they are not.
TEST(AnimationFiles, GifDelaysKeepTheStepsTimeAsAWhole) {
  struct Case {
    std::vector<int> ms;
    std::vector<int> hundredths;
    bool longer;  // the file lasts longer than its steps
  };
  const std::vector<Case> cases = {
      {{100, 100, 100, 100}, {10, 10, 10, 10}, false},
      {{33, 33, 34, 50, 50}, {3, 4, 3, 5, 5}, false},
      {{105, 105, 105, 105}, {11, 10, 11, 10}, false},
      {{15, 15, 50}, {2, 2, 4}, false},
      {{6, 7, 7, 6, 7, 7}, {2, 2, 2, 2, 2, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ms));
    EXPECT_EQ(GifDelays(c.ms), c.hundredths);
    AnimationPictures pictures = FewColours(false);
    pictures.Frames.resize(c.ms.size(), pictures.Frames.back());
    pictures.DelaysMs = c.ms;
    std::string error;
    GifReport report;
    const DecodedAnimation decoded = DecodeGif(EncodeGif(pictures, error, &report));
    ASSERT_EQ(decoded.frames.size(), c.ms.size()) << error;
    for (size_t i = 0; i < c.ms.size(); ++i) EXPECT_EQ(decoded.frames[i].delay, c.hundredths[i]) << i;
    const std::vector<std::string> lines = GifReportLines(report, c.ms.size());
    if (c.longer) {
      EXPECT_EQ(lines, std::vector<std::string>{"a GIF shows each frame for at least 2 hundredths of a second, so it "
                                                "lasts 0.12 s where its steps take 0.04 s"});
    } else {
      EXPECT_TRUE(lines.empty()) << lines.front();
    }
  }
}

TEST(AnimationFiles, AWebPDecodesToEveryStepExactlyAtItsTime) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    const AnimationPictures pictures = FewColours(transparent);
    std::string error;
    const std::string bytes = EncodeWebP(pictures, error);
    ASSERT_FALSE(bytes.empty()) << error;
    const DecodedAnimation decoded = DecodeWebP(bytes);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.loopCount, 0);
    int at = 0;
    for (size_t i = 0; i < pictures.Frames.size(); ++i) {
      const QImage* shown = kavtest::WebPFrameAt(decoded, at);
      ASSERT_NE(shown, nullptr) << i;
      ExpectSamePicture(*shown, pictures.Frames[i], false, "step " + std::to_string(i));
      at += pictures.DelaysMs[i];
    }
    EXPECT_EQ(decoded.frames.back().endsAt, at);
    // The two equal steps may be one frame of both steps' time together.
    EXPECT_LE(decoded.frames.size(), 3u);
  }
}

TEST(AnimationFiles, ASpriteSheetPutsTheFramesInARow) {
  const AnimationPictures pictures = FewColours(true);
  std::string error;
  const std::string bytes = EncodeSpriteSheet(pictures, error);
  ASSERT_FALSE(bytes.empty()) << error;
  const QImage sheet = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                                        "PNG")
                           .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(sheet.size(), QSize(18, 5));
  for (int i = 0; i < 3; ++i) {
    ExpectSamePicture(sheet.copy(6 * i, 0, 6, 5), pictures.Frames[i], false, "frame " + std::to_string(i));
  }
}

TEST(AnimationFiles, AFileIsWrittenWholeOrNotAtAll) {
  kavtest::TempDir folder;
  const std::filesystem::path file = folder.path() / "walk.gif";
  std::string error;
  std::error_code writeError;
  ASSERT_TRUE(WriteAnimation(file.string(), FewColours(false), AnimationFormat::Gif, error, writeError));
  const auto written = std::filesystem::file_size(file);
  // Nothing to write: the file that is there stays as it was.
  EXPECT_FALSE(WriteAnimation(file.string(), AnimationPictures{}, AnimationFormat::Gif, error, writeError));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(std::filesystem::file_size(file), written);
  // A folder that is not there: the reason is the file's.
  error.clear();
  EXPECT_FALSE(WriteAnimation((folder.path() / "none" / "walk.webp").string(), FewColours(false),
                              AnimationFormat::WebP, error, writeError));
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(writeError);
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder.path()), {}).size(), 1u);

  EXPECT_EQ(AnimationFormatOfName("a/walk.GIF"), AnimationFormat::Gif);
  EXPECT_EQ(AnimationFormatOfName("walk.webp"), AnimationFormat::WebP);
  EXPECT_EQ(AnimationFormatOfName("sheet.Png"), AnimationFormat::SpriteSheet);
  EXPECT_EQ(AnimationFormatOfName("walk.bmp"), std::nullopt);
  EXPECT_EQ(AnimationFormatOfName("a.gif/walk"), std::nullopt);
}

// ---- The sample creature walking ----------------------------------------------------------------

const std::filesystem::path kGame = KAVELSTRUM_SAMPLE_DIR;

WalkRule PlantedFoot(WalkMode mode) {
  return [mode](const std::vector<FeetPoints>& feet) {
    std::vector<StepFeet> steps;
    for (const FeetPoints& f : feet) steps.push_back({{f.LeftX, f.LeftY}, {f.RightX, f.RightY}});
    std::vector<BodyPlace> places;
    for (const WalkStep& step : PlantedFootWalk(steps, mode)) places.push_back({step.Body.X, step.Body.Y});
    return places;
  };
}

struct SampleWalk {
  explicit SampleWalk(const std::filesystem::path& game = kGame) : creature(game) {
    const GenomeReadResult read = ReadGenomeFile(game / "Genetics" / "norn.meadow.gen");
    EXPECT_TRUE(read.genome) << read.error;
    if (read.genome) genes = PoseGenesOf(*read.genome, Sex::Male, 4, 1);
    creature.SetAll('A', 0, 1);
  }
  void Plan(int gait, int count = 0) {
    AnimationOptions options;
    options.Gait = gait;
    options.Steps = count;
    plan = PlanGait(genes, PoseStateOfParts(creature.settings), options);
    steps = PosedSteps(plan, creature.settings, creature.globals);
  }
  AnimationPictures Compose(int gait, WalkMode mode, bool transparent) {
    Plan(gait);
    ResetRenderTables(tables);
    AnimationSource source{creature.fx.state, tables, creature.fx.log, true};
    return ComposeAnimation(steps, PlantedFoot(mode), StepDelays(plan), transparent, source);
  }
  kavtest::SampleCreature creature;
  PoseGenes genes;
  AnimationPlan plan;
  std::vector<PosedCreature> steps;
  RenderTables tables;
};

// The drawn pixels of a frame: where they start and the picture they make.
QRect DrawnBox(const QImage& frame) {
  QRect box;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (qAlpha(frame.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(AnimationFrames, TheSampleWalksAcrossOnItsPlantedFoot) {
  SampleWalk walk;
  ASSERT_TRUE(walk.creature.Loaded());
  const AnimationPictures across = walk.Compose(0, WalkMode::Across, true);
  ASSERT_TRUE(across.Problem.empty()) << across.Problem;
  ASSERT_EQ(across.Frames.size(), 4u);
  for (size_t i = 1; i < across.Walk.size(); ++i) EXPECT_GT(across.Walk[i].X, across.Walk[i - 1].X) << i;
  // Each frame holds the step composed alone, and nothing else.
  RenderTables tables;
  ResetRenderTables(tables);
  AnimationSource source{walk.creature.fx.state, tables, walk.creature.fx.log, true};
  for (size_t i = 0; i < across.Frames.size(); ++i) {
    const StepPicture alone = ComposeStep(walk.steps[i].Parts, walk.steps[i].Globals, source);
    ASSERT_TRUE(alone.Drawn);
    const QRect box = DrawnBox(across.Frames[i]);
    const QRect aloneBox = DrawnBox(alone.Picture);
    ASSERT_EQ(box.size(), aloneBox.size()) << i;
    ExpectSamePicture(across.Frames[i].copy(box), alone.Picture.copy(aloneBox), false, "step " + std::to_string(i));
    EXPECT_EQ(across.Frames[i].size(), across.Frames[0].size());
  }
  // In place the Body keeps its x, and the frames are narrower than the way across.
  const AnimationPictures inPlace = walk.Compose(0, WalkMode::InPlace, true);
  ASSERT_EQ(inPlace.Walk.size(), 4u);
  for (const BodyPlace& place : inPlace.Walk) EXPECT_EQ(place.X, inPlace.Walk[0].X);
  EXPECT_LT(inPlace.Frames[0].width(), across.Frames[0].width());
  // The feet take turns on the ground: the frames' lowest drawn rows are the floor.
  for (const QImage& frame : across.Frames) EXPECT_EQ(DrawnBox(frame).bottom(), DrawnBox(across.Frames[0]).bottom());
}

TEST(AnimationFrames, TheSampleWalkSavedAsGifAndWebPDecodesToItsSteps) {
  SampleWalk walk;
  ASSERT_TRUE(walk.creature.Loaded());
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    // Gait 1 shows each pose for two steps: the WebP encoder may merge them.
    const AnimationPictures pictures = walk.Compose(1, WalkMode::Across, transparent);
    ASSERT_EQ(pictures.Frames.size(), 8u);
    std::string error;
    const DecodedAnimation webp = DecodeWebP(EncodeWebP(pictures, error));
    ASSERT_TRUE(webp.error.empty()) << webp.error << error;
    for (size_t i = 0; i < 8; ++i) {
      const QImage* shown = kavtest::WebPFrameAt(webp, 100 * static_cast<int>(i));
      ASSERT_NE(shown, nullptr);
      ExpectSamePicture(*shown, pictures.Frames[i], false, "WebP step " + std::to_string(i));
    }
    GifReport colours;
    const DecodedAnimation gif = DecodeGif(EncodeGif(pictures, error, &colours));
    ASSERT_EQ(gif.frames.size(), 8u) << gif.error << error;
    EXPECT_EQ(colours.QuantisedFrames, 0) << "the sample has few colours";
    for (size_t i = 0; i < 8; ++i) {
      ExpectSamePicture(gif.frames[i].picture, pictures.Frames[i], false, "GIF step " + std::to_string(i));
    }
  }
}


// Frames whose pixels together would take more than one picture may are refused before anything is
// drawn, with the limit named: a Head hung 4000 pixels from the Body makes each of the 16 steps'
// frames 16 MiB or more. Under a memory limit far below what drawing them would take, composing,
// writing a GIF and a sprite sheet all end with that reason, and nothing is written.
TEST(AnimationFrames, FramesBeyondTheLimitAreRefusedBeforeAnythingIsDrawn) {
  if (!kavtest::MemoryLimitUsable()) GTEST_SKIP() << "AddressSanitizer takes the address space a limit would cut";
  kavtest::TempDir folder;
  const std::filesystem::path game = folder.path() / "far";
  kavtest::CopySampleGameWithAFarJoint(kGame, game, 4000);
  SampleWalk walk(game);
  ASSERT_TRUE(walk.creature.Loaded());
  const std::filesystem::path gif = folder.path() / "walk.gif", sheet = folder.path() / "walk.png";
  const kavtest::ChildEnd end = kavtest::RunWithMemoryRoom(int64_t{200} << 20, [&] {
    walk.Plan(0, 16);
    const std::vector<int> delays = StepDelays(walk.plan);
    ResetRenderTables(walk.tables);
    AnimationSource source{walk.creature.fx.state, walk.tables, walk.creature.fx.log, true};
    const AnimationPictures pictures = ComposeAnimation(walk.steps, PlantedFoot(WalkMode::InPlace), delays, true, source);
    if (!pictures.Frames.empty() || pictures.Problem.find("the 16 frames of ") != 0 ||
        pictures.Problem.find("more than the 256 MiB one picture may take") == std::string::npos) {
      std::fprintf(stderr, "composed: %s\n", pictures.Problem.c_str());
      return 1;
    }
    for (const auto& [path, format] : {std::pair{gif, AnimationFormat::Gif}, std::pair{sheet, AnimationFormat::SpriteSheet}}) {
      const AnimationWritten written = WriteComposedAnimation(path.string(), format, walk.steps,
                                                              PlantedFoot(WalkMode::InPlace), delays, true, source);
      if (written.FramesProblem != pictures.Problem || written.Frames != 0) {
        std::fprintf(stderr, "written: %s\n", written.FramesProblem.c_str());
        return 2;
      }
    }
    return 0;
  });
  EXPECT_TRUE(end.exited && end.status == 0) << end.Text();
  EXPECT_FALSE(std::filesystem::exists(gif));
  EXPECT_FALSE(std::filesystem::exists(sheet));
}

// A walk within the limit is written frame by frame: the file written as the frames are drawn is
// the file of the frames composed first and encoded after, for every format.
TEST(AnimationFrames, AWalkWrittenFrameByFrameIsTheWalkComposedWhole) {
  SampleWalk walk;
  ASSERT_TRUE(walk.creature.Loaded());
  kavtest::TempDir folder;
  for (AnimationFormat format : {AnimationFormat::Gif, AnimationFormat::WebP, AnimationFormat::SpriteSheet}) {
    const AnimationPictures pictures = walk.Compose(1, WalkMode::Across, format != AnimationFormat::Gif);
    ASSERT_TRUE(pictures.Problem.empty()) << pictures.Problem;
    const std::filesystem::path whole = folder.path() / "whole", streamed = folder.path() / "streamed";
    std::string error;
    std::error_code writeError;
    ASSERT_TRUE(WriteAnimation(whole.string(), pictures, format, error, writeError)) << error;
    AnimationSource source{walk.creature.fx.state, walk.tables, walk.creature.fx.log, true};
    const AnimationWritten written = WriteComposedAnimation(streamed.string(), format, walk.steps,
                                                            PlantedFoot(WalkMode::Across), StepDelays(walk.plan),
                                                            pictures.Transparent, source);
    ASSERT_TRUE(written.Done()) << written.FramesProblem << written.EncodeProblem << written.WriteError.message();
    EXPECT_EQ(written.Frames, 8u);
    EXPECT_EQ(kavtest::ReadWholeFile(streamed), kavtest::ReadWholeFile(whole));
  }
}

}  // namespace
}  // namespace kav
