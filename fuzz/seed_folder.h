// What every seed program shares: the folder named by its first argument (created when
// missing), and writing one seed file into it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace kavfuzz {

// The seed folder, or nothing (after a usage line on stderr) when no folder was given.
inline std::optional<std::filesystem::path> SeedFolder(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return std::nullopt;
  }
  std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteSeed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace kavfuzz
