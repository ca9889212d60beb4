// The lookup of game files on Windows, whose file system finds names without regard to case by
// itself: each question goes to the file system as written, and nothing is remembered.
#ifdef _WIN32

#include <algorithm>

#include "core/file_lookup.h"
#include "core/platform_files.h"
#include "core/path_text.h"

namespace kav {

namespace fs = std::filesystem;

std::optional<fs::path> ResolvePath(const fs::path& path) {
  if (path.empty() || !platform::LookAt(path)) return std::nullopt;
  return path;
}

bool FileExists(const fs::path& path, FileKind kind) {
  const std::optional<platform::PathFacts> facts = platform::LookAt(path);
  return facts && facts->type == platform::EntryType::Regular && (kind == FileKind::AnyIncludingHidden || !facts->hidden);
}

std::optional<FolderView> FolderView::Open(const fs::path& folder) {
  const fs::path path = folder.empty() ? fs::path(".") : folder;
  const std::optional<platform::PathFacts> facts = platform::LookAt(path);
  if (!facts || facts->type != platform::EntryType::Directory) return std::nullopt;
  return FolderView(path, nullptr);
}

bool FolderView::HasFile(std::string_view name, FileKind kind) const { return FileExists(path_ / PathFromUtf8(name), kind); }

std::vector<std::string> FolderView::Names() const {
  std::vector<platform::FolderEntry> entries;
  std::error_code error;
  platform::ListFolder(path_, entries, error);
  std::vector<std::string> names;
  for (platform::FolderEntry& entry : entries) names.push_back(std::move(entry.name));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kav

#endif  // _WIN32
