// The program's version, major.minor.revision, as the build sets it.
#pragma once

#include <string>

namespace kav {

inline std::string VersionText() {
  return std::to_string(KAVELSTRUM_VERSION_MAJOR) + "." + std::to_string(KAVELSTRUM_VERSION_MINOR) + "." +
         std::to_string(KAVELSTRUM_VERSION_REVISION);
}

// "Kavelstrum 1.0.21 beta": the banner's second line and the main window's caption.
inline std::string ProductTitle() { return "Kavelstrum " + VersionText() + " beta"; }

}  // namespace kav
