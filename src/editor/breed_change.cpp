#include "editor/breed_change.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

#include "core/file_lookup.h"
#include "core/file_read.h"
#include "core/path_text.h"
#include "datafiles/breed_names_file.h"
#include "datafiles/genome_file.h"
#include "gamedata/att_files.h"
#include "gamedata/breeds.h"
#include "render/c16_reader.h"
#include "render/c16_writer.h"
#include "render/file_bytes.h"
#include "render/pigments.h"
#include "render/sprite_decoder.h"

namespace kav {

namespace fs = std::filesystem;

namespace {


// A breed file's name for another slot: the slot letter (and the digit, when given) replaced, the
// letter in the case the source wrote its own.
std::string RenamedFor(const std::string& source, int letter, std::optional<int> digit = std::nullopt) {
  std::string name = source;
  const bool upper = std::isupper(static_cast<unsigned char>(source[3])) != 0;
  name[3] = static_cast<char>((upper ? 'A' : 'a') + letter);
  if (digit) name[1] = static_cast<char>('0' + *digit);
  return name;
}

// The bytes of a file, read when the batch writes them.
std::function<bool(std::string&, std::string&)> CopyOf(const fs::path& source) {
  return [source](std::string& bytes, std::string& why) {
    std::error_code ec;
    std::optional<std::string> read = ReadWholeFile(source, kSpriteFileMaxBytes, ec);
    if (!read) {
      why = Utf8FromPath(source) + ": " + ec.message();
      return false;
    }
    bytes = std::move(*read);
    return true;
  };
}

// The existing files of a slot, and the new ones' names: what a change into the slot overwrites.
void TargetSlot(const BreedFiles& files, const BreedSlot& to, BreedChangePlan& plan, bool replace) {
  for (const std::string& name : files.SlotSprites(to)) plan.Overwritten.push_back(files.ImagesFolder() / PathFromUtf8(name));
  for (const std::string& name : files.SlotAttachments(to))
    plan.Overwritten.push_back(files.BodyDataFolder() / PathFromUtf8(name));
  for (const fs::path& obstacle : files.SlotObstacles(to)) plan.Overwritten.push_back(obstacle);
  if (replace) plan.Batch.TakeAway = plan.Overwritten;
}

void AddWrite(BreedChangePlan& plan, const fs::path& folder, const std::string& name,
              std::function<bool(std::string&, std::string&)> bytes) {
  plan.Batch.Writes.push_back(BatchFile{folder, name, std::move(bytes)});
  plan.NewFiles.push_back(folder / PathFromUtf8(name));
}

}  // namespace

std::string GenomeCopyName(const std::string& name, int letter) {
  const size_t dot = name.rfind('.');
  const std::string suffix = std::string("-") + static_cast<char>('a' + letter);
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::optional<std::string> RetargetGenome(std::string_view bytes, const BreedSlot& from, int toLetter) {
  GenomeReadResult read = GenomeFromBytes(bytes);
  if (!read.genome) return std::nullopt;
  std::string out(bytes);
  bool changed = false;
  for (const Gene& gene : read.genome->Genes) {
    if (gene.Type != kGeneTypeCreature || gene.Subtype != kGeneAppearance || !gene.Complete) continue;
    const std::string_view payload = read.genome->Payload(gene);
    const int variant = WrapCodon(static_cast<uint8_t>(payload[1]), 0, 25);
    const int genus = WrapCodon(static_cast<uint8_t>(payload[2]), 0, 4);
    if (variant != from.Letter || genus != from.Genus) continue;
    out[gene.PayloadOffset() + 1] = static_cast<char>(toLetter);
    changed = true;
  }
  if (!changed) return std::nullopt;
  return out;
}

BreedChangePlan PlanBreedCopy(const BreedFiles& files, const BreedSlot& from, int toLetter, bool move, bool replace) {
  BreedChangePlan plan;
  const BreedSlot to{from.Genus, toLetter};
  if (toLetter == from.Letter) {
    plan.Refusal = "the breed is in slot " + SlotText(to) + " already";
    return plan;
  }
  const std::vector<std::string> sprites = files.SlotSprites(from);
  const std::vector<std::string> attachments = files.SlotAttachments(from);
  if (sprites.empty() && attachments.empty()) {
    plan.Refusal = "slot " + SlotText(from) + " holds no breed";
    return plan;
  }
  TargetSlot(files, to, plan, replace);
  for (const std::string& name : sprites) {
    AddWrite(plan, files.ImagesFolder(), RenamedFor(name, toLetter), CopyOf(files.ImagesFolder() / PathFromUtf8(name)));
  }
  for (const std::string& name : attachments) {
    AddWrite(plan, files.BodyDataFolder(), RenamedFor(name, toLetter), CopyOf(files.BodyDataFolder() / PathFromUtf8(name)));
  }
  // The slot's genomes, copied beside themselves for the new slot.
  for (const std::string& name : files.Genomes()) {
    std::error_code ec;
    const fs::path source = files.GeneticsFolder() / PathFromUtf8(name);
    const std::optional<std::string> bytes = ReadWholeFile(source, kGenomeFileMaxBytes, ec);
    if (!bytes) continue;
    std::optional<std::string> retargeted = RetargetGenome(*bytes, from, toLetter);
    if (!retargeted) continue;
    const std::string copyName = GenomeCopyName(name, toLetter);
    for (const std::string& existing : files.Genomes()) {
      if (SameLetters(existing, copyName)) {
        plan.Overwritten.push_back(files.GeneticsFolder() / PathFromUtf8(existing));
        if (replace) plan.Batch.TakeAway.push_back(files.GeneticsFolder() / PathFromUtf8(existing));
      }
    }
    auto shared = std::make_shared<std::string>(std::move(*retargeted));
    AddWrite(plan, files.GeneticsFolder(), copyName, [shared](std::string& out, std::string&) {
      out = *shared;
      return true;
    });
  }
  if (move) {
    for (const std::string& name : sprites) plan.Batch.TakeAway.push_back(files.ImagesFolder() / PathFromUtf8(name));
    for (const std::string& name : attachments) plan.Batch.TakeAway.push_back(files.BodyDataFolder() / PathFromUtf8(name));
  }
  if (!plan.Overwritten.empty() && !replace) plan.Batch = FileBatch{};
  // The change's lock and journal live in the game folder, where both programs look for them.
  plan.Batch.JournalFolder = files.GameFolder();
  return plan;
}

int BodyGenus(const PartSettingsTableType& parts) { return ((parts[0].SpeciesGender % 4) + 4) % 4; }

namespace {

class NoLog : public LogSink {
 public:
  void dLog(int32_t level, const std::string& message) override {
    if (level == 1 && first.empty()) first = message;
  }
  std::string first;
};

// Every pixel value of an image's colour runs into a grid.
class GridSink : public RunSink {
 public:
  explicit GridSink(C16Grid& grid) : grid_(grid) {}
  bool ColourRun(int32_t row, int32_t column, const uint8_t* pixels, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) {
      if (row < 0 || row >= grid_.Height || column + i < 0 || column + i >= grid_.Width) return false;
      grid_.At(column + i, row) = static_cast<uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8));
    }
    return true;
  }

 private:
  C16Grid& grid_;
};

}  // namespace

std::optional<std::string> BakeSpriteBytes(std::string_view text, const PigmentList& pigments, std::string& why) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  SpriteHeader header;
  SpriteIndex index;
  NoLog log;
  ReadImageFromBytes(bytes, "", header, index, log);
  if (!log.first.empty()) {
    why = "the file is damaged (" + log.first + ")";
    return std::nullopt;
  }
  const PreparedPigments prepared(pigments);
  std::unordered_map<uint16_t, uint16_t> made;
  std::vector<C16ImageRuns> images;
  images.reserve(index.size());
  for (size_t image = 0; image < index.size(); ++image) {
    const SpriteIndexEntry& entry = index[image];
    C16Grid grid(std::max<int32_t>(entry.Width, 0), std::max<int32_t>(entry.Height, 0));
    if (entry.Width > 0 && entry.Height > 0) {
      if (entry.DataOffset < 0 || static_cast<size_t>(entry.DataOffset) >= bytes.size()) {
        why = "the rows of image " + std::to_string(image) + " start past the end of the file";
        return std::nullopt;
      }
      GridSink sink(grid);
      const RunWalkResult walked = WalkImageRuns(bytes.subspan(static_cast<size_t>(entry.DataOffset)), entry.Width,
                                                 entry.Height, sink);
      if (walked.Status != RunWalkStatus::Complete) {
        why = "image " + std::to_string(image) + " is damaged";
        return std::nullopt;
      }
    }
    for (C16Cell& cell : grid.Cells) {
      if (!cell) continue;
      auto [it, fresh] = made.try_emplace(*cell, 0);
      if (fresh) {
        const Rgb rgb = DecodePixel(*cell, header.Flags);
        const std::optional<uint32_t> colour =
            prepared.Empty() ? std::optional<uint32_t>(static_cast<uint32_t>(rgb.R | (rgb.G << 8) | (rgb.B << 16)))
                             : prepared.Apply(rgb.R, rgb.G, rgb.B);
        if (!colour) {
          why = "a pigment effect leaves the range of numbers in image " + std::to_string(image);
          return std::nullopt;
        }
        const uint16_t packed = PackPixel565(static_cast<int32_t>(*colour & 0xFF), static_cast<int32_t>((*colour >> 8) & 0xFF),
                                             static_cast<int32_t>((*colour >> 16) & 0xFF));
        // 0 is transparent in a sprite file: a pixel drawn black is written as the darkest blue.
        it->second = packed == 0 ? 1 : packed;
      }
      cell = it->second;
    }
    std::optional<C16ImageRuns> runs = EncodeC16Image(grid);
    if (!runs) {
      why = "image " + std::to_string(image) + " cannot be written";
      return std::nullopt;
    }
    images.push_back(std::move(*runs));
  }
  std::optional<std::string> out = C16FileBytes(kC16Flags565, images);
  if (!out) why = "the images do not fit a sprite file";
  return out;
}

BreedChangePlan PlanBreedBake(const BreedFiles& files, const PartSettingsTableType& parts, const BodyPartTable& bodyParts,
                              const BreedSlot& to, bool ignoreOffsets, bool replace) {
  BreedChangePlan plan;
  for (int part = 0; part < kPartCount; ++part) {
    if (parts[part].XOffset != 0 || parts[part].YOffset != 0) plan.PartsWithOffsets.push_back(bodyParts[part].Name);
  }
  if (!plan.PartsWithOffsets.empty() && !ignoreOffsets) {
    std::string list;
    for (const std::string& name : plan.PartsWithOffsets) list += (list.empty() ? "" : ", ") + name;
    plan.Refusal = "offsets cannot be baked into sprite files (" + list + ")";
    return plan;
  }
  TargetSlot(files, to, plan, replace);
  for (int part = 0; part < kPartCount; ++part) {
    const PartSettings& record = parts[part];
    const int32_t filePart = bodyParts[part].FilePart;
    if (record.Breed.empty() || record.SpeciesGender < 0 || record.SpeciesGender > 7) {
      plan.Refusal = bodyParts[part].Name + " has no breed of the game";
      return plan;
    }
    const int letter = LowerLetter(record.Breed[0]) - 'a';
    const int genus = record.SpeciesGender % 4;
    if (letter < 0 || letter >= kSlotLetters) {
      plan.Refusal = bodyParts[part].Name + " has no breed of the game";
      return plan;
    }
    bool any = false;
    for (Sex sex : {Sex::Male, Sex::Female}) {
      const int digit = BreedDigit(genus, sex);
      const int newDigit = BreedDigit(to.Genus, sex);
      for (int stage = 0; stage < kStageDigits; ++stage) {
        if (const std::string* sprite = files.Sprite(filePart, digit, stage, letter)) {
          any = true;
          const fs::path source = files.ImagesFolder() / PathFromUtf8(*sprite);
          const PigmentList pigments = record.Pigments;
          AddWrite(plan, files.ImagesFolder(), RenamedFor(*sprite, to.Letter, newDigit),
                   [source, pigments](std::string& bytes, std::string& why) {
                     std::string read;
                     if (!CopyOf(source)(read, why)) return false;
                     std::optional<std::string> baked = BakeSpriteBytes(read, pigments, why);
                     if (!baked) {
                       why = Utf8FromPath(source) + ": " + why;
                       return false;
                     }
                     bytes = std::move(*baked);
                     return true;
                   });
        }
        if (const std::string* att = files.Attachment(filePart, digit, stage, letter)) {
          AddWrite(plan, files.BodyDataFolder(), RenamedFor(*att, to.Letter, newDigit),
                   CopyOf(files.BodyDataFolder() / PathFromUtf8(*att)));
        }
      }
    }
    if (!any) {
      plan.Refusal = bodyParts[part].Name + ": no sprite file of breed " + BreedKey(letter, record.SpeciesGender) +
                     " is installed";
      return plan;
    }
  }
  if (!plan.Overwritten.empty() && !replace) plan.Batch = FileBatch{};
  // The change's lock and journal live in the game folder, where both programs look for them.
  plan.Batch.JournalFolder = files.GameFolder();
  return plan;
}

void CarryBreedNames(BreedNameTable& names, const BreedSlot& from, int toLetter, bool move) {
  for (int digit : {from.Genus, from.Genus + 4}) {
    names[static_cast<size_t>(toLetter)][static_cast<size_t>(digit)] = names[static_cast<size_t>(from.Letter)][static_cast<size_t>(digit)];
    if (move) names[static_cast<size_t>(from.Letter)][static_cast<size_t>(digit)].clear();
  }
}

void NameBakedBreed(BreedNameTable& names, const BreedSlot& to, const std::string& name) {
  // The names file keeps each name between quotes on a line of its own.
  std::string clean;
  for (char c : name)
    if (c != '"' && c != '\r' && c != '\n') clean += c;
  for (int digit : {to.Genus, to.Genus + 4}) names[static_cast<size_t>(to.Letter)][static_cast<size_t>(digit)] = clean;
}

void ReloadBreedTables(Context& context, ProgressBar& progress) {
  context.state.BreedList.clear();
  LocateBreeds(context, progress);
  FillATTIndex(context.state.ATTIndex, -1);
  LoadAllATTs(context, progress, CountHeadATTFiles(context));
  SaveBreedNames(context);
  SaveBreeds(context);
}

std::vector<fs::path> FilesGone(const FileBatchResult& result) {
  std::vector<fs::path> gone;
  for (const fs::path& file : result.Removed) {
    if (std::find(result.Written.begin(), result.Written.end(), file) == result.Written.end()) gone.push_back(file);
  }
  return gone;
}

void LogBatchResult(LogSink& log, const FileBatchResult& result) {
  for (const fs::path& file : result.Written) log.dLog(2, "Breeds: wrote " + Utf8FromPath(file));
  for (const fs::path& file : FilesGone(result)) log.dLog(2, "Breeds: removed " + Utf8FromPath(file));
  for (const fs::path& file : result.LeftAside) log.dLog(1, "Breeds: could not remove " + Utf8FromPath(file));
}

}  // namespace kav
