// Writing the sample creature's game folder: "Images" with a sprite file and "Body Data" with an
// attachment file for every part, breed, sex and age of the sample, named in lower case as an
// installed game names them ("a04a.c16", "a04a.att": part letter, digit, age, breed letter), and
// "Genetics" with a genome of each breed (sample_genome.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sample {

inline constexpr const char* kImagesFolder = "Images";
inline constexpr const char* kBodyDataFolder = "Body Data";

struct GameFolderReport {
  int spriteFiles = 0;
  int attachmentFiles = 0;
  int genomeFiles = 0;
  uint64_t bytes = 0;  // of all files written
};

// The lower-case base name of a part's files, for example "a04a".
std::string FileBaseName(int filePart, int age, int breed, int digit);

// Writes every file into `folder` (created when missing), replacing files of the same names and
// leaving everything else alone. False, with a message in `error`, when a file cannot be written.
bool WriteSampleGame(const std::filesystem::path& folder, GameFolderReport& report, std::string& error);

}  // namespace sample
