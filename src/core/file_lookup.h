// Finding game files the way the game's own platform does: installed games name their folders
// and files in any mix of case ("Images/", "Body Data/", "A04A.ATT"), while the program builds
// its paths in lower case ("/images/a04a.c16"). Every lookup of a game file goes through here:
// paths are resolved one component at a time without regard to case, and listings match the
// Windows wildcards ? and *.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace kav {

// Case-insensitive (ASCII) wildcard match of a whole name: `?` is exactly one character,
// `*` any run of characters (also none). As on Windows, a pattern ending in ".*" also matches
// a name without a dot ("readme.*" matches "README", "*.*" matches every name).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The existing path whose components equal `path`'s without regard to case, or nothing when
// there is none. A path that exists as written is returned unchanged after a single check.
// Where a folder holds several names that differ only in case, the one written exactly wins,
// then the others in name order. Directory listings are remembered while a folder stays
// unchanged, so the same folders can be asked about many times per drawing.
std::optional<std::filesystem::path> ResolvePath(const std::filesystem::path& path);

enum class FileKind {
  Ordinary,            // a regular file that is not hidden
  AnyIncludingHidden,  // any regular file
};

// True when `path` (resolved without regard to case) is a regular file of the given kind.
// A hidden file is one whose name starts with '.'.
bool FileExists(const std::filesystem::path& path, FileKind kind);

// True for a name the platform hides from ordinary listings (a name starting with '.').
bool IsHiddenName(std::string_view name);

// The regular files in `folder` (itself resolved without regard to case) whose names match
// `pattern`, in name order; hidden files only when asked. When the folder is missing or cannot
// be read, `error` tells why and the files found up to then are returned.
std::vector<std::filesystem::path> ListMatching(const std::filesystem::path& folder, std::string_view pattern,
                                                bool includeHidden, std::error_code& error);

}  // namespace kav
