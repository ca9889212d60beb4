// The sample creature composed by DrawNorn as the program composes it: in every pose, at every
// age, for both breeds and both sexes, and with every face, closed eyes, each hair state and each
// stage of pregnancy, the creature is drawn in one piece.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/sample_creature.h"

namespace kav {
namespace {

using kavtest::MemoryCanvas;
using kavtest::SampleCreature;

const std::filesystem::path kGame = KAVELSTRUM_SAMPLE_DIR;

// The number of 8-connected groups of drawn pixels on the canvas.
int DrawnGroups(const MemoryCanvas& canvas) {
  const int32_t width = canvas.Width(), height = canvas.Height();
  std::vector<uint8_t> seen(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  std::vector<std::pair<int32_t, int32_t>> stack;
  int groups = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      if (!canvas.Drawn(x, y) || seen[static_cast<size_t>(y) * width + x]) continue;
      ++groups;
      seen[static_cast<size_t>(y) * width + x] = 1;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = cx + dx, ny = cy + dy;
            if (!canvas.Drawn(nx, ny) || seen[static_cast<size_t>(ny) * width + nx]) continue;
            seen[static_cast<size_t>(ny) * width + nx] = 1;
            stack.push_back({nx, ny});
          }
      }
    }
  return groups;
}

// The parts in the drawing order of the Body's view.
int PartsInView(const SampleCreature& sample) {
  int parts = 0;
  for (int32_t entry : sample.fx.state.ZOrderTable[sample.settings[0].Pose])
    if (entry != -1) ++parts;
  return parts;
}

// One composition, then: no error logged, every part of the view drew pixels of its own (the
// picture is refreshed once per part drawn), and the drawn pixels are one piece.
void ExpectWholeCreature(SampleCreature& sample, const std::string& what) {
  SCOPED_TRACE(what);
  sample.fx.log.lines.clear();
  sample.Compose();
  EXPECT_EQ(sample.Errors(), std::vector<std::string>{});
  const std::vector<int64_t>& perPart = sample.canvas.pixelsPerRefresh;
  ASSERT_EQ(static_cast<int>(perPart.size()), PartsInView(sample)) << "parts drawn";
  for (size_t slot = 0; slot < perPart.size(); ++slot) EXPECT_GT(perPart[slot], 0) << "slot " << slot;
  EXPECT_EQ(DrawnGroups(sample.canvas), 1) << "canvas " << sample.canvas.Width() << "x" << sample.canvas.Height();
}

std::string Describe(char breed, int32_t digit, int32_t age, int32_t pose) {
  return std::string("breed ") + breed + ", digit " + std::to_string(digit) + ", age " + std::to_string(age) +
         ", pose " + std::to_string(pose);
}

class SampleComposeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sample.Loaded()) << testing::PrintToString(sample.fx.log.Texts()); }
  SampleCreature sample{kGame};
};

TEST_F(SampleComposeTest, EveryPoseAgeBreedAndSexIsOnePiece) {
  // The sample holds ages 0, 2 and 4; the ages between and above take the next younger one.
  constexpr std::array<char, 7> kAgeDrawn = {'0', '0', '2', '2', '4', '4', '4'};
  for (char breed : {'A', 'B'})
    for (int32_t digit : {0, 4})
      for (int32_t age = 0; age < 7; ++age)
        for (int32_t pose = 0; pose < 16; ++pose) {
          sample.SetAll(breed, digit, pose);
          sample.globals.Age = age;
          ExpectWholeCreature(sample, Describe(breed, digit, age, pose));
          for (int part = 0; part < kPartCount; ++part) {
            const std::string file =
                std::filesystem::path(sample.tables.SpriteFiles[part].LoadedPath).filename().string();
            ASSERT_EQ(file.size(), 8u) << file;
            EXPECT_EQ(file[2], kAgeDrawn[age]) << file << ", " << Describe(breed, digit, age, pose);
            EXPECT_EQ(file[1], static_cast<char>('0' + digit)) << file;
            EXPECT_EQ(file[3], breed) << file;
          }
        }
}

TEST_F(SampleComposeTest, FacesEyesHairAndPregnancyStayOnePiece) {
  struct Variant {
    const char* name;
    void (*apply)(GlobalSettings&, int);
    int count;
  };
  const Variant variants[] = {
      {"eyes closed", [](GlobalSettings& g, int) { g.EyesClosed = true; }, 1},
      {"face", [](GlobalSettings& g, int i) { g.Face = i; }, 6},
      {"hair", [](GlobalSettings& g, int i) { g.Hair = i; }, 3},
      {"pregnancy", [](GlobalSettings& g, int i) { g.Pregnancy = i; }, 4},
  };
  for (char breed : {'A', 'B'})
    for (int32_t digit : {0, 4})
      for (int32_t pose = 0; pose < 16; ++pose) {
        sample.SetAll(breed, digit, pose);
        sample.globals = GlobalSettings{};
        sample.Compose();
        const std::vector<uint32_t> plain(sample.canvas.Data(),
                                          sample.canvas.Data() + sample.canvas.Width() * sample.canvas.Height());
        for (const Variant& variant : variants)
          for (int i = 0; i < variant.count; ++i) {
            sample.globals = GlobalSettings{};
            variant.apply(sample.globals, i);
            ExpectWholeCreature(sample, Describe(breed, digit, 4, pose) + ", " + variant.name + " " +
                                            std::to_string(i));
            // The frame asked for is the one drawn: the side view shows the face, and the hair and
            // the belly in every view.
            const bool plainAsked = (variant.name == std::string("face") || variant.name == std::string("hair") ||
                                     variant.name == std::string("pregnancy")) &&
                                    i == 0;
            if (pose != 1 || plainAsked) continue;
            const std::vector<uint32_t> now(sample.canvas.Data(),
                                            sample.canvas.Data() + sample.canvas.Width() * sample.canvas.Height());
            EXPECT_NE(now, plain) << variant.name << " " << i << " draws the plain frames";
          }
      }
}

}  // namespace
}  // namespace kav
