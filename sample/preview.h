// A picture of the sample creature for a quick look: the generated files read back with the
// program's sprite reader, decoded with its decoder and put together by the game's rule (every
// part hung by its point 0 on its parent's joint), for every breed, sex and age in four
// directions, and a row of faces, pregnancies and hair states.
#pragma once

#include <filesystem>
#include <string>

namespace sample {

// Writes the picture as a PNG file. False, with a message in `error`, when a file of the game
// folder cannot be read or the picture cannot be written.
bool WritePreview(const std::filesystem::path& gameFolder, const std::filesystem::path& picture, std::string& error);

}  // namespace sample
