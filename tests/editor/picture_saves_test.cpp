#include "editor/picture_saves.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace kav {
namespace {

// The dialogs start where the last picture went while that is a folder, else in Pictures, else at
// home; a folder gone or replaced by a file since is passed over, never offered.
TEST(PictureSavesTest, TheDialogStartsInTheLastFolderThenPicturesThenHome) {
  kavtest::TempDir dir;
  const auto pictures = dir.path() / "Pictures";
  const auto home = dir.path() / "home";
  const auto last = dir.path() / "walks";
  const auto file = dir.path() / "a file";
  for (const auto& folder : {pictures, home, last}) std::filesystem::create_directories(folder);
  std::ofstream(file) << "x";

  struct Case {
    const char* what;
    std::filesystem::path picturesFolder;
    std::string lastSaved;  // the setting, "" for none
    std::filesystem::path start;
  };
  const Case cases[] = {
      {"nothing saved yet", pictures, "", pictures},
      {"the last folder", pictures, last.string(), last},
      {"the last folder is gone", pictures, (dir.path() / "gone").string(), pictures},
      {"the last folder is a file now", pictures, file.string(), pictures},
      {"no Pictures folder", dir.path() / "no pictures", "", home},
  };
  for (const Case& c : cases) {
    MemorySettingsStore store;
    if (!c.lastSaved.empty()) store.SaveSetting(kPictureFilesSection, "LastFolder", c.lastSaved);
    const PictureSaveFolder saves(store, c.picturesFolder, home);
    EXPECT_EQ(saves.StartFolder(), c.start) << c.what;
  }
}

TEST(PictureSavesTest, ASaveMovesTheStartToItsFolderAndIsSaidWithItsPath) {
  kavtest::TempDir dir;
  const auto pictures = dir.path() / "Pictures";
  const auto walks = dir.path() / "walks";
  std::filesystem::create_directories(pictures);
  std::filesystem::create_directories(walks);
  MemorySettingsStore store;
  PictureSaveFolder saves(store, pictures, dir.path());
  saves.Saved(walks / "walk.gif");
  EXPECT_EQ(saves.StartFolder(), walks);
  // Kept in the settings: a new window (or the next start) starts there too.
  EXPECT_EQ(PictureSaveFolder(store, pictures, dir.path()).StartFolder(), walks);
  EXPECT_EQ(SavedText(walks / "walk.gif"), "Saved " + (walks / "walk.gif").string());
}

}  // namespace
}  // namespace kav
