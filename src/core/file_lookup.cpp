#include "core/file_lookup.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kav {

namespace fs = std::filesystem;

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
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

// Remembered directory listings, by folder: the names of each folder grouped by their lower-case
// form. A listing is trusted while the folder's modification time is the one seen when it was
// taken, and only when that time lay well before the listing (a folder changed within the
// clock's granularity of the listing could change again unseen).
class ListingCache {
 public:
  using Clock = fs::file_time_type::clock;

  // The names in `dir` equal to `name` without regard to case, written-exactly first; nothing
  // when no trusted listing is remembered.
  std::optional<std::vector<std::string>> Remembered(const fs::path& dir, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = listings_.find(dir.string());
    if (it == listings_.end()) return std::nullopt;
    std::error_code ec;
    fs::file_time_type mtime = fs::last_write_time(dir, ec);
    if (ec || mtime != it->second.mtime) {
      listings_.erase(it);
      return std::nullopt;
    }
    return Variants(it->second, name);
  }

  // Lists `dir` afresh (remembering the listing when it can be trusted) and gives the names
  // equal to `name` without regard to case; nothing when the folder cannot be listed.
  std::optional<std::vector<std::string>> Fresh(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    Listing listing;
    fs::file_time_type listedAt = Clock::now();
    listing.mtime = fs::last_write_time(dir, ec);
    if (ec) return std::nullopt;
    fs::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      std::string entry = it->path().filename().string();
      listing.byLower[AsciiLower(entry)].push_back(std::move(entry));
    }
    if (ec) return std::nullopt;
    for (auto& [key, names] : listing.byLower) std::sort(names.begin(), names.end());
    std::vector<std::string> variants = Variants(listing, name);

    if (listing.mtime + std::chrono::seconds(2) < listedAt) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (listings_.size() >= kMaxFolders) listings_.clear();
      listings_[dir.string()] = std::move(listing);
    }
    return variants;
  }

 private:
  static constexpr size_t kMaxFolders = 256;

  struct Listing {
    fs::file_time_type mtime;
    std::unordered_map<std::string, std::vector<std::string>> byLower;
  };

  static std::vector<std::string> Variants(const Listing& listing, const std::string& name) {
    auto it = listing.byLower.find(AsciiLower(name));
    if (it == listing.byLower.end()) return {};
    std::vector<std::string> variants = it->second;
    auto exact = std::find(variants.begin(), variants.end(), name);
    if (exact != variants.end()) std::rotate(variants.begin(), exact, exact + 1);
    return variants;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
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

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

std::optional<fs::path> ResolvePath(const fs::path& path) {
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

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool FileExists(const fs::path& path, FileKind kind) {
  std::optional<fs::path> resolved = ResolvePath(path);
  if (!resolved) return false;
  if (kind == FileKind::Ordinary && IsHiddenName(resolved->filename().string())) return false;
  std::error_code ec;
  return fs::is_regular_file(*resolved, ec);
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
  fs::directory_iterator it(*resolved, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!includeHidden && IsHiddenName(name)) continue;
    if (!WildcardMatch(pattern, name)) continue;
    std::error_code kindError;
    if (it->is_regular_file(kindError)) found.push_back(it->path());
  }
  if (ec) error = ec;
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace kav
