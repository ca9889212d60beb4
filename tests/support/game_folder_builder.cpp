/*
 * Lays out a small game installation on disk for a test and reads a directory tree back as a map.
 * The constructor makes the folders for sprites and attachments, while the genetics folder appears
 * with the first genome added. The adders share one helper that replaces a file of the same name
 * and throws when it cannot write.
 */
#include "support/game_folder_builder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kavtest {

namespace {

std::filesystem::path WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, since writing to a stream that never opened leaves it
  // failed.
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

}  // namespace

GameFolderBuilder::GameFolderBuilder(std::filesystem::path root) : root_(std::move(root)) {
  std::filesystem::create_directories(ImagesDir());
  std::filesystem::create_directories(BodyDataDir());
}

std::filesystem::path GameFolderBuilder::AddSprite(const std::string& name, const std::string& bytes) {
  return WriteBytes(ImagesDir() / name, bytes);
}

std::filesystem::path GameFolderBuilder::AddAttachment(const std::string& name, const std::string& text) {
  return WriteBytes(BodyDataDir() / name, text);
}

std::filesystem::path GameFolderBuilder::AddGenome(const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(GeneticsDir());
  return WriteBytes(GeneticsDir() / name, bytes);
}

std::map<std::string, std::string> FolderTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).generic_string();
    // Describes the link itself instead of its target, so a link to a file is not read as that
    // file and a dangling one can still be listed.
    const std::filesystem::file_status status = entry.symlink_status();
    if (std::filesystem::is_symlink(status)) {
      tree[name] = "link to " + std::filesystem::read_symlink(entry.path()).generic_string();
    } else if (std::filesystem::is_regular_file(status)) {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      tree[name] = std::filesystem::is_directory(status) ? "<folder>" : "<other>";
    }
  }
  return tree;
}

}  // namespace kavtest
