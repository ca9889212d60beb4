#include "editor/breed_change.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/atomic_file.h"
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

// A genome of the Genetics folder, read once for a change.
struct GenomeOnDisk {
  std::string Name;                  // the name on disk
  std::filesystem::path Path;
  std::optional<std::string> Bytes;  // nothing when it could not be read
};

// Every genome of the Genetics folder; each that cannot be read (or that is a link pointing
// outside the game's folders, which is not read) is named in the plan's warnings.
std::vector<GenomeOnDisk> ReadGenomes(const BreedFiles& files, BreedChangePlan& plan) {
  std::vector<GenomeOnDisk> genomes;
  for (const std::string& name : files.Genomes()) {
    GenomeOnDisk genome{name, files.GeneticsFolder() / PathFromUtf8(name), std::nullopt};
    if (std::optional<std::string> outside = files.LinkOutside(genome.Path)) {
      plan.Warnings.push_back("the genome " + *outside + ": it is not read");
    } else {
      std::error_code ec;
      genome.Bytes = ReadWholeFile(genome.Path, kGenomeFileMaxBytes, ec);
      if (!genome.Bytes) {
        plan.Warnings.push_back("the genome " + Utf8FromPath(genome.Path) + " cannot be read (" + ec.message() + ")");
      } else if (GenomeReadResult read = GenomeFromBytes(*genome.Bytes); !read.genome) {
        plan.Warnings.push_back("the genome " + Utf8FromPath(genome.Path) + " cannot be read (" + read.error + ")");
        genome.Bytes.reset();
      }
    }
    genomes.push_back(std::move(genome));
  }
  return genomes;
}

// The offsets of the variant bytes of the appearance genes that name `slot` and whose three payload
// bytes are their own: no marker of the next gene or of the genome's end starts among them, and no
// earlier gene's payload runs over them (the game finds the next gene right after a header, so
// genes may overlap; a byte shared with another gene is left alone).
std::vector<size_t> SlotVariantBytes(const Genome& genome, const BreedSlot& slot) {
  std::vector<size_t> offsets;
  const std::string_view bytes = genome.Bytes;
  size_t reach = 0;  // where the payloads of the genes so far end, at the furthest
  for (const Gene& gene : genome.Genes) {
    const size_t payload = gene.PayloadOffset();
    const size_t earlierReach = reach;
    reach = std::max(reach, payload + gene.PayloadSize);
    if (gene.Type != kGeneTypeCreature || gene.Subtype != kGeneAppearance || !gene.Complete) continue;
    if (bytes.substr(gene.Offset, kGeneMarker.size()) != kGeneMarker) continue;
    const std::string_view own = genome.Payload(gene);
    if (own.size() != 3) continue;
    const int variant = WrapCodon(static_cast<uint8_t>(own[1]), 0, 25);
    const int genus = WrapCodon(static_cast<uint8_t>(own[2]), 0, 4);
    if (variant != slot.Letter || genus != slot.Genus) continue;
    if (earlierReach > payload) continue;
    bool shared = false;
    for (size_t at = payload; at < payload + own.size(); ++at) {
      const std::string_view marker = bytes.substr(at, kGeneMarker.size());
      shared = shared || marker == kGeneMarker || marker == kGenomeEndMarker;
    }
    if (!shared) offsets.push_back(payload + 1);
  }
  return offsets;
}

// Whether a genome's name is the one a copy for `letter` gets ("norn.meadow-q.gen" for Q).
bool NamedAsCopyFor(const std::string& name, int letter) {
  const size_t dot = name.rfind('.');
  const size_t end = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return end >= 2 && name[end - 2] == '-' && LowerLetter(name[end - 1]) == static_cast<char>('a' + letter);
}

// The existing files of a slot: what a change into the slot overwrites. When the slot is in use,
// the genome copies made for it before (named for its letter, their genes naming it) go with it.
void TargetSlot(const BreedFiles& files, const BreedSlot& to, BreedChangePlan& plan,
                const std::vector<GenomeOnDisk>& genomes) {
  for (const std::string& name : files.SlotSprites(to)) plan.Overwritten.push_back(files.ImagesFolder() / PathFromUtf8(name));
  for (const std::string& name : files.SlotAttachments(to))
    plan.Overwritten.push_back(files.BodyDataFolder() / PathFromUtf8(name));
  for (const fs::path& obstacle : files.SlotObstacles(to)) plan.Overwritten.push_back(obstacle);
  plan.TargetInUse = !plan.Overwritten.empty();
  if (!plan.TargetInUse) return;
  for (const GenomeOnDisk& genome : genomes) {
    if (!genome.Bytes || !NamedAsCopyFor(genome.Name, to.Letter)) continue;
    const GenomeReadResult read = GenomeFromBytes(*genome.Bytes);
    if (read.genome && !SlotVariantBytes(*read.genome, to).empty()) plan.Overwritten.push_back(genome.Path);
  }
}

void AddWrite(BreedChangePlan& plan, const fs::path& folder, const std::string& name,
              std::function<bool(std::string&, std::string&)> bytes) {
  plan.Batch.Writes.push_back(BatchFile{folder, name, std::move(bytes)});
  plan.NewFiles.push_back(folder / PathFromUtf8(name));
}

std::string NotFilesText(const std::vector<fs::path>& paths) {
  std::string list;
  for (size_t i = 0; i < paths.size() && i < 5; ++i) list += (i ? ", " : "") + Utf8FromPath(paths[i]);
  if (paths.size() > 5) list += " and " + std::to_string(paths.size() - 5) + " more";
  return list + (paths.size() == 1 ? " is not a file" : " are not files");
}

// The same file, as the system finds it (links followed), for telling two names of one file apart.
fs::path SameFileKey(const fs::path& path) {
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? path : resolved;
}

// Makes the batch of a planned change: links checked (every file read or replaced that is a link
// must point inside the game's folders), a new file whose name is a link written through to the
// file it points to, the files replaced (with `replace`) and `sources` of a move taken away — a link
// among them as itself, never its target. A new file that would land on a file the change reads, or
// two new files on one file, is refused.
void FinishPlan(const BreedFiles& files, BreedChangePlan& plan, const std::vector<fs::path>& reads,
                const std::vector<fs::path>& sources, bool replace) {
  auto refuse = [&plan](const std::string& why) {
    plan.Refusal = why;
    plan.Batch = FileBatch{};
  };
  std::vector<std::string> outside;
  for (const std::vector<fs::path>* list : std::initializer_list<const std::vector<fs::path>*>{&reads, &plan.Overwritten, &sources}) {
    for (const fs::path& file : *list) {
      if (std::optional<std::string> why = files.LinkOutside(file)) outside.push_back(*why);
    }
  }
  for (const BatchFile& write : plan.Batch.Writes) {
    if (std::optional<std::string> why = files.LinkOutside(write.Folder / PathFromUtf8(write.Name))) outside.push_back(*why);
  }
  if (!outside.empty()) {
    std::sort(outside.begin(), outside.end());
    outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
    refuse(outside.front() + (outside.size() > 1 ? " (and " + std::to_string(outside.size() - 1) + " more such links)" : ""));
    return;
  }
  std::vector<fs::path> takeAway = replace ? plan.Overwritten : std::vector<fs::path>{};
  std::map<fs::path, fs::path> placed;  // the file each new one lands on, by its key
  std::map<fs::path, fs::path> read;
  for (const fs::path& file : reads) read.emplace(SameFileKey(file), file);
  for (BatchFile& write : plan.Batch.Writes) {
    const fs::path place = write.Folder / PathFromUtf8(write.Name);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(place, ec))) {
      const std::optional<fs::path> behind = WrittenFile(place, ec);
      if (!behind) {
        refuse(Utf8FromPath(place) + " is a link that cannot be followed (" + ec.message() + ")");
        return;
      }
      // The link stays; the file it points to is what the new bytes replace.
      write.Folder = behind->parent_path();
      write.Name = Utf8FromPath(behind->filename());
      for (fs::path& gone : takeAway)
        if (gone == place) gone = *behind;
      if (auto it = read.find(SameFileKey(*behind)); it != read.end()) {
        refuse(Utf8FromPath(place) + " is a link to " + Utf8FromPath(it->second) + ", a file the change reads");
        return;
      }
    }
    const fs::path key = SameFileKey(write.Folder / PathFromUtf8(write.Name));
    if (auto [it, fresh] = placed.emplace(key, place); !fresh) {
      refuse(Utf8FromPath(it->second) + " and " + Utf8FromPath(place) + " are one file");
      return;
    }
  }
  takeAway.insert(takeAway.end(), sources.begin(), sources.end());
  if (!plan.Overwritten.empty() && !replace) {
    plan.Batch = FileBatch{};
  } else {
    plan.Batch.TakeAway = std::move(takeAway);
  }
  // The change's lock and journal live in the game folder, where both programs look for them.
  plan.Batch.JournalFolder = files.GameFolder();
}

}  // namespace

std::string GenomeCopyName(const std::string& name, int letter) {
  const size_t dot = name.rfind('.');
  const std::string suffix = std::string("-") + static_cast<char>('a' + letter);
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::optional<std::string> RetargetGenome(std::string_view bytes, const BreedSlot& from, int toLetter,
                                          std::string* unreadable) {
  GenomeReadResult read = GenomeFromBytes(bytes);
  if (!read.genome) {
    if (unreadable) *unreadable = read.error;
    return std::nullopt;
  }
  const std::vector<size_t> variants = SlotVariantBytes(*read.genome, from);
  if (variants.empty()) return std::nullopt;
  std::string out(bytes);
  for (size_t at : variants) out[at] = static_cast<char>(toLetter);
  return out;
}

std::string ReplacedText(const BreedChangePlan& plan, const BreedSlot& target, size_t shown) {
  if (plan.Overwritten.empty()) return "";
  std::string list;
  for (size_t i = 0; i < plan.Overwritten.size() && i < shown; ++i)
    list += (i ? ", " : "") + Utf8FromPath(plan.Overwritten[i].filename());
  if (plan.Overwritten.size() > shown) list += " and " + std::to_string(plan.Overwritten.size() - shown) + " more";
  if (plan.TargetInUse) return "slot " + SlotText(target) + " is in use (" + list + ")";
  const bool one = plan.Overwritten.size() == 1;
  return "slot " + SlotText(target) + " is free, but the genome cop" + (one ? "y " : "ies ") + list +
         (one ? " already exists" : " already exist");
}

BreedChangePlan PlanBreedCopy(const BreedFiles& files, const BreedSlot& from, int toLetter, bool move, bool replace) {
  BreedChangePlan plan;
  const BreedSlot to{from.Genus, toLetter};
  if (toLetter == from.Letter) {
    plan.Refusal = "the breed is in slot " + SlotText(to) + " already";
    return plan;
  }
  // A folder or a pipe where a file of the slot should be would be left out of the copy unseen.
  if (const std::vector<fs::path> obstacles = files.SlotObstacles(from); !obstacles.empty()) {
    plan.Refusal = NotFilesText(obstacles) + " (in slot " + SlotText(from) + ")";
    return plan;
  }
  const std::vector<std::string> sprites = files.SlotSprites(from);
  const std::vector<std::string> attachments = files.SlotAttachments(from);
  if (sprites.empty() && attachments.empty()) {
    plan.Refusal = "slot " + SlotText(from) + " holds no breed";
    return plan;
  }
  const std::vector<GenomeOnDisk> genomes = ReadGenomes(files, plan);
  TargetSlot(files, to, plan, genomes);
  std::vector<fs::path> reads, sources;
  for (const std::string& name : sprites) {
    const fs::path source = files.ImagesFolder() / PathFromUtf8(name);
    AddWrite(plan, files.ImagesFolder(), RenamedFor(name, toLetter), CopyOf(source));
    reads.push_back(source);
  }
  for (const std::string& name : attachments) {
    const fs::path source = files.BodyDataFolder() / PathFromUtf8(name);
    AddWrite(plan, files.BodyDataFolder(), RenamedFor(name, toLetter), CopyOf(source));
    reads.push_back(source);
  }
  // The slot's genomes, copied beside themselves for the new slot.
  for (const GenomeOnDisk& genome : genomes) {
    if (!genome.Bytes) continue;
    std::optional<std::string> retargeted = RetargetGenome(*genome.Bytes, from, toLetter);
    if (!retargeted) continue;
    const std::string copyName = GenomeCopyName(genome.Name, toLetter);
    for (const std::string& existing : files.Genomes()) {
      const fs::path path = files.GeneticsFolder() / PathFromUtf8(existing);
      if (SameLetters(existing, copyName) &&
          std::find(plan.Overwritten.begin(), plan.Overwritten.end(), path) == plan.Overwritten.end()) {
        plan.Overwritten.push_back(path);
      }
    }
    reads.push_back(genome.Path);
    auto shared = std::make_shared<std::string>(std::move(*retargeted));
    AddWrite(plan, files.GeneticsFolder(), copyName, [shared](std::string& out, std::string&) {
      out = *shared;
      return true;
    });
  }
  if (move) sources = reads;
  if (move) sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(sprites.size() + attachments.size()), sources.end());
  FinishPlan(files, plan, reads, sources, replace);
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
  // The genomes matter only for the genome copies a slot in use loses.
  const std::vector<GenomeOnDisk> genomes = files.InUse(to) ? ReadGenomes(files, plan) : std::vector<GenomeOnDisk>{};
  TargetSlot(files, to, plan, genomes);
  // A folder or a pipe where a file of a part's breed should be would be left out unseen.
  std::vector<fs::path> obstacles;
  for (int part = 0; part < kPartCount; ++part) {
    const PartSettings& record = parts[part];
    if (record.Breed.empty() || record.SpeciesGender < 0 || record.SpeciesGender > 7) continue;
    const int letter = LowerLetter(record.Breed[0]) - 'a';
    for (Sex sex : {Sex::Male, Sex::Female})
      for (int stage = 0; stage < kStageDigits; ++stage) {
        const int digit = BreedDigit(record.SpeciesGender % 4, sex);
        if (const std::string* obstacle = files.SpriteObstacle(bodyParts[part].FilePart, digit, stage, letter))
          obstacles.push_back(files.ImagesFolder() / PathFromUtf8(*obstacle));
        if (const std::string* obstacle = files.AttachmentObstacle(bodyParts[part].FilePart, digit, stage, letter))
          obstacles.push_back(files.BodyDataFolder() / PathFromUtf8(*obstacle));
      }
  }
  if (!obstacles.empty()) {
    std::sort(obstacles.begin(), obstacles.end());
    obstacles.erase(std::unique(obstacles.begin(), obstacles.end()), obstacles.end());
    plan.Refusal = NotFilesText(obstacles) + " (files of the creature's breeds)";
    plan.Batch = FileBatch{};
    return plan;
  }
  std::vector<fs::path> reads;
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
          reads.push_back(source);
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
          reads.push_back(files.BodyDataFolder() / PathFromUtf8(*att));
          AddWrite(plan, files.BodyDataFolder(), RenamedFor(*att, to.Letter, newDigit), CopyOf(reads.back()));
        }
      }
    }
    if (!any) {
      plan.Refusal = bodyParts[part].Name + ": no sprite file of breed " + BreedKey(letter, record.SpeciesGender) +
                     " is installed";
      return plan;
    }
  }
  FinishPlan(files, plan, reads, {}, replace);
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
