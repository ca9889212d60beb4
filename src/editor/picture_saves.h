// Where the windows' save dialogs for pictures made of the creature (a photo of an exported creature,
// an animation) start: in the folder the last of them saved into, while it still is a folder, else
// in the user's Pictures folder (the home folder when there is none). The last folder is kept in the
// settings store's section "PictureFiles", so it outlives the program.
#pragma once

#include <filesystem>
#include <string>

#include "core/settings_store.h"

namespace kav {

inline constexpr const char* kPictureFilesSection = "PictureFiles";

class PictureSaveFolder {
 public:
  PictureSaveFolder(SettingsStore& store, std::filesystem::path pictures, std::filesystem::path home);

  std::filesystem::path StartFolder() const;
  // A picture was written to `file`: its folder is where the next dialog starts.
  void Saved(const std::filesystem::path& file);

 private:
  SettingsStore& store_;
  std::filesystem::path pictures_;
  std::filesystem::path home_;
};

// The one line every save of a picture says on screen and into the log.
std::string SavedText(const std::filesystem::path& file);

}  // namespace kav
