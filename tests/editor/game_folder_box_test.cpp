#include "editor/game_folder_box.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fakes.h"
#include "support/platform_fixture.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::RecordingLog;
using kavtest::TempDir;

struct BoxCase {
  const char* name;
  bool gameFolder;     // the text names a folder with "body data" (else one without)
  const char* suffix;  // typed after the folder
  bool emptyText;
  // expected:
  const char* boxSuffix;
  bool changed;
  bool beep;
  bool error;
};

TEST(GameFolderBoxTest, LostFocusRule) {
  const BoxCase cases[] = {
      {"usable folder", true, "", false, "", true, false, false},
      {"trailing separator dropped", true, "/", false, "", true, false, false},
      {"only one separator dropped", true, "//", false, "/", true, false, false},
      {"unusable folder is taken anyway", false, "", false, "", true, true, true},
      {"unusable folder with separator", false, "/", false, "", true, true, true},
      {"empty box refused", true, "", true, "", false, true, false},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir game;
    if (c.gameFolder) game.MakeDir("Body Data");
    AppState state;
    state.C3Dir = "/old/game";
    RecordingLog log;
    std::string typed = c.emptyText ? std::string() : game.str() + kavtest::Native(c.suffix);

    GameFolderBoxResult result = GameFolderBoxLostFocus(typed, state, log);

    std::string box = c.emptyText ? std::string() : game.str() + kavtest::Native(c.boxSuffix);
    EXPECT_EQ(result.boxText, box);
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(result.beep, c.beep);
    EXPECT_EQ(result.error, c.error);
    // The folder is taken from the box even when it fails; the test itself may trim it once more.
    EXPECT_EQ(state.C3Dir, c.emptyText ? std::string("/old/game") : game.str());
    EXPECT_EQ(log.CountStartingWith("DetectC3: Error "), c.error ? 1 : 0);
    EXPECT_FALSE(std::filesystem::exists(game.path() / "Body Data" / "C3Detect.TMP"));
  }
}

}  // namespace
}  // namespace kav
