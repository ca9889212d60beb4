#include "gamedata/game_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/game_folder.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

bool Mentions(const std::vector<std::string>& notes, const std::string& part) {
  for (const std::string& note : notes) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

// The bundle of both games installed into a Wine prefix, Docking Station docked: its machine.cfg
// names its own folders and Creatures 3's in every way installs write paths (relative, in Windows
// form, absolute), one of them with the trailing space an installer left, one folder missing.
struct DockedBundle {
  DockedBundle() {
    const fs::path prefix = dir.path() / "prefix";
    fs::create_directories(prefix / "drive_c");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    const fs::path bundle = prefix / "drive_c" / "Program Files" / "Creatures Exodus";
    ds = bundle / "Docking Station";
    c3 = bundle / "Creatures 3";
    dir.WriteFile("prefix/drive_c/Program Files/Creatures Exodus/Docking Station/Images/a04x.c16", "ds");
    dir.MakeDir("prefix/drive_c/Program Files/Creatures Exodus/Docking Station/Body Data");
    dir.WriteFile("prefix/drive_c/Program Files/Creatures Exodus/Creatures 3/Images/A04X.C16", "c3");
    dir.WriteFile("prefix/drive_c/Program Files/Creatures Exodus/Creatures 3/Images/b04a.c16", "c3");
    dir.WriteFile("prefix/drive_c/Program Files/Creatures Exodus/Creatures 3/Body Data/a04x.att", "c3");
    dir.WriteFile("prefix/drive_c/Program Files/Creatures Exodus/Creatures 3/Genetics/norn.bengal46.gen", "c3");
    dir.WriteFile("prefix/drive_c/Program Files/Creatures Exodus/Creatures 3/My Creatures/lilo.creature", "c3");
    dir.WriteFile("prefix/drive_c/Program Files/Creatures Exodus/Docking Station/machine.cfg",
                  "\"Main Directory\" \"C:\\\\Program Files\\\\Creatures Exodus\\\\Docking Station\\\\\"\r\n"
                  "\"Images Directory\" Images\r\n"
                  "\"Auxiliary 1 Images Directory\" \"C:\\\\PROGRAM FILES\\\\Creatures Exodus\\\\Creatures 3\\\\Images\\\\\"\r\n"
                  "\"Auxiliary 1 Body Data Directory\" \"../creatures 3/body data/\"\r\n"
                  "\"Auxiliary 1 Genetics Directory\" \"" + (c3 / "Genetics").string() + "\"\r\n"
                  "\"Auxiliary 1 Exported Creatures Directory\" \"..\\\\Creatures 3 \\\\My Creatures\\\\\"\r\n"
                  "\"Auxiliary 2 Images Directory\" \"C:\\\\Creatures Gone\\\\Images\\\\\"\r\n");
  }
  kavtest::TempDir dir;
  fs::path ds, c3;
};

TEST(GameFoldersTest, ADockedBundleInAWinePrefixIsReadAsItsMachineCfgNamesIt) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reads Windows paths as they stand; there is no Wine prefix to look into";
#endif
  DockedBundle game;
  const GameFolders folders = GameFolders::Read(game.ds);
  EXPECT_TRUE(folders.FromMachineCfg());
  EXPECT_EQ(folders.Folders(GameFileKind::Images), (Paths{game.ds / "Images", game.c3 / "Images"}));
  EXPECT_EQ(folders.Folders(GameFileKind::BodyData), (Paths{game.ds / "Body Data", game.c3 / "Body Data"}));
  // Docking Station has no Genetics or My Creatures of its own here: only Creatures 3's are read.
  EXPECT_EQ(folders.Folders(GameFileKind::Genetics), (Paths{game.c3 / "Genetics"}));
  EXPECT_EQ(folders.Folders(GameFileKind::ExportedCreatures), (Paths{game.c3 / "My Creatures"}));
  // Writes go into the main set, whether or not its folder is there yet.
  EXPECT_EQ(folders.MainFolder(GameFileKind::Images), game.ds / "Images");
  EXPECT_EQ(folders.MainFolder(GameFileKind::Genetics), game.ds / "Genetics");
  // The folder that is not there is passed over and said once.
  EXPECT_EQ(folders.Notes().size(), 3u) << folders.Notes().front();
  EXPECT_TRUE(Mentions(folders.Notes(), "names the Images folder \"C:\\Creatures Gone\\Images\\\", which is not there"));
  EXPECT_TRUE(Mentions(folders.Notes(), "names the Genetics folder \"C:\\Program Files\\Creatures Exodus\\Docking Station\\Genetics\""));

  // The main set first, letter case ignored; what only Creatures 3 has comes from there.
  EXPECT_EQ(folders.Find(GameFileKind::Images, "A04X.c16"), game.ds / "Images" / "a04x.c16");
  EXPECT_EQ(folders.Find(GameFileKind::Images, "B04A.C16"), game.c3 / "Images" / "b04a.c16");
  EXPECT_EQ(folders.Find(GameFileKind::Genetics, "norn.bengal46.gen"), game.c3 / "Genetics" / "norn.bengal46.gen");
  EXPECT_EQ(folders.Find(GameFileKind::Images, "c04a.c16"), std::nullopt);
  EXPECT_EQ(folders.List(GameFileKind::Images, "*.c16"),
            (Paths{game.ds / "Images" / "a04x.c16", game.c3 / "Images" / "b04a.c16"}));
}

TEST(GameFoldersTest, AFolderWithoutMachineCfgIsOneSetAndAddedSetsFollowIt) {
  kavtest::TempDir dir;
  const fs::path game = dir.path() / "Creatures 3";
  const fs::path added = dir.path() / "extra breeds";
  dir.WriteFile("Creatures 3/Images/a04a.c16", "main");
  dir.WriteFile("Creatures 3/body data/a04a.att", "main");
  dir.WriteFile("extra breeds/IMAGES/a04a.c16", "added");
  dir.WriteFile("extra breeds/IMAGES/a04z.c16", "added");
  const GameFolders folders = GameFolders::Read(game, {added, dir.path() / "gone"});
  EXPECT_FALSE(folders.FromMachineCfg());
  EXPECT_EQ(folders.Folders(GameFileKind::Images), (Paths{game / "Images", added / "IMAGES"}));
  EXPECT_EQ(folders.Folders(GameFileKind::BodyData), (Paths{game / "body data"}));
  EXPECT_EQ(folders.Folders(GameFileKind::Genetics), Paths{});
  EXPECT_EQ(folders.MainFolder(GameFileKind::Images), game / "Images");
  EXPECT_EQ(folders.MainFolder(GameFileKind::Genetics), game / "genetics");
  EXPECT_EQ(folders.Find(GameFileKind::Images, "a04a.c16"), game / "Images" / "a04a.c16");
  EXPECT_EQ(folders.Find(GameFileKind::Images, "a04z.c16"), added / "IMAGES" / "a04z.c16");
  EXPECT_EQ(folders.Notes(), std::vector<std::string>{"the added game folder " + (dir.path() / "gone").string() +
                                                      " is not there; it is passed over"});
}

// A game folder whose machine.cfg keeps its main set elsewhere (a writable overlay) is tested where
// its attachment files are; when that fails, the dialog can say why.
TEST(GameFoldersTest, TheGameFolderTestWritesWhereMachineCfgKeepsTheAttachmentFiles) {
  kavtest::TempDir dir;
  dir.WriteFile("ds/machine.cfg", "\"Main Directory\" local\n\"Auxiliary 1 Main Directory\" .\n");
  dir.MakeDir("ds/Images");
  kavtest::RecordingLog log;
  std::string folder = (dir.path() / "ds").string();
  EXPECT_FALSE(DetectC3(folder, log)) << "no local/Body Data yet";
  EXPECT_EQ(MachineCfgTestNote(dir.path() / "ds"), "This folder's machine.cfg keeps the game's attachment files in " +
                                                       (dir.path() / "ds" / "local" / "Body Data").string() +
                                                       ", which is not there.");
  dir.MakeDir("ds/local/Body Data");
  EXPECT_TRUE(DetectC3(folder, log));
  EXPECT_EQ(kavtest::NamesIn(dir.path() / "ds" / "local" / "Body Data"), std::vector<std::string>{});
  // A plain game folder has nothing to say.
  EXPECT_EQ(MachineCfgTestNote(dir.path()), std::nullopt);
}

// Windows paths are taken inside the Wine prefix the game folder lies in, through dosdevices or
// drive_c; outside a prefix they name nothing.
TEST(GameFoldersTest, WindowsPathsAreFoundInTheWinePrefix) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reads Windows paths as they stand; there is no Wine prefix to look into";
#endif
  kavtest::TempDir dir;
  dir.MakeDir("pfx/dosdevices");
  dir.MakeDir("pfx/drive_c/Games/DS");
  dir.MakeDir("pfx/drive_c/Games/C3/Images");
  dir.MakeDir("d-drive/C3/Images");
  fs::create_directory_symlink(dir.path() / "d-drive", dir.path() / "pfx" / "dosdevices" / "d:");
  dir.MakeDir("plain/DS");
  const fs::path ds = dir.path() / "pfx" / "drive_c" / "Games" / "DS";
  EXPECT_EQ(WinePrefixOf(ds), dir.path() / "pfx");
  EXPECT_EQ(WinePrefixOf(dir.path() / "plain" / "DS"), std::nullopt);
  struct Case {
    const char* written;
    fs::path from;
    std::optional<fs::path> found;
  };
  const Case cases[] = {
      {"C:\\Games\\C3\\Images\\", ds, dir.path() / "pfx" / "drive_c" / "Games" / "C3" / "Images"},
      {"c:/games/c3/images", ds, dir.path() / "pfx" / "drive_c" / "Games" / "C3" / "Images"},
      {"D:\\C3\\Images", ds, dir.path() / "d-drive" / "C3" / "Images"},
      {"E:\\C3\\Images", ds, std::nullopt},
      {"C:\\Games\\C3\\Images", dir.path() / "plain" / "DS", std::nullopt},
      {"..\\C3\\Images\\", ds, dir.path() / "pfx" / "drive_c" / "Games" / "C3" / "Images"},
      {"..\\C3 \\Images \\", ds, dir.path() / "pfx" / "drive_c" / "Games" / "C3" / "Images"},
  };
  for (const Case& c : cases) EXPECT_EQ(CfgFolderOnDisk(c.written, c.from), c.found) << c.written;
}

}  // namespace
}  // namespace kav
