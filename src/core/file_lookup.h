// Finding game files the way the game's own platform does: installed games name their folders
// and files in any mix of case ("Images/", "Body Data/", "A04A.ATT"), while the program builds
// its paths in lower case ("/images/a04a.c16"). Every lookup of a game file goes through here:
// paths are resolved one component at a time without regard to case, and listings match the
// Windows wildcards ? and *. On Windows the file system itself finds names without regard to
// case, so a path is looked up as written there, and nothing is remembered between lookups.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kav {

// A letter in lower case (ASCII), and whether two names are equal without regard to case (ASCII),
// as the game's files are looked up.
char LowerLetter(char c);
bool SameLetters(std::string_view a, std::string_view b);

// Case-insensitive (ASCII) wildcard match of a whole name: `?` is exactly one character,
// `*` any run of characters (also none). As on Windows, a pattern ending in ".*" also matches
// a name without a dot ("readme.*" matches "README", "*.*" matches every name).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The existing path whose components equal `path`'s without regard to case, or nothing when
// there is none. A path that exists as written is returned unchanged (on Windows every path that
// exists is).
// Where a folder holds several names that differ only in case, the one written exactly wins,
// then the others in name order.
//
// Lookups are cheap enough to run many times per drawing without ever giving a stale answer: a
// folder's listing (every name with its file type, as the directory entry tells it) is taken once
// and trusted while the folder's modification time is the one seen then and lay at least two
// seconds before the listing (a folder changed within the clock's granularity could change again
// unseen). The folder part of a path is resolved once too: the folder it resolved to is
// remembered under the path asked for, and checked at each use by that folder's time (the same
// look that checks its listing) and by the time of the parent of every component whose case
// differed from the request, so a file added, removed or renamed, or a folder spelled more
// exactly appearing beside the one found, is seen by the next lookup. A name missing from the
// remembered folder is looked for along the other spellings of its path when there were any when
// the folder was remembered; one that appears later beside a component written exactly (an
// "Images" made beside a remembered "images") is not looked for.
std::optional<std::filesystem::path> ResolvePath(const std::filesystem::path& path);

enum class FileKind {
  Ordinary,            // a regular file that is not hidden
  AnyIncludingHidden,  // any regular file
};

struct FolderListing;

// One checked look at a folder, for asking about many names in it at once: the folder is resolved
// without regard to case and its listing checked once, when the view is opened.
class FolderView {
 public:
  // The view of `folder` (resolved without regard to case; "" is the current folder), or nothing
  // when there is no such folder or it cannot be listed.
  static std::optional<FolderView> Open(const std::filesystem::path& folder);

  // The folder on disk.
  const std::filesystem::path& Path() const { return path_; }
  // True when the folder holds `name` (without regard to case: the name written exactly, else the
  // first of the others in name order) and that is a regular file of the given kind.
  bool HasFile(std::string_view name, FileKind kind) const;
  // Every name in the folder (files, folders and anything else; hidden ones too), in name order.
  std::vector<std::string> Names() const;

 private:
  FolderView(std::filesystem::path path, std::shared_ptr<const FolderListing> listing)
      : path_(std::move(path)), listing_(std::move(listing)) {}
  std::filesystem::path path_;
  std::shared_ptr<const FolderListing> listing_;
};

// True when `path` (resolved without regard to case) is a regular file of the given kind.
// A hidden file is one whose name starts with '.', on Windows one with the hidden attribute.
bool FileExists(const std::filesystem::path& path, FileKind kind);

// The regular files in `folder` (itself resolved without regard to case) whose names match
// `pattern`, in name order; hidden files only when asked. When the folder is missing or cannot
// be read, `error` tells why and the files found up to then are returned.
std::vector<std::filesystem::path> ListMatching(const std::filesystem::path& folder, std::string_view pattern,
                                                bool includeHidden, std::error_code& error);

}  // namespace kav
