// The rule of the main window's game folder box (txtC2Dir) when it loses the focus: an empty
// box is refused with a beep; otherwise the text (less one trailing separator) becomes the game
// folder at once, and the box shows whether the folder passed the game folder test.
#pragma once

#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "core/services.h"

namespace kav {

// The box's colour after a failed test, as a colour value: bright red, RGB(255, 0, 0), drawn bold.
// After a passed test the box has the normal window-text colour and weight.
inline constexpr int32_t kFolderBoxErrorColour = 255;

struct GameFolderBoxResult {
  std::string boxText;  // what the box shows afterwards
  bool changed;         // C3Dir was set; the box's look follows `error`. False: the box keeps its look
  bool beep;            // sound the system beep
  bool error;           // the folder failed the test: bright red and bold; else normal colour and weight
};

GameFolderBoxResult GameFolderBoxLostFocus(const std::string& text, AppState& state, LogSink& log);

}  // namespace kav
