#include "render/sprite_naming.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/file_lookup.h"
#include "core/sprite_names.h"
#include "core/path_text.h"

namespace kav {

namespace {

namespace fs = std::filesystem;

// Ages 0..9 give names of exactly four characters; those are probed one by one.
constexpr int32_t kOneDigitAges = 10;

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool HasFile(const FolderView& folder, const std::string& name) {
  return folder.HasFile(name + ".att", FileKind::Ordinary) || folder.HasFile(name + ".c16", FileKind::Ordinary);
}

// The oldest age in 10..age whose file the folder holds, found from one listing of the folder
// rather than by probing every age of a many-digit range.
std::optional<int32_t> OldestListedManyDigitAge(const FolderView& folder, int32_t part, int32_t age, int32_t breed,
                                                int32_t digit) {
  // SpriteBaseName with an empty age: the part letter and digit in front, the breed letter behind.
  std::string shape = SpriteBaseName(part, 0, breed, digit);
  std::string front = shape.substr(0, shape.size() - 2);
  std::string back = shape.substr(shape.size() - 1);
  std::optional<int32_t> best;
  for (const std::string& name : folder.Names()) {
    if (name.size() < 4) continue;
    std::string_view extension = std::string_view(name).substr(name.size() - 4);
    if (!SameText(extension, ".att") && !SameText(extension, ".c16")) continue;
    std::string_view stem = std::string_view(name).substr(0, name.size() - 4);
    if (stem.size() <= front.size() + back.size()) continue;
    if (!SameText(stem.substr(0, front.size()), front) || !SameText(stem.substr(stem.size() - back.size()), back))
      continue;
    std::string_view number = stem.substr(front.size(), stem.size() - front.size() - back.size());
    if (number.size() < 2 || number.size() > 10 || number[0] == '0') continue;
    int64_t value = 0;
    bool digits = true;
    for (char ch : number) {
      if (ch < '0' || ch > '9') digits = false;
      else value = value * 10 + (ch - '0');
    }
    if (!digits || value > age) continue;
    int32_t a = static_cast<int32_t>(value);
    if ((!best || a > *best) && HasFile(folder, SpriteBaseName(part, a, breed, digit))) best = a;
  }
  return best;
}

}  // namespace

std::string FindSpriteName(const std::string& folder, int32_t part, int32_t age, int32_t breed, int32_t digit) {
  if (age < 0) return SpriteBaseName(part, age, breed, digit);
  // The folder is resolved and its listing checked once; every name is then looked up in that
  // listing. No file can be found in a folder that is not there.
  std::optional<FolderView> dir = FolderView::Open(folder.empty() ? fs::path(".") : PathFromUtf8(folder));
  return FindSpriteName(dir ? &*dir : nullptr, part, age, breed, digit);
}

std::string FindSpriteName(const FolderView* dir, int32_t part, int32_t age, int32_t breed, int32_t digit) {
  std::string asked = SpriteBaseName(part, age, breed, digit);
  if (age < 0 || !dir) return asked;

  int32_t a = age;
  if (a >= kOneDigitAges) {
    if (std::optional<int32_t> found = OldestListedManyDigitAge(*dir, part, age, breed, digit))
      return SpriteBaseName(part, *found, breed, digit);
    a = kOneDigitAges - 1;
  }
  for (; a >= 0; --a) {
    std::string name = SpriteBaseName(part, a, breed, digit);
    if (HasFile(*dir, name)) return name;
  }
  return asked;
}

}  // namespace kav
