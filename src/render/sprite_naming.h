// Which sprite file to draw a body part from: the game often ships some ages of a breed only,
// and then the file of the nearest younger age stands in.
#pragma once

#include <cstdint>
#include <string>

#include "core/file_lookup.h"

namespace kav {

// The base name (SpriteBaseName) for the given age or, failing that, for the oldest younger
// age for which `folder` holds an ordinary (not hidden) file of that name with the extension
// ".att" or ".c16", compared without regard to case. When no age down to 0 has a file, the name
// for the given age comes back; a negative age gives its name without looking at any file.
std::string FindSpriteName(const std::string& folder, int32_t part, int32_t age, int32_t breed, int32_t digit);

// The same lookup in a folder already opened (a composition opens the images folder once and
// looks up every part's file in that one listing). Without a folder, the asked-for name.
std::string FindSpriteName(const FolderView* folder, int32_t part, int32_t age, int32_t breed, int32_t digit);

}  // namespace kav
