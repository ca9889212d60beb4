#include "core/installed_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform_paths.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

// An installed tree below a temporary prefix: PREFIX/bin and PREFIX/share/kavelstrum with the
// tool files and a sample game.
struct InstalledTree {
  InstalledTree() {
    prefix.MakeDir("bin");
    for (const char* name : kShippedDataFiles) prefix.WriteFile(std::string(kInstalledShareSubdir) + "/" + name, name);
    prefix.WriteFile("share/kavelstrum/sample-game/Images/a04a.c16", "sprite");
    prefix.WriteFile("share/kavelstrum/sample-game/Body Data/a04a.att", "joints");
  }
  fs::path Bin() const { return prefix.path() / "bin"; }
  fs::path Share() const { return prefix.path() / kInstalledShareSubdir; }
  TempDir prefix;
};

TEST(InstalledFilesTest, OnlyABinFolderBesideTheSharedToolFilesIsAnInstallation) {
  InstalledTree tree;
  EXPECT_EQ(InstalledShareFolder(tree.Bin()), tree.Share());
  EXPECT_EQ(InstalledShareFolder(tree.prefix.path()), std::nullopt) << "not a bin folder";
  fs::remove(tree.Share() / "ZOrder.txt");
  EXPECT_EQ(InstalledShareFolder(tree.Bin()), std::nullopt) << "a tool file is missing";
}

TEST(InstalledFilesTest, AnInstalledProgramKeepsItsFilesInTheUsersFolderEvenWhenItsBinFolderIsWritable) {
  InstalledTree tree;
  TempDir user;
  const fs::path folder = user.path() / "Kavelstrum";
  EXPECT_EQ(ProgramFolderFor(tree.Bin(), folder), folder);
  for (const char* name : kShippedDataFiles) EXPECT_EQ(ReadWholeFile(folder / name), name);
  EXPECT_TRUE(fs::is_empty(tree.Bin()));

  TempDir portable;  // a build or a copied folder: the tool files live beside the program
  EXPECT_EQ(ProgramFolderFor(portable.path(), folder), portable.path());
}

TEST(InstalledFilesTest, TheHelpPageIsInTheInstalledTreeOrBesideTheProgram) {
  InstalledTree tree;
  TempDir portable;
  EXPECT_EQ(ShippedFile(tree.Bin(), kHelpPageName), tree.Share() / "kavelstrum-help.html");
  EXPECT_EQ(ShippedFile(portable.path(), kHelpPageName), portable.path() / "kavelstrum-help.html");
}

TEST(InstalledFilesTest, AFirstStartWithoutAGameUsesACopyOfTheInstalledSample) {
  InstalledTree tree;
  TempDir user, wine;
  const std::string noGame = (wine.path() / "Creatures 3").string();
  const std::string copy = (user.path() / kSampleGameFolderName).string();
  EXPECT_EQ(FirstStartGameFolder(noGame, tree.Bin(), user.path()), copy);
  EXPECT_EQ(ReadWholeFile(user.path() / "sample-game/Images/a04a.c16"), "sprite");
  EXPECT_EQ(ReadWholeFile(user.path() / "sample-game/Body Data/a04a.att"), "joints");

  // The copy is completed, never overwritten, at the next first start.
  std::ofstream(user.path() / "sample-game/Images/a04a.c16") << "changed";
  fs::remove(user.path() / "sample-game/Body Data/a04a.att");
  EXPECT_EQ(FirstStartGameFolder(noGame, tree.Bin(), user.path()), copy);
  EXPECT_EQ(ReadWholeFile(user.path() / "sample-game/Images/a04a.c16"), "changed");
  EXPECT_EQ(ReadWholeFile(user.path() / "sample-game/Body Data/a04a.att"), "joints");

  // A game in the usual place ("body data" in any case) is preferred, and a program that is not
  // installed has no sample to offer.
  wine.MakeDir("Creatures 3/Body Data");
  EXPECT_EQ(FirstStartGameFolder(noGame, tree.Bin(), user.path()), noGame);
  TempDir portable;
  EXPECT_EQ(FirstStartGameFolder((user.path() / "none").string(), portable.path(), user.path()),
            (user.path() / "none").string());
}

}  // namespace
}  // namespace kav
