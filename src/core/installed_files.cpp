#include "core/installed_files.h"

#include <system_error>

#include "core/file_lookup.h"
#include "core/platform_paths.h"

namespace kav {

std::optional<std::filesystem::path> InstalledShareFolder(const std::filesystem::path& exeDir) {
  if (exeDir.filename() != "bin") return std::nullopt;
  const std::filesystem::path share = exeDir.parent_path() / kInstalledShareSubdir;
  std::error_code ec;
  for (const char* name : kShippedDataFiles) {
    if (!std::filesystem::is_regular_file(share / name, ec)) return std::nullopt;
  }
  return share;
}

std::filesystem::path ProgramFolderFor(const std::filesystem::path& exeDir, const std::filesystem::path& userDataDir) {
  if (const std::optional<std::filesystem::path> share = InstalledShareFolder(exeDir)) {
    return SeedUserDataFolder(userDataDir, *share);
  }
  return ResolveProgramFolder(exeDir, userDataDir, exeDir);
}

std::string FirstStartGameFolder(const std::string& defaultC3Dir, const std::filesystem::path& exeDir,
                                 const std::filesystem::path& userDataDir) {
  const std::optional<std::filesystem::path> share = InstalledShareFolder(exeDir);
  if (!share) return defaultC3Dir;
  std::error_code ec;
  const std::filesystem::path sample = *share / kSampleGameFolderName;
  if (!std::filesystem::is_directory(sample, ec)) return defaultC3Dir;
  if (const std::optional<std::filesystem::path> bodyData = ResolvePath(std::filesystem::path(defaultC3Dir) / "body data");
      bodyData && std::filesystem::is_directory(*bodyData, ec)) {
    return defaultC3Dir;
  }
  const std::filesystem::path copy = userDataDir / kSampleGameFolderName;
  std::filesystem::create_directories(copy, ec);
  std::filesystem::copy(sample, copy,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
  if (ec) return defaultC3Dir;
  return copy.string();
}

}  // namespace kav
