/*
 * Works out the program's folders and fills the per-user one. ResolveProgramFolder tests the
 * executable's folder by creating a file in it, and turns to SeedUserDataFolder when that fails.
 * Both therefore touch the disk, while the functions that only build paths do not.
 */
#include "core/platform_paths.h"
#include "core/platform_files.h"
#include "core/path_text.h"

#include <fstream>
#include <system_error>

namespace kav {

std::string ImagesSubdirText() { return std::string(1, kPathSeparator) + "images"; }
std::string BodyDataSubdirText() { return std::string(1, kPathSeparator) + "body data"; }

std::string DefaultC3Dir(const std::string& home) {
#ifdef _WIN32
  (void)home;
  return "C:\\Program Files\\Creatures 3";
#else
  return home + "/.wine/drive_c/Program Files/Creatures 3";
#endif
}

std::filesystem::path UserDataFolder(const std::string& dataHome, const std::string& home) {
  // A given data home wins, and `home` is then not used: "/d" gives "/d/Kavelstrum".
  if (!dataHome.empty()) return PathFromUtf8(dataHome) / "Kavelstrum";
#ifdef _WIN32
  return PathFromUtf8(home) / "AppData" / "Local" / "Kavelstrum";
#else
  return PathFromUtf8(home) / ".local" / "share" / "Kavelstrum";
#endif
}

bool FolderIsWritable(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  std::filesystem::path probe = folder / ".kavelstrum-write-test";
  // A pipe or a device of that name would hold the probe's open, or take its bytes.
  if (const std::optional<platform::PathFacts> facts = platform::LookAt(probe);
      facts && facts->type != platform::EntryType::Regular) {
    return false;
  }
  {
    // The inner block closes the stream before the removal below, since Windows may refuse to
    // delete a file that is still open.
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return false;
  }
  std::filesystem::remove(probe, ec);
  return true;
}

std::filesystem::path ResolveProgramFolder(const std::filesystem::path& exeDir,
                                           const std::filesystem::path& userDataDir,
                                           const std::filesystem::path& shippedDataDir) {
  if (FolderIsWritable(exeDir)) return exeDir;
  return SeedUserDataFolder(userDataDir, shippedDataDir);
}

std::filesystem::path SeedUserDataFolder(const std::filesystem::path& userDataDir,
                                         const std::filesystem::path& shippedDataDir) {
  std::error_code ec;
  std::filesystem::create_directories(userDataDir, ec);
  for (const char* name : kShippedDataFiles) {
    std::filesystem::path target = userDataDir / name;
    std::filesystem::path source = shippedDataDir / name;
    // Each file is judged by itself: when the folder holds only breeds.txt, that one keeps the
    // user's changes and the other three are copied.
    if (!std::filesystem::exists(target, ec) && std::filesystem::exists(source, ec)) {
      std::filesystem::copy_file(source, target, ec);
    }
  }
  return userDataDir;
}

}  // namespace kav
