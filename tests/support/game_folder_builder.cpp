#include "support/game_folder_builder.h"

#include <fstream>
#include <stdexcept>

namespace kavtest {

namespace {

std::filesystem::path WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

}  // namespace kavtest
