#include "editor/breed_slots.h"

#include <algorithm>
#include <cctype>

#include "core/catalogue.h"
#include "core/file_lookup.h"
#include "core/atomic_file.h"
#include "core/file_read.h"
#include "core/path_text.h"
#include "core/platform_files.h"
#include "core/sprite_names.h"
#include "gamedata/att_files.h"

namespace kav {

namespace fs = std::filesystem;
using platform::EntryType;

namespace {

// The position in this array is the genus number, and GenusByName returns it, so the order must
// stay in step with the genus digits of the file names.
constexpr std::array<std::string_view, kSlotGenera> kGenusNames = {"norn", "grendel", "ettin", "geat"};


// Builds the lower-case spelling that Fill prefers when several names differ only in case.
std::string LowerName(int32_t filePart, int digit, int stage, int letter, std::string_view extension) {
  std::string name = SpriteBaseName(filePart, stage, letter, digit) + std::string(extension);
  for (char& c : name) c = LowerLetter(c);
  return name;
}

std::string Plural(int n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string_view SlotGenusName(int genus) {
  return genus >= 0 && genus < kSlotGenera ? kGenusNames[static_cast<size_t>(genus)] : std::string_view("genus");
}

std::optional<int> GenusByName(std::string_view name) {
  for (int genus = 0; genus < kSlotGenera; ++genus)
    if (SameLetters(name, kGenusNames[static_cast<size_t>(genus)])) return genus;
  return std::nullopt;
}

// All counts are multiples of the 16 poses: 192 images are twelve frames for each pose, 64 are
// four, 48 are three and 16 are one.
int32_t ImagesNeeded(int32_t filePart) {
  switch (filePart) {
    case 0: return 192;
    case 1: return 64;
    case 16: return 48;
    default: return 16;
  }
}

std::string PartNameOfFilePart(int32_t filePart) {
  BodyPartTable parts;
  SpeciesNameTable species;
  IsMaleTable male;
  ZOrderTableType order;
  // The catalogue is filled once, on the first call; the lambda uses that call's locals by
  // reference and has finished with them before the function returns. Later calls search the kept
  // copy, and a number no entry has gives a text such as "part 20".
  static const BodyPartTable table = [&] {
    InitCatalogue(parts, species, male, order);
    return parts;
  }();
  for (int i = 0; i < kPartCount; ++i)
    if (table[i].FilePart == filePart) return table[i].Name;
  return "part " + std::to_string(filePart);
}

// The letter counts from 0, so genus 0 with letter 16 reads "norn Q".
std::string SlotText(const BreedSlot& slot) {
  return std::string(SlotGenusName(slot.Genus)) + " " + static_cast<char>('A' + slot.Letter);
}

// Takes a name apart by position: "A04Q.c16" gives part 0, digit 0, stage 4 and letter 16. The
// exact length is tested first, which also keeps substr(4) from throwing on a name shorter than
// four characters.
std::optional<BreedFileName> ParseBreedFileName(std::string_view name, std::string_view extension) {
  if (name.size() != 4 + extension.size() || !SameLetters(name.substr(4), extension)) return std::nullopt;
  const char part = LowerLetter(name[0]), digit = name[1], stage = name[2], letter = LowerLetter(name[3]);
  // These ranges are what lets Fill pass the parsed values to Key without a check of its own.
  if (part < 'a' || part > 'q' || digit < '0' || digit > '7' || stage < '0' || stage > '9' || letter < 'a' ||
      letter > 'z')
    return std::nullopt;
  return BreedFileName{part - 'a', digit - '0', stage - '0', letter - 'a'};
}

// Numbers the cells with the letter running fastest, then stage, digit and part. With ten stage
// digits and 26 letters, part 1, digit 4, stage 0, letter 3 gives (1 * 8 + 4) * 10 * 26 + 3 =
// 3123. There is no range check here; the caller must have made it.
size_t BreedFiles::Key(int32_t filePart, int digit, int stage, int letter) {
  return ((static_cast<size_t>(filePart) * 8 + static_cast<size_t>(digit)) * kStageDigits + static_cast<size_t>(stage)) *
             kSlotLetters +
         static_cast<size_t>(letter);
}

void BreedFiles::Fill(Listing& listing, const fs::path& folder, std::string_view extension, std::string& error) {
  // Both indexes are set to -1 before the folder is listed, so that a folder that cannot be listed
  // still leaves tables in which every lookup finds nothing.
  listing.index.assign(static_cast<size_t>(kBreedFileParts) * 8 * kStageDigits * kSlotLetters, -1);
  listing.obstacleIndex.assign(listing.index.size(), -1);
  std::vector<platform::FolderEntry> entries;
  std::error_code ec;
  if (!platform::ListFolder(folder, entries, ec)) {
    // Scan passes the same error text for both folders, and the first failure is the one kept.
    if (error.empty()) error = "cannot list " + Utf8FromPath(folder) + ": " + ec.message();
    return;
  }
  // Sorting makes the result independent of the order the file system lists entries in: it decides
  // which of several spellings comes first and the order of the slot lists later.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const platform::FolderEntry& entry : entries) {
    const std::optional<BreedFileName> parsed = ParseBreedFileName(entry.name, extension);
    if (!parsed) continue;
    EntryType type = entry.type;
    // A link counts as whatever LookAt reports for it. When that reports nothing, the entry
    // becomes an obstacle, so its slot is treated as used and not as free.
    if (type == EntryType::Link) {
      const std::optional<platform::PathFacts> facts = platform::LookAt(folder / PathFromUtf8(entry.name));
      type = facts ? facts->type : EntryType::Other;
    }
    // An entry with a breed file's name that is no regular file is kept apart as an obstacle. This
    // comes before the hidden test, so a hidden folder still occupies its slot, while a hidden
    // regular file is passed over.
    if (type != EntryType::Regular) {
      listing.obstacles.push_back(entry.name);
      int32_t& at = listing.obstacleIndex[Key(parsed->FilePart, parsed->Digit, parsed->Stage, parsed->Letter)];
      if (at < 0) at = static_cast<int32_t>(listing.obstacles.size() - 1);
      continue;
    }
    if (entry.hidden) continue;
    int32_t& at = listing.index[Key(parsed->FilePart, parsed->Digit, parsed->Stage, parsed->Letter)];
    // Every spelling goes into the names, so a slot's file list also holds the case variants that
    // the index passes over. For "A00Q.c16" and "a00q.c16" the list has both and the index ends at
    // the second.
    listing.names.push_back(entry.name);
    // Of names that differ only in case, the one written in lower case (as the program asks for it)
    // is found, else the first in name order.
    const std::string lower = LowerName(parsed->FilePart, parsed->Digit, parsed->Stage, parsed->Letter, extension);
    if (at < 0 || entry.name == lower) at = static_cast<int32_t>(listing.names.size() - 1);
  }
}

BreedFiles BreedFiles::Scan(const AppState& state, std::string& error) {
  BreedFiles files;
  error.clear();
  const std::optional<fs::path> images = ResolvePath(PathFromUtf8(state.C3Dir + state.ImagesSubdir));
  const std::optional<fs::path> bodyData = ResolvePath(PathFromUtf8(state.C3Dir + state.BodyDataSubdir));
  files.game_ = PathFromUtf8(state.C3Dir);
  // An unresolved folder keeps its plain path, so that Fill has a path to name in its error.
  files.images_ = images.value_or(PathFromUtf8(state.C3Dir + state.ImagesSubdir));
  files.bodyData_ = bodyData.value_or(PathFromUtf8(state.C3Dir + state.BodyDataSubdir));
  // The folders are kept in canonical form as well, because LinkOutside compares them with
  // canonical link targets. A folder that cannot be made canonical is left out, and links into it
  // then count as outside.
  for (const fs::path* folder : {&files.images_, &files.bodyData_}) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(*folder, ec);
    if (!ec) files.resolvedFolders_.push_back(resolved);
  }
  Fill(files.sprites_, files.images_, ".c16", error);
  Fill(files.attachments_, files.bodyData_, ".att", error);
  // The Genetics folder is optional: when it is absent or cannot be listed, the genome list stays
  // empty and the error text is not touched.
  if (const std::optional<fs::path> genetics = ResolvePath(PathFromUtf8(state.C3Dir) / "Genetics")) {
    std::error_code ec;
    if (fs::is_directory(*genetics, ec)) {
      files.genetics_ = *genetics;
      const fs::path resolved = fs::weakly_canonical(*genetics, ec);
      if (!ec) files.resolvedFolders_.push_back(resolved);
      std::vector<platform::FolderEntry> entries;
      if (platform::ListFolder(*genetics, entries, ec)) {
        for (const platform::FolderEntry& entry : entries) {
          // The length test rejects a bare ".gen" and keeps the subtraction below from wrapping
          // round on shorter names.
          if (entry.hidden || entry.name.size() <= 4 || !SameLetters(entry.name.substr(entry.name.size() - 4), ".gen"))
            continue;
          const std::optional<platform::PathFacts> facts = platform::LookAt(*genetics / PathFromUtf8(entry.name));
          if (facts && facts->type == EntryType::Regular) files.genomes_.push_back(entry.name);
        }
        std::sort(files.genomes_.begin(), files.genomes_.end());
      }
    }
  }
  return files;
}

// The range check has to come before Key, which would map a bad value to another file's cell:
// digit 8 of part 0 is the cell of digit 0 of part 1. An empty index means that nothing was
// scanned. The pointer returned leads into the name list and is valid as long as that list is
// unchanged.
const std::string* BreedFiles::Find(const std::vector<std::string>& names, const std::vector<int32_t>& index,
                                   int32_t filePart, int digit, int stage, int letter) {
  if (filePart < 0 || filePart >= kBreedFileParts || digit < 0 || digit > 7 || stage < 0 || stage >= kStageDigits ||
      letter < 0 || letter >= kSlotLetters || index.empty())
    return nullptr;
  const int32_t at = index[Key(filePart, digit, stage, letter)];
  return at < 0 ? nullptr : &names[static_cast<size_t>(at)];
}

const std::string* BreedFiles::Sprite(int32_t filePart, int digit, int stage, int letter) const {
  return Find(sprites_.names, sprites_.index, filePart, digit, stage, letter);
}

const std::string* BreedFiles::Attachment(int32_t filePart, int digit, int stage, int letter) const {
  return Find(attachments_.names, attachments_.index, filePart, digit, stage, letter);
}

const std::string* BreedFiles::SpriteObstacle(int32_t filePart, int digit, int stage, int letter) const {
  return Find(sprites_.obstacles, sprites_.obstacleIndex, filePart, digit, stage, letter);
}

const std::string* BreedFiles::AttachmentObstacle(int32_t filePart, int digit, int stage, int letter) const {
  return Find(attachments_.obstacles, attachments_.obstacleIndex, filePart, digit, stage, letter);
}

// Returns a sentence about the link when it leads outside the scanned folders, and nothing for a
// file that is no link or a link that stays inside. A link whose target cannot be worked out is
// reported too.
std::optional<std::string> BreedFiles::LinkOutside(const fs::path& file) const {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return std::nullopt;
  const std::optional<fs::path> target = WrittenFile(file, ec);
  const fs::path resolved = target ? fs::weakly_canonical(*target, ec) : fs::path();
  if (target && !ec) {
    for (const fs::path& folder : resolvedFolders_) {
      const fs::path relative = resolved.lexically_relative(folder);
      // The relative path tells inside from outside: a target directly in the folder gives just
      // its file name, one elsewhere starts with "..", one on another root gives an empty path,
      // and "." is the folder itself, which is no file in it.
      if (!relative.empty() && *relative.begin() != ".." && relative != ".") return std::nullopt;
    }
  }
  return Utf8FromPath(file) + " is a link to " + (target ? Utf8FromPath(*target) : "a name that cannot be read") +
         ", outside the game's folders";
}

std::vector<std::string> BreedFiles::OfSlot(const Listing& listing, const BreedSlot& slot) {
  std::vector<std::string> names;
  for (const std::string& name : listing.names) {
    // The fixed positions can be read without a check because Fill admits only names that parsed.
    // Digits g and g + 4 both belong to genus g, so genus 0 takes "a00q.c16" as well as
    // "a40q.c16".
    const int digit = name[1] - '0';
    if (LowerLetter(name[3]) - 'a' == slot.Letter && digit % 4 == slot.Genus) names.push_back(name);
  }
  return names;
}

std::vector<std::string> BreedFiles::SlotSprites(const BreedSlot& slot) const { return OfSlot(sprites_, slot); }
std::vector<std::string> BreedFiles::SlotAttachments(const BreedSlot& slot) const { return OfSlot(attachments_, slot); }

// Gives full paths, unlike the two lists above, because obstacles of both folders are mixed in one
// result.
std::vector<fs::path> BreedFiles::SlotObstacles(const BreedSlot& slot) const {
  std::vector<fs::path> paths;
  auto add = [&](const std::vector<std::string>& names, const fs::path& folder) {
    for (const std::string& name : names) {
      if (LowerLetter(name[3]) - 'a' == slot.Letter && (name[1] - '0') % 4 == slot.Genus) paths.push_back(folder / PathFromUtf8(name));
    }
  };
  add(sprites_.obstacles, images_);
  add(attachments_.obstacles, bodyData_);
  return paths;
}

// One file or obstacle of any part, stage or sex is enough to make the slot used, so a free slot
// has nothing in the way of new files.
bool BreedFiles::InUse(const BreedSlot& slot) const {
  return !SlotSprites(slot).empty() || !SlotAttachments(slot).empty() || !SlotObstacles(slot).empty();
}

std::optional<int> BreedFiles::FirstFreeLetter(int genus) const {
  for (int letter = 0; letter < kSlotLetters; ++letter)
    if (!InUse(BreedSlot{genus, letter})) return letter;
  return std::nullopt;
}

namespace {

// What the report reads of each file, read once.
class FileFacts {
 public:
  explicit FileFacts(const BreedFiles& files) : files_(files) {}

  // Reads a sprite file on the first request and answers later ones from the map, failures
  // included; one file may stand in for many missing ones. The reference returned stays valid
  // while further files are added, since std::map does not move its entries. On success `why`
  // comes back empty.
  const std::optional<SpriteSizes>& Sizes(const std::string& name, std::string& why) {
    auto [it, fresh] = sprites_.try_emplace(name);
    if (fresh) {
      const fs::path file = files_.ImagesFolder() / PathFromUtf8(name);
      // The link test comes before the read, so that a link leading outside the game's folders is
      // reported and not opened.
      if (std::optional<std::string> outside = files_.LinkOutside(file)) {
        it->second.why = *outside;
      } else {
        std::error_code ec;
        it->second.sizes = ReadSpriteSizes(file, ec);
        if (!it->second.sizes) it->second.why = ec.message();
      }
    }
    why = it->second.why;
    return it->second.sizes;
  }

 private:
  // When the sizes are absent, `why` holds the reason.
  struct Read {
    std::optional<SpriteSizes> sizes;
    std::string why;
  };
  const BreedFiles& files_;
  std::map<std::string, Read> sprites_;
};

void DescribeSprite(FileFinding& finding, int32_t filePart, FileFacts& facts) {
  std::string why;
  const std::optional<SpriteSizes>& sizes = facts.Sizes(finding.Name, why);
  if (!sizes) {
    finding.Problems.push_back("cannot be read: " + why);
    return;
  }
  const int32_t needed = ImagesNeeded(filePart);
  // The lowest flag bit tells the two pixel formats apart. A file with more images than needed
  // shows it here, but only too few is a problem.
  finding.Facts = std::to_string(sizes->ImageCount) + " of " + std::to_string(needed) + " images, " +
                  ((sizes->Flags & 1u) ? "5-6-5" : "5-5-5");
  if (!sizes->Damage.empty()) finding.Problems.push_back("damaged: " + sizes->Damage);
  if (sizes->ImageCount < needed) finding.Problems.push_back("too few images");
  // Every frame of a pose (image p, p + 16, p + 32, ...) has the size of the pose's first one, so
  // that the pose's attachment points fit each of them.
  std::vector<int> odd;
  // Starts at 16 because the first sixteen images are the ones compared against: image 35 is
  // checked against image 35 % 16 = 3.
  for (size_t image = 16; image < sizes->Images.size(); ++image) {
    if (sizes->Images[image] != sizes->Images[image % 16]) odd.push_back(static_cast<int>(image));
  }
  if (!odd.empty()) {
    std::string list;
    // At most eight numbers are written out; eleven odd frames give eight numbers and "and 3
    // more".
    for (size_t i = 0; i < odd.size() && i < 8; ++i) list += (i ? ", " : "") + std::to_string(odd[i]);
    if (odd.size() > 8) list += " and " + std::to_string(odd.size() - 8) + " more";
    finding.Problems.push_back("frames of another size than their pose's first: " + list);
  }
}

// Checks the attachment text itself, then its points against the images of `sprite`, which is the
// file the game would use and may belong to another slot. With a null `sprite` the second check is
// skipped.
void DescribeAttachment(FileFinding& finding, const BreedFiles& files, int32_t filePart, const SpriteSizes* sprite) {
  const fs::path file = files.BodyDataFolder() / PathFromUtf8(finding.Name);
  if (std::optional<std::string> outside = files.LinkOutside(file)) {
    finding.Problems.push_back("cannot be read: " + *outside);
    return;
  }
  std::error_code ec;
  const std::optional<std::string> bytes = ReadWholeFile(file, kMaxATTFileBytes, ec);
  if (!bytes) {
    finding.Problems.push_back("cannot be read: " + ec.message());
    return;
  }
  ATTTable table;
  table.Redim(0);
  const std::optional<ErrorCode> stopped = ParseATTText(*bytes, table, 0, filePart);
  // The text has already been parsed into row 0 of the local table. The description from
  // ATTFileDamage takes precedence over the parser's own error code, and damage does not end the
  // function: the points that were read are still compared below.
  if (std::optional<std::string> damage = ATTFileDamage(*bytes, filePart)) {
    finding.Problems.push_back("damaged: " + *damage);
  } else if (stopped) {
    finding.Problems.push_back("damaged: " + std::string(ErrorDescription(*stopped)));
  } else {
    finding.Facts = "16 lines";
  }
  if (sprite == nullptr) return;
  std::vector<std::string> outside;
  int count = 0;
  const int32_t points = ATTPointCount(filePart);
  // Only the first frame of each pose is compared, as frames of differing size are reported with
  // the sprite. A sprite with ten images has ten poses checked.
  for (int32_t pose = 0; pose < 16 && static_cast<size_t>(pose) < sprite->Images.size(); ++pose) {
    const SpriteImageSize size = sprite->Images[static_cast<size_t>(pose)];
    for (int32_t point = 0; point < points; ++point) {
      // Each point takes two neighbouring columns, x at 2 * point and y after it. A value the
      // table lacks reads as 0, which lies inside any image that is not empty, so a gap is not
      // also reported as a stray point.
      const int32_t x = table.Get(0, filePart, pose, 2 * point).value_or(0);
      const int32_t y = table.Get(0, filePart, pose, 2 * point + 1).value_or(0);
      if (x >= 0 && y >= 0 && x < size.Width && y < size.Height) continue;
      // Every stray point is counted but only the first three are described, so five of them give
      // three texts and "and 2 more".
      if (++count <= 3) {
        outside.push_back("pose " + std::to_string(pose) + " point " + std::to_string(point) + " (" + std::to_string(x) +
                          ", " + std::to_string(y) + ") outside " + std::to_string(size.Width) + " x " +
                          std::to_string(size.Height));
      }
    }
  }
  if (count > 0) {
    std::string list;
    for (const std::string& text : outside) list += (list.empty() ? "" : "; ") + text;
    if (count > 3) list += "; and " + std::to_string(count - 3) + " more";
    finding.Problems.push_back("points outside their image: " + list);
  }
}

// A folder, a pipe or a device standing where the file should be: the game cannot read it, and
// the report says so instead of calling the file missing.
void FindingNotAFile(FileFinding& finding, const std::string& name) {
  finding.Name = name;
  finding.NotAFile = true;
  // This entry makes MakeBreedReport count the file as damaged; FindingText tests NotAFile first
  // and does not print it a second time.
  finding.Problems.push_back("not a file");
}

}  // namespace

BreedReport MakeBreedReport(const BreedFiles& files, const ReportFilter& filter) {
  BreedReport report;
  FileFacts facts(files);
  for (int genus = 0; genus < kSlotGenera; ++genus) {
    for (int letter = 0; letter < kSlotLetters; ++letter) {
      const BreedSlot slot{genus, letter};
      const bool used = files.InUse(slot);
      if (!used) {
        // Free slots are collected before the filter is applied, so the report lists them for
        // every genus even when it was asked for a single slot.
        report.FreeSlots[static_cast<size_t>(genus)].push_back(letter);
        continue;
      }
      if ((filter.Genus && *filter.Genus != genus) || (filter.Letter && *filter.Letter != letter)) continue;
      SlotReport slotReport;
      slotReport.Slot = slot;
      for (int32_t part = 0; part < kBreedFileParts; ++part) {
        for (int stage = 0; stage < kLifeStages; ++stage) {
          for (Sex sex : {Sex::Male, Sex::Female}) {
            SlotFinding finding;
            finding.FilePart = part;
            finding.Stage = stage;
            finding.sex = sex;
            const int digit = BreedDigit(genus, sex);
            const PartBreed wanted{letter, genus};
            // The sprite file the game takes, found or by its search.
            const std::string* spriteUsed = nullptr;
            // The order of the three cases matters: the slot's own file, then an obstacle under
            // its name, then the search. An obstacle is not counted as falling back and leaves
            // `spriteUsed` null, so the attachment beside it is not compared with any image.
            if (const std::string* sprite = files.Sprite(part, digit, stage, letter)) {
              finding.Sprite.Name = *sprite;
              spriteUsed = sprite;
              DescribeSprite(finding.Sprite, part, facts);
            } else if (const std::string* obstacle = files.SpriteObstacle(part, digit, stage, letter)) {
              FindingNotAFile(finding.Sprite, *obstacle);
            } else {
              // Counts every missing file, also one for which the search finds nothing to use.
              ++slotReport.FallBacks;
              const std::optional<GameFileChoice> other = SearchGameFile(
                  part, stage, wanted, sex, [&](int32_t p, int s, int v, int d) { return files.Sprite(p, d, s, v) != nullptr; });
              if (other) {
                spriteUsed = files.Sprite(part, other->Digit, other->Stage, other->Variant);
                // Relies on the search returning a choice its callback accepted; for any other,
                // Sprite would give null.
                finding.Sprite.UsedInstead = *spriteUsed;
              }
            }
            const SpriteSizes* sizes = nullptr;
            if (spriteUsed) {
              std::string why;
              const std::optional<SpriteSizes>& read = facts.Sizes(*spriteUsed, why);
              if (read) sizes = &*read;
            }
            if (const std::string* att = files.Attachment(part, digit, stage, letter)) {
              finding.Attachment.Name = *att;
              DescribeAttachment(finding.Attachment, files, part, sizes);
            } else if (const std::string* obstacle = files.AttachmentObstacle(part, digit, stage, letter)) {
              FindingNotAFile(finding.Attachment, *obstacle);
            } else {
              ++slotReport.FallBacks;
              const std::optional<GameFileChoice> other =
                  SearchGameFile(part, stage, wanted, sex,
                                 [&](int32_t p, int s, int v, int d) { return files.Attachment(p, d, s, v) != nullptr; });
              if (other) finding.Attachment.UsedInstead = *files.Attachment(part, other->Digit, other->Stage, other->Variant);
            }
            // Counts files and not problems: a sprite that is damaged and also has too few images
            // adds one.
            if (!finding.Sprite.Problems.empty()) ++slotReport.Damaged;
            if (!finding.Attachment.Problems.empty()) ++slotReport.Damaged;
            slotReport.Findings.push_back(std::move(finding));
          }
        }
      }
      report.Slots.push_back(std::move(slotReport));
    }
  }
  return report;
}

// Three missing files and one with problems give "3 files fall back, 1 damaged"; the comma is
// added only when both parts are present.
std::string SlotSummaryText(const SlotReport& slot) {
  if (slot.FallBacks == 0 && slot.Damaged == 0) return "complete";
  std::string text;
  if (slot.FallBacks > 0) text = Plural(slot.FallBacks, "file falls back", "files fall back");
  if (slot.Damaged > 0) text += (text.empty() ? "" : ", ") + std::to_string(slot.Damaged) + " damaged";
  return text;
}

std::string FindingText(const FileFinding& finding) {
  // An empty name is the sign that the slot has neither file nor obstacle here.
  if (finding.Name.empty()) {
    return finding.UsedInstead.empty() ? "missing → the game finds none" : "missing → the game uses " + finding.UsedInstead;
  }
  if (finding.NotAFile) return finding.Name + ": not a file";
  // A sprite of part 1 with 48 images reads "b00q.c16 (48 of 64 images, 5-6-5); too few images".
  std::string text = finding.Name;
  if (!finding.Facts.empty()) text += " (" + finding.Facts + ")";
  for (const std::string& problem : finding.Problems) text += "; " + problem;
  return text;
}

std::string FindingPlaceText(const SlotFinding& finding) {
  return PartNameOfFilePart(finding.FilePart) + ", " + std::string(AgeNames[static_cast<size_t>(finding.Stage)]) + ", " +
         SexName(finding.sex);
}

// Writes a heading and one indented line per finding for each reported slot, then one line of free
// letters per genus. With null `names` the headings go without breed names.
std::vector<std::string> BreedReportLines(const BreedReport& report, const BreedNameTable* names) {
  std::vector<std::string> lines;
  for (const SlotReport& slot : report.Slots) {
    std::string heading = "Slot " + SlotText(slot.Slot);
    if (names) {
      // The name table is indexed by letter first and genus second, the reverse of the order in
      // BreedSlot.
      const std::string& name = (*names)[static_cast<size_t>(slot.Slot.Letter)][static_cast<size_t>(slot.Slot.Genus)];
      if (!name.empty()) heading += " \"" + name + "\"";
    }
    lines.push_back(heading + ": " + SlotSummaryText(slot));
    for (const SlotFinding& finding : slot.Findings) {
      lines.push_back("  " + FindingPlaceText(finding) + ": sprite " + FindingText(finding.Sprite) + "; attachment " +
                      FindingText(finding.Attachment));
    }
  }
  for (int genus = 0; genus < kSlotGenera; ++genus) {
    std::string letters;
    for (int letter : report.FreeSlots[static_cast<size_t>(genus)]) letters += static_cast<char>('A' + letter);
    lines.push_back("Free " + std::string(SlotGenusName(genus)) + " slots: " + (letters.empty() ? "none" : letters));
  }
  return lines;
}

}  // namespace kav
