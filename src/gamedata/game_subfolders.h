// Which of the game folder's subfolders the program reads. The program names them in lower case
// ("images", "body data") and finds them without regard to case; a folder may hold more than one
// spelling (an empty "body data" beside the installed "Body Data", left by another tool): the one
// that holds game files is taken, the exact spelling first, then the others in name order.
#pragma once

#include <string>
#include <string_view>

#include "core/app_state.h"

namespace kav {

// The subfolder text (a separator and the name, as `subdirText` is written) of the spelling on
// disk of `subdirText` inside `c3Dir` that holds a file ending in `extension` (without regard to
// case). When no spelling holds one, the first spelling that is a folder (in the same order), so
// that messages name a folder that is there; `subdirText` itself when there is none at all.
std::string GameSubfolderText(const std::string& c3Dir, const std::string& subdirText, std::string_view extension);

// Sets state.ImagesSubdir and state.BodyDataSubdir for the game folder state.C3Dir: the spellings
// holding sprite files and attachment files.
void ChooseGameSubfolders(AppState& state);

}  // namespace kav
