#include "editor/game_folder_box.h"

#include "gamedata/game_folder.h"

namespace kav {

GameFolderBoxResult GameFolderBoxLostFocus(const std::string& text, AppState& state, LogSink& log) {
  if (text.empty()) return {text, false, true, false};

  std::string boxText = text;
  RemoveTrailingSeparator(boxText);
  // The folder is taken even when it fails the test: the user may be about to mend it.
  state.C3Dir = boxText;
  bool found = DetectC3(state.C3Dir, log);
  return {boxText, true, !found, !found};
}

}  // namespace kav
