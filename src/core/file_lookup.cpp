#include "core/file_lookup.h"

#include <cctype>

#include "core/platform_files.h"
#include "core/path_text.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kav {

namespace fs = std::filesystem;

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[maybe_unused]] std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

// `?` and `*` over the whole name; a star remembers where it stood so a later mismatch can let
// it swallow one more character instead of trying every split.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

char LowerLetter(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerLetter(x) == LowerLetter(y); });
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

std::vector<fs::path> ListMatching(const fs::path& folder, std::string_view pattern, bool includeHidden,
                                   std::error_code& error) {
  error.clear();
  std::vector<fs::path> found;
  std::optional<fs::path> resolved = ResolvePath(folder.empty() ? fs::path(".") : folder);
  if (!resolved) {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return found;
  }
  std::error_code ec;
  if (!fs::is_directory(*resolved, ec)) {
    error = ec ? ec : std::make_error_code(std::errc::not_a_directory);
    return found;
  }
  std::vector<platform::FolderEntry> entries;
  platform::ListFolder(*resolved, entries, ec);
  for (const platform::FolderEntry& entry : entries) {
    if (!includeHidden && entry.hidden) continue;
    if (!WildcardMatch(pattern, entry.name)) continue;
    bool regular = entry.type == platform::EntryType::Regular;
    if (entry.type == platform::EntryType::Link) {
      std::optional<platform::PathFacts> target = platform::LookAt(*resolved / PathFromUtf8(entry.name));
      regular = target && target->type == platform::EntryType::Regular;
    }
    if (regular) found.push_back(*resolved / PathFromUtf8(entry.name));
  }
  if (ec) error = ec;
  std::sort(found.begin(), found.end());
  return found;
}

#ifndef _WIN32
// Elsewhere file names differ by case, so the lookup finds the installed spelling itself.

// A folder's names grouped by their lower-case form, each group in name order, with what each
// entry is as far as its directory entry tells (a symbolic link is looked at when asked about).
struct FolderListing {
  enum class Kind : uint8_t { Regular, Other, Link };
  struct Entry {
    std::string name;
    Kind kind;
  };
  fs::file_time_type mtime;
  std::unordered_map<std::string, std::vector<Entry>> byLower;

  // The entries equal to `name` without regard to case, or nothing.
  const std::vector<Entry>* Group(std::string_view name) const {
    auto it = byLower.find(AsciiLower(name));
    return it == byLower.end() ? nullptr : &it->second;
  }
  // The entry `name` stands for: the one written exactly, else the first in name order.
  const Entry* Find(std::string_view name) const {
    const std::vector<Entry>* group = Group(name);
    if (!group) return nullptr;
    for (const Entry& entry : *group)
      if (entry.name == name) return &entry;
    return &group->front();
  }
  // The names equal to `name` without regard to case, written-exactly first.
  std::vector<std::string> Variants(std::string_view name) const {
    std::vector<std::string> variants;
    if (const std::vector<Entry>* group = Group(name)) {
      for (const Entry& entry : *group) variants.push_back(entry.name);
      auto exact = std::find(variants.begin(), variants.end(), name);
      if (exact != variants.end()) std::rotate(variants.begin(), exact, exact + 1);
    }
    return variants;
  }
};

namespace {

using Clock = fs::file_time_type::clock;
using Listing = FolderListing;

// A folder's time may be trusted to tell every later change when it lay this long before the look.
bool Settled(fs::file_time_type mtime, fs::file_time_type lookedAt) {
  return mtime + std::chrono::seconds(2) < lookedAt;
}

// Lists `dir` afresh; nothing when it is not a folder that can be listed.
std::shared_ptr<const Listing> TakeListing(const fs::path& dir) {
  std::error_code ec;
  auto listing = std::make_shared<Listing>();
  listing->mtime = fs::last_write_time(dir, ec);
  if (ec) return nullptr;
  fs::directory_iterator it(dir, ec);
  if (ec) return nullptr;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code typeError;
    Listing::Kind kind = Listing::Kind::Link;
    if (!it->is_symlink(typeError) && !typeError) {
      const bool regular = it->is_regular_file(typeError);
      if (!typeError) kind = regular ? Listing::Kind::Regular : Listing::Kind::Other;
    }
    listing->byLower[AsciiLower(name)].push_back({std::move(name), kind});
  }
  if (ec) return nullptr;
  for (auto& [key, entries] : listing->byLower)
    std::sort(entries.begin(), entries.end(), [](const Listing::Entry& x, const Listing::Entry& y) {
      return x.name < y.name;
    });
  return listing;
}

// Remembered directory listings, by folder, for the walk that resolves a path component by
// component; each is checked against its folder's time when used.
class ListingCache {
 public:
  // The names in `dir` equal to `name` without regard to case, written-exactly first; nothing
  // when no trusted listing is remembered.
  std::optional<std::vector<std::string>> Remembered(const fs::path& dir, const std::string& name) {
    std::shared_ptr<const Listing> listing;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = listings_.find(dir.string());
      if (it == listings_.end()) return std::nullopt;
      listing = it->second;
    }
    std::error_code ec;
    fs::file_time_type mtime = fs::last_write_time(dir, ec);
    if (ec || mtime != listing->mtime) {
      std::lock_guard<std::mutex> lock(mutex_);
      listings_.erase(dir.string());
      return std::nullopt;
    }
    return listing->Variants(name);
  }

  // Lists `dir` afresh (remembering the listing when it can be trusted) and gives the names
  // equal to `name` without regard to case; nothing when the folder cannot be listed.
  std::optional<std::vector<std::string>> Fresh(const fs::path& dir, const std::string& name) {
    const fs::file_time_type listedAt = Clock::now();
    std::shared_ptr<const Listing> listing = TakeListing(dir);
    if (!listing) return std::nullopt;
    if (Settled(listing->mtime, listedAt)) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (listings_.size() >= kMaxFolders) listings_.clear();
      listings_[dir.string()] = listing;
    }
    return listing->Variants(name);
  }

 private:
  static constexpr size_t kMaxFolders = 256;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Listing>> listings_;
};

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

// Resolves components[i..] below `base` (which exists), trying the written name first and then
// its other spellings, so a wrong turn at one level can still be put right at the next.
bool Walk(const fs::path& base, size_t i, const std::vector<fs::path>& components, fs::path& out) {
  if (i == components.size()) {
    out = base;
    return true;
  }
  const fs::path& component = components[i];
  std::string name = component.string();
  if (name.empty() || name == "." || name == "..") return Walk(base / component, i + 1, components, out);

  fs::path dir = base.empty() ? fs::path(".") : base;
  if (auto remembered = Cache().Remembered(dir, name)) {
    for (const std::string& variant : *remembered)
      if (Walk(base / variant, i + 1, components, out)) return true;
    return false;
  }

  std::error_code ec;
  bool exactTried = false;
  if (fs::exists(base / component, ec)) {
    exactTried = true;
    if (Walk(base / component, i + 1, components, out)) return true;
  }
  auto listed = Cache().Fresh(dir, name);
  if (!listed) return false;
  for (const std::string& variant : *listed) {
    if (exactTried && variant == name) continue;
    if (Walk(base / variant, i + 1, components, out)) return true;
  }
  return false;
}

// The full walk: a path that exists as written after one check, else component by component.
std::optional<fs::path> ResolveByWalk(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  if (fs::exists(path, ec)) return path;

  const fs::path relative = path.relative_path();
  std::vector<fs::path> components(relative.begin(), relative.end());
  fs::path resolved;
  if (!Walk(path.root_path(), 0, components, resolved)) return std::nullopt;
  if (!fs::exists(resolved, ec)) return std::nullopt;  // a remembered name that has just gone
  return resolved;
}

// A folder looked at: where it is on disk, its listing, and whether a name missing from it is
// missing from every spelling of the path (no component had a twin differing only in case).
struct OpenedFolder {
  fs::path dir;
  std::shared_ptr<const Listing> listing;
  bool onlySpelling = false;
};

// Folders resolved before, by the path asked for. An entry holds the folder it resolved to and
// the folders whose times vouch for it: the folder itself (whose time also vouches for its
// listing) and the parent of every component whose case differed from the request, where a
// spelling nearer the request could appear.
class FolderMemo {
 public:
  std::optional<OpenedFolder> Open(const fs::path& requested) {
    const std::string key = requested.string();
    if (std::optional<OpenedFolder> remembered = Remembered(key)) return remembered;

    std::optional<fs::path> dir = ResolveByWalk(requested);
    if (!dir) return std::nullopt;
    const fs::file_time_type listedAt = Clock::now();
    std::shared_ptr<const Listing> listing = TakeListing(*dir);
    if (!listing) return std::nullopt;
    OpenedFolder opened{*dir, listing, false};
    if (!Settled(listing->mtime, listedAt)) return opened;

    Entry entry{*dir, {{*dir, listing->mtime}}, listing, true};
    const std::vector<fs::path> asked(requested.begin(), requested.end()), found(dir->begin(), dir->end());
    if (asked.size() != found.size()) return opened;  // not a plain component-for-component answer
    fs::path parent;
    for (size_t i = 0; i < found.size(); ++i) {
      const std::string name = found[i].string();
      if (i > 0 || !found[i].has_root_path()) {
        const fs::path at = parent.empty() ? fs::path(".") : parent;
        if (asked[i] != found[i]) {
          std::error_code ec;
          const fs::file_time_type mtime = fs::last_write_time(at, ec);
          if (ec || !Settled(mtime, listedAt)) return opened;
          entry.guards.push_back({at, mtime});
        }
        // Whether another spelling of this component could take a lookup elsewhere.
        if (!name.empty() && name != "." && name != "..") {
          std::optional<std::vector<std::string>> twins = Cache().Remembered(at, name);
          if (!twins) twins = Cache().Fresh(at, name);
          if (!twins || twins->size() != 1) entry.onlySpelling = false;
        }
      }
      parent /= found[i];
    }
    opened.onlySpelling = entry.onlySpelling;
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() >= kMaxFolders) entries_.clear();
    entries_[key] = std::move(entry);
    return opened;
  }

 private:
  static constexpr size_t kMaxFolders = 256;
  struct Guard {
    fs::path folder;
    fs::file_time_type mtime;
  };
  struct Entry {
    fs::path dir;
    std::vector<Guard> guards;  // the folder itself first
    std::shared_ptr<const Listing> listing;
    bool onlySpelling = false;
  };

  std::optional<OpenedFolder> Remembered(const std::string& key) {
    Entry entry;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = entries_.find(key);
      if (it == entries_.end()) return std::nullopt;
      entry = it->second;
    }
    for (const Guard& guard : entry.guards) {
      std::error_code ec;
      if (fs::last_write_time(guard.folder, ec) != guard.mtime || ec) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.erase(key);
        return std::nullopt;
      }
    }
    return OpenedFolder{std::move(entry.dir), std::move(entry.listing), entry.onlySpelling};
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

FolderMemo& Folders() {
  static FolderMemo memo;
  return memo;
}

// A path split into the folder to open and the name to find in it; nothing for paths whose last
// component is no name ("a/", "a/..", "/").
struct SplitPath {
  fs::path folder;  // "." for a bare name
  std::string name;
  bool bare;        // no folder part was written
};

std::optional<SplitPath> Split(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const fs::path parent = path.parent_path();
  return SplitPath{parent.empty() ? fs::path(".") : parent, name, parent.empty()};
}

// The entry of `split` in its folder, when the folder can be opened: the entry's path and kind,
// or nothing when the name is not there. `missingIsFinal` tells whether a missing name is
// missing under every spelling of the folder too.
struct Looked {
  std::optional<fs::path> path;
  Listing::Kind kind = Listing::Kind::Other;
  bool missingIsFinal = false;
};

std::optional<Looked> LookUp(const SplitPath& split) {
  std::optional<OpenedFolder> opened = Folders().Open(split.folder);
  if (!opened) return std::nullopt;
  Looked looked;
  looked.missingIsFinal = opened->onlySpelling;
  if (const Listing::Entry* entry = opened->listing->Find(split.name)) {
    looked.path = split.bare && opened->dir == fs::path(".") ? fs::path(entry->name) : opened->dir / entry->name;
    looked.kind = entry->kind;
  }
  return looked;
}

// A name starting with '.' is hidden from ordinary listings.
bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool IsRegular(const fs::path& path, Listing::Kind kind) {
  if (kind != Listing::Kind::Link) return kind == Listing::Kind::Regular;
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace


std::optional<fs::path> ResolvePath(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  if (std::optional<SplitPath> split = Split(path)) {
    if (std::optional<Looked> looked = LookUp(*split)) {
      if (looked->path) return looked->path;
      if (looked->missingIsFinal) return std::nullopt;
    }
  }
  return ResolveByWalk(path);
}

bool FileExists(const fs::path& path, FileKind kind) {
  std::optional<fs::path> resolved;
  std::optional<Listing::Kind> known;
  if (std::optional<SplitPath> split = Split(path)) {
    if (std::optional<Looked> looked = LookUp(*split)) {
      if (looked->path) {
        resolved = looked->path;
        known = looked->kind;
      } else if (looked->missingIsFinal) {
        return false;
      }
    }
  }
  if (!resolved) resolved = ResolveByWalk(path);
  if (!resolved) return false;
  if (kind == FileKind::Ordinary && IsHiddenName(resolved->filename().string())) return false;
  if (known) return IsRegular(*resolved, *known);
  std::error_code ec;
  return fs::is_regular_file(*resolved, ec);
}

std::optional<FolderView> FolderView::Open(const fs::path& folder) {
  std::optional<OpenedFolder> opened = Folders().Open(folder.empty() ? fs::path(".") : folder);
  if (!opened) return std::nullopt;
  return FolderView(std::move(opened->dir), std::move(opened->listing));
}

bool FolderView::HasFile(std::string_view name, FileKind kind) const {
  const Listing::Entry* entry = listing_->Find(name);
  if (!entry) return false;
  if (kind == FileKind::Ordinary && IsHiddenName(entry->name)) return false;
  return IsRegular(path_ / entry->name, entry->kind);
}

std::vector<std::string> FolderView::Names() const {
  std::vector<std::string> names;
  for (const auto& [key, entries] : listing_->byLower)
    for (const Listing::Entry& entry : entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

#endif  // !_WIN32

}  // namespace kav
