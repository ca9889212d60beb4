// The settings of the parts as the console program's commands take them: "--part
// SPEC:KEY=VALUE[,KEY=VALUE...]" for all parts or one part by index or name, and the settings that
// are one of a few names ("--age Child" or "--age 1").
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_support.h"
#include "core/catalogue.h"
#include "core/part_settings.h"
#include "datafiles/creature_file.h"
#include "datafiles/genome_file.h"
#include "editor/creature_session.h"
#include "editor/genome_look.h"
#include "editor/pose_genes.h"
#include "editor/pose_string.h"

namespace kav::cli {

// The highest pose: the pose picks a line of the attachment files, which hold 17 at most.
inline constexpr int32_t kMaxPose = 16;

// A setting given by its number 0..names-1 or by one of the names (without regard to case, '-'
// for a blank).
template <size_t N>
std::optional<int32_t> ChoiceOf(std::string_view text, const std::array<std::string_view, N>& names) {
  if (std::optional<int32_t> number = ParseInt32(text)) {
    if (*number >= 0 && *number < static_cast<int32_t>(N)) return *number;
    return std::nullopt;
  }
  std::string spaced(text);
  std::replace(spaced.begin(), spaced.end(), '-', ' ');
  for (size_t i = 0; i < N; ++i) {
    if (SameLetters(spaced, names[i])) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

// "Baby, Child, ..., Senile"
template <size_t N>
std::string NameList(const std::array<std::string_view, N>& names) {
  std::string list;
  for (std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

// "0..6, Baby, Child, ..., Senile"
template <size_t N>
std::string ChoiceList(const std::array<std::string_view, N>& names) {
  return "0.." + std::to_string(N - 1) + ", " + NameList(names);
}

// The body-part catalogue as start-up fills it.
const BodyPartTable& CatalogueParts();

// The catalogue index a part is given by: its index 0..16, or its name without regard to case,
// with '-' or '_' standing for a blank ("left-thigh"). -1 for "all". Nothing when it names no part.
std::optional<int> PartOfSpec(std::string_view spec, const BodyPartTable& bodyParts);

// Applies the text of one "--part" option (SPEC:KEY=VALUE[,KEY=VALUE...]) to the parts it names.
// False with the reason in `error` (one line, beginning with "--part") when it is wrong.
bool ParsePartOption(std::string_view text, const BodyPartTable& bodyParts, PartSettingsTableType& parts,
                     std::string& error);

// Gives every part's pigment list its signature, once all options are read. A list that already
// has a signature of its own (read from a creature file) keeps it.
void SignAllPigmentLists(PartSettingsTableType& parts);

// "--creature FILE": the parts and the global settings of the creature in FILE. False with a
// one-line reason in `error` when the file cannot be read or is no creature file.
bool ReadCreatureOption(const std::string& file, const BodyPartTable& bodyParts, PartSettingsTableType& parts,
                        CreatureGlobals& globals, std::string& error);

// "--genome FILE", "--sex" and "--variant" as the options give them. The genome's look depends
// on the age, the game folder and the options after it, so it is put into the parts once all
// options are read: over the parts as the options before "--genome" left them, followed again by
// the "--part" and "--creature" options that came after it.
struct GenomeOptions {
  std::optional<Genome> genome;
  std::optional<Sex> sex;
  int variant = 1;
  bool variantGiven = false;
  PartSettingsTableType partsBefore{};
  // The parts as the genome's look left them, before the options after it: a breed the user chose
  // later must be installed, while the breeds the genome chose may fall back as in the game.
  PartSettingsTableType chosen{};
  std::vector<std::pair<std::string, std::string>> after;  // option name and value, in order
  // "--export FILE": the genome is the exported creature's own, and the file says its sex (none
  // when it is neither male nor female), variant and life stage, which stand unless --sex,
  // --variant or --age say otherwise (a warning then says what the file says).
  struct FromExport {
    std::string file;
    std::optional<Sex> sex;
    int gender = 0;  // as the file gives it
    int variant = 1;
    std::optional<int32_t> stage;
  };
  std::optional<FromExport> fromExport;
  bool ageGiven = false;  // --age was given
};

// Takes "--genome", "--sex" or "--variant" (`parts` as the options so far left them). False with
// the reason in `error` when the value is wrong; `fileFailed` when the genome file could not be
// read or is no genome.
bool TakeGenomeOption(const std::string& name, const std::string& value, const PartSettingsTableType& parts,
                      GenomeOptions& genome, std::string& error, bool& fileFailed);
// The exported creature in `file` as drawing takes it (its photos are not unpacked): its own
// genome and what the file says of its sex, variant and life stage. False with the reason in
// `error` when the file cannot be read, is no exported creature or holds no genome that reads.
bool ReadExportForDrawing(const std::string& file, Genome& genome, GenomeOptions::FromExport& said, std::string& error);
// Takes "--export FILE" as ReadExportForDrawing reads it. False with the reason in `error`, and
// `fileFailed`, when the file does not read.
bool TakeExportOption(const std::string& value, const PartSettingsTableType& parts, GenomeOptions& genome,
                      std::string& error, bool& fileFailed);
// Whether a command needs one sex to draw (compose, sprites), or shows both when the file gives
// neither male nor female (genome).
enum class ExportSex { Required, BothWhenNeither };
// Once all options are read: the sex, variant and age of an exported creature where the options
// gave none (`age` is set to its life stage), and a warning in `warnings` for each the options
// give otherwise. False with the reason in `error` when the file's sex is neither male nor female,
// --sex is not given and one sex is required.
bool TakeExportChoice(GenomeOptions& genome, int32_t& age, std::vector<std::string>& warnings, std::string& error,
                      ExportSex sexNeeded = ExportSex::Required);
// Notes a "--part" or "--creature" option that changes the parts, to be followed again after the
// genome's look.
void NoteAfterGenome(const std::string& name, const std::string& value, GenomeOptions& genome);
// Whether the genome options go together: false with the reason in `error` when "--sex" is
// missing, "--sex"/"--variant" came without "--genome", or "--genome" without "--game". Cheap: the
// look itself is not worked out.
bool CheckGenomeOptions(const GenomeOptions& genome, const std::string& game, std::string& error);
// Once all options are read: the genome's look at `age` put into `parts` as described above.
// False with the reason in `error` when CheckGenomeOptions is, or an option after the genome is
// wrong.
bool PutGenomeOption(GenomeOptions& genome, int32_t age, const std::string& game, PartSettingsTableType& parts,
                     std::string& error);

// "--pose-string S", "--pose-gene N" and "--facing F": the creature posed by a pose string as the
// window's "Pose string" box poses it (from the pose the other options give), the string taken
// from the genome's pose gene N at the age drawn, '?' turning it toward F.
struct PoseOptions {
  std::optional<std::string> poseString;
  std::optional<int> poseGene;
  int facing = 0;  // the direction block '?' turns to: 0 right, 1 left, 2 viewer, 3 away
};

// Poses `parts` as the options say, once the genome's look is in. False with the reason in `error`
// when no genome was given (a wrong command line), or when the genome has no such pose gene at
// `age`: a value the file lacks, which also sets `fileLacks`.
bool PutPoseOption(const PoseOptions& pose, const GenomeOptions& genome, int32_t age, PartSettingsTableType& parts,
                   std::string& error, bool& fileLacks);

}  // namespace kav::cli
