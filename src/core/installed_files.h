// The files an installed program ships: the read-only tool files and the sample game in
// share/kavelstrum/, found beside the bin folder the program was started from (so an installed
// tree also works unpacked anywhere). An installed program keeps everything it writes in the
// user's data folder and seeds that folder from there; a program that has its tool files beside
// it (a build, a copied folder, Windows) keeps its own folder as the program folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kav {

// "share/kavelstrum" below the installation's prefix, and the sample game's folder in it.
inline constexpr const char* kInstalledShareSubdir = "share/kavelstrum";
inline constexpr const char* kSampleGameFolderName = "sample-game";
// The help page the build writes from the user guide, shipped beside the tool files.
inline constexpr const char* kHelpPageName = "kavelstrum-help.html";

// PREFIX/share/kavelstrum for an executable in PREFIX/bin, when that folder holds the shipped
// tool files; nothing for any other executable.
std::optional<std::filesystem::path> InstalledShareFolder(const std::filesystem::path& exeDir);

// Where a file the program ships beside its tool files (the help page) is for a program started
// from `exeDir`: in share/kavelstrum of an installation, else beside the program.
std::filesystem::path ShippedFile(const std::filesystem::path& exeDir, const char* name);

// The program folder of a program started from `exeDir`. Installed, it is always the user data
// folder, seeded with the shipped tool files it does not hold yet (even when the bin folder could
// be written, as root can); otherwise ResolveProgramFolder decides.
std::filesystem::path ProgramFolderFor(const std::filesystem::path& exeDir, const std::filesystem::path& userDataDir);

// The game folder a start uses when the settings hold none. An installed program whose usual game
// folder `defaultC3Dir` has no "body data" folder (in any letter case) starts on the sample game
// it ships: a game folder must be writable to be accepted, so the sample is copied into the user
// data folder (files already there are kept) and the copy is given. In every other case, and when
// the copy cannot be made, `defaultC3Dir` as it is.
std::string FirstStartGameFolder(const std::string& defaultC3Dir, const std::filesystem::path& exeDir,
                                 const std::filesystem::path& userDataDir);

}  // namespace kav
