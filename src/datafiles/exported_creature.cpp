#include "datafiles/exported_creature.h"

#include <algorithm>
#include <cctype>
#include <map>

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

// The event index of a photo's name after the moniker: "-<k>.photo" or "-<k><space>.photo".
std::optional<int> PhotoIndex(std::string_view rest, std::string_view space) {
  if (!rest.starts_with('-')) return std::nullopt;
  rest.remove_prefix(1);
  size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])) != 0) ++digits;
  if (digits == 0 || digits > 9 || !IsSuffix(rest.substr(digits), space, ".photo")) return std::nullopt;
  return std::stoi(std::string(rest.substr(0, digits)));
}

// The moniker a block name of the history or the genome gives, when there is no root to say it.
std::optional<std::string> MonikerOfName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos || !IsMoniker(name.substr(0, dot))) return std::nullopt;
  return std::string(name.substr(0, dot));
}

std::string Quoted(const std::string& text) { return "\"" + OneLineText(text) + "\""; }

std::string SexWord(int gender) {
  return gender == 1 ? "male" : gender == 2 ? "female" : "sex " + std::to_string(gender);
}

// The facts of the tags, with the history and the genome standing in.
void ResolveFacts(ExportedCreature& creature) {
  ExportFacts& facts = creature.Facts;
  const TagBlock* tags = creature.Tags ? &*creature.Tags : nullptr;
  const CreatureHistory* history = creature.History ? &*creature.History : nullptr;
  auto integer = [&](const char* key) { return tags ? tags->Integer(key) : std::nullopt; };
  auto text = [&](const char* key) { return tags ? tags->Text(key) : std::nullopt; };
  auto note = [&](const std::string& line) { creature.Problems.push_back(line); };

  if (std::optional<std::string> name = text(kTagName)) {
    facts.Name = *name;
  } else if (history) {
    facts.Name = history->Name;
  }

  const std::optional<int32_t> gender = integer(kTagGender);
  const bool tagGender = gender && (*gender == 1 || *gender == 2);
  const bool historyGender = history && (history->Gender == 1 || history->Gender == 2);
  if (tagGender) {
    facts.Gender = *gender;
  } else if (historyGender) {
    facts.Gender = static_cast<int>(history->Gender);
  } else if (gender) {
    facts.Gender = *gender;
  } else if (history) {
    facts.Gender = static_cast<int>(history->Gender);
  }
  if (tags && !tagGender && historyGender) note("The tags give no sex of male or female: taken from the history");

  const std::optional<int32_t> genus = integer(kTagGenus);
  if (genus && *genus >= 1 && *genus <= 4) {
    facts.Genus = *genus - 1;
  } else {
    if (history && history->Genus <= 3) {
      facts.Genus = static_cast<int>(history->Genus);
    } else if (creature.OwnGenome) {
      for (const Gene& gene : creature.OwnGenome->Genes) {
        const std::string_view payload = creature.OwnGenome->Payload(gene);
        if (gene.Type == kGeneTypeCreature && gene.Subtype == kGeneGenus && !payload.empty()) {
          facts.Genus = WrapCodon(static_cast<uint8_t>(payload[0]), 0, 3);
          break;
        }
      }
    }
    if (tags) note(std::string("The tags give no genus 1..4") + (facts.Genus ? ": taken from the history or genome" : ""));
  }

  const std::optional<int32_t> variant = integer(kTagVariant);
  if (variant && *variant >= 1 && *variant <= 8) {
    facts.Variant = *variant;
  } else if (history && history->Variant >= 1 && history->Variant <= 8) {
    facts.Variant = static_cast<int>(history->Variant);
  }

  const std::optional<int32_t> stage = integer(kTagLifeStage);
  if (stage && *stage >= 0 && *stage <= 6) {
    facts.LifeStage = *stage;
    facts.LifeStageSource = FactSource::Tags;
  } else {
    if (history) {
      for (auto event = history->Events.rbegin(); event != history->Events.rend(); ++event) {
        if (event->LifeStage >= 0 && event->LifeStage <= 6) {
          facts.LifeStage = event->LifeStage;
          facts.LifeStageSource = FactSource::History;
          break;
        }
      }
    }
    if (tags) {
      note(std::string("The tags give no life stage 0..6") +
           (facts.LifeStage ? ": taken from the history's last event that has one" : ""));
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

  if (tags && history) {
    if (tagGender && historyGender && *gender != static_cast<int32_t>(history->Gender)) {
      creature.Mismatches.push_back("The tags say " + SexWord(*gender) + ", the history " +
                                    SexWord(static_cast<int>(history->Gender)));
    }
    if (genus && *genus >= 1 && *genus <= 4 && history->Genus != static_cast<uint32_t>(*genus - 1)) {
      creature.Mismatches.push_back("The tags give genus " + std::to_string(*genus) + ", the history " +
                                    std::to_string(history->Genus + 1));
    }
    if (variant && history->Variant != static_cast<uint32_t>(*variant)) {
      creature.Mismatches.push_back("The tags give variant " + std::to_string(*variant) + ", the history " +
                                    std::to_string(history->Variant));
    }
    if (std::optional<std::string> name = text(kTagName); name && *name != history->Name) {
      creature.Mismatches.push_back("The tags name it \"" + *name + "\", the history \"" + history->Name + "\"");
    }
  }
}

// Whether the tags lack a fact the summary shows, so that the history must stand in.
bool TagsLackSomething(const std::optional<TagBlock>& tags) {
  if (!tags) return true;
  const std::optional<int32_t> gender = tags->Integer(kTagGender), genus = tags->Integer(kTagGenus),
                               stage = tags->Integer(kTagLifeStage);
  return !tags->Text(kTagName) || !gender || (*gender != 1 && *gender != 2) || !genus || *genus < 1 || *genus > 4 ||
         !stage || *stage < 0 || *stage > 6;
}

std::string BlockLabel(const PrayBlock& block) { return OneLineText(block.Type) + " block " + Quoted(block.Name); }

}  // namespace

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

  // The root block names the creature.
  const PrayBlock* root = nullptr;
  for (const PrayBlock& block : index.Blocks) {
    if (!IsRootType(block.Type)) continue;
    if (root) {
      result.error = "Not an exported creature: it has two root blocks (" + BlockLabel(*root) + " and " +
                     BlockLabel(block) + ")";
      return result;
    }
    root = &block;
  }
  std::string space;
  if (root) {
    creature.RootType = root->Type;
    std::string_view moniker = root->Name;
    if (root->Type != "EXPC") {
      space = "." + root->Type;
      if (moniker.ends_with(space)) moniker.remove_suffix(space.size());
    }
    if (!IsMoniker(moniker)) {
      result.error = "Not an exported creature: its root block's name " + Quoted(root->Name) + " is no moniker";
      return result;
    }
    creature.Moniker = std::string(moniker);
    creature.DockingStation = root->Type != "EXPC";
  } else {
    if (!cutShort) {
      result.error = "Not an exported creature: it has no root block (EXPC or DSEX)";
      return result;
    }
    creature.Problems.push_back("The root block (the creature's tags) is missing");
    for (const PrayBlock& block : index.Blocks) {
      if (block.Type != "GLST" && block.Type != "GENE" && block.Type != "CREA") continue;
      if (std::optional<std::string> moniker = MonikerOfName(block.Name)) {
        creature.Moniker = *moniker;
        const std::string_view rest = std::string_view(block.Name).substr(moniker->size());
        for (std::string_view type : {".DSEX", ".warp"}) {
          if (rest.starts_with(std::string(type) + ".")) space = std::string(type);
        }
        break;
      }
    }
  }

  // The other blocks, by the names they must have.
  const PrayBlock* historyBlock = nullptr;
  const PrayBlock* engineBlock = nullptr;
  const PrayBlock* genomeBlock = nullptr;
  std::map<int, const PrayBlock*> photoBlocks;
  for (const PrayBlock& block : index.Blocks) {
    if (&block == root) continue;
    const std::optional<std::string_view> rest = AfterMoniker(block.Name, creature.Moniker);
    if (block.Type == "GLST" || block.Type == "CREA") {
      const bool isHistory = block.Type == "GLST";
      if (!rest || !IsSuffix(*rest, space, isHistory ? ".glist.creature" : ".creature")) {
        result.error = "Not an exported creature: its " + BlockLabel(block) + " is named after another creature";
        return result;
      }
      const PrayBlock*& slot = isHistory ? historyBlock : engineBlock;
      if (slot) {
        result.error = "Not an exported creature: it has a second " + block.Type + " block";  // GLST or CREA
        return result;
      }
      slot = &block;
    } else if (block.Type == "GENE") {
      if (rest && IsSuffix(*rest, space, ".genetics")) {
        // The exact own name wins over the other spelling, should a file hold both.
        if (!genomeBlock || std::string_view(block.Name).substr(creature.Moniker.size()) == space + ".genetics") {
          if (genomeBlock) creature.EmbryoGenomes.push_back(TextFromGame(genomeBlock->Name));
          genomeBlock = &block;
        } else {
          creature.EmbryoGenomes.push_back(TextFromGame(block.Name));
        }
      } else if (std::string_view(block.Name).ends_with(".genetics")) {
        creature.EmbryoGenomes.push_back(TextFromGame(block.Name));
      } else {
        creature.Problems.push_back("The " + BlockLabel(block) + " is no genome of this creature: left out");
      }
    } else if (block.Type == "PHOT") {
      const std::optional<int> event = rest ? PhotoIndex(*rest, space) : std::nullopt;
      if (!event) {
        creature.Problems.push_back("The " + BlockLabel(block) + " is not named as a photo of this creature: left out");
      } else if (!photoBlocks.emplace(*event, &block).second) {
        creature.Problems.push_back("The " + BlockLabel(block) + " is a second photo of event " +
                                    std::to_string(*event) + ": left out");
      }
    }
  }
  if (!genomeBlock) {
    if (!cutShort) {
      result.error = "Not an exported creature: it has no genome of its own (" + creature.Moniker + space + ".genetics)";
      return result;
    }
    creature.Problems.push_back("The creature's genome is missing");
  }

  std::string error;
  if (root) {
    if (std::optional<std::string> data = PrayBlockData(file, *root, kExportTagsMaxBytes, error)) {
      TagBlockReadResult tags = ReadTagBlock(*data);
      if (tags.tags) {
        creature.Tags = std::move(tags.tags);
      } else {
        creature.Problems.push_back("The creature's tags cannot be read: " + tags.error);
      }
    } else {
      creature.Problems.push_back("The creature's tags cannot be read: " + error);
    }
  }

  if (historyBlock && (reading == ExportReading::Whole || TagsLackSomething(creature.Tags))) {
    HistoryReadResult history;
    if (std::optional<std::string> data = PrayBlockData(file, *historyBlock, kPrayBlockMaxBytes, error)) {
      history = ReadHistoryBlock(*data);
    } else {
      history.error = error;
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
  } else if (!historyBlock && reading == ExportReading::Whole) {
    creature.Problems.push_back("The history is missing");
  }

  if (genomeBlock && reading == ExportReading::Whole) {
    std::optional<std::string> data = PrayBlockData(file, *genomeBlock, kExportGenomeMaxBytes, error);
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

  for (const auto& [event, block] : photoBlocks) {
    ExportPhoto photo;
    photo.EventIndex = event;
    photo.BlockName = TextFromGame(block->Name);
    const bool wanted = reading == ExportReading::Whole ||
                        std::none_of(creature.Photos.begin(), creature.Photos.end(),
                                     [](const ExportPhoto& p) { return p.Picture.has_value(); });
    if (wanted) {
      const uint32_t cap = static_cast<uint32_t>(14 + 2 * kPhotoMaxSide * kPhotoMaxSide);
      if (std::optional<std::string> data = PrayBlockData(file, *block, cap, error)) {
        S16ReadResult read = ReadS16Photo(*data);
        photo.Picture = std::move(read.photo);
        photo.Problem = read.error;
      } else {
        photo.Problem = error;
      }
      if (!photo.Problem.empty()) {
        creature.Problems.push_back("The photo of event " + std::to_string(event) + " cannot be read: " + photo.Problem);
      }
    }
    creature.Photos.push_back(std::move(photo));
  }

  if (!creature.Tags && !creature.History && !creature.OwnGenome) {
    result.error = "Nothing of the creature could be read";
    if (!creature.Problems.empty()) result.error += ": " + creature.Problems.front();
    if (reading == ExportReading::Summary && genomeBlock) result.error.clear();  // its genome was not asked for
    if (!result.error.empty()) return result;
  }
  creature.Moniker = TextFromGame(creature.Moniker);
  ResolveFacts(creature);
  result.creature = std::move(creature);
  return result;
}

GenomeReadResult ReadGenomeOrExportFile(const std::filesystem::path& file) {
  if (!IsPrayFile(file)) return ReadGenomeFile(file);
  GenomeReadResult result;
  ExportReadResult read = ReadExportFile(file);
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
