/*
 * Checks which folder the program uses for its files, where user data and the game are expected by
 * default, and how errors are worded. ResolveProgramFolder runs on real temporary folders, so both
 * its choice and the files it copies can be seen. The default locations are compared in one of two
 * tests, picked by platform at compile time.
 */
#include "core/platform_paths.h"

#include <gtest/gtest.h>
#include <fstream>

#include "core/errors.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::ReadWholeFile;
using kavtest::TempDir;

// The second check matters as much as the first: choosing the program's own folder must not create
// the user folder on the side.
TEST(ProgramFolderTest, WritableExecutableFolderIsUsedAsItIs) {
  TempDir exe, user;
  EXPECT_EQ(ResolveProgramFolder(exe.path(), user.path() / "Kavelstrum", exe.path()), exe.path());
  EXPECT_FALSE(std::filesystem::exists(user.path() / "Kavelstrum"));
}

TEST(ProgramFolderTest, UnwritableExecutableFolderFallsBackToTheSeededUserFolder) {
  TempDir shipped, user;
  shipped.WriteFile("positions.txt", "\"Pose\",0\r\n");
  shipped.WriteFile("breeds.txt", "0,0,\"Shipped\"\r\n");
  std::filesystem::path target = user.path() / "Kavelstrum";
  // The folder has to exist first, since ofstream creates no folders. It holds breeds.txt but not
  // positions.txt, so one run shows both a kept file and a copied one.
  std::filesystem::create_directories(target);
  std::ofstream(target / "breeds.txt", std::ios::binary) << "0,0,\"Mine\"\r\n";

  // A folder that does not exist is not writable either, whoever runs the test.
  std::filesystem::path missingExe = shipped.path() / "no-such-folder";
  EXPECT_EQ(ResolveProgramFolder(missingExe, target, shipped.path()), target);
  EXPECT_EQ(ReadWholeFile(target / "positions.txt"), "\"Pose\",0\r\n");
  EXPECT_EQ(ReadWholeFile(target / "breeds.txt"), "0,0,\"Mine\"\r\n") << "a user's file is never overwritten";
}

#ifdef _WIN32
TEST(PlatformPathsTest, WindowsDefaultsAreTheGamesOwn) {
  EXPECT_EQ(DefaultC3Dir("C:\\Users\\ann"), "C:\\Program Files\\Creatures 3");
  // Compared as strings because path equality on Windows would accept either kind of slash.
  EXPECT_EQ(UserDataFolder("", "C:\\Users\\ann").string(), "C:\\Users\\ann\\AppData\\Local\\Kavelstrum");
  EXPECT_EQ(UserDataFolder("D:\\Data", "C:\\Users\\ann").string(), "D:\\Data\\Kavelstrum");
  EXPECT_EQ(ImagesSubdirText(), "\\images");
  EXPECT_EQ(BodyDataSubdirText(), "\\body data");
}
#else
TEST(PlatformPathsTest, DefaultsFollowTheUsersHome) {
  EXPECT_EQ(DefaultC3Dir("/home/ann"), "/home/ann/.wine/drive_c/Program Files/Creatures 3");
  EXPECT_EQ(UserDataFolder("", "/home/ann"), std::filesystem::path("/home/ann/.local/share/Kavelstrum"));
  // A data folder that is given wins over the home folder.
  EXPECT_EQ(UserDataFolder("/x/data", "/home/ann"), std::filesystem::path("/x/data/Kavelstrum"));
  EXPECT_EQ(ImagesSubdirText(), "/images");
  EXPECT_EQ(BodyDataSubdirText(), "/body data");
}
#endif

// The last argument decides whether a blank follows the colon after the number. A missing file
// reported by the system maps to PathNotFound, number 76, not to FileNotFound, number 53.
TEST(ErrorMessageTest, NumberAndDescriptionWithOrWithoutBlank) {
  EXPECT_EQ(ErrorMessage("LoadBreeds", ErrorCode::FileNotFound, false), "LoadBreeds: Error 53:File not found");
  EXPECT_EQ(ErrorMessage("DetectC3", ErrorCode::PathNotFound, true), "DetectC3: Error 76: Path not found");
  EXPECT_EQ(ErrorFromSystem(std::make_error_code(std::errc::permission_denied)), ErrorCode::PermissionDenied);
  EXPECT_EQ(ErrorFromSystem(std::make_error_code(std::errc::no_such_file_or_directory)), ErrorCode::PathNotFound);
}

}  // namespace
}  // namespace kav
