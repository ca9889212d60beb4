#include "datafiles/exported_creature.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "core/file_lookup.h"
#include "core/path_text.h"
#include "core/platform_files.h"
#include "datafiles/game_text.h"
#include "datafiles/pray_file.h"

namespace kav {

namespace {

constexpr std::string_view kRootTypes[] = {"EXPC", "DSEX", "warp"};

bool IsRootType(std::string_view type) {
  return std::find(std::begin(kRootTypes), std::end(kRootTypes), type) != std::end(kRootTypes);
}

// A creature's moniker: letters, digits and dashes (never a dot), as "063-wind-gvqyh-ul36x-6hf64-rdnl2".
bool IsMoniker(std::string_view text) {
  if (text.empty() || text.size() > 100) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == '-' || std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

// The rest of a block name after `moniker`, when the name starts with it and the moniker ends there.
std::optional<std::string_view> AfterMoniker(std::string_view name, std::string_view moniker) {
  if (moniker.empty() || !name.starts_with(moniker) || name.size() == moniker.size()) return std::nullopt;
  const char next = name[moniker.size()];
  if (next != '.' && next != '-') return std::nullopt;
  return name.substr(moniker.size());
}

// Whether `rest` (a block name after the moniker) is `suffix`, with or without the root's own
// name space (".DSEX", ".warp") before it: Docking Station names are not known from a real file,
// so both spellings are taken.
bool IsSuffix(std::string_view rest, std::string_view space, std::string_view suffix) {
  if (rest == suffix) return true;
  return !space.empty() && rest.size() == space.size() + suffix.size() && rest.starts_with(space) &&
         rest.ends_with(suffix);
}

// Whether a block name after the moniker names a photo: "-<k>.photo" or "-<k><space>.photo", <k>
// the decimal number of the event that took it.
bool IsPhotoName(std::string_view rest, std::string_view space) {
  if (!rest.starts_with('-')) return false;
  rest.remove_prefix(1);
  size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])) != 0) ++digits;
  return digits > 0 && IsSuffix(rest.substr(digits), space, ".photo");
}

std::string Quoted(const std::string& text) { return "\"" + OneLineText(text) + "\""; }

std::string SexWord(int gender) {
  return gender == 1 ? "male" : gender == 2 ? "female" : "sex " + std::to_string(gender);
}

std::string BlockLabel(const PrayBlock& block) { return OneLineText(block.Type) + " block " + Quoted(block.Name); }

// ---------------------------------------------------------------------------------------------
// Whose blocks these are.

// The creature a file is about: its moniker, and the name space its block names carry after it
// (".DSEX", ".warp"; empty in Creatures 3).
struct Namespace {
  std::string moniker;
  std::string space;
};

// The one block of a root type, or none. False, with the reason, when the file has two.
bool FindRoot(const PrayIndex& index, const PrayBlock*& root, std::string& error) {
  root = nullptr;
  for (const PrayBlock& block : index.Blocks) {
    if (!IsRootType(block.Type)) continue;
    if (root) {
      error = "Not an exported creature: it has two root blocks (" + BlockLabel(*root) + " and " + BlockLabel(block) +
              ")";
      return false;
    }
    root = &block;
  }
  return true;
}

// The moniker a root's name gives: the name itself in Creatures 3, "<moniker>.DSEX" or
// "<moniker>.warp" for the other roots (the bare moniker taken too). Nothing when it is no moniker.
std::optional<Namespace> NamespaceOfRoot(const PrayBlock& root) {
  Namespace found;
  std::string_view moniker = root.Name;
  if (root.Type != "EXPC") {
    found.space = "." + root.Type;
    if (moniker.ends_with(found.space)) moniker.remove_suffix(found.space.size());
  }
  if (!IsMoniker(moniker)) return std::nullopt;
  found.moniker = std::string(moniker);
  return found;
}

// The moniker and name space a block name gives when there is no root to say them: the part
// before its first dot, and ".DSEX" or ".warp" when that follows.
std::optional<Namespace> NamespaceOfName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos || !IsMoniker(name.substr(0, dot))) return std::nullopt;
  Namespace found;
  found.moniker = std::string(name.substr(0, dot));
  const std::string_view rest = name.substr(dot);
  for (std::string_view space : {".DSEX", ".warp"}) {
    if (rest.starts_with(std::string(space) + ".")) found.space = std::string(space);
  }
  return found;
}

// Without the root (a file cut before it, the game writing the root last): the creature the
// history's block names, else the engine state's (a file holds one of each). A genome block names
// it only when every genome block names the same creature: a pregnant creature carries its
// embryos' genomes under their own monikers, and the place of a block in the file says nothing.
std::optional<Namespace> NamespaceWithoutRoot(const PrayIndex& index) {
  for (std::string_view type : {"GLST", "CREA"}) {
    const auto block = std::find_if(index.Blocks.begin(), index.Blocks.end(),
                                    [&](const PrayBlock& b) { return b.Type == type; });
    if (block == index.Blocks.end()) continue;
    if (std::optional<Namespace> named = NamespaceOfName(block->Name)) return named;
  }
  std::optional<Namespace> named;
  for (const PrayBlock& block : index.Blocks) {
    if (block.Type != "GENE") continue;
    const std::optional<Namespace> genome = NamespaceOfName(block.Name);
    if (!genome || (named && named->moniker != genome->moniker)) return std::nullopt;
    if (!named) named = genome;
  }
  return named;
}

// ---------------------------------------------------------------------------------------------
// Which block is which, by name.

struct ExportBlocks {
  const PrayBlock* root = nullptr;
  const PrayBlock* history = nullptr;
  const PrayBlock* engine = nullptr;
  const PrayBlock* genome = nullptr;
  std::vector<const PrayBlock*> embryos;  // the other genome blocks, in file order
  std::vector<const PrayBlock*> photos;   // named as photos of this creature, each name once, in file order
  std::map<std::string_view, const PrayBlock*> photosByName;  // the same by name
};

// The creature's own genome: the block named exactly "<moniker><space>.genetics", else (Docking
// Station names being known from code only) one in the other spelling. Of blocks that repeat a
// name the first is kept, as the game keeps it; the repeats are left out and named.
const PrayBlock* ChooseOwnGenome(const std::vector<const PrayBlock*>& exact, const std::vector<const PrayBlock*>& other,
                                 std::vector<std::string>& problems) {
  const std::vector<const PrayBlock*>& named = exact.empty() ? other : exact;
  for (size_t i = 1; i < named.size(); ++i) {
    problems.push_back("The " + BlockLabel(*named[i]) + " repeats the name of the creature's own genome: left out");
  }
  return named.empty() ? nullptr : named.front();
}

// Sorts the blocks other than the root by the names they must have, never by their place in the
// file. False, with the reason in `error`, for a file that is no export of this one creature (a
// history or engine state named after another, or given twice); blocks that are left out are
// named in `problems`.
bool SortBlocks(const PrayIndex& index, const Namespace& ns, ExportBlocks& blocks, std::vector<std::string>& problems,
                std::string& error) {
  std::vector<const PrayBlock*> exactGenomes, otherGenomes;
  for (const PrayBlock& block : index.Blocks) {
    if (&block == blocks.root) continue;
    const std::optional<std::string_view> rest = AfterMoniker(block.Name, ns.moniker);
    if (block.Type == "GLST" || block.Type == "CREA") {
      const bool isHistory = block.Type == "GLST";
      if (!rest || !IsSuffix(*rest, ns.space, isHistory ? ".glist.creature" : ".creature")) {
        error = "Not an exported creature: its " + BlockLabel(block) + " is named after another creature";
        return false;
      }
      const PrayBlock*& slot = isHistory ? blocks.history : blocks.engine;
      if (slot) {
        error = "Not an exported creature: it has a second " + block.Type + " block";  // GLST or CREA
        return false;
      }
      slot = &block;
    } else if (block.Type == "GENE") {
      if (rest && *rest == ns.space + ".genetics") {
        exactGenomes.push_back(&block);
      } else if (rest && IsSuffix(*rest, ns.space, ".genetics")) {
        otherGenomes.push_back(&block);
      } else if (!std::string_view(block.Name).ends_with(".genetics")) {
        problems.push_back("The " + BlockLabel(block) + " is no genome of this creature: left out");
      }
    } else if (block.Type == "PHOT") {
      if (!rest || !IsPhotoName(*rest, ns.space)) {
        problems.push_back("The " + BlockLabel(block) + " is not named as a photo of this creature: left out");
      } else if (!blocks.photosByName.emplace(block.Name, &block).second) {
        problems.push_back("The " + BlockLabel(block) + " is a second photo of that name: left out");
      } else {
        blocks.photos.push_back(&block);
      }
    }
  }
  blocks.genome = ChooseOwnGenome(exactGenomes, otherGenomes, problems);
  // Every other genome block is an embryo's, in file order; a repeat of the own genome's name is none.
  const std::vector<const PrayBlock*>& ownName = exactGenomes.empty() ? otherGenomes : exactGenomes;
  const std::set<const PrayBlock*> repeats(ownName.begin(), ownName.end());
  for (const PrayBlock& block : index.Blocks) {
    if (block.Type == "GENE" && std::string_view(block.Name).ends_with(".genetics") && !repeats.contains(&block)) {
      blocks.embryos.push_back(&block);
    }
  }
  return true;
}

// The blocks of unknown flags that nothing else will name: those whose data is never unpacked
// (the engine state, embryos' genomes, types an export does not hold). A block of unknown flags
// that is read says so where it is read.
void NameSteppedOverBlocks(const PrayIndex& index, const ExportBlocks& blocks, std::vector<std::string>& problems) {
  for (const PrayBlock& block : index.Blocks) {
    if (block.KnownFlags()) continue;
    const auto photo = blocks.photosByName.find(block.Name);
    const bool read = &block == blocks.root || &block == blocks.history || &block == blocks.genome ||
                      (photo != blocks.photosByName.end() && photo->second == &block);
    if (!read) {
      problems.push_back("The " + BlockLabel(block) + " has unknown flags " + std::to_string(block.Flags) +
                         ": stepped over");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Reading the blocks, within one budget.

std::string MiB(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// What the blocks of one file unpack to, counted, so that together they stay within
// kExportUnpackMaxBytes: a block whose declared size would pass it is refused before anything is
// allocated.
class UnpackBudget {
 public:
  explicit UnpackBudget(std::string_view file) : file_(file) {}

  std::optional<std::string> Unpack(const PrayBlock& block, uint32_t cap, std::string& error) {
    if (block.KnownFlags() && block.Unpacked > left_) {
      error = OverBudget();
      return std::nullopt;
    }
    std::optional<std::string> data = PrayBlockData(file_, block, cap, error);
    if (data) Spend(data->size());
    return data;
  }
  uint64_t Left() const { return left_; }
  void Spend(uint64_t bytes) { left_ -= std::min(bytes, left_); }
  static std::string OverBudget() {
    return "with it the file would unpack to more than " + MiB(kExportUnpackMaxBytes) + " in all";
  }

 private:
  std::string_view file_;
  uint64_t left_ = kExportUnpackMaxBytes;
};

void ReadRootTags(const PrayBlock& root, UnpackBudget& budget, ExportedCreature& creature) {
  std::string error;
  if (std::optional<std::string> data = budget.Unpack(root, kExportTagsMaxBytes, error)) {
    TagBlockReadResult tags = ReadTagBlock(*data);
    if (tags.tags) {
      creature.Tags = std::move(tags.tags);
      return;
    }
    error = tags.error;
  }
  creature.Problems.push_back("The creature's tags cannot be read: " + error);
}

void ReadHistory(const PrayBlock& block, UnpackBudget& budget, ExportedCreature& creature) {
  HistoryReadResult history;
  if (std::optional<std::string> data = budget.Unpack(block, kPrayBlockMaxBytes, history.error)) {
    const uint64_t archiveCap = std::min<uint64_t>(kCreaturesArchiveMaxBytes, budget.Left());
    history = ReadHistoryBlock(*data, static_cast<size_t>(archiveCap));
    budget.Spend(history.unwrappedBytes);
  }
  if (history.history && history.history->Moniker != TextFromGame(creature.Moniker)) {
    history.error = "it is the history of " + Quoted(history.history->Moniker);
    history.history.reset();
  }
  if (history.history) {
    creature.DockingStation = history.history->IsDockingStation();
    creature.History = std::move(history.history);
  } else {
    creature.Problems.push_back("The history cannot be read: " + history.error);
  }
}

void ReadOwnGenome(const PrayBlock& block, UnpackBudget& budget, ExportedCreature& creature) {
  std::string error;
  std::optional<std::string> data = budget.Unpack(block, kExportGenomeMaxBytes, error);
  if (data && (!data->starts_with(kGenomeMagic) || !data->ends_with(kGenomeEndMarker))) {
    error = "it does not run from \"dna3\" to \"gend\"";
    data.reset();
  }
  GenomeReadResult genome;
  if (data) genome = GenomeFromBytes(*data);
  if (genome.genome) {
    creature.OwnGenome = std::move(genome.genome);
  } else {
    creature.Problems.push_back("The genome cannot be read: " + (data ? genome.error : error));
  }
}

// ---------------------------------------------------------------------------------------------
// Photos.

// The photo block an event's photo string names: "<photo>.photo", or in Docking Station
// "<photo><space>.photo" first and the other spelling after it.
const PrayBlock* PhotoNamed(const std::string& photo, const ExportBlocks& blocks, const Namespace& ns) {
  for (const std::string& name : {photo + ns.space + ".photo", photo + ".photo"}) {
    if (const auto found = blocks.photosByName.find(name); found != blocks.photosByName.end()) return found->second;
  }
  return nullptr;
}

struct ChosenPhoto {
  std::optional<int> event;
  const PrayBlock* block = nullptr;
};

// Which event took which photo: each event's own photo string names its block exactly (a block
// named by two events goes with the first). The photos no event names follow, in file order.
std::vector<ChosenPhoto> ChoosePhotos(const ExportBlocks& blocks, const CreatureHistory* history, const Namespace& ns) {
  std::vector<ChosenPhoto> chosen;
  std::set<const PrayBlock*> linked;
  if (history) {
    for (size_t i = 0; i < history->Events.size(); ++i) {
      const std::string& photo = history->Events[i].Photo;
      if (photo.empty()) continue;
      const PrayBlock* block = PhotoNamed(photo, blocks, ns);
      if (block && linked.insert(block).second) chosen.push_back({static_cast<int>(i), block});
    }
  }
  for (const PrayBlock* block : blocks.photos) {
    if (!linked.contains(block)) chosen.push_back({std::nullopt, block});
  }
  return chosen;
}

std::string PhotoLabel(const ExportPhoto& photo) {
  return photo.EventIndex ? "The photo of event " + std::to_string(*photo.EventIndex)
                          : "The photo " + Quoted(photo.BlockName);
}

// Unpacks a photo and checks its layout; its pixels are left as they are.
void ReadPhoto(const PrayBlock& block, UnpackBudget& budget, ExportPhoto& photo) {
  std::optional<std::string> data = budget.Unpack(block, kExportPhotoMaxBytes, photo.Problem);
  if (!data) return;
  if (const std::optional<S16Layout> layout = ReadS16Layout(*data, photo.Problem)) {
    photo.Width = layout->Width;
    photo.Height = layout->Height;
    photo.Data = std::move(*data);
  }
}

// The photos, in the chosen order. A whole reading unpacks each (within the budget: the photos
// that would pass it are named together), a list of creatures only the first, whether it reads or
// not, and a reading for drawing none.
void ReadPhotos(const std::vector<ChosenPhoto>& chosen, ExportReading reading, UnpackBudget& budget,
                ExportedCreature& creature) {
  size_t overBudget = 0;
  for (const ChosenPhoto& choice : chosen) {
    ExportPhoto photo;
    photo.EventIndex = choice.event;
    photo.BlockName = TextFromGame(choice.block->Name);
    const bool wanted =
        reading == ExportReading::Whole || (reading == ExportReading::Summary && creature.Photos.empty());
    if (wanted && choice.block->KnownFlags() && choice.block->Unpacked > budget.Left()) {
      photo.Problem = UnpackBudget::OverBudget();
      ++overBudget;
    } else if (wanted) {
      ReadPhoto(*choice.block, budget, photo);
      if (!photo.Problem.empty()) creature.Problems.push_back(PhotoLabel(photo) + " cannot be read: " + photo.Problem);
    }
    creature.Photos.push_back(std::move(photo));
  }
  if (overBudget > 0) {
    creature.Problems.push_back(std::to_string(overBudget) + (overBudget == 1 ? " photo is" : " photos are") +
                                " not unpacked: with " + (overBudget == 1 ? "it" : "them") +
                                " the file would unpack to more than " + MiB(kExportUnpackMaxBytes) + " in all");
  }
}

// ---------------------------------------------------------------------------------------------
// The facts.

// Decides where each fact comes from: the root tags win; where a tag is missing or out of range
// the history's header stands in (for the genus also the genome's genus gene), and for the life
// stage the history's last event that has one; for the export's time and world the history's last
// export event. A sex the tags give is kept whatever it is (modified creatures have others than
// male and female); only 0, which no creature has, counts as none.
ExportFacts ResolveFacts(const TagBlock* tags, const CreatureHistory* history, const Genome* genome) {
  ExportFacts facts;
  auto integer = [&](const char* key) { return tags ? tags->Integer(key) : std::nullopt; };
  auto text = [&](const char* key) { return tags ? tags->Text(key) : std::nullopt; };

  if (std::optional<std::string> name = text(kTagName)) {
    facts.Name = *name;
    facts.NameSource = FactSource::Tags;
  } else if (history) {
    facts.Name = history->Name;
    facts.NameSource = FactSource::History;
  }

  if (const std::optional<int32_t> gender = integer(kTagGender); gender && *gender != 0) {
    facts.Gender = *gender;
    facts.GenderSource = FactSource::Tags;
  } else if (history && history->Gender != 0) {
    facts.Gender = static_cast<int>(history->Gender);
    facts.GenderSource = FactSource::History;
  }

  if (const std::optional<int32_t> genus = integer(kTagGenus); genus && *genus >= 1 && *genus <= 4) {
    facts.Genus = *genus - 1;
    facts.GenusSource = FactSource::Tags;
  } else if (history && history->Genus <= 3) {
    facts.Genus = static_cast<int>(history->Genus);
    facts.GenusSource = FactSource::History;
  } else if (genome) {
    for (const Gene& gene : genome->Genes) {
      const std::string_view payload = genome->Payload(gene);
      if (gene.Type == kGeneTypeCreature && gene.Subtype == kGeneGenus && !payload.empty()) {
        facts.Genus = WrapCodon(static_cast<uint8_t>(payload[0]), 0, 3);
        facts.GenusSource = FactSource::Genome;
        break;
      }
    }
  }

  if (const std::optional<int32_t> variant = integer(kTagVariant); variant && *variant >= 1 && *variant <= 8) {
    facts.Variant = *variant;
    facts.VariantSource = FactSource::Tags;
  } else if (history && history->Variant >= 1 && history->Variant <= 8) {
    facts.Variant = static_cast<int>(history->Variant);
    facts.VariantSource = FactSource::History;
  }

  if (const std::optional<int32_t> stage = integer(kTagLifeStage); stage && *stage >= 0 && *stage <= 6) {
    facts.LifeStage = *stage;
    facts.LifeStageSource = FactSource::Tags;
  } else if (history) {
    for (auto event = history->Events.rbegin(); event != history->Events.rend(); ++event) {
      if (event->LifeStage >= 0 && event->LifeStage <= 6) {
        facts.LifeStage = event->LifeStage;
        facts.LifeStageSource = FactSource::History;
        break;
      }
    }
  }

  // The last export in the history stands in for the export tags.
  const HistoryEvent* exported = nullptr;
  if (history) {
    for (auto event = history->Events.rbegin(); event != history->Events.rend() && !exported; ++event) {
      if (event->Type == kEventExported) exported = &*event;
    }
  }
  if (std::optional<int32_t> age = integer(kTagAge)) {
    facts.AgeTicks = static_cast<uint32_t>(*age);
  } else if (exported && exported->AgeTicks >= 0) {
    facts.AgeTicks = exported->AgeTicks;
  }
  if (std::optional<int32_t> pregnancy = integer(kTagPregnancy)) facts.Pregnancy = static_cast<uint32_t>(*pregnancy);
  if (std::optional<int32_t> at = integer(kTagExportedAt)) {
    facts.ExportedAt = static_cast<uint32_t>(*at);
  } else if (exported) {
    facts.ExportedAt = exported->RealTime;
  }
  if (std::optional<int32_t> tick = integer(kTagExportedTick)) {
    facts.ExportedWorldTick = static_cast<uint32_t>(*tick);
  } else if (exported) {
    facts.ExportedWorldTick = exported->WorldTick;
  }
  facts.WorldName = text(kTagWorldName).value_or(exported ? exported->WorldName : std::string());
  facts.WorldUid = text(kTagWorldUid).value_or(exported ? exported->WorldUid : std::string());
  return facts;
}

// What is said of the facts once decided: where the history or the genome stood in for a tag (a
// note: the file is read as it is meant to be), a fact that no part of the file gives (a problem),
// and where the tags and the history disagree (a mismatch; the tags are drawn).
void DescribeFacts(const ExportFacts& facts, const TagBlock* tags, const CreatureHistory* history,
                   ExportedCreature& creature) {
  if (tags) {
    if (facts.GenderSource == FactSource::History) {
      creature.Notes.push_back("The tags give no sex: taken from the history");
    }
    if (facts.GenusSource == FactSource::History || facts.GenusSource == FactSource::Genome) {
      creature.Notes.push_back(std::string("The tags give no genus 1..4: taken from the ") +
                               (facts.GenusSource == FactSource::History ? "history" : "genome"));
    } else if (!facts.Genus) {
      creature.Problems.push_back("The tags give no genus 1..4");
    }
    if (facts.LifeStageSource == FactSource::History) {
      creature.Notes.push_back("The tags give no life stage 0..6: taken from the history's last event that has one");
    } else if (!facts.LifeStage) {
      creature.Problems.push_back("The tags give no life stage 0..6");
    }
  }
  if (!tags || !history) return;
  const std::optional<int32_t> gender = tags->Integer(kTagGender);
  if (facts.GenderSource == FactSource::Tags && history->Gender != 0 &&
      static_cast<uint32_t>(*gender) != history->Gender) {
    creature.Mismatches.push_back("The tags say " + SexWord(*gender) + ", the history " +
                                  SexWord(static_cast<int>(history->Gender)));
  }
  if (facts.GenusSource == FactSource::Tags && history->Genus != static_cast<uint32_t>(*facts.Genus)) {
    creature.Mismatches.push_back("The tags give genus " + std::to_string(*facts.Genus + 1) + ", the history " +
                                  std::to_string(history->Genus + 1));
  }
  if (const std::optional<int32_t> variant = tags->Integer(kTagVariant);
      variant && history->Variant != static_cast<uint32_t>(*variant)) {
    creature.Mismatches.push_back("The tags give variant " + std::to_string(*variant) + ", the history " +
                                  std::to_string(history->Variant));
  }
  if (facts.NameSource == FactSource::Tags && facts.Name != history->Name) {
    creature.Mismatches.push_back("The tags name it \"" + facts.Name + "\", the history \"" + history->Name + "\"");
  }
}

// Whether the tags lack a fact the summary shows, so that the history must stand in.
bool TagsLackSomething(const std::optional<TagBlock>& tags) {
  if (!tags) return true;
  const std::optional<int32_t> gender = tags->Integer(kTagGender), genus = tags->Integer(kTagGenus),
                               stage = tags->Integer(kTagLifeStage);
  return !tags->Text(kTagName) || !gender || *gender == 0 || !genus || *genus < 1 || *genus > 4 || !stage ||
         *stage < 0 || *stage > 6;
}

// Why a file of which nothing was read is refused: neither its tags, its history nor its genome
// read. A list of creatures does not ask for the genome, so a file that has a genome block is
// not refused there.
std::optional<std::string> NothingRead(const ExportedCreature& creature, ExportReading reading,
                                       const ExportBlocks& blocks) {
  if (creature.Tags || creature.History || creature.OwnGenome) return std::nullopt;
  if (reading == ExportReading::Summary && blocks.genome) return std::nullopt;
  std::string error = "Nothing of the creature could be read";
  if (!creature.Problems.empty()) error += ": " + creature.Problems.front();
  return error;
}

}  // namespace

std::optional<S16Photo> PhotoPicture(const ExportPhoto& photo) {
  if (!photo.Readable()) return std::nullopt;
  return ReadS16Photo(photo.Data).photo;
}

bool LooksLikePray(std::string_view bytes) { return bytes.starts_with(kPrayMagic); }

bool IsPrayFile(const std::filesystem::path& file) {
  std::error_code error;
  platform::InputFile in = platform::InputFile::Open(ResolvePath(file).value_or(file), error);
  if (!in.IsOpen() || !in.RegularFileSize()) return false;
  char magic[4] = {};
  size_t filled = 0;
  while (filled < sizeof magic) {
    const std::optional<size_t> read = in.Read(magic + filled, sizeof magic - filled, error);
    if (!read || *read == 0) return false;
    filled += *read;
  }
  return LooksLikePray(std::string_view(magic, sizeof magic));
}

ExportReadResult ExportFromBytes(std::string_view file, ExportReading reading) {
  ExportReadResult result;
  if (file.size() > kPrayFileMaxBytes) {
    result.error = "Not an exported creature: the file is larger than 64 MiB";
    return result;
  }
  const PrayIndex index = ReadPrayIndex(file);
  if (!index.IsPray) {
    result.error = index.error;
    return result;
  }
  const bool cutShort = !index.error.empty();
  ExportedCreature creature;
  if (cutShort) creature.Problems.push_back("The file is damaged: " + index.error);

  ExportBlocks blocks;
  if (!FindRoot(index, blocks.root, result.error)) return result;
  Namespace ns;
  if (blocks.root) {
    const std::optional<Namespace> named = NamespaceOfRoot(*blocks.root);
    if (!named) {
      result.error = "Not an exported creature: its root block's name " + Quoted(blocks.root->Name) + " is no moniker";
      return result;
    }
    ns = *named;
    creature.RootType = blocks.root->Type;
    creature.DockingStation = blocks.root->Type != "EXPC";
  } else if (!cutShort) {
    result.error = "Not an exported creature: it has no root block (EXPC or DSEX)";
    return result;
  } else {
    creature.Problems.push_back("The root block (the creature's tags) is missing");
    ns = NamespaceWithoutRoot(index).value_or(Namespace{});
  }
  creature.Moniker = ns.moniker;

  if (!SortBlocks(index, ns, blocks, creature.Problems, result.error)) return result;
  if (!blocks.genome) {
    if (!cutShort) {
      result.error = "Not an exported creature: it has no genome of its own (" + ns.moniker + ns.space + ".genetics)";
      return result;
    }
    creature.Problems.push_back("The creature's genome is missing");
  }
  NameSteppedOverBlocks(index, blocks, creature.Problems);
  for (const PrayBlock* embryo : blocks.embryos) creature.EmbryoGenomes.push_back(TextFromGame(embryo->Name));

  UnpackBudget budget(file);
  if (blocks.root) ReadRootTags(*blocks.root, budget, creature);
  if (blocks.history && (reading != ExportReading::Summary || TagsLackSomething(creature.Tags))) {
    ReadHistory(*blocks.history, budget, creature);
  } else if (!blocks.history && reading != ExportReading::Summary) {
    creature.Problems.push_back("The history is missing");
  }
  if (blocks.genome && reading != ExportReading::Summary) ReadOwnGenome(*blocks.genome, budget, creature);
  ReadPhotos(ChoosePhotos(blocks, creature.History ? &*creature.History : nullptr, ns), reading, budget, creature);

  if (const std::optional<std::string> nothing = NothingRead(creature, reading, blocks)) {
    result.error = *nothing;
    return result;
  }
  creature.Moniker = TextFromGame(creature.Moniker);
  const TagBlock* tags = creature.Tags ? &*creature.Tags : nullptr;
  const CreatureHistory* history = creature.History ? &*creature.History : nullptr;
  creature.Facts = ResolveFacts(tags, history, creature.OwnGenome ? &*creature.OwnGenome : nullptr);
  DescribeFacts(creature.Facts, tags, history, creature);
  result.creature = std::move(creature);
  return result;
}

GenomeReadResult ReadGenomeOrExportFile(const std::filesystem::path& file) {
  if (!IsPrayFile(file)) return ReadGenomeFile(file);
  GenomeReadResult result;
  ExportReadResult read = ReadExportFile(file, ExportReading::Drawing);
  if (read.creature && read.creature->OwnGenome) {
    result.genome = std::move(read.creature->OwnGenome);
  } else {
    result.error = read.creature ? "the exported creature's genome cannot be read" : read.error;
  }
  return result;
}

ExportReadResult ReadExportFile(const std::filesystem::path& file, ExportReading reading) {
  ExportReadResult result;
  const std::optional<std::string> bytes = ReadPrayFile(file, kPrayFileMaxBytes, result.error);
  if (!bytes) return result;
  result = ExportFromBytes(*bytes, reading);
  return result;
}

}  // namespace kav
