// What dropping files on a window does. One file of a kind the program opens is opened as the
// File menu opens it; anything else (several files, a folder, a file of another kind) is refused,
// and the window shows the forbidden-drop cursor and changes nothing.
#pragma once

#include <filesystem>
#include <vector>

namespace kav {

enum class DropAction {
  Refuse,
  OpenCreature,  // File › Open creature
  OpenGenome,    // File › Open genome
  OpenExport,    // File › Open genome, given an exported creature (*.creature)
};

DropAction DropActionFor(const std::vector<std::filesystem::path>& files);

}  // namespace kav
