/*
 * Checks the order of steps in one run of MakeCommand and what happens when a run is asked for at
 * the wrong time. FakeMakeHost writes down each call it gets, and the tests compare that list;
 * time comes from the fake services, so the seconds shown are exact.
 */
#include "editor/make_command.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fakes.h"

namespace kav {
namespace {

using kavtest::FakeServices;

struct FakeMakeHost : MakeHost {
  bool SpriteMakerRunning() override { return spriteMaker; }
  void SetDrawCaption(const std::string& caption) override { events.push_back("caption " + caption); }
  void EnableDrawButtons(bool enabled) override { events.push_back(enabled ? "enable" : "disable"); }
  void PrepareCanvas() override { events.push_back("prepare"); }
  void Compose() override {
    events.push_back("compose");
    ++compositions;
    // Runs after the count has gone up, so a hook can tell the first composition from the second.
    if (duringCompose) duringCompose();
  }
  bool spriteMaker = false;
  int compositions = 0;
  std::vector<std::string> events;
  std::function<void()> duringCompose;
};

struct MakeFixture : ::testing::Test {
  MakeFixture() { state.InitDone = true; }
  AppState state;
  FakeMakeHost host;
  FakeServices services;
  // Declared last because members are built in order and it takes the three above.
  MakeCommand make{state, host, services};
};

TEST_F(MakeFixture, ComposesBetweenTheDrawingCaptionAndTheTimeTaken) {
  host.duringCompose = [this] { services.seconds += 0.5; };
  make.Run();
  EXPECT_EQ(host.events, (std::vector<std::string>{"caption Drawing", "disable", "prepare", "compose",
                                                   "caption 0.500 seconds", "enable"}));
}

TEST_F(MakeFixture, DoesNothingBeforeTheLoadEndsOrWhileTheSpriteMakerRuns) {
  state.InitDone = false;
  make.Run();
  state.InitDone = true;
  host.spriteMaker = true;
  make.Run();
  EXPECT_TRUE(host.events.empty());
}

TEST_F(MakeFixture, AMakeAskedForDuringACompositionRunsOnceAfterIt) {
  host.duringCompose = [this] {
    // Only the first composition asks again; otherwise each new one would ask for another and the
    // run would not end.
    if (host.compositions == 1) {
      make.Run();  // an automatic redraw from an event handled between two parts
      make.Run();  // asked twice: still one more composition
      EXPECT_EQ(host.compositions, 1) << "nothing runs nested";
    }
  };
  make.Run();
  EXPECT_EQ(host.compositions, 2);
  EXPECT_FALSE(make.Running());
  // The second composition starts only after the first ended.
  EXPECT_EQ(host.events[5], "enable");
  EXPECT_EQ(host.events[6], "caption Drawing");
}

TEST(SecondsCaptionTest, ThreeDecimals) {
  EXPECT_EQ(SecondsCaption(0.5), "0.500 seconds");
  EXPECT_EQ(SecondsCaption(1.2344), "1.234 seconds");
  EXPECT_EQ(SecondsCaption(0), "0.000 seconds");
  EXPECT_EQ(SecondsCaption(123.4567), "123.457 seconds");
}

}  // namespace
}  // namespace kav
