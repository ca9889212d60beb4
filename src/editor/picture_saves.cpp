/*
 * Remembers the folder of the last saved picture in the settings store and picks a start folder
 * from it, reading the store anew on each call.
 */
#include "editor/picture_saves.h"

#include <system_error>

#include "core/path_text.h"

namespace kav {

namespace {

bool IsFolder(const std::filesystem::path& folder) {
  // With an error code the check answers false instead of throwing, so an unreachable folder just
  // leads to the next choice.
  std::error_code error;
  return !folder.empty() && std::filesystem::is_directory(folder, error);
}

}  // namespace

PictureSaveFolder::PictureSaveFolder(SettingsStore& store, std::filesystem::path pictures, std::filesystem::path home)
    : store_(store), pictures_(std::move(pictures)), home_(std::move(home)) {}

std::filesystem::path PictureSaveFolder::StartFolder() const {
  const std::filesystem::path last = PathFromUtf8(store_.GetSetting(kPictureFilesSection, "LastFolder", ""));
  if (IsFolder(last)) return last;
  if (IsFolder(pictures_)) return pictures_;
  return home_;
}

void PictureSaveFolder::Saved(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  // A bare file name has no parent path, and storing that would replace the remembered folder with
  // an empty one.
  if (folder.empty()) return;
  store_.SaveSetting(kPictureFilesSection, "LastFolder", Utf8FromPath(folder));
}

std::string SavedText(const std::filesystem::path& file) { return "Saved " + Utf8FromPath(file); }

}  // namespace kav
