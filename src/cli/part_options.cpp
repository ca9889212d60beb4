/*
 * Turns option texts into changes to a table of part settings, and keeps a genome's look in step
 * with the options around it. TakeGenomeOption and TakeExportOption only store the genome with a
 * snapshot of the parts, because the sex, age and game folder may come later on the command line;
 * NoteAfterGenome records the part options that follow. Once all is read, TakeExportChoice fills
 * gaps from an exported file, PutGenomeOption rebuilds the parts from the snapshot, the genome and
 * the recorded options, and PutPoseOption then poses the result. Failures return false with the
 * reason in `error`.
 */
#include "cli/part_options.h"

#include <cctype>

#include "core/platform_paths.h"
#include "gamedata/game_folder.h"
#include "gamedata/game_subfolders.h"
#include "core/path_text.h"
#include "datafiles/exported_creature.h"
#include "editor/export_view.h"

namespace kav::cli {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values, which a plain char above 127 may be, hence the
  // cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "B4": a letter and a species-gender digit 0..7. The letter is upper-cased.
bool ParseBreedKey(std::string_view text, std::string& letter, int32_t& digit) {
  // The outputs are written only when the whole key is right: "b4" gives "B" and 4, while "B8" is
  // refused and leaves them alone.
  if (text.size() != 2) return false;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (upper < 'A' || upper > 'Z' || text[1] < '0' || text[1] > '7') return false;
  letter = std::string(1, upper);
  digit = text[1] - '0';
  return true;
}

// Applies "KEY=VALUE[,KEY=VALUE...]" to the parts `first`..`last`.
bool ApplyPartSettings(std::string_view settings, int first, int last, PartSettingsTableType& parts,
                       std::string& error) {
  // Settings are applied one by one from the left, so those before a bad one have already changed
  // the parts when this returns false.
  if (settings.empty()) {
    error = "no KEY=VALUE after the part";
    return false;
  }
  while (true) {
    const size_t comma = settings.find(',');
    // Without a comma the position is npos, and substr then takes all that is left.
    const std::string_view item = settings.substr(0, comma);
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      error = "\"" + std::string(item) + "\" is not KEY=VALUE";
      return false;
    }
    const std::string key = Lower(item.substr(0, equals));
    const std::string_view value = item.substr(equals + 1);
    // Sets the message and returns false, so that a check can report and leave in one statement.
    auto bad = [&](const std::string& expected) {
      error = key + "=" + std::string(value) + ": " + expected;
      return false;
    };
    if (key == "breed") {
      std::string letter;
      int32_t digit = 0;
      if (!ParseBreedKey(value, letter, digit)) return bad("a breed key is a letter A..Z and a digit 0..7, as B4");
      for (int part = first; part <= last; ++part) {
        parts[part].Breed = letter;
        parts[part].SpeciesGender = digit;
      }
    } else if (key == "pose") {
      const std::optional<int32_t> pose = ParseInt32(value);
      if (!pose || *pose < 0 || *pose > kMaxPose) return bad("the pose is a whole number 0.." + std::to_string(kMaxPose));
      for (int part = first; part <= last; ++part) parts[part].Pose = *pose;
    } else if (key == "visible") {
      if (value != "0" && value != "1") return bad("visible is 0 or 1");
      for (int part = first; part <= last; ++part) parts[part].Visible = value == "1";
    } else if (key == "x" || key == "y") {
      const std::optional<int32_t> offset = ParseInt32(value);
      if (!offset) return bad("the offset is a whole number of pixels");
      for (int part = first; part <= last; ++part) (key == "x" ? parts[part].XOffset : parts[part].YOffset) = *offset;
    } else if (key == "pigment") {
      // Other pigment settings add to the list, so "none" comes first when a list is to be
      // replaced: "pigment=none,pigment=..." starts again from an empty one.
      if (SameLetters(value, "none")) {
        for (int part = first; part <= last; ++part) parts[part].Pigments = PigmentList{};
      } else {
        std::string why;
        // The fields of a pigment are divided by slashes because the comma already divides the
        // settings.
        const std::optional<PigmentSlot> slot = ParsePigment(value, '/', why);
        if (!slot) return bad(why);
        for (int part = first; part <= last; ++part) {
          const int count = PigmentCount(parts[part].Pigments);
          // The count is also the index of the first free slot, so a full list must be refused
          // before the write below.
          if (count == kPigmentSlots) return bad("more than " + std::to_string(kPigmentSlots) + " pigments on a part");
          // The whole slot is replaced, so a first pigment also overwrites the signature kept in
          // slot 0; SignAllPigmentLists makes it match again.
          parts[part].Pigments[count] = *slot;
        }
      }
    } else {
      error = "unknown part setting \"" + key + "\" (breed, pose, visible, x, y, pigment)";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    // A comma at the end leaves an empty item for the next round, which is refused: after
    // "pose=2," the seven characters are removed and "" has no equals sign.
    settings.remove_prefix(comma + 1);
  }
}

}  // namespace

// Splits at the first colon: "3:pose=2,x=5" gives the spec "3" and two settings for part 3 alone.
bool ParsePartOption(std::string_view text, const BodyPartTable& bodyParts, PartSettingsTableType& parts,
                     std::string& error) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    error = "--part \"" + std::string(text) + "\": expected SPEC:KEY=VALUE[,KEY=VALUE...]";
    return false;
  }
  const std::string_view spec = text.substr(0, colon);
  const std::optional<int> part = PartOfSpec(spec, bodyParts);
  if (!part) {
    error = "--part: no part is called \"" + std::string(spec) + "\" (all, 0..16 or a part's name)";
    return false;
  }
  // PartOfSpec gives -1 for "all", which becomes the range from 0 to the last catalogue part; a
  // single part is a range of one.
  const int first = *part < 0 ? 0 : *part;
  const int last = *part < 0 ? CataloguePartCount(bodyParts) - 1 : *part;
  std::string why;
  if (!ApplyPartSettings(text.substr(colon + 1), first, last, parts, why)) {
    error = "--part " + std::string(spec) + ": " + why;
    return false;
  }
  return true;
}

// Gives -1 for "all", a catalogue index for one part, and nothing for an unknown spec. A number
// outside the catalogue is refused at once and not tried as a name.
std::optional<int> PartOfSpec(std::string_view spec, const BodyPartTable& bodyParts) {
  if (SameLetters(spec, "all")) return -1;
  const int count = CataloguePartCount(bodyParts);
  if (std::optional<int32_t> index = ParseInt32(spec)) {
    if (*index >= 0 && *index < count) return *index;
    return std::nullopt;
  }
  std::string spaced(spec);
  // Dashes and underscores stand for the spaces in a part's name, so it can be typed without
  // quotes.
  std::replace(spaced.begin(), spaced.end(), '-', ' ');
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  for (int i = 0; i < count; ++i) {
    if (SameLetters(spaced, bodyParts[i].Name)) return i;
  }
  return std::nullopt;
}

const BodyPartTable& CatalogueParts() {
  // Built on the first call and kept for the life of the program, so the reference returned stays
  // valid. The other tables are filled only because InitCatalogue takes them all.
  static const BodyPartTable parts = [] {
    BodyPartTable bodyParts;
    SpeciesNameTable speciesNames;
    IsMaleTable isMale;
    ZOrderTableType zOrder;
    InitCatalogue(bodyParts, speciesNames, isMale, zOrder);
    return bodyParts;
  }();
  return parts;
}

// Run this after the last change to the pigments: the signature in slot 0 speaks for the whole
// list, and a later change would leave it out of date.
void SignAllPigmentLists(PartSettingsTableType& parts) {
  for (PartSettings& part : parts) {
    // A list read from a creature file keeps its signature while the options leave it alone.
    std::string& signature = part.Pigments[0].Signature;
    if (signature.empty() || !SignatureMatchesSlots(signature, part.Pigments)) signature = SignatureOfSlots(part.Pigments);
  }
}

bool ReadCreatureOption(const std::string& file, const BodyPartTable& bodyParts, PartSettingsTableType& parts,
                        CreatureGlobals& globals, std::string& error) {
  const CreatureReadResult read = ReadCreatureFile(PathFromUtf8(file), bodyParts);
  if (!read.creature) {
    // On failure neither the parts nor the globals have been touched.
    error = "--creature \"" + file + "\": " + read.error;
    return false;
  }
  PutCreature(*read.creature, parts);
  globals = read.creature->Globals;
  return true;
}

// Any name other than --sex and --variant is taken as --genome. `fileFailed` is set only when the
// file cannot be read, so the caller can tell that from a wrong command line; it is not cleared
// here.
bool TakeGenomeOption(const std::string& name, const std::string& value, const PartSettingsTableType& parts,
                      GenomeOptions& genome, std::string& error, bool& fileFailed) {
  if (name == "--sex") {
    if (SameLetters(value, "male")) {
      genome.sex = Sex::Male;
    } else if (SameLetters(value, "female")) {
      genome.sex = Sex::Female;
    } else {
      error = "--sex \"" + value + "\": the sex is male or female";
      return false;
    }
    return true;
  }
  if (name == "--variant") {
    const std::optional<int32_t> variant = ParseInt32(value);
    if (!variant || *variant < 1 || *variant > kCreatureVariants) {
      error = "--variant \"" + value + "\": the variant is a whole number 1..8";
      return false;
    }
    genome.variant = *variant;
    genome.variantGiven = true;
    return true;
  }
  if (value.empty()) {
    error = "--genome needs a genome file";
    return false;
  }
  GenomeReadResult read = ReadGenomeOrExportFile(PathFromUtf8(value));
  if (!read.genome) {
    error = "--genome \"" + value + "\": " + read.error;
    fileFailed = true;
    return false;
  }
  genome.genome = std::move(read.genome);
  // A genome given after an export takes its place, so the export's sex, variant and life stage
  // must no longer count.
  genome.fromExport.reset();
  genome.partsBefore = parts;
  // The recorded options belonged to an earlier genome; replaying them would put them on top of
  // this one.
  genome.after.clear();
  return true;
}

bool ReadExportForDrawing(const std::string& file, Genome& genome, GenomeOptions::FromExport& said,
                          std::string& error) {
  ExportReadResult read = ReadExportFile(PathFromUtf8(file), ExportReading::Drawing);
  // The file itself may read well while its genome does not; that case has no message yet, so one
  // is set here.
  if (read.creature && !read.creature->OwnGenome) read.error = "its genome cannot be read";
  if (!read.creature || !read.creature->OwnGenome) {
    error = read.error;
    return false;
  }
  const ExportFacts& facts = read.creature->Facts;
  const ExportChoice choice = ExportDrawingChoice(facts);
  // Both the sex chosen for drawing and the file's own gender number are kept, as the warnings
  // quote the number when it is neither male nor female.
  said = GenomeOptions::FromExport{file, choice.sex, facts.Gender, choice.variant, facts.LifeStage};
  genome = std::move(*read.creature->OwnGenome);
  return true;
}

bool TakeExportOption(const std::string& value, const PartSettingsTableType& parts, GenomeOptions& genome,
                      std::string& error, bool& fileFailed) {
  if (value.empty()) {
    error = "--export needs an exported creature's file";
    return false;
  }
  // Reading into locals leaves an earlier genome as it was when this file fails.
  Genome own;
  GenomeOptions::FromExport said;
  if (!ReadExportForDrawing(value, own, said, error)) {
    error = "--export \"" + value + "\": " + error;
    fileFailed = true;
    return false;
  }
  genome.fromExport = std::move(said);
  genome.genome = std::move(own);
  genome.partsBefore = parts;
  genome.after.clear();
  return true;
}

// What the command line gives wins, with a warning where the file differs; the file fills in the
// rest. Run it before CheckGenomeOptions, which refuses a genome without a sex.
bool TakeExportChoice(GenomeOptions& genome, int32_t& age, std::vector<std::string>& warnings, std::string& error,
                      ExportSex sexNeeded) {
  if (!genome.fromExport) return true;
  const GenomeOptions::FromExport& file = *genome.fromExport;
  if (!genome.sex) {
    if (!file.sex && sexNeeded == ExportSex::Required) {
      error = "--export: the file gives the sex " + std::to_string(file.gender) +
              ", neither male nor female: give --sex male or --sex female";
      return false;
    }
    if (!file.sex) {
      warnings.push_back("the file gives the sex " + std::to_string(file.gender) +
                         ", neither male nor female: both are shown");
    }
    // With BothWhenNeither this may copy an empty sex, which then stands for both.
    genome.sex = file.sex;
  } else if (file.sex != genome.sex) {
    // A file without a usable sex also differs from the one given, so this warning appears then
    // too, quoting the file's number.
    warnings.push_back("--sex " + SexName(*genome.sex) + ", but the file says " + ExportSexName(file.gender) +
                       ": drawn " + SexName(*genome.sex));
  }
  if (!genome.variantGiven) {
    genome.variant = file.variant;
  } else if (genome.variant != file.variant) {
    warnings.push_back("--variant " + std::to_string(genome.variant) + ", but the file says " +
                       std::to_string(file.variant));
  }
  if (!genome.ageGiven) {
    if (file.stage) {
      age = *file.stage;
    } else {
      // `age` keeps the value the caller came with.
      warnings.push_back("the file gives no life stage: drawn as " + LifeStageName(age) + " (--age)");
    }
  } else if (file.stage && *file.stage != age) {
    // The age indexes the table of names directly, so the caller must already have checked its
    // range.
    warnings.push_back("--age " + std::string(AgeNames[static_cast<size_t>(age)]) + ", but the file says " +
                       LifeStageName(*file.stage) + ": drawn as " + LifeStageName(age));
  }
  return true;
}

void NoteAfterGenome(const std::string& name, const std::string& value, GenomeOptions& genome) {
  // Options before the genome need no record, since the snapshot taken with it stands for them.
  if (genome.genome) genome.after.emplace_back(name, value);
}

bool CheckGenomeOptions(const GenomeOptions& genome, const std::string& game, std::string& error) {
  if (!genome.genome) {
    // An export stores its genome in the same field, so --sex and --variant are accepted with
    // --export as well.
    if (genome.sex || genome.variantGiven) {
      error = "--sex and --variant go with --genome";
      return false;
    }
    return true;
  }
  if (!genome.sex) {
    error = "--genome needs --sex male or --sex female";
    return false;
  }
  if (game.empty()) {
    error = std::string(genome.fromExport ? "--export" : "--genome") +
            " needs --game (the breeds are chosen among its sprite files)";
    return false;
  }
  return true;
}

bool PutGenomeOption(GenomeOptions& genome, int32_t age, const std::string& game, PartSettingsTableType& parts,
                     std::string& error) {
  if (!CheckGenomeOptions(genome, game, error)) return false;
  if (!genome.genome) return true;
  std::string c3Dir = game;
  RemoveTrailingSeparator(c3Dir);
  // Starting from the snapshot makes later options win: after "--genome F --part 0:breed=C4" the
  // genome sets the breeds first and the replay then gives part 0 its C4. Changes made to `parts`
  // since the snapshot survive only if they were recorded.
  parts = genome.partsBefore;
  PutGenome(*genome.genome, *genome.sex, genome.variant, age, CatalogueParts(),
            c3Dir + GameSubfolderText(c3Dir, ImagesSubdirText(), ".c16"), parts);
  // Taken before the replay, so a breed the genome chose can still be told from one set by a later
  // option.
  genome.chosen = parts;
  for (const auto& [name, value] : genome.after) {
    // A replayed creature file gives only its parts here; its globals are dropped.
    CreatureGlobals globals;
    const bool done = name == "--creature" ? ReadCreatureOption(value, CatalogueParts(), parts, globals, error)
                                           : ParsePartOption(value, CatalogueParts(), parts, error);
    if (!done) return false;
  }
  return true;
}

// Works on the parts as they stand, so it belongs after PutGenomeOption, which would put the
// snapshot's settings back.
bool PutPoseOption(const PoseOptions& pose, const GenomeOptions& genome, int32_t age, PartSettingsTableType& parts,
                   std::string& error, bool& fileLacks) {
  std::string poseString;
  if (pose.poseGene) {
    if (!genome.genome || !genome.sex) {
      error = "--pose-gene needs --genome FILE and --sex";
      return false;
    }
    const PoseGenes genes = PoseGenesOf(*genome.genome, *genome.sex, age, genome.variant);
    const auto found = genes.Poses.find(*pose.poseGene);
    if (found == genes.Poses.end()) {
      // The clamp keeps the index within the seven age names, for this message only.
      error = "--pose-gene " + std::to_string(*pose.poseGene) + ": the genome has no pose gene " +
              std::to_string(*pose.poseGene) + " at age " + std::string(AgeNames[std::clamp(age, 0, 6)]);
      fileLacks = true;
      return false;
    }
    poseString = found->second;
  }
  // A pose string given outright replaces the gene's, though a missing gene has already failed
  // above.
  if (pose.poseString) poseString = *pose.poseString;
  if (!pose.poseGene && !pose.poseString) return true;
  // The string is applied to the pose the parts already have, and the result is written back to
  // them.
  PutPoseState(ApplyPoseString(PoseStateOfParts(parts), poseString, pose.facing), parts);
  return true;
}

}  // namespace kav::cli
