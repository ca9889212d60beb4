// A small game installation on the real disk for tests: the "Images" and "Body Data" folders
// spelled as an installed game spells them, filled with whatever sprite and attachment files a
// test needs.
#pragma once

#include <filesystem>
#include <string>

namespace kavtest {

class GameFolderBuilder {
 public:
  // `root` becomes the game folder; it and its two subfolders are created when missing.
  explicit GameFolderBuilder(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path ImagesDir() const { return root_ / "Images"; }
  std::filesystem::path BodyDataDir() const { return root_ / "Body Data"; }

  // Writes a sprite file (any bytes, also none) into "Images"; returns its full path.
  std::filesystem::path AddSprite(const std::string& name, const std::string& bytes = "");
  // Writes an attachment file into "Body Data"; returns its full path.
  std::filesystem::path AddAttachment(const std::string& name, const std::string& text);

 private:
  std::filesystem::path root_;
};

}  // namespace kavtest
