// Where things live on this machine: the separator that joins game-file paths, the default
// game folder, the user's data folder and the program folder.
#pragma once

#include <filesystem>
#include <string>

namespace kav {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// "\images" and "\body data" with this platform's separator.
std::string ImagesSubdirText();
std::string BodyDataSubdirText();

// The game's usual folder: "C:\Program Files\Creatures 3" on Windows; elsewhere the same
// folder inside the default Wine prefix of the user's home.
std::string DefaultC3Dir(const std::string& home);

// The environment variable that names the user's data home: LOCALAPPDATA on Windows,
// XDG_DATA_HOME elsewhere.
#ifdef _WIN32
inline constexpr const char* kDataHomeVariable = "LOCALAPPDATA";
#else
inline constexpr const char* kDataHomeVariable = "XDG_DATA_HOME";
#endif

// The per-user data folder: `dataHome` (the value of kDataHomeVariable)/Kavelstrum, or when that
// is empty ~/.local/share/Kavelstrum (on Windows the home's AppData\Local\Kavelstrum).
std::filesystem::path UserDataFolder(const std::string& dataHome, const std::string& home);

// True when a file can be created (and removed again) in the folder.
bool FolderIsWritable(const std::filesystem::path& folder);

// The program folder: the executable's folder when writable (portable use); otherwise the
// user data folder, created when missing and seeded with copies of the shipped files that
// it does not hold yet (the files of `shippedDataDir`, normally the executable's folder).
std::filesystem::path ResolveProgramFolder(const std::filesystem::path& exeDir,
                                           const std::filesystem::path& userDataDir,
                                           const std::filesystem::path& shippedDataDir);

// The user data folder, created when missing and given copies of the shipped files of
// `shippedDataDir` that it does not hold yet; a file already there is never overwritten.
std::filesystem::path SeedUserDataFolder(const std::filesystem::path& userDataDir,
                                         const std::filesystem::path& shippedDataDir);

// The names of the data files the program ships.
inline constexpr const char* kShippedDataFiles[] = {"positions.txt", "breeds.txt", "ZOrder.txt", "pigments.txt"};

}  // namespace kav
