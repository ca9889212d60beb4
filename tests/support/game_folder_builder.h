// A small game installation on the real disk for tests: the "Images" and "Body Data" folders
// spelled as an installed game spells them, filled with whatever sprite and attachment files a
// test needs.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace kavtest {

class GameFolderBuilder {
 public:
  // `root` becomes the game folder; it and its two subfolders are created when missing.
  explicit GameFolderBuilder(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path ImagesDir() const { return root_ / "Images"; }
  std::filesystem::path BodyDataDir() const { return root_ / "Body Data"; }
  std::filesystem::path GeneticsDir() const { return root_ / "Genetics"; }

  // Writes a sprite file (any bytes, also none) into "Images"; returns its full path.
  std::filesystem::path AddSprite(const std::string& name, const std::string& bytes = "");
  // Writes an attachment file into "Body Data"; returns its full path.
  std::filesystem::path AddAttachment(const std::string& name, const std::string& text);
  // Writes a genome file into "Genetics" (made when missing); returns its full path.
  std::filesystem::path AddGenome(const std::string& name, const std::string& bytes);

 private:
  std::filesystem::path root_;
};

// Every entry below `root` by its path relative to it: a regular file as its bytes, a symbolic link
// as "link to TARGET" (never followed), a folder as "<folder>", anything else (a pipe) as "<other>".
// Two snapshots compared show whether anything of the tree changed.
std::map<std::string, std::string> FolderTree(const std::filesystem::path& root);

}  // namespace kavtest
